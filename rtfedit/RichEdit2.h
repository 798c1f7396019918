// The RichEdit 2.0 editor: a rich-text control over a Qt text document with the 2.0 control's
// calls — character and paragraph formats, selection, search, streams and files, the edit commands
// with their enablers, recognition of web addresses, laying the text out for a printer (word wrap to
// the printer's text width, the page guide) and page by page for printing (FormatRange, DisplayBand).
// This is the logic; views/RichEdit2View shows it in a window and keeps the selection in step.
#pragma once

#include "rtfedit/CharFormat2.h"
#include "rtfedit/CommandTable.h"
#include "rtfedit/FormatRange2.h"
#include "rtfedit/ParaFormat2.h"
#include "rtfedit/Rtf.h"

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Geometry.h"

#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::rtfedit {

// Margins of a page set-up, in hundredths of a millimetre from the sheet's edges.
struct PageMargins
{
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
    friend bool operator==(const PageMargins&, const PageMargins&) = default;
};

// A margin as the text is laid out with it, in twips: a margin of 0 (the set-up gave none) counts as
// 20 mm, so that text never runs to the sheet's edge.
long marginTwips(long hundredthsOfMm);

// The default printer as the editor sees it: the device (resolution, sheet and printable area in its
// pixels) and its page set-up's margins.
struct PrinterPage
{
    gdi::DeviceCaps caps;
    PageMargins margins;
};
// Answers the default printer without showing a dialog; nothing when there is none.
using PrinterSource = std::function<std::optional<PrinterPage>()>;

// A stream of bytes in or out of the editor, in pieces: the callback gets a buffer and its size and
// answers how many bytes it filled (in) or took (out), or -1 for an error.
struct TEditStream2
{
    std::function<long(char* buffer, long size)> callback;
    long error = 0; // set by the editor when the callback failed
};

// The find flags of FindText.
namespace fr {
inline constexpr unsigned Down = 0x1;
inline constexpr unsigned WholeWord = 0x2;
inline constexpr unsigned MatchCase = 0x4;
} // namespace fr

// Selection types (GetSelectionType).
namespace sel {
inline constexpr unsigned Empty = 0x0;
inline constexpr unsigned Text = 0x1;
inline constexpr unsigned Object = 0x2;
inline constexpr unsigned MultiChar = 0x4;
inline constexpr unsigned MultiObject = 0x8;
} // namespace sel

// Word-break questions (FindWordBreak).
namespace wb {
inline constexpr unsigned Left = 0;
inline constexpr unsigned Right = 1;
inline constexpr unsigned IsDelimiter = 2;
inline constexpr unsigned Classify = 3;
inline constexpr unsigned MoveWordLeft = 4;
inline constexpr unsigned MoveWordRight = 5;
inline constexpr unsigned LeftBreak = 6;
inline constexpr unsigned RightBreak = 7;
} // namespace wb

class TRichEdit2
{
public:
    // The edit commands of the response table.
    static constexpr int CmEditUndo = 24321;
    static constexpr int CmEditCut = 24322;
    static constexpr int CmEditCopy = 24323;
    static constexpr int CmEditPaste = 24324;
    static constexpr int CmEditDelete = 24325;
    static constexpr int CmEditClear = 24326;

    // Twips of the smallest and largest character height ChangeCharPointSize gives (1.8 and 128 points).
    static constexpr long kMinHeight = 36;
    static constexpr long kMaxHeight = 2560;

    // An editor holding `text` (plain), backed by `fileName` for Read and Write. CommonControlError
    // when the rich-text support is not available (no GUI application).
    explicit TRichEdit2(std::string_view text = {}, std::filesystem::path fileName = {},
                        bool wrapToPrinter = false, bool wordWrap = true);
    ~TRichEdit2();
    TRichEdit2(const TRichEdit2&) = delete;
    TRichEdit2& operator=(const TRichEdit2&) = delete;

    QTextDocument& document() { return *doc_; }
    const QTextDocument& document() const { return *doc_; }
    // The selection as a cursor on the document (anchor and position).
    const QTextCursor& textCursor() const { return cursor_; }
    // Takes the selection of the window that shows the editor; no notification goes back to it.
    void syncCursor(const QTextCursor& cursor);

    // Who answers the default printer (the window installs the system's; tests their own).
    void setPrinterSource(PrinterSource source) { printerSource_ = std::move(source); }
    // Pixels per inch of the screen the editor is shown on (the formatting rectangle is in its pixels).
    void setScreenDpi(int dpiX, int dpiY);

