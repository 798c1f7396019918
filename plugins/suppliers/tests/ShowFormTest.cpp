/*
 * Drives the supplier window and its dialogs through real Qt widgets, while message boxes, text
 * prompts and some dialogs get their answers from a scripted UI. The fixture fills two small
 * archives, FORN.db and ALTRO.db, and prepares the settings object. The tests then open the main
 * window with ShowForm, fetch it with FinestraFornitori, type into its widgets or run its actions,
 * and compare what is shown with what the logic objects underneath hold. After a test the window
 * is closed and deleted before the settings object is dropped.
 */
#include "plugins/suppliers/Exports.h"
#include "plugins/suppliers/tests/Fornitori.h"
#include "plugins/suppliers/views/AnagraficaDlgView.h"
#include "plugins/suppliers/views/ClFornMainView.h"
#include "plugins/suppliers/views/CopiaSpostaView.h"
#include "plugins/suppliers/views/DocumentoDlgView.h"
#include "plugins/suppliers/views/SchedaFornitoreView.h"

#include "dbkit/FileIni.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/report/views/SummaryGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <set>

using namespace clinora;
using namespace clinora::suppliers;
using namespace clinora::suppliers::test;

namespace {

// Puts one supplier in each archive, so that a switch of archive is visible by name: DENTALIA has
// two rows, ZETA has none. The members are constructed before SetUp() and destroyed after
// TearDown(), so the registry path and the scripted answers also cover the opening and closing of
// the window.
class Finestra : public Fornitori
{
protected:
    // tmp comes from the base class, which is constructed before this member, so the path is ready
    // when the variable is set.
    clinora::test::ScopedEnv macchina{"CLINORA_MACHINE_REGISTRY", (tmp / "macchina.ini").string()};
    ui::ScriptedUi ui;

    void SetUp() override
    {
        Fornitori::SetUp();
        // the host's settings object: its folder is the plug-in's
        dbkit::IniziaFileIni(host.string(), dbkit::HiveRootDir::SoloUtente);
        fornitore(-1, "DENTALIA", "AF", "1");
        // The row without "E" is in lire: 1000000 / 1936.27 gives the 516,46 euro expected by the
        // first test. The row with "E" is already in euro and stays 200,00. The row with 9 counts
        // on page 0 and in totale(0), the one with 8 on page 1 and in totale(1).
        riga({-1, 9, d(10, 3, 2026), 1000000, ""});
        riga({-1, 8, d(11, 3, 2026), 200, "E"});
        fornitore(-3, "ZETA", {}, {}, "ALTRO.db");
    }

    void TearDown() override
    {
        // The window goes first, while the settings object it was opened with still exists.
        chiudi();
        dbkit::dropFileIni();
        Fornitori::TearDown();
    }

    void chiudi()
    {
        if (ClFornMainView* f = FinestraFornitori()) f->close();
        // Closing leaves the deletion of the window as a posted event, and no event loop runs here
        // to deliver it. Sending the DeferredDelete events by hand makes the window disappear now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A fatal assertion in a helper returns from the helper, not from the test that called it.
        ASSERT_EQ(FinestraFornitori(), nullptr);
    }

    // Reads the rows in display order, so that a comparison checks the order as well as the texts.
    static QStringList voci(QComboBox& c)
    {
        QStringList v;
        for (int i = 0; i < c.count(); ++i)
            v << c.itemText(i);
        return v;
    }
};

} // namespace

