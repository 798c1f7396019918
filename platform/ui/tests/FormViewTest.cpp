// The shared form behaviour on small forms made here: reading order and the tab chain, where a form
// opens, the window kept on the screen, combos that hold long paths, fields that show their start,
// list columns, and Qt's own texts in Italian.
#include "platform/ui/qt/FormView.h"
#include "platform/ui/qt/ItalianTexts.h"
#include "platform/ui/tests/FormChecks.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <set>

using namespace clinora::ui;

namespace {

// Returns the same pointer with its own type, so a widget can be made, named and placed in one
// expression. The names given here are what the expected lists and the findChild calls look up.
template <class W> W* chiamato(W* w, const char* nome)
{
    w->setObjectName(nome);
    return w;
}

// Keeps the order of the widgets, so comparing two results checks the sequence and not only who is
// in it. A widget without a name gives an empty string instead of being skipped.
std::vector<std::string> nomi(const std::vector<QWidget*>& ws)
{
    std::vector<std::string> out;
    for (const QWidget* w : ws)
        out.push_back(w->objectName().toStdString());
    return out;
}

// A sheet made in the wrong order: the check box first, the fields of a two-column grid from the last,
// a column of buttons beside the grid, two pages and OK/Annulla below.
struct Scheda
{
    // Parent of all the widgets below, directly or through the tab pages, so they go when the
    // Scheda goes out of scope.
    QDialog dialogo;
    Scheda()
    {
        // Qt puts a new widget at the end of its window's focus chain, so the order of these lines
        // is the Tab order the form starts with: sms, d, c, b, a. Keep it wrong, or the tests
        // would pass without any reordering.
        auto* sms = chiamato(new QCheckBox("Accetta Sms", &dialogo), "sms");
        auto* d = chiamato(new QLineEdit(&dialogo), "d");
        auto* c = chiamato(new QLineEdit("un altro testo lungo che non entra nella casella", &dialogo), "c");
        auto* b = chiamato(new QLineEdit(&dialogo), "b");
        auto* a = chiamato(new QLineEdit("un testo lungo che non entra nella casella", &dialogo), "a");
        auto* griglia = new QGridLayout;
        // The numbers are row and column. Read row by row the grid gives a, b, c, d, while the
        // layout holds its items in the order they were added: d, c, b, a.
        griglia->addWidget(d, 1, 1);
        griglia->addWidget(c, 1, 0);
        griglia->addWidget(b, 0, 1);
        griglia->addWidget(a, 0, 0);
        auto* colonna = new QVBoxLayout;
        colonna->addWidget(chiamato(new QPushButton("Stampa", &dialogo), "stampa"));
        colonna->addWidget(chiamato(new QPushButton("Anteprima", &dialogo), "anteprima"));
        auto* alto = new QHBoxLayout;
        // The grid is added whole before the column, so stampa is read after d, although it stands
        // beside the first rows of the grid.
        alto->addLayout(griglia);
        alto->addLayout(colonna);
        auto* pagine = chiamato(new QTabWidget(&dialogo), "pagine");
        pagine->tabBar()->setObjectName("schede");
        auto* uno = new QWidget;
        auto* lu = new QFormLayout(uno);
        // The second row is added first and the other then inserted above it, so the layout reads
        // u1, u2 where creation gives u2, u1.
        lu->addRow("Secondo", chiamato(new QLineEdit(uno), "u2"));
        lu->insertRow(0, "Primo", chiamato(new QLineEdit(uno), "u1"));
        auto* due = new QWidget;
        (new QVBoxLayout(due))->addWidget(chiamato(new QComboBox(due), "d1"));
        // The pages were made without a parent; addTab gives them to the tab widget. The first one
        // added stays current, so d1 is on a hidden page until a test changes the index.
        pagine->addTab(uno, "Uno");
        pagine->addTab(due, "Due");
        auto* pulsanti = chiamato(
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo), "pulsanti");
        // The box makes these buttons itself, so they can be named only afterwards. Which of the
        // two comes first is up to the platform's style, and the tests leave that order open.
        pulsanti->button(QDialogButtonBox::Ok)->setObjectName("ok");
        pulsanti->button(QDialogButtonBox::Cancel)->setObjectName("annulla");
        auto* layout = new QVBoxLayout(&dialogo);
        layout->addLayout(alto);
        layout->addWidget(pagine);
        layout->addWidget(sms);
        layout->addWidget(pulsanti);
    }
};

} // namespace

