// The rich-text window's logic: commands, enablers, the pop-up menu, the clipboard and pictures.
#include "rtfedit/RichEditOle.h"

#include "rtfedit/RtfReader.h"
#include "rtfedit/RtfWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace clinora::rtfedit {

namespace {

// Holds a rich-text document with one cursor and runs the editing commands on them. buildTable
// ties command numbers to handlers and enablers, and EvCommand and the pop-up menu both go through
// that table. Handlers change the text through cursor_ and then call cursorChanged so that the
// view can follow. format_ decides whether text is streamed and pasted as RTF or as plain text. An
// outside editor session is begun, launched and read back, with the document's revision telling
// whether the text also changed here meanwhile.
constexpr int kHangingOffset = rtf::RtfWriter::kBulletOffset; // twips
// 1440 twips to the inch over 96 pixels to the inch. The hanging offset of 250 twips is thus about
// 16.67 pixels.
constexpr double kTwipsPerPixel = 15.0;
// Pictures from the clipboard or a file larger than this (width x height) are refused.
constexpr qint64 kMaxPicturePixels = 64ll * 1024 * 1024;

// Rounds instead of truncating, so that twips stored as fractional pixels come back unchanged: 250
// / 15 * 15 must give 250, not 249.
int toTwips(double pixels)
{
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

// Decodes picture bytes with the reader's size limits; a null image when damaged or too large.
QImage decodePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is asked for before decoding, so an oversized picture is refused before memory is
    // taken for its pixels. The product is 64-bit; 8192 x 8192 is exactly the limit and still
    // passes.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels) return {};
    return reader.read();
}

// The blocks the selection touches, in order.
std::vector<QTextBlock> selectedBlocks(const QTextDocument& doc, const QTextCursor& c)
{
    std::vector<QTextBlock> out;
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    for (QTextBlock b = doc.findBlock(start); b.isValid(); b = b.next()) {
        out.push_back(b);
        // A block's length counts its closing separator. With blocks at 0 (length 6) and 6 (length
        // 4), a selection from 2 to 6 takes both, since 0 + 6 is not beyond 6. A bare caret gives
        // the one block it stands in.
        if (b.position() + b.length() > end) break;
    }
    return out;
}

// The four alignments the editor tells apart, so that different sets of Qt flags can be compared
// as one value.
enum class Align
{
    Left,
    Center,
    Right,
    Justify
};

// Vertical flags are masked off first. With no horizontal flag the result is Left, so a paragraph
// whose alignment was never set counts as left-aligned.
Align alignOf(Qt::Alignment a)
{
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify) return Align::Justify;
    if (a & Qt::AlignHCenter) return Align::Center;
    if ((a & (Qt::AlignRight | Qt::AlignTrailing)) && !(a & Qt::AlignLeft)) return Align::Right;
    return Align::Left;
}

QStringList faceList(const std::string& face)
{
    return QStringList{QString::fromStdString(face)};
}

// A format without a foreground brush has the automatic colour, which is returned as a default
// Colour.
ui::Colour colourOf(const QTextCharFormat& f)
{
    if (f.foreground().style() == Qt::NoBrush) return {};
    const QColor c = f.foreground().color();
    return ui::Colour{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                      static_cast<std::uint8_t>(c.blue())};
}

// Gives the pictures of `from` names of `to`'s resources, so that a fragment of `from` can be put
// into `to` with its pictures.
void movePictures(QTextDocument& from, QTextDocument& to)
{
    struct Found
    {
        int position;
        QString name;
    };
    // Positions are collected before anything is changed, because setting a format below can split
    // or join the fragments being walked. Neighbouring characters of equal format share one
    // fragment, hence one entry for each character.
    std::vector<Found> found;
    for (QTextBlock b = from.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.charFormat().isImageFormat())
                for (int i = 0; i < frag.length(); ++i)
                    found.push_back({frag.position() + i, frag.charFormat().toImageFormat().name()});
        }
    for (const Found& f : found) {
        const QVariant v = from.resource(QTextDocument::ImageResource, QUrl(f.name));
        QImage image = v.typeId() == QMetaType::QImage ? v.value<QImage>() : QImage();
        // A picture without a stored QImage keeps its old name and is left as it is.
        if (image.isNull()) continue;
        const QString name = rtf::addImageResource(to, image);
        QTextCursor c(&from);
        // Selects just the picture's one character, so the new name reaches no neighbour. The rest
        // of its format, such as the display size, is kept.
        c.setPosition(f.position);
        c.setPosition(f.position + 1, QTextCursor::KeepAnchor);
        QTextImageFormat fmt = c.charFormat().toImageFormat();
        fmt.setName(name);
        c.setCharFormat(fmt);
    }
}

} // namespace

// How far the first line hangs to the left of the others, in twips: positive for a hanging line,
// negative for an indented one. A plain paragraph with a text indent of 10 pixels gives -150. A
// list paragraph keeps the value in a property of its own, and one without that property counts as
// the standard bullet offset.
int paragraphOffset(const QTextBlock& block)
{
    const QTextBlockFormat bf = block.blockFormat();
    if (block.textList())
        return bf.hasProperty(rtf::kListFirstIndentProperty) ? -bf.intProperty(rtf::kListFirstIndentProperty)
                                                             : kHangingOffset;
    return -toTwips(bf.textIndent());
}

TRichEditOle::TRichEditOle() : doc_(std::make_unique<QTextDocument>())
{
    rtf::resetDocument(*doc_);
    cursor_ = QTextCursor(doc_.get());
    buildTable();
    SetupWindow();
    // Setting the start format is itself a change to the document; a new window must still begin
    // as unmodified.
    doc_->setModified(false);
}

