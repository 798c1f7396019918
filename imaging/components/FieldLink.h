// The link between a picture control and one BLOB field of the rows of an engine cursor, in place of the
// old data link: it reads the field of the current row, keeps what the control puts until the row is
// written, and writes the field only when the control changed it, so a field nobody touched is never
// rewritten (a picture the control cannot read stays in the table as it was).
//
// The owner moves the cursor and calls dataChanged(); the control answers through onDataChange (load
// the picture again) and onUpdateData (put its picture with setBytes()).
#pragma once

#include "platform/engine/Cursor.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::imaging {

class FieldLink
{
public:
    FieldLink() = default;
    // A link on the field named `fieldName` of the rows of `cursor` (not owned; it outlives the link). An
    // unknown field leaves the link without a field.
    FieldLink(engine::Cursor* cursor, std::string_view fieldName);
    // A link on the field of a row buffer of `cursor`'s table that its owner writes (a row being entered
    // or edited in a dialog; not owned, it outlives the link): the field is read from the buffer, and a
    // picture the buffer left in the table from the row `stored` (when given), and post() puts the
    // change into the buffer only.
    FieldLink(engine::Cursor* cursor, std::string_view fieldName, engine::Record* buffer,
              std::optional<engine::Bookmark> stored);
    engine::Record* buffer() const { return buffer_; }

    engine::Cursor* cursor() const { return cursor_; }
    // The linked field, or nullptr.
    const engine::FieldDesc* field() const;
    bool isBlobField() const;
    bool isGraphicField() const;
    // The field's name as the control shows it while no picture is loaded.
    std::string displayLabel() const;

    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }
    // True when the picture may change: a BLOB field, a writable link and cursor, a current row.
    bool canModify() const;
    // Enters edit state (a change of picture needs it); false, and nothing changes, when it cannot.
    bool edit();
    bool editing() const { return editing_; }
    // The control's picture differs from the field's.
    void modified();
    bool isModified() const { return modified_; }

    // The field's bytes as the row holds them now: what was put since edit() when anything was, else the
    // table's value of the current row. Empty when there is no field or no current row.
    engine::Result read(std::string* out) const;
    // The field's bytes as the table holds them for the current row, whatever was put since.
    engine::Result readStored(std::string* out) const;

    // The record moved or the field changed: edit state and anything put are dropped, the control told.
    void dataChanged();
    // Escape: the changes are dropped and the stored picture shown again.
    void reset() { dataChanged(); }
    // Asks the control to put its picture (only when it changed it). The control's error goes on.
    engine::Result updateRecord();
    // Used by the control while updating: the bytes the field is to hold (empty: blank).
    void setBytes(std::string bytes) { pending_ = std::move(bytes); }
    // Puts what the control gave into `record` (a buffer of the current row); nothing when unchanged.
    engine::Result putInto(engine::Record& record) const;
    // Writes the row: updateRecord, then the current row rewritten with the field when it changed (on a
    // buffer link: the buffer given the field). Leaves edit state on success.
    engine::Result post();

    std::function<void()> onDataChange;
    std::function<engine::Result()> onUpdateData;

private:
    engine::Cursor* cursor_ = nullptr;
    int field_ = 0;
    bool readOnly_ = false;
    bool editing_ = false;
    bool modified_ = false;
    std::optional<std::string> pending_;
    engine::Record* buffer_ = nullptr;
    std::optional<engine::Bookmark> stored_;
};

} // namespace clinora::imaging
