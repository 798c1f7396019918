// Showing the rows of any engine cursor in a list: one tab-column line per record, each field as text
// (dates in the session's order, "Yes"/"No", amounts with two decimals, other numbers whole, "Can't
// Display" for pictures and times, a blank for an empty field), the record's automatic number kept as
// the line's number instead of a column. Lines can also be collected in a MemCur; the MemCur gets the
// raw values, not the shown text with thousands points.
#pragma once

#include "lists/grid/ListaRighe.h"
#include "platform/engine/Cursor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace clinora::grid {

class MemCur;

// The text of field `numero` of `record` as a list shows it; empty for a blank field. Memos show at
// most their heading's width (13 characters without one).
std::string TestoCampo(const engine::Record& record, int numero);
// The field texts of a whole record, one per field.
std::vector<std::string> TestiCampi(const engine::Record& record);

class CurList
{
public:
    static constexpr int kRigheBlocco = 30;
    static constexpr int kMassimoPredefinito = 65535;

    explicit CurList(MemCur* memCur = nullptr) : memCur_(memCur) {}
    virtual ~CurList() = default;

    // Reads `cursore` from its current position, a block of up to kRigheBlocco records at a time, and
    // adds a line per record (AddToList) until the end of the table or `massimo` records (0: 65,535).
    // 0 on success; a failing read is reported (ChkRslt "ReadBlock") and its code returned.
    std::uint16_t DisplayTable(engine::Cursor& cursore, ListaRighe* lista, std::intptr_t extra = 0,
                               int massimo = 0);

    // Adds the line of one record with these field texts: to `lista` (with the automatic number as its
    // number), then to the MemCur (raw values). True.
    virtual bool AddToList(const std::vector<std::string>& testi, const std::vector<engine::FieldDesc>& campi,
                           ListaRighe* lista, std::intptr_t extra);

    // The shown line: every field but an automatic number, its text and a tab; an empty text a blank and
    // a tab; numbers with thousands points. `numero` receives the automatic number (0 for none).
    static std::string RigaMostrata(const std::vector<std::string>& testi,
                                    const std::vector<engine::FieldDesc>& campi,
                                    std::int32_t* numero = nullptr);
    // The same line with the raw texts, as a MemCur reads it back.
    static std::string RigaGrezza(const std::vector<std::string>& testi,
                                  const std::vector<engine::FieldDesc>& campi);

    // The sizes of the blocks the last DisplayTable asked for, in order.
    const std::vector<int>& blocchi() const { return blocchi_; }

private:
    MemCur* memCur_;
    std::vector<int> blocchi_;
};

} // namespace clinora::grid
