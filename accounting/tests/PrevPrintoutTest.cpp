// The printout of invoices and quotes on a recording canvas: how many pages and which body lines each
// carries (every line once, also under a letterhead taller than a third of the page and on paper too
// small for one line), the page number and the foot rule, the line form, the address blocks and the
// footer of each document kind by its settings; then the same printout as a PDF file and in the preview.
#include "accounting/PrevPrintout.h"

#include "core/Globali.h"
#include "dbkit/Preview.h"
#include "dbkit/views/PreviewWindow.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/RecordingCanvas.h"
#include "tests/support/SettingsFixture.h"

#include <QLabel>
#include <QPrinter>

#include <algorithm>
#include <deque>
#include <tuple>

namespace clinora::accounting::test {
namespace {

using gdi::Record;
using gdi::RecordKind;
using Righe = std::vector<std::string>;

// A 96-dpi page of 800 x 1200 with margins of 50: the 10-point base font is a line of 16 pixels in the
// recording canvas's font model, so the page holds 69 lines.
constexpr int kLarghezza = 800;
// The printable height is 1200 - 2 * 50 = 1100 pixels, or 68.75 lines of 16. The tests expect 69
// lines, so the printout may not simply cut the fraction off. Changing this height, the margins or
// the line height changes the literal numbers in the tests below.
constexpr int kAltezza = 1200;
constexpr int kRiga = 16;
// An x coordinate, not a width: 750 is where right-aligned texts must end. Likewise kBasso, 1150,
// is the y of the bottom margin's edge, from which the footer positions are counted upwards.
constexpr int kDestra = kLarghezza - 50;
constexpr int kBasso = kAltezza - 50;

// Numbering the lines from 1 lets one vector comparison show a lost, doubled or misplaced line.
// The prefix must stay the one that righeCorpo() and tuttoIlCorpo() filter on. corpo(0) is an
// empty body.
Righe corpo(int n)
{
    Righe out;
    for (int i = 1; i <= n; ++i)
        out.push_back("corpo " + std::to_string(i));
    return out;
}

// The printout reads the patient, the payer and the letterhead from process-wide objects, so the
// fixture parks the existing ones in its members during a test and puts them back afterwards.
// Tests set up settings and letterhead, build a printout with crea(), give it a page size through
// setPrintParams(), and then read what pagina() recorded.
class PrevPrintoutTest : public clinora::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        impostazioni("");
        // Moving out leaves all three globals null. The patient is filled again just below, while
        // payer and letterhead stay null, so a test starts without either unless it sets them
        // itself.
        anPrima_ = std::move(core::_AnStruct);
        fiscPrima_ = std::move(core::_AnStructF);
        intestPrima_ = std::move(core::_intestazione);
        core::_AnStruct = std::make_unique<core::TAnStruct>();
        core::_AnStruct->Cognome = "ROSSI";
        core::_AnStruct->Nome = "MARIO";
        core::_AnStruct->Indirizzo = "Via Roma 1";
        core::_AnStruct->CAP = "10100";
        core::_AnStruct->Citta = "Torino";
        core::_AnStruct->Provincia = "TO";
        core::_AnStruct->CF = "RSSMRA70A01L219X";
    }
    void TearDown() override
    {
        // Each assignment destroys the object the test left behind. The restore comes before the
        // base class's TearDown, the reverse of the order in SetUp.
        core::_AnStruct = std::move(anPrima_);
        core::_AnStructF = std::move(fiscPrima_);
        core::_intestazione = std::move(intestPrima_);
        SettingsFixture::TearDown();
    }
    // The settings file with `altro` after the usual sections.
    void impostazioni(const std::string& altro)
    {
        // `altro` has to bring its own section headers, because keys without one would fall under
        // [Rete]. A test may call this again to replace the settings, as the footer test does for
        // each case before it builds that case's printout.
        writeSettings("[Rete]\nAttiva=0\n" + altro);
        dbkit::dropFileIni();
        startSettings();
    }
    void intestazione(const std::vector<std::string>& righe)
    {
        // Replaces the shared letterhead with a fresh one, so no line of an earlier call survives.
        // The index passed to setRiga() starts at 0. The result of luoghiIntestazione() is
        // dereferenced unchecked and must not be null here.
        core::_intestazione = std::make_unique<dbkit::TIntestazione>(*core::luoghiIntestazione());
        for (std::size_t i = 0; i < righe.size(); ++i)
            core::_intestazione->setRiga(static_cast<int>(i), righe[i]);
    }

