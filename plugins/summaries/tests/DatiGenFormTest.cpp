/*
 * These tests cover the window that sets the period, the archives and the conversion rate for the
 * summaries, first through its logic and then through its Qt view, and the table of report
 * headers. TDatiGenForm reads the settings and the user's registry values when it is constructed,
 * so a test writes them before creating it; later changes are observed through its callbacks and
 * in the registry. TIntestazioni keeps a current row in the headers table and works over an engine
 * session. The view joins the two, and also accepts having no headers at all.
 */
#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/TabelleReport.h"
#include "plugins/summaries/tests/StudioProva.h"
#include "plugins/summaries/views/DatiGenFormView.h"

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/registry/Registry.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSession.h"

#include <QDialog>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

using namespace clinora;
using summaries::Date;
using summaries::TDatiGenForm;
using summaries::TestoData;
namespace fs = std::filesystem;
using namespace summaries::prova;

namespace {

// Compares the period as text, so that a failed check prints readable dates.
std::pair<std::string, std::string> periodo(const TDatiGenForm& f)
{
    return {TestoData(f.Inizio()), TestoData(f.Fine())};
}

} // namespace

TEST(DatiGenForm, PresetsTakeTodayWhenChosen)
{
    Studio s;
    ui::ScriptedUi ui;
    TDatiGenForm f(true, s.ambiente());
    int cambi = 0;
    f.onCambio = [&] { ++cambi; };
    // Presets 13 and 14 run from the Monday or the first of the month up to today, whereas months,
    // half-years and the year (15) are whole, even where they reach past today.
    struct Caso
    {
        Date oggi;
        int preset;
        const char *inizio, *fine;
    } casi[] = {
        {d(10, 2, 2024), 1, "01/02/2024", "29/02/2024"}, // February of a leap year
        {d(10, 2, 2025), 1, "01/02/2025", "28/02/2025"},
        {d(10, 2, 2026), 11, "01/12/2026", "31/12/2026"},
        {d(27, 12, 2026), 13, "21/12/2026", "27/12/2026"}, // a Sunday: the Monday six days before
        {d(23, 12, 2026), 13, "21/12/2026", "23/12/2026"}, // a Wednesday
        {d(21, 12, 2026), 13, "21/12/2026", "21/12/2026"}, // a Monday
        {d(23, 12, 2026), 12, "23/12/2026", "23/12/2026"},
        {d(23, 12, 2026), 14, "01/12/2026", "23/12/2026"},
        {d(23, 12, 2026), 15, "01/01/2026", "31/12/2026"},
        {d(5, 1, 2027), 16, "01/01/2027", "30/06/2027"}, // the window was made in 2026
        {d(5, 1, 2027), 17, "01/07/2027", "31/12/2027"},
    };
    for (const auto& c : casi) {
        // The day changes under a form that stays alive, so a preset has to ask for today when it
        // is chosen. A date kept from construction would give 2026 in the last two cases.
        s.oggi = c.oggi;
        f.Predefinito(c.preset);
        EXPECT_EQ(periodo(f), std::make_pair(std::string(c.inizio), std::string(c.fine)))
            << TestoData(c.oggi) << " " << TDatiGenForm::Predefiniti()[c.preset];
    }
    // One notification per choice, including those that give a single day.
    EXPECT_EQ(cambi, static_cast<int>(std::size(casi)));
    EXPECT_EQ(f.TestoStato(), "Periodo corrente per le ricerche: dal 01/07/2027 al 31/12/2027");
}

