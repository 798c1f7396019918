/*
 * Drives the main window of the summaries plug-in and its ShowForm entry point without a person at
 * the screen. The first test builds the window by hand from an environment whose table makes stub
 * summaries; the stubs count how often they are computed, so each user action can be tied to one
 * more computation. The ShowForm tests go through the plug-in's own global windows instead, which
 * live from the first call until the main window is closed or Scarica runs. For that reason each
 * of them sets the period environment before the first call and unloads at its end.
 */
#include "plugins/summaries/views/FormMain.h"
#include "plugins/summaries/ExportDlg.h"
#include "plugins/summaries/ReportoElencoDlg.h"
#include "plugins/summaries/SaldiIniziali.h"
#include "plugins/summaries/TabelleReport.h"
#include "plugins/summaries/tests/RiepilogoProva.h"
#include "plugins/summaries/tests/StudioProva.h"
#include "plugins/summaries/views/DatiGenFormView.h"
#include "plugins/summaries/views/DialogViews.h"
#include "plugins/summaries/views/Plugin.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSession.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace clinora;
using namespace summaries;
using namespace summaries::prova;
namespace fs = std::filesystem;

namespace {

// A summary that keeps opening balances: it answers as its dialog would.
class RiepilogoConSaldi : public RiepilogoProva
{
public:
    using RiepilogoProva::RiepilogoProva;
    std::optional<bool> SaldiIniziali() override { return confermati; }
    // True stands for a confirmed dialog, after which the window computes the summary again; false
    // stands for a cancelled one, which leaves the count as it was.
    bool confermati = true;
};

// A summary with no report and no grid to export.
class RiepilogoSemplice : public TRiepForm
{
public:
    using TRiepForm::TRiepForm;
    void Avvia() override { ++avvii; }
    int avvii = 0;
};

// Names of the checked actions, in the table's order. An action's number is also its index in
// TabellaAzioni, so the two must stay aligned.
std::vector<std::string> spuntate(TFormMain& f)
{
    std::vector<std::string> v;
    for (int a = 0; a < NumeroAzioni; ++a)
        if (f.Spuntata(a)) v.push_back(TabellaAzioni()[static_cast<std::size_t>(a)].nome);
    return v;
}

// Separators become "-", so one comparison covers the texts, their order and their grouping.
std::vector<std::string> testi(const QMenu& menu)
{
    std::vector<std::string> v;
    for (QAction* a : menu.actions())
        v.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return v;
}

} // namespace