    TPrevPrintout crea(const Righe& body, const Righe& titolo, int tipo = TPrevPrintout::kFattura,
                       const core::TContabRecAn* intestatario = nullptr, bool senzaDecreto = false)
    {
        // Each printout keeps its own lines and title, as a dialog keeps them for it.
        corpi_.push_back(body);
        // The three deques grow together, one element per printout, and back() below is the
        // element just added. suffisso_ is copied at this moment, so a test must set it before
        // calling crea(); changing it later does not touch suffissi_.
        titoli_.push_back(titolo);
        suffissi_.push_back(suffisso_);
        return TPrevPrintout(tipo == TPrevPrintout::kPreventivo ? "Preventivo" : "Fattura", corpi_.back(),
                             titoli_.back(), m1, m2, {}, tipo, suffissi_.back(), senzaDecreto, intestatario);
    }
    std::vector<Record> pagina(TPrevPrintout& p, int n)
    {
        // Without clearing, the records of earlier pages or printouts on the same canvas would be
        // counted into this page. The result is a copy, so a test can hold page 1 while it draws
        // page 2. setPrintParams() must have been called before.
        canvas.clearRecords();
        gdi::Rect r{0, 0, kLarghezza, kAltezza};
        p.printPage(n, r, gdi::kPrintAll);
        return canvas.records();
    }
    // Keeps the drawing order, which the comparisons of body lines rely on.
    static std::vector<std::string> testi(const std::vector<Record>& r)
    {
        std::vector<std::string> out;
        for (const Record& x : r)
            if (x.kind == RecordKind::Text) out.push_back(x.text);
        return out;
    }
    // Finds the first text that matches exactly, or null. The pointer points into `r`, so the
    // vector has to be kept in a variable for as long as the pointer is used; a temporary from
    // pagina() would leave it dangling.
    static const Record* testo(const std::vector<Record>& r, const std::string& t)
    {
        for (const Record& x : r)
            if (x.kind == RecordKind::Text && x.text == t) return &x;
        return nullptr;
    }
    // Rules are recorded as polylines: the foot rule, the signature line and the "^L" lines all
    // show up here, so a test that counts them must know which of these its page can carry.
    static std::vector<Record> linee(const std::vector<Record>& r)
    {
        std::vector<Record> out;
        for (const Record& x : r)
            if (x.kind == RecordKind::Polyline) out.push_back(x);
        return out;
    }
    static std::vector<std::string> righeCorpo(const std::vector<Record>& r)
    {
        std::vector<std::string> out;
        for (const std::string& t : testi(r))
            if (t.starts_with("corpo ")) out.push_back(t);
        return out;
    }
    // Every body line, over all pages, in page order; also checks each stays above the bottom margin.
    std::vector<std::string> tuttoIlCorpo(TPrevPrintout& p)
    {
        std::vector<std::string> tutte;
        // Pages count from 1 and the loop trusts hasPage() to end it, so a page count that is too
        // low shows up as missing lines in the result.
        for (int n = 1; p.hasPage(n); ++n) {
            const std::vector<Record> r = pagina(p, n);
            for (const Record& x : r)
                if (x.kind == RecordKind::Text && x.text.starts_with("corpo ")) {
                    // On the 1200-pixel page with a margin of 50, a body line may start at 1134 at
                    // the latest: 1134 + 16 = 1150. The check is an EXPECT, so the collection goes
                    // on and the caller still compares the complete list.
                    EXPECT_LE(x.rect.top + kRiga, p.pageSize().cy - m2.cy) << x.text << " on page " << n;
                    tutte.push_back(x.text);
                }
        }
        return tutte;
    }

    gdi::Size m1{50, 50}, m2{50, 50};
    gdi::RecordingCanvas canvas{gdi::DeviceCaps::forPixels(kLarghezza, kAltezza)};
    std::string suffisso_;
    // A deque keeps references to its elements valid when more are pushed at the end, which a
    // vector does not. Several printouts can therefore live side by side in a test, each with
    // lines of its own.
    std::deque<Righe> corpi_, titoli_;
    std::deque<std::string> suffissi_;
    std::unique_ptr<core::TAnStruct> anPrima_;
    std::unique_ptr<core::TAnStructFiscale> fiscPrima_;
    std::unique_ptr<dbkit::TIntestazione> intestPrima_;
};