TEST_F(Finestra, TheFirstCallShowsTheArchivesOfTheSettingsWithTheFirstOpen)
{
    EXPECT_EQ(ShowForm(nullptr), -1);
    ClFornMainView* f = FinestraFornitori();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Schede Fornitori");
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
    // The first archive is listed by its bare name, the second with its full path under host/dati.
    EXPECT_EQ(
        voci(f->archivi()),
        QStringList({"0=FORN.db", QString::fromStdString("1=" + (host / "dati" / "ALTRO.db").string())}));
    EXPECT_EQ(f->archivi().currentIndex(), 0);
    EXPECT_EQ(f->nomeFornitore(), "DENTALIA");
    EXPECT_EQ(f->valuta().currentText(), "Euro");
    EXPECT_EQ(f->totale(0), "€ 516,46");
    EXPECT_EQ(f->totale(1), "€ 200,00");
    // The balance is the first total less the second: 516,46 - 200,00 = 316,46.
    EXPECT_EQ(f->totale(2), "€ 316,46");
    EXPECT_EQ(f->griglia(0).model().grandFooterText(0), "1");
    EXPECT_FALSE(f->anagrafica().isVisible()) << "the card is hidden at first";
    // Saving a pixmap does not create missing folders, so the folder is made before the grab.
    QDir().mkpath(QStringLiteral(CLINORA_SCREENSHOTS));
    f->resize(1366, 740);
    EXPECT_TRUE(f->grab().save(QStringLiteral(CLINORA_SCREENSHOTS "/schede-fornitori.png")));

    // the tool window "Anagrafica" shows the supplier's card
    EXPECT_TRUE(f->esegui(ActionFinAn));
    EXPECT_TRUE(f->anagrafica().isVisible());
    EXPECT_EQ(f->campoScheda("Cognome"), "DENTALIA");
    EXPECT_EQ(f->campoScheda("Conto"), "AF");

    // a second call with a list replaces the archives and opens the first
    const std::string lista = "0=ALTRO.db\r\n1=" + percorso("FORN.db") + "\r\n";
    // The list has one "number=path" entry per line, ended by CR LF. The bare ALTRO.db comes back
    // resolved to host/dati, while the absolute path of FORN.db is kept as it was given.
    EXPECT_EQ(ShowForm(lista.c_str()), -1);
    EXPECT_EQ(FinestraFornitori(), f) << "the same window";
    EXPECT_EQ(voci(f->archivi()),
              QStringList({QString::fromStdString("0=" + host.string() + "/dati/ALTRO.db"),
                           QString::fromStdString("1=" + percorso("FORN.db"))}));
    EXPECT_EQ(f->nomeFornitore(), "ZETA");
    // With no rows the total is written without decimals, "€ 0", unlike the "€ 200,00" above.
    EXPECT_EQ(f->totale(0), "€ 0");

    // a null list keeps the archives
    EXPECT_EQ(ShowForm(nullptr), -1);
    EXPECT_EQ(f->archivi().count(), 2);
}

TEST_F(Finestra, TheViewSettingsAndTheBarsComeBackInTheNextWindow)
{
    // A second row for page 0: the footer count goes from 1 to 2 and the first total to 516,46 +
    // 50 = 566,46.
    riga({-1, 7, d(12, 3, 2026), 50, "E"});
    ASSERT_EQ(ShowForm(nullptr), -1);
    ClFornMainView* f = FinestraFornitori();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->griglia(0).model().grandFooterText(0), "2");
    EXPECT_TRUE(f->data().isEnabled());
    f->mostraTutto().setChecked(true);
    EXPECT_FALSE(f->data().isEnabled()) << "\"Mostra tutto\" disables the date";
    f->soloDaPagare().setChecked(true);
    EXPECT_EQ(f->griglia(0).model().grandFooterText(0), "1") << "the paid document leaves the page";
    EXPECT_EQ(f->totale(0), "€ 566,46") << "and stays in the totals";
    f->barraReport().hide();
    // This deletes the window, so f must not be used again until it is fetched anew below.
    chiudi();

    const registry::Registry utente(registry::Hive::CurrentUser);
    // Looks at the stored bar layout itself; the checks on the reopened window look at its effect.
    EXPECT_TRUE(utente.readString(kChiaveBarre, "Stato").has_value());
    ASSERT_EQ(ShowForm(nullptr), -1);
    f = FinestraFornitori();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->mostraTutto().isChecked());
    EXPECT_FALSE(f->data().isEnabled());
    EXPECT_TRUE(f->soloDaPagare().isChecked());
    EXPECT_FALSE(f->barraReport().isVisible()) << "the bars as they were left";
    EXPECT_TRUE(f->barraOperazioni().isVisible());
}

