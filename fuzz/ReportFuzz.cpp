// Stored report definitions: any bytes are refused with a reason or read; what is read is written
// again as the same bytes, and renders and draws over no data without any failure but the engine's
// own Italian error.
#include "fuzz/FuzzGui.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/report/BandReport.h"

using namespace clinora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const report::Bytes bytes(data, data + size);
    std::string why;
    const std::optional<report::ReportDefinition> d = report::definitionFromBytes(bytes, &why);
    if (!d) {
        fuzz::check(!why.empty(), "a refusal says why");
        fuzz::reached("rifiutata");
        return 0;
    }
    fuzz::reached("definizione");
    const report::Bytes stored = report::definitionToBytes(*d);
    const std::optional<report::ReportDefinition> again = report::definitionFromBytes(stored, &why);
    fuzz::check(again && *again == *d, "a definition read back is the same", why);
    fuzz::check(report::definitionToBytes(*again) == stored, "written twice, the same bytes");
    // Pages are capped so that a huge sheet or band cannot make the replay slow; the layout still runs.
    report::ReportData none;
    try {
        const report::RenderedReport r = report::renderReport(*d, none);
        fuzz::check(r.pageCount() >= 1, "a rendering has a page");
        gdi::RecordingCanvas canvas(gdi::DeviceCaps::forPixels(210, 297, 25, 25));
        for (int p = 1; p <= std::min(r.pageCount(), 3); ++p)
            report::drawReportPage(r, p, canvas);
        fuzz::reached("disegnata");
    } catch (const report::ReportError& e) {
        fuzz::check(*e.what() != '\0', "an engine error says why");
    }
    return 0;
}
