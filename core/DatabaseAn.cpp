// The registry accessor: loading and saving a patient's row, its recalls, positioning, deletion and the
// patient lock (see DatabaseAn.h).
#include "core/DatabaseAn.h"

#include "core/Badge.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/FileIni.h"
#include "dbkit/MotoreDB.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Ui.h"

#include <charconv>
#include <limits>
#include <optional>
#include <type_traits>
#include <variant>

namespace clinora::core {

using engine::Result;
namespace rc = engine::rc;
using dbkit::ChkRslt;

namespace {

constexpr int kCognome = 1, kNome = 2, kCodice = 3, kCampoBadge = 47;
constexpr int kIndicePrimario = 0;

void posizioneErrata()
{
    ui::messageBox("Posizionamento anagrafica errato", "Errore", ui::Icon::None, ui::Buttons::Ok);
}

// Empty text is a blank field, as the registry always stored it (the keys depend on it).
Result putTesto(engine::Record& r, int campo, std::string_view testo)
{
    return testo.empty() ? r.putBlank(campo) : r.putString(campo, testo);
}

// The number at the start of a text (blanks before it allowed); 0 when there is none or it does not fit
// the table's 16 bits.
std::int16_t numero16(std::string_view testo)
{
    while (!testo.empty() && (testo.front() == ' ' || testo.front() == '\t'))
        testo.remove_prefix(1);
    if (!testo.empty() && testo.front() == '+') testo.remove_prefix(1);
    long v = 0;
    const auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), v);
    (void)fine;
    if (errore != std::errc{} || v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
        return 0;
    return static_cast<std::int16_t>(v);
}

template <class R> void leggiCampi(const engine::Record& riga, R& rec, std::span<const CampoRecord<R>> campi)
{
    for (const CampoRecord<R>& c : campi) {
        std::string& membro = rec.*c.membro;
        switch (c.tipo) {
        case TipoCampo::Testo:
            membro = GetTextField(riga, c.numero);
            break;
        case TipoCampo::Data:
            membro.clear();
            GetDateField(riga, c.numero, membro);
            break;
        case TipoCampo::Numero:
            membro = riga.isBlank(c.numero) ? std::string{} : std::to_string(GetShortField(riga, c.numero));
            break;
        }
    }
}

// The first put that failed, 0 when all went in.
template <class R>
Result scriviCampi(engine::Record& riga, const R& rec, std::span<const CampoRecord<R>> campi)
{
    for (const CampoRecord<R>& c : campi) {
        const std::string& membro = rec.*c.membro;
        Result r = rc::Ok;
        switch (c.tipo) {
        case TipoCampo::Testo:
            r = putTesto(riga, c.numero, membro);
            break;
        case TipoCampo::Data:
            // Cleared in the dialog: cleared in the table. A text that makes no date changes nothing.
            if (membro.empty())
                r = riga.putBlank(c.numero);
            else
                PutDateField(riga, c.numero, membro);
            break;
        case TipoCampo::Numero:
            r = riga.putInt(c.numero, numero16(membro));
            break;
        }
        if (r != rc::Ok) return r;
    }
    return rc::Ok;
}

bool stessoValore(const engine::Value& x, const engine::Value& y)
{
    if (x.index() != y.index()) return false;
    return std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, engine::Bytes>)
                return v.data == std::get<T>(y).data;
            else
                return v == std::get<T>(y);
        },
        x);
}

// True when two rows of the registry hold the same values; pictures are not compared (a row read for
// its fields leaves them in the table).
bool stessaRiga(const engine::Record& a, const engine::Record& b)
{
    if (a.fieldCount() != b.fieldCount()) return false;
    for (int f = 1; f <= a.fieldCount(); ++f) {
        const engine::FieldDesc* d = a.field(f);
        if (d && !engine::isBlob(d->type) && !stessoValore(a.value(f), b.value(f))) return false;
    }
    return true;
}

} // namespace

void LeggiAnagrafica(const engine::Record& riga, TAnStruct& an, TAnStructFiscale* anF)
{
    leggiCampi(riga, an, campiAnagrafica());
    bool sms = false;
    (void)riga.getBool(kCampoSMS, &sms); // blank or unreadable: no messages, as the other fields read 0
    an.SMS = sms ? 1 : 0;
    if (anF) leggiCampi(riga, *anF, campiFiscali());
}

DatabaseAn::DatabaseAn() = default;

DatabaseAn::DatabaseAn(TAnStruct* an, TAnStructFiscale* anF, Cursore* cursore, engine::Record* buffer,
                       engine::Session* db)
    : An(an), AnF(anF), CursoreAn(cursore), Buffer(buffer), db_(db)
{
    leggiImpostazioni();
    if (HardLock && CursoreAn && *CursoreAn) FileName = (*CursoreAn)->fileName();
}

