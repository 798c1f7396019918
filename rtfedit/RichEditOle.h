// TRichEditOle: the rich-text window of the suite, as logic over a QTextDocument and its selection.
// It carries the formatting commands with their command ids and tri-state enablers, the Italian
// context menu, the default font, bullets, the font and colour dialogs (with the 16 custom colours
// shared by every window of the process), cut, copy and paste of RTF, text and pictures, the
// insertion of pictures and the editing of the text in an outside program.
//
// Objects of other programs are not embedded here: the pictures of clinical notes are the only
// objects. Nothing taken from the clipboard is ever run: RTF is read by our reader (object data is
// skipped, only the picture an object shows is kept), pictures are decoded as images, text is text.
//
// The widget (views/RichEditOleView) shows document() and keeps the selection in step through
// setCursor() and the cursor hook; everything here runs without widgets.
#pragma once

#include "platform/ui/Ui.h"
#include "rtfedit/CommandTable.h"
#include "rtfedit/ContextMenuModel.h"
#include "rtfedit/OutsideEditor.h"
#include "rtfedit/Rtf.h"

#include <QImage>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::rtfedit {

// The command ids of the editor windows (menus, tool bars and the context menu use them).
namespace cmd {
inline constexpr int FormatBold = 4944;
inline constexpr int FormatItalic = 4945;
inline constexpr int FormatUnderline = 4946;
inline constexpr int FormatStrikeout = 4947;
inline constexpr int FormatFont = 4948;
inline constexpr int FormatColor = 4950;
inline constexpr int ParagraphLeft = 4951;
inline constexpr int ParagraphCenter = 4952;
inline constexpr int ParagraphRight = 4953;
inline constexpr int ParagraphBullet = 4954;
inline constexpr int FormatTextData = 4955;
inline constexpr int FormatRTFData = 4956;
inline constexpr int EditorPrint = 4957;
inline constexpr int OpenEditor = 4958;
inline constexpr int SelectAll = 4959;
inline constexpr int EditPasteSpecial = 24311;
inline constexpr int EditInsertObject = 24313;
inline constexpr int EditCut = 24322;
inline constexpr int EditCopy = 24323;
inline constexpr int EditPaste = 24324;
inline constexpr int FirstVerb = 24371; // verb n of the selected object is FirstVerb + n
inline constexpr int LastVerb = 24390;
} // namespace cmd

// Where a command comes from: a menu (or tool bar, or key) or a control's notification.
enum class CommandSource
{
    Menu,
    Control
};

// What the clipboard (or a drop) offers, already taken out of it.
struct PasteData
{
    std::optional<std::string> rtf;
    std::optional<QImage> image;
    std::optional<QString> text;
    bool empty() const { return !rtf && !image && !text; }
};

// The clipboard formats of rich text: what word processors and Qt programs put there.
inline constexpr const char* kRtfMime = "text/rtf";
inline constexpr const char* kRtfMimeAlt = "application/rtf";

// The hanging offset of a paragraph in twips: how far its second and later lines stand to the right of
// its first (of its text, for a bullet paragraph).
int paragraphOffset(const QTextBlock& block);

class TRichEditOle
{
public:
    // The verbs offered for a selected picture, in order from cmd::FirstVerb.
    static constexpr int kVerbSavePicture = 0;
    static constexpr int kVerbOriginalSize = 1;
    // Pictures put into a note are shown at most this wide (document pixels); larger ones are scaled.
    static constexpr int kMaxPictureWidth = 640;

    // An empty document with the default font, the caret at the start, stream format RTF.
    TRichEditOle();
    virtual ~TRichEditOle();
    TRichEditOle(const TRichEditOle&) = delete;
    TRichEditOle& operator=(const TRichEditOle&) = delete;

