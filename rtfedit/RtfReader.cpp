// The RTF reader: one pass over the bytes with an explicit stack of group states.
#include "rtfedit/RtfReader.h"

#include "platform/text/Text.h"
#include "rtfedit/Picture.h"
#include "rtfedit/Rtf.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <unordered_map>
#include <vector>

namespace clinora::rtf {

// Turns RTF bytes into document text by a single forward pass. Braces push and pop Group states,
// which hold the character and paragraph properties in force and say what the group's bytes are
// for. Control words change the top state or the tables, while shown characters collect in run_
// until the format changes and flushText inserts them. A paragraph receives its properties when it
// ends, not when it starts. Fonts and colours are looked up when a format is built, so their
// tables must have been read before the text that uses them.
static_assert(kListFirstIndentProperty == QTextFormat::UserProperty + 1);

namespace {

// Bounds of the values taken from control words: beyond them a value is clamped, so that a damaged
// number cannot give absurd layouts or allocations.
constexpr int kMaxTwips = 31680;     // 22 inches
constexpr int kMaxHalfPoints = 3276; // 1638 points, the control's largest size
// Bytes of a name kept while reading the font table; the rest of a longer name is dropped and the
// font is still registered.
constexpr int kMaxFontName = 256;
// Entries past this count are not stored, and text that names one of them is shown in the
// automatic colour because charFormat checks the index.
constexpr std::size_t kMaxColours = 16384;
constexpr std::size_t kMaxTabs = 64;
constexpr int kBulletsPerList = 32; // items of one list of bullets (see applyParagraph)
// A longer name is treated as an unknown word: ignored, or, when starred, skipped with its group.
constexpr int kMaxWordLength = 32;

// What the bytes of a group are used for. A sub-group inherits the value from its parent, so
// braces inside a font table or a picture stay part of it until a destination word says otherwise.
enum class Dest
{
    Text,      // shown text
    Container, // a group whose own text is not shown but whose sub-groups may be (\object, \field)
    Skip,      // never used on the stack: such groups are passed over whole
    FontTable,
    ColourTable,
    Picture,
    Numbering, // \pn: the bullet or number of the paragraph
};

enum class ListKind
{
    None,
    Bullet,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman,
};

// Character properties of one group. The defaults here are also what \plain goes back to.
struct CharState
{
    int font = -1;      // -1: the \deff font
    int halfPoints = 0; // 0: not given, the document's default size applies
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int colour = 0; // index in the colour table; 0 is the automatic colour
    int background = 0;
    int vertical = 0; // 1 superscript, -1 subscript
};

struct TabStop
{
    int twips;
    QTextOption::TabType type;
};

// Paragraph properties of one group. \pard replaces the whole structure with these defaults, tab
// stops and list kind included.
struct ParaState
{
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    std::vector<TabStop> tabs;
    // Alignment words come before the position they describe, so the type waits here for the next
    // \tx and then returns to left.
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    ListKind list = ListKind::None;
    int listStart = 1;
};

// One open brace. push copies the parent, so a change made inside the braces disappears when pop
// drops the copy; numbering is the exception and is handed back.
struct Group
{
    Dest dest = Dest::Text;
    CharState chr;
    ParaState para;
    int unicodeSkip = 1; // \uc
    // Sub-groups share the Picture destination, so `dest` cannot tell which closing brace ends the
    // picture. This flag marks the group that opened it, and push clears it in the copies.
    // ownsNumbering works the same way.
    bool ownsPicture = false;
    bool ownsNumbering = false;
};

struct Font
{
    QString family;
    int charset = 0;
};

// Words after folding: spellings with the same effect share a value, such as the underline
// variants, or \page and \sect, which are read as \par.
enum class Kw
{
    Rtf,
    Ansi,
    AnsiCpg,
    Deff,
    Uc,
    U,
    Bin,
    FontTable,
    ColourTable,
    Pict,
    Object,
    Result,
    Field,
    FieldResult,
    Shape,
    ShapeResult,
    ShapePict,
    Numbering,
    SkipDest,
    F,
    FCharset,
    Red,
    Green,
    Blue,
    PngBlip,
    JpegBlip,
    DiBitmap,
    WBitmap,
    WMetafile,
    EmfBlip,
    MacPict,
    PicW,
    PicH,
    PicWGoal,
    PicHGoal,
    PicScaleX,
    PicScaleY,
    WbmBitsPixel,
    WbmPlanes,
    WbmWidthBytes,
    PnLvlBlt,
    PnLvlBody,
    PnLvlCont,
    PnLvl,
    PnDec,
    PnUcLtr,
    PnLcLtr,
    PnUcRm,
    PnLcRm,
    PnStart,
    Ls,
    Plain,
    Fs,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    Cf,
    Cb,
    Highlight,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Dn,
    Pard,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Ri,
    Fi,
    Sb,
    Sa,
    Tx,
    Tqr,
    Tqc,
    Tqdec,
    Tb,
    Par,
    Line,
    Tab,
    Cell,
    Row,
    EmDash,
    EnDash,
    EmSpace,
    EnSpace,
    QmSpace,
    Bullet,
    LQuote,
    RQuote,
    LDblQuote,
    RDblQuote,
};

// The map is built at the first call and kept. Its keys are views of string literals, which live
// as long as the program, and lookups by a slice of the input need no string copy. Names are
// case-sensitive.
const std::unordered_map<std::string_view, Kw>& keywords()
{
    static const std::unordered_map<std::string_view, Kw> table = {
        {"rtf", Kw::Rtf},
        {"ansi", Kw::Ansi},
        {"ansicpg", Kw::AnsiCpg},
        {"deff", Kw::Deff},
        {"uc", Kw::Uc},
        {"u", Kw::U},
        {"bin", Kw::Bin},
        {"fonttbl", Kw::FontTable},
        {"colortbl", Kw::ColourTable},
        {"pict", Kw::Pict},
        {"object", Kw::Object},
        {"result", Kw::Result},
        {"field", Kw::Field},
        {"fldrslt", Kw::FieldResult},
        {"shp", Kw::Shape},
        {"shprslt", Kw::ShapeResult},
        {"shppict", Kw::ShapePict},
        {"pn", Kw::Numbering},
        // Destinations whose content is never shown.
        {"stylesheet", Kw::SkipDest},
        {"info", Kw::SkipDest},
        {"pntext", Kw::SkipDest},
        {"pntxta", Kw::SkipDest},
        {"pntxtb", Kw::SkipDest},
        {"listtext", Kw::SkipDest},
        {"listtable", Kw::SkipDest},
        {"listoverridetable", Kw::SkipDest},
        {"fldinst", Kw::SkipDest},
        {"nonshppict", Kw::SkipDest},
        {"objdata", Kw::SkipDest},
        {"objclass", Kw::SkipDest},
        {"objname", Kw::SkipDest},
        {"objalias", Kw::SkipDest},
        {"objsect", Kw::SkipDest},
        {"objtime", Kw::SkipDest},
        {"shpinst", Kw::SkipDest},
        {"shptxt", Kw::SkipDest},
        {"header", Kw::SkipDest},
        {"headerl", Kw::SkipDest},
        {"headerr", Kw::SkipDest},
        {"headerf", Kw::SkipDest},
        {"footer", Kw::SkipDest},
        {"footerl", Kw::SkipDest},
        {"footerr", Kw::SkipDest},
        {"footerf", Kw::SkipDest},
        {"footnote", Kw::SkipDest},
        {"ftnsep", Kw::SkipDest},
        {"ftnsepc", Kw::SkipDest},
        {"ftncn", Kw::SkipDest},
        {"aftnsep", Kw::SkipDest},
        {"aftnsepc", Kw::SkipDest},
        {"aftncn", Kw::SkipDest},
        {"xe", Kw::SkipDest},
        {"tc", Kw::SkipDest},
        {"txe", Kw::SkipDest},
        {"rxe", Kw::SkipDest},
        {"filetbl", Kw::SkipDest},
        {"revtbl", Kw::SkipDest},
        {"rsidtbl", Kw::SkipDest},
        {"private", Kw::SkipDest},
        {"comment", Kw::SkipDest},
        {"author", Kw::SkipDest},
        {"operator", Kw::SkipDest},
        {"title", Kw::SkipDest},
        {"subject", Kw::SkipDest},
        {"keywords", Kw::SkipDest},
        {"doccomm", Kw::SkipDest},
        {"creatim", Kw::SkipDest},
        {"revtim", Kw::SkipDest},
        {"printim", Kw::SkipDest},
        {"buptim", Kw::SkipDest},
        {"template", Kw::SkipDest},
        {"picprop", Kw::SkipDest},
        {"blipuid", Kw::SkipDest},
        {"themedata", Kw::SkipDest},
        {"colorschememapping", Kw::SkipDest},
        {"latentstyles", Kw::SkipDest},
        {"datastore", Kw::SkipDest},
        {"generator", Kw::SkipDest},
        {"bkmkstart", Kw::SkipDest},
        {"bkmkend", Kw::SkipDest},
        {"atnid", Kw::SkipDest},
        {"atnauthor", Kw::SkipDest},
        {"annotation", Kw::SkipDest},
        {"do", Kw::SkipDest},
        {"fchars", Kw::SkipDest},
        {"lchars", Kw::SkipDest},
        {"pgdsctbl", Kw::SkipDest},
        {"xmlnstbl", Kw::SkipDest},
        {"userprops", Kw::SkipDest},
        {"docvar", Kw::SkipDest},
        {"mmathPr", Kw::SkipDest},
        {"f", Kw::F},
        {"fcharset", Kw::FCharset},
        {"red", Kw::Red},
        {"green", Kw::Green},
        {"blue", Kw::Blue},
        {"pngblip", Kw::PngBlip},
        {"jpegblip", Kw::JpegBlip},
        {"dibitmap", Kw::DiBitmap},
        {"wbitmap", Kw::WBitmap},
        {"wmetafile", Kw::WMetafile},
        {"emfblip", Kw::EmfBlip},
        {"macpict", Kw::MacPict},
        {"picw", Kw::PicW},
        {"pich", Kw::PicH},
        {"picwgoal", Kw::PicWGoal},
        {"pichgoal", Kw::PicHGoal},
        {"picscalex", Kw::PicScaleX},
        {"picscaley", Kw::PicScaleY},
        {"wbmbitspixel", Kw::WbmBitsPixel},
        {"wbmplanes", Kw::WbmPlanes},
        {"wbmwidthbytes", Kw::WbmWidthBytes},
        {"pnlvlblt", Kw::PnLvlBlt},
        {"pnlvlbody", Kw::PnLvlBody},
        {"pnlvlcont", Kw::PnLvlCont},
        {"pnlvl", Kw::PnLvl},
        {"pndec", Kw::PnDec},
        {"pnucltr", Kw::PnUcLtr},
        {"pnlcltr", Kw::PnLcLtr},
        {"pnucrm", Kw::PnUcRm},
        {"pnlcrm", Kw::PnLcRm},
        {"pnstart", Kw::PnStart},
        {"ls", Kw::Ls},
        {"plain", Kw::Plain},
        {"fs", Kw::Fs},
        {"b", Kw::B},
        {"i", Kw::I},
        {"ul", Kw::Ul},
        {"uld", Kw::Ul},
        {"uldb", Kw::Ul},
        {"ulw", Kw::Ul},
        {"uldash", Kw::Ul},
        {"uldashd", Kw::Ul},
        {"uldashdd", Kw::Ul},
        {"ulth", Kw::Ul},
        {"ulwave", Kw::Ul},
        {"ulnone", Kw::UlNone},
        {"strike", Kw::Strike},
        {"striked", Kw::Strike},
        {"cf", Kw::Cf},
        {"cb", Kw::Cb},
        {"highlight", Kw::Highlight},
        {"super", Kw::Super},
        {"sub", Kw::Sub},
        {"nosupersub", Kw::NoSuperSub},
        {"up", Kw::Up},
        {"dn", Kw::Dn},
        {"pard", Kw::Pard},
        {"ql", Kw::Ql},
        {"qc", Kw::Qc},
        {"qr", Kw::Qr},
        {"qj", Kw::Qj},
        {"li", Kw::Li},
        {"lin", Kw::Li},
        {"ri", Kw::Ri},
        {"rin", Kw::Ri},
        {"fi", Kw::Fi},
        {"sb", Kw::Sb},
        {"sa", Kw::Sa},
        {"tx", Kw::Tx},
        {"tqr", Kw::Tqr},
        {"tqc", Kw::Tqc},
        {"tqdec", Kw::Tqdec},
        {"tb", Kw::Tb},
        {"par", Kw::Par},
        {"sect", Kw::Par},
        {"page", Kw::Par},
        {"line", Kw::Line},
        {"tab", Kw::Tab},
        {"cell", Kw::Cell},
        {"row", Kw::Row},
        {"emdash", Kw::EmDash},
        {"endash", Kw::EnDash},
        {"emspace", Kw::EmSpace},
        {"enspace", Kw::EnSpace},
        {"qmspace", Kw::QmSpace},
        {"bullet", Kw::Bullet},
        {"lquote", Kw::LQuote},
        {"rquote", Kw::RQuote},
        {"ldblquote", Kw::LDblQuote},
        {"rdblquote", Kw::RDblQuote},
    };
    return table;
}

// Windows-1252 byte to UTF-16, built once from the text layer's table.
const std::array<char16_t, 256>& cp1252()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString s = QString::fromStdString(text::fromWindows1252(std::string_view(&byte, 1)));
            // A byte that converts to nothing gets the replacement character, so each of the 256
            // entries holds something to show.
            t[b] = s.isEmpty() ? u'\uFFFD' : s.at(0).unicode();
        }
        return t;
    }();
    return table;
}

