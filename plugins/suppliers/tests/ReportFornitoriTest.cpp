/*
 * Checks how the suppliers' window lists, loads, saves, previews and prints reports built on one
 * supplier's accounting rows. A test fills the tables first and then builds TClFornMain, because
 * the stored reports are listed and the first one loaded without any further call. A run goes
 * through the callback given to ConDati: inside it the grids are held still and print mode is on,
 * and afterwards the page, row and filter must be back as they were. Dialogs, name prompts and
 * message boxes go through the scripted ui, so answers and expected boxes are queued before the
 * call that raises them. Saved reports are read back from the table through a separate cursor, not
 * from the window's own state.
 */
#include "plugins/suppliers/tests/Fornitori.h"

#include "dbkit/Preview.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/report/ReportDesigner.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"

#include <algorithm>

using namespace clinora;
using namespace clinora::suppliers;
using namespace clinora::suppliers::test;
using report::Money;

namespace {

// The parse result is dereferenced unchecked, so the text must be an amount that Money::parse
// accepts.
Money m(const char* testo)
{
    return *Money::parse(testo);
}

// Expected amounts go through the report engine's own money formatting, so comparisons with
// rendered text don't depend on a mask written out by hand.
std::string comeStampato(Money importo)
{
    return report::MemTable::format(report::FieldDef("", report::FieldType::Money), importo);
}

// Serialises a definition with a single Title band. The save test changes bands.front() of a
// definition loaded from here, so at least one band must remain.
std::string definizione(const std::string& nome, int altezzaTitolo = 100)
{
    report::ReportDefinition d;
    d.type = std::string(kTipoReport);
    d.name = nome;
    report::ReportBand titolo;
    titolo.kind = report::BandKind::Title;
    titolo.height = altezzaTitolo;
    d.bands.push_back(titolo);
    const report::Bytes b = report::definitionToBytes(d);
    return std::string(b.begin(), b.end());
}

// Every text of a rendering, page after page, in the order drawn.
std::vector<std::string> testi(const report::RenderedReport& r)
{
    // Items without text are skipped, so a position in this list counts printed texts and not
    // drawn items.
    std::vector<std::string> v;
    for (const auto& p : r.pages)
        for (const auto& i : p.items)
            if (!i.text.empty()) v.push_back(i.text);
    return v;
}

// A text that is absent gives v.size(), one past the last valid position. Callers use this both
// ways: a position below the size proves presence, and one equal to it proves absence.
std::ptrdiff_t posizione(const std::vector<std::string>& v, const std::string& testo)
{
    return std::find(v.begin(), v.end(), testo) - v.begin();
}

// Supplier -1 has two documents, A and B (100 + 300 = 400), one payment, P1 (250), and one due
// date, R1 (40). The expected totals and the row counts of the pages come from these four rows, so
// a row added here changes several tests.
class ReportFornitori : public Fornitori
{
protected:
    ui::ScriptedUi ui;
    // The path is worked out while the fixture is constructed, from the base's host folder. The
    // table itself exists only after a test calls reports(), which is how the test without a table
    // gets its situation.
    fs::path tabella = host / "report" / "fornitori.db";

    void SetUp() override
    {
        Fornitori::SetUp();
        fornitore(-1, "DENTALIA");
        riga({-1, 9, d(1, 2, 2026), 100, "E", false, "A"});
        riga({-1, 7, d(2, 2, 2026), 300, "E", false, "B"});
        riga({-1, 8, d(3, 2, 2026), 250, "E", false, "P1"});
        riga({-1, 2, d(4, 2, 2026), 40, "E", false, "R1"});
    }

    // The reports table with rows of kind and name, each with a definition of its name.
    void reports(std::initializer_list<std::pair<std::string, std::string>> righe)
    {
        // Fields go by number: 1 is the kind, 2 the name, 3 the serialised definition. A failed
        // ASSERT leaves this helper but not the test that called it, so later checks may fail as a
        // consequence.
        fs::create_directories(tabella.parent_path());
        ASSERT_EQ(sessione->createTable(plugins::DescrizioneTabellaReport(tabella.string()), false), 0);
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(sessione->openTable(tabella.string(), &c), 0);
        for (const auto& [tipo, nome] : righe) {
            engine::Record r;
            ASSERT_EQ(c->init(&r), 0);
            ASSERT_EQ(r.putString(1, tipo), 0);
            ASSERT_EQ(r.putString(2, nome), 0);
            ASSERT_EQ(r.putBytes(3, definizione(nome)), 0);
            ASSERT_EQ(c->append(r), 0);
        }
    }