    QTextDocument& document() { return *doc_; }
    const QTextDocument& document() const { return *doc_; }
    // The selection (and insertion point) the commands work on.
    QTextCursor& cursor() { return cursor_; }
    const QTextCursor& cursor() const { return cursor_; }
    // Takes the window's selection; the window calls it whenever its cursor moves.
    void setCursor(const QTextCursor& cursor);

    // Hooks of the window: the selection was changed by a command; the read-only state changed.
    std::function<void()> onCursorChanged;
    std::function<void()> onReadOnlyChanged;

    // Set-up of a new window: the default font at the insertion point, the caret at the start.
    void SetupWindow();
    // The window is going away: an open outside-editor session is ended.
    void CleanupWindow();

    // The remembered face (a given face replaces it), height (twips, 0: keep the size) and bold, over
    // the plain default character format, applied to the selection or the insertion point.
    void SetDefaultFont(std::string_view face = {}, long height = 0, bool bold = false);
    const std::string& defaultFace() const { return defaultFace_; }
    long defaultHeight() const { return defaultHeight_; }
    bool defaultBold() const { return defaultBold_; }

    // ---- Commands ----
    // Runs a command of the table. Verb ids run a verb only when they come from a menu; false for an
    // id that is not the window's, for a disabled one, and for verbs from a control.
    bool EvCommand(int id, CommandSource source = CommandSource::Menu);
    // The state of a command of the window (nothing for ids it does not know).
    std::optional<CommandState> EvCommandEnable(int id) const { return table_.state(id); }
    const CommandTable& commands() const { return table_; }

    // The pop-up menu for the current selection and clipboard.
    ContextMenuModel GetContextMenu();
    // Lets a derived window add items at the end of the pop-up menu.
    virtual void AppendRichMenu(ContextMenuModel& menu);

    void CmEditInsertObject();
    void CmEditPasteSpecial();
    CommandState CeEditPaste() const;
    void CmEditCut();
    void CmEditCopy();
    void CmEditPaste();
    void CmSelectAll();
    void CmFormatFont();
    void CmFormatColor();
    void CmFormatBold();
    void CmFormatItalic();
    void CmFormatUnderline();
    void CmFormatStrikeout();
    CommandState CeFormatBold() const;
    CommandState CeFormatItalic() const;
    CommandState CeFormatUnderline() const;
    CommandState CeFormatStrikeout() const;
    void CmParagraphLeft();
    void CmParagraphCenter();
    void CmParagraphRight();
    void CmParagraphBullet();
    CommandState CeParagraphLeft() const;
    CommandState CeParagraphCenter() const;
    CommandState CeParagraphRight() const;
    CommandState CeParagraphBullet() const;
    void CmFormatTextData();
    void CmFormatRTFData();
    CommandState CeFormatTextData() const;
    CommandState CeFormatRTFData() const;
    // Verb `verb` of the selected picture (see kVerb...); nothing when no picture is selected.
    void DoVerb(int verb);
    virtual void CmOpenEditor();
    virtual void CmEditorPrint();

    // ---- Text, file, format ----
    rtf::Format streamFormat() const { return format_; }
    void setStreamFormat(rtf::Format f) { format_ = f; }
    const std::filesystem::path& fileName() const { return fileName_; }
    void setFileName(std::filesystem::path name) { fileName_ = std::move(name); }
    bool isModified() const { return doc_->isModified(); }
    void setModified(bool modified) { doc_->setModified(modified); }
    void ClearModify() { doc_->setModified(false); }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    // Empties the document and gives it the default font.
    void Clear();

    // The text in the stream format: RTF, or plain Windows-1252 text.
    std::string streamOut() const;
    // Replaces the text with `bytes` read in the stream format; false when they are not in that
    // format (RTF expected, something else found). The caret goes to the start.
    bool streamIn(std::string_view bytes);
    // The file operations of the window: its file read or written in the stream format. False when the
    // file cannot be read or written, or does not hold that format.
    bool loadFile(const std::filesystem::path& file);
    bool saveFile(const std::filesystem::path& file) const;
    virtual bool Read(const std::filesystem::path& file) { return loadFile(file); }
    virtual bool Write(const std::filesystem::path& file) { return saveFile(file); }