// The body of three lines fits with room to spare, so this is the plain layout from top to bottom:
// letterhead, address block, heading, body and exemption line. Page numbers outside 1 to Pagine()
// must be refused on both sides.
TEST_F(PrevPrintoutTest, OnePageHasNoPageNumberNoFootRuleAndTheFooter)
{
    intestazione({"Studio Dentistico Bianchi", "Via Po 2"});
    TPrevPrintout p = crea(corpo(3), {"Descrizione\tImporto"});
    p.setPrintParams(&canvas, {kLarghezza, kAltezza});
    EXPECT_EQ(p.AltezzaRiga(), kRiga);
    EXPECT_EQ(p.RighePerPagina(), 69);
    EXPECT_EQ(p.Pagine(), 1);
    EXPECT_FALSE(p.hasPage(0));
    EXPECT_TRUE(p.hasPage(1));
    EXPECT_FALSE(p.hasPage(2));

    const std::vector<Record> r = pagina(p, 1);
    const std::vector<std::string> t = testi(r);
    EXPECT_TRUE(std::none_of(t.begin(), t.end(), [](const std::string& s) { return s.starts_with("Pag."); }));
    EXPECT_TRUE(linee(r).empty());
    EXPECT_EQ(righeCorpo(r), corpo(3));
    ASSERT_TRUE(testo(r, "Studio Dentistico Bianchi"));
    EXPECT_EQ(testo(r, "Studio Dentistico Bianchi")->rect.topLeft(), (gdi::Point{50, 50}));
    // The address block flush right below the letterhead (seven lines of its small font, then two).
    const Record* nome = testo(r, "ROSSI MARIO");
    ASSERT_TRUE(nome);
    EXPECT_EQ(nome->rect.right, kDestra);
    // 50 + 7 * 16 + 2 * 16 = 194. The letterhead here has just two lines set, yet seven are
    // reserved, so the address does not move up when the letterhead is short.
    EXPECT_EQ(nome->rect.top, 50 + 7 * kRiga + 2 * kRiga);
    // At 96 dpi, 11 points are 14.67 pixels, rounded to 15; the base font's 10 points give 13 and
    // the footer's 9 points give 12. Other tests tell address block and footer texts from the rest
    // by these heights alone.
    EXPECT_EQ(nome->font.height, -15); // one point above the base font
    ASSERT_TRUE(testo(r, "RSSMRA70A01L219X"));
    // Heading, then the body right under it, in the base font.
    const Record* colonna = testo(r, "Importo");
    ASSERT_TRUE(colonna && testo(r, "Descrizione"));
    EXPECT_EQ(colonna->rect.right, kDestra);
    EXPECT_EQ(testo(r, "corpo 1")->rect.top, testo(r, "Descrizione")->rect.top + kRiga);
    EXPECT_EQ(testo(r, "corpo 1")->font.faceName, "MS Sans Serif");
    EXPECT_EQ(testo(r, "corpo 1")->font.height, -13);
    // The invoice's exemption line closes the page, centred, one point smaller.
    const Record* decreto = testo(r, TPrevPrintout::kDecretoPredefinito);
    ASSERT_TRUE(decreto);
    EXPECT_EQ(decreto->rect.top, kBasso - kRiga);
    EXPECT_NEAR((decreto->rect.left + decreto->rect.right) / 2.0, 50 + kDestra / 2, 1);
    EXPECT_EQ(decreto->font.height, -12);
    // Right-aligned and centred texts were drawn on this page, so the alignment has to be set back
    // to left; otherwise the next drawing on the same canvas would be misplaced.
    EXPECT_EQ(canvas.textAlign() & gdi::ta::HorizontalMask, gdi::ta::Left);
}

