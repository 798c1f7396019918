// The lock of a patient being edited, so that a second workstation (or a second window) cannot edit it at
// the same time. Two levels, taken together or not at all:
//
// 1. The engine's record lock on the patient's registry row, held by a cursor of the lock's own. It is
//    the session's: it lasts while the lock is held, whatever other code does with the archive's cursors,
//    and the holder's own saves (made through other cursors) leave it in place. When the holder rewrites
//    the row with another surname or name, Segui() locks the row under its new key as well.
// 2. With hard locking, a row of the shared lock table "ct_lock.db" that names the holder's user. The
//    row is found by the archive's file and the patient's code (never by the name, which the holder may
//    be changing), and its holder is told by the engine's record lock that the holding session keeps on
//    it: a row whose lock can be taken belongs to a session that is gone (the engine's liveness test), so
//    it is stale and is replaced. A row whose lock this very session holds refuses as well: one patient
//    of one archive is held once.
//
// User-interface thread only.
#pragma once

#include "core/FileDB.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Session.h"

#include <string>
#include <string_view>

namespace clinora::core {

// The text shown when the patient is held elsewhere: "La Cartella Clinica di <cognome> \nè in uso a
// <utente>\n\nViene resa disponibile solo per consultazione".
std::string TestoPazienteInUso(std::string_view cognome, std::string_view utente);

// Field numbers of "ct_lock.db".
inline constexpr int kLockFile = 1, kLockCognome = 2, kLockNome = 3, kLockCodice = 4, kLockUser = 5;

class TLockPaziente
{
public:
    enum class [[nodiscard]] Esito{
        Preso,  // held by this object
        InUso,  // held by someone else (or by another holder in this session): see `titolare`
        Errore, // the engine failed; the failure has been reported through ChkRslt
    };

    TLockPaziente() = default;
    ~TLockPaziente(); // releases what is held, quietly
    TLockPaziente(const TLockPaziente&) = delete;
    TLockPaziente& operator=(const TLockPaziente&) = delete;

    // Both levels for the row at `riga` of `registro`'s table (an invalid bookmark: the row where
    // `registro` stands), which must carry `codice`. Level 2 only when `fileLock` (the path of
    // "ct_lock.db") is not empty; its row carries `utente` (cut to 14 characters) and is opened on `db`.
    // Anything held before is released first. On InUso `titolare` receives the holder's user name. On
    // Preso `letta`, when given, receives the row as the engine delivered it with the lock: as it stands
    // now, which a copy read before the lock may no longer be.
    Esito Prendi(engine::Cursor& registro, const engine::Bookmark& riga, short codice, engine::Session* db,
                 const std::string& fileLock, const std::string& utente, std::string& titolare,
                 engine::Record* letta = nullptr);

    // Level 1 alone (when no level is held yet, or level 2 is); `letta` as for Prendi (left alone when
    // the row was held already).
    Esito PrendiRiga(engine::Cursor& registro, const engine::Bookmark& riga, short codice,
                     std::string& titolare, engine::Record* letta = nullptr);
    // Level 2 alone, for the patient of archive file `file` (the registry's file name), `codice`, with
    // `cognome` and `nome` as the row shows them.
    Esito PrendiFileLock(engine::Session* db, const std::string& fileLock, const std::string& file,
                         std::string_view cognome, std::string_view nome, short codice,
                         const std::string& utente, std::string& titolare);

    // Locks the held row again after the holder rewrote it, so that the lock also covers its new key.
    void Segui();

    // Releases both levels. False when the engine refused to release the record lock (reported with
    // "Release lock error"); a lock-table row that cannot be removed is reported and left behind,
    // unlocked, for the next taker to clear.
    bool Rilascia();

    bool Preso() const { return riga_ != nullptr || lockTab_ != nullptr; }
    bool RigaPresa() const { return riga_ != nullptr; }
    bool FileLockPreso() const { return lockTab_ != nullptr; }
    // True when this object holds the row lock of patient `codice` in the registry table `tabella`
    // (the table's file name, as the cursor gives it).
    bool Tiene(std::string_view tabella, short codice) const;
    // After InUso: the name of the workstation (host) whose session holds the patient, as the engine's
    // record lock tells it; empty when it does not (then only the user name is known).
    const std::string& PostazioneTitolare() const { return postazione_; }

private:
    // The rows of "ct_lock.db" for (file, codice) other than ours: stale ones removed; false with
    // `titolare` set when a live one is found, or on an engine failure (then `errore` is set).
    bool liberaRighe(const std::string& file, short codice, std::string& titolare, bool& errore);
    void lasciaFileLock(bool segnala);

    Cursore riga_; // clone of the registry cursor holding the row's record lock
    engine::Bookmark rigaPos_;
    short codice_ = 0; // the patient of the held row
    Cursore lockTab_;  // "ct_lock.db", holding the record lock of our row
    engine::Bookmark lockPos_;
    std::string fileLock_;
    std::string postazione_; // the holder's workstation after a refusal
};

// The invoicing guard: a row of the shared lock table, under the key "Fatturazione", that one session
// holds while it numbers invoices. Taking it is one atomic step for every workstation; the engine frees
// it when its holder's session ends, crashed or not. Released when the object goes.
class TGuardiaFatturazione
{
public:
    // The key the guard's row carries in the lock table.
    static constexpr const char* kChiave = "Fatturazione";
    // Takes the guard in `db`'s lock table `fileLock` (made when missing) for `utente`. On refusal
    // `titolare` receives the user who holds it.
    TLockPaziente::Esito Prendi(engine::Session* db, const std::string& fileLock, const std::string& utente,
                                std::string& titolare);
    bool Presa() const { return lock_.Preso(); }

private:
    TLockPaziente lock_;
};

} // namespace clinora::core
