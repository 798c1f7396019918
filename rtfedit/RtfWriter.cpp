// The RTF writer: a font and colour table gathered from the document, then one pass over its blocks
// writing only the properties that change.
#include "rtfedit/RtfWriter.h"

#include "platform/text/Text.h"
#include "rtfedit/Picture.h"
#include "rtfedit/Rtf.h"
#include "rtfedit/RtfReader.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace clinora::rtf {

namespace {

// The character formatting that the output currently stands at. charProperties builds the state a
// run needs, writes only the fields that differ and keeps the result for the next run. The effects
// start at what RTF assumes anyway, so plain text gets no \b0 or \i0. Font and size start at -1,
// which no run can have, so the first run writes both.
struct CharState
{
    int font = -1; // -1: not written yet
    int halfPoints = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // 0 is the automatic colour, the empty first entry of the colour table; real colours start at
    // 1. The same holds for the background.
    int colour = 0;
    int background = 0;
    // 1 is superscript, -1 subscript, 0 the baseline.
    int vertical = 0;
};

// Clamping comes before rounding so that a huge margin or picture size still fits an int.
int twips(double pixels)
{
    return static_cast<int>(std::lround(std::clamp(pixels * kTwipsPerPixel, -1.0e6, 1.0e6)));
}

// UTF-16 unit to its Windows-1252 byte, for the units above 0x7F that the code page has.
const std::unordered_map<char16_t, unsigned char>& cp1252Bytes()
{
    // Built once, on first use, by decoding each byte from 0x80 to 0xFF and turning the result
    // round. Byte 0x80 decodes to the euro sign U+20AC, for example, so appendText finds 0x80 for
    // it and writes \'80.
    static const std::unordered_map<char16_t, unsigned char> table = [] {
        std::unordered_map<char16_t, unsigned char> t;
        for (int b = 0x80; b < 0x100; ++b) {
            const char byte = static_cast<char>(b);
            const QString s = QString::fromStdString(text::fromWindows1252(std::string_view(&byte, 1)));
            // The five bytes the code page leaves undefined decode to C1 controls: not worth writing.
            if (s.size() == 1 && !(s.at(0).unicode() >= 0x80 && s.at(0).unicode() < 0xA0))
                t.emplace(s.at(0).unicode(), static_cast<unsigned char>(b));
        }
        return t;
    }();
    return table;
}

// High digit first, as both users need it: the \'xx escapes and the picture data.
void appendHexByte(std::string& out, unsigned char b)
{
    static constexpr char digits[] = "0123456789abcdef";
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
}

// Text escaped for RTF: backslash and braces escaped, tabs and line breaks as control words, bytes of
// code page 1252 as \'xx, everything else as \uN with '?' for readers without Unicode.
void appendText(std::string& out, const QString& text)
{
    const auto& bytes = cp1252Bytes();
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c == u'\t') {
            // The space ends the control word and is not text; without it a following letter would
            // become part of the word's name.
            out += "\\tab ";
        } else if (c == u'\u2028') {
            out += "\\line ";
        } else if (c < 0x20 || c == 0x7F || c == QChar::ObjectReplacementCharacter || c == u'\u2029') {
            // Structure characters of the document, not text.
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (auto it = bytes.find(c); it != bytes.end()) {
            out += "\\'";
            appendHexByte(out, it->second);
        } else {
            out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
        }
    }
}

// Matches the whole name, ignoring case, so "arial" is \fswiss but "Arial Narrow" falls through to
// \fnil.
const char* familyClass(const QString& family)
{
    static const QStringList swiss = {
        "Arial",   "Helvetica", "Verdana",     "Tahoma",         "MS Sans Serif", "Microsoft Sans Serif",
        "Calibri", "Segoe UI",  "DejaVu Sans", "Liberation Sans"};
    static const QStringList roman = {"Times New Roman", "Times",        "Georgia",         "Garamond",
                                      "MS Serif",        "DejaVu Serif", "Liberation Serif"};
    static const QStringList modern = {"Courier New",    "Courier",          "Consolas",
                                       "Lucida Console", "DejaVu Sans Mono", "Liberation Mono"};
    if (swiss.contains(family, Qt::CaseInsensitive)) return "\\fswiss";
    if (roman.contains(family, Qt::CaseInsensitive)) return "\\froman";
    if (modern.contains(family, Qt::CaseInsensitive)) return "\\fmodern";
    return "\\fnil";
}

} // namespace