    // The rows of the table: kind, name, the stored definition.
    std::vector<std::tuple<std::string, std::string, std::string>> righeTabella()
    {
        // A new cursor reads what is really stored, whatever a window has in memory. A kind or
        // name that can't be read comes back as an empty string, and so does a definition that is
        // empty or can't be opened, so the row still counts in the size.
        std::vector<std::tuple<std::string, std::string, std::string>> v;
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(sessione->openTable(tabella.string(), &c), 0);
        // The EXPECT above doesn't stop the function, so a failed open has to leave here before
        // the cursor is used.
        if (!c) return v;
        engine::Record r;
        EXPECT_EQ(c->init(&r), 0);
        while (c->next(&r) == 0) {
            std::string tipo, nome, report;
            (void)r.getString(1, &tipo);
            (void)r.getString(2, &nome);
            std::unique_ptr<engine::Blob> blob;
            std::int64_t n = 0;
            if (c->openBlob(3, engine::BlobMode::ReadOnly, &blob) == 0 && blob->size(&n) == 0 && n > 0)
                (void)blob->read(0, n, &report);
            v.emplace_back(tipo, nome, report);
        }
        return v;
    }
};

} // namespace

// Renders the default definition once and checks three things: the variables handed to the report,
// the order of the printed texts, and the window's state after the run.
TEST_F(ReportFornitori, TheThreeBandsPrintDocumentsPaymentsAndDueDatesInTurnWithTheTotals)
{
    TClFornMain f(ambiente());
    ASSERT_TRUE(f.CambioArchivio());
    // Starting from the payments page, and not from the documents page a window opens on, shows
    // that the run returns to the page it found.
    f.CambiaPagina(Pagina::Pagamenti);
    std::vector<std::string> v;
    // Starts as true so that the check after the run also fails if the callback is never called.
    bool conSaldo = true;
    f.Report.ConDati([&](report::ReportData& dati) {
        EXPECT_TRUE(f.Libro.Righe().ControlsDisabled()) << "the grids do not follow the run";
        EXPECT_TRUE(f.EuroFieldCvt1.PrintMode());
        // A variable that was not passed is looked up as a null pointer. The three below are
        // dereferenced directly and so must be present.
        conSaldo = dati.variable("Saldo") != nullptr;
        EXPECT_EQ(*dati.variable("Fatturato"), report::Value(m("400")));
        EXPECT_EQ(*dati.variable("Pagato"), report::Value(m("250")));
        EXPECT_EQ(*dati.variable("InScadenza"), report::Value(m("40")));
        v = testi(report::renderReport(f.Report.DefinizionePredefinita(), dati));
    });
    EXPECT_FALSE(conSaldo) << "the balance is not passed";

    const auto at = [&](const std::string& t) { return posizione(v, t); };
    const auto titolo = std::find_if(
        v.begin(), v.end(), [](const std::string& t) { return t.starts_with("Scheda fornitore DENTALIA"); });
    ASSERT_NE(titolo, v.end()) << "the supplier's heading";
    // Each comparison needs its left text to come strictly earlier. A missing text sits at
    // v.size(), which is below nothing, so it breaks the chain, and the last line closes it by
    // requiring R1 to be present.
    EXPECT_LT(at("Fatturato: " + comeStampato(m("400"))), at("Fatture"));
    EXPECT_LT(at("Fatture"), at("A"));
    EXPECT_LT(at("A"), at("B"));
    EXPECT_LT(at("B"), at("Pagamenti"));
    EXPECT_LT(at("Pagamenti"), at("P1"));
    EXPECT_LT(at("P1"), at("Scadenze"));
    EXPECT_LT(at("Scadenze"), at("R1"));
    EXPECT_LT(at("R1"), static_cast<std::ptrdiff_t>(v.size()));
    // The bands share one set of rows that is filtered anew for each of them. A number found twice
    // would mean that a band printed rows of another kind.
    for (const char* numero : {"A", "B", "P1", "R1"})
        EXPECT_EQ(std::count(v.begin(), v.end(), numero), 1) << numero << " in its own band only";
    // each band's total after its rows, in the display currency's mask
    const auto tra = [&](const std::string& t, const std::string& da, const std::string& a) {
        // Looks for t from the position of da up to, but not including, that of a. The order
        // checked above keeps da before a, which the range needs. For the documents the sum 400,00
        // must be drawn after B and before its label "Totale Fatture".
        return std::find(v.begin() + at(da), v.begin() + at(a), t) != v.begin() + at(a);
    };
    EXPECT_TRUE(tra("€ 400,00", "B", "Totale Fatture"));
    EXPECT_TRUE(tra("€ 250,00", "P1", "Totale Pagamenti"));
    EXPECT_TRUE(tra("€ 40,00", "R1", "Totale Scadenze"));
    // Equal to the size means not found.
    EXPECT_EQ(at("Totale generale"), static_cast<std::ptrdiff_t>(v.size()))
        << "no total over the three kinds";

    // The filter set for each band must be gone, otherwise the page would go on showing the rows
    // of the last band printed.
    EXPECT_EQ(f.Libro.FiltroReport(), std::nullopt);
    EXPECT_EQ(f.Libro.PaginaCorrente(), Pagina::Pagamenti);
    EXPECT_EQ(f.Libro.Righe().recordCount(), 1) << "the page in view shows its own rows again";
    EXPECT_EQ(f.Libro.Righe().text("Numero"), "P1");
    EXPECT_FALSE(f.Libro.Righe().ControlsDisabled());
    EXPECT_FALSE(f.EuroFieldCvt1.PrintMode());
}