DatabaseAn::DatabaseAn(TAnStruct* an, TAnStructFiscale* anF) : An(an), AnF(anF)
{
    if (An) *An = {};
    if (AnF) *AnF = {};
    leggiImpostazioni();
}

void DatabaseAn::leggiImpostazioni()
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return;
    const profile::IniFile locale(path::toNative(ini->GetFileIni(dbkit::e_sec_type::Locale)));
    HardLock = locale.readInt("Rete", "HardLock", 0) != 0;
    if (!HardLock) return;
    User = dbkit::NomeUtenteLock();
    if (User.empty())
        ui::messageBox("Impossibile trovare il nome del computer          di rete\n"
                       "Il lock dei file potrebbe non avvenire regolarmente",
                       "Attenzione", ui::Icon::Information, ui::Buttons::Ok);
}

void DatabaseAn::SetDB(Cursore* cursore, engine::Record* buffer, engine::Session* db)
{
    CursoreAn = cursore;
    Buffer = buffer;
    db_ = db;
    Riga = {};
    copia_.reset();
    appenaLetta_.reset();
    FileName.clear();
    if (HardLock && CursoreAn && *CursoreAn) FileName = (*CursoreAn)->fileName();
}

void DatabaseAn::SetCodice(short codice)
{
    Codice = codice;
    Riga = {};
    copia_.reset();
    appenaLetta_.reset();
}

engine::Session* DatabaseAn::sessione() const
{
    if (db_) return db_;
    engine::Session** ph = dbkit::GetphDb();
    return ph ? *ph : nullptr;
}

std::string DatabaseAn::PercorsoFileLock() const
{
    if (!dbkit::szFileLock().empty()) return dbkit::szFileLock();
    const engine::Session* s = sessione();
    if (!s) return {};
    const std::filesystem::path cartella = s->lockFolder().empty() ? s->privateFolder() : s->lockFolder();
    return (cartella / std::string(dbkit::kNomeFileLock)).string();
}

std::string DatabaseAn::utenteLock() const
{
    // The name the engine shows for this session's record locks, so both levels name the same holder.
    const engine::Session* s = sessione();
    const std::string nome = s && !s->userName().empty() ? s->userName() : User;
    return std::string(primiCaratteri(nome, dbkit::kLarghezzaUtenteLock));
}

bool DatabaseAn::pronto(const char* contesto) const
{
    if (CursoreAn && *CursoreAn && Buffer) return true;
    ChkRslt(engine::fail(rc::InvalidHandle, "archivio non aperto"), contesto);
    return false;
}

bool DatabaseAn::rigaInMano(Cursore& c, engine::Record& riga, const char* contesto)
{
    appenaLetta_.reset();
    if (!pronto(contesto)) return false;
    if (ChkRslt((*CursoreAn)->clone(&c), contesto) != rc::Ok) return false;
    if (Riga.valid && ChkRslt(c->setToBookmark(Riga), contesto) != rc::Ok) return false;
    riga = c->makeRecord();
    if (ChkRslt(c->getRecord(&riga), contesto) != rc::Ok) return false;
    if (GetShortField(riga, kCodice) != Codice) {
        posizioneErrata();
        return false;
    }
    engine::Bookmark b;
    if (c->getBookmark(&b) == rc::Ok) Riga = b;
    return true;
}

bool DatabaseAn::CaricaAnagrafica()
{
    if (An) *An = {};
    if (AnF) *AnF = {};
    if (!An) return false;
    engine::Record riga;
    if (appenaLetta_ && Riga.valid) {
        riga = std::move(*appenaLetta_);
        appenaLetta_.reset();
    } else {
        Cursore c;
        if (!rigaInMano(c, riga, "GetRecord")) return false;
    }
    LeggiAnagrafica(riga, *An, AnF);
    *Buffer = riga;
    copia_ = std::move(riga);
    return true;
}

void DatabaseAn::CaricaRichiami(TRichiamoRec& r) const
{
    r = {};
    if (!Buffer || Buffer->fieldCount() < kCampoVenutoRichiamo) return;
    const engine::Record& b = *Buffer;
    r.InRichiamo = GetShortField(b, kCampoInRichiamo);
    r.MotivoRichiamo = GetTextField(b, kCampoMotivoRichiamo);
    r.Mese = GetShortField(b, kCampoMese);
    r.Anno = GetShortField(b, kCampoAnno);
    r.Frequenza = GetShortField(b, kCampoFrequenza);
    r.VenutoRichiamo = GetTextField(b, kCampoVenutoRichiamo);
}

