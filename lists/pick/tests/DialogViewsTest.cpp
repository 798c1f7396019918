// The two windows opened offscreen on a 1366 x 768 screen: what they show of their logic, Tab in reading
// order, nothing cut off or off the screen, and what their controls hand back; and the library loaded
// by name as the patient folder window loads it.
#include "core/Item.h"
#include "core/ModTerapieDialog.h"
#include "lists/grid/views/GridListBox.h"
#include "lists/pick/PickEntries.h"
#include "lists/pick/views/RichDlgView.h"
#include "lists/pick/views/TabDialogView.h"
#include "platform/module/Module.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/tests/FormChecks.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <filesystem>
#include <string>

namespace clinora::pick::test {
namespace {

namespace fs = std::filesystem;

constexpr int kPannello = 40;

// Renders the widget into a PNG in the screenshot folder. A save that fails is a test failure
// here, not a silently absent picture.
void foto(QWidget& w, const std::string& nome)
{
    // The folder is made first because saving a pixmap does not create missing folders;
    // create_directories accepts one that is already there.
    const fs::path cartella = CLINORA_SCREENSHOTS;
    fs::create_directories(cartella);
    EXPECT_TRUE(w.grab().save(QString::fromStdString((cartella / (nome + ".png")).string()), "PNG"));
}

// Finds a control by its dialog id, which the views keep as the object name in decimal. findChild
// matches both class and name and gives null when either differs, so the widget class asked for
// must fit the id.
template <class W> W* controllo(QWidget& w, int id)
{
    return w.findChild<W*>(QString::number(id));
}

// Shows the window and runs the pending events before checking it, because child widgets get their
// final places only then. Comparing with an empty vector makes a failure print the problems found.
// The window stays shown, which the later isVisible checks rely on.
void controllaForma(QWidget& w)
{
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(ui::test::tabChainProblems(&w), std::vector<std::string>{});
    EXPECT_EQ(ui::test::layoutProblems(&w), std::vector<std::string>{});
    EXPECT_EQ(ui::test::screenProblems(&w, kPannello), std::vector<std::string>{});
}

TEST(PickViews, TheRecallDialogShowsAndReturnsTheRecord)
{
    // The month counts from zero, so 4 must show as Maggio, and a frequency of 6 must check radio
    // 101 + 6 = 107.
    core::TRichiamoRec rec;
    rec.InRichiamo = 1;
    rec.MotivoRichiamo = "Controllo";
    rec.Frequenza = 6;
    rec.Mese = 4;
    rec.Anno = 2026;
    rec.VenutoRichiamo = "1";
    TRichDlg logica({}, rec, 2026);
    // The view copies the logic's fields in its constructor, so SetupWindow has to fill them
    // first.
    logica.SetupWindow();
    RichDlgView w(logica);
    controllaForma(w);
    foto(w, "RichDlg");
    EXPECT_EQ(w.focusWidget(), controllo<QLineEdit>(w, 201));
    EXPECT_EQ(w.windowTitle(), "Dati richiamo paziente");
    EXPECT_TRUE(controllo<QCheckBox>(w, 203)->isChecked());
    EXPECT_TRUE(controllo<QCheckBox>(w, 205)->isChecked());
    EXPECT_EQ(controllo<QLineEdit>(w, 201)->maxLength(), 15);
    EXPECT_EQ(controllo<QComboBox>(w, 202)->currentText(), "Maggio");
    EXPECT_EQ(controllo<QComboBox>(w, 204)->currentText(), "2026");
    EXPECT_TRUE(controllo<QRadioButton>(w, 107)->isChecked());
    EXPECT_EQ(controllo<QRadioButton>(w, 113)->text(), "Ann&uale");

    // Radio 102 stands for 102 - 101 = 1 month. Checking it unchecks 107, since the radios share
    // one group box. Below, month index 11 is December and year index 2 is the third of 2025, 2026
    // and 2027.
    controllo<QRadioButton>(w, 102)->setChecked(true);
    controllo<QComboBox>(w, 202)->setCurrentIndex(11);
    controllo<QComboBox>(w, 204)->setCurrentIndex(2);
    controllo<QCheckBox>(w, 205)->setChecked(false);
    controllo<QLineEdit>(w, 201)->setText("Igiene");
    // The same window is rejected and then accepted. The controls keep their values after
    // reject(), so the record changing only at accept() shows that the edits wait in the controls
    // until then.
    w.reject();
    EXPECT_EQ(rec.Frequenza, 6) << "Cancel stores nothing";
    w.accept();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(rec.Frequenza, 1);
    EXPECT_EQ(rec.Mese, 11);
    EXPECT_EQ(rec.Anno, 2027);
    EXPECT_EQ(rec.VenutoRichiamo, "0");
    EXPECT_EQ(rec.MotivoRichiamo, "Igiene");
}

TEST(PickViews, TheChronologyShowsOneTabAtATimeAndEditsInPlace)
{
    clinora::test::RecordingUi ui;
    core::Item dente;
    core::TClinicaRec r;
    r.Dente = "11";
    r.Terapia = "OTT";
    r.Descrizione = "Otturazione";
    r.Data = "05/03/2024";
    core::Item* t = dente.AggiungiDato(r);
    // Row 0 carries no treatment and row 1 carries t, so an edit written to the wrong row would
    // show. The Item pointers belong to dente, which is declared earlier and so outlives the
    // dialog.
    std::array<RigheTerapie, TTabDialog::kSchede> liste;
    liste[1].Aggiungi("riga 0\t", nullptr);
    liste[1].Aggiungi(TTabDialog::RigaTerapia(*t), t);
    // The null printer at the end is what leaves buttons 105 and 106 disabled. The third time,
    // "45", has index 2 and appears in field 102.
    TTabDialog logica({}, std::move(liste), {"30", "15", "45", "22"}, nullptr, {}, 0, nullptr);
    logica.SetupWindow();
    TabDialogView w(logica);
    controllaForma(w);
    EXPECT_EQ(w.focusWidget(), w.lista(0)) << "it opens on the rows";
    EXPECT_EQ(w.windowTitle(), "Cronologico prestazioni");
    EXPECT_EQ(w.schede()->count(), 3);
    EXPECT_EQ(w.schede()->tabText(1), "Terapie da Fare");
    EXPECT_FALSE(controllo<QPushButton>(w, 105)->isEnabled()) << "no printer";
    EXPECT_FALSE(controllo<QPushButton>(w, 106)->isEnabled());
    EXPECT_EQ(controllo<QLineEdit>(w, 102)->text(), "45");
    EXPECT_EQ(w.lista(0)->Colonne().testata(), std::string(TTabDialog::kTestata));
    EXPECT_TRUE(w.lista(0)->isVisible());
    EXPECT_FALSE(w.lista(1)->isVisible());

    // Changing the tab bar emits currentChanged, which takes the new index to the logic and then
    // shows that list and hides the other two.
    w.schede()->setCurrentIndex(1);
    EXPECT_EQ(logica.Scheda(), 1);
    EXPECT_FALSE(w.lista(0)->isVisible());
    EXPECT_TRUE(w.lista(1)->isVisible() && w.lista(1)->isEnabled());
    EXPECT_FALSE(w.lista(2)->isEnabled());
    foto(w, "TabDialog");

    // Takes the place of the treatment dialog: it sets the dialog up, changes the description and
    // answers as OK would. The local variable named ui does not hide the namespace, because a name
    // before :: is looked up only among namespaces and types.
    const ui::ScopedDialog<core::TModTerapieDialog> finto([](core::TModTerapieDialog& d) {
        d.SetupWindow();
        d.Dati.Descrizione = "Intarsio";
        return d.CanClose();
    });
    w.modifica(); // nothing selected
    EXPECT_EQ(t->Rec.Descrizione, "Otturazione");
    // Making the row current also selects it, and modifica() passes a row on only when it is both
    // current and selected.
    w.lista(1)->setCurrentRow(1);
    controllo<QPushButton>(w, 104)->click();
    EXPECT_EQ(t->Rec.Descrizione, "Intarsio");
    ASSERT_EQ(w.lista(1)->count(), 2);
    EXPECT_EQ(w.lista(1)->Riga(1), TTabDialog::RigaTerapia(*t));
    EXPECT_EQ(w.lista(1)->Riga(0), "riga 0\t");
    EXPECT_EQ(w.lista(1)->currentRow(), 1);
}

TEST(PickModule, TheFolderWindowFindsBothEntriesByName)
{
    const module::Module libreria = module::Module::load("clpick32");
    auto* richiami = libreria.entry<ClPickRichiamiDlg>(CLPICK_RICHIAMI);
    EXPECT_TRUE(libreria.has(CLPICK_LISTA_TERAPIE));
    core::TRichiamoRec rec;
    rec.Frequenza = 3;
    // The replacement is registered by the test program but has to answer a dialog opened inside
    // the library, so the two must share one dialog registry. It picks 12 months and then cancels,
    // and the record must still hold 3.
    const ui::ScopedDialog<TRichDlg> annulla([](TRichDlg& d) {
        d.Radio = 113;
        return false;
    });
    EXPECT_EQ(richiami(nullptr, &rec), 0);
    EXPECT_EQ(rec.Frequenza, 3);
}

} // namespace
} // namespace clinora::pick::test
