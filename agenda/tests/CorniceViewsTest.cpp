// The book's windows offscreen on a 1366 x 768 screen: the frame with one group and with two (kept as
// pictures in screenshots/), its buttons and combo driving the frame, the frame as the entry point
// builds it and as other programs close it, the colour buttons' glyphs, and the dialog views of the
// frame, whose Esc is "Annulla".
#include "agenda/GetAgenda.h"
#include "agenda/Imposta.h"
#include "agenda/IntStampe.h"
#include "agenda/PersColor.h"
#include "agenda/tests/CorniceFixture.h"
#include "agenda/tests/Foto.h"
#include "agenda/views/ButtonColor.h"
#include "agenda/views/ChiudiView.h"
#include "agenda/views/ColoreBarra.h"
#include "agenda/views/ImpostaView.h"
#include "agenda/views/IntStampeView.h"
#include "agenda/views/PersColorView.h"
#include "agenda/views/SDIDecFrameView.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/ipc/Window.h"
#include "platform/ui/Comandi.h"
#include "platform/ui/tests/FormChecks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace clinora::agenda::test {
namespace {

namespace fs = std::filesystem;

// Lines at the foot of the screen given to the task bar. controlla passes the figure to
// screenProblems together with each dialog.
constexpr int kPannello = 40;

// The object names of a bar's widgets in order (separators as "|").
std::vector<std::string> gadget(QToolBar* barra)
{
    // Only what the user would see is listed. isVisibleTo asks whether a widget shows once its bar
    // does, so the answer doesn't depend on the bar being on screen at that moment. A separator
    // has a widget of its own in a QToolBar, so it passes the test too and becomes "|".
    std::vector<std::string> nomi;
    for (QAction* a : barra->actions()) {
        QWidget* w = barra->widgetForAction(a);
        if (!w || !w->isVisibleTo(barra)) continue;
        nomi.push_back(a->isSeparator() ? "|" : w->objectName().toStdString());
    }
    return nomi;
}

// Holds one frame as its logic (cornice_) and its window (vista_). A test first writes its groups
// with gruppi(), then calls apri(). A test that needs a second frame calls chiudiTutto() and
// CorniceFixture::SetUp() in between.
class CorniceViewsTest : public CorniceFixture
{
protected:
    void chiudiTutto() override
    {
        // The view was built on a reference to the logic, so it goes first. The fixture's own
        // closing comes last, when neither of the two is left to use what it closes.
        vista_.reset();
        cornice_.reset();
        CorniceFixture::chiudiTutto();
    }
    // Opens the frame on the groups already written by gruppi(). The returned reference is good
    // until chiudiTutto() or the next apri(), which both destroy the view behind it.
    SDIDecFrameView& apri()
    {
        ImpostaGruppoIniziale();
        cornice_ = std::make_unique<SDIDecFrame>();
        vista_ = std::make_unique<SDIDecFrameView>(*cornice_);
        // SetupWindow runs with the view already in place and before it is shown, so the first
        // picture on screen is the finished one. processEvents then lets the maximized size and
        // the queued work settle before a test measures anything.
        cornice_->SetupWindow();
        vista_->showMaximized();
        QCoreApplication::processEvents();
        return *vista_;
    }
    // Declared before vista_, because members are destroyed in reverse order and the view must go
    // before the logic it refers to.
    std::unique_ptr<SDIDecFrame> cornice_;
    std::unique_ptr<SDIDecFrameView> vista_;
};

TEST_F(CorniceViewsTest, TheFrameWithOneGroupAndWithTwo)
{
    struct Caso
    {
        std::string nome;
        // Each group's name with its agendas, in the order they are written; the first group is
        // the one the frame is expected to open on.
        std::vector<std::pair<std::string, std::vector<std::string>>> gruppi;
        // Whether the group combo must be on the tool bar, which is so when there is more than one
        // group to choose from.
        bool combo;
    };
    const Caso casi[] = {
        {"agenda-cornice-un-gruppo", {{"Studio", {"rossi", "bianchi"}}}, false},
        {"agenda-cornice-due-gruppi",
         {{"Ortodonzia", {"orto1", "orto2", "orto3"}}, {"Chirurgia", {"chir"}}},
         true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        gruppi(c.gruppi);
        SDIDecFrameView& v = apri();
        EXPECT_EQ(v.objectName(), "MORVANE_AGENDA");
        EXPECT_EQ(v.windowTitle(), "Agenda");
        EXPECT_TRUE(ipc::findWindow("MORVANE_AGENDA"));
        std::vector<std::string> inizio(gadget(v.barraStrumenti()));
        // Just the first seven entries are compared. If the bar had fewer, resize would fill up
        // with empty strings and the comparison would fail without reading past the end.
        inizio.resize(7);
        // With two groups, the combo 1107 and a separator take places four and five and push 109
        // and 110 to the end of the seven. Without them 111 and the next separator come into view.
        const std::vector<std::string> atteso =
            c.combo ? std::vector<std::string>{"24337", "24340", "|", "1107", "|", "109", "110"}
                    : std::vector<std::string>{"24337", "24340", "|", "109", "110", "111", "|"};
        EXPECT_EQ(inizio, atteso);
        // The null test comes first because a frame with one group may have no combo at all. It is
        // an ASSERT since the lines below use the pointer.
        ASSERT_EQ(v.comboGruppi() != nullptr && v.comboGruppi()->isVisible(), c.combo);
        if (c.combo) {
            EXPECT_EQ(v.comboGruppi()->count(), 2);
            // The groups stand in the order they were written: in alphabetical order "Chirurgia"
            // would be the current one.
            EXPECT_EQ(v.comboGruppi()->currentText(), "Ortodonzia");
            EXPECT_EQ(v.comboGruppi()->width(), 150);
        }
        EXPECT_TRUE(v.barraAgende()->isVisible());
        EXPECT_EQ(v.toolBarArea(v.barraAgende()), Qt::LeftToolBarArea);
        // The left bar holds the agendas of the current group alone, plus one more visible entry:
        // 3 for the two agendas of "Studio", 4 for the three of "Ortodonzia". The agenda of
        // "Chirurgia" doesn't count.
        const std::size_t n = c.gruppi.front().second.size();
        EXPECT_EQ(gadget(v.barraAgende()).size(), n + 1);
        // Agenda buttons are named after their command, counting from 301 for the first agenda of
        // the group, and the menu has an action under the same number.
        auto* primo = v.barraAgende()->findChild<TButtonColor*>("301");
        ASSERT_NE(primo, nullptr);
        EXPECT_TRUE(primo->isChecked());
        EXPECT_EQ(primo->Etichetta(), c.gruppi.front().second.front());
        EXPECT_EQ(v.menuBar()->actions().size(), 4);
        EXPECT_NE(v.menuBar()->findChild<QAction*>("301"), nullptr);
        EXPECT_NE(v.client(), nullptr);
        foto(v, c.nome);
        chiudiTutto();
        // chiudiTutto has taken down what the fixture prepared, so the next turn needs it set up
        // afresh before gruppi() can write other groups.
        CorniceFixture::SetUp();
    }
}

TEST_F(CorniceViewsTest, ButtonsAndTheComboDriveTheFrame)
{
    // The groups differ in size on purpose: the left bar goes from 3 entries to 4 when "B" takes
    // over, which is how the wait below knows that it has been rebuilt.
    gruppi({{"A", {"a1", "a2"}}, {"B", {"b1", "b2", "b3"}}});
    SDIDecFrameView& v = apri();
    auto* secondo = v.barraAgende()->findChild<TButtonColor*>("302");
    ASSERT_NE(secondo, nullptr);
    // The click sends the agenda's command to the clients, recorded in clienti_.comandi, and moves
    // the check mark, so the two buttons are never checked together.
    secondo->click();
    EXPECT_EQ(clienti_.comandi, std::vector<int>{302});
    EXPECT_TRUE(secondo->isChecked());
    EXPECT_FALSE(v.barraAgende()->findChild<TButtonColor*>("301")->isChecked());
    // Commands nobody answers are greyed; the frame's own are not, whatever the resource says.
    EXPECT_FALSE(v.barraStrumenti()->findChild<QWidget*>("24337")->isEnabled());
    // Refreshes the enabled states by hand, so the two menu checks below don't depend on when the
    // frame would next do it.
    v.aggiornaStati();
    EXPECT_TRUE(v.menuBar()->findChild<QAction*>("24339")->isEnabled());
    EXPECT_TRUE(v.menuBar()->findChild<QAction*>("109")->isEnabled());

    // The combo's change runs from the queue.
    QComboBox* combo = v.comboGruppi();
    ASSERT_NE(combo, nullptr);
    // setCurrentIndex alone doesn't emit activated, which Qt keeps for a choice made by the user,
    // so the test emits it itself. The group is still "A" right after, because the handler only
    // queues the change.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(GruppoCorrente, "A");
    // The group changes first, the bars are rebuilt after it: wait for both.
    ASSERT_TRUE(ipctest::waitUntil(
        [&] { return GruppoCorrente == "B" && v.barraAgende() && gadget(v.barraAgende()).size() == 4u; }));
    EXPECT_TRUE(v.barraAgende()->findChild<TButtonColor*>("302")->isChecked()) << "the same index as before";
    // The menu follows the new group as well: 303 is the third agenda, which "A" doesn't have.
    EXPECT_NE(v.menuBar()->findChild<QAction*>("303"), nullptr);

    // The accelerators reach the commands: F6 the week view.
    v.activateWindow();
    // Qt delivers shortcuts to the active window, so the key would go nowhere if it were sent
    // before the activation has taken place.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    // Drops the 302 of the earlier click and anything sent during the change of group, so that
    // what remains is the work of F6 alone.
    clienti_.comandi.clear();
    QTest::keyClick(&v, Qt::Key_F6);
    EXPECT_EQ(clienti_.comandi, std::vector<int>{109});
}

// Inside the main program the book takes the catalogue keys of the main window and hands them over;
// where its own table has the key the book's command runs instead.
TEST_F(CorniceViewsTest, TheMainWindowsCatalogueKeysWorkFromTheBook)
{
    std::vector<int> principale;
    // The catalogue supplies the key of each command, and the list installed next says which of
    // them the main program answers. Both must be there before apri(), when the frame is built.
    for (const auto& [id, tasto] : {std::pair{201, "Ctrl+F2"}, {202, "Ctrl+F3"}, {207, "Ctrl+F8"}})
        ui::comandi().aggiungi({id, "", tasto, "", "", ""});
    ui::impostaComandiApplicazione({201, 202, 207}, [&](int id) { principale.push_back(id); });
    gruppi({{"", {"uno"}}});
    SDIDecFrameView& v = apri();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    // Ctrl+F3 comes last although its number lies between the other two. The expected list
    // therefore shows the order of the keys pressed, with 202 left out.
    QTest::keyClick(&v, Qt::Key_F2, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_F8, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(principale, (std::vector<int>{201, 207})) << "Ctrl+F3 is the book's own \"Torna\"";
    // A key the book already has gets no second action at all. Two actions with one shortcut in
    // the same window would be ambiguous to Qt, and neither would be triggered.
    EXPECT_EQ(v.findChild<QAction*>("Principale202"), nullptr);

    // Without a main window the keys are not the book's.
    chiudiTutto();
    CorniceFixture::SetUp();
    // An empty list and an empty handler stand for a book running on its own. They also replace
    // the handler that refers to the local vector principale. The frame is built again afterwards
    // because the first one was made with the keys.
    ui::impostaComandiApplicazione({}, {});
    principale.clear();
    gruppi({{"", {"uno"}}});
    SDIDecFrameView& sola = apri();
    sola.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sola));
    QTest::keyClick(&sola, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(principale.empty());
    EXPECT_FALSE(ui::eseguiComandoApplicazione(201));
}

TEST_F(CorniceViewsTest, TheEntryPointBuildsTheFrameAndOtherProgramsCloseIt)
{
    gruppi({{"", {"uno"}}});
    // The call returns false although the frame is built, so the checks that follow look at
    // Cornice() and at the window and not at the result.
    EXPECT_FALSE(GETAGENDA(nullptr, &db_, 0, false));
    ASSERT_NE(Cornice(), nullptr);
    EXPECT_TRUE(Cornice()->Esiste());
    EXPECT_EQ(Agende().Aperte.size(), 1u);
    ASSERT_TRUE(ipc::findWindow("MORVANE_AGENDA"));
    EXPECT_FALSE(GETAGENDA(nullptr, &db_, 0, false)) << "a second open brings it to the front";
    // The refresh reaches the clients some time after the call has returned, so the test waits for
    // the first command before it compares the list.
    ASSERT_TRUE(ipctest::waitUntil([&] { return !clienti_.comandi.empty(); }));
    EXPECT_EQ(clienti_.comandi, std::vector<int>{118}) << "and refreshes it";
    // One client built after two calls: the second call found the existing frame and made nothing
    // new.
    EXPECT_EQ(clienti_.costruiti, 1);

    ASSERT_TRUE(ipc::requestClose("MORVANE_AGENDA"));
    // requestClose only asks; the closing runs from the event loop. Cornice() can still be called
    // afterwards, and Esiste() tells that its window is gone.
    ASSERT_TRUE(ipctest::waitUntil([] { return !Cornice()->Esiste(); }));
    // processEvents leaves objects given to deleteLater alone when no outer loop is running, so
    // their deletion is forced here. Without it the window could still be found by the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ipc::findWindow("MORVANE_AGENDA"));
    EXPECT_TRUE(Agende().Aperte.empty()) << "closing closes the tables";
    EXPECT_TRUE(GETAGENDA(nullptr, nullptr, 0, true));
}

TEST_F(CorniceViewsTest, TheColourButtonsGlyph)
{
    gdi::RecordingCanvas c(gdi::DeviceCaps::forPixels(20, 20));
    // The colour has red in its lowest byte, as in a GDI COLORREF: 0x0000FF is pure red, which the
    // last check of this test reads back as QColor(255, 0, 0).
    TButtonColor::DisegnaGlifo(c, 0x0000FF, "ortodonzia");
    ASSERT_FALSE(c.records().empty());
    // The first thing drawn must be the colour over the whole 20 x 20 square. The label comes
    // after it with a transparent background, so the colour stays visible between the letters.
    EXPECT_EQ(c.records()[0].rect, (gdi::Rect{0, 0, 20, 20}));
    EXPECT_EQ(c.records()[0].brush.colour, gdi::Colour(0x0000FF));
    const auto testi = c.recordsOf(gdi::RecordKind::Text);
    ASSERT_EQ(testi.size(), 1u);
    EXPECT_EQ(testi[0].text, "ortodonzia");
    EXPECT_EQ(testi[0].font.faceName, "Arial");
    EXPECT_EQ(testi[0].font.height, -8);
    EXPECT_EQ(testi[0].bkMode, gdi::BkMode::Transparent);
    gdi::RecordingCanvas senza(gdi::DeviceCaps::forPixels(20, 20));
    TButtonColor::DisegnaGlifo(senza, 0x00FF00, "");
    // An empty label draws no text record at all, not one with an empty string.
    EXPECT_TRUE(senza.recordsOf(gdi::RecordKind::Text).empty());

    TButtonColor b(301, 0x0000FF, "ortodonzia1", true, true);
    EXPECT_EQ(b.Etichetta(), "ortodonzia") << "a label keeps 10 characters";
    // The glyph is taken without a label so that no letter can cover the pixel in the middle.
    EXPECT_EQ(TButtonColor::Glifo(0x0000FF, "").pixelColor(10, 10), QColor(255, 0, 0));
}

// Shows a dialog view offscreen as the user meets it: no layout or screen problems.
void controlla(QDialog& d, const std::string& nome)
{
    d.show();
    QCoreApplication::processEvents();
    for (const std::string& p : ui::test::layoutProblems(&d))
        ADD_FAILURE() << nome << ": " << p;
    for (const std::string& p : ui::test::screenProblems(&d, kPannello))
        ADD_FAILURE() << nome << ": " << p;
    foto(d, nome);
}

TEST_F(CorniceViewsTest, TheSettingsDialogEscIsAnnulla)
{
    gruppi({{"A", {"uno", "due"}}, {"B", {"tre"}}});
    // The view works on this logic object, so it is declared first and outlives the view. Changes
    // reach the stored groups while the dialog is still open, and the end of the test shows Esc
    // taking them back.
    TImposta logica;
    ImpostaView v(logica);
    controlla(v, "agenda-imposta");
    EXPECT_EQ(v.gruppi()->count(), 2);
    EXPECT_EQ(v.lista()->topLevelItemCount(), 2);
    EXPECT_EQ(QApplication::focusWidget(), v.gruppi());
    // The answer has to be prepared before the click, because the box is asked and answered inside
    // it. Its text shows that "uno", the first agenda, is the selected one on opening.
    ui_.expect("Elimina agenda", "Eliminare l'agenda di uno", ui::Answer::Ok);
    v.findChild<QPushButton*>("105")->click();
    EXPECT_EQ(v.lista()->topLevelItemCount(), 1);
    // Passing to group "B" stores the edited list of "A": voci("A") has lost "uno" before the
    // dialog is closed. That makes the Esc below a real restoration and not just a dialog thrown
    // away.
    emit v.gruppi()->activated(1);
    EXPECT_EQ(voci("A"), (std::vector<std::pair<std::string, std::string>>{{"due", "due.db"}}));
    QTest::keyClick(&v, Qt::Key_Escape);
    EXPECT_EQ(v.result(), QDialog::Rejected);
    EXPECT_EQ(voci("A"),
              (std::vector<std::pair<std::string, std::string>>{{"uno", "uno.db"}, {"due", "due.db"}}));
}

TEST_F(CorniceViewsTest, TheOtherDialogsOfTheFrame)
{
    gruppi({{"A", {"uno", "due"}}, {"B", {"tre"}}}, "[Stampe]\nIntest=Studio dentistico\n");
    {
        // The logic keeps references to these two palettes and to the height, and writes the
        // user's choices into them on accept.
        TPersColor::Colori agende = kColoriPredefiniti, appuntamenti = kColoriPredefiniti;
        int altezza = 22;
        TPersColor logica(agende, appuntamenti, altezza);
        PersColorView v(logica);
        controlla(v, "agenda-colori");
        EXPECT_TRUE(v.gruppi()->isEnabled());
        ASSERT_NE(v.swatch(112), nullptr);
        // The appointment swatches count from 201, so 212 shows entry 11 of the palette and 201,
        // used below, changes entry 0.
        EXPECT_EQ(v.swatch(212)->colore(), static_cast<std::int32_t>(kColoriPredefiniti[11]));
        EXPECT_EQ(v.altezza()->text(), "22");
        EXPECT_EQ(v.altezza()->maxLength(), 2);
        // The colour dialog takes its answer from this queue, so the colour must be there before
        // the double click that opens it.
        ui_.queueColour(ui::Colour{1, 2, 3});
        QTest::mouseDClick(v.swatch(201), Qt::LeftButton);
        EXPECT_EQ(ui_.colourRequests().back().custom[0], (ui::Colour{255, 255, 255}));
        v.altezza()->setText("30");
        v.accept();
        EXPECT_EQ(appuntamenti[0], (ui::Colour{1, 2, 3}.colorRef()));
        EXPECT_EQ(altezza, 30);
    }
    {
        TIntStampe logica;
        IntStampeView v(logica);
        controlla(v, "agenda-intestazione");
        EXPECT_EQ(v.testo()->toPlainText(), "Studio dentistico");
        // The text is cut twice: the field takes 120 of the 130 characters, and 119 of those reach
        // the file.
        v.testo()->setPlainText(QString(130, 'y'));
        EXPECT_EQ(v.testo()->toPlainText().size(), 120);
        v.accept();
        EXPECT_EQ(agendaIni().readString("Stampe", "Intest"), std::string(119, 'y'));
    }
    {
        // The dialog lists open agendas, so a group must be opened first to give it the two rows.
        Agende().ApriGruppo("A");
        TChiudi logica;
        ChiudiView v(logica);
        controlla(v, "agenda-chiudi");
        ASSERT_EQ(v.lista()->count(), 2);
        // The signal is emitted by hand and doesn't select anything, so the row is made current
        // first. Row 1 is "due": closing it leaves "uno" alone in Aperte.
        v.lista()->setCurrentRow(1);
        emit v.lista()->itemDoubleClicked(v.lista()->item(1));
        EXPECT_EQ(v.result(), QDialog::Accepted);
        ASSERT_EQ(Agende().Aperte.size(), 1u);
        EXPECT_EQ(Agende().Aperte[0]->Nome, "uno");
    }
}

} // namespace
} // namespace clinora::agenda::test