// Bytes of the Symbol font (character set 2) that have a letter of their own in Unicode: the Greek
// alphabet and the signs notes use. Others are read as code page 1252.
char16_t fromSymbol(unsigned char b)
{
    static constexpr char16_t upper[26] = {u'Α', u'Β', u'Χ', u'Δ', u'Ε', u'Φ', u'Γ', u'Η', u'Ι',
                                           u'ϑ', u'Κ', u'Λ', u'Μ', u'Ν', u'Ο', u'Π', u'Θ', u'Ρ',
                                           u'Σ', u'Τ', u'Υ', u'ς', u'Ω', u'Ξ', u'Ψ', u'Ζ'};
    static constexpr char16_t lower[26] = {u'α', u'β', u'χ', u'δ', u'ε', u'φ', u'γ', u'η', u'ι',
                                           u'ϕ', u'κ', u'λ', u'μ', u'ν', u'ο', u'π', u'θ', u'ρ',
                                           u'σ', u'τ', u'υ', u'ϖ', u'ω', u'ξ', u'ψ', u'ζ'};
    // The tables follow the Symbol font's key positions, not the Greek order: 'C' is index 2 and
    // gives chi, 'G' is index 6 and gives gamma.
    if (b >= 'A' && b <= 'Z') return upper[b - 'A'];
    if (b >= 'a' && b <= 'z') return lower[b - 'a'];
    switch (b) {
    case 0xA3:
        return u'≤';
    case 0xA5:
        return u'∞';
    case 0xAC:
        return u'←';
    case 0xAD:
        return u'↑';
    case 0xAE:
        return u'→';
    case 0xAF:
        return u'↓';
    case 0xB0:
        return u'°';
    case 0xB1:
        return u'±';
    case 0xB3:
        return u'≥';
    case 0xB4:
        return u'×';
    case 0xB7:
        return u'•';
    case 0xB8:
        return u'÷';
    case 0xB9:
        return u'≠';
    case 0xBB:
        return u'≈';
    case 0xD6:
        return u'√';
    default:
        return cp1252()[b];
    }
}