TEST(DatiGenForm, TheStartUpChoiceGivesThePeriodTheWindowOpensOn)
{
    // Criteria 0 to 3 all end today: the day itself, from Monday, from the first of the month,
    // from 1 January. Criterion 4 takes the kept dates and, without them, starts on 01/01/2001.
    struct Caso
    {
        int criterio;
        Date oggi;
        const char *inizio, *fine;
    } casi[] = {
        {0, d(23, 12, 2026), "23/12/2026", "23/12/2026"},
        {1, d(27, 12, 2026), "21/12/2026", "27/12/2026"},
        {1, d(23, 12, 2026), "21/12/2026", "23/12/2026"},
        {2, d(23, 12, 2026), "01/12/2026", "23/12/2026"},
        {3, d(23, 12, 2026), "01/01/2026", "23/12/2026"},
        {4, d(23, 12, 2026), "01/01/2001", "23/12/2026"}, // no dates kept yet
    };
    for (const auto& c : casi) {
        Studio s;
        s.oggi = c.oggi;
        // Written before the form exists, since the constructor is what turns the criterion into a
        // period. A new Studio per case keeps one case's values out of the next.
        ASSERT_TRUE(s.utente.writeInt(summaries::kChiaveRiepiloghi, "IPeriodo", c.criterio));
        ui::ScriptedUi ui;
        TDatiGenForm f(true, s.ambiente());
        EXPECT_EQ(periodo(f), std::make_pair(std::string(c.inizio), std::string(c.fine))) << c.criterio;
    }

    // "Ultimo periodo scelto" keeps the dates for the next window
    Studio s;
    ui::ScriptedUi ui;
    {
        TDatiGenForm f(true, s.ambiente());
        // Nothing was written for this Studio, so this is the default criterion.
        EXPECT_EQ(f.CriterioAvvio(), TDatiGenForm::AnnoCorrente);
        f.ImpostaCriterio(TDatiGenForm::UltimoPeriodo);
        f.ImpostaPeriodo(d(3, 3, 2025), d(4, 4, 2025));
    }
    // The first form is gone by now, so these dates can only come from what it stored.
    TDatiGenForm f(true, s.ambiente());
    EXPECT_EQ(periodo(f), std::make_pair(std::string("03/03/2025"), std::string("04/04/2025")));

    // a value of the wrong kind ends the reading: what came before it stays
    ASSERT_TRUE(s.utente.writeString(summaries::kChiaveRiepiloghi, "Euro Cvt", "1936,3"));
    // The values are read in the order Euro Cvt, No Cvt, IPeriodo. Text where a number is expected
    // stops the reading at No Cvt, so the 0 in IPeriodo is not reached and the criterion stays at
    // its default, while the rate read earlier is kept.
    ASSERT_TRUE(s.utente.writeString(summaries::kChiaveRiepiloghi, "No Cvt", "sì"));
    ASSERT_TRUE(s.utente.writeInt(summaries::kChiaveRiepiloghi, "IPeriodo", 0));
    TDatiGenForm g(true, s.ambiente());
    EXPECT_EQ(g.Cambio(), "1936,3");
    EXPECT_EQ(g.CriterioAvvio(), TDatiGenForm::AnnoCorrente);
}

TEST(DatiGenForm, ArchivesComeFromTheSettingsAndFromTheHostEachWithItsOwnPath)
{
    Studio s;
    ui::ScriptedUi ui;
    TDatiGenForm f(true, s.ambiente());
    ASSERT_EQ(f.Archivi().size(), 2u);
    // A bare file name is completed with the host's data folder; a full path, as in the next line,
    // is left alone.
    EXPECT_EQ(f.Archivi()[0].testo, "0=" + (s.host / "dati" / "ROSSI.db").string());
    EXPECT_EQ(f.Archivi()[1].testo, "1=/srv/VERDI.db");
    EXPECT_TRUE(f.Archivi()[0].spuntato && f.Archivi()[1].spuntato);
    EXPECT_EQ(f.Valuta(), 1) << "lire=0: euro";

    int cambi = 0;
    f.onCambio = [&] { ++cambi; };
    f.Spunta(0, false);
    f.RimuoviArchivio(0);
    f.AggiungiArchivio("/srv/BIANCHI.db");
    // One archive is left after the removal, so the new one gets number 1.
    EXPECT_EQ(f.Archivi()[1].testo, "1=/srv/BIANCHI.db") << "the count before adding";
    EXPECT_EQ(cambi, 3);

    // two lines with one index are two archives, renumbered; the summary is not computed again
    f.CaricaArchivi("0=/a/ROSSI.db\r\n0=/b/VERDI.db\r\n1=NERI.db\r\n");
    // The index in the text does not identify an archive: both lines starting with 0 are kept, and
    // numbers follow the position.
    ASSERT_EQ(f.Archivi().size(), 3u);
    EXPECT_EQ(f.Archivi()[0].percorso(), "/a/ROSSI.db");
    EXPECT_EQ(f.Archivi()[1].testo, "1=/b/VERDI.db");
    EXPECT_EQ(f.Archivi()[2].testo, "2=" + (s.host / "dati" / "NERI.db").string());
    // Still 3 from the unticking, the removal and the addition: loading a list does not call
    // onCambio.
    EXPECT_EQ(cambi, 3);
}

