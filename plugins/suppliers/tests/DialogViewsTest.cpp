// The suppliers window's dialog views opened offscreen on a 1366 x 768 screen, as the user meets them:
// each opens on its first field, Tab walks it in reading order, nothing is cut off or covers anything,
// and it stays on the screen above a task bar. One table holds the dialogs; a new one goes into it.
#include "plugins/suppliers/MostraScadDlg.h"
#include "plugins/suppliers/tests/Fornitori.h"
#include "plugins/suppliers/views/DocumentoDlgView.h"
#include "plugins/suppliers/views/MostraScadDlgView.h"

#include "platform/report/views/SummaryGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/qt/FormView.h"
#include "platform/ui/tests/FormChecks.h"
#include "tests/support/AperturaDialogo.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

using namespace clinora;
using namespace clinora::suppliers;
using namespace clinora::suppliers::test;

namespace {

constexpr int kPannello = 40; // the task bar's lines

// Holds one document of 1000 with a paid instalment of 400 and an open one of 600. The views work
// on logic objects they do not own, so the fixture keeps those alive until the test ends.
class DialogViews : public Fornitori
{
protected:
    void SetUp() override
    {
        Fornitori::SetUp();
        fornitore(-1, "DENTALIA");
        riga({-1, 9, d(10, 3, 2026), 1000, "E", false, "F1", 0, 0, 0, true});
        f = std::make_unique<TClFornMain>(ambiente());
        f->ImpostaMostraTutto(true);
        ASSERT_TRUE(f->CambioArchivio());
        // The instalments name their document by this number, so it must be stored and current in
        // the window before they can be written.
        documento = *f->Libro.AutoCorrente();
        riga({-1, 2, d(10, 4, 2026), 400, "E", true, std::to_string(documento)});
        riga({-1, 2, d(10, 5, 2026), 600, "E", false, std::to_string(documento)});
        // Loads the archive again, because the two instalments were written behind the window's
        // back.
        f->CambioArchivio();
    }
    void TearDown() override
    {
        // Order matters: a row still being entered is cancelled first, then the dialogs' logic
        // goes, then the window whose ledger that logic uses, and the archive last. The window is
        // tested for null in case the set-up stopped before creating it.
        if (f && f->Libro.StatoContab() != TLibroFornitori::Stato::Browse) f->Libro.Annulla();
        tenuti.clear();
        f.reset();
        Fornitori::TearDown();
    }

    // Builds a logic object and keeps it for the rest of the test. The reference stays good when
    // more are added, because only the pointers move when the vector grows.
    template <class T, class... A> T& tieni(A&&... argomenti)
    {
        auto p = std::make_shared<T>(std::forward<A>(argomenti)...);
        tenuti.push_back(p);
        return *p;
    }
    // A new row of the ledger for an entry dialog.
    TLibroFornitori& nuova()
    {
        // The ledger takes one new row at a time, and the dialog before may have left its own
        // unfinished.
        if (f->Libro.StatoContab() != TLibroFornitori::Stato::Browse) f->Libro.Annulla();
        EXPECT_TRUE(f->Libro.Nuova());
        return f->Libro;
    }