// Answers -1 for anything that is not a hexadecimal digit; callers use that to skip blanks in
// picture data and to detect damaged escapes.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Compares plain ASCII ranges, so the result depends neither on the locale nor on whether char is
// signed, and bytes above 0x7F are not letters.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Negative values are kept, since a hanging indent is a negative first-line indent such as -360;
// sizes that cannot be negative are clamped from 0 where they are read.
int clampTwips(int v)
{
    return std::clamp(v, -kMaxTwips, kMaxTwips);
}

} // namespace

class RtfReader::Impl
{
public:
    Impl(QTextDocument& doc, std::string_view rtf) : doc_(doc), in_(rtf), cursor_(&doc) {}

    bool run(std::string* error);

private:
    QTextDocument& doc_;
    std::string_view in_;
    std::size_t pos_ = 0;
    QTextCursor cursor_;
    std::vector<Group> stack_;
    // Set when the outermost group closes. The main loop stops there, so bytes after the last
    // brace are ignored.
    bool ended_ = false;
    // An empty string means no fault; a non-empty one stops the loop and becomes the error text.
    std::string fault_;

    // Tables of the document.
    std::map<int, Font> fonts_;
    int defaultFont_ = 0;
    std::vector<QColor> colours_; // invalid: automatic

    // Font-table entry being read.
    int fontNumber_ = -1;
    int fontCharset_ = 0;
    std::string fontName_;
    // Colour-table entry being read.
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    bool colourGiven_ = false;

    // Picture being read.
    Picture picture_;
    // First hexadecimal digit of a picture byte, waiting for the second; -1 when none waits. It
    // survives line breaks between the two digits.
    int pendingNibble_ = -1;
    bool pictureTooLarge_ = false;

    // Text waiting to be inserted with one character format.
    QString run_;
    QTextCharFormat runFormat_;
    // Set by whatever may alter the format: a character word, a closed group, a new font or
    // colour. Several changes in a row then cost one comparison when the next character arrives.
    bool formatDirty_ = true;
    // Belongs to the format last built by charFormat, so refreshFormat must run before it is
    // consulted.
    bool symbolFont_ = false;
    // First half of a surrogate pair whose second half has not come yet; 0 when none is pending.
    char16_t highSurrogate_ = 0;
    int skipCount_ = 0; // characters still to drop after \u
    // True just after \*, until the next word, brace or text byte uses it up.
    bool starred_ = false;

    // The list the previous paragraph joined, to continue it.
    QTextList* list_ = nullptr;
    // Block number of the last list item. A list continues only in the block right after it.
    int listBlock_ = -1;
    ListKind listKind_ = ListKind::None;
    int listItems_ = 0;

    Group& top() { return stack_.back(); }
    bool push();
    bool pop();
    void skipGroup();
    void controlWord();
    void controlSymbol(char c);
    // A control word: found in the keyword table, then handled by its family; the families that share
    // the text's groups answer whether the word was theirs.
    void word(std::string_view name, bool hasParam, int param);
    void binaryData(bool hasParam, int param);           // \bin: raw bytes, kept inside a picture
    bool destinationWord(Kw kw);                         // changes what the rest of the group is
    void fontTableWord(Kw kw, int param);                // inside the font table
    void colourTableWord(Kw kw, int param);              // inside the colour table
    void pictureWord(Kw kw, int param);                  // the kind, size and scale of a picture
    void numberingWord(Kw kw, int param);                // the old paragraph numbering (\pn)
    bool documentWord(Kw kw, bool hasParam, int param);  // default font, Unicode characters
    bool characterWord(Kw kw, bool hasParam, int param); // the character format
    bool paragraphWord(Kw kw, int param);                // the paragraph format and tabs
    void specialCharacterWord(Kw kw);                    // breaks, dashes, spaces, quotes in the text
    void textByte(unsigned char b);
    void appendChar(char16_t c);
    void appendUnicode(int code);
    void refreshFormat();
    QTextCharFormat charFormat();
    void flushText();
    void endParagraph();
    void applyParagraph();
    void commitFont();
    void commitColour();
    void startPicture();
    void finishPicture();
};

// Walks the input until it ends, the outer group closes or a fault is set. On a fault the text
// read so far is flushed into the document and the answer is false; truncated input has its open
// groups closed and answers true.
bool RtfReader::Impl::run(std::string* error)
{
    resetDocument(doc_);
    cursor_ = QTextCursor(&doc_);
    while (pos_ < in_.size() && !ended_ && fault_.empty()) {
        const char c = in_[pos_++];
        switch (c) {
        case '{':
            starred_ = false;
            push();
            break;
        case '}':
            starred_ = false;
            pop();
            break;
        case '\\':
            controlWord();
            break;
        case '\r':
        case '\n':
        case '\0':
            // Raw line breaks merely wrap the file and are not text; real breaks come as control
            // words. They leave starred_ alone, so \* and its word may stand on different lines.
            break;
        default:
            starred_ = false;
            // Bytes before the first brace belong to no group and are dropped.
            if (!stack_.empty()) textByte(static_cast<unsigned char>(c));
            break;
        }
    }
    // Truncated text: the groups still open end here, as if closed.
    while (!stack_.empty() && fault_.empty() && !ended_)
        pop();
    // Needed after a fault, when the outer group was not popped and its text still waits in run_.
    flushText();
    if (!fault_.empty()) {
        if (error) *error = fault_;
        return false;
    }
    if (error) error->clear();
    return true;
}