bool DatabaseAn::SalvaRichiami(const TRichiamoRec& r)
{
    Cursore c;
    engine::Record riga;
    if (!rigaInMano(c, riga, "GetRecord")) return false;
    Result e = riga.putInt(kCampoInRichiamo, r.InRichiamo);
    if (e == rc::Ok) e = putTesto(riga, kCampoMotivoRichiamo, r.MotivoRichiamo);
    for (const auto& [campo, valore] : {std::pair{kCampoMese, r.Mese}, std::pair{kCampoAnno, r.Anno},
                                        std::pair{kCampoFrequenza, r.Frequenza}})
        if (e == rc::Ok) e = riga.putInt(campo, valore);
    if (e == rc::Ok) e = putTesto(riga, kCampoVenutoRichiamo, r.VenutoRichiamo);
    if (e == rc::Ok) e = c->modify(riga);
    if (ChkRslt(e, "Modify") != rc::Ok) return false;
    (void)c->save(); // the row is written already: save only checks the cursor
    if (c->getRecord(&riga) == rc::Ok) {
        *Buffer = riga;
        if (copia_) copia_ = riga;
    }
    lock_.Segui();
    return true;
}

bool DatabaseAn::SalvaAnagrafica(bool nuovo)
{
    if (!An || !AnF) {
        ChkRslt(engine::fail(rc::InvalidParameter, "record anagrafico mancante"),
                nuovo ? "Append" : "Modify");
        return false;
    }
    appenaLetta_.reset();
    Cursore c;
    engine::Record riga;
    if (nuovo) {
        if (!pronto("Append") || ChkRslt((*CursoreAn)->clone(&c), "Append") != rc::Ok) return false;
        riga = c->makeRecord();
        if (ChkRslt(c->init(&riga), "Append") != rc::Ok) return false;
    } else if (!rigaInMano(c, riga, "Modify")) {
        return false;
    }

    Result e = putTesto(riga, kCognome, An->Cognome);
    if (e == rc::Ok) e = putTesto(riga, kNome, An->Nome);
    if (e == rc::Ok) e = riga.putInt(kCodice, Codice);
    if (e == rc::Ok) e = scriviCampi(riga, *An, campiAnagrafica());
    if (e == rc::Ok) e = riga.putBool(kCampoSMS, An->SMS != 0);
    if (e == rc::Ok) e = scriviCampi(riga, *AnF, campiFiscali());
    if (ChkRslt(e, nuovo ? "Append" : "Modify") != rc::Ok) return false;

    // A new badge is chosen and its row appended in one transaction: no other workstation can append
    // between the look at the badges in use and the append, so no badge is given twice.
    std::optional<engine::Transaction> transazione;
    if (nuovo && An->Badge.empty()) {
        engine::Session* db = sessione();
        if (!db) {
            ChkRslt(engine::fail(rc::InvalidHandle, "database non aperto"), "Append");
            return false;
        }
        if (!db->inTransaction()) {
            transazione.emplace(*db, std::vector<engine::Cursor*>{c.get()});
            if (ChkRslt(transazione->result(), "Append") != rc::Ok) return false;
        }
        const std::string badge = CreaBadge(*An, *db, *c, caso_);
        if (badge.empty()) return false; // the reason has been shown
        e = putTesto(riga, kCampoBadge, badge);
    }

    if (e == rc::Ok) e = nuovo ? c->append(riga) : c->modify(riga);
    e = ChkRslt(e, nuovo ? "Append" : "Modify");
    if (e == rc::Ok && transazione) e = ChkRslt(transazione->commit(), "Commit");
    (void)c->save(); // what was written is on disk already: save only checks the cursor
    if (e != rc::Ok) return false;

    if (nuovo && An->Badge.empty()) An->Badge = GetTextField(riga, kCampoBadge);
    engine::Bookmark b;
    if (c->getBookmark(&b) == rc::Ok) Riga = b;
    if (c->getRecord(&riga) == rc::Ok) {
        *Buffer = riga;
        copia_ = riga; // the records are what the row now holds
    }
    // A new row is where the archive's cursor stands afterwards, as an append always left it.
    if (nuovo && Riga.valid)
        (void)(*CursoreAn)->setToBookmark(Riga); // the row is saved; the cursor only follows it
    // The surname or name may have changed the row's key: the lock follows it.
    if (!nuovo) lock_.Segui();
    return true;
}

bool DatabaseAn::SalvaAnagrafica(const TAnStruct& an, const TAnStructFiscale& anF, short codice)
{
    if (!An || !AnF) {
        ChkRslt(engine::fail(rc::InvalidParameter, "record anagrafico mancante"), "Append");
        return false;
    }
    *An = an;
    *AnF = anF;
    Codice = codice;
    return SalvaAnagrafica(true);
}

bool DatabaseAn::PosizionaAnagrafica(const TRicercaStruct& r)
{
    return PosizionaAnagrafica(r.Cognome, r.Nome, r.Codice);
}

