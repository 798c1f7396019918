/*
 * Tests what the summary windows share: running the computation, the currency converter, the
 * stored reports, the export and the list of reports. A small trial summary stands in for a real
 * one and is built from the period window's data, an engine session and, where reports are needed,
 * the archive of stored ones. A scripted user interface gives the answers and expects the message
 * boxes, and scoped handlers take the place of the dialogs. Answers and handlers have to be set up
 * before the call that uses them, because the dialogs run inside that call. Results are read back
 * from the reports table or from the exported files, not only from the widgets.
 */
#include "dbkit/Preview.h"
#include "platform/report/ReportDesigner.h"
#include "platform/ui/Dialogs.h"
#include "plugins/summaries/ArchivioReport.h"
#include "plugins/summaries/TabelleReport.h"
#include "plugins/summaries/tests/RiepilogoProva.h"
#include "plugins/summaries/tests/StudioProva.h"
#include "plugins/summaries/views/ExportDlgView.h"
#include "plugins/summaries/views/ReportoElencoDlgView.h"

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/TestSession.h"

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace clinora;
using namespace summaries::prova;
using summaries::TAmbienteRiepilogo;
using summaries::TArchivioReport;
using summaries::TDatiGenForm;
namespace fs = std::filesystem;

namespace {

// The stored bytes of a definition of `tipo` named `nome`.
std::string definizione(const std::string& tipo, const std::string& nome)
{
    // Only type and name are set and the rest keeps its defaults, so the bytes depend on these two
    // alone. Tests can call this again to get the bytes they expect to find stored.
    report::ReportDefinition d;
    d.type = tipo;
    d.name = nome;
    const report::Bytes b = report::definitionToBytes(d);
    return std::string(b.begin(), b.end());
}

// A practice with a real reports table (rows of type and name, each with its definition) and the period
// window's logic over it.
struct Pratica
{
    // Members are built in the order declared, and the session and the table's path both need the
    // studio's folders: keep studio first.
    Studio studio{"[Valuta]\nlire=0\n[File]\n0=ROSSI.db\n", false};
    std::unique_ptr<engine::Session> sessione =
        test::startTestSession(studio.tmp / "lock", studio.tmp / "priv");
    fs::path tabella = studio.host / "report" / "riepcont.DB";

    explicit Pratica(std::initializer_list<std::pair<const char*, const char*>> righe = {})
    {
        fs::create_directories(tabella.parent_path());
        scrivi(studio.host / "report" / "IntestRiep.db", "");
        EXPECT_EQ(sessione->createTable(summaries::DescrizioneTabellaReport(tabella.string()), false), 0);
        // The cursor closes when the constructor ends, so the tests find the table free.
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(sessione->openTable(tabella.string(), &c), 0);
        for (const auto& [tipo, nome] : righe) {
            engine::Record r;
            // A record must be initialised from the cursor before its fields are set. Field 1 is
            // the type, 2 the name and 3 the definition; rows are appended in the order of the
            // list, which is the order the combos show.
            EXPECT_EQ(c->init(&r), 0);
            EXPECT_EQ(r.putString(1, tipo), 0);
            EXPECT_EQ(r.putString(2, nome), 0);
            EXPECT_EQ(r.putBytes(3, definizione(tipo, nome)), 0);
            EXPECT_EQ(c->append(r), 0);
        }
    }
    // Stops the session while the folders still exist, since the members are destroyed only after
    // this body.
    ~Pratica() { test::stopTestSession(sessione); }
};

// The combo's texts in the order shown, duplicates included.
std::vector<std::string> voci(const QComboBox& combo)
{
    std::vector<std::string> v;
    for (int i = 0; i < combo.count(); ++i)
        v.push_back(combo.itemText(i).toStdString());
    return v;
}

} // namespace

