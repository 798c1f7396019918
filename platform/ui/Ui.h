// What code below the windows needs of the user interface: message boxes, common dialogs, the wait
// cursor, the status line and the clipboard. Programs install the Qt implementation, tests a scripted
// one; no library shows a box any other way, so every path can be driven by a test.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::ui {

enum class Icon
{
    None,
    Information,
    Warning,
    Error,
    Question
};
enum class Buttons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
    AbortRetryIgnore
};
enum class Answer
{
    Ok,
    Cancel,
    Yes,
    No,
    Retry,
    Abort,
    Ignore
};

// A window that owns a box or dialog. Inside one process only; null means the active window.
struct Owner
{
    void* widget = nullptr; // a QWidget* in the Qt implementation
};

struct Box
{
    std::string text;
    std::string caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int defaultButton = 0; // index of the button that Enter presses (0 = first)
    Owner owner;
    bool beep = false;    // sound the icon's system sound before showing
    bool toFront = false; // raise the program before showing (a box that comes from a background task)
    bool topmost = false; // keep the box above every other window while it is shown
};

// ---- Records of the common dialogs (plain values, no toolkit types) ----

// One entry of a file dialog's type list, e.g. {"Immagini bitmap", {"*.bmp"}}.
struct FileFilter
{
    std::string description;
    std::vector<std::string> patterns;
};

struct FileRequest
{
    std::string caption;
    std::filesystem::path folder;    // initial folder; empty: the dialog's own choice
    std::string fileName;            // proposed name (save) or preselected name (open)
    std::vector<FileFilter> filters; // empty: every file
    int filterIndex = 0;             // the filter shown first (0-based)
    std::string defaultSuffix;       // added to a typed name without extension ("rtf"), save only
    bool confirmOverwrite = true;    // save only: ask before replacing an existing file
    bool multiple = false;           // open only: several files may be chosen at once
    Owner owner;
};

struct FileChoice
{
    std::filesystem::path path;               // the (first) file chosen
    std::vector<std::filesystem::path> paths; // every file chosen, `path` first
    int filterIndex = 0;                      // the filter in force when the user confirmed
};

struct FolderRequest
{
    std::string caption;
    std::filesystem::path folder; // initial folder
    Owner owner;
};

// A colour as red, green and blue. The stored form of the old settings and tables is the Windows
// COLORREF number (0x00BBGGRR), hence the two conversions.
struct Colour
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    static constexpr Colour fromColorRef(std::uint32_t ref)
    {
        return Colour{static_cast<std::uint8_t>(ref & 0xFF), static_cast<std::uint8_t>((ref >> 8) & 0xFF),
                      static_cast<std::uint8_t>((ref >> 16) & 0xFF)};
    }
    constexpr std::uint32_t colorRef() const
    {
        return std::uint32_t{red} | (std::uint32_t{green} << 8) | (std::uint32_t{blue} << 16);
    }
    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr std::size_t kCustomColours = 16;

struct ColourRequest
{
    Colour initial;
    // In and out: the dialog starts with these and writes back what the user defined, on OK and on
    // Cancel alike (the old dialog edited the caller's table in place).
    std::array<Colour, kCustomColours> custom{};
    Owner owner;
};

// A font as the dialogs and the settings keep it. Weight on the 100..900 scale (400 normal, 700 bold);
// charset is the Windows character-set number, carried through unchanged.
struct FontRecord
{
    std::string face;
    double points = 10;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 0;
    Colour colour;
    friend bool operator==(const FontRecord&, const FontRecord&) = default;
};

struct FontRequest
{
    std::string caption;
    FontRecord initial;
    bool effects = false; // offer colour, underline and strike-out
    Owner owner;
};

enum class Orientation
{
    Portrait,
    Landscape
};
enum class PageRange
{
    All,
    Pages,
    Selection
};

// Margins in millimetres.
struct Margins
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    friend bool operator==(const Margins&, const Margins&) = default;
};

// A paper by name ("A4", "Letter", ...) and size in millimetres (portrait).
struct Paper
{
    std::string name = "A4";
    double widthMm = 210;
    double heightMm = 297;
    friend bool operator==(const Paper&, const Paper&) = default;
};

