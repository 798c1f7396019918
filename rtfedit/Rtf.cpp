// The face of the RTF reader and writer, and the plain-text form of the notes.
#include "rtfedit/Rtf.h"

#include "platform/text/Text.h"
#include "rtfedit/RtfReader.h"
#include "rtfedit/RtfWriter.h"

#include <QFont>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

namespace clinora::rtf {

namespace {

// Front door to note text: decides between RTF and plain text, hands RTF to the reader and writer
// classes, and does the plain-text conversion itself. `load` tries RTF when the bytes look like it
// and otherwise, or on failure, replaces whatever was read with plain text. The property named
// here keeps a per-document counter from which addImageResource makes its resource names.
constexpr const char* kImageCounterProperty = "clinoraImageCounter";

// Characters of plain text that the document would take as structure.
QString cleanLine(QString line)
{
    for (QChar& c : line) {
        const char16_t u = c.unicode();
        // Tabs are kept. Other control characters, the object placeholder and the paragraph
        // separator become U+FFFD, so the loss stays visible and the paragraph count does not
        // change.
        if ((u < 0x20 && u != u'\t') || u == 0x7F || u == QChar::ObjectReplacementCharacter || u == u'\u2029')
            c = QChar(u'\uFFFD');
    }
    return line;
}

} // namespace

bool looksLikeRtf(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.substr(i).starts_with("{\\rtf");
}

bool read(std::string_view rtf, QTextDocument& doc, std::string* error)
{
    RtfReader reader(doc);
    return reader.read(rtf, error);
}

std::string write(const QTextDocument& doc)
{
    RtfWriter writer(doc);
    return writer.write();
}

void resetDocument(QTextDocument& doc)
{
    doc.clear();
    doc.setDefaultFont(QFont(QString::fromLatin1(kDefaultFace), kDefaultPointSize));
}

void readPlainText(std::string_view bytes, QTextDocument& doc)
{
    resetDocument(doc);
    const QString all = QString::fromStdString(text::decode(bytes));
    QTextCursor cursor(&doc);
    QTextCharFormat format;
    format.setFontFamilies(QStringList{QString::fromLatin1(kDefaultFace)});
    format.setFontPointSize(kDefaultPointSize);
    cursor.setBlockCharFormat(format);
    qsizetype start = 0;
    bool first = true;
    // The bound includes the end of the text, so a final line break yields a last empty paragraph:
    // "a\r\n" gives "a" and an empty one. Empty input gives a single empty paragraph.
    while (start <= all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\r' && all[end] != u'\n')
            ++end;
        if (!first) cursor.insertBlock(QTextBlockFormat(), format);
        first = false;
        if (end > start) cursor.insertText(cleanLine(all.mid(start, end - start)), format);
        if (end >= all.size()) break;
        // CR LF is passed over as one break; a lone CR or LF advances by one.
        start = end + ((all[end] == u'\r' && end + 1 < all.size() && all[end + 1] == u'\n') ? 2 : 1);
    }
}

std::string writePlainText(const QTextDocument& doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin()) out += QStringLiteral("\r\n");
        for (const QChar c : b.text()) {
            if (c == QChar::ObjectReplacementCharacter) continue;
            // A line break inside a paragraph is written like a paragraph end, so reading the text
            // back gives two paragraphs.
            if (c == QChar::LineSeparator)
                out += QStringLiteral("\r\n");
            else
                out += c;
        }
    }
    return text::toWindows1252(out.toStdString());
}

Format load(std::string_view bytes, QTextDocument& doc, std::string* error)
{
    // A stored note ends at its first zero byte, as the control read it.
    if (const auto zero = bytes.find('\0'); zero != std::string_view::npos) bytes = bytes.substr(0, zero);
    if (error) error->clear();
    if (looksLikeRtf(bytes)) {
        std::string why;
        if (read(bytes, doc, &why)) return Format::Rtf;
        if (error) *error = why;
    }
    // Also reached after a failed RTF read; readPlainText resets the document, so no half-read RTF
    // remains.
    readPlainText(bytes, doc);
    return Format::PlainText;
}

QString addImageResource(QTextDocument& doc, const QImage& image)
{
    qlonglong n = doc.property(kImageCounterProperty).toLongLong();
    QString name;
    // The counter starts after the last number handed out, and names that already have a resource
    // are passed over. A document without the property starts at 1.
    do {
        name = QStringLiteral("clinora-image:%1").arg(++n);
    } while (doc.resource(QTextDocument::ImageResource, QUrl(name)).isValid());
    doc.setProperty(kImageCounterProperty, n);
    doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    return name;
}

} // namespace clinora::rtf
