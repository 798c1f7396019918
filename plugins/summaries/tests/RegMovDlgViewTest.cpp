// The entry dialogs' and "Copia / Sposta"'s windows opened offscreen: what they show of their logic, Tab in
// reading order, nothing cut off, and what OK and Annulla do.
#include "plugins/summaries/views/RegMovDlgView.h"
#include "plugins/summaries/RegistroMovimenti.h"
#include "plugins/summaries/tests/MovimentiFixture.h"
#include "plugins/summaries/views/CopiaSpostaMovDlgView.h"
#include "plugins/summaries/views/DialogViews.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/tests/FormChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

namespace clinora::summaries::test {

namespace {

// The events are processed after show() so that the layout has settled before the three checks
// measure it. A check returns its problems as strings, so comparing with an empty vector makes a
// failure print what is wrong instead of a bare false.
void controllaForma(QWidget& w)
{
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(ui::test::tabChainProblems(&w), std::vector<std::string>{});
    EXPECT_EQ(ui::test::layoutProblems(&w), std::vector<std::string>{});
    EXPECT_EQ(ui::test::screenProblems(&w, 40), std::vector<std::string>{});
}

// The folder is created on demand, and a picture that can't be written fails the test instead of
// being skipped.
void foto(QWidget& w, const std::string& nome)
{
    const fs::path cartella = CLINORA_SCREENSHOTS;
    fs::create_directories(cartella);
    EXPECT_TRUE(w.grab().save(QString::fromStdString((cartella / (nome + ".png")).string()), "PNG"));
}

// A template serves both entry dialogs, because they share the calls that bring a new row up. An
// ASSERT that fails in apri leaves only apri: the test that called it goes on.
class Viste : public Pratica
{
protected:
    // A new row of the first archive.
    template <class D> void apri(D& dlg)
    {
        // The dialog is prepared first, then given its archive, and only then asked for a new row,
        // which belongs to that archive.
        prepara(dlg);
        ASSERT_TRUE(dlg.ApriArchivio(archivio("ROSSI.db")));
        ASSERT_TRUE(dlg.Nuovo());
    }
};

} // namespace

TEST_F(Viste, MovementDialogShowsTheKindsAndRefusesATransferOntoItself)
{
    TRegMovDlg logica(*sessione_);
    apri(logica);
    // Loads the ticked archives into the file list with the first one chosen; the true leaves the
    // choice open, which is why file() is enabled below.
    logica.CaricaFile(periodo_->Archivi(), 0, true);
    RegistrazioneDlgView w(logica, &logica);
    controllaForma(w);
    foto(w, "RegMovDlg");
    EXPECT_EQ(w.windowTitle(), "Registrazione movimento contabile");
    EXPECT_EQ(w.focusWidget(), &w.data());
    QStringList voci;
    // The captions are collected in the group's own order, so the comparison checks both the
    // wording and the sequence of the kinds.
    for (QAbstractButton* b : w.tipo()->buttons())
        voci << b->text();
    EXPECT_EQ(voci,
              (QStringList{"&Entrata", "&Uscita", "&Versamento o Giroconto", "&Non movimenta cassa/banca"}));
    EXPECT_TRUE(w.tipo()->button(kUscita)->isChecked());
    EXPECT_EQ(w.cassa().currentText(), "Cassa");
    EXPECT_EQ(w.conto().currentText(), "Affitto");
    EXPECT_FALSE(w.giro()->isEnabled());
    EXPECT_TRUE(w.file()->isEnabled());
    EXPECT_EQ(w.valuta().currentText(), "E");

    // A text typed beforehand, to show that choosing a transfer replaces it with "Giroconto".
    w.descrizione().setPlainText("spese");
    w.tipo()->button(kGiroconto)->click();
    EXPECT_EQ(w.descrizione().toPlainText(), "Giroconto");
    EXPECT_TRUE(w.giro()->isEnabled());
    EXPECT_FALSE(w.conto().isEnabled());
    EXPECT_FALSE(w.operatore().isEnabled());
    w.giro()->setCurrentIndex(0); // "Cassa", as the account it leaves
    w.importo().setText("12,5");
    // The refused OK leaves the window open, tells the reason in one box and puts the focus on the
    // field to correct.
    w.accept();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text,
              "Il campo Banca/Cassa non deve avere lo stesso valore della Banca/Cassa di giroconto");
    EXPECT_EQ(w.focusWidget(), w.giro());
    // Account 1 differs from the account 0 the money leaves, so the same OK now passes and the row
    // gets BancaGiro 1. The amount typed as "12,5", with a decimal comma, arrives there as 12.5.
    w.giro()->setCurrentIndex(1);
    w.accept();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(logica.Riga().BancaGiro, 1);
    EXPECT_EQ(logica.Riga().Importo, euro(12.5));
    EXPECT_EQ(logica.Riga().Tipo, kGiroconto);
}

TEST_F(Viste, PaymentDialogHasNoKindAndAnnullaChecksNothing)
{
    TRegPagDlg logica(*sessione_);
    apri(logica);
    // The row is left without its date, so that a check run by Annulla would have something to
    // complain about. The empty list of boxes at the end shows that none ran.
    logica.Riga().Data.reset();
    // With no movement logic as second argument the view doesn't build the widgets for kind,
    // transfer, file and total; their accessors return null, so callers must test them.
    RegistrazioneDlgView w(logica, nullptr);
    controllaForma(w);
    foto(w, "RegPagDlg");
    EXPECT_EQ(w.tipo(), nullptr);
    EXPECT_EQ(w.giro(), nullptr);
    EXPECT_EQ(w.file(), nullptr);
    EXPECT_EQ(w.totale(), nullptr);
    w.reject();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(Viste, CopyMoveDialogWantsAFile)
{
    TCopiaSpostaMovDlg logica(host_ / "dati");
    CopiaSpostaMovDlgView w(logica);
    controllaForma(w);
    EXPECT_EQ(w.windowTitle(), "Copia / Sposta");
    EXPECT_TRUE(w.operazione().button(0)->isChecked());
    // No file has been entered yet: OK is refused and the focus goes to the file field.
    w.accept();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].caption, "Errore introduzione dati");
    EXPECT_EQ(w.focusWidget(), &w.file());
    // Queues the answer of the file picker, which the browse button takes when it is clicked on
    // the next line.
    ui_.files.push_back(host_ / "dati" / "VERDI.db");
    w.sfoglia().click();
    EXPECT_EQ(w.file().text().toStdString(), (host_ / "dati" / "VERDI.db").string());
    // Button 0, checked at the start, leaves Sposta() false; button 1 is the move, and the logic
    // reports it after OK.
    w.operazione().button(1)->click();
    w.accept();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(logica.Sposta());
}

TEST_F(Viste, TheDialogsAreRegistered)
{
    // Registration has to come first: has<>() only reports the dialog types that already have a
    // view.
    RegistraDialoghi();
    EXPECT_TRUE(ui::dialogs().has<TRegMovDlg>());
    EXPECT_TRUE(ui::dialogs().has<TRegPagDlg>());
    EXPECT_TRUE(ui::dialogs().has<TCopiaSpostaMovDlg>());
}

} // namespace clinora::summaries::test
