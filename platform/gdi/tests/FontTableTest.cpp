// The old font names drawn in the faces the suite installs: the same face, and so the same line
// breaks, on the screen, in the preview and in a PDF file, whatever else the machine has.
#include "platform/gdi/FontTable.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/Printout.h"
#include "tests/support/TempFolder.h"

#include <QFontInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <string>

using namespace clinora;
using namespace clinora::gdi;

namespace {

constexpr std::string_view kParagrafo =
    "Si prega di presentarsi allo studio dieci minuti prima dell'appuntamento, portando con sé la tessera "
    "sanitaria, le radiografie degli ultimi due anni e l'elenco dei farmaci che si assumono. In caso di "
    "impedimento, avvisare la segreteria almeno ventiquattro ore prima.";

// How one paragraph in a 12-point font (a whole number of pixels at 96 dpi and at the print resolution)
// comes out on a canvas, in a column 2.5 inches wide.
struct Resa
{
    int righe = 0;
    std::string faccia; // the face Qt drew it in
};

Resa componi(Canvas& canvas, std::string_view face)
{
    const int dpiX = canvas.caps().logPixelsX;
    const int dpiY = canvas.caps().logPixelsY;
    const LogFont font = LogFont::fromPoints(face, 12, dpiY);
    const LogFont prima = canvas.selectFont(font);
    Rect r{0, 0, dpiX * 5 / 2, 0};
    const int altezza = canvas.drawText(kParagrafo, r, dt::WordBreak | dt::CalcRect | dt::NoPrefix);
    Resa resa;
    resa.righe = altezza / canvas.textMetrics().height;
    resa.faccia = QFontInfo(dynamic_cast<PainterCanvas&>(canvas).qfontFor(font)).family().toStdString();
    canvas.selectFont(prima);
    return resa;
}

// A one-page printout that sets the paragraph on the canvas of the job.
class Paragrafo : public Printout
{
public:
    explicit Paragrafo(std::string face) : Printout("Paragrafo"), face_(std::move(face)) {}
    bool hasPage(int page) override { return page == 1; }
    void printPage(int, Rect&, unsigned) override { resa = componi(*canvas(), face_); }
    Resa resa;

private:
    std::string face_;
};

Resa schermo(std::string_view face)
{
    QImage image(400, 300, QImage::Format_RGB32);
    ImageCanvas canvas(image, 96);
    return componi(canvas, face);
}

Resa anteprima(std::string_view face)
{
    // A printer page at the print resolution, drawn small as the preview window does.
    const DeviceCaps pagina =
        DeviceCaps::forPixels(2480, 3508, kPrintResolution, kPrintResolution, Technology::RasterPrinter);
    QImage image(413, 585, QImage::Format_RGB32);
    ImageCanvas canvas(image, pagina);
    return componi(canvas, face);
}

Resa pdf(std::string_view face)
{
    const test::TempFolder dir("clx-fonts");
    Paragrafo printout{std::string(face)};
    const PrintResult r = PrintJob::printToPdf(printout, dir / "paragrafo.pdf");
    EXPECT_TRUE(r.ok) << r.error;
    return printout.resa;
}

} // namespace

TEST(FontTable, EachOldNameBreaksItsLinesAlikeOnTheScreenInThePreviewAndInPdf)
{
    for (const FaceTwin& t : faceTable()) {
        const std::string oldFace(t.oldFace);
        SCOPED_TRACE(oldFace);
        const Resa suSchermo = schermo(oldFace);
        const Resa inAnteprima = anteprima(oldFace);
        const Resa inPdf = pdf(oldFace);
        // Drawn in its twin everywhere, so that the breaks are the twin's.
        EXPECT_EQ(suSchermo.faccia, t.face);
        EXPECT_EQ(inAnteprima.faccia, t.face);
        EXPECT_EQ(inPdf.faccia, t.face);
        EXPECT_GT(suSchermo.righe, 1);
        EXPECT_EQ(inAnteprima.righe, suSchermo.righe);
        EXPECT_EQ(inPdf.righe, suSchermo.righe);
        EXPECT_EQ(schermo(t.face).righe, suSchermo.righe);
    }
}

TEST(FontTable, TheWindowsFontsHaveTheirMetricTwins)
{
    struct Case
    {
        const char* oldFace;
        const char* face;
    };
    for (const Case& c : {Case{"Arial", "Liberation Sans"}, Case{"arial", "Liberation Sans"},
                          Case{"Times New Roman", "Liberation Serif"}, Case{"Courier New", "Liberation Mono"},
                          Case{"MS Sans Serif", "DejaVu Sans"}, Case{"Tahoma", "DejaVu Sans"},
                          Case{"Verdana", "DejaVu Sans"}}) {
        SCOPED_TRACE(c.oldFace);
        const auto twin = faceTwin(c.oldFace);
        ASSERT_TRUE(twin);
        EXPECT_EQ(twin->face, c.face);
    }
    EXPECT_FALSE(faceTwin("Liberation Sans"));
    EXPECT_FALSE(faceTwin(""));
}

TEST(FontTable, AFaceTheMachineLacksIsDrawnInTheDejaVuFaceOfItsFamily)
{
    struct Case
    {
        const char* face;
        std::uint8_t pitchAndFamily;
        const char* drawn;
    };
    for (const Case& c : {
             Case{"DejaVu Serif", pitch::Variable | family::Swiss, "DejaVu Serif"}, // installed: itself
             Case{"Arial", pitch::Variable | family::Roman, "Liberation Sans"}, // the twin before the family
             Case{"Carattere Inesistente", pitch::Variable | family::Roman, "DejaVu Serif"},
             Case{"Carattere Inesistente", pitch::Variable | family::Modern, "DejaVu Sans Mono"},
             Case{"Carattere Inesistente", pitch::Fixed | family::DontCare, "DejaVu Sans Mono"},
             Case{"Carattere Inesistente", pitch::Default | family::Swiss, "DejaVu Sans"},
             Case{"", pitch::Default | family::Roman, "DejaVu Serif"},
             Case{"", pitch::Default | family::DontCare, "DejaVu Sans"},
         }) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.pitchAndFamily));
        LogFont f;
        f.faceName = c.face;
        f.pitchAndFamily = c.pitchAndFamily;
        EXPECT_EQ(drawingFace(f), c.drawn);
        EXPECT_EQ(schermo(drawingFace(f)).faccia, c.drawn);
    }
}

TEST(FontTable, RichTextNamingAnOldFontIsDrawnInItsTwin)
{
    // A note's text names its fonts without the canvas: Qt's substitutions, installed with the
    // application object, give the twin.
    for (const FaceTwin& t : faceTable()) {
        SCOPED_TRACE(std::string(t.oldFace));
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat format;
        format.setFontFamilies(QStringList{QString::fromUtf8(t.oldFace.data(), qsizetype(t.oldFace.size()))});
        cursor.insertText("Diario clinico", format);
        const QFont font = doc.begin().begin().fragment().charFormat().font();
        EXPECT_EQ(QFontInfo(font).family().toStdString(), t.face);
    }
}