TRichEditOle::~TRichEditOle() = default;

void TRichEditOle::setCursor(const QTextCursor& cursor)
{
    // A cursor of another document is ignored, since the commands use cursor_ together with
    // positions in doc_.
    if (cursor.document() == doc_.get()) cursor_ = cursor;
}

void TRichEditOle::cursorChanged()
{
    if (onCursorChanged) onCursorChanged();
}

void TRichEditOle::SetupWindow()
{
    // Applying the default font marks the document as changed, so the flag is saved here and put
    // back before the listener is told.
    const bool modified = doc_->isModified();
    cursor_ = QTextCursor(doc_.get());
    cursor_.setPosition(0);
    SetDefaultFont();
    doc_->setModified(modified);
    cursorChanged();
}

void TRichEditOle::CleanupWindow()
{
    // Ends an outside editor session still open, so that none outlives the window.
    outside_.end();
}

void TRichEditOle::setReadOnly(bool readOnly)
{
    // Listeners are told of real changes only, so one that sets the same value again causes no
    // loop.
    if (readOnly_ == readOnly) return;
    readOnly_ = readOnly;
    if (onReadOnlyChanged) onReadOnlyChanged();
}

void TRichEditOle::SetDefaultFont(std::string_view face, long height, bool bold)
{
    // An empty face or a height of 0 keeps the remembered value, while the bold flag is replaced
    // on each call.
    if (!face.empty()) defaultFace_ = std::string(face);
    if (height != 0) defaultHeight_ = height;
    defaultBold_ = bold;
    // The plain default format: no effects, the automatic colour, then the remembered face, the
    // height when one is given (else the size stays) and the bold flag.
    QTextCharFormat f;
    f.setFontFamilies(faceList(defaultFace_));
    // Heights are in twips, 20 to the point: 200 gives 10 points.
    if (height != 0) f.setFontPointSize(height / 20.0);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    f.clearForeground();
    cursor_.mergeCharFormat(f);
    if (doc_->isEmpty()) {
        // An empty paragraph shows its mark's format: give it the same, so the caret shows the font.
        QTextCursor all(doc_.get());
        all.mergeBlockCharFormat(f);
    }
    cursorChanged();
}

void TRichEditOle::Clear()
{
    // The session ends first, so that text saved in the outside editor cannot later be put into
    // the emptied document.
    outside_.end();
    rtf::resetDocument(*doc_);
    cursor_ = QTextCursor(doc_.get());
    SetDefaultFont();
}

// ---------------------------------------------------------------- command table

void TRichEditOle::buildTable()
{
    // Wraps a handler so that it does nothing in a read-only window. The check is made when the
    // command runs, not when the table is built, so a later setReadOnly takes effect at once.
    auto editing = [this](std::function<void()> f) {
        return [this, f] {
            if (editable()) f();
        };
    };
    // The same rule for enablers: the check mark of the wrapped state is kept and only `enabled`
    // is cleared. An empty function stands for a command that depends on nothing but read-only.
    auto when = [this](std::function<CommandState()> f) {
        return [this, f] {
            CommandState s = f ? f() : CommandState{};
            if (!editable()) s.enabled = false;
            return s;
        };
    };
    table_.add(cmd::EditInsertObject, editing([this] { CmEditInsertObject(); }), when({}));
    table_.add(cmd::EditPasteSpecial, editing([this] { CmEditPasteSpecial(); }),
               when([this] { return CeEditPaste(); }));
    table_.add(cmd::EditPaste, editing([this] { CmEditPaste(); }), when([this] { return CeEditPaste(); }));
    table_.add(cmd::EditCut, editing([this] { CmEditCut(); }), when([this] {
                   return CommandState{cursor_.hasSelection(), Check::None};
               }));
    // Copying leaves the text alone, so neither wrapper is used and it works in a read-only
    // window; the same goes for selecting all and for the stream format commands.
    table_.add(
        cmd::EditCopy, [this] { CmEditCopy(); },
        [this] {
            return CommandState{cursor_.hasSelection(), Check::None};
        });
    table_.add(cmd::SelectAll, [this] { CmSelectAll(); });
    table_.add(cmd::FormatFont, editing([this] { CmFormatFont(); }), when({}));
    table_.add(cmd::FormatColor, editing([this] { CmFormatColor(); }), when({}));
    table_.add(cmd::FormatBold, editing([this] { CmFormatBold(); }), when([this] { return CeFormatBold(); }));
    table_.add(cmd::FormatItalic, editing([this] { CmFormatItalic(); }),
               when([this] { return CeFormatItalic(); }));
    table_.add(cmd::FormatUnderline, editing([this] { CmFormatUnderline(); }),
               when([this] { return CeFormatUnderline(); }));
    table_.add(cmd::FormatStrikeout, editing([this] { CmFormatStrikeout(); }),
               when([this] { return CeFormatStrikeout(); }));
    table_.add(cmd::ParagraphLeft, editing([this] { CmParagraphLeft(); }),
               when([this] { return CeParagraphLeft(); }));
    table_.add(cmd::ParagraphCenter, editing([this] { CmParagraphCenter(); }),
               when([this] { return CeParagraphCenter(); }));
    table_.add(cmd::ParagraphRight, editing([this] { CmParagraphRight(); }),
               when([this] { return CeParagraphRight(); }));
    table_.add(cmd::ParagraphBullet, editing([this] { CmParagraphBullet(); }),
               when([this] { return CeParagraphBullet(); }));
    table_.add(
        cmd::FormatTextData, [this] { CmFormatTextData(); }, [this] { return CeFormatTextData(); });
    table_.add(
        cmd::FormatRTFData, [this] { CmFormatRTFData(); }, [this] { return CeFormatRTFData(); });
    // Virtual: a derived window's version runs.
    table_.add(cmd::OpenEditor, editing([this] { CmOpenEditor(); }), when({}));
    table_.add(cmd::EditorPrint, [this] { CmEditorPrint(); });
    // One entry serves the whole range of verbs, and the handler gets the verb as its distance
    // from FirstVerb.
    table_.addRange(
        cmd::FirstVerb, cmd::LastVerb, [this](int id) { DoVerb(id - cmd::FirstVerb); },
        [this](int id) {
            // Saving a picture reads the text only; every other verb changes it.
            const bool reads = id - cmd::FirstVerb == kVerbSavePicture;
            return CommandState{reads || editable(), Check::None};
        });
}

