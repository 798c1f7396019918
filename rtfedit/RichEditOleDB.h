// TRichEditOleDB: the rich-text window whose text lives in a memo (BLOB) field of a table, as the
// clinical notes of a folder do. It loads the field (RTF, or plain text when the bytes are not RTF),
// writes the window's text back into the field, adds "Editor" and "Stampa" to the pop-up menu, and
// never asks whether to save.
//
// A write replaces the stored notes inside one transaction: when anything fails the stored notes stay
// as they were, the modified mark stays set and the caller is told. A field that could not be read
// leaves the window empty and read-only, and a write refuses to put that empty text over the notes
// still in the table.
#pragma once

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/engine/Result.h"
#include "platform/engine/Session.h"
#include "platform/gdi/PrintJob.h"
#include "rtfedit/RichEditOle.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace clinora::rtfedit {

class TRichEditOleDB : public TRichEditOle
{
public:
    // Box texts cut here, as the old error box did.
    static constexpr std::size_t kMaxMessageCharacters = 635;
    // A field larger than this is not loaded ("Memoria insufficiente").
    static constexpr std::int64_t kMaxNoteBytes = 256ll * 1024 * 1024;
    // Pieces in which the text goes into the field.
    static constexpr std::size_t kPieceBytes = 64 * 1024;

    TRichEditOleDB();

    // Loads the memo field `fieldNumber` of the cursor's current row. True when the window holds the
    // field's text (maybe empty); false when it could not be read: the error was shown, the window is
    // empty and read-only until the next successful load, and WriteBlob refuses to write.
    bool ReadBlob(int fieldNumber, engine::Cursor& cursor);
    // Replaces the field's content with the window's text (in the stream format) and posts `record`
    // (the cursor's current row) with `modify`, freeing its lock. Runs in a transaction of its own,
    // or in the session's when one is open (a failure then leaves the rollback to its owner). True
    // on success, which alone clears the modified mark; errors are shown and answer false.
    bool WriteBlob(int fieldNumber, engine::Session& session, engine::Cursor& cursor, engine::Record& record);

    // Inside ReadBlob, the field's text being loaded, streamed in with the stream format; elsewhere the
    // window's file, as for any window. The text reaches the table only through WriteBlob; Write is the
    // window's file too.
    bool Read(const std::filesystem::path& fileName) override;

    // Shows an engine result that is not 0 (the engine's message and its context texts) and returns it.
    engine::Result fError(engine::Result code);

    void AppendRichMenu(ContextMenuModel& menu) override;
    // Prints the notes: the print dialog, then the pages through the printer it settled.
    void CmEditorPrint() override;

    // Size of the field last opened for reading (0 when empty).
    std::int64_t blobSize() const { return blobSize_; }
    // True after a load that failed: the window does not show the stored notes.
    bool unreadable() const { return unreadable_; }

    // How the notes reach a printer once the dialog settled it; tests put a PDF file in its place.
    using PrintRunner = std::function<gdi::PrintResult(gdi::Printout&, const ui::PrintSettings&)>;
    void setPrintRunner(PrintRunner runner) { printRunner_ = std::move(runner); }

protected:
    // The table does not hold the text the outside program gave back: the window is modified.
    void outsideTextTaken() override;

private:
    bool failLoad();

    std::optional<std::string> blobBuffer_;
    std::int64_t blobSize_ = 0;
    bool unreadable_ = false;
    PrintRunner printRunner_;
};

} // namespace clinora::rtfedit