// The state of one write. gather numbers the fonts and colours, header writes them as tables, and
// the block pass then refers to them by number. The order is fixed because the tables stand ahead
// of the text and cannot grow once written. write moves the output away, so an Impl serves for one
// call.
class RtfWriter::Impl
{
public:
    explicit Impl(const QTextDocument& doc) : doc_(doc) {}

    std::string write();

private:
    const QTextDocument& doc_;
    QString defaultFamily_;
    double defaultPoints_ = kDefaultPointSize;
    QStringList fonts_; // index = RTF font number
    // Stays -1 until gather meets a disc, circle or square list; all such lists share the one
    // entry.
    int symbolFont_ = -1;
    std::vector<QRgb> colours_; // index + 1 = RTF colour number
    CharState state_;
    std::string out_;
    bool delimit_ = false; // the output ends with a control word that text must not run into

    void control(const std::string& words);
    void text(const QString& text);

    int fontIndex(const QTextCharFormat& f);
    int colourIndex(const QBrush& brush);
    void gather();
    void header();
    std::string paragraphProperties(const QTextBlock& block);
    std::string listText(const QTextBlock& block);
    void charProperties(const QTextCharFormat& f);
    void picture(const QTextImageFormat& f);
};

// Finds the family's number or appends it. During the block pass it should only find: gather must
// have visited every format that charProperties will see, since a font added after header has run
// would have a number without a table entry.
int RtfWriter::Impl::fontIndex(const QTextCharFormat& f)
{
    QString family = defaultFamily_;
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) family = families.first();
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
        // The bullets' Symbol entry is declared with \fcharset2, so text never shares it. Text
        // that itself uses the Symbol family gets a second entry with \fcharset0.
        if (i != symbolFont_ && fonts_[i].compare(family, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    fonts_.append(family);
    return static_cast<int>(fonts_.size() - 1);
}

// Like fontIndex, this looks up or appends, and depends on gather having seen the colour before
// the table is written.
int RtfWriter::Impl::colourIndex(const QBrush& brush)
{
    if (brush.style() == Qt::NoBrush) return 0;
    // RTF colours have no alpha, so it is forced to opaque; two shades that differ only in
    // transparency share one number.
    const QRgb rgb = brush.color().rgb() | 0xFF000000u;
    const auto it = std::find(colours_.begin(), colours_.end(), rgb);
    if (it != colours_.end()) return static_cast<int>(it - colours_.begin()) + 1;
    colours_.push_back(rgb);
    return static_cast<int>(colours_.size());
}

void RtfWriter::Impl::gather()
{
    const QFont font = doc_.defaultFont();
    defaultFamily_ = font.family().isEmpty() ? QString::fromLatin1(kDefaultFace) : font.family();
    // A font sized in pixels reports -1 here, and the built-in default size then stays.
    if (font.pointSizeF() > 0) defaultPoints_ = font.pointSizeF();
    // The default family goes in first so that it is font 0, the number \deff0 and the list texts
    // rely on.
    fonts_.append(defaultFamily_);
    for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) {
        if (b.textList() && symbolFont_ < 0) {
            const QTextListFormat::Style style = b.textList()->format().style();
            if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
                style == QTextListFormat::ListSquare) {
                fonts_.append(QStringLiteral("Symbol"));
                symbolFont_ = static_cast<int>(fonts_.size() - 1);
            }
        }
        // An empty block has no fragments and is written with its own character format, so that
        // format needs its table entries too.
        fontIndex(b.charFormat());
        colourIndex(b.charFormat().foreground());
        colourIndex(b.charFormat().background());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Pictures are written without character properties, so their formats need no font or
            // colour.
            if (f.isImageFormat()) continue;
            fontIndex(f);
            colourIndex(f.foreground());
            colourIndex(f.background());
        }
    }
}