// Makes the run fail halfway, when the rows have already been switched to another kind, and checks
// that page, row, grids and print mode are restored all the same.
TEST_F(ReportFornitori, AFailureInTheSecondBandStillGivesThePageItsRowsBack)
{
    TClFornMain f(ambiente());
    ASSERT_TRUE(f.CambioArchivio());
    ASSERT_EQ(f.Libro.Righe().recordCount(), 2);
    // Puts the book on a known row, so that the recNo check after the run has a definite position
    // to find again.
    f.Libro.VaiARiga(0);
    report::ReportDefinition d = f.Report.DefinizionePredefinita();
    // Only the data source is replaced by a name that doesn't exist. The band keeps its name and
    // its place, so the first band still prints before the failure.
    for (report::ReportBand& b : d.bands)
        if (b.name == "Pagamenti") b.source = "Manca";
    std::optional<Pagina> durante;
    // Has to be declared before the run, because the box comes up inside ConDati.
    ui.expect(clinora::test::ExpectedBox().containing("Manca"));
    f.Report.ConDati([&](report::ReportData& dati) {
        // The original handler is copied before onBand is replaced, and it is called first because
        // it is what switches the rows. Reading the filter after it records the state at each band
        // event, and the last value kept is the one in force when the source turned out to be
        // missing.
        const auto evento = dati.onBand;
        dati.onBand = [&](const report::BandEvent& e) {
            evento(e);
            durante = f.Libro.FiltroReport();
        };
        (void)report::renderReport(d, dati);
    });
    EXPECT_EQ(durante, Pagina::Pagamenti) << "the second band had switched the rows";
    EXPECT_EQ(f.Libro.FiltroReport(), std::nullopt);
    EXPECT_EQ(f.Libro.PaginaCorrente(), Pagina::Documenti);
    EXPECT_EQ(f.Libro.Righe().recordCount(), 2);
    EXPECT_EQ(f.Libro.Righe().recNo(), 0) << "the row current before the run";
    EXPECT_EQ(f.Libro.Righe().text("Numero"), "A");
    EXPECT_FALSE(f.Libro.Righe().ControlsDisabled());
    EXPECT_FALSE(f.EuroFieldCvt1.PrintMode());
}

