// The process's one connection to the database engine: the engine, its session and the standard
// database, opened at start-up (ApriMotoreDB) and closed at exit (DestroyMotoreDB). Opening brings the
// engine in line with the multi-user settings of the local ordiva.ini ([Rete] "Attiva", "NetDir",
// "HardLock") and prepares the record-lock table "ct_lock.db" of hard locking.
//
// The engine's "NET DIR" is the lock folder shared by the workstations. The engine keeps the last one
// used in its persistent configuration ("\DRIVERS\PARADOX\INIT" "NET DIR", Engine::getConfig), which is
// what a workstation without a configured NetDir falls back on. Tables on a shared folder are always
// opened shareable by this engine, so there is no separate "local share" setting to correct.
//
// Two things are stricter than a plain "go on": a lock folder that is missing in network mode does
// not let the workstation write shared tables with locks nobody else sees (the session is opened
// read-only, see MotoreSolaLettura), and the purge of "ct_lock.db" at start-up removes only the rows
// whose holder is gone.
//
// Who holds a row of "ct_lock.db": the row names the user ("User", at most 14 characters) but not the
// workstation. Every process that opens the connection with [Rete] "HardLock" on registers its presence
// in the lock service of the lock folder (user, host, session, kept alive by the session's OS lock). A
// row is stale when no other live process of its user is present; the starting process itself has
// written no row yet, so its own user's rows from a crashed run go, while the rows of the same user
// name on a workstation that is still running stay. A crashed process's rows stay while another
// process of the same user name runs: the lock is never taken over on a guess.
//
// User-interface thread only.
#pragma once

#include "platform/engine/Session.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace clinora::dbkit {

// Where the engine keeps the lock folder last used.
inline constexpr std::string_view kConfigParadox = "\\DRIVERS\\PARADOX\\INIT";
inline constexpr std::string_view kNetDirVoce = "NET DIR";
// The name of the record-lock table in the lock folder.
inline constexpr std::string_view kNomeFileLock = "ct_lock.db";
// The widest user name a row of "ct_lock.db" holds.
inline constexpr std::size_t kLarghezzaUtenteLock = 14;

// Opens the engine, the session and the standard database (closing an open connection first). Needs
// the settings object (IniziaFileIni). With `hardLock` true and [Rete] "HardLock" nonzero it also sets
// szFileLock and creates "ct_lock.db" when missing (the result of that creation is the result), or
// purges its stale rows. False when the engine, the session or the database could not be opened (the
// failure has been reported). A lock folder missing in network mode is no failure: after its box the
// workstation works locally and the session is read-only (MotoreSolaLettura). What opened before a
// failure stays open until DestroyMotoreDB.
[[nodiscard]] bool ApriMotoreDB(bool hardLock);

// Closes the database, the session and the engine, whatever of them is open; the handle becomes null.
void DestroyMotoreDB();

// The address of the process's database handle: null while the connection is closed. Callers keep the
// address, never the handle, so they always see the current one.
engine::Session** GetphDb();

// [Rete] "NetDir" of the local settings file (empty when missing or without a settings object).
// Always true.
bool GetCfgNetFile(std::string& netDir);

// The user name the session shows to the other workstations; empty while closed.
std::string GetNetErrUser();

// The path (stored text) of "ct_lock.db" as set by the last ApriMotoreDB with hard locking; empty
// when that open had no hard locking. It keeps its value after DestroyMotoreDB.
const std::string& szFileLock();

// Network mode as configured again (after the settings were read anew, e.g. the multi-user settings
// were confirmed): undoes the local working to which a missing lock folder turned the process.
void RiattivaRete();

// True when the last ApriMotoreDB found the lock folder missing in network mode: the session refuses
// every table write (TableReadOnly) so that nothing shared is changed without locks the other
// workstations see. Restarting once the folder is back opens it for writing again.
bool MotoreSolaLettura();

// Networked for the rest of the process: [Rete] "Attiva" of the settings object, unless ApriMotoreDB
// turned the process to local working because the lock folder was missing.
bool ReteAttiva();

// The user name that rows of "ct_lock.db" carry for this process: the login name (or the one set by
// ImpostaIdentita), cut to 14 characters.
std::string NomeUtenteLock();

// The user and machine names the session and the lock rows show; empty restores the login name and
// the machine's name. For tests and for workstations whose login name is not the one to show.
void ImpostaIdentita(std::string utente, std::string computer);

// The engine's NET DIR ("" when it holds none) and its change (nothing is written when it already
// holds `cartella` in any letter case). Failures are silent, as they only affect the next fallback.
std::string LeggiNetDirMotore();
void ScriviNetDirMotore(const std::string& cartella);

} // namespace clinora::dbkit
