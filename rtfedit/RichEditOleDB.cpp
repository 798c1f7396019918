// The notes window over a memo field: loading, writing in one transaction, the error boxes, and the
// "Editor" and "Stampa" commands.
#include "rtfedit/RichEditOleDB.h"

#include "platform/engine/Blob.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PrinterSettings.h"
#include "platform/gdi/Printout.h"
#include "rtfedit/RichEditOlePr.h"

#include <QPrinter>

#include <new>
#include <optional>

namespace clinora::rtfedit {

namespace {

// Carries notes between a BLOB field and the rich-text window. A load puts the bytes in
// blobBuffer_, where the overridden Read finds them, and tries the current stream format before
// plain text. A write sends the text back in pieces, inside the session's transaction or one of
// its own, and then posts the record. Both report engine results through fError, and a failed load
// sets unreadable_, which WriteBlob checks before it touches the table. Printing wraps the
// document in a small printout and hands it to a replaceable runner.
constexpr const char* kCaption = "TRichEditOleDB";
constexpr const char* kErrorCaption = "RichEditOleDb Error";

// The first `n` characters (code points) of UTF-8 text.
std::string firstCharacters(const std::string& s, std::size_t n)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so a byte starts a new character when
        // its top two bits are anything else. The cut therefore falls between characters and
        // cannot split one: "è" is C3 A8 and counts once.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

// The notes alone on pages of the printer, with a margin of one centimetre.
class NotePrintout : public gdi::Printout
{
public:
    explicit NotePrintout(const QTextDocument& doc) : gdi::Printout("Note cliniche"), printer_(&doc, this) {}

    void setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize) override
    {
        gdi::Printout::setPrintParams(canvas, pageSize);
        const gdi::DeviceCaps& caps = canvas->caps();
        // Ten millimetres in device pixels, with an inch taken as 254 tenths of a millimetre: at
        // 600 dots per inch, 600 * 100 / 254 gives 236.
        const gdi::Size margin{caps.logPixelsX * 10 * 10 / 254, caps.logPixelsY * 10 * 10 / 254};
        // No lines precede the notes, and one line per page leaves the whole height to them.
        // SetPrintParams answers the pages beyond the first, so 1 is added: the -1 of an empty
        // text becomes 0, and hasPage then refuses page 1.
        pages_ = 1 + printer_.SetPrintParams(canvas, 0, 1, margin, margin, 0, 1);
    }
    void getDialogInfo(int& minPage, int& maxPage, int& selFrom, int& selTo) override
    {
        minPage = 1;
        maxPage = std::max(pages_, 1);
        selFrom = selTo = 0;
    }
    bool hasPage(int page) override { return page >= 1 && page <= pages_; }
    void printPage(int page, gdi::Rect& rect, unsigned flags) override
    {
        printer_.PrintPage(page, rect, flags);
    }

private:
    TRichEditOlePr printer_;
    int pages_ = 0;
};

gdi::PrintResult printOnPrinter(gdi::Printout& printout, const ui::PrintSettings& settings)
{
    QPrinter printer(QPrinter::HighResolution);
    gdi::applyPrintSettings(settings, printer);
    return gdi::PrintJob::print(printout, printer, gdi::pageRange(settings));
}

} // namespace

TRichEditOleDB::TRichEditOleDB() : printRunner_(printOnPrinter) {}

engine::Result TRichEditOleDB::fError(engine::Result code)
{
    if (code == engine::rc::Ok) return code;
    const engine::ErrorInfo& info = engine::lastError();
    std::string message;
    // The last error may belong to a different call, so its text and contexts are used when the
    // codes match; otherwise the general message of the code is shown.
    if (info.code == code) {
        message = info.text;
        for (const std::string& context : info.contexts)
            if (!context.empty()) message += "\r\n    " + context;
    } else {
        message = engine::message(code);
    }
    ui::messageBox(firstCharacters(message, kMaxMessageCharacters), kErrorCaption, ui::Icon::Warning,
                   ui::Buttons::Ok, ui::Owner{});
    return code;
}

// Common end of a failed load. Dropping the buffer sends Read back to files, and the unreadable
// mark keeps the emptied window from being written over the stored notes. ClearModify comes last
// so that emptying the window does not count as an edit.
bool TRichEditOleDB::failLoad()
{
    blobBuffer_.reset();
    Clear();
    unreadable_ = true;
    setReadOnly(true);
    ClearModify();
    return false;
}