// Opens a group as a copy of its parent. Nesting beyond kMaxDepth is the one fault the pass can
// raise; it sets fault_, and the main loop ends on it whatever this method returns.
bool RtfReader::Impl::push()
{
    if (stack_.size() >= static_cast<std::size_t>(kMaxDepth)) {
        fault_ = "Testo RTF non valido: gruppi annidati oltre " + std::to_string(kMaxDepth) + " livelli";
        return false;
    }
    if (stack_.empty()) {
        stack_.emplace_back();
    } else {
        Group g = top();
        g.ownsPicture = false;
        g.ownsNumbering = false;
        stack_.push_back(std::move(g));
    }
    skipCount_ = 0;
    return true;
}

// Closes a group. Its state is moved out before the stack shrinks, because finishing a picture, a
// font or a numbering needs the old group while the insertion must use the parent's state.
bool RtfReader::Impl::pop()
{
    if (stack_.empty()) return false;
    skipCount_ = 0;
    if (stack_.size() == 1) {
        // The document's own group ends: its last paragraph takes the properties now in force.
        flushText();
        // Must run before the pop, since the paragraph's properties are read from the top of the
        // stack.
        applyParagraph();
    }
    Group g = std::move(top());
    stack_.pop_back();
    // The parent's format is in force again, so it has to be compared with that of the waiting run
    // before the next character.
    formatDirty_ = true;
    if (g.ownsPicture) finishPicture();
    // Registers a font whose name had no closing semicolon. When the semicolon did come,
    // fontNumber_ is already -1 and the call adds nothing.
    if (g.dest == Dest::FontTable) commitFont();
    if (g.ownsNumbering && !stack_.empty()) {
        // Numbering is declared in a group of its own but describes the paragraph around it: after
        // {\*\pn\pnlvlblt} the parent carries the bullet, which would otherwise vanish with the
        // group.
        top().para.list = g.para.list;
        top().para.listStart = g.para.listStart;
    }
    if (stack_.empty()) ended_ = true; // the document's own group is closed: what follows is not part of it
    return true;
}

// Passes over the rest of the current group (its closing brace included) without interpreting it,
// then drops its state. Escaped braces and \bin data do not count as braces.
void RtfReader::Impl::skipGroup()
{
    // Starts at 1 for the group already open, whose brace was consumed earlier. In "a{b}c}" the
    // depth goes 2, 1, 0 and the scan stops at the last brace.
    long depth = 1;
    while (pos_ < in_.size()) {
        const char c = in_[pos_++];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) break;
        } else if (c == '\\' && pos_ < in_.size()) {
            const char n = in_[pos_];
            // An escaped symbol is passed over as a pair, so \{ and \} leave the depth unchanged.
            if (!isLetter(n)) {
                ++pos_;
                continue;
            }
            std::size_t start = pos_;
            while (pos_ < in_.size() && isLetter(in_[pos_]))
                ++pos_;
            // The bytes after \bin can contain braces by chance. They must be jumped over by their
            // declared length, or the depth count would go wrong.
            const bool bin = in_.substr(start, pos_ - start) == "bin";
            long long value = 0;
            int digits = 0;
            while (pos_ < in_.size() && isDigit(in_[pos_])) {
                // Digits past the twelfth are passed over without being added, which keeps the
                // value within range; the jump is also limited to the bytes that remain.
                if (digits++ < 12) value = value * 10 + (in_[pos_] - '0');
                ++pos_;
            }
            if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
            if (bin && value > 0)
                pos_ += static_cast<std::size_t>(std::min<long long>(value, in_.size() - pos_));
        }
    }
    // The closing brace was consumed here, so the main loop will not call pop for this group; its
    // state is dropped directly.
    stack_.pop_back();
    formatDirty_ = true;
    skipCount_ = 0;
    if (stack_.empty()) ended_ = true;
}

// Splits off a name, an optional signed number and one delimiter, then passes them to `word`. In
// "\li-360 x" it takes "li" and -360, swallows the blank and leaves "x" as text. A backslash
// before a non-letter goes to controlSymbol instead.
void RtfReader::Impl::controlWord()
{
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!isLetter(c)) {
        ++pos_;
        controlSymbol(c);
        return;
    }
    const std::size_t start = pos_;
    while (pos_ < in_.size() && isLetter(in_[pos_]))
        ++pos_;
    std::string_view name = in_.substr(start, pos_ - start);
    bool hasParam = false;
    long long value = 0;
    bool negative = false;
    // A minus sign belongs to the word only when a digit follows; otherwise it stays in the input
    // as text.
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && isDigit(in_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    int digits = 0;
    while (pos_ < in_.size() && isDigit(in_[pos_])) {
        // Digits beyond the tenth cannot change a clamped value; they are passed over.
        if (digits++ < 10) value = value * 10 + (in_[pos_] - '0');
        ++pos_;
    }
    hasParam = digits > 0;
    // The limit is applied before the sign, so both the value and its negative fit in an int.
    value = std::min<long long>(value, INT_MAX);
    // Exactly one blank ends the word and is not text; a second blank is shown.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    if (stack_.empty()) return;
    if (name.size() > static_cast<std::size_t>(kMaxWordLength)) name = {};
    word(name, hasParam, static_cast<int>(negative ? -value : value));
}

void RtfReader::Impl::controlSymbol(char c)
{
    if (stack_.empty()) return;
    if (c == '*') {
        starred_ = true;
        return;
    }
    // Any symbol other than \* breaks the link between a star and the word it marks.
    starred_ = false;
    const Dest dest = top().dest;
    switch (c) {
    case '\'': {
        // Two digits make one byte: \'e8 gives 14 * 16 + 8 = 232. With no valid first digit
        // nothing after the quote is consumed, and those characters are read as ordinary text.
        int hi = pos_ < in_.size() ? hexValue(in_[pos_]) : -1;
        int lo = pos_ + 1 < in_.size() ? hexValue(in_[pos_ + 1]) : -1;
        if (hi < 0) return;
        if (lo < 0) { // a damaged escape: its one digit is not text
            ++pos_;
            return;
        }
        pos_ += 2;
        const auto byte = static_cast<unsigned char>(hi * 16 + lo);
        if (dest == Dest::FontTable) {
            if (fontName_.size() < static_cast<std::size_t>(kMaxFontName))
                fontName_.push_back(static_cast<char>(byte));
        } else if (dest == Dest::Text) {
            textByte(byte);
        }
        return;
    }
    case '\\':
    case '{':
    case '}':
        textByte(static_cast<unsigned char>(c));
        return;
    case '\r':
    case '\n':
        // A backslash before a line break ends the paragraph, as \par does, while a bare line
        // break is ignored.
        if (dest == Dest::Text) endParagraph();
        return;
    case '~':
        if (dest == Dest::Text) appendChar(u'\u00A0');
        return;
    case '_':
        if (dest == Dest::Text) appendChar(u'\u2011');
        return;
    case '\t':
        if (dest == Dest::Text) appendChar(u'\t');
        return;
    default:
        // \- (optional hyphen), \| and \: (old formula and index marks) show nothing.
        if (skipCount_ > 0) --skipCount_;
        return;
    }
}

