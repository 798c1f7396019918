// The payment dialog: what each kind shows, labels and lists, the defaults of a new movement, the closing
// checks and fields, the copy that leaves the caller's movement alone until OK, and the entry and the
// window run through the dialog registry.
#include "accounting/PagDialog.h"

#include "core/AcctEntries.h"
#include "core/AnStruct.h"
#include "core/Casse.h"
#include "core/Globali.h"
#include "core/Pagamenti.h"
#include "dbkit/Money.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SettingsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <set>

// Drives the payment dialog at three levels: TPagDialog on its own, the C entry Pagamento with a
// test runner in place of the window, and the entry with the real Qt window. Most tests build a
// movement with movimento, construct the dialog on it, call SetupWindow to fill fields and lists,
// change some fields, and then read Record after CanClose. The fixture supplies the till names and
// a patient record in the global _AnStruct, from which a new payment takes its operator and
// account. The entry tests convert the movement to the library's ClAcctMovimento and back to see
// what the caller receives.
extern "C" int32_t Pagamento(void*, ClAcctMovimento*, const ClAcctOperatori*, uint8_t, int16_t);

namespace clinora::accounting::test {
namespace {

using D = TPagDialog;

class PagDialogTest : public clinora::test::SettingsFixture
{
protected:
    // The settings must be running before a dialog is built, since the till list is described
    // there. The global patient record is set aside and replaced, so each test can alter it
    // freely.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        writeSettings("[Rete]\nAttiva=0\n[Descrizione casse]\n0=Cassa\n1=Banca\n2=Posta\n");
        startSettings();
        anPrima_ = std::move(core::_AnStruct);
        core::_AnStruct = std::make_unique<core::TAnStruct>();
        // Matches the second entry of operatori, so a new payment is expected to select index 1.
        core::_AnStruct->Dottore = "01";
    }
    // Puts the earlier patient record back before the base fixture is taken down, so that no later
    // test sees this one's operator or account.
    void TearDown() override
    {
        core::_AnStruct = std::move(anPrima_);
        SettingsFixture::TearDown();
    }
    // A movement with every amount filled in. ImportoIva appears in the dialog's Ritenuta and
    // ImportoRA in its Iva, so -30 and 22 must come out there as "-30,00" and "22,00". Dottore and
    // Conto are left unset, which lets the tests see where defaults come from.
    static core::TContabRec movimento(std::int16_t tipo)
    {
        core::TContabRec r;
        r.Tipo = tipo;
        r.Data = "10/01/2024";
        r.Importo = "150,00";
        r.ImportoTasse = "2,00";
        r.ImportoIva = -30;
        r.ImportoRA = 22;
        r.Valuta = "E";
        r.CassaBanca = 1;
        return r;
    }
    const std::vector<std::string> operatori{"00 - Medico 1", "01 - Igienista"};
    clinora::test::RecordingUi ui;
    std::unique_ptr<core::TAnStruct> anPrima_;
};

// Collects the hidden controls among the ids listed here. A control missing from this list is not
// checked, so a new one has to be added to be covered by the table of kinds.
std::set<int> nascosti(const D& d)
{
    std::set<int> out;
    for (int id : {D::IdData, D::IdDescrizione, D::IdImporto, D::IdImportoTasse, D::IdRitenuta, D::IdIva,
                   D::IdValuta, D::IdCasse, D::IdOperatori, D::IdCodiceOperatore, D::IdConti, D::IdQuote,
                   D::IdTotale, D::IdEtichettaOperatori, D::IdEtichettaTasse, D::IdEtichettaImporto,
                   D::IdEtichettaRitenuta, D::IdEtichettaIva, D::IdEtichettaConti})
        if (!d.StatoDi(id).visibile) out.insert(id);
    return out;
}

// Looks at six controls only; a disabled control outside them does not show up in the expected
// sets.
std::set<int> disabilitati(const D& d)
{
    std::set<int> out;
    for (int id : {D::IdCasse, D::IdOperatori, D::IdCodiceOperatore, D::IdQuote, D::IdImporto, D::IdData})
        if (!d.StatoDi(id).abilitato) out.insert(id);
    return out;
}

TEST_F(PagDialogTest, EachKindHasItsCaptionControlsLabelsListsAndDefaults)
{
    // With no account on the patient, the selection has to fall on the first entry wherever the
    // kind has a list of accounts.
    core::_AnStruct->Conto = "";
    struct Caso
    {
        std::int16_t tipo;
        std::string caption;
        std::set<int> nascosti, disabilitati;
        std::string importo, tasse;
        std::size_t conti;
        std::string descrizione; // of a new movement
        int operatore;           // the operator entry selected
    };
    // Sizes are read from the predefined lists, so adding an account there does not break the
    // table. Kind 0 offers the revenue accounts, kind 8 the cost accounts, kinds 2 and 10 none.
    const std::size_t ricavo = core::ContiRicavoPredefiniti().size(),
                      costo = core::ContiCostoPredefiniti().size();
    const std::vector<Caso> casi{
        {0, "Pagamento", {}, {}, "Importo netto prestazioni", "Bollo", ricavo, "Incasso", 1},
        {2,
         "Scadenzario",
         {D::IdEtichettaOperatori, D::IdEtichettaTasse, D::IdImportoTasse, D::IdQuote, D::IdRitenuta,
          D::IdEtichettaRitenuta, D::IdIva, D::IdEtichettaIva, D::IdTotale, D::IdConti, D::IdEtichettaConti},
         {D::IdCasse, D::IdOperatori, D::IdCodiceOperatore},
         "Importo",
         "Bollo",
         0,
         "",
         -1},
        {8, "Pagamento", {D::IdQuote}, {}, "Imponibile", "Importi esenti Iva", costo, "", -1},
        {10,
         "Comptenze operatore",
         {D::IdEtichettaTasse, D::IdImportoTasse, D::IdQuote, D::IdRitenuta, D::IdIva, D::IdEtichettaRitenuta,
          D::IdEtichettaIva, D::IdTotale},
         {D::IdCasse},
         "Importo",
         "Bollo",
         0,
         "% Incasso",
         -1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tipo);
        D d({}, movimento(c.tipo), operatori, true, 0);
        d.SetupWindow();
        EXPECT_EQ(d.Caption, c.caption);
        EXPECT_EQ(nascosti(d), c.nascosti);
        EXPECT_EQ(disabilitati(d), c.disabilitati);
        EXPECT_EQ(d.Etichette.at(D::IdEtichettaImporto), c.importo);
        EXPECT_EQ(d.Etichette.at(D::IdEtichettaTasse), c.tasse);
        EXPECT_EQ(d.Etichette.at(D::IdEtichettaRitenuta), "Ritenura d'acconto");
        ASSERT_EQ(static_cast<std::size_t>(d.Conti.GetCount()), c.conti);
        EXPECT_EQ(d.Conti.Selection, c.conti ? 0 : -1); // no account code: the first
        EXPECT_EQ(d.Descrizione, c.descrizione);
        // Kind 2 leaves the list empty, while kind 10 fills it but selects nobody, so the user has
        // to choose.
        EXPECT_EQ(d.Operatori.GetCount(), c.tipo == 2 ? 0 : 2);
        EXPECT_EQ(d.Operatori.Selection, c.operatore);
        EXPECT_EQ(d.Casse.Selection, 1); // the movement's till, also where the list is disabled
        EXPECT_EQ(d.Ritenuta, "-30,00");
        EXPECT_EQ(d.Iva, "22,00");
        EXPECT_EQ(d.Valuta, "E");
        // Kinds 2 and 10 hide the total, yet the figure is worked out from the same four amounts
        // for them too.
        EXPECT_EQ(d.Totale(), "144,00"); // 150 - 30 + 22 + 2
        EXPECT_TRUE(d.OkAbilitato);
    }
}

// The dialog's total is the figure the account view's line and the statement show for the movement it
// stores: in euro with cents, in lire rounded as the ledger keeps them.
TEST_F(PagDialogTest, TheTotalIsTheFigureTheLedgerShows)
{
    // The 2,00 of ImportoTasse is added to each amount. In lire 150,50 becomes 151 and the total
    // 153; in euro 150,505 becomes 150,51 and the total 152,51.
    for (const auto& [valuta, importo, atteso] :
         {std::tuple{"E", "150,50", "152,50"}, std::tuple{"", "150,50", "153"},
          std::tuple{"E", "150,505", "152,51"}}) {
        SCOPED_TRACE(importo);
        core::TContabRec r = movimento(0);
        r.Valuta = valuta;
        r.Importo = importo;
        r.ImportoIva = r.ImportoRA = 0;
        D d({}, r, operatori, false, 0);
        d.SetupWindow();
        EXPECT_EQ(d.Totale(), atteso);
        // What the account view shows once the amount is stored rounded to the currency.
        r.Importo = dbkit::ltoaE(dbkit::atolE(importo), valuta);
        EXPECT_EQ(dbkit::Punteggia(core::TotaleMovimento(r), valuta), atteso);
    }
}

TEST_F(PagDialogTest, ANewPaymentTakesThePatientsOperatorAndAccount)
{
    // SiglaConto draws the code from an entry's text, so the patient's account matches the third
    // revenue entry and index 2 is expected.
    core::_AnStruct->Conto = core::SiglaConto(core::ContiRicavoPredefiniti().at(2).first + "-x");
    D d({}, movimento(0), operatori, true, 0);
    d.SetupWindow();
    EXPECT_EQ(d.CodiceOperatore, "01");
    EXPECT_EQ(d.Operatori.Selection, 1);
    EXPECT_EQ(d.Conti.Selection, 2);
    // An existing movement keeps its own.
    core::TContabRec vecchio = movimento(0);
    vecchio.Descrizione = "Saldo";
    vecchio.Dottore = "00";
    D e({}, vecchio, operatori, false, 0);
    e.SetupWindow();
    EXPECT_EQ(e.Descrizione, "Saldo");
    EXPECT_EQ(e.Operatori.Selection, 0);
    // The movement has no account of its own, and the patient's is not borrowed for an existing
    // one: the first entry is selected, not index 2.
    EXPECT_EQ(e.Conti.Selection, 0);
}

// The box is enabled for an amount other than zero, negative ones included; empty, "0" and "0,00"
// disable it. The flag itself stays set even while the box is disabled.
TEST_F(PagDialogTest, TheSharesBoxFollowsTheAmountAndTheFlag)
{
    for (const auto& [importo, abilitato] : std::vector<std::pair<std::string, bool>>{
             {"", false}, {"0", false}, {"0,00", false}, {"12,5", true}, {"-3", true}}) {
        core::TContabRec r = movimento(0);
        r.Importo = importo;
        r.QuoteOperatori = 1;
        D d({}, r, operatori, true, 0);
        d.SetupWindow();
        EXPECT_EQ(d.StatoDi(D::IdQuote).abilitato, abilitato) << importo;
        EXPECT_TRUE(d.Quote);
    }
}

TEST_F(PagDialogTest, OkWritesTheFieldsIntoTheCopy)
{
    D d({}, movimento(0), operatori, true, 0);
    d.SetupWindow();
    d.CmCambioOperatore(0);
    d.Ritenuta = "-10,5";
    d.Iva = "";
    d.Valuta = "L";
    // No till selected: the record gets CassaBanca 0 and BancaDiGiro -1, so the latter tells this
    // case from a real choice of the till at index 0.
    d.Casse.Select(-1);
    d.Quote = true;
    // Longer than the 40 characters that are kept; the excess is cut without refusing the OK.
    d.Descrizione = std::string(60, 'x');
    ASSERT_TRUE(d.CanClose());
    const core::TContabRec& r = d.Record();
    EXPECT_EQ(r.Dottore, "00"); // "00 - Medico 1"
    EXPECT_EQ(r.ImportoIva, -10.5);
    EXPECT_EQ(r.ImportoRA, 0);
    EXPECT_EQ(r.Valuta, ""); // lire are stored empty
    EXPECT_EQ(r.CassaBanca, 0);
    EXPECT_EQ(r.BancaDiGiro, -1);
    EXPECT_EQ(r.QuoteOperatori, 1);
    EXPECT_EQ(r.Conto, core::SiglaConto(d.Conti.Strings[0]));
    EXPECT_EQ(r.Descrizione, std::string(40, 'x'));
    EXPECT_EQ(r.Data, "10/01/2024");
    EXPECT_TRUE(ui.boxes.empty());

    D e({}, movimento(8), operatori, false, 0);
    e.SetupWindow();
    e.Valuta = "E";
    e.Casse.Select(2);
    ASSERT_TRUE(e.CanClose());
    EXPECT_EQ(e.Record().Valuta, "E");
    EXPECT_EQ(e.Record().CassaBanca, 2);
}

TEST_F(PagDialogTest, RefusedChecksKeepTheDialogOpenAndTheMovementAsPassed)
{
    const core::TContabRec passato = movimento(10);
    D d({}, passato, operatori, true, 0);
    d.SetupWindow();
    // A new movement of kind 10 starts with no operator, so this check is the first to stop the
    // closing.
    EXPECT_FALSE(d.CanClose());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Selezionare un operatore");
    d.CmCambioOperatore(1);
    // Empty, a day that does not exist, a day and month of one digit, and a year of two digits:
    // the date must be a real one written as dd/mm/yyyy.
    for (const std::string data : {"", "32/01/2024", "1/2/2024", "10/01/20"}) {
        d.Data = data;
        EXPECT_FALSE(d.CanClose()) << data;
    }
    core::TContabRec conDefault = passato; // the refused checks wrote nothing beyond the defaults
    conDefault.Descrizione = "% Incasso";
    // The operator picked above is not in the record yet: the fields are copied only once all the
    // checks have passed.
    EXPECT_EQ(d.Record(), conDefault);
    // A leap day, valid because 2024 is divisible by 4.
    d.Data = "29/02/2024";
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(d.Record().Dottore, "01");
    EXPECT_EQ(d.Record().Descrizione, "% Incasso");

    // The last argument, 1 here, disables OK. CanClose refuses as well, so the movement is
    // protected even if closing is requested without the button.
    D chiuso({}, movimento(0), operatori, false, 1);
    chiuso.SetupWindow();
    EXPECT_FALSE(chiuso.OkAbilitato);
    EXPECT_FALSE(chiuso.CanClose());
}

// The entry with the dialog answered by a runner of the test.
TEST_F(PagDialogTest, TheEntryChangesTheMovementOnlyOnOk)
{
    core::TContabRec rec = movimento(0);
    rec.Descrizione = "Visita";
    const ClAcctMovimento passato = core::MovimentoPerLibreria(rec);
    const char* voci[] = {"00 - Medico 1", "01 - Igienista"};
    const ClAcctOperatori elenco{voci, 2};

    // The entry works on this copy, so its bytes can be compared with passato after each refused
    // run.
    ClAcctMovimento m = passato;
    {
        // The runner stands in for the window, and its return value is the dialog's outcome. Each
        // one lives in its own block so that it is gone before the next is registered.
        const ui::ScopedDialog<D> annulla([](D& d) {
            d.SetupWindow();
            d.Descrizione = "cambiata";
            return false;
        });
        EXPECT_EQ(Pagamento(nullptr, &m, &elenco, 1, 0), 0);
    }
    EXPECT_EQ(std::memcmp(&m, &passato, sizeof m), 0);
    {
        const ui::ScopedDialog<D> rifiuta([](D& d) {
            d.SetupWindow();
            d.Data = "31/02/2024";
            return d.CanClose();
        });
        EXPECT_EQ(Pagamento(nullptr, &m, &elenco, 1, 0), 0);
    }
    EXPECT_EQ(std::memcmp(&m, &passato, sizeof m), 0);
    {
        const ui::ScopedDialog<D> conferma([](D& d) {
            d.SetupWindow();
            d.Valuta = "L";
            return d.CanClose();
        });
        EXPECT_EQ(Pagamento(nullptr, &m, &elenco, 1, 0), 1);
    }
    core::TContabRec dopo;
    core::MovimentoDaLibreria(m, dopo);
    // The fourth argument, 1, marks the movement as new, so "Visita" gives way to the default
    // description and the operator comes from the patient record.
    EXPECT_EQ(dopo.Descrizione, "Incasso");
    EXPECT_EQ(dopo.Dottore, "01");
    EXPECT_EQ(dopo.Valuta, "");
    // Without a movement there is nothing to edit, and the entry answers as for a cancelled
    // dialog.
    EXPECT_EQ(Pagamento(nullptr, nullptr, &elenco, 1, 0), 0);
}

// The window: kind 10 as it opens, then picking an operator and OK through the real view.
TEST_F(PagDialogTest, TheWindowShowsTheKindAndForwardsToTheLogic)
{
    core::TContabRec rec = movimento(10);
    ClAcctMovimento m = core::MovimentoPerLibreria(rec);
    const char* voci[] = {"00 - Medico 1", "01 - Igienista"};
    const ClAcctOperatori elenco{voci, 2};
    bool visto = false;
    // Queued before the call because Pagamento blocks in the modal loop; the timer fires inside
    // that loop, when the window is already the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        visto = true;
        EXPECT_EQ(w->windowTitle(), "Comptenze operatore");
        EXPECT_FALSE(w->findChild<QLineEdit*>("800")->isVisibleTo(w));
        EXPECT_FALSE(w->findChild<QComboBox*>("111")->isEnabled());
        EXPECT_EQ(w->findChild<QLabel*>("109")->text(), "Importo");
        std::filesystem::create_directories(CLINORA_SCREENSHOTS);
        w->grab().save(QString(CLINORA_SCREENSHOTS) + "/dialog402.png");
        auto* op = w->findChild<QComboBox*>("106");
        op->setCurrentIndex(0);
        // Changing the index from code does not emit activated, which Qt keeps for a user's
        // choice, so the signal is sent by hand to reach the dialog's logic.
        emit op->activated(0);
        w->findChild<QLineEdit*>("101")->setText("80,00");
        w->accept();
    });
    EXPECT_EQ(Pagamento(nullptr, &m, &elenco, 1, 0), 1);
    // A failed ASSERT in the lambda leaves only the lambda, so the flag shows that the window was
    // really found.
    EXPECT_TRUE(visto);
    core::TContabRec dopo;
    core::MovimentoDaLibreria(m, dopo);
    EXPECT_EQ(dopo.Dottore, "00");
    EXPECT_EQ(dopo.Importo, "80,00");
    EXPECT_EQ(dopo.Descrizione, "% Incasso");
}

} // namespace
} // namespace clinora::accounting::test