TEST(FormMain, ExactlyOneSummaryIsCheckedAndWithNoneOpenTheReportActionsAreDisabled)
{
    Studio s;
    auto sessione = test::startTestSession(s.tmp / "lock", s.tmp / "priv");
    ASSERT_TRUE(sessione);
    {
        // The inner block destroys the window, then the period logic and the scripted interface,
        // before the session they work on is stopped below.
        ui::ScriptedUi ui;
        TDatiGenForm dati(true, s.ambiente());
        // A bare widget is enough here: the test only looks at whether the main window shows or
        // hides it.
        QWidget periodo;
        std::vector<fs::path> guide;
        TAmbienteFormMain ambiente{{dati, *sessione, nullptr}, &periodo, (s.host).string(), {}, {}};
        // Three tags get a factory. A tag left out, such as the one behind ActionPrimaNota, must
        // give a disabled action and a disabled link.
        ambiente.tabella[TagFatture] = Fabbrica<RiepilogoProva>();
        ambiente.tabella[TagEstrattoConto] = Fabbrica<RiepilogoConSaldi>();
        ambiente.tabella[TagStat] = Fabbrica<RiepilogoSemplice>();
        // Records the path instead of opening a help viewer, so the last check can compare it.
        ambiente.apriGuida = [&](const fs::path& p) { guide.push_back(p); };
        // The environment is moved into the window, so the table and the callback have to be
        // filled in before this line.
        TFormMain f(std::move(ambiente));

        EXPECT_EQ(f.windowTitle(), QStringLiteral("Clinora 2001 - Riepiloghi contabili"));
        EXPECT_EQ(f.TestoStato(),
                  QStringLiteral("Periodo corrente per le ricerche: dal 01/01/2026 al 23/12/2026"));
        for (int a : {ActionPreview, ActionPrint, ActionDesign, ActionExport})
            EXPECT_FALSE(f.Abilitata(a)) << TabellaAzioni()[static_cast<std::size_t>(a)].nome;
        EXPECT_TRUE(f.Esegui(ActionAvvia)) << "does nothing without a summary";
        EXPECT_FALSE(f.Abilitata(ActionPrimaNota)) << "no summary built for it";
        EXPECT_FALSE(f.Collegamento(0).isEnabled());
        EXPECT_TRUE(f.Collegamento(1).isEnabled());
        // The box is announced before the action that raises it. With no summary open there is
        // nothing that could take opening balances, so the user gets this hint.
        ui.expect(test::ExpectedBox().text("Impostare i saldi iniziali dalla Prima Nota o Estratti Conto"));
        f.Esegui(ActionSIniziali);

        // the menu and the pop-up of the "Riepiloghi" button
        QMenu* file = f.menuBar()->actions()[0]->menu();
        ASSERT_TRUE(file);
        EXPECT_EQ(f.menuBar()->actions()[0]->text(), QStringLiteral("&File"));
        // The first twelve entries are the summaries and the thirteenth is a separator. The check
        // on the button's pop-up below relies on that position when it takes the first twelve, so
        // a new summary changes both this list and that number.
        const std::vector<std::string> attesi{"Prima Nota",
                                              "Elenco Fatture",
                                              "Estratto Conto",
                                              "Reddito professionale/Studio di settore",
                                              "Gestione Insoluti",
                                              "Previsione Entrate",
                                              "Bilancio Operatori",
                                              "Scadenzario",
                                              "Registrazione movimenti",
                                              "Statistiche mensili",
                                              "Statististiche economiche cliniche",
                                              "Riepilogo per anagrafiche",
                                              "-",
                                              "Periodo",
                                              "Saldi Inizio Anno",
                                              "-",
                                              "Esporta",
                                              "-",
                                              "Stampa",
                                              "Anteprima",
                                              "Design",
                                              "-",
                                              "Esci"};
        EXPECT_EQ(testi(*file), attesi);
        ASSERT_TRUE(f.PulsanteRiepiloghi().menu());
        EXPECT_EQ(testi(*f.PulsanteRiepiloghi().menu()),
                  std::vector<std::string>(attesi.begin(), attesi.begin() + 12));
        EXPECT_EQ(f.Azione(ActionRiepAnag).shortcut(), QKeySequence(QStringLiteral("Shift+F12")));
        EXPECT_EQ(f.Azione(ActionPreview).shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));

        // a link opens its summary, computed at once
        QTest::mouseClick(&f.Collegamento(1), Qt::LeftButton);
        // The cast gives null if nothing was opened or if the table's factory for another tag was
        // used, and the assertion then stops the test before the pointer is read.
        auto* fatture = dynamic_cast<RiepilogoProva*>(f.FormCorrente());
        ASSERT_TRUE(fatture);
        // The count is followed from here on: 1 by opening, 2 by ActionAvvia, 3 by the change of
        // period and 4 by the change of currency. A step that computed twice would show as a wrong
        // number further down.
        EXPECT_EQ(fatture->avvii, 1);
        EXPECT_EQ(fatture->parentWidget(), &f.Panel1());
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Clinora 2001 - Riepiloghi contabili - Elenco Fatture"));
        EXPECT_EQ(spuntate(f), std::vector<std::string>{"ActionFatture"});
        for (int a : {ActionPreview, ActionPrint, ActionDesign, ActionExport})
            EXPECT_TRUE(f.Abilitata(a)) << TabellaAzioni()[static_cast<std::size_t>(a)].nome;
        f.Esegui(ActionAvvia);
        EXPECT_EQ(fatture->avvii, 2);

        // the period window's changes compute it again, and the status follows
        dati.Predefinito(0);
        EXPECT_EQ(fatture->avvii, 3);
        EXPECT_EQ(f.TestoStato(),
                  QStringLiteral("Periodo corrente per le ricerche: dal 01/01/2026 al 31/01/2026"));
        dati.ImpostaValuta(0);
        // The currency has to reach the summary's converter as well as cause a new computation, so
        // both are checked.
        EXPECT_EQ(fatture->convertitore.CurrentFormat(), report::TEuroFieldCvt::Valuta::Lire);
        EXPECT_EQ(fatture->avvii, 4);

        // a second summary frees the first
        QPointer<QWidget> primo(fatture);
        f.Esegui(ActionEstrattoConto);
        EXPECT_TRUE(primo.isNull());
        EXPECT_EQ(spuntate(f), std::vector<std::string>{"ActionEstrattoConto"});
        auto* conto = dynamic_cast<RiepilogoConSaldi*>(f.FormCorrente());
        ASSERT_TRUE(conto);
        // Opening the summary made its count 1, so the confirmed balances bring it to 2 and the
        // refused ones below leave it there.
        f.Esegui(ActionSIniziali);
        EXPECT_EQ(conto->avvii, 2) << "balances confirmed: computed again";
        conto->confermati = false;
        f.Esegui(ActionSIniziali);
        EXPECT_EQ(conto->avvii, 2);

        // with no report and no grid the report and export actions stay off
        f.Azione(ActionStat).trigger();
        EXPECT_EQ(spuntate(f), std::vector<std::string>{"ActionStat"});
        for (int a : {ActionPreview, ActionPrint, ActionDesign, ActionExport})
            EXPECT_FALSE(f.Abilitata(a));

        // Going home closes the summary without opening another: no current form, no checked
        // action, and the title without its last part.
        f.Esegui(ActionHome);
        EXPECT_EQ(f.FormCorrente(), nullptr);
        EXPECT_TRUE(spuntate(f).empty());
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Clinora 2001 - Riepiloghi contabili"));

        // "Periodo" shows and hides the period window; the help beside the host
        f.Esegui(ActionDatiGen);
        EXPECT_TRUE(periodo.isVisible());
        f.Esegui(ActionDatiGen);
        EXPECT_FALSE(periodo.isVisible());
        f.Esegui(ActioNHelp);
        EXPECT_EQ(guide, std::vector<fs::path>{s.host / "ClRiep.chm"});
    }
    // Comes after the block on purpose, when no window holds a reference to the session.
    test::stopTestSession(sessione);
}