void RtfReader::Impl::word(std::string_view name, bool hasParam, int param)
{
    const auto& table = keywords();
    const auto it = table.find(name);
    const bool starred = starred_;
    starred_ = false;
    if (it == table.end()) {
        // The star means the group may be dropped by a reader that does not know the word. Without
        // it, an unknown word is ignored and the group's text is still shown.
        if (starred && stack_.size() > 1) {
            skipGroup();
            return;
        }
        if (skipCount_ > 0) --skipCount_;
        return;
    }
    const Kw kw = it->second;
    // Handled before the fallback count, because its raw bytes must be stepped over even when the
    // word itself would be dropped; read as RTF they could open or close groups.
    if (kw == Kw::Bin) {
        binaryData(hasParam, param);
        return;
    }
    if (skipCount_ > 0) {
        // A control word counts as one character of the fallback and is dropped whole.
        --skipCount_;
        return;
    }
    // The document's own group never changes destination: a damaged header must not hide the text.
    const bool root = stack_.size() == 1;
    if (!root && destinationWord(kw)) return;
    if (starred && !root) {
        // A {\* ...} group that names a word we know but not as a destination: not ours to show.
        skipGroup();
        return;
    }

    switch (top().dest) {
    case Dest::FontTable:
        fontTableWord(kw, param);
        return;
    case Dest::ColourTable:
        colourTableWord(kw, param);
        return;
    case Dest::Picture:
        pictureWord(kw, param);
        return;
    case Dest::Numbering:
        numberingWord(kw, param);
        return;
    case Dest::Skip:
        return;
    case Dest::Text:
    case Dest::Container:
        break;
    }
    // The order puts document words before character and paragraph words, and `||` stops at the
    // first family that claims the word. Format words also act in a Container, whose sub-groups
    // then inherit them; characters are produced for shown text alone.
    if (documentWord(kw, hasParam, param) || characterWord(kw, hasParam, param) || paragraphWord(kw, param))
        return;
    if (top().dest == Dest::Text) specialCharacterWord(kw);
}

// Appends the raw bytes to the picture, or just passes over them in another destination. The
// length is cut to what remains of the input, and a missing or negative number counts as zero.
void RtfReader::Impl::binaryData(bool hasParam, int param)
{
    const std::size_t n =
        hasParam && param > 0 ? std::min<std::size_t>(static_cast<std::size_t>(param), in_.size() - pos_) : 0;
    if (top().dest == Dest::Picture && !pictureTooLarge_) {
        if (picture_.data.size() + static_cast<qsizetype>(n) > kMaxPictureBytes)
            pictureTooLarge_ = true;
        else
            picture_.data.append(in_.data() + pos_, static_cast<qsizetype>(n));
    }
    // The position advances even when the bytes were not kept, so the parser resumes after the
    // binary data.
    pos_ += n;
}

// Sets the use of the current group and answers true when the word was a destination. After
// skipGroup the reference `g` no longer names a live group, so each such path returns without
// using it again.
bool RtfReader::Impl::destinationWord(Kw kw)
{
    Group& g = top();
    switch (kw) {
    case Kw::SkipDest:
        skipGroup();
        return true;
    case Kw::FontTable:
        g.dest = Dest::FontTable;
        fontNumber_ = -1;
        return true;
    case Kw::ColourTable:
        g.dest = Dest::ColourTable;
        colourGiven_ = false;
        red_ = green_ = blue_ = 0;
        return true;
    case Kw::Pict:
        if (g.dest == Dest::Picture) {
            skipGroup(); // a picture inside a picture is not one we can place
            return true;
        }
        if (g.dest != Dest::Text && g.dest != Dest::Container) {
            skipGroup();
            return true;
        }
        // Text before the picture goes into the document now, so that the image lands after it.
        flushText();
        g.dest = Dest::Picture;
        g.ownsPicture = true;
        startPicture();
        return true;
    case Kw::Object:
    case Kw::Field:
    case Kw::Shape:
    case Kw::ShapePict:
        if (g.dest == Dest::Text || g.dest == Dest::Container)
            g.dest = Dest::Container;
        else
            skipGroup();
        return true;
    case Kw::Result:
    case Kw::FieldResult:
    case Kw::ShapeResult:
        if (g.dest == Dest::Text || g.dest == Dest::Container)
            g.dest = Dest::Text;
        else
            skipGroup();
        return true;
    case Kw::Numbering:
        if (g.dest == Dest::Text || g.dest == Dest::Container) {
            g.dest = Dest::Numbering;
            g.ownsNumbering = true;
            // A numbering group that names no kind gives a bullet. The words that follow in the
            // group replace this default.
            g.para.list = ListKind::Bullet;
            g.para.listStart = 1;
        } else {
            skipGroup();
        }
        return true;
    default:
        return false;
    }
}

void RtfReader::Impl::fontTableWord(Kw kw, int param)
{
    if (kw == Kw::F) {
        // A new \f ends the entry before it, which registers a font even if its semicolon is
        // missing.
        commitFont();
        fontNumber_ = std::clamp(param, 0, 32767);
        fontCharset_ = 0;
        fontName_.clear();
    } else if (kw == Kw::FCharset) {
        fontCharset_ = param;
    }
}

// Collects the three components; the semicolon read by textByte stores them. An entry with none of
// them stays automatic, which is different from black given as three zeros.
void RtfReader::Impl::colourTableWord(Kw kw, int param)
{
    if (kw == Kw::Red || kw == Kw::Green || kw == Kw::Blue) {
        const int v = std::clamp(param, 0, 255);
        (kw == Kw::Red ? red_ : kw == Kw::Green ? green_ : blue_) = v;
        colourGiven_ = true;
    }
}

void RtfReader::Impl::pictureWord(Kw kw, int param)
{
    switch (kw) {
    case Kw::PngBlip:
        picture_.kind = PictureKind::Png;
        break;
    case Kw::JpegBlip:
        picture_.kind = PictureKind::Jpeg;
        break;
    case Kw::DiBitmap:
        picture_.kind = PictureKind::Dib;
        break;
    case Kw::WBitmap:
        picture_.kind = PictureKind::Ddb;
        break;
    case Kw::WMetafile:
        picture_.kind = PictureKind::Wmf;
        break;
    case Kw::EmfBlip:
        picture_.kind = PictureKind::Emf;
        break;
    case Kw::MacPict:
        picture_.kind = PictureKind::MacPict;
        break;
    case Kw::PicW:
        // Numbers of the picture header are limited on entry, so that a damaged one cannot ask for
        // an absurd image later.
        picture_.width = std::clamp(param, 0, 1'000'000);
        break;
    case Kw::PicH:
        picture_.height = std::clamp(param, 0, 1'000'000);
        break;
    case Kw::PicWGoal:
        picture_.goalWidth = std::clamp(param, 0, kMaxTwips);
        break;
    case Kw::PicHGoal:
        picture_.goalHeight = std::clamp(param, 0, kMaxTwips);
        break;
    case Kw::PicScaleX:
        picture_.scaleX = std::clamp(param, 1, 1000);
        break;
    case Kw::PicScaleY:
        picture_.scaleY = std::clamp(param, 1, 1000);
        break;
    case Kw::WbmBitsPixel:
        picture_.bitsPerPixel = std::clamp(param, 0, 64);
        break;
    case Kw::WbmPlanes:
        picture_.planes = std::clamp(param, 0, 64);
        break;
    case Kw::WbmWidthBytes:
        picture_.widthBytes = std::clamp(param, 0, 1'000'000);
        break;
    default:
        break;
    }
}

