// A temporary engine table with its cursor, filled from other cursors (all rows, or those an acceptance
// test lets through) or from the tab-column lines of a list, shown in a list, and saved by the user as a
// dBASE file (.dbf) or as a table file of the engine (.db). The table lives in the session's private
// folder and goes with the object.
#pragma once

#include "lists/grid/ListaRighe.h"
#include "platform/engine/Session.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::grid {

class MemCur
{
public:
    enum class Formato
    {
        Dbase,
        Tabella
    };

    // On `sessione` (it must outlive the object).
    explicit MemCur(engine::Session& sessione);
    // On the process's standard session; throws std::logic_error when the engine is not open.
    MemCur();
    virtual ~MemCur();
    MemCur(const MemCur&) = delete;
    MemCur& operator=(const MemCur&) = delete;

    // A new temporary table (the old one goes) with the fields of `sorgente`, no index; or with these
    // fields and indexes. Engine failures are reported (ChkRslt "temp Table" / "TempTable") and returned.
    std::uint16_t CreateFrom(const engine::Cursor& sorgente);
    std::uint16_t CreateFrom(const std::vector<engine::FieldDesc>& campi,
                             const std::vector<engine::IndexDesc>& indici = {});

    // Appends the rows of `sorgente` from its first; with a `filtro` only those that Accetta lets through.
    std::uint16_t AppendFrom(engine::Cursor& sorgente, std::intptr_t filtro = 0);
    std::uint16_t Append(engine::Cursor& sorgente, std::intptr_t filtro);
    // Appends one tab-column line: its parts go to the fields in order (an automatic number takes none);
    // a part longer than one character loses one leading blank; an empty part, or the single blank of
    // an empty cell, leaves the field blank; amounts are read with or without thousands points.
    std::uint16_t AppendFrom(std::string_view riga);

    // Shows every row of the table in `lista`.
    void Display(ListaRighe& lista);

    // Asks for a file ("File DBase (*.dbf)", "File Paradox (*.db)") and saves the table there. True when
    // saved; failures are reported in a box.
    bool Save(ui::Owner owner = {});
    // Saves the table to `file` in `formato`, replacing a file of that name only once the new one is
    // complete: a failure leaves the old file as it was. 0 or the failing code.
    std::uint16_t SalvaCome(const std::filesystem::path& file, Formato formato);

    engine::Cursor* cursore() const { return cursore_.get(); }
    const std::filesystem::path& tabella() const { return tabella_; }

protected:
    // Whether a row of the source (its field texts) goes into the table; all do by default.
    virtual bool Accetta(const std::vector<std::string>& testi, std::intptr_t filtro);

private:
    void chiudi();
    std::uint16_t crea(const engine::TableDesc& desc, const char* contesto);

    engine::Session& sessione_;
    std::filesystem::path tabella_;
    std::unique_ptr<engine::Cursor> cursore_;
};

// A number of a list cell: "1.234,56", "1234,56", "1234.56" and "1.234" (thousands) are all read.
// False for text that is no number.
bool LeggiNumero(std::string_view testo, double* valore);

} // namespace clinora::grid
