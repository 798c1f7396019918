// Builders of the report tests: bands and elements in a line, rows of a MemTable, and the texts a
// rendered report draws on the recording canvas.
#pragma once

#include "platform/report/BandReport.h"

#include "platform/gdi/RecordingCanvas.h"

#include <string>
#include <utility>
#include <vector>

namespace clinora::report::fixtures {

using Texts = std::vector<std::string>;

// A sheet of tenths of a millimetre: at 254 dpi one device pixel is a tenth of a millimetre.
inline gdi::DeviceCaps a4Caps()
{
    return gdi::DeviceCaps::forPixels(2100, 2970, 254, 254, gdi::Technology::RasterPrinter);
}

// The texts of every page, drawn on the recording canvas.
inline std::vector<Texts> pageTexts(const RenderedReport& r)
{
    std::vector<Texts> pages;
    for (int p = 1; p <= r.pageCount(); ++p) {
        gdi::RecordingCanvas canvas(a4Caps());
        drawReportPage(r, p, canvas);
        pages.push_back(canvas.texts());
    }
    return pages;
}

inline Texts allTexts(const RenderedReport& r)
{
    Texts all;
    for (const Texts& page : pageTexts(r))
        all.insert(all.end(), page.begin(), page.end());
    return all;
}

inline ReportElement textAt(std::string text, int top = 0, int height = 40)
{
    ReportElement e;
    e.kind = ElementKind::Text;
    e.text = std::move(text);
    e.rect = {0, top, 1500, top + height};
    e.wordWrap = true; // top-aligned: the text's cell starts at the element's top
    return e;
}

inline ReportElement fieldOf(std::string field, Aggregate aggregate = Aggregate::None, std::string mask = {})
{
    ReportElement e;
    e.kind = ElementKind::Field;
    e.field = std::move(field);
    e.aggregate = aggregate;
    e.mask = std::move(mask);
    e.rect = {1500, 0, 1900, 40};
    e.align = HAlign::Right;
    return e;
}

inline ReportBand band(BandKind kind, std::vector<ReportElement> elements, int height = 50,
                       std::string name = {})
{
    ReportBand b;
    b.kind = kind;
    b.name = std::move(name);
    b.height = height;
    b.elements = std::move(elements);
    return b;
}

inline ReportBand groupBand(BandKind kind, std::string field, std::vector<ReportElement> elements)
{
    ReportBand b = band(kind, std::move(elements));
    b.groupField = std::move(field);
    return b;
}

inline ReportBand detailOf(std::string source, std::vector<ReportElement> elements, int height = 50,
                           std::string name = {})
{
    ReportBand b = band(BandKind::Detail, std::move(elements), height, std::move(name));
    b.source = std::move(source);
    return b;
}

inline void addRow(MemTable& t, std::vector<std::pair<std::string, Value>> values)
{
    t.append();
    for (auto& [f, v] : values)
        t.set(f, v);
    t.post();
}

} // namespace clinora::report::fixtures