bool DatabaseAn::PosizionaAnagrafica(std::string_view cognome, std::string_view nome, short codice)
{
    Codice = codice;
    Riga = {};
    copia_.reset();
    appenaLetta_.reset();
    if (!pronto("Set Name")) return false;
    Cursore c;
    if (ChkRslt((*CursoreAn)->clone(&c), "Set Name") != rc::Ok) return false;
    // The search is by the primary index, whatever index the archive's cursor is on.
    if (ChkRslt(c->switchIndex(kIndicePrimario), "Set Name") != rc::Ok) return false;
    engine::Record chiave = c->makeRecord();
    Result e = putTesto(chiave, kCognome, cognome);
    if (e == rc::Ok) e = putTesto(chiave, kNome, nome);
    if (e == rc::Ok) e = chiave.putInt(kCodice, codice);
    if (e == rc::Ok) e = c->setToKey(engine::KeySearch::Exact, 3, chiave);
    if (ChkRslt(e, "Set Name") != rc::Ok) return false;
    engine::Record riga = c->makeRecord();
    if (c->next(&riga) != rc::Ok) return false;
    engine::Bookmark b;
    if (c->getBookmark(&b) != rc::Ok) return false;
    Riga = b;
    *Buffer = riga;
    // The archive's cursor stands on the row found, as the search read it.
    if (ChkRslt((*CursoreAn)->setToCurrentOf(*c), "Set Name") != rc::Ok) return false;
    appenaLetta_ = std::move(riga);
    return true;
}

bool DatabaseAn::Cancella(const TRicercaStruct& r)
{
    if (!PosizionaAnagrafica(r)) return false;
    appenaLetta_.reset();
    Cursore c;
    if ((*CursoreAn)->clone(&c) != rc::Ok || c->setToBookmark(Riga) != rc::Ok) return false;
    if (c->remove() != rc::Ok) return false;
    (void)c->save(); // the row is gone already: save only checks the cursor
    Riga = {};
    return true;
}

bool DatabaseAn::SetLock(bool lock, std::string& titolare)
{
    if (!lock) {
        Locked = true;
        return true;
    }
    Locked = false;
    Aggiornato = false;
    titolare.clear();
    appenaLetta_.reset();
    if (!pronto("GetRecord")) return false;
    std::string fileLock;
    if (HardLock) {
        fileLock = PercorsoFileLock();
        if (fileLock.empty()) {
            ChkRslt(engine::fail(rc::InvalidHandle, "database non aperto"), "Hard Lock");
            return false;
        }
    }
    engine::Record ora;
    const auto e =
        lock_.Prendi(**CursoreAn, Riga, Codice, sessione(), fileLock, utenteLock(), titolare, &ora);
    Locked = e == TLockPaziente::Esito::Preso;
    if (Locked && copia_ && !stessaRiga(*copia_, ora)) {
        // Changed by another workstation between the search and the lock: the records take the row as it
        // is, so that the old copy is neither shown nor saved over the changes.
        if (An) LeggiAnagrafica(ora, *An, AnF);
        *Buffer = ora;
        copia_ = std::move(ora);
        Aggiornato = true;
        ui::messageBox("I dati di " + (An ? An->Cognome + " " + An->Nome : std::string("questo paziente")) +
                           " sono stati modificati da un'altra postazione.\n"
                           "Vengono mostrati i dati aggiornati.",
                       "Attenzione", ui::Icon::Information, ui::Buttons::Ok);
    }
    return Locked;
}

bool DatabaseAn::Disponibile()
{
    if (Locked || !CursoreAn || !*CursoreAn) return false;
    const std::string fileLock = HardLock ? PercorsoFileLock() : std::string();
    if (HardLock && fileLock.empty()) return false;
    TLockPaziente prova; // released quietly when it goes
    std::string titolare;
    return prova.Prendi(**CursoreAn, Riga, Codice, sessione(), fileLock, utenteLock(), titolare) ==
           TLockPaziente::Esito::Preso;
}

bool DatabaseAn::SetHardLock(std::string& titolare)
{
    if (!pronto("Hard Lock")) return false;
    const std::string fileLock = PercorsoFileLock();
    const std::string file = FileName.empty() ? (*CursoreAn)->fileName() : FileName;
    const std::string cognome = An ? An->Cognome : std::string{};
    const std::string nome = An ? An->Nome : std::string{};
    return lock_.PrendiFileLock(sessione(), fileLock, file, cognome, nome, Codice, utenteLock(), titolare) ==
           TLockPaziente::Esito::Preso;
}

bool DatabaseAn::UnLock(bool unlock)
{
    if (!unlock) return true;
    if (!Locked && !lock_.Preso()) return true;
    if (!lock_.Rilascia()) return false;
    Locked = false;
    return true;
}

} // namespace clinora::core