TEST(FormView, ReadingOrderFollowsTheLayoutsNotTheOrderOfCreation)
{
    Scheda s;
    // d1 is in the list although its page is not the current one: the reading order covers all the
    // pages, while the tab stops of a shown form leave the hidden page out.
    std::vector<std::string> atteso{"a",      "b",  "c",  "d",  "stampa", "anteprima",
                                    "schede", "u1", "u2", "d1", "sms"};
    std::vector<std::string> bottoni;
    for (QAbstractButton* b : s.dialogo.findChild<QDialogButtonBox*>()->buttons())
        bottoni.push_back(b->objectName().toStdString());
    std::vector<std::string> ordine = nomi(readingOrder(&s.dialogo));
    // Stops the test on a wrong length, because the two comparisons below cut the list into its
    // first eleven names and its last two.
    ASSERT_EQ(ordine.size(), atteso.size() + 2);
    // The button box's own order (the platform's) closes the walk.
    EXPECT_EQ(std::vector<std::string>(ordine.begin(), ordine.begin() + static_cast<long>(atteso.size())),
              atteso);
    // Compared as sets, since either button may come first. The outer parentheses keep the commas
    // inside the braces from being taken for macro arguments.
    EXPECT_TRUE(
        (std::set<std::string>(ordine.end() - 2, ordine.end()) == std::set<std::string>{"ok", "annulla"}));
}

TEST(FormView, ShownTheFormTabsInReadingOrderAndOpensOnItsFirstField)
{
    Scheda s;
    settleForm(&s.dialogo);
    s.dialogo.show();
    EXPECT_EQ(s.dialogo.focusWidget(), s.dialogo.findChild<QLineEdit*>("a"))
        << test::nameOf(s.dialogo.focusWidget());
    // The check starts from the control that has the focus, so it reads the chain from the field
    // confirmed just above.
    EXPECT_EQ(test::tabChainProblems(&s.dialogo), std::vector<std::string>{});
    const std::vector<std::string> fermate = nomi(test::tabStops(&s.dialogo));
    const std::vector<std::string> inizio{"a",         "b",      "c",  "d",  "stampa",
                                          "anteprima", "schede", "u1", "u2", "sms"};
    const auto a = std::find(fermate.begin(), fermate.end(), "a");
    // The chain is a ring and tabStops lists it from the window on, so the list need not begin
    // with a. It is turned until it does: ok, annulla, a, b would become a, b, ok, annulla.
    ASSERT_NE(a, fermate.end());
    std::vector<std::string> giro(a, fermate.end());
    giro.insert(giro.end(), fermate.begin(), a);
    // Only the first ten stops are compared; the dialog's buttons come after them in the
    // platform's order. d1 is missing because tabStops leaves out what is not visible.
    EXPECT_EQ(std::vector<std::string>(giro.begin(), giro.begin() + static_cast<long>(inizio.size())),
              inizio);
    // On the second page its own field comes after the tab bar.
    s.dialogo.findChild<QTabWidget*>()->setCurrentIndex(1);
    // Now u1 and u2 drop out of the stops and d1 comes in. The form is not settled again, so the
    // order set at the start must already hold for both pages.
    EXPECT_EQ(test::tabChainProblems(&s.dialogo), std::vector<std::string>{});
    // A long text shows its start; the field the form opens on has it all selected, to be typed over,
    // and shows its start as well.
    QCoreApplication::processEvents();
    // This field has not had the focus yet. A QLineEdit made with a text leaves its cursor at the
    // end, where a narrow field would show only the tail.
    EXPECT_EQ(s.dialogo.findChild<QLineEdit*>("c")->cursorPosition(), 0);
    auto* primo = s.dialogo.findChild<QLineEdit*>("a");
    // Both must hold together: QLineEdit::selectAll would leave the cursor at the end of the text,
    // so the selection has to run from the end back to position 0.
    EXPECT_EQ(primo->selectedText(), primo->text());
    EXPECT_EQ(primo->cursorPosition(), 0);
    // Entered by Tab, a field does the same.
    s.dialogo.findChild<QLineEdit*>("c")->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.dialogo.findChild<QLineEdit*>("c")->selectedText().size(),
              s.dialogo.findChild<QLineEdit*>("c")->text().size());
    EXPECT_EQ(s.dialogo.findChild<QLineEdit*>("c")->cursorPosition(), 0);
}