bool TRichEditOle::EvCommand(int id, CommandSource source)
{
    // Numbers in the verb range are taken from the menu only; from another source they are
    // reported as not handled.
    if (id >= cmd::FirstVerb && id <= cmd::LastVerb && source != CommandSource::Menu) return false;
    return table_.execute(id);
}

// ---------------------------------------------------------------- pop-up menu

ContextMenuModel TRichEditOle::GetContextMenu()
{
    ContextMenuModel m;
    // A command missing from the table gets the default state rather than failing.
    auto state = [this](int id) { return table_.state(id).value_or(CommandState{}); };
    const bool ro = !editable();
    // Depends on read-only alone; without a selection CmEditCut returns before it touches the
    // clipboard.
    m.addCommand("Taglia", cmd::EditCut, !ro);
    m.addCommand("Copia", cmd::EditCopy);
    const bool paste = canPaste() && !ro;
    m.addCommand("Incolla", cmd::EditPaste, paste);
    m.addCommand("Incolla speciale", cmd::EditPasteSpecial, paste);
    m.addSeparator();
    m.addCommand("Seleziona tutto", cmd::SelectAll, canPaste());
    m.addSeparator();
    m.addCommand("Inserisci Oggetto", cmd::EditInsertObject, paste);
    // Looked up once because it decides two things: colour and font are left out for a picture,
    // and the picture verbs are added at the end.
    const bool object = selectedPicture().has_value();
    // Character and paragraph formats are offered in RTF only, because streamOut would drop them
    // from plain text.
    if (format_ == rtf::Format::Rtf) {
        m.addSeparator();
        {
            MenuItem& f = m.addSubmenu("Formato");
            for (auto [text, id] : {std::pair{"Grassetto", cmd::FormatBold},
                                    {"Corsivo", cmd::FormatItalic},
                                    {"Sottolineato", cmd::FormatUnderline},
                                    {"Barrato", cmd::FormatStrikeout}}) {
                // The state comes from the table, so the menu shows the same check marks and
                // read-only greying as the commands have elsewhere.
                const CommandState s = state(id);
                ContextMenuModel::addCommand(f, text, id, s.enabled, s.check);
            }
            if (!object) {
                ContextMenuModel::addSeparator(f);
                ContextMenuModel::addCommand(f, "Colore", cmd::FormatColor, !ro);
                ContextMenuModel::addCommand(f, "Carattere", cmd::FormatFont, !ro);
            }
        }
        MenuItem& a = m.addSubmenu("Allineamento");
        for (auto [text, id] : {std::pair{"Sinistro", cmd::ParagraphLeft},
                                {"Centrato", cmd::ParagraphCenter},
                                {"Destro", cmd::ParagraphRight},
                                {"Elenco puntato", cmd::ParagraphBullet}}) {
            const CommandState s = state(id);
            ContextMenuModel::addCommand(a, text, id, s.enabled, s.check);
        }
    }
    if (object) {
        m.addSeparator();
        m.addCommand("Salva immagine...", cmd::FirstVerb + kVerbSavePicture);
        m.addCommand("Dimensioni originali", cmd::FirstVerb + kVerbOriginalSize, !ro);
    }
    AppendRichMenu(m);
    return m;
}

// Empty here. GetContextMenu calls it last, so entries added by it follow the standard ones.
void TRichEditOle::AppendRichMenu(ContextMenuModel&) {}

// ---------------------------------------------------------------- character effects

CommandState TRichEditOle::effectState(const std::function<bool(const QTextCharFormat&)>& has) const
{
    // Without a selection the caret's format answers, which is the one newly typed text would
    // take.
    if (!cursor_.hasSelection())
        return CommandState{true, has(cursor_.charFormat()) ? Check::Checked : Check::None};
    const int start = cursor_.selectionStart();
    const int end = cursor_.selectionEnd();
    bool any = false;
    bool all = true;
    for (QTextBlock b = doc_->findBlock(start); b.isValid() && b.position() < end; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Fragments of the first and last paragraph may lie wholly outside the selection; one
            // that only touches its edge does not count.
            if (f.position() + f.length() <= start || f.position() >= end) continue;
            const bool h = has(f.charFormat());
            any = any || h;
            all = all && h;
        }
    // Three outcomes: no fragment has the effect, all have it, or some do and the mark is
    // Indeterminate. A selection holding nothing but a paragraph break meets no fragment and gives
    // None, which is why `any` is tested before `all`.
    if (!any) return CommandState{true, Check::None};
    return CommandState{true, all ? Check::Checked : Check::Indeterminate};
}