    // What the window does once it exists: web addresses recognised, then (when asked for at
    // construction and a default printer answers) the text wrapped to the printer.
    void SetupWindow();
    // Lays the text out to the printer's text width, to the window, or on one line per paragraph.
    // Unless forced, nothing happens when both flags are as they are. Without a default printer the
    // text stays wrapped as it was.
    void SetWordWrap(bool wrapToPrinter, bool wordWrap, bool force = false);
    bool wrapsToPrinter() const { return wrapToPrinter_; }
    bool wordWrap() const { return wordWrap_; }
    bool hasPrinterDevice() const { return printerDevice_.has_value(); }
    const std::optional<PrinterPage>& printSetup() const { return printSetup_; }
    // Page and text rectangles in twips; the formatting rectangle in screen pixels.
    const gdi::Rect& pageRect() const { return pageRect_; }
    const gdi::Rect& textRect() const { return textRect_; }
    const gdi::Rect& formatRect() const { return formatRect_; }
    // 0: the window's width; 1: no wrap; more: the line width in twips on the target device.
    int targetLineWidth() const { return lineWidth_; }
    // The page guide in screen pixels (x of the page's right edge, the line's length), when the text
    // wraps to the printer.
    std::optional<std::pair<int, int>> pageGuide() const;

    rtf::Format streamFormat() const { return streamFormat_; }
    void setStreamFormat(rtf::Format format) { streamFormat_ = format; }

    // ---- Formats ----
    // Fills `format` for the selection (or the default format); its mask on entry says what is asked.
    void GetCharFormat(TCharFormat2& format, bool selection = true) const;
    // Applies the members the mask names: scf::Selection to the selection (an empty one sets what is
    // typed next; with scf::Word it widens to its word), scf::All to the whole text, else the default.
    bool SetCharFormat(const TCharFormat2& format, unsigned flags = scf::Selection);
    // Fills `format` for the paragraphs of the selection; the 2.0 members only when cbSize is the 2.0 size.
    void GetParaFormat(TParaFormat2& format) const;
    bool SetParaFormat(const TParaFormat2& format);
    // 0 no, 1 yes, 2 partly (the attribute varies over the selection).
    int HasCharAttribute(std::uint32_t mask, std::uint32_t effects) const;
    void ToggleCharAttribute(std::uint32_t mask, std::uint32_t effects);
    // Grows or shrinks the selection's characters by `points`; false, changing nothing, when the height
    // would leave 36..2560 twips.
    bool ChangeCharPointSize(int points);

    // ---- Selection (character positions; a position past the end means the end) ----
    bool HasSelection() const { return cursor_.hasSelection(); }
    void GetSelection(unsigned& start, unsigned& end) const;
    void GetSelRange(TChar2Range& range) const;
    // The anchor at `start`, the caret at `end` (end before start selects backwards). -1 (as unsigned)
    // for `end` is the end of the text. True when the positions were taken as given.
    bool SetSelection(unsigned start, unsigned end);
    bool SetSelRange(const TChar2Range& range);
    void HideSelection(bool hide, bool changeStyle);
    bool selectionHidden() const { return selectionHidden_; }
    unsigned GetSelectionType() const;

    // ---- Text (UTF-8) ----
    // Characters of the text; paragraph ends count one each, the last one none.
    long GetTextLength() const;
    std::string GetText() const;
    std::string GetTextRange(const TChar2Range& range) const;
    std::string GetSubText(unsigned start, unsigned end) const;
    std::string GetSelectedText() const;
    // Characters the user may type or paste at most (0: the default of 32767, as the control had).
    void LimitText(long maxChars);
    long textLimit() const { return limit_; }
    long FindWordBreak(unsigned code, long start) const;
    // The line (from 0) holding the position, as the text is laid out now.
    int GetLineFromPos(unsigned position) const;

    // ---- Search ----
    // Finds `text` in `range`: forwards with fr::Down, else backwards from cpMin down to cpMax.
    // The position of the hit, or -1.
    long FindText(unsigned flags, const TChar2Range& range, std::string_view text) const;
    // Finds `text` from `start` (-1: the selection's start going up, its end going down) to the end of
    // the text, or going up to its beginning. A hit is selected (caret at its start) and its position
    // answered; an empty text or no hit answers -1 and leaves the selection.
    long Search(long start, std::string_view text, bool caseSensitive, bool wholeWord, bool up);

    // ---- Clipboard (through the user-interface layer) ----
    // True when the clipboard holds text the editor takes (RTF or plain text).
    bool CanPaste(unsigned format = 0) const;
    // Pastes in `format`: 1 plain text only, 2 RTF when there is some; 0 the best there is.
    void PasteSpecial(unsigned format);
    void Paste() { PasteSpecial(0); }
    void Copy() const;
    void Cut();
    void Undo();
    void DeleteSelection();
    void Clear();
    bool CanUndo() const { return doc_->isUndoAvailable(); }