TEST_F(PrevPrintoutTest, ABodyThatFillsItsPagesExactlyGetsAPageForTheFooter)
{
    // A printout with an empty body but the same number of heading lines, used to measure the
    // capacity. The test relies on the capacity depending neither on the body's length nor on the
    // document's kind, since this one is an invoice and the next a quote.
    TPrevPrintout misura = crea({}, {"Titolo"});
    misura.setPrintParams(&canvas, {kLarghezza, kAltezza});
    const int n = misura.RigheCorpoPerPagina();
    // Guards the rest of the test: with a capacity of 1, for instance, n + 1 lines would need
    // three pages and the expectations below would no longer fit.
    ASSERT_GT(n, 10);

    TPrevPrintout p = crea(corpo(n), {"Titolo"}, TPrevPrintout::kPreventivo);
    p.setPrintParams(&canvas, {kLarghezza, kAltezza});
    // The count is n / capacity + 1, here 1 + 1 = 2. The extra page is what keeps the footer from
    // being pushed onto a page that the body already fills.
    ASSERT_EQ(p.Pagine(), 2);

    const std::vector<Record> prima = pagina(p, 1);
    EXPECT_EQ(righeCorpo(prima), corpo(n));
    const Record* pag1 = testo(prima, "Pag. 1");
    ASSERT_TRUE(pag1);
    EXPECT_EQ(pag1->rect.right, kDestra);
    EXPECT_EQ(pag1->rect.top, testo(prima, "Titolo")->rect.top); // on the first heading line's row
    // The rule under the last body line, across the text area; no footer yet.
    const std::vector<Record> regole = linee(prima);
    ASSERT_EQ(regole.size(), 1u);
    // The lower edge of the last body line. The rule is expected half a line, 8 pixels, below it.
    const int sotto = testo(prima, "corpo " + std::to_string(n))->rect.top + kRiga;
    EXPECT_EQ(regole[0].points,
              (std::vector<gdi::Point>{{50, sotto + kRiga / 2}, {kDestra, sotto + kRiga / 2}}));
    EXPECT_FALSE(testo(prima, TPrevPrintout::kFirma));
    // The line count follows where the body really starts.
    const int inizio = testo(prima, "corpo 1")->rect.top - 50;
    // The start of the body is rounded to the nearest whole line and two more lines are kept free.
    // Were the body to start 320 pixels below the margin, that would be (320 + 8) / 16 = 20 lines,
    // and the capacity 69 - 20 - 2 = 47.
    EXPECT_EQ(n, p.RighePerPagina() - (inizio + kRiga / 2) / kRiga - 2);

    // The second page: letterhead place, address, heading with "Pag. 2", the footer, no body.
    const std::vector<Record> seconda = pagina(p, 2);
    EXPECT_TRUE(righeCorpo(seconda).empty());
    EXPECT_TRUE(testo(seconda, "Pag. 2"));
    EXPECT_TRUE(testo(seconda, "Titolo"));
    EXPECT_TRUE(testo(seconda, "ROSSI MARIO"));
    EXPECT_TRUE(testo(seconda, TPrevPrintout::kFirma));

    // One line more or less: the pages follow.
    TPrevPrintout piu = crea(corpo(n + 1), {"Titolo"});
    piu.setPrintParams(&canvas, {kLarghezza, kAltezza});
    // n + 1 lines still give two pages, the second now with one body line beside the footer; n - 1
    // lines leave the first page unfilled and give one.
    EXPECT_EQ(piu.Pagine(), 2);
    EXPECT_EQ(tuttoIlCorpo(piu), corpo(n + 1));
    TPrevPrintout meno = crea(corpo(n - 1), {"Titolo"});
    meno.setPrintParams(&canvas, {kLarghezza, kAltezza});
    EXPECT_EQ(meno.Pagine(), 1);
}

TEST_F(PrevPrintoutTest, ALetterheadTallerThanAThirdOfThePageLosesNoLine)
{
    // A 40-point small font: seven of its lines alone fill more than a third of the printable height.
    impostazioni("[Font]\nStampa Intest2=40,0,0,0,400,0,0,0,0,0,0,0,34,MS Sans Serif\n");
    intestazione({"Studio", "Riga 2", "Riga 3"});
    // The sizes cover an empty body, a single line, and bodies that run over one or several pages
    // at this reduced capacity.
    for (const int quante : {0, 1, 25, 60, 200}) {
        TPrevPrintout p = crea(corpo(quante), {"Titolo", "Sottotitolo"});
        p.setPrintParams(&canvas, {kLarghezza, kAltezza});
        const int riservate = 2 + (1100 / 3) / kRiga; // the heading and a fixed third of the page
        // With 1100 / 3 = 366 pixels, or 22 lines, plus 2 for the heading, a fixed third would
        // leave 69 - 24 = 45 body lines. Seven lines at 40 points take at least 7 * 53 = 371
        // pixels, so the capacity has to be measured from the letterhead and come out below 45.
        EXPECT_LT(p.RigheCorpoPerPagina(), p.RighePerPagina() - riservate);
        // An empty body gives 0 / capacity + 1 = 1 page, so the document is still printed.
        EXPECT_EQ(p.Pagine(), quante / p.RigheCorpoPerPagina() + 1) << quante;
        EXPECT_EQ(tuttoIlCorpo(p), corpo(quante)) << quante;
    }
}

