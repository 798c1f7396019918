// The two-level lock of a patient being edited (see LockPaziente.h).
#include "core/LockPaziente.h"

#include "platform/text/Text.h"

#include "dbkit/ChkRslt.h"
#include "dbkit/CreaTabelle.h"
#include "dbkit/RaccoltaErrori.h"
#include "platform/path/Path.h"
#include "platform/ui/Ui.h"

#include <filesystem>
#include <tuple>
#include <utility>

namespace clinora::core {

using engine::Result;
namespace rc = engine::rc;
using dbkit::ChkRslt;

namespace {

constexpr int kCampoCodice = 3; // "Codice Cliente" of the registry

// Attempts at taking the lock-table row when another workstation is taking or clearing rows of the
// same patient at the same moment; past them the patient counts as in use.
constexpr int kTentativi = 3;

void posizioneErrata()
{
    dbkit::Segnala("Posizionamento anagrafica errato", "Errore", ui::Icon::None);
}

// The holder (user, then workstation) of a record lock refused with LockedByOther: the engine names it
// in the failure; when it does not, the last record lock listed for the table.
std::pair<std::string, std::string> titolareRiga(engine::Cursor& c)
{
    const engine::ErrorInfo& e = engine::lastError();
    if (!e.contexts[0].empty()) return {e.contexts[0], e.contexts[1]};
    std::vector<engine::RecordLockInfo> locks;
    if (c.listLocks(&locks) == rc::Ok)
        for (auto it = locks.rbegin(); it != locks.rend(); ++it)
            if (it->kind == 1) return {it->user, it->host};
    return {};
}

} // namespace

std::string TestoPazienteInUso(std::string_view cognome, std::string_view utente)
{
    std::string testo = "La Cartella Clinica di ";
    testo += cognome;
    testo += " \nè in uso a ";
    testo += utente;
    testo += "\n\nViene resa disponibile solo per consultazione";
    return testo;
}

TLockPaziente::~TLockPaziente()
{
    lasciaFileLock(false);
    riga_.reset(); // closing the cursor frees its record locks
}

TLockPaziente::Esito TLockPaziente::Prendi(engine::Cursor& registro, const engine::Bookmark& riga,
                                           short codice, engine::Session* db, const std::string& fileLock,
                                           const std::string& utente, std::string& titolare,
                                           engine::Record* letta)
{
    if (Preso() && !Rilascia()) return Esito::Errore;
    engine::Record r;
    const Esito e = PrendiRiga(registro, riga, codice, titolare, &r);
    if (e != Esito::Preso) return e;
    if (!fileLock.empty()) {
        // The lock-table row names the patient as the row just locked shows it.
        const Esito h = PrendiFileLock(db, fileLock, registro.fileName(), GetTextField(r, 1),
                                       GetTextField(r, 2), codice, utente, titolare);
        if (h != Esito::Preso) {
            // Whole or not at all: the record lock goes with the refused row (closing the cursor would
            // free it too).
            (void)riga_->releaseAllLocks();
            riga_.reset();
            rigaPos_ = {};
            return h;
        }
    }
    if (letta) *letta = std::move(r);
    return Esito::Preso;
}

TLockPaziente::Esito TLockPaziente::PrendiRiga(engine::Cursor& registro, const engine::Bookmark& riga,
                                               short codice, std::string& titolare, engine::Record* letta)
{
    if (riga_) return Esito::Preso;
    postazione_.clear();
    Cursore c;
    if (ChkRslt(registro.clone(&c), "GetRecord") != rc::Ok) return Esito::Errore;
    if (riga.valid && ChkRslt(c->setToBookmark(riga), "GetRecord") != rc::Ok) return Esito::Errore;
    engine::Record rec = c->makeRecord();
    const Result r = c->getRecord(&rec, engine::LockType::Write);
    if (r == rc::LockedByOther) {
        std::tie(titolare, postazione_) = titolareRiga(*c);
        return Esito::InUso;
    }
    // 10247: another holder of this session has it; the lock is this session's either way.
    if (r != rc::Ok && r != rc::AlreadyLocked) {
        ChkRslt(r, "GetRecord");
        return Esito::Errore;
    }
    // On the failures below the clone's close frees its lock even if the release cannot.
    if (GetShortField(rec, kCampoCodice) != codice) {
        (void)c->releaseAllLocks();
        posizioneErrata();
        return Esito::Errore;
    }
    if (ChkRslt(c->getBookmark(&rigaPos_), "GetRecord") != rc::Ok) {
        (void)c->releaseAllLocks();
        return Esito::Errore;
    }
    riga_ = std::move(c);
    codice_ = codice;
    if (letta) *letta = std::move(rec);
    return Esito::Preso;
}

bool TLockPaziente::Tiene(std::string_view tabella, short codice) const
{
    return riga_ && codice_ == codice && text::equalsNoCase(riga_->fileName(), tabella);
}

bool TLockPaziente::liberaRighe(const std::string& file, short codice, std::string& titolare, bool& errore)
{
    engine::Cursor& t = *lockTab_;
    engine::Record chiave = t.makeRecord();
    Result k = chiave.putString(kLockFile, file);
    if (k == rc::Ok) k = t.setRange(&chiave, 1, true, &chiave, 1, true);
    if (ChkRslt(k, fileLock_) != rc::Ok) {
        errore = true;
        return false;
    }
    engine::Record x = t.makeRecord();
    Result r = rc::Ok;
    bool libero = true;
    while (libero && (r = t.next(&x)) == rc::Ok) {
        if (GetShortField(x, kLockCodice) != codice) continue;
        engine::Bookmark b;
        if (lockPos_.valid && t.getBookmark(&b) == rc::Ok && b == lockPos_) continue;
        const Result l = t.getRecord(&x, engine::LockType::Write);
        if (l == rc::RecordNotFound) continue; // its holder let it go, or another taker cleared it
        if (l == rc::Ok) {
            // Nobody keeps it locked: its holder is gone. Removing it also frees the lock just taken.
            const Result d = t.remove();
            if (d == rc::RecordNotFound) continue;
            if (ChkRslt(d, "Release Hard Lock") != rc::Ok) {
                (void)t.releaseAllLocks(); // the failure is reported; closing the table frees it too
                errore = true;
                libero = false;
            }
            continue;
        }
        if (l == rc::LockedByOther || l == rc::AlreadyLocked) {
            if (l == rc::LockedByOther) postazione_ = engine::lastError().contexts[1];
            titolare = GetTextField(x, kLockUser);
            if (titolare.empty() && l == rc::LockedByOther) titolare = engine::lastError().contexts[0];
        } else {
            ChkRslt(l, "GetRecord");
            errore = true;
        }
        libero = false;
    }
    if (libero && r != rc::EndOfTable) {
        ChkRslt(r, fileLock_);
        errore = true;
        libero = false;
    }
    if (ChkRslt(t.resetRange(), fileLock_) != rc::Ok) {
        errore = true;
        return false;
    }
    return libero;
}

TLockPaziente::Esito TLockPaziente::PrendiFileLock(engine::Session* db, const std::string& fileLock,
                                                   const std::string& file, std::string_view cognome,
                                                   std::string_view nome, short codice,
                                                   const std::string& utente, std::string& titolare)
{
    if (lockTab_) return Esito::Preso;
    postazione_.clear();
    if (!db) {
        ChkRslt(engine::fail(rc::InvalidHandle, fileLock, "database non aperto"), fileLock);
        return Esito::Errore;
    }
    fileLock_ = fileLock;
    if (ChkRslt(db->openTable(fileLock, &lockTab_), fileLock) != rc::Ok) {
        lockTab_.reset();
        return Esito::Errore;
    }
    engine::Record riga = lockTab_->makeRecord();
    Result p = riga.putString(kLockFile, file);
    // The stored file text (cut to the field's width) is what the other rows are compared with.
    const std::string fileRiga = GetTextField(riga, kLockFile);
    if (p == rc::Ok && !cognome.empty()) p = riga.putString(kLockCognome, cognome);
    if (p == rc::Ok && !nome.empty()) p = riga.putString(kLockNome, nome);
    if (p == rc::Ok) p = riga.putInt(kLockCodice, codice);
    if (p == rc::Ok) p = riga.putString(kLockUser, utente);
    if (ChkRslt(p, "Append Hard Lock") != rc::Ok) {
        lasciaFileLock(false);
        return Esito::Errore;
    }

    for (int tentativo = 0; tentativo < kTentativi; ++tentativo) {
        bool errore = false;
        if (!liberaRighe(fileRiga, codice, titolare, errore)) {
            lasciaFileLock(false);
            return errore ? Esito::Errore : Esito::InUso;
        }
        // The table as this try holds it: a try that lost its row opens it anew below.
        engine::Cursor& t = *lockTab_;
        const Result a = t.append(riga);
        if (a == rc::KeyViolation) continue; // a row of the same key came in meanwhile: look again
        if (ChkRslt(a, "Append Hard Lock") != rc::Ok) {
            lasciaFileLock(false);
            return Esito::Errore;
        }
        if (t.getBookmark(&lockPos_) != rc::Ok || t.getRecord(nullptr, engine::LockType::Write) != rc::Ok) {
            // Someone clearing stale rows took it for one before it was locked: start again. The row
            // is not ours to remove any more (its number may already name another workstation's).
            lockPos_ = {};
            lasciaFileLock(false);
            if (ChkRslt(db->openTable(fileLock, &lockTab_), fileLock) != rc::Ok) {
                lockTab_.reset();
                return Esito::Errore;
            }
            continue;
        }
        // Another workstation may have appended its own row between the look and the append: of two
        // rows of one patient, each holder sees the other's locked and gives way.
        if (!liberaRighe(fileRiga, codice, titolare, errore)) {
            lasciaFileLock(true);
            return errore ? Esito::Errore : Esito::InUso;
        }
        return Esito::Preso;
    }
    lasciaFileLock(true);
    return Esito::InUso;
}

void TLockPaziente::Segui()
{
    if (!riga_ || !rigaPos_.valid) return;
    // A key that someone else holds already stays theirs; the old key and the lock-table row remain ours.
    if (riga_->setToBookmark(rigaPos_) == rc::Ok) (void)riga_->getRecord(nullptr, engine::LockType::Write);
}

void TLockPaziente::lasciaFileLock(bool segnala)
{
    if (!lockTab_) return;
    if (lockPos_.valid) {
        Result r = lockTab_->setToBookmark(lockPos_);
        if (r == rc::Ok) r = lockTab_->remove();
        if (r != rc::Ok && segnala) ChkRslt(r, "Release Hard Lock");
    }
    lockTab_.reset();
    lockPos_ = {};
}

bool TLockPaziente::Rilascia()
{
    lasciaFileLock(true);
    if (riga_) {
        if (ChkRslt(riga_->releaseAllLocks(), "Release lock error") != rc::Ok) return false;
        riga_.reset();
        rigaPos_ = {};
    }
    return true;
}

TLockPaziente::Esito TGuardiaFatturazione::Prendi(engine::Session* db, const std::string& fileLock,
                                                  const std::string& utente, std::string& titolare)
{
    std::error_code ec;
    if (db && !fileLock.empty() && !std::filesystem::exists(path::toNative(fileLock), ec))
        (void)dbkit::CreaFileLock(fileLock, db); // made by another workstation meanwhile: opened below
    return lock_.PrendiFileLock(db, fileLock, kChiave, {}, {}, 0, utente, titolare);
}

} // namespace clinora::core