TEST(FormView, AFormOpensOnAFieldNeverOnABoxSpaceWouldToggle)
{
    struct Caso
    {
        const char* nome;
        std::function<void(QDialog&, QVBoxLayout&)> costruisci;
        const char* atteso; // object name; null: nothing to open on
    };
    // Each case fills an empty dialog. Where the expected control is not the first in the layout,
    // the case shows which rule passes over the ones before it.
    const Caso casi[] = {
        {"box before a field",
         [](QDialog& d, QVBoxLayout& l) {
             l.addWidget(chiamato(new QCheckBox("Esclusa", &d), "box"));
             l.addWidget(chiamato(new QLineEdit(&d), "campo"));
         },
         "campo"},
        {"radio buttons only: the checked one",
         [](QDialog& d, QVBoxLayout& l) {
             // With no field in the form, the checked button wins over the first one. With the
             // focus on lire, Space would move the choice away from euro.
             l.addWidget(chiamato(new QRadioButton("Lire", &d), "lire"));
             auto* euro = chiamato(new QRadioButton("Euro", &d), "euro");
             euro->setChecked(true);
             l.addWidget(euro);
         },
         "euro"},
        {"an unchecked radio before a field",
         [](QDialog& d, QVBoxLayout& l) {
             // Here one radio button is checked, yet the line edit after it is expected: a checked
             // radio button counts only when the form has no field.
             auto* a = chiamato(new QRadioButton("A", &d), "a");
             auto* b = chiamato(new QRadioButton("B", &d), "b");
             b->setChecked(true);
             l.addWidget(a);
             l.addWidget(b);
             l.addWidget(chiamato(new QLineEdit(&d), "riga"));
         },
         "riga"},
        {"read-only and disabled fields are passed over",
         [](QDialog& d, QVBoxLayout& l) {
             // Qt still lets a read-only field take the focus, so it has to be left out on
             // purpose; nobody could type into it.
             auto* sola = chiamato(new QLineEdit("42", &d), "eta");
             sola->setReadOnly(true);
             auto* spenta = chiamato(new QLineEdit(&d), "spenta");
             spenta->setEnabled(false);
             l.addWidget(sola);
             l.addWidget(spenta);
             l.addWidget(chiamato(new QComboBox(&d), "combo"));
         },
         "combo"},
        {"a list is a field",
         [](QDialog& d, QVBoxLayout& l) {
             l.addWidget(chiamato(new QCheckBox("Tutti", &d), "tutti"));
             l.addWidget(chiamato(new QListWidget(&d), "lista"));
         },
         "lista"},
        {"boxes only: the default button",
         [](QDialog& d, QVBoxLayout& l) {
             // Neither the check box nor normali, the first button in the layout, is chosen: being
             // the default counts for more than the position.
             l.addWidget(chiamato(new QCheckBox("18", &d), "18"));
             auto* ok = chiamato(new QPushButton("&OK", &d), "ok");
             ok->setDefault(true);
             l.addWidget(chiamato(new QPushButton("&Normali", &d), "normali"));
             l.addWidget(ok);
         },
         "ok"},
        {"nothing to focus", [](QDialog& d, QVBoxLayout& l) { l.addWidget(new QLabel("Solo testo", &d)); },
         nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QDialog d;
        auto* l = new QVBoxLayout(&d);
        c.costruisci(d, *l);
        // Asked before the form is settled or shown, so the answer must not depend on the dialog
        // being on the screen.
        QWidget* primo = firstInput(&d);
        EXPECT_EQ(primo ? primo->objectName().toStdString() : "", c.atteso ? c.atteso : "");
        settleForm(&d);
        d.show();
        if (c.atteso) {
            // Once shown, the form must have its focus on the widget firstInput named. With
            // nothing expected there is no focus to compare.
            EXPECT_EQ(d.focusWidget(), primo);
        }
    }
}

TEST(FormView, AnInputTheViewFocusedItselfKeepsTheFocusAnythingElseGivesWay)
{
    // In the first round the view focuses the list, which must keep the focus although primo comes
    // before it. In the second it focuses the check box, and the form must open on primo instead.
    for (const bool campo : {true, false}) {
        QDialog d;
        auto* l = new QVBoxLayout(&d);
        auto* primo = new QLineEdit(&d);
        auto* box = new QCheckBox("Cumula", &d);
        auto* secondo = new QListWidget(&d);
        l->addWidget(primo);
        l->addWidget(box);
        l->addWidget(secondo);
        (campo ? static_cast<QWidget*>(secondo) : box)->setFocus();
        settleForm(&d);
        d.show();
        // The cast gives the two branches a common type, since a list and a line edit do not
        // convert to each other.
        EXPECT_EQ(d.focusWidget(), campo ? static_cast<QWidget*>(secondo) : primo) << campo;
    }
}

TEST(FormView, TheWindowIsKeptInsideTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Caso
    {
        QSize dimensione;
        QPoint posizione;
    };
    // The second window starts 50 pixels from the right edge and 20 from the bottom, so most of
    // its 400 by 300 would hang over. The third runs from -500 to -100 across, wholly left of a
    // screen that begins at 0. The first is there for a window larger than the area, which must
    // shrink and not only move.
    for (const Caso& c :
         {Caso{{3000, 2000}, {0, 0}}, Caso{{400, 300}, {area.right() - 50, area.bottom() - 20}},
          Caso{{400, 300}, {-500, -300}}}) {
        SCOPED_TRACE(std::to_string(c.dimensione.width()) + "@" + std::to_string(c.posizione.x()));
        QDialog d;
        (new QVBoxLayout(&d))->addWidget(new QLineEdit(&d));
        // Settled before the size and position are set, so the correction must work on what the
        // dialog has when it is shown.
        settleForm(&d);
        d.resize(c.dimensione);
        d.move(c.posizione);
        d.show();
        EXPECT_TRUE(area.contains(d.frameGeometry()))
            << d.frameGeometry().x() << "," << d.frameGeometry().y() << " " << d.frameGeometry().width()
            << "x" << d.frameGeometry().height();
    }
    // One that fits stays where it was put.
    QDialog d;
    (new QVBoxLayout(&d))->addWidget(new QLineEdit(&d));
    settleForm(&d);
    d.resize(300, 200);
    d.move(100, 80);
    d.show();
    // For a window, move() places the corner of the frame, so the frame's corner is what must be
    // found at 100, 80.
    EXPECT_EQ(d.frameGeometry().topLeft(), QPoint(100, 80));
}

TEST(FormView, ADialogOpensCentredOnItsOwnerAndStaysOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The second owner starts 150 pixels from the right edge and is 600 wide, so its centre lies
    // about 150 pixels off the screen. Centring alone would put the dialog there too; staying on
    // the screen has to win.
    for (const QPoint& dove : {QPoint(200, 150), QPoint(area.right() - 150, area.bottom() - 100)}) {
        SCOPED_TRACE(std::to_string(dove.x()));
        QWidget owner;
        owner.resize(600, 400);
        owner.move(dove);
        owner.show();
        QDialog d(&owner);
        (new QVBoxLayout(&d))->addWidget(new QLineEdit(&d));
        settleForm(&d);
        d.resize(300, 200);
        d.show();
        EXPECT_TRUE(area.contains(d.frameGeometry()));
        // Exact centring can be asked only when the owner is wholly in the area. The distance of 2
        // allows a pixel of rounding on each axis.
        if (area.contains(owner.frameGeometry())) {
            EXPECT_LE((d.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
        }
    }
}

TEST(FormView, ACombosWidthDoesNotFollowALongEntryAndAPathShowsItsFileName)
{
    // 18 characters, eight times 14 and 8 more: a path of 138 characters, with the file name at
    // the very end.
    const QString lungo = "/home/studio/dati/" + QString("sottocartella/").repeated(8) + "ROSSI.db";
    QDialog d;
    auto* l = new QFormLayout(&d);
    auto* corto = new QComboBox(&d);
    corto->addItems({"MR Mario Rossi", "LB Luca Bianchi"});
    auto* percorsi = new QComboBox(&d);
    percorsi->addItems({lungo, "/home/studio/dati/BIANCHI.db"});
    l->addRow("Dott.", corto);
    l->addRow("File di app.", percorsi);
    // Taken before settling, to show below that a combo with short entries hardly changes. With an
    // X 8 pixels wide the tolerance is 2 * 8 + 30 = 46 pixels.
    const int prima = corto->sizeHint().width();
    settleForm(&d);
    elideMiddle(percorsi);
    const int x = percorsi->fontMetrics().horizontalAdvance(QLatin1Char('X'));
    EXPECT_LE(percorsi->sizeHint().width(), kCaratteriCombo * x + 80);
    EXPECT_LT(percorsi->sizeHint().width(), percorsi->fontMetrics().horizontalAdvance(lungo));
    EXPECT_LE(std::abs(corto->sizeHint().width() - prima), 2 * x + 30)
        << "a short combo keeps about its width";
    // The tip carries the whole path that the narrow combo cuts, and must follow the current
    // entry, as the change of index below shows.
    EXPECT_EQ(percorsi->toolTip(), lungo);
    EXPECT_EQ(percorsi->view()->textElideMode(), Qt::ElideMiddle);
    percorsi->setCurrentIndex(1);
    EXPECT_EQ(percorsi->toolTip(), "/home/studio/dati/BIANCHI.db");
    d.show();
    // Painted cut in the middle: not as a plain combo of the same size paints it.
    QComboBox semplice;
    semplice.addItems({lungo, "/home/studio/dati/BIANCHI.db"});
    semplice.setCurrentIndex(1);
    // Same entries, same current index and same size, so a difference between the two pictures can
    // only come from how the text is painted. The size is taken after the dialog is shown, when
    // the layout has set it.
    semplice.setFixedSize(percorsi->size());
    percorsi->setCurrentIndex(0);
    semplice.setCurrentIndex(0);
    EXPECT_NE(percorsi->grab().toImage(), semplice.grab().toImage());
    EXPECT_LT(d.width(), QGuiApplication::primaryScreen()->availableGeometry().width() / 2);
}

TEST(FormView, AFieldSetByTheViewShowsItsStart)
{
    QLineEdit e;
    e.resize(60, 24);
    // The field is only 60 pixels wide. A plain setText would leave the cursor at the end and show
    // the last words of the address.
    setFieldText(&e, "VIA GIUSEPPE GARIBALDI 124, SCALA B, INTERNO 7");
    EXPECT_EQ(e.cursorPosition(), 0);
    // Position 5 is neither the start nor the end, so the second call would be found out whether
    // it moved the cursor to 0 or set the text again.
    e.setCursorPosition(5);
    setFieldText(&e, "VIA GIUSEPPE GARIBALDI 124, SCALA B, INTERNO 7");
    EXPECT_EQ(e.cursorPosition(), 5) << "the same text leaves the field alone";
}

TEST(FormView, ListColumnsGetTheirCharactersAndCanBeWidened)
{
    QTreeWidget t;
    t.setColumnCount(4);
    // One width for each column, counted in characters. With an average character of 7 pixels the
    // second column gets at least 112, and the last must stay under 56.
    setColumnWidths(&t, {20, 16, 17, 4});
    const int c = t.fontMetrics().averageCharWidth();
    EXPECT_GE(t.header()->sectionSize(1), 16 * c);
    EXPECT_GE(t.header()->sectionSize(2), 17 * c);
    EXPECT_LT(t.header()->sectionSize(3), 8 * c);
    EXPECT_EQ(t.header()->sectionResizeMode(0), QHeaderView::Stretch);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(t.header()->sectionResizeMode(i), QHeaderView::Interactive);
    // The widths add up to 57 characters. The first column stretches over what the others leave,
    // so without this minimum it would be the one squeezed.
    EXPECT_GE(t.minimumWidth(), (20 + 16 + 17 + 4) * c);
}

TEST(FormView, QtsOwnButtonsSpeakItalianWithTheSuitesOkAndAnnulla)
{
    // Ends the test here when the translation cannot be loaded, since the Italian texts compared
    // below depend on it.
    ASSERT_TRUE(installItalianTexts()) << "qtbase_it.qm not found (qt6-translations-l10n)";
    EXPECT_TRUE(installItalianTexts()) << "a second call changes nothing";
    QDialogButtonBox b(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                       QDialogButtonBox::No | QDialogButtonBox::Close);
    EXPECT_EQ(b.button(QDialogButtonBox::Ok)->text(), kTestoOk);
    EXPECT_EQ(b.button(QDialogButtonBox::Cancel)->text(), kTestoAnnulla);
    EXPECT_EQ(b.button(QDialogButtonBox::Yes)->text(), "&Sì");
    EXPECT_EQ(b.button(QDialogButtonBox::No)->text(), "&No");
    EXPECT_EQ(b.button(QDialogButtonBox::Close)->text(), "Chiudi");
    QMessageBox m;
    m.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(m.button(QMessageBox::Ok)->text(), "&OK");
    EXPECT_EQ(m.button(QMessageBox::Cancel)->text(), "&Annulla");
}

TEST(FormChecks, TheChecksSeeWhatAUserWouldSee)
{
    // Made bottom to top and never settled: from the top field, Tab climbs back.
    QDialog alla;
    auto* l = new QVBoxLayout(&alla);
    auto* sotto = chiamato(new QLineEdit(&alla), "sotto");
    auto* mezzo = chiamato(new QLineEdit(&alla), "mezzo");
    auto* sopra = chiamato(new QLineEdit(&alla), "sopra");
    l->addWidget(sopra);
    l->addWidget(mezzo);
    l->addWidget(sotto);
    alla.show();
    // The starting point decides the result. Begun from sotto, the step to mezzo would count as
    // the wrap to the top of the form and nothing would be found.
    sopra->setFocus();
    // The chain is sotto, mezzo, sopra; read from sopra it goes sopra, sotto, mezzo. The first
    // step goes down, the second climbs the same column, hence one finding.
    EXPECT_EQ(test::tabChainProblems(&alla),
              std::vector<std::string>{"Tab risale da sotto (QLineEdit) a mezzo (QLineEdit)"});
    // Works on a dialog already shown and leaves the focus on sopra, from where the chain now runs
    // downwards.
    applyReadingOrder(&alla);
    EXPECT_EQ(test::tabChainProblems(&alla), std::vector<std::string>{});

    // Squeezed below what its controls need.
    QDialog stretto;
    auto* m = new QFormLayout(&stretto);
    for (const char* n : {"uno", "due", "tre", "quattro"})
        m->addRow(QString("Etichetta %1 piuttosto lunga").arg(n), chiamato(new QLineEdit(&stretto), n));
    // A fixed size is needed: with a plain resize the layout would hold the dialog at the minimum
    // its rows ask for.
    stretto.setFixedSize(90, 40);
    stretto.show();
    EXPECT_FALSE(test::layoutProblems(&stretto).empty());

    // Off the screen's work area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog fuori;
    fuori.resize(300, 200);
    fuori.show();
    // 300 pixels wide and starting 100 from the right edge, the dialog hangs over by about 200.
    fuori.move(area.right() - 100, area.top() + 10);
    EXPECT_FALSE(test::screenProblems(&fuori, 0).empty());
    // Leaving a frame aside, the last of the 200 lines falls 11 above the bottom of the area, so
    // the dialog fits. A panel of 40 takes the lines it stands on, and the same position becomes a
    // finding.
    fuori.move(area.left() + 10, area.bottom() - 210);
    EXPECT_TRUE(test::screenProblems(&fuori, 0).empty());
    EXPECT_FALSE(test::screenProblems(&fuori, 40).empty()) << "the task bar's lines are not the dialog's";
}

// Two controls answering the same Alt letter, whatever the case; "&&" is no mnemonic, a label counts
// only when it leads to a field, a hidden control not at all. (Not shown: every shown dialog of the
// tests is checked the same way.)
TEST(FormChecks, TwoControlsOnOneAltLetterAreFound)
{
    QDialog d;
    auto* l = new QVBoxLayout(&d);
    l->addWidget(new QPushButton("&Salva", &d));
    auto* stampa = new QPushButton("&stampa", &d);
    l->addWidget(stampa);
    // After the double ampersand the letter is f, the same as that of the label below, which has
    // no buddy. If either rule failed, a second finding would appear.
    l->addWidget(new QCheckBox("Rossi && &Figli", &d));
    l->addWidget(new QLabel("&Ferma", &d)); // no field: a plain text
    auto* nascosto = new QPushButton("&Nascosto", &d);
    l->addWidget(nascosto);
    // Its letter is that of the label Nome further down, so the clash must stay silent until the
    // button is shown again. The check asks for visibility within the dialog, which itself is not
    // shown.
    nascosto->hide();
    auto* etichetta = new QLabel("&Nome", &d);
    auto* campo = new QLineEdit(&d);
    etichetta->setBuddy(campo);
    l->addWidget(etichetta);
    l->addWidget(campo);
    EXPECT_EQ(test::mnemonicProblems(&d), (std::vector<std::string>{"\"&Salva\" e \"&stampa\" usano Alt+s"}));
    // Moves this button's letter to t, which ends the first clash, while showing the other button
    // starts a new one.
    stampa->setText("S&tampa");
    nascosto->show();
    EXPECT_EQ(test::mnemonicProblems(&d),
              (std::vector<std::string>{"\"&Nascosto\" e \"&Nome\" usano Alt+n"}));

    QMenu menu;
    menu.addAction("&Apri");
    menu.addSeparator();
    menu.addAction("&Anteprima");
    // Hidden, so it does not clash with the next item on the letter e; the two items on a are the
    // only finding.
    menu.addAction("&Esci")->setVisible(false);
    menu.addAction("&Elimina");
    // A QMenu is a QWidget too. The cast names the overload that goes through the menu's actions
    // and not through child widgets.
    EXPECT_EQ(test::mnemonicProblems(static_cast<const QMenu*>(&menu)),
              (std::vector<std::string>{"\"&Apri\" e \"&Anteprima\" usano Alt+a"}));
}