void RtfWriter::Impl::header()
{
    // The brace opened here stays open until write closes it after the last block.
    out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1040{\\fonttbl";
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
        out_ += "{\\f" + std::to_string(i);
        if (i == symbolFont_) {
            out_ += "\\ftech\\fcharset2 ";
        } else {
            out_ += familyClass(fonts_[i]);
            out_ += "\\fcharset0 ";
        }
        appendText(out_, fonts_[i]);
        out_ += ";}";
    }
    out_ += "}\r\n";
    if (!colours_.empty()) {
        // The lone semicolon is the empty entry for colour 0, which is why colourIndex counts from
        // 1.
        out_ += "{\\colortbl ;";
        for (const QRgb c : colours_)
            out_ += "\\red" + std::to_string(qRed(c)) + "\\green" + std::to_string(qGreen(c)) + "\\blue" +
                    std::to_string(qBlue(c)) + ";";
        out_ += "}\r\n";
    }
    control("\\viewkind4\\uc1");
}

// Returns the words instead of writing them, so that write can compare them with the previous
// paragraph's. They assume a \pard in front: left alignment and zero indents are left out because
// \pard restores them.
std::string RtfWriter::Impl::paragraphProperties(const QTextBlock& block)
{
    const QTextBlockFormat bf = block.blockFormat();
    std::string p;
    const QTextList* list = block.textList();
    if (list) {
        const QTextListFormat lf = list->format();
        switch (lf.style()) {
        case QTextListFormat::ListDecimal:
        case QTextListFormat::ListLowerAlpha:
        case QTextListFormat::ListUpperAlpha:
        case QTextListFormat::ListLowerRoman:
        case QTextListFormat::ListUpperRoman: {
            const char* kind = lf.style() == QTextListFormat::ListDecimal      ? "\\pndec"
                               : lf.style() == QTextListFormat::ListLowerAlpha ? "\\pnlcltr"
                               : lf.style() == QTextListFormat::ListUpperAlpha ? "\\pnucltr"
                               : lf.style() == QTextListFormat::ListLowerRoman ? "\\pnlcrm"
                                                                               : "\\pnucrm";
            p += "{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart" +
                 std::to_string(lf.hasProperty(kListStartProperty) ? lf.intProperty(kListStartProperty) : 1) +
                 kind + "{\\pntxta.}}";
            break;
        }
        default:
            p += "{\\*\\pn\\pnlvlblt\\pnf" + std::to_string(symbolFont_) + "\\pnindent0{\\pntxtb\\'b7}}";
            break;
        }
    }
    const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignJustify)
        p += "\\qj";
    else if (align & Qt::AlignHCenter)
        p += "\\qc";
    else if (align & (Qt::AlignRight | Qt::AlignTrailing) && !(align & Qt::AlignLeft))
        p += "\\qr";
    // Block indent and list indent are counted in levels of indentWidth pixels. With a width of
    // 40, a margin of 10, one block level and one list level give 10 + 40 + 40 = 90 pixels.
    double leftPixels = bf.leftMargin() + bf.indent() * doc_.indentWidth();
    if (list) leftPixels += list->format().indent() * doc_.indentWidth();
    int left = twips(leftPixels);
    int first = twips(bf.textIndent());
    if (list) {
        // The stored property is already in twips and must not go through twips() again.
        first = bf.hasProperty(kListFirstIndentProperty) ? bf.intProperty(kListFirstIndentProperty)
                                                         : -kBulletOffset;
        // Keeps a hanging first line from starting left of the margin: with left 0 and first -250,
        // left becomes 250 and the first line starts at 0.
        left = std::max(left, -first);
    }
    if (first != 0) p += "\\fi" + std::to_string(first);
    if (left != 0) p += "\\li" + std::to_string(left);
    if (const int right = twips(bf.rightMargin()); right != 0) p += "\\ri" + std::to_string(right);
    if (const int before = twips(bf.topMargin()); before > 0) p += "\\sb" + std::to_string(before);
    if (const int after = twips(bf.bottomMargin()); after > 0) p += "\\sa" + std::to_string(after);
    for (const QTextOption::Tab& tab : bf.tabPositions()) {
        // The kind word applies to the \tx that follows it, so it has to come first; a left tab is
        // the default and has none.
        switch (tab.type) {
        case QTextOption::RightTab:
            p += "\\tqr";
            break;
        case QTextOption::CenterTab:
            p += "\\tqc";
            break;
        case QTextOption::DelimiterTab:
            p += "\\tqdec";
            break;
        case QTextOption::LeftTab:
            break;
        }
        p += "\\tx" + std::to_string(std::max(twips(tab.position), 0));
    }
    return p;
}