    struct Vista
    {
        const char* nome;
        // A function and not a finished window, so each dialog is built only at its turn. Building
        // them all at once would cancel the new row under the earlier ones.
        std::function<std::unique_ptr<QWidget>()> apri;
        // Null when no particular control is expected to have the focus, as in the due dates
        // window.
        const char* primo; // the object name of the control it opens on
    };
    std::vector<Vista> viste()
    {
        const TPagaDocDlg::Voci casse{{"0", "Cassa"}, {"1", "Banca"}};
        const TPagaDocDlg::Voci conti{{"AF", "Affitto"}, {"VE", "Vendite"}};
        return {
            {"informazioni-documento",
             [this] {
                 return std::make_unique<NewDocDlgView>(
                     tieni<TNewDocDlg>(nuova(), VistaCorrente{d(1, 1, 2026)}));
             },
             "Data"},
            {"informazioni-pagamento",
             [=, this] {
                 // The lists are captured by value, since viste() has already returned when this
                 // runs.
                 return std::make_unique<PagaDocDlgView>(
                     tieni<TPagaDocDlg>(nuova(), casse, conti, TPagaDocDlg::Voci{{"AB", "Rossi Mario"}}));
             },
             "Data"},
            {"scadenza-di-pagamento",
             [this] { return std::make_unique<ScadDocDlgView>(tieni<TScadDocDlg>(nuova(), documento)); },
             "Data"},
            {"cambia-conto",
             [=, this] { return std::make_unique<RiassociaContiDlgView>(tieni<TRiassociaContiDlg>(conti)); },
             "Conti"},
            {"scadenze",
             [this] {
                 auto& logica = tieni<TMostraScadDlg>(*f->Libro.Contab(), documento, TMostraScadDlg::Paga{});
                 EXPECT_TRUE(logica.Carica());
                 return std::make_unique<MostraScadDlgView>(logica);
             },
             nullptr},
        };
    }

    std::unique_ptr<TClFornMain> f;
    std::int64_t documento = 0;
    // Pointers to void can hold logic of different classes; each still destroys its object as the
    // class it was made with.
    std::vector<std::shared_ptr<void>> tenuti;
};

} // namespace

TEST_F(DialogViews, EveryDialogOpensOnItsFirstFieldTabsInReadingOrderAndFitsTheScreen)
{
    for (const Vista& v : viste()) {
        SCOPED_TRACE(v.nome);
        std::unique_ptr<QWidget> w = v.apri();
        std::function<QWidget*(QWidget&)> primo;
        if (v.primo) primo = [&v](QWidget& d) { return d.findChild<QWidget*>(QString::fromLatin1(v.primo)); };
        clinora::test::ControllaApertura(*w, primo, kPannello, "fornitori-" + std::string(v.nome));
        // A fatal failure inside the helper only leaves the helper, so the loop has to stop by
        // itself.
        if (HasFatalFailure()) return;
    }
}

TEST_F(DialogViews, EveryLogicClassHasItsWindow)
{
    // Asks the dialog registry whether a window is registered for each logic class. A class
    // without one would have nothing to open in the program.
    EXPECT_TRUE(ui::dialogs().has<TNewDocDlg>());
    EXPECT_TRUE(ui::dialogs().has<TPagaDocDlg>());
    EXPECT_TRUE(ui::dialogs().has<TScadDocDlg>());
    EXPECT_TRUE(ui::dialogs().has<TRiassociaContiDlg>());
    EXPECT_TRUE(ui::dialogs().has<TMostraScadDlg>());
}

TEST_F(DialogViews, TheDueDatesWindowPaysOnlyAnOpenInstalment)
{
    std::vector<std::int64_t> pagate;
    // The callback only notes which instalment was to be paid and changes nothing in the ledger.
    TMostraScadDlg logica(*f->Libro.Contab(), documento, [&](std::int64_t rata) { pagate.push_back(rata); });
    ASSERT_TRUE(logica.Carica());
    MostraScadDlgView w(logica);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), "Scadenze");
    EXPECT_EQ(w.griglia().model().rowCount(), 2);
    EXPECT_EQ(w.griglia().model().headerData(4, Qt::Horizontal).toString(), "ID Ft.");
    // The footer adds up both instalments, 400 and 600, paid or not, and writes the thousands with
    // a point.
    EXPECT_EQ(w.griglia().footerText(2), "1.000");
    w.griglia().setCurrentPos(0); // paid: nothing to pay
    EXPECT_FALSE(w.paga().isEnabled());
    w.griglia().setCurrentPos(1);
    ASSERT_TRUE(w.paga().isEnabled());
    EXPECT_EQ(w.paga().toolTip(), "Effettua il pagamento della scadenza selezionata");
    w.paga().click();
    ASSERT_EQ(pagate.size(), 1u);
    // Paying makes the window read the rows again, and the selection must come back to the
    // instalment by its number.
    EXPECT_EQ(logica.Scadenze.value("ID"), report::Value{pagate[0]})
        << "the same instalment after reading again";
}