TEST_F(PrevPrintoutTest, PaperTooSmallForOneLineStillTakesOnePerPage)
{
    intestazione({"Studio"});
    // 120 leaves 20 pixels between the margins, 60 leaves -40, and 0 and -10 are no paper at all.
    // The capacity must be held at 1, as it is the divisor of the page count and a page that takes
    // no line would never get through the body.
    for (const int altezza : {120, 60, 0, -10}) {
        TPrevPrintout p = crea(corpo(3), {"Titolo"});
        p.setPrintParams(&canvas, {kLarghezza, altezza});
        EXPECT_EQ(p.RigheCorpoPerPagina(), 1) << altezza;
        // Three pages with one body line each and a last one for the footer: 3 / 1 + 1 = 4.
        EXPECT_EQ(p.Pagine(), 4) << altezza;
        std::vector<std::string> tutte;
        // The pages are walked here rather than through tuttoIlCorpo(), whose check against the
        // bottom margin cannot hold on such paper: at height 0 the limit would be -50.
        for (int n = 1; p.hasPage(n); ++n) {
            const std::vector<std::string> c = righeCorpo(pagina(p, n));
            EXPECT_LE(c.size(), 1u);
            tutte.insert(tutte.end(), c.begin(), c.end());
        }
        EXPECT_EQ(tutte, corpo(3)) << altezza;
    }
    // A printout that was never set up, or a page out of range, draws nothing.
    TPrevPrintout nuovo = crea(corpo(3), {});
    gdi::Rect r{};
    // The canvas was never given, so passing means that the call returns without using it.
    nuovo.printPage(1, r, 0);
    TPrevPrintout p = crea(corpo(3), {});
    p.setPrintParams(nullptr, {kLarghezza, kAltezza});
    // Without a canvas there is nothing to measure with, and the count stays at one page. The same
    // printout becomes usable once setPrintParams() gets a real canvas.
    EXPECT_EQ(p.Pagine(), 1);
    p.setPrintParams(&canvas, {kLarghezza, kAltezza});
    EXPECT_TRUE(pagina(p, 0).empty());
    EXPECT_TRUE(pagina(p, 7).empty());
}

TEST_F(PrevPrintoutTest, TheLineForm)
{
    // `sinistra` and `destra` hold the texts expected at the left margin and against the right
    // edge. An empty list means that no text may be drawn there, not even an empty one.
    struct Caso
    {
        std::string riga;
        Righe sinistra, destra;
        bool regola;
    };
    // Only the first tab separates left from right, so "a\tb\tc" keeps its second tab in the right
    // part. A right part of exactly "0" is left out while "0,00" is printed. A rule needs the
    // whole line to be "^L"; with a blank after it, the line is ordinary text.
    const std::vector<Caso> casi{
        {"^L", {}, {}, true},
        {"x\t0", {"x"}, {}, false},
        {"x\t0,00", {"x"}, {"0,00"}, false},
        {"a\tb\tc", {"a"}, {"b\tc"}, false},
        {"solo testo", {"solo testo"}, {}, false},
        {"", {}, {}, false},
        {"\t12,00", {}, {"12,00"}, false},
        {"^L ", {"^L "}, {}, false},
    };
    for (const Caso& c : casi) {
        canvas.clearRecords();
        // StampaRiga() is called without a printout: the row starts at x 50, y 100, is 16 pixels
        // high and ends at x 750. A rule therefore lies at y 100 + 8 = 108.
        TPrevPrintout::StampaRiga(canvas, c.riga, {50, 100}, kRiga, kDestra);
        Righe sinistra, destra;
        for (const Record& x : canvas.records()) {
            if (x.kind != RecordKind::Text) continue;
            EXPECT_EQ(x.rect.top, 100);
            if (x.rect.left == 50)
                sinistra.push_back(x.text);
            else if (x.rect.right == kDestra)
                destra.push_back(x.text);
            else
                ADD_FAILURE() << "misplaced " << x.text;
        }
        EXPECT_EQ(sinistra, c.sinistra) << c.riga;
        EXPECT_EQ(destra, c.destra) << c.riga;
        const std::vector<Record> r = linee(canvas.records());
        EXPECT_EQ(r.size(), c.regola ? 1u : 0u) << c.riga;
        if (c.regola) {
            EXPECT_EQ(r[0].points,
                      (std::vector<gdi::Point>{{50, 100 + kRiga / 2}, {kDestra, 100 + kRiga / 2}}));
        }
        EXPECT_EQ(canvas.textAlign() & gdi::ta::HorizontalMask, gdi::ta::Left);
    }

    // In the heading and the body alike, a rule is drawn, never written.
    TPrevPrintout p = crea({"^L", "x\t0"}, {"^L"});
    p.setPrintParams(&canvas, {kLarghezza, kAltezza});
    const std::vector<Record> r = pagina(p, 1);
    // One rule comes from the heading and one from the body. The page adds none itself: it is the
    // sole page, so it has no foot rule, and an invoice has no signature line.
    EXPECT_EQ(linee(r).size(), 2u);
    EXPECT_FALSE(testo(r, "^L"));
    EXPECT_FALSE(testo(r, "0"));
}

