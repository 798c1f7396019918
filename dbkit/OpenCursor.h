// Opening the tables of an archive and the price lists. Tables written by earlier versions of the suite
// have fewer fields than the current layouts and some lack indexes: openCursor recognises the layout by
// its field count, upgrades an old one (keeping the data, with the fixes each kind needs), adds missing
// indexes, and refuses a file that is not of the kind asked for.
//
// A table written by the old engine (a Paradox table, see platform/engine/Paradox.h) is first turned
// into a table of the engine by the engine itself, and the user is told where its original files are
// kept; then it goes through the same recognition as any other table.
//
// A conversion works on a copy of the table in the session's private folder and puts it in place of
// the table only when every step has succeeded, so a failure leaves the old table as it was. It needs
// the table itself closed; the archive's other tables may stay open meanwhile.
#pragma once

#include "dbkit/Tabelle.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Session.h"

#include <memory>
#include <span>
#include <string>

namespace clinora::dbkit {

// Opens the table of kind `tipo` at `percorso` (read/write, shared, on its primary index) into
// `*cursore`, upgrading an old layout first (which may ask the user, see TDialConv). False when the
// table cannot be opened, is not of that kind, or the user declines the conversion; `*cursore` is then
// empty. Failures are reported to the user (boxes, ChkRslt).
[[nodiscard]] bool openCursor(const std::string& percorso, engine::Session* db,
                              std::unique_ptr<engine::Cursor>* cursore, TblType tipo);

// Packs the table at `percorso` (gives back the space of deleted rows). True when there is no such
// file or the pack succeeded; a failure is reported with the path as context.
[[nodiscard]] bool restructure(const std::string& percorso, engine::Session* db);

// The converters, one per kind: bring the table at `percorso` to the current layout with the kind's
// data fixes. True when converted (or already current). Folders, clinical entries and accounting
// movements get "E" in their currency field when the process's currency answer is euro; for the price
// list, `valutaEuro` asks for it.
[[nodiscard]] bool ConvertiAnagrafica(const std::string& percorso, engine::Session* db);
[[nodiscard]] bool ConvertiCartelle(const std::string& percorso, engine::Session* db);
[[nodiscard]] bool ConvertiContabilita(const std::string& percorso, engine::Session* db);
[[nodiscard]] bool ConvertiClinica(const std::string& percorso, engine::Session* db);
[[nodiscard]] bool ConvertiCodici(const std::string& percorso, engine::Session* db, bool valutaEuro);

// Writes "E" into field `campo` of every row of the table at `percorso` (opened exclusively). False
// when it cannot be opened or a row cannot be written (reported with the path as context).
[[nodiscard]] bool ScriviValutaEuro(const std::string& percorso, engine::Session* db, int campo);

// A copy of a table in the session's private folder, for a conversion that must leave the original as
// it was until every step has succeeded: the steps work on the copy, which then replaces the original
// in one rename. The copy is deleted when the object goes. The results are the engine's, unreported.
class CopiaDiLavoro
{
public:
    CopiaDiLavoro(engine::Session* db, const std::string& originale);
    ~CopiaDiLavoro();
    CopiaDiLavoro(const CopiaDiLavoro&) = delete;
    CopiaDiLavoro& operator=(const CopiaDiLavoro&) = delete;

    const std::string& percorso() const { return percorso_; }
    // Copies the original (closed, or open in this session) to the copy's path.
    engine::Result crea();
    // Puts the copy in place of the original; TableInUse while the original is open anywhere.
    engine::Result sostituisci();

private:
    engine::Session* db_;
    std::string originale_;
    std::string percorso_;
    bool creata_ = false;
};

// Caption of the box that tells of tables converted from the old engine.
inline constexpr const char* kCaptionConversione = "Conversione dal vecchio formato";

// Tells the user, in one box, which tables of the old engine's format the session converted since the
// last call (openCursor calls it for every table it opens, and converts an archive's four tables
// together) and in which folders their original files are kept. No box when there were none.
void AvvisaTabelleConvertite(engine::Session* db);

// The field counts of the old layouts that openCursor converts, by kind.
std::span<const int> VecchiTracciati(TblType tipo);

} // namespace clinora::dbkit
