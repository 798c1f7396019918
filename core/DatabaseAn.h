// The accessor of a patient archive's registry table: it moves one registry row between the table and
// the records `TAnStruct` (the patient) and `TAnStructFiscale` (the payer), reads and writes the recall
// fields through a `TRichiamoRec`, finds a patient's row, deletes it, gives a new row its badge and locks
// the patient being edited (TLockPaziente).
//
// The accessor works on the archive's registry cursor and record buffer, which belong to the archive
// (TCursori) and which other code moves freely. So it remembers the row in hand by its bookmark (set
// when it finds, loads or appends a row) and reads and writes that row through cursors of its own:
// a save never writes whatever row the archive's cursor happens to stand on. Without a row in hand it
// takes the row where the archive's cursor stands. Every row it loads or writes must carry the
// accessor's patient code; any other row is refused with "Posizionamento anagrafica errato".
//
// Texts of the records that are empty are stored as blank fields, as the registry always held them. A
// date text that is empty clears the date; one that makes no date leaves the field as it was.
//
// User-interface thread only.
#pragma once

#include "core/AnStruct.h"
#include "core/Badge.h"
#include "core/FileDB.h"
#include "core/LockPaziente.h"
#include "core/Ricerca.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/engine/Session.h"

#include <optional>
#include <string>
#include <string_view>

namespace clinora::core {

// Reads the registry row `riga` into `an` and, when given, `anF`: every mapped text, the dates as text
// in the session's order (a blank date gives an empty text), the age as decimal digits (blank: empty),
// and SMS.
void LeggiAnagrafica(const engine::Record& riga, TAnStruct& an, TAnStructFiscale* anF = nullptr);

class DatabaseAn
{
public:
    // No records, no cursor; hard locks off.
    DatabaseAn();
    // Over the caller's records and the archive's registry cursor and buffer. `db` is the session of the
    // lock table and the badge lookups; null: the process's (GetphDb). Reads [Rete] "HardLock".
    DatabaseAn(TAnStruct* an, TAnStructFiscale* anF, Cursore* cursore, engine::Record* buffer,
               engine::Session* db = nullptr);
    // Over the caller's records, which are cleared; no cursor yet. Reads [Rete] "HardLock".
    DatabaseAn(TAnStruct* an, TAnStructFiscale* anF);
    ~DatabaseAn() = default; // the lock, when still held, goes with it
    DatabaseAn(const DatabaseAn&) = delete;
    DatabaseAn& operator=(const DatabaseAn&) = delete;

    // Binds the accessor to a cursor and its buffer (and session, as in the constructor); the row in
    // hand is forgotten. A lock still held stays held until UnLock.
    void SetDB(Cursore* cursore, engine::Record* buffer, engine::Session* db = nullptr);
    // The patient code; the row in hand is forgotten (the next operation takes the cursor's row).
    void SetCodice(short codice);

    // Loads the row in hand into the two records (cleared first). False, records cleared, when it
    // cannot be read or carries another code ("Posizionamento anagrafica errato").
    bool CaricaAnagrafica();
    // The recall fields of the record buffer (as last read) into `richiamo`, cleared first.
    void CaricaRichiami(TRichiamoRec& richiamo) const;
    // Writes the recall fields into the row in hand; false when it cannot be read or written (a number
    // that does not fit the table's 16 bits is refused by the engine, reported with "Modify").
    [[nodiscard]] bool SalvaRichiami(const TRichiamoRec& richiamo);
    // Saves the two records as a new row with the accessor's code (`nuovo`), which becomes the row in
    // hand, or into the row in hand. A new row with an empty badge gets one (CreaBadge), chosen and
    // appended in one transaction. Failures are reported ("Append", "Modify") and answer false; the
    // records keep what they held.
    [[nodiscard]] bool SalvaAnagrafica(bool nuovo);
    // The source of the numbers of new badges (null: random); see CreaBadge.
    void SetCasoBadge(CasoBadge caso) { caso_ = std::move(caso); }
    // Copies the records and the code into the accessor's, then saves them as a new row.
    [[nodiscard]] bool SalvaAnagrafica(const TAnStruct& an, const TAnStructFiscale& anF, short codice);
    // Finds the row of a search hit (surname, name, code on the primary index) and makes it the row in
    // hand, reading it into the buffer; the archive's cursor is put on it too. False when not found
    // (reported with "Set Name").
    bool PosizionaAnagrafica(const TRicercaStruct& r);
    bool PosizionaAnagrafica(std::string_view cognome, std::string_view nome, short codice);
    // Finds the hit's row and deletes it (only the registry row); false when not found or refused.
    [[nodiscard]] bool Cancella(const TRicercaStruct& r);

    // Locks the patient in hand for editing. `lock` false (single user): marked locked, nothing taken.
    // Otherwise both levels of TLockPaziente (the lock table with hard locks on); on refusal `titolare`
    // receives the holder's user name (empty when unknown) and the accessor is not locked. The lock
    // brings the row as it is now: when another workstation changed it since the records were loaded,
    // the records and the buffer take the row as it is, `Aggiornato` is set and the user is told, so
    // that the old copy is neither shown nor saved over the other's changes.
    bool SetLock(bool lock, std::string& titolare);
    // After a refused SetLock: the workstation (host) of the holder, when the engine names it.
    const std::string& PostazioneTitolare() const { return lock_.PostazioneTitolare(); }
    // Could SetLock take the patient in hand now? Looks by taking both levels and letting them go at
    // once, quietly; false while another holds it (and when this accessor holds it already).
    bool Disponibile();
    // The lock-table level alone.
    bool SetHardLock(std::string& titolare);
    // Releases what SetLock took (`unlock` false: nothing). False when the engine refused; the accessor
    // then stays locked.
    bool UnLock(bool unlock);

    // The path of "ct_lock.db" the hard locks use: that of the engine's opening, else the one in the
    // session's lock folder.
    std::string PercorsoFileLock() const;

    TAnStruct* An = nullptr;
    TAnStructFiscale* AnF = nullptr;
    Cursore* CursoreAn = nullptr;     // the archive's registry cursor (the archive owns it)
    engine::Record* Buffer = nullptr; // the archive's registry buffer
    short Codice = 0;                 // `Codice Cliente` of the patient in hand
    bool Locked = false;
    // Set by SetLock when the row had changed since it was loaded: the records now hold it as it is and
    // what shows them must show them again.
    bool Aggiornato = false;
    bool HardLock = false; // [Rete] "HardLock" of the local settings is not 0
    std::string FileName;  // the registry's file name, with hard locks on
    std::string User;      // the user name lock rows carry
    engine::Bookmark Riga; // the row in hand; invalid: the row where the archive's cursor stands

private:
    void leggiImpostazioni();
    engine::Session* sessione() const;
    bool pronto(const char* contesto) const;
    // A cursor of our own on the row in hand, read into `riga`; false (reported) when it cannot be read
    // or carries another code.
    bool rigaInMano(Cursore& c, engine::Record& riga, const char* contesto);
    std::string utenteLock() const;

    engine::Session* db_ = nullptr;
    TLockPaziente lock_;
    CasoBadge caso_;
    // The row as the records were last loaded from it or saved into it; nothing when they were not.
    std::optional<engine::Record> copia_;
    // The row PosizionaAnagrafica has just read, for the CaricaAnagrafica that follows it: the search
    // read it a moment ago, so the load takes it without a second read. Every other call drops it.
    std::optional<engine::Record> appenaLetta_;
};

} // namespace clinora::core