// Works on the state of the numbering group; pop copies the list kind and start to the enclosing
// group when it closes.
void RtfReader::Impl::numberingWord(Kw kw, int param)
{
    ParaState& pa = top().para;
    switch (kw) {
    case Kw::PnLvlBlt:
        pa.list = ListKind::Bullet;
        break;
    case Kw::PnLvlBody:
    case Kw::PnLvl:
    case Kw::PnDec:
        pa.list = ListKind::Decimal;
        break;
    case Kw::PnUcLtr:
        pa.list = ListKind::UpperAlpha;
        break;
    case Kw::PnLcLtr:
        pa.list = ListKind::LowerAlpha;
        break;
    case Kw::PnUcRm:
        pa.list = ListKind::UpperRoman;
        break;
    case Kw::PnLcRm:
        pa.list = ListKind::LowerRoman;
        break;
    case Kw::PnStart:
        pa.listStart = std::clamp(param, 0, 32767);
        break;
    default:
        break;
    }
}

bool RtfReader::Impl::documentWord(Kw kw, bool hasParam, int param)
{
    Group& g = top();
    switch (kw) {
    case Kw::Deff:
        defaultFont_ = std::clamp(param, 0, 32767);
        return true;
    case Kw::Uc:
        g.unicodeSkip = std::clamp(param, 0, 16);
        return true;
    case Kw::U:
        if (g.dest == Dest::Text && hasParam) {
            // Values outside a signed or unsigned 16-bit number name no character.
            if (param >= -32768 && param <= 65535) appendUnicode(param < 0 ? param + 65536 : param);
            skipCount_ = g.unicodeSkip;
        }
        return true;
    default:
        return false;
    }
}

bool RtfReader::Impl::characterWord(Kw kw, bool hasParam, int param)
{
    CharState& ch = top().chr;
    // A toggle without a number, or with any number but 0, switches on: \b and \b1 start bold, \b0
    // ends it.
    const bool on = !hasParam || param != 0;
    switch (kw) {
    case Kw::Plain:
        ch = CharState{};
        formatDirty_ = true;
        return true;
    case Kw::F:
        ch.font = std::clamp(param, 0, 32767);
        formatDirty_ = true;
        return true;
    case Kw::Fs:
        // The size is in half points; without a number it is 24, that is 12 points.
        ch.halfPoints = hasParam ? std::clamp(param, 1, kMaxHalfPoints) : 24;
        formatDirty_ = true;
        return true;
    case Kw::B:
        ch.bold = on;
        formatDirty_ = true;
        return true;
    case Kw::I:
        ch.italic = on;
        formatDirty_ = true;
        return true;
    case Kw::Ul:
        ch.underline = on;
        formatDirty_ = true;
        return true;
    case Kw::UlNone:
        ch.underline = false;
        formatDirty_ = true;
        return true;
    case Kw::Strike:
        ch.strike = on;
        formatDirty_ = true;
        return true;
    case Kw::Cf:
        // Negative indexes become 0, the automatic colour. An index too large is kept and checked
        // against the table in charFormat.
        ch.colour = std::max(param, 0);
        formatDirty_ = true;
        return true;
    case Kw::Cb:
    case Kw::Highlight:
        ch.background = std::max(param, 0);
        formatDirty_ = true;
        return true;
    case Kw::Super:
        ch.vertical = on ? 1 : 0;
        formatDirty_ = true;
        return true;
    case Kw::Sub:
        ch.vertical = on ? -1 : 0;
        formatDirty_ = true;
        return true;
    case Kw::NoSuperSub:
        ch.vertical = 0;
        formatDirty_ = true;
        return true;
    case Kw::Up:
        // A raised or lowered baseline is reduced to superscript or subscript; the distance itself
        // is not kept.
        ch.vertical = param != 0 ? 1 : 0;
        formatDirty_ = true;
        return true;
    case Kw::Dn:
        ch.vertical = param != 0 ? -1 : 0;
        formatDirty_ = true;
        return true;
    default:
        return false;
    }
}

bool RtfReader::Impl::paragraphWord(Kw kw, int param)
{
    ParaState& pa = top().para;
    switch (kw) {
    case Kw::Pard:
        pa = ParaState{};
        return true;
    case Kw::Ql:
        pa.align = Qt::AlignLeft;
        return true;
    case Kw::Qc:
        pa.align = Qt::AlignHCenter;
        return true;
    case Kw::Qr:
        pa.align = Qt::AlignRight;
        return true;
    case Kw::Qj:
        pa.align = Qt::AlignJustify;
        return true;
    case Kw::Li:
        pa.left = clampTwips(param);
        return true;
    case Kw::Ri:
        pa.right = clampTwips(param);
        return true;
    case Kw::Fi:
        pa.first = clampTwips(param);
        return true;
    case Kw::Sb:
        pa.before = std::clamp(param, 0, kMaxTwips);
        return true;
    case Kw::Sa:
        pa.after = std::clamp(param, 0, kMaxTwips);
        return true;
    case Kw::Tqr:
        pa.nextTabType = QTextOption::RightTab;
        return true;
    case Kw::Tqc:
        pa.nextTabType = QTextOption::CenterTab;
        return true;
    case Kw::Tqdec:
        pa.nextTabType = QTextOption::DelimiterTab;
        return true;
    case Kw::Tx:
    case Kw::Tb:
        // Stops past the limit are dropped, yet the waiting type is still reset so that it cannot
        // pass to a later stop.
        if (pa.tabs.size() < kMaxTabs) pa.tabs.push_back({std::clamp(param, 0, kMaxTwips), pa.nextTabType});
        pa.nextTabType = QTextOption::LeftTab;
        return true;
    case Kw::Ls:
        // List tables are skipped, so \ls cannot tell the kind of list; a bullet stands in unless
        // \pn already gave one.
        if (param > 0 && pa.list == ListKind::None) pa.list = ListKind::Bullet;
        return true;
    default:
        return false;
    }
}

