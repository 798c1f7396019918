#include "plugins/summaries/Movimento.h"

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/engine/Statement.h"
#include "platform/path/Path.h"
#include "platform/ui/Ui.h"

#include <chrono>

namespace clinora::summaries {

namespace {

using namespace std::chrono;

const sys_days kGiornoUno = sys_days(year(1) / January / 1);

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

Money Movimento::Totale() const
{
    Money t;
    for (const auto* v : {&Importo, &ImportoTasse, &ImportoIva, &ImportoRA})
        if (*v) t += **v;
    return t;
}

std::int32_t GiornoMotore(report::Date data)
{
    return static_cast<std::int32_t>((sys_days(data) - kGiornoUno).count() + 1);
}

report::Date DataMotore(std::int32_t giorno)
{
    return report::Date{kGiornoUno + days(giorno - 1)};
}

report::Date PiuGiorni(report::Date data, int giorni)
{
    return report::Date{sys_days(data) + days(giorni)};
}

std::string TabellaContab(std::string_view archivio)
{
    const std::size_t sep = archivio.find_last_of("\\/");
    const std::string_view cartella =
        sep == std::string_view::npos ? std::string_view{} : archivio.substr(0, sep);
    const std::string_view nome = sep == std::string_view::npos ? archivio : archivio.substr(sep + 1);
    if (cartella.empty()) return path::join("contab", nome);
    return path::join(path::join(cartella, "contab"), nome);
}

std::string TraVirgolette(std::string_view percorso)
{
    std::string out = "\"";
    for (const char c : percorso) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

Movimento LeggiMovimento(const engine::Record& r)
{
    Movimento m;
    m.Auto = intero(r, "Auto").value_or(0);
    m.CodiceCliente = intero(r, "Codice Cliente").value_or(0);
    m.NumeroCartella = intero(r, "Numero Cartella").value_or(0);
    m.Tipo = intero(r, "Tipo");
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

bool ScriviMovimento(const Movimento& m, engine::Record& r)
{
    bool ok = metti(r, "Codice Cliente", std::optional<int>(m.CodiceCliente)) &&
              metti(r, "Numero Cartella", std::optional<int>(m.NumeroCartella)) && metti(r, "Tipo", m.Tipo);
    if (const int n = r.fieldNumber("Data"); ok && n > 0)
        ok = (m.Data ? r.putDate(n, GiornoMotore(*m.Data)) : r.putBlank(n)) == 0;
    return ok && metti(r, "Importo", m.Importo) && metti(r, "Importo Tasse", m.ImportoTasse) &&
           metti(r, "ImportoIva", m.ImportoIva) && metti(r, "ImportoRA", m.ImportoRA) &&
           metti(r, "Descrizione", m.Descrizione) && metti(r, "Cassa Banca", m.CassaBanca) &&
           metti(r, "Banca di giro", m.BancaGiro) && metti(r, "Conto", m.Conto) &&
           metti(r, "Dottore", m.Dottore) && metti(r, "Valuta", m.Valuta);
}

std::string ErroreMotore(engine::Result r)
{
    const engine::ErrorInfo& e = engine::lastError();
    std::string testo = e.code == r && !e.text.empty() ? e.text : engine::message(r);
    if (e.code == r)
        for (const std::string& c : e.contexts)
            if (!c.empty()) testo += "\n" + c;
    return testo;
}

engine::Result CercaRiga(engine::Cursor& tabella, int codiceCliente, int numeroCartella, std::int32_t id)
{
    engine::Record chiave = tabella.makeRecord();
    const int cc = chiave.fieldNumber("Codice Cliente"), nc = chiave.fieldNumber("Numero Cartella"),
              au = chiave.fieldNumber("Auto");
    if (cc <= 0 || nc <= 0 || au <= 0) return engine::rc::NoSuchField;
    if (engine::Result r = chiave.putInt(cc, codiceCliente)) return r;
    if (engine::Result r = chiave.putInt(nc, numeroCartella)) return r;
    if (engine::Result r = chiave.putInt(au, id)) return r;
    if (engine::Result r = tabella.setToKey(engine::KeySearch::Exact, 3, chiave)) return r;
    return tabella.next();
}

std::optional<std::pair<int, int>> ChiaveDi(engine::Session& sessione, const std::string& tabella,
                                            std::int32_t id, bool soloGenerici)
{
    std::unique_ptr<engine::Cursor> righe;
    if (sessione.executeDirect("SELECT \"Codice Cliente\", \"Numero Cartella\" FROM " +
                                   TraVirgolette(tabella) + " WHERE Auto = ?" +
                                   (soloGenerici ? std::string(" AND ") + kSoloGenerici : ""),
                               {engine::Value{std::int64_t{id}}}, &righe) != 0 ||
        !righe)
        return std::nullopt;
    engine::Record r = righe->makeRecord();
    if (righe->next(&r) != 0) return std::nullopt;
    std::int32_t cc = 0, nc = 0;
    if (r.getInt(1, &cc) != 0 || r.getInt(2, &nc) != 0) return std::nullopt;
    return std::pair{static_cast<int>(cc), static_cast<int>(nc)};
}

RigaContab::RigaContab(engine::Session& sessione) : sessione_(sessione) {}

RigaContab::~RigaContab()
{
    Chiudi();
}

bool RigaContab::Apri(const std::string& archivio)
{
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
    Annulla();
    cursore_.reset();
    archivio_.clear();
    stato_ = Stato::Chiusa;
}

bool RigaContab::Nuova()
{
    if (!cursore_) return false;
    Annulla();
    record_.clear();
    letto_ = Movimento{};
    stato_ = Stato::Inserimento;
    return true;
}

bool RigaContab::Leggi(std::int32_t id, bool soloGenerici)
{
    if (!cursore_) return false;
    Annulla();
    const auto chiave = ChiaveDi(sessione_, cursore_->fileName(), id, soloGenerici);
    engine::Result r =
        chiave ? CercaRiga(*cursore_, chiave->first, chiave->second, id) : engine::rc::RecordNotFound;
    if (r == 0) r = cursore_->getRecord(&record_, engine::LockType::Write);
    if (r == engine::rc::AlreadyLocked) r = engine::rc::Ok;
    if (r == engine::rc::LockedByOther) {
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
        if (cursore_->getRecord(&scritto) == 0) m.Auto = LeggiMovimento(scritto).Auto;
    }
    stato_ = Stato::Browse;
    letto_ = m;
    return true;
}

void RigaContab::Annulla()
{
    if (stato_ == Stato::Modifica && cursore_)
        (void)cursore_->releaseLock(); // nothing to free when the row was never locked
    if (InModifica()) stato_ = Stato::Browse;
}

} // namespace clinora::summaries