TEST(RiepForm, AvviaRunsWithTheHourglassAndTheGridsDisabledAndAnErrorIsTold)
{
    Pratica p;
    ui::ScriptedUi ui;
    TDatiGenForm dati(true, p.studio.ambiente());
    summaries::TArchivioReport reports(*p.sessione, dati.DirReport);
    RiepilogoProva r(TAmbienteRiepilogo{dati, *p.sessione, &reports});
    r.Esegui();
    EXPECT_EQ(r.avvii, 1);
    // Noted by the trial summary while its computation ran; from outside, the grid is already
    // enabled again.
    EXPECT_FALSE(r.abilitataDurante);
    EXPECT_TRUE(r.griglia->isEnabled());
    // The hourglass was shown once and taken away: a depth other than 0 would mean that a wait was
    // left open.
    EXPECT_EQ(ui.waitCount(), 1);
    EXPECT_EQ(ui.waitDepth(), 0);
    EXPECT_EQ(r.tabella.recordCount(), 2);

    // Makes the next run stop with an error after its first row. The grid and the hourglass have
    // to be restored on this path too, and the table keeps 1 row where the good run gave 2.
    r.fallisci = true;
    ui.expect(test::ExpectedBox().containing("Tabella danneggiata"));
    r.Esegui();
    EXPECT_EQ(r.tabella.recordCount(), 1) << "the rows read before the error stay";
    EXPECT_TRUE(r.griglia->isEnabled());
    EXPECT_EQ(ui.waitDepth(), 0);
}

TEST(RiepForm, TheConverterTakesThePeriodWindowsSettingsAndItsChangesRunAvvia)
{
    Pratica p;
    ui::ScriptedUi ui;
    TDatiGenForm dati(true, p.studio.ambiente());
    // The settings are made before the summary is built, because its converter takes them at
    // construction: lire, conversion off and a rate of 1900,5.
    dati.ImpostaValuta(0);
    dati.ImpostaNoCvt(true);
    ASSERT_TRUE(dati.LasciaCambio("1900,5"));
    RiepilogoProva r(TAmbienteRiepilogo{dati, *p.sessione, nullptr});
    ASSERT_EQ(r.Convertitore, &r.convertitore);
    EXPECT_EQ(r.convertitore.CurrentFormat(), report::TEuroFieldCvt::Valuta::Lire);
    EXPECT_FALSE(r.convertitore.Active());
    // Money counts in ten-thousandths: 1900,5 x 10000 = 19005000.
    EXPECT_EQ(r.convertitore.Rate(), report::Money::fromUnits(19005000));

    r.ImpostaValuta(1);
    EXPECT_EQ(r.convertitore.CurrentFormat(), report::TEuroFieldCvt::Valuta::Euro);
    r.ImpostaCambio("1936,27");
    EXPECT_EQ(r.convertitore.Rate(), report::Money::fromUnits(19362700));
    r.AttivaConversione(true);
    r.AttivaConversione(true); // no change: not computed again
    // One run for the currency, one for the rate and one for switching the conversion on; the
    // repeated call adds none.
    EXPECT_EQ(r.avvii, 3);

    // without a converter only a new rate computes again
    RiepilogoProva senza(TAmbienteRiepilogo{dati, *p.sessione, nullptr}, "Sospesi", false);
    EXPECT_EQ(senza.Convertitore, nullptr);
    senza.ImpostaValuta(0);
    senza.AttivaConversione(false);
    EXPECT_EQ(senza.avvii, 0);
    senza.ImpostaCambio("1936,27");
    EXPECT_EQ(senza.avvii, 1);
}