TEST(DatiGenForm, MissingReportTablesAreToldAndTheWindowWorks)
{
    Studio s("[Risorse comuni]\nReport=1\nCommon Path=\n", false);
    ui::ScriptedUi ui;
    // Both boxes are queued before the form is created, because its constructor looks for the
    // tables and reports them.
    ui.expect(test::ExpectedBox().containing(
        "La tabella riepcont.DB con i report dei riepiloghi o statistiche non è "
        "stata trovato nella cartella " +
        (s.host / "report").string()));
    ui.expect(test::ExpectedBox().containing("La tabella IntestRiep.db con i le intestazione"));
    TDatiGenForm f(true, s.ambiente());
    EXPECT_FALSE(f.TabellaReport);
    EXPECT_EQ(f.DirReport, (s.host / "report").string()) << "flag set, empty common path: the base folder";
    EXPECT_EQ(f.Valuta(), 0) << "no [Valuta]: lire";
    // Preset 0 is January; the window goes on working after the two messages.
    f.Predefinito(0);
    EXPECT_EQ(TestoData(f.Inizio()), "01/01/2026");
}

TEST(DatiGenForm, TheRateIsReadWithACommaAndWhatIsNoRateIsRefused)
{
    Studio s;
    ui::ScriptedUi ui;
    TDatiGenForm f(true, s.ambiente());
    std::vector<std::string> cambi;
    f.onCambioValuta = [&](const std::string& t) { cambi.push_back(t); };
    // Comma and point are both accepted as decimal separator. Surrounding spaces are dropped, but
    // the text is otherwise kept as typed, so 2000.5 is not rewritten with a comma.
    EXPECT_TRUE(f.LasciaCambio("1936,27"));
    EXPECT_TRUE(f.LasciaCambio(" 2000.5 "));
    // Not a number, zero, negative and empty are all refused, each with its own box.
    for (const char* cattivo : {"abc", "0", "-3", ""}) {
        ui.expect(test::ExpectedBox().caption("Attenzione").containing("non è un numero valido"));
        EXPECT_FALSE(f.LasciaCambio(cattivo)) << cattivo;
    }
    // The four refusals left the rate, the list of notifications and the stored value at the last
    // accepted rate.
    EXPECT_EQ(f.Cambio(), "2000.5");
    EXPECT_EQ(cambi, (std::vector<std::string>{"1936,27", "2000.5"}));
    EXPECT_EQ(s.utente.readString(summaries::kChiaveRiepiloghi, "Euro Cvt"), "2000.5");
    bool attiva = true;
    f.onAttivaConversione = [&](bool a) { attiva = a; };
    // Turning conversion off reports false to the callback and stores 1, as the setting says that
    // there is no conversion.
    f.ImpostaNoCvt(true);
    EXPECT_FALSE(attiva);
    EXPECT_EQ(s.utente.readInt(summaries::kChiaveRiepiloghi, "No Cvt"), 1);
}