// Row EU is in euro with 100 + 10 + 5 + 20 = 135, and row LI has no currency and counts as 1000000
// lire. Both are printed once for each display currency.
TEST_F(ReportFornitori, TotImportoIsTheRowsFourAmountsInTheDisplayCurrency)
{
    riga({-1, 9, d(5, 2, 2026), 100, "E", false, "EU", 10, 5, 20});
    riga({-1, 9, d(6, 2, 2026), 1000000, "", false, "LI", 0, 0, 0});
    TClFornMain f(ambiente());
    ASSERT_TRUE(f.CambioArchivio());
    // A small definition of its own puts the number and the total next to each other, so each row
    // gives two consecutive texts.
    report::ReportDefinition d;
    report::ReportBand b;
    b.name = "Fatture";
    b.source = "QueryContab";
    report::ReportElement numero, totale;
    numero.kind = totale.kind = report::ElementKind::Text;
    numero.text = "[Numero]";
    totale.text = "[TotImporto]";
    numero.rect = {0, 0, 300, 40};
    totale.rect = {300, 0, 900, 40};
    b.elements = {numero, totale};
    d.bands.push_back(b);
    // The rate is taken from the window's converter, so the expected values follow whatever rate
    // it uses.
    const Money cambio = f.EuroFieldCvt1.Rate();
    struct Caso
    {
        int valuta; // 0 lire, 1 euro
        // euro is the amount expected for row EU and lire the one expected for row LI, both
        // already in the display currency.
        Money euro, lire;
    };
    // With display 0 the 135 euro are multiplied by the rate and the 1000000 lire stay as they
    // are. With display 1 the 135 stay and the lire are divided by the rate.
    for (const Caso& c : {Caso{0, m("135").times(cambio), m("1000000")},
                          Caso{1, m("135"), m("1000000").dividedBy(cambio).value()}}) {
        f.ImpostaComboVal(c.valuta);
        std::vector<std::string> v;
        f.Report.ConDati([&](report::ReportData& dati) { v = testi(report::renderReport(d, dati)); });
        // Gives the text printed right after n, which is the total of that row. If n is missing or
        // is the last text, the result is empty and the comparison fails without reading past the
        // end.
        const auto dopo = [&](const std::string& n) {
            const auto i = posizione(v, n);
            return i + 1 < static_cast<std::ptrdiff_t>(v.size()) ? v[static_cast<std::size_t>(i + 1)] : "";
        };
        EXPECT_EQ(dopo("EU"), comeStampato(c.euro)) << "display " << c.valuta;
        EXPECT_EQ(dopo("LI"), comeStampato(c.lire)) << "a row without currency is lire; display " << c.valuta;
    }
}

TEST_F(ReportFornitori, SaveAsAddsAndSelectsAReportAndSaveAgainUpdatesTheSameRow)
{
    // The report of another kind takes the second place in the table. The new one is therefore row
    // 2 of the table but entry 1 of the list, and the checks below use both numbers.
    reports({{"Schede Fornitori", "Primo"}, {"Fatture", "Estraneo"}});
    TClFornMain f(ambiente());
    EXPECT_EQ(f.Report.Nomi(), std::vector<std::string>{"Primo"}) << "the suppliers' kind only";
    EXPECT_EQ(f.Report.Scelto(), 0);
    EXPECT_EQ(f.Report.Nome(), "Primo") << "the report shown in the combo is loaded";
    EXPECT_EQ(f.Report.DefinizioneReport().name, "Primo");

    // a cancelled or empty name saves nothing
    report::ReportDefinition d = f.Report.DefinizioneReport();
    // The cancelled and the empty prompt both count as input requests, which is why three are
    // expected once "Secondo" has been given.
    ui.queueCancel(ui::Dialog::Input);
    EXPECT_FALSE(f.Report.SalvaReport(d, true));
    ui.queueInput("");
    EXPECT_FALSE(f.Report.SalvaReport(d, true));
    EXPECT_EQ(righeTabella().size(), 2u);

    ui.queueInput("Secondo");
    EXPECT_TRUE(f.Report.SalvaReport(d, true));
    ASSERT_EQ(ui.inputRequests().size(), 3u);
    EXPECT_EQ(ui.inputRequests().back().caption, "Inserire il nome");
    EXPECT_EQ(ui.inputRequests().back().label, "Nome del report");
    EXPECT_EQ(f.Report.Nomi(), (std::vector<std::string>{"Primo", "Secondo"}));
    EXPECT_EQ(f.Report.Scelto(), 1);
    EXPECT_EQ(f.Report.Nome(), "Secondo");
    EXPECT_EQ(d.name, "Secondo") << "the name given is the definition's own";
    auto righe = righeTabella();
    ASSERT_EQ(righe.size(), 3u);
    EXPECT_EQ(std::get<0>(righe[2]), "Schede Fornitori");
    EXPECT_EQ(std::get<1>(righe[2]), "Secondo");

    // save again: the same row, no name asked
    d.bands.front().height = 345;
    EXPECT_TRUE(f.Report.SalvaReport(d, false));
    EXPECT_EQ(ui.inputRequests().size(), 3u);
    righe = righeTabella();
    ASSERT_EQ(righe.size(), 3u);
    const std::string& salvato = std::get<2>(righe[2]);
    // The stored bytes are parsed again, so the check covers what a later load would get and not
    // only the definition in memory.
    const auto letta = report::definitionFromBytes(report::Bytes(salvato.begin(), salvato.end()));
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->bands.front().height, 345);
    EXPECT_EQ(letta->name, "Secondo");
    EXPECT_EQ(std::get<2>(righe[0]), definizione("Primo")) << "the first row is untouched";

    // a new window lists both and loads the one chosen
    TClFornMain g(ambiente());
    g.Report.CaricaReport(1);
    EXPECT_EQ(g.Report.DefinizioneReport().bands.front().height, 345);
}