TEST(ArchivioReport, EachSummaryListsLoadsAndSavesTheReportsOfItsOwnType)
{
    Pratica p({{"Fatture", "Mensile"},
               {"Sospesi", "Mensile"},
               {"Fatture", "Annuale"},
               {"Fatture", "Mensile"}, // a second row with the name: the first is the one loaded
               {"l'anno", "Con apice"}});
    ui::ScriptedUi ui;
    TDatiGenForm dati(true, p.studio.ambiente());
    ASSERT_TRUE(dati.TabellaReport);
    TArchivioReport reports(*p.sessione, dati.DirReport);
    ASSERT_TRUE(reports.Aperta());
    const TAmbienteRiepilogo ambiente{dati, *p.sessione, &reports};

    RiepilogoProva fatture(ambiente, "Fatture");
    // Names come in stored order, not sorted, and a duplicate is listed twice. The rows of other
    // types in between are skipped.
    EXPECT_EQ(voci(*fatture.combo), (std::vector<std::string>{"Mensile", "Annuale", "Mensile"}));
    EXPECT_EQ(fatture.combo->currentIndex(), 0);
    fatture.CaricaReport(0);
    EXPECT_EQ(fatture.report.Nome, "Mensile");
    EXPECT_EQ(fatture.report.Definizione, definizione("Fatture", "Mensile"));
    // Changing the index is enough to load the report: the combo's signal does what
    // CaricaReport(0) did by hand above.
    fatture.combo->setCurrentIndex(1);
    EXPECT_EQ(fatture.report.Definizione, definizione("Fatture", "Annuale"));
    // Loading goes by type and name and not by position, so the third entry leads to the first
    // "Mensile".
    fatture.combo->setCurrentIndex(2);
    EXPECT_EQ(fatture.report.Definizione, definizione("Fatture", "Mensile")) << "the first row of the name";

    // the type is a value, not text of a filter: a quote in it is only a character
    RiepilogoProva apice(ambiente, "l'anno");
    EXPECT_EQ(voci(*apice.combo), std::vector<std::string>{"Con apice"});

    // a type with nothing stored: an empty list, the default definition, nothing loaded
    RiepilogoProva vuoto(ambiente, "Previsioni");
    EXPECT_EQ(vuoto.combo->count(), 0);
    // Index 0 doesn't exist in an empty combo; the call has to do nothing instead of reading past
    // the end.
    vuoto.CaricaReport(0);
    EXPECT_TRUE(vuoto.report.Definizione.empty());

    // saving under a name: a cancelled box and an empty name store nothing and leave the combo
    vuoto.report.Definizione = "nuova";
    ui.queueCancel(ui::Dialog::Input);
    EXPECT_FALSE(vuoto.SalvaReport(true));
    ui.queueInput("");
    EXPECT_FALSE(vuoto.SalvaReport(true));
    EXPECT_EQ(vuoto.combo->count(), 0);
    // Two requests prove that the name was asked both times, so it was the cancel and the empty
    // name that stopped the save.
    ASSERT_EQ(ui.inputRequests().size(), 2u);
    EXPECT_EQ(ui.inputRequests()[0].caption, "Inserire il nome");
    EXPECT_EQ(ui.inputRequests()[0].label, "Nome del report");
    EXPECT_TRUE(reports.Nomi("Previsioni").empty());

    // a plain save with no row of its own asks the name (it would write over another summary's row)
    ui.queueInput("Trimestre");
    EXPECT_TRUE(vuoto.SalvaReport(false));
    // The new name is added to the combo and selected, which gives the summary a row of its own:
    // the next plain save overwrites that row and asks nothing.
    EXPECT_EQ(voci(*vuoto.combo), std::vector<std::string>{"Trimestre"});
    EXPECT_EQ(vuoto.combo->currentIndex(), 0);
    EXPECT_EQ(vuoto.report.Nome, "Trimestre");
    vuoto.report.Definizione = "rivista";
    EXPECT_TRUE(vuoto.SalvaReport(false)) << "the row just added";
    // Read back through the archive, so it is the stored definition that is compared and not the
    // one in memory.
    EXPECT_EQ(reports.Carica("Previsioni", "Trimestre"), std::optional<std::string>("rivista"));
    EXPECT_EQ(reports.Carica("Fatture", "Annuale"),
              std::optional<std::string>(definizione("Fatture", "Annuale")))
        << "the other rows as they were";

    // a name no longer stored loads nothing: the definition stays
    fatture.combo->setItemText(1, QStringLiteral("Cancellato"));
    fatture.combo->setCurrentIndex(1);
    EXPECT_EQ(fatture.report.Definizione, definizione("Fatture", "Mensile"));
}

