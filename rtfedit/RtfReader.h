// Reads RTF into a QTextDocument. It covers what the notes written by RichEdit controls hold: font and
// colour tables, code page 1252 with \'xx escapes, \u characters with their \uc skip counts, character
// effects, sizes and colours, paragraphs with alignment, indents, spacing, tab stops and bullets, and
// pictures (direct \pict groups and the \result pictures of embedded objects). Destinations it does
// not show (style sheets, document information, list tables, object data, {\* ...} groups) are
// skipped whole. It never recurses, bounds every number, nesting level and picture, and so cannot be
// made to crash or hang by damaged input.
#pragma once

#include <QtGlobal>

#include <memory>
#include <string>
#include <string_view>

class QTextDocument;

namespace clinora::rtf {

class RtfReader
{
public:
    // Live groups nested deeper than this make the text unreadable as RTF (skipped groups may nest
    // freely: they are only counted).
    static constexpr int kMaxDepth = 1000;
    // Picture data beyond this many bytes is dropped with its picture.
    static constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;

    explicit RtfReader(QTextDocument& doc);
    ~RtfReader();
    RtfReader(const RtfReader&) = delete;
    RtfReader& operator=(const RtfReader&) = delete;

    // Replaces the document's content with the RTF text; see rtf::read for the contract.
    bool read(std::string_view rtf, std::string* error);

private:
    class Impl;
    QTextDocument& doc_;
};

// Property of a list paragraph's block format keeping its RTF first-line indent (\fi, twips), which
// the layout does not use for list items but a writer must give back.
inline constexpr int kListFirstIndentProperty = 0x100000 + 1; // QTextFormat::UserProperty + 1
// Property of a numbered list's format keeping the first number (\pnstart) when it is not 1.
inline constexpr int kListStartProperty = 0x100000 + 2;

} // namespace clinora::rtf