// The kinds used here contain quotes and conditions that would match every row if they were pasted
// into a query's text. Compared as plain values, the first finds its own row and the second finds
// none.
TEST_F(ReportFornitori, TheKindIsComparedAsAValue)
{
    reports({{"Schede Fornitori", "Primo"}, {"x' OR 'a'='a", "Trucco"}});
    TClFornMain f(ambiente());
    f.Report.ElencaReport("x' OR 'a'='a");
    EXPECT_EQ(f.Report.Nomi(), std::vector<std::string>{"Trucco"});
    f.Report.ElencaReport("Schede Fornitori' OR '1'='1");
    EXPECT_TRUE(f.Report.Nomi().empty());
    EXPECT_EQ(f.Report.Scelto(), -1);
}

TEST_F(ReportFornitori, WithoutTheTableNothingIsListedAndTheWindowWorks)
{
    TClFornMain f(ambiente());
    EXPECT_FALSE(f.Report.TabellaAperta());
    EXPECT_TRUE(f.Report.Nomi().empty());
    EXPECT_EQ(f.Report.Scelto(), -1);
    // With an empty list, index 0 is out of range, and the call must leave the name empty.
    f.Report.CaricaReport(0);
    EXPECT_TRUE(f.Report.Nome().empty());
    report::ReportDefinition d = f.Report.DefinizioneReport();
    EXPECT_FALSE(f.Report.SalvaReport(d, true)) << "no name is asked for a table that is not there";
    EXPECT_TRUE(ui.inputRequests().empty());
    f.Report.ElencoReport();

    ASSERT_TRUE(f.CambioArchivio());
    EXPECT_EQ(f.Libro.Righe().recordCount(), 2);
    const fs::path pdf = tmp / "scheda.pdf";
    // Printing needs no stored report: the supplier's sheet still comes out with at least one
    // page. The five characters checked below are the signature that opens a PDF file.
    const gdi::PrintResult esito = f.Report.StampaPdf(pdf);
    EXPECT_TRUE(esito.ok) << esito.error;
    EXPECT_GE(esito.pages, 1);
    EXPECT_EQ(clinora::test::readFile(pdf).substr(0, 5), "%PDF-");
}

TEST_F(ReportFornitori, NoPrinterIsToldInABox)
{
    TClFornMain f(ambiente());
    ASSERT_TRUE(f.CambioArchivio());
    // Replacing the printer list makes the outcome independent of the printers installed on the
    // machine running the test.
    f.Report.Stampanti = [] { return std::vector<std::string>{}; };
    ui.expect(clinora::test::ExpectedBox().containing("Nessuna stampante"));
    EXPECT_FALSE(f.Report.Stampa());
    EXPECT_TRUE(ui.printRequests().empty());
    EXPECT_FALSE(f.EuroFieldCvt1.PrintMode());
}