    // ---- Clipboard and pictures ----
    // True when the clipboard holds something the window can paste: RTF, a picture or text.
    bool canPaste() const;
    // What the clipboard holds, taken out of it (pictures decoded, sizes checked).
    PasteData clipboardContent() const;
    // Puts data at the selection: RTF in the RTF stream format (with its pictures), else a picture,
    // else text. False when there was nothing usable (the text is then unchanged).
    bool paste(const PasteData& data);
    // Puts the picture at the selection, at most kMaxPictureWidth wide. False for a null image.
    bool insertPicture(const QImage& image);
    // The picture selected alone (the selection is exactly one picture), if any.
    std::optional<QTextImageFormat> selectedPicture() const;
    // The selection as RTF, with its pictures.
    std::string selectionRtf() const;

    // The 16 custom colours of the colour dialog, shared by every window of the process.
    static std::array<ui::Colour, ui::kCustomColours>& customColours();

    // ---- Hooks and settings of the window ----
    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }
    // The caption of the boxes that speak for the program ("L'oggetto non puo essere inserito").
    void setApplicationCaption(std::string caption) { appCaption_ = std::move(caption); }
    const std::string& applicationCaption() const { return appCaption_; }
    // Asks the user which of the named formats to paste; nothing when cancelled. Without one, paste
    // special pastes nothing.
    using Chooser = std::function<std::optional<int>(const std::vector<std::string>& names)>;
    void setPasteSpecialChooser(Chooser chooser) { chooser_ = std::move(chooser); }
    // The names paste special offers for the clipboard's content, and the one chosen pasted.
    std::vector<std::string> pasteSpecialChoices(const PasteData& data) const;
    bool pasteSpecial(const PasteData& data, const std::string& choice);

    OutsideEditor& outsideEditor() { return outside_; }
    // The user came back to the window: a file handed to an outside program is compared again, taken
    // back when changed, and the session ends.
    void userReturned();

protected:
    // Takes back the text of an outside program. The plain window clears the modified mark (the file
    // is the text's home); a window whose text lives elsewhere overrides this.
    virtual void outsideTextTaken();
    // Ends an open outside session without taking anything back.
    void endOutsideSession() { outside_.end(); }
    // The session's file was compared: takes a changed text back (asking first when the text was also
    // edited here since).
    void takeOutsideChanges();
    // Starts the outside program on a file with the text and waits for it, bounded. `ownFile` is used
    // when given, else a temporary file; false when the file could not be written or the program not
    // started (the session is then over).
    bool runOutsideEditor(const std::optional<std::filesystem::path>& ownFile);
    void cursorChanged();

    CommandTable table_;

private:
    void buildTable();
    // The state of a character effect over the selection.
    CommandState effectState(const std::function<bool(const QTextCharFormat&)>& has) const;
    void toggleEffect(const std::function<bool(const QTextCharFormat&)>& has,
                      const std::function<void(QTextCharFormat&, bool)>& set);
    void setAlignment(Qt::Alignment a);
    CommandState alignmentState(Qt::Alignment a) const;
    bool editable() const { return !readOnly_; }

    std::unique_ptr<QTextDocument> doc_;
    QTextCursor cursor_;
    rtf::Format format_ = rtf::Format::Rtf;
    std::filesystem::path fileName_;
    std::string defaultFace_ = rtf::kDefaultFace;
    long defaultHeight_ = 0;
    bool defaultBold_ = false;
    bool readOnly_ = false;
    ui::Owner owner_;
    std::string appCaption_;
    Chooser chooser_;
    OutsideEditor outside_;
    int outsideRevision_ = 0; // the document's revision when the outside program got the text
};

} // namespace clinora::rtfedit