void RtfReader::Impl::specialCharacterWord(Kw kw)
{
    switch (kw) {
    case Kw::Par:
    case Kw::Row:
        endParagraph();
        break;
    case Kw::Line:
        // The line separator breaks the line without starting a new block, so paragraph properties
        // and lists are not affected.
        appendChar(u'\u2028');
        break;
    case Kw::Tab:
    // Tables are flattened: cells are parted by tabs, and the end of a row ends the paragraph.
    case Kw::Cell:
        appendChar(u'\t');
        break;
    case Kw::EmDash:
        appendChar(u'\u2014');
        break;
    case Kw::EnDash:
        appendChar(u'\u2013');
        break;
    case Kw::EmSpace:
        appendChar(u'\u2003');
        break;
    case Kw::EnSpace:
        appendChar(u'\u2002');
        break;
    case Kw::QmSpace:
        appendChar(u'\u2005');
        break;
    case Kw::Bullet:
        appendChar(u'\u2022');
        break;
    case Kw::LQuote:
        appendChar(u'\u2018');
        break;
    case Kw::RQuote:
        appendChar(u'\u2019');
        break;
    case Kw::LDblQuote:
        appendChar(u'\u201C');
        break;
    case Kw::RDblQuote:
        appendChar(u'\u201D');
        break;
    default:
        break;
    }
}

// Sends one byte where the group's destination wants it: shown text, a font name, the end of a
// colour entry, or a hexadecimal digit of a picture. Containers and numbering groups ignore it.
void RtfReader::Impl::textByte(unsigned char b)
{
    switch (top().dest) {
    case Dest::Text:
        if (skipCount_ > 0) {
            --skipCount_;
            return;
        }
        // Must come before the test below, since building the format is what sets symbolFont_.
        refreshFormat();
        if (symbolFont_ && b >= 0x20)
            appendChar(fromSymbol(b));
        else if (b < 0x80)
            appendChar(static_cast<char16_t>(b));
        else
            appendChar(cp1252()[b]);
        return;
    case Dest::FontTable:
        if (b == ';')
            commitFont();
        else if (fontNumber_ >= 0 && fontName_.size() < static_cast<std::size_t>(kMaxFontName))
            fontName_.push_back(static_cast<char>(b));
        return;
    case Dest::ColourTable:
        if (b == ';') commitColour();
        return;
    case Dest::Picture: {
        // Blanks and other characters that are not hexadecimal digits are ignored between the
        // digits of a picture.
        const int v = hexValue(static_cast<char>(b));
        if (v < 0 || pictureTooLarge_) return;
        if (pendingNibble_ < 0) {
            pendingNibble_ = v;
            return;
        }
        // Past the limit the picture is given up entirely: the data is released, later digits are
        // ignored and finishPicture inserts nothing.
        if (picture_.data.size() >= kMaxPictureBytes) {
            pictureTooLarge_ = true;
            picture_.data.clear();
            return;
        }
        // Two digits make one byte: '4' then 'D' give 4 * 16 + 13 = 77.
        picture_.data.append(static_cast<char>(pendingNibble_ * 16 + v));
        pendingNibble_ = -1;
        return;
    }
    case Dest::Container:
    case Dest::Numbering:
    case Dest::Skip:
        return;
    }
}

void RtfReader::Impl::appendUnicode(int code)
{
    refreshFormat();
    appendChar(static_cast<char16_t>(code));
}

void RtfReader::Impl::appendChar(char16_t c)
{
    if (QChar::isHighSurrogate(c)) {
        if (highSurrogate_ != 0) appendChar(u'\uFFFD');
        highSurrogate_ = c;
        return;
    }
    refreshFormat();
    // A second half completes the pair and both units enter the run together; one without a first
    // half is shown as U+FFFD.
    if (QChar::isLowSurrogate(c)) {
        if (highSurrogate_ == 0) {
            run_.append(QChar(u'\uFFFD'));
        } else {
            run_.append(QChar(highSurrogate_));
            run_.append(QChar(c));
        }
        highSurrogate_ = 0;
        return;
    }
    // An ordinary character after a lone first half: the half becomes U+FFFD so that the run stays
    // valid UTF-16.
    if (highSurrogate_ != 0) {
        run_.append(QChar(u'\uFFFD'));
        highSurrogate_ = 0;
    }
    if (c == u'\u2029') { // a paragraph separator character ends the paragraph, as \par does
        endParagraph();
        return;
    }
    // Control characters would be taken by the document as structure (new blocks, objects); they
    // carry no text of a note.
    if ((c < 0x20 && c != u'\t') || c == 0x7F || c == u'\uFEFF') return;
    // The object placeholder would stand for an image that does not exist, and the other two are
    // not characters; all three become U+FFFD.
    if (c == QChar::ObjectReplacementCharacter || c == u'\uFFFF' || c == u'\uFFFE') c = u'\uFFFD';
    run_.append(QChar(c));
}

void RtfReader::Impl::refreshFormat()
{
    if (!formatDirty_) return;
    formatDirty_ = false;
    QTextCharFormat f = charFormat();
    // Words that set what was already in force do not split the run. When the format does differ,
    // the waiting text is inserted with the old one first.
    if (f != runFormat_) {
        flushText();
        runFormat_ = f;
    }
}