    // ---- Command table and enablers ----
    CommandTable& commands() { return commands_; }
    const CommandTable& commands() const { return commands_; }
    bool CeEditUndo() const { return CanUndo(); }
    bool CeHasSelect() const { return HasSelection(); }
    bool CeEditPaste() const;
    bool CeEditClear() const;

    // ---- Web addresses ----
    void SetAutoUrlDetect(bool on) { autoUrl_ = on; }
    bool autoUrlDetect() const { return autoUrl_; }
    // The web addresses of the text, when recognition is on.
    std::vector<TChar2Range> FindUrls() const;
    // The address at the position, or "".
    std::string UrlAt(long position) const;

    // ---- Streams and files ----
    // Replaces the text (rtf::Format numbers: 1 plain, 2 RTF) from the stream's pieces; in RTF format
    // bytes that are not RTF are taken as plain text, as the control did. False, with the text kept,
    // when the callback failed.
    bool StreamIn(rtf::Format format, TEditStream2& stream);
    // Writes the text in pieces; false when the callback failed or took fewer bytes than given.
    bool StreamOut(rtf::Format format, TEditStream2& stream) const;
    bool ReadFromStream(std::istream& in, rtf::Format format);
    bool WriteToStream(std::ostream& out, rtf::Format format) const;
    // Reads `fileName`, or the editor's own file when it is empty (false when neither); clears the
    // modified mark on success.
    bool Read(const std::filesystem::path& fileName = {});
    bool Write(const std::filesystem::path& fileName = {});
    const std::filesystem::path& fileName() const { return fileName_; }
    void setFileName(std::filesystem::path fileName) { fileName_ = std::move(fileName); }
    bool IsModified() const { return doc_->isModified(); }
    void ClearModify() { doc_->setModified(false); }

    // ---- Laying out for a device ----
    // Lays out the range for the render rectangle on the measuring device and answers the first
    // character that did not fit (the range's end when all fits). With `render` the fitting part is also
    // drawn on the drawing device, which must be a Qt canvas (gdi::GdiError otherwise).
    long FormatRange(const TFormatRange2& range, bool render);
    // Drops the layout kept for a device.
    void FormatRange();
    bool hasDeviceLayout() const;
    // Draws the band the last FormatRange measured into `rect` (twips); false when nothing was measured.
    bool DisplayBand(const gdi::Rect& rect);
    // The device the text is laid out for (none: the screen) and the line width (see targetLineWidth).
    bool SetTargetDevice(const std::optional<gdi::DeviceCaps>& device, int lineWidth);
    const std::optional<gdi::DeviceCaps>& targetDevice() const { return targetDevice_; }
    // Asks the window to report the size the text needs (onRequestResize).
    void RequestResize();

    unsigned long GetEventMask() const { return eventMask_; }
    // Returns the previous mask.
    unsigned long SetEventMask(unsigned long mask);

    // Notifications to the window.
    std::function<void()> onSelectionChanged; // the editor moved the selection
    std::function<void()> onLayoutChanged;    // wrap, target device or formatting rectangle changed
    std::function<void(int width, int height)> onRequestResize;

private:
    struct DeviceLayout;
    struct Line
    {
        long position;
        double top;
        double bottom;
    };

    void notifySelection();
    void notifyLayout();
    void buildCommands();
    void setCharFormatOn(QTextCursor& cursor, const TCharFormat2& format);
    DeviceLayout& layoutFor(const gdi::DeviceCaps& caps, int widthTwips);
    void renderBand(const TFormatRange2& range, long end);
    std::string streamBytes(rtf::Format format) const;
    bool loadBytes(const std::string& bytes, rtf::Format format);
    long clampPosition(long position) const;

    std::unique_ptr<QTextDocument> doc_;
    QTextCursor cursor_;
    std::filesystem::path fileName_;
    rtf::Format streamFormat_ = rtf::Format::Rtf;
    gdi::Rect pageRect_{};
    gdi::Rect textRect_{};
    gdi::Rect formatRect_{};
    std::optional<PrinterPage> printerDevice_;
    bool wrapToPrinter_ = false;
    bool wordWrap_ = true;
    std::optional<PrinterPage> printSetup_;
    PrinterSource printerSource_;
    int screenDpiX_ = 96;
    int screenDpiY_ = 96;
    int lineWidth_ = 0;
    std::optional<gdi::DeviceCaps> targetDevice_;
    bool selectionHidden_ = false;
    bool autoUrl_ = false;
    long limit_ = 32767;
    unsigned long eventMask_ = 0;
    CommandTable commands_;
    std::unique_ptr<DeviceLayout> layout_;
    std::optional<TFormatRange2> lastRange_;
    long lastEnd_ = 0;
};

} // namespace clinora::rtfedit