TEST_F(PrevPrintoutTest, AddressBlockOfHolderPayerOrPatient)
{
    // Passed to the printouts by address, so it is declared before them and outlives them.
    core::TContabRecAn ditta;
    ditta.Cognome = "VERDI";
    ditta.Nome = "ANNA";
    ditta.Indirizzo = "Corso Italia 5";
    ditta.CAP = "20100";
    ditta.Citta = "Milano";
    ditta.Provincia = "MI";
    ditta.CF = "VRDNNA80A41F205X";
    // Picks the address block by its right edge together with its font height of -15. The right
    // edge alone would also take in the page number and the right column of heading and body.
    const auto blocco = [&](const std::vector<Record>& r) {
        std::vector<std::string> out;
        for (const Record& x : r)
            if (x.kind == RecordKind::Text && x.rect.right == kDestra && x.font.height == -15)
                out.push_back(x.text);
        return out;
    };

    // Has to be set before crea(), which copies it. The suffix is expected as a row of its own
    // above the name; when it is empty, the row is missing rather than blank.
    suffisso_ = "Spett.le";
    TPrevPrintout p = crea(corpo(1), {}, TPrevPrintout::kFattura, &ditta);
    p.setPrintParams(&canvas, {kLarghezza, kAltezza});
    EXPECT_EQ(blocco(pagina(p, 1)),
              (Righe{"Spett.le", "VERDI ANNA", "Corso Italia 5", "20100 Milano MI", "VRDNNA80A41F205X"}));
    suffisso_.clear();
    TPrevPrintout senzaTitolo = crea(corpo(1), {}, TPrevPrintout::kFattura, &ditta);
    senzaTitolo.setPrintParams(&canvas, {kLarghezza, kAltezza});
    EXPECT_EQ(blocco(pagina(senzaTitolo, 1)),
              (Righe{"VERDI ANNA", "Corso Italia 5", "20100 Milano MI", "VRDNNA80A41F205X"}));

    // Without a holder: the patient's payer when there is one, else the patient.
    core::_AnStructF = std::make_unique<core::TAnStructFiscale>();
    core::_AnStructF->CognomeF = "ROSSI";
    core::_AnStructF->NomeF = "LUCA";
    TPrevPrintout pagante = crea(corpo(1), {}, TPrevPrintout::kPreventivo);
    pagante.setPrintParams(&canvas, {kLarghezza, kAltezza});
    // A payer takes precedence over the patient although the patient is still set. After the reset
    // below, the same kind of document falls back to the patient.
    EXPECT_EQ(blocco(pagina(pagante, 1)).front(), "ROSSI LUCA");
    core::_AnStructF.reset();
    TPrevPrintout paziente = crea(corpo(1), {}, TPrevPrintout::kPreventivo);
    paziente.setPrintParams(&canvas, {kLarghezza, kAltezza});
    EXPECT_EQ(blocco(pagina(paziente, 1)).front(), "ROSSI MARIO");
}