TEST(DatiGenFormView, ThePagesDriveTheLogicAndTheWindowOpensAtTheRightEdge)
{
    Studio s;
    ui::ScriptedUi ui;
    TDatiGenForm f(true, s.ambiente());
    int cambi = 0;
    f.onCambio = [&] { ++cambi; };
    {
        summaries::DatiGenFormView view(f);
        view.show();
        // The frame's geometry is reliable only once the window system has shown the window, so
        // the position is checked after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_EQ(view.windowTitle(), "Periodo e file");
        const QRect schermo = view.screen()->availableGeometry();
        EXPECT_EQ(view.frameGeometry().right(), schermo.right());
        EXPECT_EQ(view.y(), 25);
        EXPECT_EQ(view.archivi().count(), 2);
        EXPECT_TRUE(view.criterio(TDatiGenForm::AnnoCorrente).isChecked());
        EXPECT_TRUE(view.valuta(1).isChecked());

        // The list of presets must be on the visible page before it is clicked, as the click goes
        // to the item's place in the viewport.
        view.pagine().setCurrentIndex(1);
        auto* febbraio = view.predefiniti().item(1);
        QTest::mouseClick(view.predefiniti().viewport(), Qt::LeftButton, {},
                          view.predefiniti().visualItemRect(febbraio).center());
        EXPECT_EQ(view.inizio().date(), QDate(2026, 2, 1));
        EXPECT_EQ(view.fine().date(), QDate(2026, 2, 28));

        view.archivi().item(1)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(f.Archivi()[1].spuntato);
        // One change from the preset and one from the unticked archive.
        EXPECT_EQ(cambi, 2);

        view.cambio().setText("xyz");
        ui.expect(test::ExpectedBox().containing("non è un numero valido"));
        // Qt does not emit this signal from setText, only when the user finishes editing, so the
        // test emits it to make the view pass on the text.
        emit view.cambio().editingFinished();
        EXPECT_EQ(view.cambio().text(), "1936,27") << "a refused rate gives the old text back";
        // Moves the window away from its initial height of 25, so that the next view can be seen
        // to take up the kept placement.
        view.move(view.x() - 100, 40);
    }
    // the placement is kept
    summaries::DatiGenFormView again(f);
    // The position is already set by the constructor; this view is not shown.
    EXPECT_EQ(again.y(), 40);
}

namespace {

// The headers table as the plug-in finds it: a name and a rich text per row.
void tabellaIntestazioni(engine::Session& sessione, const fs::path& file,
                         std::initializer_list<const char*> nomi)
{
    // The description comes from the production code, so the fields written below by number match
    // what TIntestazioni reads: 1 is the name, 2 the rich text.
    const engine::TableDesc d = summaries::DescrizioneTabellaIntestazioni(file.string());
    // An ASSERT ends just this helper, not the test that called it; the failure is still recorded.
    ASSERT_EQ(sessione.createTable(d, false), 0);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(sessione.openTable(d.path, &c), 0);
    for (const char* nome : nomi) {
        engine::Record r;
        ASSERT_EQ(c->init(&r), 0);
        ASSERT_EQ(r.putString(1, nome), 0);
        // The text is stored as RTF source; once loaded in the editor it reads "Studio Rossi".
        ASSERT_EQ(r.putString(2, std::string("{\\rtf1 Studio ") + nome + "}"), 0);
        ASSERT_EQ(c->append(r), 0);
    }
}

// Gives the text without its formatting, so the checks do not depend on how the editor writes RTF.
std::string testoDi(rtfedit::TRichEditOleDB& e)
{
    return e.document().toPlainText().toStdString();
}

} // namespace