TEST(FormMain, TheHelpFileLiesBesideTheHost)
{
    // A drive root already ends in a backslash and gets no second one. Otherwise the separator
    // follows the style of the host's path: a backslash for "C:\Prog", a slash for "/opt/clinora".
    EXPECT_EQ(PercorsoGuida("C:\\"), "C:\\ClRiep.chm");
    EXPECT_EQ(PercorsoGuida("C:\\Prog"), "C:\\Prog\\ClRiep.chm");
    EXPECT_EQ(PercorsoGuida("/opt/clinora"), "/opt/clinora/ClRiep.chm");
}

namespace {

// ShowForm on a practice of its own, the engine's settings in a file of the test.
struct Plugin
{
    Studio studio;
    // Members are built in this order and destroyed in reverse, so the folder exists before the
    // variable names a file in it and outlasts the variable.
    test::ScopedEnv motore{"CLINORA_ENGINE_CONFIG", (studio.tmp / "engine.cfg").string()};
    Plugin() { AmbientePeriodo(studio.ambiente()); }
    // The destructor's body runs before the members go, so the windows are freed while the
    // practice folder and the engine setting are still there.
    ~Plugin() { Scarica(); }
};

// Closing only posts the window's deletion, which Qt carries out when it handles the event. No
// event loop runs in these tests, so the deferred deletions are delivered here by hand.
void chiudi(TFormMain* f)
{
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The archives as the period window lists them; " (no)" marks an unticked one, so a tick carried
// over by mistake shows in the comparison.
std::vector<std::string> archivi()
{
    std::vector<std::string> v;
    for (const auto& a : DatiGen()->Archivi())
        v.push_back(a.testo + (a.spuntato ? "" : " (no)"));
    return v;
}

} // namespace

TEST(ShowForm, TheHostsListIsLoadedEachLineWithItsOwnPathAndANullListKeepsTheWindowsOwn)
{
    Plugin p;
    ui::ScriptedUi ui;
    EXPECT_EQ(ShowForm(nullptr), -1);
    EXPECT_TRUE(Ospitato());
    ASSERT_TRUE(FormMain());
    ASSERT_TRUE(DatiGenForm());
    EXPECT_TRUE(FormMain()->isVisible());
    EXPECT_FALSE(DatiGenForm()->isVisible()) << "made hidden, shown by \"Periodo\"";
    // A bare file name in the settings is completed with the host's "dati" folder, while
    // "/srv/VERDI.db" is already a full path and stays as it is.
    const std::string dati = (p.studio.host / "dati").string();
    EXPECT_EQ(archivi(), (std::vector<std::string>{"0=" + dati + "/ROSSI.db", "1=/srv/VERDI.db"}))
        << "a null list keeps the period window's own";

    // Unticks a line of the old list, so the next comparison also proves that a list from the host
    // arrives with its lines ticked.
    DatiGen()->Spunta(1, false);
    std::string elenco = "0=/srv/a.db\r\n1=B.DB\r\n2=/x/c.db\r\n3=ROSSI.DB\r\n";
    // The text is overwritten after the call and before the check: a list that still pointed into
    // the buffer would now show a row of x's.
    EXPECT_EQ(ShowForm(elenco.c_str()), -1);
    elenco.assign(elenco.size(), 'x'); // the host frees its text at once
    EXPECT_EQ(archivi(), (std::vector<std::string>{"0=/srv/a.db", "1=" + dati + "/B.DB", "2=/x/c.db",
                                                   "3=" + dati + "/ROSSI.DB"}));

    // two lines with one index are two archives, each with its own path, renumbered
    EXPECT_EQ(ShowForm("0=/srv/a.db\r\n0=/srv/b.db\r\n"), -1);
    EXPECT_EQ(archivi(), (std::vector<std::string>{"0=/srv/a.db", "1=/srv/b.db"}));
    ShowForm(nullptr);
    // A null list after a loaded one leaves the two loaded archives in place; it does not go back
    // to those of the settings.
    EXPECT_EQ(archivi().size(), 2u);
}

TEST(ShowForm, ClosingTheMainWindowFreesBothAndTheNextCallMakesThemAfresh)
{
    Plugin p;
    ui::ScriptedUi ui;
    ShowForm(nullptr);
    QPointer<TFormMain> primo(FormMain());
    QPointer<DatiGenFormView> periodo(DatiGenForm());
    ShowForm(nullptr);
    EXPECT_EQ(FormMain(), primo.data()) << "brought back, not made again";
    // The period window is made visible first, so closing the main window is shown to free it even
    // while it is open.
    FormMain()->Esegui(ActionDatiGen);
    EXPECT_TRUE(DatiGenForm()->isVisible());

    chiudi(FormMain());
    EXPECT_TRUE(primo.isNull());
    EXPECT_TRUE(periodo.isNull());
    EXPECT_EQ(FormMain(), nullptr);
    EXPECT_EQ(DatiGenForm(), nullptr);

    // the settings are read again
    scrivi(p.studio.host / "ordiva.ini", "[File]\n0=NERI.db\n");
    ShowForm(nullptr);
    ASSERT_TRUE(FormMain());
    EXPECT_NE(FormMain(), nullptr);
    EXPECT_EQ(archivi(), std::vector<std::string>{"0=" + (p.studio.host / "dati").string() + "/NERI.db"});

    // the library's end frees what is left
    periodo = DatiGenForm();
    primo = FormMain();
    Scarica();
    EXPECT_TRUE(primo.isNull());
    EXPECT_TRUE(periodo.isNull());
    EXPECT_EQ(FormMain(), nullptr);
}

TEST(ShowForm, TheLibrarysEndLeavesNoDialogViewOfItsOwnInTheRegistry)
{
    // Called directly, without opening a window, so the test concerns the registrations alone.
    RegistraDialoghi();
    EXPECT_TRUE(ui::dialogs().has<TExportDlg>());
    EXPECT_TRUE(ui::dialogs().has<TSaldiInizialiDlg>());
    Scarica();
    // The list is evaluated after Scarica, so each value tells whether that dialog still has a
    // view.
    for (bool registrata : {ui::dialogs().has<TExportDlg>(), ui::dialogs().has<TReportoElencoDlg>(),
                            ui::dialogs().has<TSaldiInizialiDlg>(), ui::dialogs().has<TMsgSaldiDlg1>()})
        EXPECT_FALSE(registrata);
    RegistraDialoghi(); // as the next load does
    EXPECT_TRUE(ui::dialogs().has<TExportDlg>());
}
