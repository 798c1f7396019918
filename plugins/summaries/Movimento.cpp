/*
 * Copies a movement between an engine record and the Movimento struct, and takes one row at a time
 * through its editing. RigaContab goes from closed to browsing with Apri, to inserting with Nuova
 * or modifying with Leggi, and back to browsing with Salva or Annulla. Leggi takes a write lock on
 * the row, and Annulla frees it when the edit is given up. The whole row stays in record_ while
 * the caller edits a Movimento, so fields the struct does not carry keep their values when the row
 * is saved.
 */
#include "plugins/summaries/Movimento.h"

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/ui/Ui.h"

namespace clinora::summaries {

namespace {

// A missing field, a failed read and a blank all give no value, which keeps a blank apart from a
// real 0.
std::optional<int> intero(const engine::Record& r, const char* campo)
{
    const int n = r.fieldNumber(campo);
    std::int32_t v = 0;
    bool vuoto = true;
    if (n <= 0 || r.getInt(n, &v, &vuoto) != 0 || vuoto) return std::nullopt;
    return v;
}

std::optional<Money> importo(const engine::Record& r, const char* campo)
{
    const int n = r.fieldNumber(campo);
    double v = 0;
    bool vuoto = true;
    if (n <= 0 || r.getDouble(n, &v, &vuoto) != 0 || vuoto) return std::nullopt;
    return Money::fromDouble(v);
}

std::string testo(const engine::Record& r, const char* campo)
{
    const int n = r.fieldNumber(campo);
    std::string v;
    if (n <= 0 || r.getString(n, &v) != 0) return {};
    return v;
}

// No value is written as a blank, the reverse of `intero`. A missing field is tolerated in reading
// but is a failure here, so that a typed value is not lost unnoticed.
bool metti(engine::Record& r, const char* campo, const std::optional<int>& v)
{
    const int n = r.fieldNumber(campo);
    if (n <= 0) return false;
    return (v ? r.putInt(n, *v) : r.putBlank(n)) == 0;
}

bool metti(engine::Record& r, const char* campo, const std::optional<Money>& v)
{
    const int n = r.fieldNumber(campo);
    if (n <= 0) return false;
    return (v ? r.putDouble(n, v->toDouble()) : r.putBlank(n)) == 0;
}

// Empty text is stored as a blank, which `testo` is to give back as empty.
bool metti(engine::Record& r, const char* campo, const std::string& v)
{
    const int n = r.fieldNumber(campo);
    if (n <= 0) return false;
    return (v.empty() ? r.putBlank(n) : r.putString(n, v)) == 0;
}

void dici(const std::string& testo)
{
    ui::messageBox(testo, "Errore", ui::Icon::Error);
}

} // namespace

// Amounts without a value are left out of the sum: 100.00 and 22.00 with the other two blank give
// 122.00.
Money Movimento::Totale() const
{
    Money t;
    for (const auto* v : {&Importo, &ImportoTasse, &ImportoIva, &ImportoRA})
        if (*v) t += **v;
    return t;
}

Movimento LeggiMovimento(const engine::Record& r)
{
    Movimento m;
    // These three have no blank state in the struct. A blank supplier code or folder number is
    // read as 0 and is then written back as 0.
    m.Auto = intero(r, "Auto").value_or(0);
    m.CodiceCliente = intero(r, "Codice Cliente").value_or(0);
    m.NumeroCartella = intero(r, "Numero Cartella").value_or(0);
    m.Tipo = intero(r, "Tipo");
    m.Numero = testo(r, "Numero");
    if (const int n = r.fieldNumber("Data"); n > 0) {
        std::int32_t g = 0;
        bool vuoto = true;
        if (r.getDate(n, &g, &vuoto) == 0 && !vuoto) m.Data = DataMotore(g);
    }
    m.Importo = importo(r, "Importo");
    m.ImportoTasse = importo(r, "Importo Tasse");
    m.ImportoIva = importo(r, "ImportoIva");
    m.ImportoRA = importo(r, "ImportoRA");
    m.Descrizione = testo(r, "Descrizione");
    m.CassaBanca = intero(r, "Cassa Banca");
    m.BancaGiro = intero(r, "Banca di giro");
    m.Conto = testo(r, "Conto");
    m.Dottore = testo(r, "Dottore");
    m.Valuta = testo(r, "Valuta");
    return m;
}

// Auto is not written, so the record keeps the one it has. The writing stops at the first field
// that fails, with the earlier ones already changed in `r`.
bool ScriviMovimento(const Movimento& m, engine::Record& r)
{
    bool ok = metti(r, "Codice Cliente", std::optional<int>(m.CodiceCliente)) &&
              metti(r, "Numero Cartella", std::optional<int>(m.NumeroCartella)) && metti(r, "Tipo", m.Tipo) &&
              metti(r, "Numero", m.Numero);
    // A table without Data is let through, whereas the other fields must exist.
    if (const int n = r.fieldNumber("Data"); ok && n > 0)
        ok = (m.Data ? r.putDate(n, GiornoMotore(*m.Data)) : r.putBlank(n)) == 0;
    return ok && metti(r, "Importo", m.Importo) && metti(r, "Importo Tasse", m.ImportoTasse) &&
           metti(r, "ImportoIva", m.ImportoIva) && metti(r, "ImportoRA", m.ImportoRA) &&
           metti(r, "Descrizione", m.Descrizione) && metti(r, "Cassa Banca", m.CassaBanca) &&
           metti(r, "Banca di giro", m.BancaGiro) && metti(r, "Conto", m.Conto) &&
           metti(r, "Dottore", m.Dottore) && metti(r, "Valuta", m.Valuta);
}

RigaContab::RigaContab(engine::Session& sessione) : sessione_(sessione) {}

RigaContab::~RigaContab()
{
    Chiudi();
}

bool RigaContab::Apri(const std::string& archivio)
{
    // Whatever was open is closed first, with its lock, so a failed opening leaves the object
    // closed and not on the former archive.
    Chiudi();
    const std::string tabella = TabellaContab(archivio);
    std::unique_ptr<engine::Cursor> c;
    if (const engine::Result r = sessione_.openTable(tabella, &c); r != 0 || !c) {
        dici("Impossibile aprire la tabella dei movimenti " + tabella + "\n" + ErroreMotore(r));
        return false;
    }
    cursore_ = std::move(c);
    record_ = cursore_->makeRecord();
    archivio_ = archivio;
    stato_ = Stato::Browse;
    return true;
}

void RigaContab::Chiudi()
{
    // The lock is freed through the cursor, so this has to come before the cursor is dropped.
    Annulla();
    cursore_.reset();
    archivio_.clear();
    stato_ = Stato::Chiusa;
}

bool RigaContab::Nuova()
{
    if (!cursore_) return false;
    Annulla();
    // Clearing the record keeps the fields of the row read before out of the new one.
    record_.clear();
    letto_ = Movimento{};
    stato_ = Stato::Inserimento;
    return true;
}

bool RigaContab::Leggi(std::int32_t id, bool soloGenerici)
{
    if (!cursore_) return false;
    Annulla();
    // The id is first turned into the row's key, with the filter on generic movements when asked;
    // no key is treated as a row that has been deleted.
    const auto chiave = ChiaveDi(sessione_, cursore_->fileName(), id, soloGenerici ? kSoloGenerici : "");
    engine::Result r =
        chiave ? CercaRiga(*cursore_, chiave->first, chiave->second, id) : engine::rc::RecordNotFound;
    // The row is read and locked in one call, so the values shown cannot be changed elsewhere
    // between the reading and the lock.
    if (r == 0) r = cursore_->getRecord(&record_, engine::LockType::Write);
    // A lock this session already holds is as good as a new one.
    if (r == engine::rc::AlreadyLocked) r = engine::rc::Ok;
    if (r == engine::rc::LockedByOther) {
        // The other user's name is taken before releaseLock, whose own outcome could replace the
        // last error.
        const std::string chi = engine::lastError().contexts[2];
        (void)cursore_->releaseLock(); // it was never ours
        dici("Il movimento è in uso su un'altra postazione" +
             (chi.empty() ? std::string() : " (" + chi + ")") + ": non si può modificare ora.");
        return false;
    }
    if (r == engine::rc::RecordNotFound) {
        dici("Il movimento non è più nell'archivio: un'altra postazione lo ha eliminato o cambiato.");
        return false;
    }
    if (r != 0) {
        dici("Impossibile leggere il movimento\n" + ErroreMotore(r));
        return false;
    }
    letto_ = LeggiMovimento(record_);
    // The kind is checked again under the lock, because the row may have changed after its key was
    // looked up. The lock must be freed here: the state is still Browse, in which Annulla frees
    // nothing.
    if (soloGenerici && (!letto_.Tipo || (*letto_.Tipo != kUscita && *letto_.Tipo != kEntrata &&
                                          *letto_.Tipo != kGiroconto && *letto_.Tipo != kNoCassa))) {
        (void)cursore_->releaseLock(); // nothing of ours to edit
        dici("Il movimento non è più un movimento generico: un'altra postazione lo ha cambiato.");
        return false;
    }
    stato_ = Stato::Modifica;
    return true;
}

bool RigaContab::Salva(Movimento& m)
{
    if (!cursore_ || !InModifica()) return false;
    // On this failure, as on a failed write below, the state does not change, so the caller can
    // correct the values and save again or call Annulla.
    if (!ScriviMovimento(m, record_)) {
        dici("Un valore del movimento non entra nel suo campo.");
        return false;
    }
    const engine::Result r =
        stato_ == Stato::Inserimento ? cursore_->append(record_) : cursore_->modify(record_);
    if (r != 0) {
        dici("Il movimento non è stato salvato\n" + ErroreMotore(r));
        return false;
    }
    if (stato_ == Stato::Inserimento) {
        engine::Record scritto = cursore_->makeRecord();
        // The new row is read back to learn the Auto it was given. If that fails the save still
        // stands, and m.Auto keeps its former value.
        if (cursore_->getRecord(&scritto) == 0) m.Auto = LeggiMovimento(scritto).Auto;
    }
    stato_ = Stato::Browse;
    // The saved values become the new term of comparison for later changes.
    letto_ = m;
    return true;
}

void RigaContab::Annulla()
{
    // Only a row being modified can hold a lock; one being inserted is not in the table yet. In
    // the other states the call does nothing, so Apri, Nuova and Leggi can start with it.
    if (stato_ == Stato::Modifica && cursore_)
        (void)cursore_->releaseLock(); // nothing to free when the row was never locked
    if (InModifica()) stato_ = Stato::Browse;
}

} // namespace clinora::summaries
