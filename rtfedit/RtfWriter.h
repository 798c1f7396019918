// Writes a QTextDocument as RTF 1.x in the style of a RichEdit control: code page 1252 with \'xx
// escapes and \u for the characters outside it, a font and a colour table, \pard paragraphs with
// alignment, indents, spacing and tab stops, bullets as RichEdit writes them (\pntext and {\*\pn}),
// character effects, sizes and colours, and pictures as PNG. What it writes reads back the same
// through RtfReader and opens in common word processors.
#pragma once

#include <string>

class QTextDocument;

namespace clinora::rtf {

class RtfWriter
{
public:
    // The hanging indent of a bullet paragraph that states none, in twips: the offset the editor's
    // bullet command gives.
    static constexpr int kBulletOffset = 250;

    explicit RtfWriter(const QTextDocument& doc);
    ~RtfWriter();
    RtfWriter(const RtfWriter&) = delete;
    RtfWriter& operator=(const RtfWriter&) = delete;

    std::string write();

private:
    class Impl;
    const QTextDocument& doc_;
};

} // namespace clinora::rtf
