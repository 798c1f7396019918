// Helpers shared by the rich-text tests: fixtures, bitmaps built in memory, and a description of a
// document's text and formats that two documents can be compared by.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTextCharFormat>

#include <string>
#include <vector>

class QTextDocument;

namespace clinora::rtf::test {

// Bytes of a file in tests/data.
std::string fixture(const std::string& name);

// A packed 24-bit DIB (header and bottom-up rows) of the given top-down pixels.
QByteArray makeDib(int width, int height, const std::vector<QRgb>& pixels);
// A Windows metafile whose one drawing record (function 0x0F43, 0x0B41 or 0x0940) draws the DIB.
QByteArray makeWmf(const QByteArray& dib, unsigned function, bool placeable = false);
// An enhanced metafile with one StretchDIBits record of the DIB.
QByteArray makeEmf(const QByteArray& dib);
// Bytes as RTF hex digits.
std::string hex(const QByteArray& bytes);

// The character format at the first character of `needle` in the document; a test failure when absent.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& needle);

// One line per block (alignment, indents, spacing, tabs, list) and per fragment (text and
// character format), for comparing documents.
std::string describe(const QTextDocument& doc);

// The images of the document, in order, with their shown size.
struct ShownImage
{
    QImage image;
    double width;
    double height;
};
std::vector<ShownImage> images(const QTextDocument& doc);

} // namespace clinora::rtf::test