TEST_F(ReportFornitori, TheListDialogShowsTheKindAndTheRememberedChoiceIsLoadedAgain)
{
    reports({{"Schede Fornitori", "Primo"}, {"Schede Fornitori", "Secondo"}});
    TClFornMain f(ambiente());
    // The second report is chosen because a new window starts on the first. Finding it again
    // afterwards shows that the choice was kept and not reset.
    f.Report.CaricaReport(1);
    ASSERT_EQ(f.Report.Nome(), "Secondo");
    int avvisi = 0;
    f.Report.onElenco = [&] { ++avvisi; };
    std::string tipo;
    {
        // The handler stands in for the user while the dialog is open: it renames the first row
        // and stores it. The rename must reach the window's list without moving the selection from
        // index 1.
        const ui::ScopedDialog<TReportoElencoDlg> dialogo([&](TReportoElencoDlg& l) {
            tipo = l.Tipo();
            l.Vai(0);
            l.ImpostaNome("Rinominato");
            return l.Registra();
        });
        f.Report.ElencoReport();
    }
    EXPECT_EQ(tipo, "Schede Fornitori");
    EXPECT_EQ(f.Report.Nomi(), (std::vector<std::string>{"Rinominato", "Secondo"}));
    EXPECT_EQ(f.Report.Scelto(), 1);
    EXPECT_EQ(f.Report.Nome(), "Secondo");
    EXPECT_GE(avvisi, 1);
}

TEST_F(ReportFornitori, PreviewAndDesignRunOnTheSuppliersDataAndTheDesignIsSavedUnderItsName)
{
    reports({{"Schede Fornitori", "Primo"}});
    {
        // a row of the old engine: listed, told when loaded, the default runs, its bytes kept
        std::unique_ptr<engine::Cursor> c;
        // Appended by hand because reports() writes only definitions the engine can read.
        ASSERT_EQ(sessione->openTable(tabella.string(), &c), 0);
        engine::Record r;
        ASSERT_EQ(c->init(&r), 0);
        ASSERT_EQ(r.putString(1, "Schede Fornitori"), 0);
        ASSERT_EQ(r.putString(2, "Vecchio"), 0);
        // The length is explicit: 14 characters plus the literal's closing zero byte make 15. It
        // must change together with the text, here and in the comparison further down.
        ASSERT_EQ(r.putBytes(3, std::string("TPF0\x01\x02 vecchio", 15)), 0);
        ASSERT_EQ(c->append(r), 0);
    }
    TClFornMain f(ambiente());
    ASSERT_TRUE(f.CambioArchivio());
    int anteprime = 0;
    std::string titolo;
    const ui::ScopedDialog<dbkit::RichiestaAnteprima> anteprima([&](dbkit::RichiestaAnteprima& a) {
        ++anteprime;
        titolo = a.titolo;
        // Checked inside the handler because the grids are held and print mode is on only while
        // the preview is running.
        EXPECT_TRUE(f.Libro.Righe().ControlsDisabled());
        EXPECT_TRUE(f.EuroFieldCvt1.PrintMode());
        return true;
    });
    EXPECT_TRUE(f.Report.Anteprima());
    EXPECT_EQ(anteprime, 1);
    EXPECT_EQ(titolo, "Primo");
    EXPECT_FALSE(f.Libro.Righe().ControlsDisabled());
    EXPECT_FALSE(f.EuroFieldCvt1.PrintMode());

    ui.expect(clinora::test::ExpectedBox().containing("Vecchio"));
    f.Report.CaricaReport(1);
    EXPECT_EQ(f.Report.Nome(), "Vecchio");
    EXPECT_EQ(f.Report.DefinizioneReport(), f.Report.DefinizionePredefinita());
    // Falling back to the default definition happens in memory only. The old bytes must still be
    // in the table after the load.
    EXPECT_EQ(std::get<2>(righeTabella()[1]), std::string("TPF0\x01\x02 vecchio", 15));

    // "Salva con nome" in the designer
    bool inStampa = false;
    const ui::ScopedDialog<report::ReportDesigner> designer([&](report::ReportDesigner& d) {
        inStampa = f.EuroFieldCvt1.PrintMode();
        // Queued before saveAs, which asks for the name while it runs.
        ui.queueInput("Trimestrale");
        EXPECT_TRUE(d.saveAs());
        return true;
    });
    f.Report.Design();
    EXPECT_TRUE(inStampa);
    EXPECT_EQ(f.Report.Nome(), "Trimestrale");
    EXPECT_EQ(f.Report.Nomi().back(), "Trimestrale");
    const auto righe = righeTabella();
    // Saving under a new name adds a third row after "Primo" and "Vecchio" and doesn't overwrite
    // the report that was loaded.
    ASSERT_EQ(righe.size(), 3u);
    const std::string& salvato = std::get<2>(righe[2]);
    const auto letta = report::definitionFromBytes(report::Bytes(salvato.begin(), salvato.end()));
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->name, "Trimestrale");
    EXPECT_EQ(letta->type, "Schede Fornitori");
}