// The bullet or number as RichEdit shows it to readers that know no lists.
std::string RtfWriter::Impl::listText(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    // The empty string makes control() do nothing, so write can call this for every block.
    if (!list) return {};
    const QTextListFormat::Style style = list->format().style();
    if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
        style == QTextListFormat::ListSquare)
        return "{\\pntext\\f" + std::to_string(symbolFont_) + "\\'b7\\tab}";
    // The space after \f0 is needed: without it the number "3." would turn the word into \f03.
    std::string t = "{\\pntext\\f0 ";
    appendText(t, list->itemText(block));
    return t + "\\tab}";
}

void RtfWriter::Impl::charProperties(const QTextCharFormat& f)
{
    CharState s;
    s.font = fontIndex(f);
    // A size that is unset or given in pixels reads as 0 and falls back to the document's default.
    const double points = f.fontPointSize() > 0 ? f.fontPointSize() : defaultPoints_;
    // RTF counts in half points, so 10.5 points is written as \fs21.
    s.halfPoints = std::clamp(static_cast<int>(std::lround(points * 2)), 1, 3276);
    // RTF bold is only on or off; weights above Medium, DemiBold included, count as on.
    s.bold = f.fontWeight() > QFont::Medium;
    s.italic = f.fontItalic();
    s.underline = f.fontUnderline();
    s.strike = f.fontStrikeOut();
    s.colour = colourIndex(f.foreground());
    s.background = colourIndex(f.background());
    s.vertical = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
                 : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? -1
                                                                            : 0;
    std::string w;
    if (s.font != state_.font) w += "\\f" + std::to_string(s.font);
    if (s.halfPoints != state_.halfPoints) w += "\\fs" + std::to_string(s.halfPoints);
    if (s.bold != state_.bold) w += s.bold ? "\\b" : "\\b0";
    if (s.italic != state_.italic) w += s.italic ? "\\i" : "\\i0";
    if (s.underline != state_.underline) w += s.underline ? "\\ul" : "\\ulnone";
    if (s.strike != state_.strike) w += s.strike ? "\\strike" : "\\strike0";
    if (s.colour != state_.colour) w += "\\cf" + std::to_string(s.colour);
    if (s.background != state_.background) w += "\\highlight" + std::to_string(s.background);
    if (s.vertical != state_.vertical)
        w += s.vertical > 0 ? "\\super" : s.vertical < 0 ? "\\sub" : "\\nosupersub";
    if (!w.empty()) control(w);
    // Carried over from paragraph to paragraph, which is right because \pard resets paragraph
    // properties only, not character ones.
    state_ = s;
}

void RtfWriter::Impl::control(const std::string& words)
{
    // Returning early leaves delimit_ as the previous output set it.
    if (words.empty()) return;
    out_ += words;
    // A closing brace or line break already ends the last word, so text may follow directly.
    delimit_ = words.back() != '}' && words.back() != '\n';
}

