// Finding patients (and suppliers) in the open archives: by the start of the surname and name through
// the registry's primary index, by a piece of the surname, name or tax code through a query, by a
// badge across every archive, the existence checks by surname and name, and the walk over the registry
// clones for lists of patients.
//
// The searches work on the archives of one TFileDB. Each walks a cursor of its own on the archive's
// registry, reading only the fields a hit shows, so that a list of hits costs little and the archive's
// own registry cursor and buffer stay where other code left them (a caller that wants the patient of a
// hit positions on it, as DatabaseAn::PosizionaAnagrafica does). The index search walks the registry's
// case-blind index on surname, name and code (FileDB.h), so that "rossi", "Rossi" and "ROSSI" find the
// same patients; an archive without it walks the primary index, whose order is that of the bytes. The
// substring search is a query (the engine scans the table and hands over the hits only), whose
// statement and answer stay here from StartRicerca to CloseSQLRic. Every text the user typed reaches
// the engine as a bound parameter and is matched as text: "50%" is fifty-percent and "A_B" is A,
// underscore, B.
//
// An archive that was closed meanwhile (someone still holding it sees it closed) answers "no hit".
#pragma once

#include "core/AnStruct.h"
#include "core/FileDB.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Statement.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace clinora::core {

// Criteria on input, one hit on output.
struct TRicercaStruct
{
    std::string Cognome;     // surname criterion / hit
    std::string Nome;        // name criterion / hit
    std::string CF;          // tax-code criterion
    std::int16_t Codice = 0; // `Codice Cliente` of the hit
    std::string Riga;        // the display line of the hit (RigaRicerca)

    void clear() { *this = TRicercaStruct{}; }
};

// Widths of the criteria as the search dialog reads them.
inline constexpr std::size_t kLarghezzaCognomeRicerca = 30;
inline constexpr std::size_t kLarghezzaNomeRicerca = 30;
inline constexpr std::size_t kLarghezzaCFRicerca = 16;

// The display line of a hit: surname, tab, name, tab, tax code, tab, "-", archive number + 1, "-".
std::string RigaRicerca(std::string_view cognome, std::string_view nome, std::string_view cf, short archivio);
// The same into `riga`, reusing its buffer.
void RigaRicerca(std::string& riga, std::string_view cognome, std::string_view nome, std::string_view cf,
                 short archivio);

// The search members of the archive set, over the TFileDB given at construction (which must outlive
// this object).
class TRicerca
{
public:
    explicit TRicerca(TFileDB& fileDB);
    ~TRicerca(); // CloseSQLRic
    TRicerca(const TRicerca&) = delete;
    TRicerca& operator=(const TRicerca&) = delete;

    TFileDB& fileDB() const { return fileDB_; }

    // Starts a search in archive `n` with the criteria of `r` (Cognome, Nome, CF) and delivers the first
    // hit into `r` (Riga, Codice; the criteria stay). `sql` 0: prefixes of surname and name without
    // regard to case, in index order, the run of consecutive rows that agree; non-zero: rows whose
    // surname, name and tax code contain the non-empty criteria (ASCII letters without regard to case),
    // ordered by surname and name. False when none.
    bool StartRicerca(short n, TRicercaStruct& r, int sql);
    // The next hit of the search started on `n`; false at the end.
    bool ContinuaRicerca(short n, TRicercaStruct& r, int sql);
    // Releases the state of a substring search; harmless when none is held.
    void CloseSQLRic();
    bool RicercaSQLAperta() const { return CurRic != nullptr; }

    // The first open archive, in order, whose registry holds `badge` (exactly); fills Cognome, Nome,
    // Codice and Riga of `r` and sets `n` to that archive's number. False when none (or badge empty).
    bool RicercaBadge(short& n, TRicercaStruct& r, std::string_view badge);

    // True when archive `n` holds a row with exactly this surname and name; `codice` (may be null)
    // receives its code. With a badge, the row must carry it, and the walk goes past the surname: any
    // later row with that badge answers true.
    bool Exist(short n, std::string_view cognome, std::string_view nome, short* codice = nullptr,
               std::string_view badge = {});
    // The same on the archive's registry clone (TFileDB::ApriCloniAn), loading the hit's whole row into
    // `an` (may be null). False without a clone set. With a badge the walk stops at the end of the
    // surname.
    bool ExistConClona(short n, std::string_view cognome, std::string_view nome, std::string_view badge,
                       TAnStruct* an);
    // The next patient (code above 0) of archive `n`'s registry clone: fills Cognome, Nome, TelCell and SMS
    // of `an`. False at the end or without a clone set.
    bool IteraCloneClienti(short n, TAnStruct* an);

private:
    // The index walk of one archive: a cursor on its registry and the row it read.
    struct Scorrimento
    {
        Cursore cursore;
        engine::Record riga;
    };
    // The walk of archive `n` started by StartRicerca, or null (none, or the archive closed since).
    Scorrimento* scorrimento(short n);
    // Drops the walks of archives closed since, so that no cursor stays on a closed archive.
    void lasciaChiusi();
    bool rigaIndice(short n, Scorrimento& s, TRicercaStruct& r, bool controlla);
    bool rigaSQL(short n, TRicercaStruct& r);
    TCursori* clone(short n) const;

    TFileDB& fileDB_;
    std::map<std::uint64_t, Scorrimento> scorrimenti_; // the index walks, by archive identity
    // The substring search: statement, answer and its buffer; all null outside one.
    std::unique_ptr<engine::Statement> StmtRic;
    std::unique_ptr<engine::Cursor> CurRic;
    std::unique_ptr<engine::Record> BufRic;
};

} // namespace clinora::core
