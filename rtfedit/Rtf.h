// Rich text of the notes as it is stored: RTF as a RichEdit control writes it, or plain text, read
// into and written from a QTextDocument. Qt reads no RTF, and the notes stored by the old workstations
// must open as they were written, so the reader and writer are our own (RtfReader, RtfWriter); this
// header is the face the rest of the suite uses.
#pragma once

#include <QString>

#include <string>
#include <string_view>

class QImage;
class QTextDocument;

namespace clinora::rtf {

// The stream formats of the editor, with the numbers the notes window keeps (1 plain text, 2 RTF).
enum class Format
{
    PlainText = 1,
    Rtf = 2,
};

// The editor's default font: the face the rich-text window starts with, at the size its control
// shows when nothing else is set.
inline constexpr const char* kDefaultFace = "Arial";
inline constexpr int kDefaultPointSize = 10;

// True when the bytes start (after blanks) with "{\rtf": the only test the control makes.
bool looksLikeRtf(std::string_view bytes);

// Replaces the document's content with the RTF text. False, with the reason in `error`, when the text
// is not RTF or is nested too deeply to be a note; the document then holds what was read before the
// fault. Truncated or unbalanced RTF is read as far as it goes and answers true.
bool read(std::string_view rtf, QTextDocument& doc, std::string* error = nullptr);

// The document as RTF 1.x with code page 1252, in the style of a RichEdit control.
std::string write(const QTextDocument& doc);

// Replaces the document's content with plain text (UTF-8 when valid, else Windows-1252; CR LF, LF
// or CR end a paragraph), in the default font.
void readPlainText(std::string_view bytes, QTextDocument& doc);

// The document's text as the old system stored plain notes: Windows-1252, paragraphs ended by CR LF
// (none after the last one).
std::string writePlainText(const QTextDocument& doc);

// Fills the document from stored note bytes: RTF when they look like RTF and read as RTF, plain text
// otherwise (the fallback the notes window makes). Answers the format the bytes were read in;
// `error`, when given, receives why RTF reading failed (empty when it did not).
Format load(std::string_view bytes, QTextDocument& doc, std::string* error = nullptr);

// Empties the document and gives it the editor's default font.
void resetDocument(QTextDocument& doc);

// Stores the image as an image resource of the document under a name no other resource of it
// has, and answers the name (for QTextImageFormat::setName).
QString addImageResource(QTextDocument& doc, const QImage& image);

} // namespace clinora::rtf