TEST_F(PrevPrintoutTest, FooterOfEachKindFollowsItsSettings)
{
    // Ten characters longer than what is printed: the notes are expected to be cut at 120.
    const std::string lunga(130, 'n');
    struct Caso
    {
        const char* nome;
        std::string impostazioni;
        int tipo;
        bool senzaDecreto;
        Righe attese; // footer texts, in drawing order
        bool firma;   // the signature line
    };
    // The two kinds read their settings differently. A quote prints its signature line unless
    // "Firma accettazione" is 1, and its notes only with "Note Attive=1"; an invoice prints its
    // notes whenever they are set. An invoice's "Decreto" replaces the default exemption text, and
    // senzaDecreto drops that line. Kind 5 is neither and gets no footer, even with invoice notes
    // present.
    const std::vector<Caso> casi{
        {"preventivo", "", TPrevPrintout::kPreventivo, false, {TPrevPrintout::kFirma}, true},
        {"senza firma", "[Preventivo]\nFirma accettazione=1\n", TPrevPrintout::kPreventivo, false, {}, false},
        {"note spente",
         "[Preventivo]\nNote=Validita 30 giorni\n",
         TPrevPrintout::kPreventivo,
         false,
         {TPrevPrintout::kFirma},
         true},
        {"note attive",
         "[Preventivo]\nFirma accettazione=1\nNote Attive=1\nNote=Validita 30 giorni\n",
         TPrevPrintout::kPreventivo,
         false,
         {"Validita 30 giorni"},
         false},
        {"fattura", "", TPrevPrintout::kFattura, false, {TPrevPrintout::kDecretoPredefinito}, false},
        {"senza decreto", "", TPrevPrintout::kFattura, true, {}, false},
        {"decreto e note",
         "[Fattura]\nNote=Pagamento a vista\nDecreto=Operazione esente\n",
         TPrevPrintout::kFattura,
         false,
         {"Pagamento a vista", "Operazione esente"},
         false},
        {"note lunghe",
         "[Fattura]\nNote=" + lunga + "\n",
         TPrevPrintout::kFattura,
         true,
         {std::string(120, 'n')},
         false},
        {"altro tipo", "[Fattura]\nNote=x\n", 5, false, {}, false},
    };
    for (const Caso& c : casi) {
        // The settings are replaced before the printout is built, so each case sees its own
        // sections and nothing of the case before.
        impostazioni(c.impostazioni);
        TPrevPrintout p = crea(corpo(2), {"Titolo"}, c.tipo, nullptr, c.senzaDecreto);
        p.setPrintParams(&canvas, {kLarghezza, kAltezza});
        const std::vector<Record> r = pagina(p, 1);
        Righe piede;
        // The footer is recognised by its font height of -12. That works here because no
        // letterhead is set and heading, body and address block use other heights.
        for (const Record& x : r)
            if (x.kind == RecordKind::Text && x.font.height == -12) piede.push_back(x.text);
        EXPECT_EQ(piede, c.attese) << c.nome;
        const std::vector<Record> l = linee(r);
        EXPECT_EQ(l.size(), c.firma ? 1u : 0u) << c.nome;
        // The size is tested again because a failed EXPECT does not stop the test, and l[0] must
        // exist.
        if (c.firma && l.size() == 1) {
            const int y = kBasso - kRiga - kRiga / 2;
            // The line is at 1150 - 16 - 8 = 1126 and runs from 750 - 187 = 563 to 750. Its
            // caption starts at 1150 - 64 = 1086, which leaves room between the two for signing.
            EXPECT_EQ(l[0].points, (std::vector<gdi::Point>{{kDestra - kDestra / 4, y}, {kDestra, y}}));
            const Record* firma = testo(r, TPrevPrintout::kFirma);
            EXPECT_EQ(firma->rect.right, kDestra);
            EXPECT_EQ(firma->rect.top, kBasso - 4 * kRiga);
        }
        for (const Record& x : r)
            if (x.kind == RecordKind::Text && x.font.height == -12 && x.text != TPrevPrintout::kFirma) {
                EXPECT_NEAR((x.rect.left + x.rect.right) / 2.0, 50 + kDestra / 2, 1) << x.text;
                // An invoice's notes stand a line above its exemption line.
                const bool penultima = c.tipo == TPrevPrintout::kFattura && x.text != "Operazione esente" &&
                                       x.text != TPrevPrintout::kDecretoPredefinito;
                // Invoice notes start at 1150 - 32 = 1118, other lines at 1134. The case "note
                // lunghe" has no exemption line and its notes still stand at 1118, so the last row
                // stays reserved.
                EXPECT_EQ(x.rect.top, kBasso - (penultima ? 2 : 1) * kRiga) << x.text;
            }
    }
}