// What a print dialog or page set-up settles. An empty printer name is the system's default printer; an
// output file sends the pages to that PDF file instead of a printer.
struct PrintSettings
{
    std::string printer;
    std::filesystem::path outputFile;
    int copies = 1;
    bool collate = true;
    PageRange range = PageRange::All;
    int fromPage = 0; // with PageRange::Pages, 1-based and inclusive
    int toPage = 0;
    // Pages typed as a list ("1,3,5-7"), with PageRange::Pages; empty when the dialog gave one from-to range.
    std::string pageList;
    Orientation orientation = Orientation::Portrait;
    Paper paper;
    Margins margins;
    friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

struct PrintRequest
{
    PrintSettings settings; // what the dialog starts from
    int minPage = 1;        // pages the document has; maxPage 0 when it cannot say
    int maxPage = 0;
    bool allowPageRange = true; // false: no page numbers to choose
    bool allowSelection = false;
    Owner owner;
};

struct InputRequest
{
    std::string caption;
    std::string label;
    std::string text; // initial text
    bool password = false;
    Owner owner;
};

// The three fields of the main window's status line: the message and two short texts beside it.
enum class StatusField
{
    Message,
    Text1,
    Text2
};

using Bytes = std::vector<std::uint8_t>;

struct ClipboardItem
{
    std::string mimeType; // a private format is "application/x-clinora-..."
    Bytes data;
};

// Everything put on the clipboard at once; what is absent is not offered.
struct ClipboardContent
{
    std::optional<std::string> text;
    std::vector<ClipboardItem> items;
    std::optional<Bytes> imagePng; // an image, as the bytes of a PNG file
};

// The interface. messageBox is the one call every implementation must give; the rest refuses by
// default (dialogs give std::nullopt, the clipboard is empty, status texts go nowhere), which is what a
// headless run needs.
class Ui
{
public:
    virtual ~Ui() = default;
    virtual Answer messageBox(const Box& box) = 0;

    // Common dialogs: std::nullopt when the user cancels (or nobody can answer).
    virtual std::optional<FileChoice> openFile(const FileRequest& request);
    virtual std::optional<FileChoice> saveFile(const FileRequest& request);
    virtual std::optional<std::filesystem::path> chooseFolder(const FolderRequest& request);
    // `request.custom` is updated in place whatever the answer.
    virtual std::optional<Colour> chooseColour(ColourRequest& request);
    virtual std::optional<FontRecord> chooseFont(const FontRequest& request);
    virtual std::optional<PrintSettings> printDialog(const PrintRequest& request);
    virtual std::optional<PrintSettings> pageSetup(const PrintRequest& request);
    virtual std::optional<std::string> inputText(const InputRequest& request);

    // The wait cursor nests: each begin is matched by one end (use WaitCursor).
    virtual void beginWait();
    virtual void endWait();

    // The standard short beep of the system (a click on the timer's display); nothing by default.
    virtual void beep();

    virtual void setStatus(StatusField field, std::string_view text);
    virtual std::string status(StatusField field) const;

    // Replaces the whole clipboard; false when there is none to write to.
    virtual bool setClipboard(const ClipboardContent& content);
    virtual std::optional<std::string> clipboardText() const;
    virtual std::optional<Bytes> clipboardData(std::string_view mimeType) const;
    virtual std::optional<Bytes> clipboardImagePng() const;
    virtual bool clipboardHas(std::string_view mimeType) const;
};

// The implementation in force for this process. Without one installed, boxes are refused
// (answered as Cancel/No) and written to standard error, so nothing blocks a headless run.
Ui& current();
// Installs `ui` (not owned) and returns the one it replaces; nullptr restores the headless default.
Ui* install(Ui* ui);

// The common call: shows the box through current().
Answer messageBox(std::string_view text, std::string_view caption, Icon icon = Icon::None,
                  Buttons buttons = Buttons::Ok, Owner owner = {});

// The answer a box gets when nobody can answer it: Cancel when offered, else No, else Abort
// (abort/retry/ignore), else Ok.
Answer refusal(Buttons buttons);

// The buttons of a set in display order (the order `Box::defaultButton` counts in).
std::vector<Answer> buttonsOf(Buttons buttons);

// For a catch block of an entry that lets nothing escape: logs the exception under `where` and tells its
// text (or "Errore imprevisto") in an error box captioned `caption`. Throws nothing.
void reportCaught(std::string_view where, const std::string& caption) noexcept;

// For a catch block of a library entry: logs the exception under `where` and tells "Operazione non
// riuscita" in an error box captioned `where`, over `owner`. Throws nothing.
void reportFailed(std::string_view where, Owner owner) noexcept;

// Runs `f` for a library entry that lets nothing escape: its answer, or `failed` after reportFailed.
template <class R, class F> R guarded(std::string_view where, Owner owner, R failed, F&& f) noexcept
{
    try {
        return f();
    } catch (...) {
        reportFailed(where, owner);
    }
    return failed;
}

// Shows the wait cursor for as long as it lives.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Ui* ui_; // the one that got beginWait, even if another is installed meanwhile
};

} // namespace clinora::ui