void RtfWriter::Impl::text(const QString& text)
{
    std::string t;
    appendText(t, text);
    if (t.empty()) return;
    // After \b, "dopo" needs the space to stay apart from the word, while an escape such as \'e8
    // ends it by its own backslash. Text that begins with a space gets one more, since the reader
    // swallows the first.
    if (delimit_ && t.front() != '\\') out_ += ' ';
    out_ += t;
    delimit_ = false;
}

void RtfWriter::Impl::picture(const QTextImageFormat& f)
{
    const QVariant resource = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage image;
    // The resource may be held as an image, a pixmap or the encoded file bytes; with anything else
    // the image stays null and the picture is left out.
    if (resource.canConvert<QImage>() && resource.typeId() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.typeId() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.typeId() == QMetaType::QByteArray)
        image = QImage::fromData(resource.toByteArray());
    if (image.isNull())
        return; // a picture whose image is gone cannot be written; the text around it still is
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return;
    double w = f.width() > 0 ? f.width() : 0;
    double h = f.height() > 0 ? f.height() : 0;
    // The size set in the format wins over the image's own. If only one side is set, the other
    // follows the proportions: a 200 by 100 image with width 50 gets height 25.
    if (w <= 0 && h <= 0) {
        w = image.width();
        h = image.height();
    } else if (w <= 0) {
        w = h * image.width() / std::max(image.height(), 1);
    } else if (h <= 0) {
        h = w * image.height() / std::max(image.width(), 1);
    }
    const int goalW = std::max(twips(w), 1);
    const int goalH = std::max(twips(h), 1);
    // \picw and \pich give the goal size in hundredths of a millimetre: 1440 twips, one inch,
    // become 2540.
    out_ += "{\\pict\\pngblip\\picw" + std::to_string(std::lround(goalW * 2540.0 / 1440.0)) + "\\pich" +
            std::to_string(std::lround(goalH * 2540.0 / 1440.0)) + "\\picwgoal" + std::to_string(goalW) +
            "\\pichgoal" + std::to_string(goalH) + "\r\n";
    // Two hex digits for each byte plus a line break after every 64 bytes: 128 bytes need 256 + 4,
    // and 4 are spare.
    out_.reserve(out_.size() + static_cast<std::size_t>(png.size()) * 2 + png.size() / 64 * 2 + 4);
    for (qsizetype i = 0; i < png.size(); ++i) {
        appendHexByte(out_, static_cast<unsigned char>(png[i]));
        if (i % 64 == 63) out_ += "\r\n";
    }
    out_ += "}";
    delimit_ = false;
}

std::string RtfWriter::Impl::write()
{
    gather();
    header();
    std::string previous;
    bool first = true;
    for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) {
        // \par separates paragraphs and does not end them: three blocks give two, and the last has
        // none after it.
        if (!first) control("\\par\r\n");
        std::string props = paragraphProperties(b);
        // RTF carries paragraph properties on past \par, so \pard is needed only when they change.
        // The list text is kept out of the comparison and written for every item, since its number
        // differs from item to item.
        if (first || props != previous)
            control("\\pard" + listText(b) + props);
        else
            control(listText(b));
        previous = std::move(props);
        first = false;
        bool any = false;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            if (f.isImageFormat()) {
                // One fragment may hold several equal pictures side by side.
                for (qsizetype n = 0; n < fragment.length(); ++n)
                    picture(f.toImageFormat());
                any = true;
                continue;
            }
            charProperties(f);
            text(fragment.text());
            any = true;
        }
        // Keeps the font and size of an empty line, which has no run to state them.
        if (!any) charProperties(b.charFormat());
    }
    out_ += "\r\n}\r\n";
    // A member is not moved on return by itself; the explicit move saves copying the text,
    // pictures included.
    return std::move(out_);
}

// Only a reference is kept, so the document must outlive the writer.
RtfWriter::RtfWriter(const QTextDocument& doc) : doc_(doc) {}

RtfWriter::~RtfWriter() = default;

std::string RtfWriter::write()
{
    // A new Impl for each call starts with empty tables and state, so write can be called again
    // and gives the document as it then stands.
    Impl impl(doc_);
    return impl.write();
}

} // namespace clinora::rtf