TEST(ArchivioReport, WithoutTheTableTheListsAreEmptyAndNothingIsSaved)
{
    // Only the studio is used here, because the Pratica fixture would create the very table this
    // test needs to be absent.
    Studio s;
    auto sessione = test::startTestSession(s.tmp / "lock", s.tmp / "priv");
    ASSERT_TRUE(sessione);
    {
        // The inner block destroys the archive and the summary, which hold references to the
        // session, before the session is stopped.
        ui::ScriptedUi ui;
        fs::remove(s.host / "report" / "riepcont.DB");
        ui.expect(test::ExpectedBox().containing("La tabella riepcont.DB"));
        TDatiGenForm dati(true, s.ambiente());
        TArchivioReport reports(*sessione, dati.DirReport);
        EXPECT_FALSE(reports.Aperta());
        RiepilogoProva r(TAmbienteRiepilogo{dati, *sessione, &reports});
        EXPECT_EQ(r.combo->count(), 0);
        // No input is queued: the save has to give up before asking, since there is nowhere to
        // store the report.
        EXPECT_FALSE(r.SalvaReport(true)) << "no name is even asked";
        EXPECT_FALSE(reports.Aggiungi("Fatture", "x", "y"));
    }
    test::stopTestSession(sessione);
}

namespace {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, so callers that care check that it exists.
std::string leggi(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Sorted, because a directory is listed in no particular order and the result is compared with a
// fixed list.
std::vector<std::string> nomiIn(const fs::path& cartella)
{
    std::vector<std::string> nomi;
    for (const auto& voce : fs::directory_iterator(cartella))
        nomi.push_back(voce.path().filename().string());
    std::sort(nomi.begin(), nomi.end());
    return nomi;
}

} // namespace

TEST(ExportDlg, TheFormatSwitchesTheExtensionAndOnlyNamedGridsAreListed)
{
    // A grid is passed as a name and a function that makes its snapshot, so nothing is captured
    // until the export needs it. The dialog's list drops the entry with the empty name.
    const auto vuota = [] { return report::GridSnapshot{}; };
    summaries::TExportDlg sola({{"Movimenti", vuota}, {"", vuota}, {"Totali", vuota}});
    EXPECT_EQ(sola.Voci(), (std::vector<std::string>{"Movimenti", "Totali"}));
    EXPECT_EQ(sola.Scelta, 0);
    EXPECT_EQ(sola.Formato(), summaries::TExportDlg::Excel);
    EXPECT_EQ(sola.RichiestaFile().defaultSuffix, "xlsx");

    summaries::TExportDlg d({{"Movimenti", vuota}});
    EXPECT_EQ(d.Voci().size(), 1u);
    d.ScegliFormato(summaries::TExportDlg::Htm);
    EXPECT_EQ(d.Percorso, "") << "an empty path stays empty";
    EXPECT_EQ(d.RichiestaFile().filters[0].patterns, (std::vector<std::string>{"*.htm", "*.html"}));
    // A format change replaces the extension of the file name and leaves dots in folder names
    // alone: "/a.b/riep" has no extension, so ".htm" is appended instead of cutting at ".b". The
    // backslash counts as a separator too, for paths in the Windows form.
    struct Caso
    {
        const char* prima;
        int formato;
        const char* dopo;
    } casi[] = {
        {"/a/riep.xlsx", summaries::TExportDlg::Htm, "/a/riep.htm"},
        {"/a/riep.htm", summaries::TExportDlg::Xlm, "/a/riep.xlm"},
        {"/a/riep.xlm", summaries::TExportDlg::Excel, "/a/riep.xlsx"},
        {"/a.b/riep", summaries::TExportDlg::Htm, "/a.b/riep.htm"},
        {"C:\\a.b\\riep", summaries::TExportDlg::Xlm, "C:\\a.b\\riep.xlm"},
    };
    for (const auto& c : casi) {
        d.Percorso = c.prima;
        d.ScegliFormato(c.formato);
        EXPECT_EQ(d.Percorso, c.dopo) << c.prima;
        // Estensione returns the extension with its dot, ".htm", while the file request wants
        // "htm": substr(1) drops the dot.
        EXPECT_EQ(d.RichiestaFile().defaultSuffix,
                  std::string(summaries::TExportDlg::Estensione(c.formato)).substr(1));
    }
}

TEST(ExportDlg, ASummaryExportsEachFormatAsksBeforeReplacingAndAFailedWriteIsTold)
{
    Pratica p;
    ui::ScriptedUi ui;
    TDatiGenForm dati(true, p.studio.ambiente());
    RiepilogoProva r(TAmbienteRiepilogo{dati, *p.sessione, nullptr});
    // The export takes what the grid holds, so the summary has to be computed first.
    r.Esegui();
    const fs::path cartella = p.studio.tmp / "export";
    fs::create_directories(cartella);

    // Cancel in the dialog writes nothing and says nothing; OK with no file says so and stays open
    {
        // The handler works a real view over the dialog's logic and returns whether it was
        // accepted, which is what decides if Esporta goes on to write.
        ui::ScopedDialog<summaries::TExportDlg> vista([&](summaries::TExportDlg& l) {
            summaries::ExportDlgView v(l);
            EXPECT_EQ(v.riepilogo().count(), 1);
            EXPECT_EQ(v.riepilogo().itemText(0), QStringLiteral("Movimenti"));
            ui.expect(test::ExpectedBox().text("Nome del file non inserito"));
            v.accept();
            // Rejected is also the value a QDialog starts with, so here it means that accept()
            // didn't close the dialog.
            EXPECT_EQ(v.result(), QDialog::Rejected) << "kept open";
            v.file().setText(QString::fromStdString((cartella / "riep.xlsx").string()));
            // Button 1 is the htm format; the click rewrites the path already typed, from
            // riep.xlsx to riep.htm.
            v.formato(1).click();
            EXPECT_EQ(v.file().text().toStdString(), (cartella / "riep.htm").string());
            v.reject();
            return v.result() == QDialog::Accepted;
        });
        r.Esporta();
    }
    EXPECT_TRUE(fs::is_empty(cartella));

    // each format through the dialog's OK
    for (int formato = 0; formato < 3; ++formato) {
        const fs::path file = cartella / ("riep" + std::string(summaries::TExportDlg::Estensione(formato)));
        ui::ScopedDialog<summaries::TExportDlg> vista([&](summaries::TExportDlg& l) {
            summaries::ExportDlgView v(l);
            v.formato(formato).click();
            // The path is set after the format, already with the right extension, so the file
            // written is exactly the one looked for below.
            v.file().setText(QString::fromStdString(file.string()));
            v.accept();
            return v.result() == QDialog::Accepted;
        });
        r.Esporta();
        ASSERT_TRUE(fs::exists(file)) << file;
        // Format 0 is an xlsx workbook, a zip archive that starts with "PK". Its contents are
        // normally compressed, so the row's text is searched only in the other two formats.
        if (formato > 0)
            EXPECT_NE(leggi(file).find("Riga 2"), std::string::npos) << file;
        else
            EXPECT_EQ(leggi(file).substr(0, 2), "PK") << "a workbook";
    }

    // a file that exists: asked first, left as it was on No
    summaries::TExportDlg d({{"Movimenti", [&] { return r.griglia->snapshot("Movimenti"); }}});
    const fs::path htm = cartella / "riep.htm";
    scrivi(htm, "vecchio");
    d.ScegliFormato(summaries::TExportDlg::Htm);
    d.Percorso = htm.string();
    ui.expect(test::ExpectedBox(ui::Answer::No).containing("esiste già").buttons(ui::Buttons::YesNo));
    // A No makes Ok() return false, so the dialog would stay open for another name, and the old
    // contents are still there.
    EXPECT_FALSE(d.Ok());
    EXPECT_EQ(leggi(htm), "vecchio");
    ui.expect(test::ExpectedBox(ui::Answer::Yes).containing("esiste già"));
    EXPECT_TRUE(d.Ok());
    EXPECT_NE(leggi(htm).find("Riga 1"), std::string::npos);
    // chosen in the save dialog, which asked already: not asked again
    ui.queueSaveFile(htm);
    ASSERT_TRUE(d.ScegliFile());
    EXPECT_TRUE(d.Ok());

    // a write that fails is told, and leaves no file behind
    const fs::path chiusa = p.studio.tmp / "chiusa";
    fs::create_directories(chiusa);
    fs::permissions(chiusa, fs::perms::owner_read | fs::perms::owner_exec);
    // Permissions don't stop a privileged user, who could still write here. This part therefore
    // runs only where access() confirms that the folder is closed.
    if (fs::exists(chiusa / ".") && ::access(chiusa.c_str(), W_OK) != 0) {
        d.Percorso = (chiusa / "riep.htm").string();
        ui.expect(test::ExpectedBox().icon(ui::Icon::Error));
        EXPECT_FALSE(d.Ok());
        EXPECT_TRUE(fs::is_empty(chiusa));
    }
    fs::permissions(chiusa, fs::perms::owner_all);
    // The folder in this path doesn't exist. The export must fail and tell it, not create the
    // folder.
    d.Percorso = (p.studio.tmp / "manca" / "riep.htm").string();
    ui.expect(test::ExpectedBox().icon(ui::Icon::Error));
    EXPECT_FALSE(d.Ok());
    EXPECT_FALSE(fs::exists(p.studio.tmp / "manca"));
    // The three names are those of the formats exported above. Anything more would be a leftover
    // of the writing, successful or not.
    EXPECT_EQ(nomiIn(cartella), (std::vector<std::string>{"riep.htm", "riep.xlm", "riep.xlsx"}))
        << "no temporary file left";
}

TEST(ReportoElencoDlg, TheListRenamesInsertsAndDeletesAndTheComboIsFilledAgain)
{
    Pratica p({{"Fatture", "Mensile"}, {"Sospesi", "Altro"}, {"Fatture", "Annuale"}});
    ui::ScriptedUi ui;
    TDatiGenForm dati(true, p.studio.ambiente());
    TArchivioReport reports(*p.sessione, dati.DirReport);
    RiepilogoProva r(TAmbienteRiepilogo{dati, *p.sessione, &reports});
    // Index 1 is "Annuale", as the row of "Sospesi" between the two isn't listed. It is the report
    // deleted further on, so the selection has to cope with losing it.
    r.combo->setCurrentIndex(1);
    ASSERT_EQ(r.report.Nome, "Annuale");
    {
        ui::ScopedDialog<summaries::TReportoElencoDlg> vista([&](summaries::TReportoElencoDlg& l) {
            summaries::ReportoElencoDlgView v(l);
            EXPECT_EQ(v.windowTitle(), QStringLiteral("Elenco report"));
            EXPECT_EQ(v.griglia().rowCount(), 2) << "only the summary's type";
            // Column 0 is read-only, while the name in column 1 can be edited in place.
            EXPECT_FALSE(v.griglia().item(0, 0)->flags() & Qt::ItemIsEditable);
            // the first renamed in the grid, posted by moving on
            v.griglia().item(0, 1)->setText(QStringLiteral("Mese"));
            EXPECT_TRUE(l.InModifica());
            v.navigatore(3).click();
            EXPECT_FALSE(l.InModifica());
            EXPECT_EQ(l.Corrente(), 1);
            // a new one, posted; another new one cancelled
            v.navigatore(4).click();
            l.ImpostaNome("Nuovo");
            v.navigatore(7).click();
            v.navigatore(4).click();
            l.ImpostaNome("Perso");
            v.navigatore(8).click();
            EXPECT_EQ(v.griglia().rowCount(), 3);
            // "Annuale" deleted after a No and a Yes
            l.Vai(1);
            ui.expect(test::ExpectedBox(ui::Answer::No).caption("Conferma").containing("Annuale"));
            v.navigatore(5).click();
            ui.expect(test::ExpectedBox(ui::Answer::Yes).caption("Conferma").containing("Annuale"));
            v.navigatore(5).click();
            EXPECT_EQ(v.griglia().rowCount(), 2);
            return true;
        });
        r.ElencoReport();
    }
    EXPECT_EQ(voci(*r.combo), (std::vector<std::string>{"Mese", "Nuovo"}));
    // The combo is filled again when the dialog closes and keeps index 1. That place now belongs
    // to "Nuovo", so its report is loaded in place of the deleted one.
    EXPECT_EQ(r.combo->currentIndex(), 1) << "the index it had";
    EXPECT_EQ(r.report.Nome, "Nuovo");
    EXPECT_EQ(reports.Nomi("Sospesi"), std::vector<std::string>{"Altro"});
}

TEST(RiepForm, TheReportFreezesOnlyTheTablesItWalksAndAForeignDefinitionRunsTheDefaultAfterABox)
{
    Pratica p({{"Fatture", "Mensile"}});
    {
        // a row an old engine wrote
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(p.sessione->openTable(p.tabella.string(), &c), 0);
        engine::Record r;
        ASSERT_EQ(c->init(&r), 0);
        ASSERT_EQ(r.putString(1, "Fatture"), 0);
        ASSERT_EQ(r.putString(2, "Vecchio"), 0);
        ASSERT_EQ(r.putBytes(3, std::string("TPF0\x01\x02 vecchio report", 20)), 0);
        ASSERT_EQ(c->append(r), 0);
    }
    ui::ScriptedUi ui;
    TDatiGenForm dati(true, p.studio.ambiente());
    TArchivioReport reports(*p.sessione, dati.DirReport);
    RiepilogoProva r(TAmbienteRiepilogo{dati, *p.sessione, &reports});
    r.Esegui();
    r.CaricaReport(0);
    // A table that the summary doesn't use in its report, to show that the freeze doesn't spread
    // to it.
    report::MemTable seconda{{{"Nome"}}};
    int anteprime = 0;
    // Runs while the preview is open, the only moment when the frozen table and the print mode can
    // be seen. It stays installed to the end of the test and so counts both previews.
    ui::ScopedDialog<dbkit::RichiestaAnteprima> anteprima([&](dbkit::RichiestaAnteprima&) {
        ++anteprime;
        EXPECT_TRUE(r.tabella.ControlsDisabled());
        EXPECT_FALSE(seconda.ControlsDisabled()) << "not a table of the report";
        EXPECT_TRUE(r.convertitore.PrintMode());
        return true;
    });
    r.Anteprima();
    EXPECT_EQ(anteprime, 1);
    // Both states must be undone when the preview closes, or the grid would no longer follow its
    // table.
    EXPECT_FALSE(r.tabella.ControlsDisabled());
    EXPECT_FALSE(r.convertitore.PrintMode());
    EXPECT_EQ(r.DefinizioneReport().name, "Mensile");

    // the old row: listed, told, the default runs, its bytes kept as stored
    ui.expect(test::ExpectedBox().containing("Vecchio"));
    // Selecting the row tries to read its definition, and the box expected above tells that it
    // can't be used. The name stays "Vecchio" even though the definition in use is the default
    // one.
    r.combo->setCurrentIndex(1);
    EXPECT_EQ(r.report.Nome, "Vecchio");
    EXPECT_EQ(r.DefinizioneReport().type, "Fatture");
    EXPECT_NE(r.DefinizioneReport().name, "Vecchio") << "the type's default";
    r.Anteprima();
    EXPECT_EQ(anteprime, 2);
    // The bytes have to be the same as those appended at the start: running the default must not
    // write it over the stored row.
    EXPECT_EQ(reports.Carica("Fatture", "Vecchio"),
              std::optional<std::string>(std::string("TPF0\x01\x02 vecchio report", 20)));

    // the designer's "Salva con nome" stores the definition under the name asked, with that name
    ui::ScopedDialog<report::ReportDesigner> designer([&](report::ReportDesigner& d) {
        // The name is queued inside the handler, just before saveAs() asks for it.
        ui.queueInput("Trimestrale");
        EXPECT_TRUE(d.saveAs());
        return true;
    });
    r.Design();
    EXPECT_EQ(r.report.Nome, "Trimestrale");
    const auto salvato = reports.Carica("Fatture", "Trimestrale");
    ASSERT_TRUE(salvato);
    // The stored bytes are decoded again because the name is kept twice, in the row and inside the
    // definition, and the two have to agree.
    const auto letto = report::definitionFromBytes(report::Bytes(salvato->begin(), salvato->end()));
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->name, "Trimestrale");
    // A report saved under a new name goes to the end of the combo, as its row was appended to the
    // table.
    EXPECT_EQ(voci(*r.combo).back(), "Trimestrale");
}