TEST_F(Finestra, EachKeyOfTheWindowReachesOneActionAndSwitchingPagesPostsAnEdit)
{
    ASSERT_EQ(ShowForm(nullptr), -1);
    ClFornMainView* f = FinestraFornitori();
    ASSERT_NE(f, nullptr);
    std::set<QString> tasti;
    for (QAction* a : f->actions())
        if (!a->shortcut().isEmpty()) {
            // insert() reports false when the key is already in the set, so two actions with the
            // same shortcut fail here, with the name of the second. Actions without a shortcut are
            // skipped, otherwise two empty keys would count as a clash.
            EXPECT_TRUE(tasti.insert(a->shortcut().toString()).second) << a->objectName().toStdString();
        }
    EXPECT_EQ(f->azione(ActionRegScad)->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    EXPECT_TRUE(f->azione(ActionDelete)->shortcut().isEmpty());

    // The edit is left open, because the page change itself has to post it: afterwards the state
    // is Browse again without an explicit call to store.
    ASSERT_TRUE(f->logica().Libro.Modifica());
    ASSERT_TRUE(f->logica().Libro.Imposta("Numero", std::string("FT-1")));
    f->pagine().setCurrentIndex(1);
    EXPECT_EQ(f->logica().Libro.StatoContab(), TLibroFornitori::Stato::Browse);
    EXPECT_EQ(f->logica().Libro.PaginaCorrente(), Pagina::Pagamenti);
    EXPECT_EQ(f->griglia(1).model().grandFooterText(0), "1");
    // Returning to the first page proves that the number was kept and not dropped when the edit
    // ended.
    f->pagine().setCurrentIndex(0);
    EXPECT_EQ(f->logica().Libro.Righe().text("Numero"), "FT-1");
}

TEST_F(Finestra, TheDocumentDialogShowsTheRowAndTakesWhatIsTyped)
{
    ASSERT_EQ(ShowForm(nullptr), -1);
    ClFornMainView* f = FinestraFornitori();
    ASSERT_NE(f, nullptr);
    TLibroFornitori& libro = f->logica().Libro;
    ASSERT_TRUE(libro.Nuova());
    TNewDocDlg logica(libro, {d(1, 1, 2026), false, false});
    // Set before the view is built, so the check box must take its state from the logic when the
    // dialog opens.
    logica.ImpostaPagata(true);
    {
        // The view refers to logica and shows the new row, so this block destroys it before the
        // row is cancelled below.
        NewDocDlgView v(logica, f);
        // show() returns at once, where exec() would hold the test in a modal loop.
        // processEvents() then lets the pending show and focus events take effect.
        v.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(v.windowTitle(), "Informazioni documento");
        EXPECT_EQ(QApplication::focusWidget(), v.campo("Data")) << "it opens on its first field";
        // The field shows the current day, not the 1 January 2026 passed to the dialog's logic.
        EXPECT_EQ(v.campo("Data")->text(), QDate::currentDate().toString("dd/MM/yyyy")) << "today";
        QLineEdit* numero = v.campo("Numero");
        numero->setFocus();
        QTest::keyClicks(numero, "FT-9");
        // Tab moves the focus out of the field, which ends its editing; the logic is expected to
        // hold the text from then on.
        QTest::keyClick(numero, Qt::Key_Tab);
        EXPECT_EQ(logica.Testo("Numero"), "FT-9");
        QLineEdit* imponibile = v.campo("Importo");
        imponibile->setFocus();
        // Selecting everything makes the typed text replace the amount already in the field. The
        // typed 150,5 then appears as 150,50 in the total.
        imponibile->selectAll();
        QTest::keyClicks(imponibile, "150,5");
        QTest::keyClick(imponibile, Qt::Key_Tab);
        EXPECT_EQ(v.findChild<QLabel*>("Totale")->text(), "150,50");
        EXPECT_TRUE(v.pagata().isChecked());
        EXPECT_FALSE(v.inScadenza().isChecked());
        v.pagata().setChecked(false);
        EXPECT_TRUE(v.inScadenza().isChecked()) << "\"Pagata\" sets \"In Scadenza\" to the opposite";
        EXPECT_FALSE(logica.Pagata());
        EXPECT_TRUE(v.grab().save(QStringLiteral(CLINORA_SCREENSHOTS "/informazioni-documento.png")));
    }
    libro.Annulla();
}

TEST_F(Finestra, TheReportComboListsTheStoredReportsAndTheActionsRunTheChosenOne)
{
    const fs::path tabella = host / "report" / "fornitori.db";
    fs::create_directories(tabella.parent_path());
    // The report table is written before ShowForm, because the combo must list its rows as soon as
    // the window is open. The engine calls used here return 0 on success.
    ASSERT_EQ(sessione->createTable(plugins::DescrizioneTabellaReport(tabella.string()), false), 0);
    {
        // The cursor lives in this block so that it is released before the window opens.
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(sessione->openTable(tabella.string(), &c), 0);
        for (const char* nome : {"Primo", "Secondo"}) {
            engine::Record r;
            ASSERT_EQ(c->init(&r), 0);
            // Field 1 carries the same text in both rows, field 2 the name that the combo
            // displays.
            ASSERT_EQ(r.putString(1, "Schede Fornitori"), 0);
            ASSERT_EQ(r.putString(2, nome), 0);
            ASSERT_EQ(c->append(r), 0);
        }
    }
    ASSERT_EQ(ShowForm(nullptr), -1);
    ClFornMainView* f = FinestraFornitori();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(voci(f->comboReport()), QStringList({"Primo", "Secondo"}));
    EXPECT_EQ(f->comboReport().currentIndex(), 0);
    f->comboReport().setCurrentIndex(1);
    EXPECT_EQ(f->logica().Report.Nome(), "Secondo");

    // a design saved under a new name is listed and chosen
    report::ReportDefinition d = f->logica().Report.DefinizioneReport();
    // Saving asks for the new name during the call, so the answer has to be queued beforehand.
    ui.queueInput("Terzo");
    ASSERT_TRUE(f->logica().Report.SalvaReport(d, true));
    EXPECT_EQ(voci(f->comboReport()), QStringList({"Primo", "Secondo", "Terzo"}));
    EXPECT_EQ(f->comboReport().currentIndex(), 2);

    // "Elenco..." on the combo, then the list again
    const QList<QAction*> voce = f->comboReport().actions();
    ASSERT_EQ(voce.size(), 1);
    EXPECT_EQ(voce.front()->text(), "Elenco...");
    {
        // While this object is in scope the lambda runs in place of the reports list: it goes to
        // row 0, "Primo", and deletes it. The deletion asks for confirmation, so the Yes is queued
        // before the action is triggered.
        const ui::ScopedDialog<TReportoElencoDlg> dialogo([](TReportoElencoDlg& l) {
            l.Vai(0);
            return l.Cancella();
        });
        ui.answer(ui::Answer::Yes);
        voce.front()->trigger();
    }
    EXPECT_EQ(voci(f->comboReport()), QStringList({"Secondo", "Terzo"}));

    // "Stampa" with no printer says so
    f->logica().Report.Stampanti = [] { return std::vector<std::string>{}; };
    // The printer list comes from a replaceable function; the empty one set above makes the
    // outcome independent of the printers on the test machine.
    ui.expect(clinora::test::ExpectedBox().containing("Nessuna stampante"));
    EXPECT_TRUE(f->esegui(ActionPrint));
    // Zero pending answers means that the expected box did appear and used up its answer.
    EXPECT_EQ(ui.pendingAnswers(), 0u);
}

TEST_F(Finestra, TheRegistryActionsRunTheirDialogsAndTheCardEditsInPlace)
{
    fornitore(-2, "ZETA");
    ASSERT_EQ(ShowForm(nullptr), -1);
    ClFornMainView* f = FinestraFornitori();
    ASSERT_NE(f, nullptr);
    // each action reaches its own dialog, none the box of a function still to come
    int dialoghi = 0;
    // The generic parameter lets one lambda stand in for all four dialog types. It returns false,
    // so the dialogs end as cancelled.
    const auto conta = [&dialoghi](auto&) {
        ++dialoghi;
        return false;
    };
    // Four dialog types serve five actions, so one handler runs twice and the count reaches 5. The
    // handlers stay in place until the test ends.
    ui::ScopedDialog<TAnagraficaDlg> d1(conta);
    ui::ScopedDialog<TricFornDlg> d2(conta);
    ui::ScopedDialog<TCopiaSpostaDlg> d3(conta);
    ui::ScopedDialog<TCanPeriodoDlg> d4(conta);
    for (Azione a : {ActionAnagrafica, ActionNewAn, ActionRicForn, ActionCopiaSposta, ActionCancPeriodo})
        EXPECT_TRUE(f->esegui(a)) << Descrizione(a).nome;
    EXPECT_EQ(dialoghi, 5);
    EXPECT_TRUE(f->logica().Anagrafica.Browsing()) << "the cancelled new supplier is gone";
    ui.expect(clinora::test::ExpectedBox().text("Il fornitore non desidera l'invio di Sms"));
    EXPECT_TRUE(f->esegui(ActionSms));
    // Answering Cancel keeps DENTALIA, whose address is edited further down.
    ui.expect(clinora::test::ExpectedBox(ui::Answer::Cancel)
                  .text("Conferma la cancellazione del fornitore corrente"));
    EXPECT_TRUE(f->esegui(ActionDeleteForn));
    // Two boxes in all, the Sms notice and the delete question: the five dialog actions raised
    // none.
    EXPECT_TRUE(ui.boxes().size() == 2u);

    // typing on the docked card begins an edit; the navigator's tick stores it after the confirmation
    f->esegui(ActionFinAn);
    SchedaFornitoreView& scheda = f->scheda();
    QLineEdit* indirizzo = scheda.campo("Indirizzo");
    ASSERT_NE(indirizzo, nullptr);
    QTest::keyClicks(indirizzo, "Via Roma 3");
    EXPECT_EQ(indirizzo->text(), "Via Roma 3") << "what is typed stays as typed";
    EXPECT_FALSE(f->logica().Anagrafica.Browsing());
    EXPECT_FALSE(f->azione(ActionCopiaSposta)->isEnabled()) << "no copy while the supplier is edited";
    EXPECT_EQ(scheda.conto().currentData().toString(), "AF");
    // the navigator's next stores the change first
    QToolButton* successivo = nullptr;
    // The arrow is found by its tooltip, so a change of that text makes this lookup fail.
    for (QToolButton* b : f->findChildren<QToolButton*>())
        if (b->toolTip() == "Fornitore successivo") successivo = b;
    ASSERT_NE(successivo, nullptr);
    // The box must be expected before the click, because storing the pending edit asks for
    // confirmation. After Ok the book moves on from DENTALIA to ZETA.
    ui.expect(clinora::test::ExpectedBox(ui::Answer::Ok).caption("Conferma"));
    successivo->click();
    EXPECT_EQ(f->logica().Libro.CampoFornitore("Cognome"), "ZETA");
    // Going back reads the address from the supplier just left, which shows that it was stored.
    f->logica().Libro.Primo();
    EXPECT_EQ(f->logica().Libro.CampoFornitore("Indirizzo"), "Via Roma 3");
    EXPECT_TRUE(f->azione(ActionCopiaSposta)->isEnabled());
    EXPECT_TRUE(scheda.grab().save(QStringLiteral(CLINORA_SCREENSHOTS "/scheda-fornitore.png")));
}

TEST_F(Finestra, TheCardDialogAndTheSearchShowTheirFieldsAndFollowTheKeys)
{
    // Both names sort before DENTALIA, so BIANCHI is the supplier the window opens on, although it
    // is added later.
    fornitore(-2, "BIANCHI");
    fornitore(-4, "BIANCO");
    ASSERT_EQ(ShowForm(nullptr), -1);
    ClFornMainView* f = FinestraFornitori();
    ASSERT_NE(f, nullptr);
    {
        // The view keeps a reference to logica, so logica is declared first and destroyed last.
        // The other blocks of this test follow the same order.
        TAnagraficaDlg logica(f->logica());
        AnagraficaDlgView v(logica, f);
        v.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(v.windowTitle(), "Dati Anagrafici");
        EXPECT_TRUE(v.navigatore().isVisible()) << "a stored supplier has the navigator";
        EXPECT_EQ(v.archivi().count(), 2);
        EXPECT_EQ(v.scheda().campo("Cognome")->text(), "BIANCHI");
        EXPECT_TRUE(v.grab().save(QStringLiteral(CLINORA_SCREENSHOTS "/dati-anagrafici.png")));
    }
    // The new supplier is begun before the dialog is built, since the view decides in its
    // constructor whether the navigator is visible.
    ASSERT_TRUE(f->logica().Anagrafica.QueryAnNewRecord());
    {
        TAnagraficaDlg logica(f->logica());
        AnagraficaDlgView v(logica, f);
        v.show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(v.navigatore().isVisible()) << "a new supplier has none";
        // The new code is one below -4, the lowest in use.
        EXPECT_EQ(v.scheda().codice().text(), "Codice -5");
    }
    // Drops the unfinished supplier, so that the search below works on stored ones.
    f->logica().Anagrafica.Annulla();
    {
        TricFornDlg logica(f->logica());
        RicFornDlgView v(logica, f);
        v.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(v.windowTitle(), "Ricerca fornitore");
        EXPECT_EQ(QApplication::focusWidget(), &v.stringa());
        EXPECT_EQ(v.campo().count(), 6);
        // BIANCHI and BIANCO share their first five letters, so the last key decides the match and
        // the search has to follow the typing to its end.
        QTest::keyClicks(&v.stringa(), "BIANCO");
        EXPECT_EQ(logica.Righe.text("Cognome"), "BIANCO");
        EXPECT_EQ(v.griglia().currentPos(), logica.Righe.recNo());
        EXPECT_TRUE(v.grab().save(QStringLiteral(CLINORA_SCREENSHOTS "/ricerca-fornitore.png")));
        // Accepting makes the found row the current supplier of the main window, which is checked
        // after the dialog is gone.
        ASSERT_TRUE(logica.Ok());
    }
    EXPECT_EQ(f->logica().Libro.CampoFornitore("Cognome"), "BIANCO");
    {
        TCopiaSpostaDlg logica(f->logica());
        CopiaSpostaDlgView v(logica, f);
        v.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(v.windowTitle(), "Copia / Sposta");
        // One archive fewer than the two listed by the card dialog.
        EXPECT_EQ(v.archivi().count(), 1);
        v.sposta().setChecked(true);
        EXPECT_TRUE(logica.Sposta());
        // After accept() the logic must hold the values set in the widgets. Al still has the date
        // given to this constructor, because the test leaves that field alone.
        TCanPeriodoDlg periodo(d(23, 12, 2026));
        CanPeriodoDlgView p(periodo, f);
        p.show();
        p.nonEliminare().setChecked(true);
        p.dal().setDate(QDate(2026, 3, 1));
        p.accept();
        EXPECT_TRUE(periodo.NonEliminareDaPagare);
        EXPECT_EQ(periodo.Dal, d(1, 3, 2026));
        EXPECT_EQ(periodo.Al, d(23, 12, 2026));
    }
}