TEST(Intestazioni, TheHeadersAreWalkedAddedRenamedWrittenAndDeleted)
{
    Studio s;
    auto sessione = test::startTestSession(s.tmp / "lock", s.tmp / "priv");
    ASSERT_TRUE(sessione);
    // Makes sure the table is absent for the first part, whatever the Studio put there.
    fs::remove(s.host / "report" / "IntestRiep.db");
    {
        summaries::TIntestazioni manca(*sessione, (s.host / "report").string());
        EXPECT_FALSE(manca.Aperta()) << "the plug-in never creates the table";
        EXPECT_FALSE(manca.Aggiungi());
    }
    tabellaIntestazioni(*sessione, s.host / "report" / "IntestRiep.db", {"Rossi", "Verdi"});
    ui::ScriptedUi ui;
    summaries::TIntestazioni h(*sessione, (s.host / "report").string());
    ASSERT_TRUE(h.Aperta());
    EXPECT_EQ(h.Conta(), 2);
    EXPECT_EQ(h.Nome(), "Rossi");
    rtfedit::TRichEditOleDB testo;
    ASSERT_TRUE(h.CaricaTesto(testo));
    EXPECT_EQ(testoDi(testo), "Studio Rossi");
    // At either end a step returns false and the current row stays where it was.
    EXPECT_FALSE(h.Precedente());
    EXPECT_TRUE(h.Successivo());
    EXPECT_EQ(h.Nome(), "Verdi");
    EXPECT_FALSE(h.Successivo());

    ASSERT_TRUE(h.Aggiungi());
    // Positions count from 0, so the row added to two others is at 2 and becomes the current one.
    EXPECT_EQ(h.Posizione(), 2);
    EXPECT_TRUE(h.SalvaNome("Bianchi"));
    testo.document().setPlainText(QStringLiteral("Studio dentistico Bianchi, via Roma 1"));
    ASSERT_TRUE(h.SalvaTesto(testo));
    // The row is read again and loaded into a second editor, so the text compared below comes from
    // the table and not from the editor it was typed in.
    h.Aggiorna();
    rtfedit::TRichEditOleDB riletto;
    ASSERT_TRUE(h.CaricaTesto(riletto));
    EXPECT_EQ(h.Nome(), "Bianchi");
    EXPECT_EQ(testoDi(riletto), "Studio dentistico Bianchi, via Roma 1");

    ui.expect(test::ExpectedBox(ui::Answer::No).caption("Conferma").containing("Bianchi"));
    EXPECT_FALSE(h.Cancella());
    EXPECT_EQ(h.Conta(), 3);
    // After No the row is still there; after Yes it is removed. As it was the last one, the row
    // before it, Verdi, becomes current.
    ui.expect(test::ExpectedBox(ui::Answer::Yes).caption("Conferma").containing("Bianchi"));
    EXPECT_TRUE(h.Cancella());
    EXPECT_EQ(h.Conta(), 2);
    EXPECT_EQ(h.Nome(), "Verdi");
    test::stopTestSession(sessione);
}

TEST(DatiGenFormView, TheHeadersPageWalksTheTableAndItsEditorSavesTheText)
{
    Studio s;
    auto sessione = test::startTestSession(s.tmp / "lock", s.tmp / "priv");
    ASSERT_TRUE(sessione);
    fs::remove(s.host / "report" / "IntestRiep.db");
    tabellaIntestazioni(*sessione, s.host / "report" / "IntestRiep.db", {"Rossi", "Verdi"});
    ui::ScriptedUi ui;
    {
        TDatiGenForm f(true, s.ambiente());
        summaries::TIntestazioni h(*sessione, f.DirIntest);
        // The view is given the address of h, so it is declared after it and destroyed first.
        summaries::DatiGenFormView view(f, &h);
        EXPECT_EQ(view.nomeIntestazione().text(), "Rossi");
        // The button for the previous record is disabled on the first row.
        EXPECT_FALSE(view.navigatore(0).isEnabled());
        view.navigatore(1).click();
        EXPECT_EQ(view.nomeIntestazione().text(), "Verdi");
        EXPECT_EQ(view.navigatore(0).toolTip(), "Record precedente");

        // the editor: its save writes the text, its cancel leaves it
        QTimer::singleShot(0, [] {
            // The timer is set before modificaIntestazione opens its modal dialog, which blocks
            // the test. This code then runs in the dialog's own event loop, where the dialog is
            // the active modal widget.
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            auto* vista = d->findChild<QTextEdit*>();
            // With everything selected, the typed text replaces the old header instead of being
            // added to it.
            vista->selectAll();
            QTest::keyClicks(vista, "Nuovo testo");
            d->accept();
        });
        EXPECT_TRUE(view.modificaIntestazione());
        // Types into the editor again but closes it with reject, so "perso" must not reach the
        // table.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            QTest::keyClicks(d->findChild<QTextEdit*>(), "perso");
            d->reject();
        });
        EXPECT_FALSE(view.modificaIntestazione());
        // Loaded through h from the table: it holds the accepted text alone.
        rtfedit::TRichEditOleDB letto;
        ASSERT_TRUE(h.CaricaTesto(letto));
        EXPECT_EQ(testoDi(letto), "Nuovo testo");
    }
    {
        // without the table the page is there, and empty
        TDatiGenForm f(true, s.ambiente());
        // A null pointer stands for no headers table: the widgets of the page are still created,
        // but their parent is disabled.
        summaries::DatiGenFormView view(f, nullptr);
        EXPECT_FALSE(view.nomeIntestazione().parentWidget()->isEnabled());
    }
    test::stopTestSession(sessione);
}