// Builds the Qt format from the top state and the tables as read so far. It also updates
// symbolFont_, so calling it has an effect beyond its result.
QTextCharFormat RtfReader::Impl::charFormat()
{
    QTextCharFormat f;
    if (stack_.empty()) return f;
    const CharState& ch = stack_.back().chr;
    const int index = ch.font >= 0 ? ch.font : defaultFont_;
    auto font = fonts_.find(index);
    // An unknown font number falls back to the \deff font and, when that is missing too, to the
    // default face below.
    if (font == fonts_.end()) font = fonts_.find(defaultFont_);
    const bool symbol = font != fonts_.end() && font->second.charset == 2;
    symbolFont_ = symbol;
    // Text of a symbol font is turned into its own Unicode letters, which the default face shows.
    if (font != fonts_.end() && !symbol && !font->second.family.isEmpty())
        f.setFontFamilies(QStringList{font->second.family});
    else
        f.setFontFamilies(QStringList{QString::fromLatin1(kDefaultFace)});
    // Half points are divided as a double, so 21 gives 10.5 points. Zero means no size was stated.
    f.setFontPointSize(ch.halfPoints > 0 ? ch.halfPoints / 2.0 : kDefaultPointSize);
    if (ch.bold) f.setFontWeight(QFont::Bold);
    if (ch.italic) f.setFontItalic(true);
    if (ch.underline) f.setFontUnderline(true);
    if (ch.strike) f.setFontStrikeOut(true);
    // Index 0, an index beyond the table and an automatic entry all leave the foreground unset, so
    // the document's own text colour applies.
    if (ch.colour > 0 && static_cast<std::size_t>(ch.colour) < colours_.size() &&
        colours_[ch.colour].isValid())
        f.setForeground(colours_[ch.colour]);
    if (ch.background > 0 && static_cast<std::size_t>(ch.background) < colours_.size() &&
        colours_[ch.background].isValid())
        f.setBackground(colours_[ch.background]);
    if (ch.vertical > 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (ch.vertical < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return f;
}

void RtfReader::Impl::flushText()
{
    // A first half still pending here can no longer be completed within this run, so it is shown
    // as U+FFFD.
    if (highSurrogate_ != 0) {
        run_.append(QChar(u'\uFFFD'));
        highSurrogate_ = 0;
    }
    if (run_.isEmpty()) return;
    cursor_.insertText(run_, runFormat_);
    run_.clear();
}

// Ends the paragraph in a fixed order: text first, then the properties of the block that holds it,
// then a new block. The new block starts with an empty format and gets its own when it ends in
// turn.
void RtfReader::Impl::endParagraph()
{
    refreshFormat();
    flushText();
    applyParagraph();
    cursor_.insertBlock(QTextBlockFormat(), charFormat());
}

// Gives the paragraph the cursor is in the paragraph state now in force: RTF states a paragraph's
// properties anywhere before its end.
void RtfReader::Impl::applyParagraph()
{
    if (stack_.empty()) return;
    const ParaState& pa = top().para;
    QTextBlockFormat bf;
    bf.setAlignment(pa.align);
    bf.setLeftMargin(pa.left / kTwipsPerPixel);
    bf.setRightMargin(pa.right / kTwipsPerPixel);
    bf.setTopMargin(pa.before / kTwipsPerPixel);
    bf.setBottomMargin(pa.after / kTwipsPerPixel);
    if (pa.list == ListKind::None) {
        bf.setTextIndent(pa.first / kTwipsPerPixel);
    } else {
        // The bullet hangs in the left indent as the first line's indent puts it in RichEdit.
        bf.setProperty(kListFirstIndentProperty, pa.first);
    }
    if (!pa.tabs.empty()) {
        QList<QTextOption::Tab> tabs;
        for (const TabStop& t : pa.tabs)
            tabs.append(QTextOption::Tab(t.twips / kTwipsPerPixel, t.type,
                                         t.type == QTextOption::DelimiterTab ? QChar(',') : QChar()));
        bf.setTabPositions(tabs);
    }
    // Taken before the list calls, so that its number can be compared with that of the previous
    // item.
    QTextBlock block = cursor_.block();
    cursor_.setBlockFormat(bf);
    // An empty paragraph shows the character format in force at its end, as its paragraph mark has.
    if (block.length() <= 1) cursor_.setBlockCharFormat(charFormat());
    if (pa.list == ListKind::None) {
        list_ = nullptr;
        // Forgetting the list here makes a later item start a new one, even when it has the same
        // kind.
        return;
    }
    // Qt marks every item of a list changed each time one joins it, so one list of n items costs n²
    // to read. Bullets show no numbers: a long run of them becomes lists of at most kBulletsPerList
    // items, which look and are written the same. Numbered lists stay whole, since their numbers
    // count from the start of the list.
    const bool full = pa.list == ListKind::Bullet && listItems_ >= kBulletsPerList;
    // The paragraph joins when the list exists, has the same kind, ended in the block just before
    // and is not full. For 70 consecutive bullets this gives lists of 32, 32 and 6 items.
    if (list_ && listKind_ == pa.list && listBlock_ == block.blockNumber() - 1 && !full) {
        list_->add(block);
        ++listItems_;
    } else {
        QTextListFormat lf;
        switch (pa.list) {
        case ListKind::Decimal:
            lf.setStyle(QTextListFormat::ListDecimal);
            break;
        case ListKind::LowerAlpha:
            lf.setStyle(QTextListFormat::ListLowerAlpha);
            break;
        case ListKind::UpperAlpha:
            lf.setStyle(QTextListFormat::ListUpperAlpha);
            break;
        case ListKind::LowerRoman:
            lf.setStyle(QTextListFormat::ListLowerRoman);
            break;
        case ListKind::UpperRoman:
            lf.setStyle(QTextListFormat::ListUpperRoman);
            break;
        default:
            lf.setStyle(QTextListFormat::ListDisc);
            break;
        }
        // The indent comes from the paragraph's own margins, so the list must not add one.
        lf.setIndent(0);
        // Stored only when it says something: bullets have no start, and 1 is what a missing
        // property stands for.
        if (pa.list != ListKind::Bullet && pa.listStart != 1)
            lf.setProperty(kListStartProperty, pa.listStart);
        list_ = cursor_.createList(lf);
        listKind_ = pa.list;
        listItems_ = 1;
    }
    listBlock_ = block.blockNumber();
}

// Stores the font entry being read and makes its number invalid, so a second call for the same
// entry does nothing. A number defined twice keeps the later font.
void RtfReader::Impl::commitFont()
{
    if (fontNumber_ >= 0) {
        QString name = QString::fromStdString(text::fromWindows1252(text::trim(fontName_))).trimmed();
        fonts_[fontNumber_] = Font{name, fontCharset_};
        // Text already under this number may now resolve to another family, so the format has to
        // be built again.
        formatDirty_ = true;
    }
    fontNumber_ = -1;
    fontName_.clear();
}

// Stores one entry at each semicolon. In "{\colortbl ;\red255\green0\blue0;}" the first semicolon
// adds an automatic colour at index 0 and the second puts red at index 1, the number \cf1 refers
// to.
void RtfReader::Impl::commitColour()
{
    if (colours_.size() < kMaxColours)
        colours_.push_back(colourGiven_ ? QColor(red_, green_, blue_) : QColor());
    red_ = green_ = blue_ = 0;
    colourGiven_ = false;
    formatDirty_ = true;
}

void RtfReader::Impl::startPicture()
{
    picture_ = Picture{};
    pendingNibble_ = -1;
    pictureTooLarge_ = false;
}

// Decodes the collected bytes and inserts the image at the cursor. A picture that is empty, too
// large or not decodable is left out, and the text around it is still read.
void RtfReader::Impl::finishPicture()
{
    QByteArray data;
    // Taking the bytes out first means that they are released even when the method returns early.
    std::swap(data, picture_.data);
    if (pictureTooLarge_ || data.isEmpty()) return;
    picture_.data = std::move(data);
    const QImage image = picture_.toImage();
    picture_.data = QByteArray(); // the bytes are not kept beside the image
    if (image.isNull()) return;
    flushText();
    QTextImageFormat f;
    // The document stores the image as a resource, and the text refers to it by the name returned
    // here.
    f.setName(addImageResource(doc_, image));
    const QSizeF size = picture_.displaySize(image);
    f.setWidth(size.width());
    f.setHeight(size.height());
    cursor_.insertImage(f);
}

RtfReader::RtfReader(QTextDocument& doc) : doc_(doc) {}

RtfReader::~RtfReader() = default;

bool RtfReader::read(std::string_view rtf, std::string* error)
{
    if (!looksLikeRtf(rtf)) {
        // A refused text still empties the document, so no earlier content can be taken for the
        // result.
        resetDocument(doc_);
        if (error) *error = "Il testo non è in formato RTF";
        return false;
    }
    // The state of a pass lives in this local object, so one reader can be used again and starts
    // afresh each time.
    Impl impl(doc_, rtf);
    return impl.run(error);
}

} // namespace clinora::rtf