void TRichEditOle::toggleEffect(const std::function<bool(const QTextCharFormat&)>& has,
                                const std::function<void(QTextCharFormat&, bool)>& set)
{
    // A mixed selection counts as not set, so the first use turns the effect on throughout and the
    // next turns it off. The format holds the one property alone, and merging leaves fonts,
    // colours and other effects untouched.
    const bool on = effectState(has).check != Check::Checked;
    QTextCharFormat f;
    set(f, on);
    cursor_.mergeCharFormat(f);
    cursorChanged();
}

namespace {
// Weights above Medium count as bold, so DemiBold text shows as checked and the command then takes
// it down to Normal.
bool isBold(const QTextCharFormat& f)
{
    return f.fontWeight() > QFont::Medium;
}
bool isItalic(const QTextCharFormat& f)
{
    return f.fontItalic();
}
bool isUnderline(const QTextCharFormat& f)
{
    return f.fontUnderline();
}
bool isStrike(const QTextCharFormat& f)
{
    return f.fontStrikeOut();
}
} // namespace

void TRichEditOle::CmFormatBold()
{
    toggleEffect(isBold,
                 [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
}
void TRichEditOle::CmFormatItalic()
{
    toggleEffect(isItalic, [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
}
void TRichEditOle::CmFormatUnderline()
{
    toggleEffect(isUnderline, [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
}
void TRichEditOle::CmFormatStrikeout()
{
    toggleEffect(isStrike, [](QTextCharFormat& f, bool on) { f.setFontStrikeOut(on); });
}
CommandState TRichEditOle::CeFormatBold() const
{
    return effectState(isBold);
}
CommandState TRichEditOle::CeFormatItalic() const
{
    return effectState(isItalic);
}
CommandState TRichEditOle::CeFormatUnderline() const
{
    return effectState(isUnderline);
}
CommandState TRichEditOle::CeFormatStrikeout() const
{
    return effectState(isStrike);
}

// ---------------------------------------------------------------- paragraphs

void TRichEditOle::setAlignment(Qt::Alignment a)
{
    // Holds the alignment only, so merging keeps the margins, indents and list of every paragraph
    // the selection touches.
    QTextBlockFormat bf;
    bf.setAlignment(a);
    cursor_.mergeBlockFormat(bf);
    cursorChanged();
}

// Checked only when all touched paragraphs agree. Unlike the character effects there is no
// Indeterminate: one centred paragraph among left-aligned ones leaves both entries unchecked.
CommandState TRichEditOle::alignmentState(Qt::Alignment a) const
{
    const Align want = alignOf(a);
    for (const QTextBlock& b : selectedBlocks(*doc_, cursor_))
        if (alignOf(b.blockFormat().alignment()) != want) return CommandState{true, Check::None};
    return CommandState{true, Check::Checked};
}

void TRichEditOle::CmParagraphLeft()
{
    setAlignment(Qt::AlignLeft);
}
void TRichEditOle::CmParagraphCenter()
{
    setAlignment(Qt::AlignHCenter);
}
void TRichEditOle::CmParagraphRight()
{
    setAlignment(Qt::AlignRight);
}
CommandState TRichEditOle::CeParagraphLeft() const
{
    return alignmentState(Qt::AlignLeft);
}
CommandState TRichEditOle::CeParagraphCenter() const
{
    return alignmentState(Qt::AlignHCenter);
}
CommandState TRichEditOle::CeParagraphRight() const
{
    return alignmentState(Qt::AlignRight);
}

// Looks at the first selected paragraph alone. A numbered list does not count as a bullet, so
// CmParagraphBullet turns it into one instead of removing it.
CommandState TRichEditOle::CeParagraphBullet() const
{
    const QTextBlock b = doc_->findBlock(cursor_.selectionStart());
    const QTextList* list = b.textList();
    const bool bullet = list && (list->format().style() == QTextListFormat::ListDisc ||
                                 list->format().style() == QTextListFormat::ListCircle ||
                                 list->format().style() == QTextListFormat::ListSquare);
    return CommandState{true, bullet ? Check::Checked : Check::None};
}

void TRichEditOle::CmParagraphBullet()
{
    // Like the old control: the first paragraph decides, and every paragraph of the selection gets a
    // hanging offset of 250 twips, with or without the bullet.
    const bool on = CeParagraphBullet().check != Check::Checked;
    // The blocks are gathered before editing starts, so that the changes to lists and formats
    // below do not affect which paragraphs are visited.
    const std::vector<QTextBlock> blocks = selectedBlocks(*doc_, cursor_);
    QTextList* list = nullptr;
    QTextCursor edit(doc_.get());
    // Groups the changes of all paragraphs into a single undo step.
    edit.beginEditBlock();
    for (const QTextBlock& block : blocks) {
        const QTextBlockFormat bf = block.blockFormat();
        const int left = toTwips(bf.leftMargin());
        // Both kinds of paragraph are brought to the same measure, the first line's distance from
        // the left margin. Starting at margin 0, turning the bullet on gives a margin of 250 and
        // an offset of -250, so the first line still starts at 0. Turning it off computes 250 -
        // 250 = 0 again, and repeated toggling does not push the text to the right.
        const int first = block.textList() ? -paragraphOffset(block) : toTwips(bf.textIndent());
        const int start = std::max(0, left + first); // where the first line begins
        QTextBlockFormat m;
        m.setLeftMargin((start + kHangingOffset) / kTwipsPerPixel);
        m.setIndent(0);
        // A bulleted paragraph keeps its hanging offset in the list property with no text indent,
        // a plain one in the text indent. paragraphOffset reads whichever applies, so the two must
        // be set together.
        m.setTextIndent(on ? 0.0 : -kHangingOffset / kTwipsPerPixel);
        if (on) m.setProperty(rtf::kListFirstIndentProperty, -kHangingOffset);
        // A list goes away with its last paragraph: nothing is kept of `old` after this.
        if (QTextList* old = block.textList()) old->remove(block);
        QTextCursor c(block);
        c.mergeBlockFormat(m);
        if (on) {
            if (!list) {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                // No list indent: the paragraph's margin alone sets the position, and a list
                // indent would be added to it.
                lf.setIndent(0);
                // The first paragraph creates the list and the later ones join it, so the
                // selection becomes one list rather than one for each paragraph.
                list = c.createList(lf);
            } else {
                list->add(c.block());
            }
        } else {
            // Merging can set a property but not take one away, so the complete format is read,
            // stripped and set as a whole.
            QTextBlockFormat plain = c.blockFormat();
            plain.clearProperty(rtf::kListFirstIndentProperty);
            c.setBlockFormat(plain);
        }
    }
    edit.endEditBlock();
    cursorChanged();
}

// ---------------------------------------------------------------- stream format

void TRichEditOle::CmFormatTextData()
{
    // Only RTF is switched; a format that is already one of the plain ones stays as it is. The
    // document keeps its formatting: what changes is how text is streamed, pasted and offered in
    // the menu.
    if (format_ == rtf::Format::Rtf) format_ = rtf::Format::PlainText;
}
void TRichEditOle::CmFormatRTFData()
{
    format_ = rtf::Format::Rtf;
}
CommandState TRichEditOle::CeFormatTextData() const
{
    // Every format other than RTF counts as text, so exactly one of the two entries is checked.
    return CommandState{true, format_ != rtf::Format::Rtf ? Check::Checked : Check::None};
}
CommandState TRichEditOle::CeFormatRTFData() const
{
    return CommandState{true, format_ == rtf::Format::Rtf ? Check::Checked : Check::None};
}

// ---------------------------------------------------------------- dialogs

void TRichEditOle::CmSelectAll()
{
    cursor_.select(QTextCursor::Document);
    cursorChanged();
}

void TRichEditOle::CmFormatFont()
{
    QTextCharFormat f = cursor_.charFormat();
    // Qt gives the format of the character before a cursor, so one position past the start
    // describes the first selected character. The dialog therefore opens with that character's
    // font even when the selection is mixed.
    if (cursor_.hasSelection()) {
        QTextCursor at(doc_.get());
        at.setPosition(cursor_.selectionStart() + 1);
        f = at.charFormat();
    }
    ui::FontRequest request;
    request.effects = true;
    request.owner = owner_;
    const QStringList families = f.fontFamilies().toStringList();
    request.initial.face =
        families.isEmpty() ? doc_->defaultFont().family().toStdString() : families.first().toStdString();
    // A format may leave the size unset; the document's default font then supplies it, as it does
    // for the face.
    request.initial.points = f.fontPointSize() > 0 ? f.fontPointSize() : doc_->defaultFont().pointSizeF();
    request.initial.weight = f.fontWeight() > 0 ? f.fontWeight() : 400;
    request.initial.italic = f.fontItalic();
    request.initial.underline = f.fontUnderline();
    request.initial.strikeOut = f.fontStrikeOut();
    request.initial.colour = colourOf(f);
    const std::optional<ui::FontRecord> chosen = ui::current().chooseFont(request);
    if (!chosen) return;
    QTextCharFormat m;
    // An empty face or a size of 0 in the answer is not merged, so the text keeps its own.
    if (!chosen->face.empty()) m.setFontFamilies(faceList(chosen->face));
    if (chosen->points > 0) m.setFontPointSize(chosen->points);
    m.setFontWeight(std::clamp(chosen->weight, 100, 900));
    m.setFontItalic(chosen->italic);
    m.setFontUnderline(chosen->underline);
    m.setFontStrikeOut(chosen->strikeOut);
    m.setForeground(QColor(chosen->colour.red, chosen->colour.green, chosen->colour.blue));
    cursor_.mergeCharFormat(m);
    cursorChanged();
}

// One palette for the whole process: colours defined in one window are offered in the others.
std::array<ui::Colour, ui::kCustomColours>& TRichEditOle::customColours()
{
    static std::array<ui::Colour, ui::kCustomColours> colours{}; // all black until the user defines some
    return colours;
}

void TRichEditOle::CmFormatColor()
{
    QTextCharFormat f = cursor_.charFormat();
    if (cursor_.hasSelection()) {
        QTextCursor at(doc_.get());
        at.setPosition(cursor_.selectionStart() + 1);
        f = at.charFormat();
    }
    ui::ColourRequest request;
    request.initial = colourOf(f);
    request.custom = customColours();
    request.owner = owner_;
    const std::optional<ui::Colour> chosen = ui::current().chooseColour(request);
    // Stored before the cancel check, so custom colours defined in the dialog survive even when no
    // colour is chosen.
    customColours() = request.custom;
    if (!chosen) return;
    QTextCharFormat m;
    m.setForeground(QColor(chosen->red, chosen->green, chosen->blue));
    cursor_.mergeCharFormat(m);
    cursorChanged();
}

// ---------------------------------------------------------------- pictures

void TRichEditOle::CmEditInsertObject()
{
    ui::FileRequest request;
    request.caption = "Inserisci Oggetto";
    request.filters = {{"Immagini", {"*.png", "*.jpg", "*.jpeg", "*.bmp", "*.gif", "*.tif", "*.tiff"}},
                       {"Tutti i file", {"*"}}};
    request.owner = owner_;
    const std::optional<ui::FileChoice> choice = ui::current().openFile(request);
    if (!choice) return;
    QFile file(QString::fromStdString(choice->path.string()));
    QImage image;
    // The file's length is checked before it is read into memory. A file that cannot be opened, is
    // too long or does not decode leaves the image null, and all these cases end in the one
    // message below.
    if (file.open(QIODevice::ReadOnly) && file.size() < 512ll * 1024 * 1024)
        image = decodePicture(file.readAll());
    if (image.isNull() || !insertPicture(image))
        ui::messageBox("L'oggetto non puo essere inserito",
                       applicationCaption().empty()
                           ? (QCoreApplication::applicationName().isEmpty()
                                  ? std::string("Clinora")
                                  : QCoreApplication::applicationName().toStdString())
                           : applicationCaption(),
                       ui::Icon::None, ui::Buttons::Ok, owner_);
}

bool TRichEditOle::insertPicture(const QImage& image)
{
    if (image.isNull()) return false;
    QTextImageFormat f;
    f.setName(rtf::addImageResource(*doc_, image));
    double w = image.width();
    double h = image.height();
    // Only the display size shrinks, keeping the proportions; the stored image keeps its pixels.
    // The height is computed first because it needs the old width: a picture twice the limit wide
    // is shown at half its height.
    if (w > kMaxPictureWidth) {
        h = h * kMaxPictureWidth / w;
        w = kMaxPictureWidth;
    }
    f.setWidth(w);
    f.setHeight(h);
    cursor_.insertImage(f);
    cursorChanged();
    return true;
}

std::optional<QTextImageFormat> TRichEditOle::selectedPicture() const
{
    // In the text a picture is a single object replacement character, so only a selection of
    // exactly one character can be a picture.
    if (cursor_.selectionEnd() - cursor_.selectionStart() != 1) return std::nullopt;
    const int at = cursor_.selectionStart();
    if (doc_->characterAt(at) != QChar::ObjectReplacementCharacter) return std::nullopt;
    QTextCursor c(doc_.get());
    // The cursor goes behind the character, since Qt reports the format of the one before it.
    c.setPosition(at + 1);
    const QTextCharFormat f = c.charFormat();
    // Other embedded objects use the same character; the format tells whether this one is an
    // image.
    if (!f.isImageFormat()) return std::nullopt;
    return f.toImageFormat();
}

void TRichEditOle::DoVerb(int verb)
{
    // The verbs act on the selected picture, and without one they do nothing.
    const std::optional<QTextImageFormat> picture = selectedPicture();
    if (!picture) return;
    const QVariant v = doc_->resource(QTextDocument::ImageResource, QUrl(picture->name()));
    const QImage image = v.typeId() == QMetaType::QImage ? v.value<QImage>() : QImage();
    if (verb == kVerbSavePicture) {
        if (image.isNull()) return;
        ui::FileRequest request;
        request.caption = "Salva immagine";
        request.filters = {{"Immagine PNG", {"*.png"}}, {"Bitmap", {"*.bmp"}}, {"Immagine JPEG", {"*.jpg"}}};
        request.defaultSuffix = "png";
        request.owner = owner_;
        const std::optional<ui::FileChoice> choice = ui::current().saveFile(request);
        if (!choice) return;
        // QImage takes the file format from the name's extension, so the suffix the user picks
        // decides it.
        if (!image.save(QString::fromStdString(choice->path.string())))
            ui::messageBox("Impossibile salvare l'immagine in " + choice->path.string(), "Salva immagine",
                           ui::Icon::Warning, ui::Buttons::Ok, owner_);
    } else if (verb == kVerbOriginalSize && editable()) {
        if (image.isNull()) return;
        // Starts from the present format, so the resource name stays and the same image is shown.
        QTextImageFormat f = *picture;
        double w = image.width();
        double h = image.height();
        // "Original" is the size insertPicture would give, with the same width limit, and not
        // always the full pixel size.
        if (w > kMaxPictureWidth) {
            h = h * kMaxPictureWidth / w;
            w = kMaxPictureWidth;
        }
        f.setWidth(w);
        f.setHeight(h);
        // The selection is exactly the picture's character, so the format is replaced for it
        // alone.
        cursor_.setCharFormat(f);
        cursorChanged();
    }
}

// ---------------------------------------------------------------- clipboard

bool TRichEditOle::canPaste() const
{
    // Only asks whether one of the kinds that paste can use is present. Whether it decodes, and
    // which kind is preferred, is settled when pasting.
    ui::Ui& u = ui::current();
    return u.clipboardHas(kRtfMime) || u.clipboardHas(kRtfMimeAlt) || u.clipboardImagePng().has_value() ||
           u.clipboardText().has_value();
}

CommandState TRichEditOle::CeEditPaste() const
{
    return CommandState{canPaste(), Check::None};
}

PasteData TRichEditOle::clipboardContent() const
{
    ui::Ui& u = ui::current();
    PasteData d;
    // Two names are in use for RTF; the first that the clipboard answers to is taken.
    for (const char* mime : {kRtfMime, kRtfMimeAlt})
        if (std::optional<ui::Bytes> b = u.clipboardData(mime)) {
            d.rtf = std::string(b->begin(), b->end());
            break;
        }
    if (std::optional<ui::Bytes> png = u.clipboardImagePng()) {
        QImage image =
            decodePicture(QByteArray(reinterpret_cast<const char*>(png->data()), qsizetype(png->size())));
        // A damaged or oversized picture leaves the field unset, so that paste goes on to the
        // text.
        if (!image.isNull()) d.image = std::move(image);
    }
    if (std::optional<std::string> t = u.clipboardText()) d.text = QString::fromStdString(*t);
    return d;
}

std::string TRichEditOle::selectionRtf() const
{
    // rtf::write takes a whole document, so the selection is first copied into a temporary one.
    QTextDocument part;
    rtf::resetDocument(part);
    QTextCursor c(&part);
    c.insertFragment(cursor_.selection());
    // The pictures' images live in this document's resources: the copy needs its own.
    for (QTextBlock b = part.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                part.addResource(QTextDocument::ImageResource, QUrl(name),
                                 doc_->resource(QTextDocument::ImageResource, QUrl(name)));
            }
    return rtf::write(part);
}

void TRichEditOle::CmEditCopy()
{
    if (!cursor_.hasSelection()) return;
    ui::ClipboardContent content;
    QString text = cursor_.selection().toPlainText();
    // Plain text has no pictures, and their placeholder characters would appear as stray symbols
    // in other programs.
    text.remove(QChar::ObjectReplacementCharacter);
    content.text = text.toStdString();
    const std::string rtfText = selectionRtf();
    content.items.push_back({kRtfMime, ui::Bytes(rtfText.begin(), rtfText.end())});
    // A lone picture is also offered as PNG, for programs that take images but not RTF. If the
    // encoding fails, the text and the RTF are still copied.
    if (std::optional<QTextImageFormat> picture = selectedPicture()) {
        const QVariant v = doc_->resource(QTextDocument::ImageResource, QUrl(picture->name()));
        if (v.typeId() == QMetaType::QImage) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (v.value<QImage>().save(&buffer, "PNG")) content.imagePng = ui::Bytes(png.begin(), png.end());
        }
    }
    // All forms are handed over in one call, so the receiving program can choose the one it knows.
    ui::current().setClipboard(content);
}

void TRichEditOle::CmEditCut()
{
    if (!cursor_.hasSelection()) return;
    // Copies first, because the selection is gone once the text is removed.
    CmEditCopy();
    cursor_.removeSelectedText();
    cursorChanged();
}

void TRichEditOle::CmEditPaste()
{
    paste(clipboardContent());
}

bool TRichEditOle::paste(const PasteData& data)
{
    if (!editable()) return false;
    // Tries the richest form first and falls through on failure: RTF, then picture, then text,
    // then the bare text of the RTF. In a plain-text window with RTF and text on the clipboard,
    // the first two steps are skipped and the text is inserted.
    if (format_ == rtf::Format::Rtf && data.rtf) {
        QTextDocument part;
        // Read into a document of its own, so damaged RTF leaves the user's text as it was.
        if (rtf::read(*data.rtf, part)) {
            // Must come before the insertion: afterwards the fragment would carry picture names
            // that doc_ does not know.
            movePictures(part, *doc_);
            cursor_.insertFragment(QTextDocumentFragment(&part));
            cursorChanged();
            return true;
        }
    }
    if (format_ == rtf::Format::Rtf && data.image && insertPicture(*data.image)) return true;
    if (data.text) {
        QString t = *data.text;
        // Without an image format behind it, such a character would be a placeholder for nothing.
        t.remove(QChar::ObjectReplacementCharacter);
        cursor_.insertText(t);
        cursorChanged();
        return true;
    }
    if (data.rtf) {
        // Plain-text format with only RTF offered: its text, without the formatting.
        QTextDocument part;
        if (rtf::read(*data.rtf, part)) {
            QString t = part.toPlainText();
            t.remove(QChar::ObjectReplacementCharacter);
            cursor_.insertText(t);
            cursorChanged();
            return true;
        }
    }
    return false;
}

std::vector<std::string> TRichEditOle::pasteSpecialChoices(const PasteData& data) const
{
    // These names are both the text shown and the keys that pasteSpecial compares with, so a
    // change here must be made there too.
    std::vector<std::string> names;
    if (data.rtf) names.push_back("Testo RTF");
    if (data.image) names.push_back("Bitmap");
    if (data.text || data.rtf) names.push_back("Testo non formattato");
    return names;
}

bool TRichEditOle::pasteSpecial(const PasteData& data, const std::string& choice)
{
    if (!editable()) return false;
    if (choice == "Testo RTF" && data.rtf) {
        // Only the chosen kind is passed on, so that paste cannot fall back to another one the
        // user did not ask for.
        PasteData only;
        only.rtf = data.rtf;
        // paste uses RTF with its formatting only in the RTF format, so the format is switched for
        // the one call and then put back.
        const rtf::Format keep = format_;
        format_ = rtf::Format::Rtf;
        const bool ok = paste(only);
        format_ = keep;
        return ok;
    }
    if (choice == "Bitmap" && data.image) return insertPicture(*data.image);
    if (choice == "Testo non formattato") {
        PasteData only;
        // The clipboard's own text is preferred; with RTF alone its text is extracted. With
        // neither, `only` stays empty and paste returns false.
        if (data.text) {
            only.text = data.text;
        } else if (data.rtf) {
            QTextDocument part;
            if (!rtf::read(*data.rtf, part)) return false;
            only.text = part.toPlainText();
        }
        return paste(only);
    }
    return false;
}

void TRichEditOle::CmEditPasteSpecial()
{
    // Read once, so the names offered and the data pasted belong together even if the clipboard
    // changes while the user chooses.
    const PasteData data = clipboardContent();
    const std::vector<std::string> names = pasteSpecialChoices(data);
    if (names.empty() || !chooser_) return;
    const std::optional<int> chosen = chooser_(names);
    // The index comes from a callback, so it is checked before it is used on the list; a cancelled
    // choice ends here as well.
    if (!chosen || *chosen < 0 || *chosen >= int(names.size())) return;
    pasteSpecial(data, names[size_t(*chosen)]);
}

// ---------------------------------------------------------------- text and files

std::string TRichEditOle::streamOut() const
{
    return format_ == rtf::Format::Rtf ? rtf::write(*doc_) : rtf::writePlainText(*doc_);
}

bool TRichEditOle::streamIn(std::string_view bytes)
{
    bool ok = true;
    if (format_ == rtf::Format::Rtf)
        ok = rtf::read(bytes, *doc_);
    else
        rtf::readPlainText(bytes, *doc_);
    // Reading replaces the document's content, so the cursor starts afresh at the beginning, also
    // when the reading failed.
    cursor_ = QTextCursor(doc_.get());
    cursorChanged();
    return ok;
}

bool TRichEditOle::loadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::error_code ec;
    // The length is checked before the buffer is made, against the same limit the outside editor
    // uses.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > OutsideEditor::kMaxFileBytes) return false;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Keeps only what was really read, should the file have become shorter since its length was
    // asked; otherwise zero bytes would trail the text.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return streamIn(bytes);
}

bool TRichEditOle::saveFile(const std::filesystem::path& file) const
{
    // The text is built before the file is opened, because opening it with trunc empties it.
    const std::string bytes = streamOut();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so a full disk that shows only now is still seen
    // in the result.
    out.close();
    return bool(out);
}

// ---------------------------------------------------------------- outside editor

bool TRichEditOle::runOutsideEditor(const std::optional<std::filesystem::path>& ownFile)
{
    // With a file of its own, the editor works on that file directly; otherwise the text goes into
    // a temporary one whose extension follows the stream format.
    std::string error;
    const bool begun =
        ownFile ? outside_.beginOnFile(*ownFile, &error)
                : outside_.beginTemporary(streamOut(), format_ == rtf::Format::Rtf ? "rtf" : "txt", &error);
    if (!begun) {
        ui::current().setStatus(ui::StatusField::Message, error);
        return false;
    }
    // Noted before the launch, so that any edit made here while the program is open shows as a
    // different revision.
    outsideRevision_ = doc_->revision();
    const OutsideEditor::Wait w = outside_.launch(&error);
    if (w == OutsideEditor::Wait::NotStarted) {
        // As the old command did, no box: the program is missing or would not start. The status line
        // says why.
        ui::current().setStatus(ui::StatusField::Message, error);
        outside_.end();
        return false;
    }
    // Changes made meanwhile are taken now; the session stays for the user's return (the program may
    // have handed the file to an editor already running).
    takeOutsideChanges();
    return true;
}

void TRichEditOle::takeOutsideChanges()
{
    std::string bytes;
    std::string error;
    if (!outside_.takeChanges(&bytes, &error)) {
        // An empty error means there was simply nothing new to take.
        if (!error.empty()) ui::current().setStatus(ui::StatusField::Message, error);
        return;
    }
    if (doc_->revision() != outsideRevision_) {
        const ui::Answer a =
            ui::messageBox("Il testo è stato modificato anche qui mentre era aperto nell'editor esterno.\r\n"
                           "Sostituirlo con il testo salvato dall'editor esterno?",
                           "Editor", ui::Icon::Question, ui::Buttons::YesNo, owner_);
        // On a refusal the text here stays, and so does the old revision, which keeps marking it
        // as changed.
        if (a != ui::Answer::Yes) return;
    }
    if (!streamIn(bytes)) {
        // Not RTF any more (the program saved plain text): take it as text rather than lose it.
        rtf::readPlainText(bytes, *doc_);
        cursor_ = QTextCursor(doc_.get());
        cursorChanged();
    }
    outsideTextTaken();
    // Taken after the new text is in, or the replacement itself would look like an edit by the
    // user on the next return.
    outsideRevision_ = doc_->revision();
}

void TRichEditOle::outsideTextTaken()
{
    // The text now matches what the outside editor saved, so it does not count as modified.
    ClearModify();
}

void TRichEditOle::userReturned()
{
    // While launch is still waiting for the program, runOutsideEditor takes the changes itself
    // when the wait ends; ending the session here would pull it from under that call.
    if (!outside_.active() || outside_.waiting()) return;
    takeOutsideChanges();
    outside_.end();
}

void TRichEditOle::CmOpenEditor()
{
    // A session left from an earlier launch is finished first, so its changes are taken before a
    // new one begins.
    if (outside_.active()) userReturned();
    if (fileName_.empty()) {
        runOutsideEditor(std::nullopt);
        return;
    }
    // The outside program reads the file from disk, so unsaved changes must be written first. If
    // that fails the program is not started, as it would show an older text.
    if (isModified() && !Write(fileName_)) {
        ui::current().setStatus(ui::StatusField::Message,
                                "Impossibile salvare il file " + fileName_.string());
        return;
    }
    runOutsideEditor(fileName_);
}

// Does nothing here, though the table still accepts the command, also in a read-only window.
void TRichEditOle::CmEditorPrint() {}

} // namespace clinora::rtfedit