TEST_F(PrevPrintoutTest, ThePrintDialogOffersTheDocumentsPages)
{
    TPrevPrintout una = crea(corpo(3), {"T"});
    una.setPrintParams(&canvas, {kLarghezza, kAltezza});
    int minP = -1, maxP = -1, da = -1, a = -1;
    una.getDialogInfo(minP, maxP, da, a);
    int bMin = -1, bMax = -1, bDa = -1, bA = -1;
    // The qualified call bypasses the override and gives the base class's own answer, which a
    // one-page document is expected to leave unchanged.
    una.gdi::Printout::getDialogInfo(bMin, bMax, bDa, bA);
    EXPECT_EQ(std::tie(minP, maxP, da, a), std::tie(bMin, bMax, bDa, bA));
    TPrevPrintout tre = crea(corpo(150), {"T"});
    tre.setPrintParams(&canvas, {kLarghezza, kAltezza});
    tre.getDialogInfo(minP, maxP, da, a);
    EXPECT_EQ(std::make_tuple(minP, maxP, da, a), std::make_tuple(1, tre.Pagine(), 1, tre.Pagine()));
    // A page holds 69 lines at most, heading and letterhead included, so 150 body lines give at
    // least 150 / 69 + 1 = 3 pages.
    EXPECT_GE(tre.Pagine(), 3);
}

TEST_F(PrevPrintoutTest, PrintsToPdfAndShowsInThePreview)
{
    intestazione({"Studio Dentistico Bianchi"});
    TPrevPrintout p = crea(corpo(150), {"Descrizione\tImporto"});
    const std::filesystem::path pdf = root_ / "fattura.pdf";
    gdi::PdfOptions o;
    o.resolution = 96;
    // No setPrintParams() is called here: the job has to supply canvas and page size itself.
    // Pagine() is therefore read only after the job, when it reflects the device printed on.
    const gdi::PrintResult esito = gdi::PrintJob::printToPdf(p, pdf, o);
    ASSERT_TRUE(esito.ok) << esito.error;
    EXPECT_EQ(esito.pages, p.Pagine());
    EXPECT_GE(esito.pages, 2);
    // Counted in the written file, independently of the number the job reports.
    EXPECT_EQ(clinora::test::countPdfPages(pdf), p.Pagine());

    // Through a printer at the print resolution: the page count follows that device's heights.
    QPrinter stampa(QPrinter::HighResolution);
    stampa.setOutputFormat(QPrinter::PdfFormat);
    const std::filesystem::path stampato = root_ / "stampante.pdf";
    stampa.setOutputFileName(QString::fromStdString(stampato.string()));
    // A fresh printout, so that no measure taken at 96 dpi can carry over to the printer's
    // resolution.
    TPrevPrintout suCarta = crea(corpo(150), {"Descrizione\tImporto"});
    const gdi::PrintResult suStampante = gdi::PrintJob::print(suCarta, stampa);
    ASSERT_TRUE(suStampante.ok) << suStampante.error;
    EXPECT_EQ(suStampante.pages, suCarta.Pagine());
    EXPECT_EQ(clinora::test::countPdfPages(stampato), suCarta.Pagine());

    QPrinter stampante(QPrinter::HighResolution);
    stampante.setOutputFormat(QPrinter::PdfFormat);
    stampante.setOutputFileName(QString::fromStdString((root_ / "x.pdf").string()));
    TPrevPrintout anteprima = crea(corpo(150), {"Descrizione\tImporto"});
    dbkit::PreviewWindow w(nullptr, stampante, anteprima, m1, m2, "Anteprima di stampa",
                           root_ / "utente.ini");
    w.resize(1000, 800);
    w.show();
    // The preview must arrive at the same last page as the printout it was given.
    EXPECT_EQ(w.preview().paginazione().maxPage(), anteprima.Pagine());
    ASSERT_TRUE(w.prima());
    // grab() renders the page widget into a pixmap, which forces a paint even if the window system
    // has not yet asked for one. The error text read next then belongs to a page really drawn.
    w.prima()->grab();
    EXPECT_EQ(w.prima()->errore(), "");
}

} // namespace
} // namespace clinora::accounting::test
