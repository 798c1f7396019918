/*
 * Supplies RTF tests with input and with ways to look at the resulting document. The picture
 * builders nest: the bytes from makeDib become the payload of makeWmf or makeEmf, and hex turns
 * such bytes into digits that fit in an RTF picture group. Their numeric fields go through put16
 * and put32, which fix the byte order whatever the machine. For results, describe turns text and
 * formats into one comparable string, while images gives the pixels that describe leaves out. The
 * helpers keep no state between calls.
 */
#include "TestSupport.h"

#include "rtfedit/RtfReader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace clinora::rtf::test {

namespace {

void put16(QByteArray& b, unsigned v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

// The low word goes first, so with put16 the value 40 becomes the bytes 28 00 00 00.
void put32(QByteArray& b, unsigned v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

} // namespace

// Binary mode keeps CR LF and raw bytes as they are. A file that cannot be opened gives an empty
// string and no error, so a caller that depends on the content has to check for that.
std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(CLINORA_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// pixels holds the rows from the top down and needs at least width * height entries. The result
// has no file header: it starts with the 40-byte info header, and the pixels follow directly
// because 24-bit colour needs no palette.
QByteArray makeDib(int width, int height, const std::vector<QRgb>& pixels)
{
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16, and
    // a width of 4 stays at 12.
    const int row = (width * 3 + 3) / 4 * 4;
    QByteArray d;
    put32(d, 40);
    put32(d, static_cast<unsigned>(width));
    put32(d, static_cast<unsigned>(height));
    put16(d, 1);
    put16(d, 24);
    put32(d, 0);
    put32(d, static_cast<unsigned>(row * height));
    put32(d, 2835);
    put32(d, 2835);
    put32(d, 0);
    put32(d, 0);
    // The positive height in the header means that the bottom row is stored first, so the loop
    // runs upwards.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = pixels[static_cast<std::size_t>(y * width + x)];
            d.append(static_cast<char>(qBlue(p)));
            d.append(static_cast<char>(qGreen(p)));
            d.append(static_cast<char>(qRed(p)));
        }
        d.append(QByteArray(row - width * 3, '\0'));
    }
    return d;
}

QByteArray makeWmf(const QByteArray& dib, unsigned function, bool placeable)
{
    QByteArray params;
    put32(params, 0x00CC0020); // SRCCOPY
    // The function decides where the bitmap starts: after 4 + 12 = 16 bytes for 0x0940, 4 + 2 + 16
    // = 22 for 0x0F43 with its extra word, and 4 + 16 = 20 otherwise.
    const int fields = function == 0x0940 ? 6 : 8;
    if (function == 0x0F43) put16(params, 0); // colour usage
    for (int i = 0; i < fields; ++i)
        put16(params, 1);
    params.append(dib);
    // Record sizes are counted in 16-bit words, so an odd length must be padded before the size is
    // computed.
    if (params.size() % 2) params.append('\0');
    QByteArray records;
    // A small record stands before the bitmap one, so a reader has to step over it by its size, 4
    // words. The 3-word record with function 0 ends the metafile.
    put32(records, 4);
    put16(records, 0x0103);
    put16(records, 8);
    put32(records, static_cast<unsigned>((6 + params.size()) / 2));
    put16(records, function);
    records.append(params);
    put32(records, 3);
    put16(records, 0);
    QByteArray w;
    if (placeable) {
        put32(w, 0x9AC6CDD7u);
        w.append(QByteArray(18, '\0'));
    }
    put16(w, 1);
    put16(w, 9);
    put16(w, 0x0300);
    // The total covers the 18-byte header and the records, in words, but not the placeable header
    // in front.
    put32(w, static_cast<unsigned>((18 + records.size()) / 2));
    put16(w, 0);
    put32(w, static_cast<unsigned>((6 + params.size()) / 2));
    put16(w, 0);
    w.append(records);
    return w;
}

QByteArray makeEmf(const QByteArray& dib)
{
    QByteArray header;
    put32(header, 1);
    put32(header, 88);
    header.append(QByteArray(80, '\0'));
    // dib must begin with a 40-byte header and have its pixels right after it. The fields before
    // it add up to 80 bytes, so the header lies at offset 80 and the pixels at 120, counted from
    // the start of the record.
    const unsigned bmiSize = 40;
    QByteArray rec;
    put32(rec, 81);
    put32(rec, static_cast<unsigned>(80 + dib.size()));
    rec.append(QByteArray(16 + 24, '\0'));
    put32(rec, 80);
    put32(rec, bmiSize);
    put32(rec, 80 + bmiSize);
    put32(rec, static_cast<unsigned>(dib.size()) - bmiSize);
    rec.append(QByteArray(16, '\0'));
    rec.append(dib);
    QByteArray eof;
    put32(eof, 14);
    put32(eof, 20);
    eof.append(QByteArray(12, '\0'));
    return header + rec + eof;
}

std::string hex(const QByteArray& bytes)
{
    return bytes.toHex().toStdString();
}

// Takes the first match, ignoring case, as find does by default. Absent text is recorded as a test
// failure and gives an empty format, so the test goes on.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& needle)
{
    const QTextCursor found = doc.find(needle);
    if (found.isNull()) {
        ADD_FAILURE() << "text not in the document: " << needle.toStdString();
        return {};
    }
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    // charFormat describes the character before the cursor, so the cursor goes one past the start
    // of the match; at the start itself it could report the preceding run.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

std::string describe(const QTextDocument& doc)
{
    std::ostringstream s;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        s << "block align=" << int(f.alignment() & Qt::AlignHorizontal_Mask) << " left=" << f.leftMargin()
          << " right=" << f.rightMargin() << " first=" << f.textIndent() << " before=" << f.topMargin()
          << " after=" << f.bottomMargin();
        if (f.hasProperty(kListFirstIndentProperty))
            s << " listfirst=" << f.intProperty(kListFirstIndentProperty);
        for (const auto& t : f.tabPositions())
            s << " tab=" << t.position << "/" << t.type;
        // The style alone is written, so a run split over two lists looks the same as one list.
        if (b.textList()) s << " list=" << b.textList()->format().style();
        s << "\n";
        // Neighbouring text with equal formats forms one fragment, so the dump does not depend on
        // how many insertions made it.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat c = it.fragment().charFormat();
            if (c.isImageFormat()) {
                s << "  image " << c.toImageFormat().width() << "x" << c.toImageFormat().height() << "\n";
                continue;
            }
            const QStringList families = c.fontFamilies().toStringList();
            s << "  [" << it.fragment().text().toStdString()
              << "] font=" << (families.isEmpty() ? "" : families.first().toStdString())
              << " pt=" << c.fontPointSize() << " b=" << (c.fontWeight() > QFont::Medium)
              << " i=" << c.fontItalic() << " u=" << c.fontUnderline() << " s=" << c.fontStrikeOut() << " fg="
              << (c.foreground().style() == Qt::NoBrush ? std::string("auto")
                                                        : c.foreground().color().name().toStdString())
              << " bg="
              << (c.background().style() == Qt::NoBrush ? std::string("none")
                                                        : c.background().color().name().toStdString())
              << " v=" << c.verticalAlignment() << "\n";
        }
    }
    return s.str();
}

std::vector<ShownImage> images(const QTextDocument& doc)
{
    std::vector<ShownImage> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat c = it.fragment().charFormat();
            if (!c.isImageFormat()) continue;
            const QTextImageFormat f = c.toImageFormat();
            const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
            // Equal pictures side by side share one fragment with one character each, so the loop
            // adds an entry per picture and not per fragment.
            for (int n = 0; n < it.fragment().length(); ++n)
                out.push_back({v.value<QImage>(), f.width(), f.height()});
        }
    }
    return out;
}

} // namespace clinora::rtf::test