bool TRichEditOleDB::ReadBlob(int fieldNumber, engine::Cursor& cursor)
{
    // Another folder's notes: a file handed to an outside program belongs to the text being replaced.
    endOutsideSession();
    Clear();
    blobSize_ = 0;
    unreadable_ = false;
    setReadOnly(false);

    std::unique_ptr<engine::Blob> blob;
    if (fError(cursor.openBlob(fieldNumber, engine::BlobMode::ReadOnly, &blob))) return failLoad();
    std::int64_t size = 0;
    if (fError(blob->size(&size))) return failLoad();
    blobSize_ = size;
    if (size == 0) {
        blob->free();
        ClearModify();
        return true;
    }
    std::string bytes;
    try {
        if (size > kMaxNoteBytes) throw std::bad_alloc();
        bytes.reserve(static_cast<std::size_t>(size) + 1);
    } catch (const std::bad_alloc&) {
        blob->free();
        ui::messageBox("Memoria insufficiente", kCaption, ui::Icon::None, ui::Buttons::Ok, owner());
        return failLoad();
    }
    const engine::Result r = blob->read(0, size, &bytes);
    blob->free();
    if (fError(r)) return failLoad();
    // The text ends at its first zero byte, as the stored streams did.
    if (const auto zero = bytes.find('\0'); zero != std::string::npos) bytes.resize(zero);
    // While blobBuffer_ is set, Read takes its text from it and ignores the file name, which is
    // why the calls below pass an empty path.
    blobBuffer_ = std::move(bytes);

    if (!Read({})) {
        // Not in the current format: the same bytes as plain text, then back to RTF for what follows.
        Clear();
        setStreamFormat(rtf::Format::PlainText);
        SetDefaultFont();
        if (!Read({}))
            ui::messageBox("Errore di lettura dello stream", kCaption, ui::Icon::None, ui::Buttons::Ok,
                           owner());
        // The format goes back to RTF even when the second attempt failed, because a later write
        // streams the text out in whatever format is set.
        setStreamFormat(rtf::Format::Rtf);
    }
    blobBuffer_.reset();
    ClearModify();
    return true;
}

bool TRichEditOleDB::Read(const std::filesystem::path& fileName)
{
    if (!blobBuffer_) return loadFile(fileName);
    return streamIn(*blobBuffer_);
}

bool TRichEditOleDB::WriteBlob(int fieldNumber, engine::Session& session, engine::Cursor& cursor,
                               engine::Record& record)
{
    if (unreadable_) {
        ui::messageBox("Le note cliniche non sono state lette: il testo registrato non viene sostituito.",
                       kCaption, ui::Icon::Warning, ui::Buttons::Ok, owner());
        return false;
    }
    // An empty window leaves the field empty, not an RTF frame around nothing.
    const std::string text = document().isEmpty() ? std::string() : streamOut();
    // `own` stays empty when the session already has a transaction, and this method then leaves
    // the commit to that transaction's owner.
    std::optional<engine::Transaction> own;
    if (!session.inTransaction()) {
        own.emplace(session, std::vector<engine::Cursor*>{&cursor});
        if (fError(own->result())) return false;
    }
    {
        std::unique_ptr<engine::Blob> blob;
        if (fError(cursor.openBlob(fieldNumber, engine::BlobMode::ReadWrite, &blob))) return false;
        // Empty first, then the final size at once, so the pieces do not grow the value each time.
        if (fError(blob->truncate(0))) return false;
        if (!text.empty() && fError(blob->resize(static_cast<std::int64_t>(text.size())))) return false;
        // The last piece may be shorter: 150000 bytes go as 65536, 65536 and 18928. An empty text
        // skips the loop, and the field stays truncated to zero.
        for (std::size_t offset = 0; offset < text.size(); offset += kPieceBytes) {
            const std::string_view piece = std::string_view(text).substr(offset, kPieceBytes);
            if (fError(blob->write(static_cast<std::int64_t>(offset), piece))) return false;
        }
        blob->free();
    }
    if (fError(cursor.modify(record, true))) return false;
    if (own && fError(own->commit())) return false;
    // Reached after the commit when the transaction is our own, so a failure above leaves the text
    // marked as modified.
    ClearModify();
    return true;
}

void TRichEditOleDB::AppendRichMenu(ContextMenuModel& menu)
{
    menu.addSeparator();
    menu.addCommand("Editor", cmd::OpenEditor, !readOnly());
    menu.addCommand("Stampa", cmd::EditorPrint);
}

void TRichEditOleDB::outsideTextTaken()
{
    setModified(true);
}

void TRichEditOleDB::CmEditorPrint()
{
    NotePrintout printout(document());
    ui::PrintRequest request;
    request.minPage = 1;
    // The page count is unknown at this point: it comes from the layout that setPrintParams makes
    // for the chosen device.
    request.maxPage = 0;
    request.owner = owner();
    const std::optional<ui::PrintSettings> settings = ui::current().printDialog(request);
    if (!settings || !printRunner_) return;
    const gdi::PrintResult result = printRunner_(printout, *settings);
    if (!result.ok) ui::messageBox(result.error, "Stampa", ui::Icon::Error, ui::Buttons::Ok, owner());
}

} // namespace clinora::rtfedit
