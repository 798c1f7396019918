// The picture control's field link (see FieldLink.h).
#include "imaging/components/FieldLink.h"

#include <memory>

namespace clinora::imaging {

namespace rc = engine::rc;

// The name is resolved once, through a scratch record of the cursor's table, and only the number
// is kept. With a null cursor field_ stays 0, which field() reports as no field.
FieldLink::FieldLink(engine::Cursor* cursor, std::string_view fieldName) : cursor_(cursor)
{
    if (cursor_) field_ = cursor_->makeRecord().fieldNumber(fieldName);
}

FieldLink::FieldLink(engine::Cursor* cursor, std::string_view fieldName, engine::Record* buffer,
                     std::optional<engine::Bookmark> stored)
    : FieldLink(cursor, fieldName)
{
    buffer_ = buffer;
    stored_ = stored;
}

const engine::FieldDesc* FieldLink::field() const
{
    if (!cursor_ || field_ <= 0) return nullptr;
    const std::vector<engine::FieldDesc>& fields = cursor_->fields();
    // Field numbers start at 1 and the vector at 0, so field_ 1 is fields[0]; with 5 fields, 5 is
    // the last number accepted.
    return std::size_t(field_) <= fields.size() ? &fields[std::size_t(field_ - 1)] : nullptr;
}

bool FieldLink::isBlobField() const
{
    const engine::FieldDesc* f = field();
    return f && engine::isBlob(f->type);
}

bool FieldLink::isGraphicField() const
{
    const engine::FieldDesc* f = field();
    return f && f->type == engine::FieldType::Graphic;
}

std::string FieldLink::displayLabel() const
{
    const engine::FieldDesc* f = field();
    return f ? f->name : std::string();
}

bool FieldLink::canModify() const
{
    if (readOnly_ || !isBlobField() || cursor_->properties().readOnly) return false;
    if (buffer_) return true;
    engine::Bookmark b;
    // Without a buffer the change must land in a table row, and a bookmark can be had only while
    // the cursor stands on one.
    return cursor_->getBookmark(&b) == rc::Ok;
}

bool FieldLink::edit()
{
    if (editing_) return true;
    if (!canModify()) return false;
    editing_ = true;
    return true;
}

void FieldLink::modified()
{
    // Outside edit state the call is ignored, so updateRecord() then never asks the control for
    // its picture.
    if (editing_) modified_ = true;
}

engine::Result FieldLink::read(std::string* out) const
{
    out->clear();
    // An engaged but empty pending_ is a picture cleared by the control and reads as empty; only a
    // disengaged one falls through to the stored value.
    if (pending_) {
        *out = *pending_;
        return rc::Ok;
    }
    return readStored(out);
}

engine::Result FieldLink::readStored(std::string* out) const
{
    out->clear();
    if (!isBlobField()) return rc::Ok;
    if (buffer_) {
        if (buffer_->isLoaded(field_)) return buffer_->getBytes(field_, out);
        // A picture the buffer left in the table is read from the row it came from.
        if (!stored_) return rc::Ok;
        // This moves the owner's cursor, and it stays on the stored row after the read.
        if (const engine::Result r = cursor_->setToBookmark(*stored_)) return r;
    }
    std::unique_ptr<engine::Blob> blob;
    if (const engine::Result r = cursor_->openBlob(field_, engine::BlobMode::ReadOnly, &blob)) {
        // Between rows there is no field to show.
        return r == rc::NoCurrentRecord ? rc::Ok : r;
    }
    std::int64_t size = 0;
    if (const engine::Result r = blob->size(&size)) return r;
    if (size == 0) return rc::Ok;
    return blob->read(0, size, out);
}

void FieldLink::dataChanged()
{
    // The state goes before the callback, so a control that calls read() from onDataChange gets
    // the stored bytes, not the dropped ones.
    editing_ = false;
    modified_ = false;
    pending_.reset();
    if (onDataChange) onDataChange();
}

engine::Result FieldLink::updateRecord()
{
    if (!modified_ || !onUpdateData) return rc::Ok;
    return onUpdateData();
}

engine::Result FieldLink::putInto(engine::Record& record) const
{
    if (!pending_ || !isBlobField()) return rc::Ok;
    if (pending_->empty()) return record.putBlank(field_);
    return record.putBytes(field_, *pending_);
}

engine::Result FieldLink::post()
{
    // This comes first because the control's setBytes() fills pending_ here. Any error returns
    // before the flags are cleared, so the edit and its bytes survive for another post().
    if (const engine::Result r = updateRecord()) return r;
    if (pending_ && buffer_) {
        if (const engine::Result r = putInto(*buffer_)) return r;
    } else if (pending_) {
        // The current row is fetched whole before its one field is replaced, so modify() writes
        // the other fields back with the values just read.
        engine::Record record = cursor_->makeRecord();
        if (const engine::Result r = cursor_->getRecord(&record)) return r;
        if (const engine::Result r = putInto(record)) return r;
        if (const engine::Result r = cursor_->modify(record)) return r;
    }
    editing_ = false;
    modified_ = false;
    pending_.reset();
    return rc::Ok;
}

} // namespace clinora::imaging
