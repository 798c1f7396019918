// The operators' fees: the price ratio and the share table, the periods of the payments (in date order),
// the payment operator's total, the folder mode, the date basis of both dialogs, OK replacing the fee
// movements of a fixture ledger in one transaction, and the entries and windows.
#include "accounting/CompDialog.h"

#include "core/AcctEntries.h"
#include "core/Globali.h"
#include "core/Item.h"
#include "core/PrezziStruct.h"
#include "core/tests/ArchivioFixture.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

// Each test fills a small chart and a ledger, runs the fee dialog over them and compares the
// computed rows, or the rows read back from the ledger, with amounts worked out by hand. The
// fixture owns the chart, the ledger and the price summary, and the dialogs receive their
// addresses. Settings are written before a dialog is built, because its starting date basis comes
// from them. OK is exercised through CanClose, and the last test goes through the two C entries
// and their real windows.
extern "C" int32_t Competenze(const ClAcctRichiestaCompetenze*);
extern "C" void DataCompetenze(void*);

namespace clinora::accounting::test {
namespace {

using core::Item;
using core::TContabRec;

// A fixed today makes the rows that fall back to the current date predictable. It lies after the
// payments used here and before the treatment of 01/07/2024.
const dbkit::TData kOggi = dbkit::TData::fromDayMonthYear(30, 6, 2024);

class CompDialogTest : public core::test::ArchivioFixture
{
protected:
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        creaEApri("ROSSI");
        // Binds the ledger to the cursor and buffer of the folder opened just above, so creaEApri
        // has to come first.
        db.SetDB(&a(0).CursoreContab, &a(0).BufferContab, 1, 0, db_);
        prezzi.Valuta = "E";
    }
    void impostazioni(const std::string& testo)
    {
        // The text lands after the [Rete] entries, so a caller's text must open with a section
        // heading of its own or its keys would belong to [Rete].
        writeSettings("[Rete]\nAttiva=0\n" + testo);
        startSettings();
    }
    // A done treatment of `prezzo` euro by `operatore`, on a tooth of its own.
    Item* prestazione(const std::string& data, double prezzo, const std::string& operatore, short fatto = 1)
    {
        auto dente = std::make_unique<Item>();
        // A new number per call also gives each treatment its own code, T1, T2 and so on, which
        // the folder mode's expected descriptions quote.
        dente->Rec.Dente = std::to_string(++denti_);
        core::TClinicaRec r;
        r.Dente = dente->Rec.Dente;
        r.Terapia = "T" + std::to_string(denti_);
        r.Data = data;
        r.Dottore = operatore;
        r.Prezzo = prezzo;
        r.Fatto = fatto;
        r.Valuta = "E";
        Item* terapia = dente->AggiungiDato(r);
        // Moving the unique_ptr hands over ownership without moving the Item, so `terapia` stays
        // valid while the chart holds the tooth.
        EXPECT_TRUE(cartella.NuovoItem(nullptr, std::move(dente), false));
        return terapia;
    }
    VocePagamento pagamento(const std::string& data, const std::string& operatore,
                            const std::string& descrizione)
    {
        TContabRec m;
        m.Tipo = 0;
        m.Data = data;
        m.Importo = "100,00";
        m.Valuta = "E";
        m.Dottore = operatore;
        m.Descrizione = descrizione;
        EXPECT_TRUE(db.Salva(&m, true));
        // m.Auto is read only after the save, as nothing here sets it earlier; the dialog uses it
        // to find the payment in the ledger.
        return {data, m.Auto};
    }
    void fee(const std::string& descrizione)
    {
        TContabRec m;
        m.Tipo = kTipoCompetenza;
        m.Data = "01/01/2024";
        m.Importo = "5,00";
        m.Valuta = "E";
        m.Dottore = "09";
        m.Descrizione = descrizione;
        // ASSERT is possible here because the helper returns void; the helpers that return a value
        // have to use EXPECT.
        ASSERT_TRUE(db.Salva(&m, true));
    }
    std::vector<TContabRec> movimenti(std::int16_t tipo)
    {
        std::vector<TContabRec> out;
        // The search has to be started before the loop, in which IsCliente fills `m` with one
        // movement after another until it returns false.
        EXPECT_TRUE(db.Cerca());
        TContabRec m;
        while (db.IsCliente(&m))
            if (m.Tipo == tipo) out.push_back(m);
        return out;
    }
    TCompDialog dialogo(std::vector<VocePagamento> pagamenti)
    {
        TCompDialog d({}, &cartella, std::move(pagamenti), &db, &prezzi, kOggi);
        d.SetupWindow();
        return d;
    }
    std::string basePersistita() const
    {
        // The file is opened anew at each call, so the value is the stored one and not a dialog's
        // state. The \"-\" stands for a missing key and cannot be mistaken for a stored basis.
        return profile::IniFile(studio() / "ordiva.ini").readString(kSezioneQuote, kChiaveDataQuote, "-");
    }

    core::DatabaseContab db;
    core::ArrayOfItem cartella;
    core::TPrezziStruct prezzi{0, 0};
    clinora::test::RecordingUi ui;
    int denti_ = 0;
};

// (data, importo, descrizione, operatore) of each computed fee.
using Quota = std::tuple<std::string, std::string, std::string, std::string>;
// Reduces the records to the four compared fields, so computed rows and rows read back from the
// ledger can be checked against the same expected tuples.
std::vector<Quota> quote(const std::vector<TContabRec>& q)
{
    std::vector<Quota> out;
    for (const TContabRec& r : q)
        out.emplace_back(r.Data, r.Importo, r.Descrizione, r.Dottore);
    return out;
}

TEST_F(CompDialogTest, RatioAndShares)
{
    impostazioni("[Perc Operatori]\n01=40\n02=0\n");
    core::TPrezziStruct p(0, 0);
    p.Valuta = "E";
    EXPECT_EQ(RapportoPrezzoFinale(nullptr), 0);
    EXPECT_EQ(RapportoPrezzoFinale(&p), 0); // no estimate
    p.Preventivo = 3;
    p.ScontoImporto = 2;
    // The estimate of 3 less a discount of 2 leaves 1, hence 1/3.
    EXPECT_DOUBLE_EQ(RapportoPrezzoFinale(&p), 1.0 / 3.0); // in double precision
    // A ratio that had passed through a float would differ from about the eighth decimal, and this
    // line would catch it.
    EXPECT_NE(RapportoPrezzoFinale(&p), static_cast<double>(static_cast<float>(1.0 / 3.0)));
    p.Preventivo = 1000;
    p.ScontoImporto = 0;
    p.Sconto = 10;
    const double r = RapportoPrezzoFinale(&p);
    // 10% off 1000 leaves 900, and 900/1000 is 0.9.
    EXPECT_DOUBLE_EQ(r, 0.9);
    struct Caso
    {
        double rapporto, prezzo;
        const char* operatore;
        double quota;
    };
    for (const Caso& c : std::vector<Caso>{
             {r, 200, "01", 72},    // 0.9 x 200 x 40%
             {r, 200, "02", 180},   // percentage 0: the discounted price
             {r, 200, "03", 180},   // no entry
             {0, 200, "01", 200},   // no estimate: the price, no percentage
             {r, -100, "01", -36},  // a negative price keeps its sign
             {1, 0.35, "01", 0.14}, // not rounded
         })
        EXPECT_NEAR(QuotaOperatore(c.rapporto, c.prezzo, c.operatore), c.quota, 1e-12) << c.operatore;
}

TEST_F(CompDialogTest, FeesByPaymentsFollowThePeriodsInDateOrder)
{
    // No percentages are set and the price summary has no estimate, so the ratio is 0 and each
    // share is the full price. That is why 100 comes out as 100,00 below.
    impostazioni("[Quote operatori]\nData=0\n");
    prestazione("01/02/2024", 100, "01");   // the earliest: the start date is the day before
    prestazione("10/03/2024", 50, "02");    // on the first payment's day: its period
    prestazione("11/03/2024", 30, "01");    // the second payment's period
    prestazione("12/03/2024", 20, "00");    // the payment's own operator: no row
    prestazione("13/03/2024", 40, "02", 0); // not done
    prestazione("01/07/2024", 10, "01");    // after the last payment
    Item* dente = prestazione("04/03/2024", 99, "01", 0)->Padre();
    // A copy of the undone treatment, made done and dated inside the first period, would count in
    // every other respect. Were the deletion ignored, its 99 would raise the first total from 150
    // to 249.
    core::TClinicaRec r = dente->Figli().front()->Rec;
    r.Data = "05/03/2024";
    r.Fatto = 1;
    Item* tolta = dente->AggiungiDato(r); // a stored treatment, then deleted
    tolta->SetAzione(Item::Cancellato);
    ASSERT_EQ(tolta->Azione(), Item::Cancellato);
    prestazione("06/03/2024", 0, "01"); // no price
    const VocePagamento primo = pagamento("10/03/2024", "00", "Incasso");
    const VocePagamento secondo = pagamento("20/03/2024", "00", "Saldo");

    // Taken in list order, the payment of 20/03 would claim everything up to its day, 100 + 50 +
    // 30, and leave nothing for the one of 10/03. In date order the first period gets 100 + 50 =
    // 150 and the second, from 11/03, gets 30.
    TCompDialog d = dialogo({secondo, primo}); // listed out of date order
    // A period leaves out its start day and includes its payment's day, so the start must be one
    // day before 01/02/2024 for the earliest treatment to count.
    EXPECT_EQ(d.DataIniziale().text(), "31/01/2024");
    EXPECT_EQ(d.Base, BaseData::Prestazione);
    EXPECT_TRUE(d.RispettoPagamenti);
    // The payment operator's row holds the others' total of that payment.
    const std::vector<Quota> attese{
        {"01/02/2024", "100,00", "% Incasso", "01"}, {"10/03/2024", "50,00", "% Incasso", "02"},
        {"10/03/2024", "150,00", "% Incasso", "00"}, {"11/03/2024", "30,00", "% Saldo", "01"},
        {"20/03/2024", "30,00", "% Saldo", "00"},
    };
    // By the treatment's date: the total rows have none and take today.
    std::vector<Quota> calcolate = quote(d.CalcolaCompetenze());
    std::vector<Quota> atteseConOggi = attese;
    std::get<0>(atteseConOggi[2]) = kOggi.text();
    std::get<0>(atteseConOggi[4]) = kOggi.text();
    EXPECT_EQ(calcolate, atteseConOggi);
    // In list order the same rows come out as in date order.
    EXPECT_EQ(quote(dialogo({primo, secondo}).CalcolaCompetenze()), calcolate);

    // Changing the basis on the same dialog may alter only the dates; amounts, order and operators
    // have to stay as they were.
    d.CmCambioData(BaseData::Pagamento);
    std::vector<Quota> perPagamento = attese;
    for (auto& q : perPagamento)
        std::get<0>(q) = std::get<2>(q) == "% Incasso" ? "10/03/2024" : "20/03/2024";
    EXPECT_EQ(quote(d.CalcolaCompetenze()), perPagamento);
    d.CmCambioData(BaseData::Odierna);
    for (const Quota& q : quote(d.CalcolaCompetenze()))
        EXPECT_EQ(std::get<0>(q), kOggi.text());
    ASSERT_EQ(d.Righe.size(), 5u);
    EXPECT_EQ(d.Righe[2], "30/06/2024   150,00  % Incasso  00");
}

TEST_F(CompDialogTest, APaymentWhoseOperatorDidEverythingGivesNoRows)
{
    // With no basis stored the dialog uses the payment's date, which is why the rows below carry
    // 10/03/2024.
    impostazioni("");
    prestazione("01/02/2024", 100, "00");
    const VocePagamento p = pagamento("10/03/2024", "00", "Incasso");
    EXPECT_TRUE(dialogo({p}).CalcolaCompetenze().empty());
    // A payment that is not in the ledger is skipped and leaves the period open.
    prestazione("02/02/2024", 40, "01");
    // The unknown payment of 05/02 is later than the treatment of 02/02. If it closed a period,
    // the 40 would be lost to it instead of reaching `p`.
    EXPECT_EQ(quote(dialogo({{"05/02/2024", 999999}, p}).CalcolaCompetenze()),
              (std::vector<Quota>{{"10/03/2024", "40,00", "% Incasso", "01"},
                                  {"10/03/2024", "40,00", "% Incasso", "00"}}));
}

TEST_F(CompDialogTest, FolderModeAndTheButtons)
{
    impostazioni("[Quote operatori]\nData=2\n[Perc Operatori]\n01=50\n");
    prezzi.Preventivo = 200;
    // The ratio is (200 - 20) / 200 = 0.9. Operator 01 gets 0.9 x 100 x 50% = 45, while 02 has no
    // percentage and gets 0.9 x 10 = 9.
    prezzi.ScontoImporto = 20;
    Item* t = prestazione("01/02/2024", 100, "01");
    // The copy keeps the code T1 and the done mark, so the sub-entry is counted by itself under
    // its treatment's description.
    core::TClinicaRec sotto = t->Rec;
    sotto.Prezzo = 10;
    sotto.Dottore = "02";
    sotto.Data = "03/02/2024";
    t->AggiungiDato(sotto);
    Item* esclusa = prestazione("04/02/2024", 30, "03");
    esclusa->Rec.Stato = 1; // out of the estimate: counted with 0
    const std::vector<Quota> cartellaAttese{{"01/02/2024", "45,00", "% Prest. T1", "01"},
                                            {"03/02/2024", "9,00", "% Prest. T1", "02"},
                                            {"04/02/2024", "0,00", "% Prest. T2", "03"}};
    // Without payments only the folder mode.
    TCompDialog senza = dialogo({});
    EXPECT_EQ(senza.Base, BaseData::Odierna);
    EXPECT_FALSE(senza.RispettoPagamenti);
    EXPECT_FALSE(senza.PagamentiAbilitato);
    EXPECT_FALSE(senza.DateAbilitate);
    // The basis is today's date, yet the rows keep the treatments' own dates: the folder mode does
    // not apply the basis.
    EXPECT_EQ(quote(senza.CalcolaCompetenze()), cartellaAttese);
    // Without payments the request is ignored and the folder mode stays.
    senza.CmRispettoPagamenti();
    EXPECT_FALSE(senza.RispettoPagamenti);

    TCompDialog d = dialogo({pagamento("10/03/2024", "01", "Incasso")});
    EXPECT_TRUE(d.RispettoPagamenti);
    EXPECT_TRUE(d.DateAbilitate);
    d.CmRispettoCartella();
    EXPECT_FALSE(d.RispettoPagamenti);
    EXPECT_FALSE(d.DateAbilitate);
    // Both modes give three rows on this chart, so it is the flags and not the count that tell
    // them apart.
    EXPECT_EQ(d.Righe.size(), 3u);
    d.CmRispettoPagamenti();
    EXPECT_TRUE(d.RispettoPagamenti);
    EXPECT_TRUE(d.DateAbilitate);
    EXPECT_EQ(d.Righe.size(), 3u); // 02, 03 and the total of 01's payment
}

TEST_F(CompDialogTest, OkReplacesTheFeesAndStoresTheDateBasis)
{
    impostazioni("[Quote operatori]\nData=2\n");
    prestazione("01/02/2024", 100, "01");
    fee("a mano");
    fee("vecchia");
    const VocePagamento p = pagamento("10/03/2024", "00", "Incasso");
    TCompDialog d = dialogo({p});
    ASSERT_TRUE(d.CanClose());
    // The 2 is the one the settings above wrote, still in place after OK.
    EXPECT_EQ(basePersistita(), "2"); // "Data odierna" is not stored
    std::vector<Quota> salvate = quote(movimenti(kTipoCompetenza));
    EXPECT_EQ(salvate, (std::vector<Quota>{{kOggi.text(), "100,00", "% Incasso", "01"},
                                           {kOggi.text(), "100,00", "% Incasso", "00"}}));
    EXPECT_EQ(movimenti(0).size(), 1u); // the payment stays

    d.CmCambioData(BaseData::Prestazione);
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(basePersistita(), "0");
    // The second OK removed the first one's two rows; added to them, the new rows would make four.
    EXPECT_EQ(movimenti(kTipoCompetenza).size(), 2u);
    d.CmCambioData(BaseData::Pagamento);
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(basePersistita(), "1");

    // Nothing computed: every fee goes.
    TCompDialog vuoto({}, &cartella, {}, &db, &prezzi, dbkit::TData::fromDayMonthYear(1, 1, 2024));
    vuoto.SetupWindow();
    ASSERT_TRUE(vuoto.CanClose());
    EXPECT_TRUE(movimenti(kTipoCompetenza).empty());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CompDialogTest, ASaveFailingMidwayLeavesTheOldFees)
{
    impostazioni("[Quote operatori]\nData=0\n");
    prestazione("01/02/2024", 100, "01");
    prestazione("02/02/2024", 50, "02");
    fee("vecchia 1");
    fee("vecchia 2");
    const std::vector<TContabRec> prima = movimenti(kTipoCompetenza);
    TCompDialog d = dialogo({pagamento("10/03/2024", "00", "Incasso")});
    int salvate = 0;
    // The first new fee really reaches the ledger and the second is refused. Undoing the OK
    // therefore has to bring back the two deleted fees and also remove the one already inserted.
    d.setSalvataggio([&](core::DatabaseContab& conto, TContabRec& r) {
        if (++salvate == 2) return false;
        return conto.Salva(&r, true);
    });
    EXPECT_FALSE(d.CanClose());
    // Three rows were due, two shares and the payment's total, so a count of 2 shows that saving
    // stopped at the refusal.
    EXPECT_EQ(salvate, 2);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, TCompDialog::kCaption);
    EXPECT_EQ(movimenti(kTipoCompetenza), prima);
    EXPECT_EQ(basePersistita(), "0"); // untouched
}

// An old fee held by another workstation: the engine refuses the deletion, the old fees stay, and the
// user reads one box with the engine's report in it; once it is free the same OK stores the new fees.
TEST_F(CompDialogTest, AFeeHeldElsewhereKeepsTheOldFeesAndIsToldInOneBox)
{
    impostazioni("[Quote operatori]\nData=0\n");
    fee("vecchia 1");
    fee("vecchia 2");
    prestazione("01/02/2024", 100, "01");
    TCompDialog d = dialogo({pagamento("10/03/2024", "00", "Incasso")});
    const std::vector<TContabRec> prima = movimenti(kTipoCompetenza);
    RigaPresa presa = rigaPresaAltrove("ROSSI", &core::TCursori::CursoreContab);
    // Without the lock OK would succeed and the checks below would mean nothing, so the test stops
    // here.
    ASSERT_TRUE(presa.presa);

    EXPECT_FALSE(d.CanClose());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, TCompDialog::kCaption);
    // rfind from position 0 can match only at the start, so this checks that the text begins with
    // the dialog's own sentence.
    EXPECT_EQ(ui.boxes[0].text.rfind(TCompDialog::kQuoteNonSalvate, 0), 0u);
    EXPECT_GT(ui.boxes[0].text.size(), std::string(TCompDialog::kQuoteNonSalvate).size())
        << "the engine's report";
    EXPECT_EQ(movimenti(kTipoCompetenza), prima);

    ASSERT_TRUE(presa.libera());
    // The same dialog is used again, so a refused OK must leave it and the ledger ready for
    // another attempt.
    EXPECT_TRUE(d.CanClose());
    EXPECT_EQ(movimenti(kTipoCompetenza).size(), 2u); // the treatment's share and the payment's debit
}

TEST_F(CompDialogTest, TheDateDialogReadsAndStoresItsChoice)
{
    // A stored 2 means today in the fee dialog, but here it falls back to the payment's date, as a
    // missing key does, and OK then writes 1 over it.
    for (const auto& [stored, base, saved] : std::vector<std::tuple<std::string, BaseData, std::string>>{
             {"", BaseData::Pagamento, "1"},
             {"Data=0\n", BaseData::Prestazione, "0"},
             {"Data=1\n", BaseData::Pagamento, "1"},
             {"Data=2\n", BaseData::Pagamento, "1"}}) {
        impostazioni("[Quote operatori]\n" + stored);
        TDataCompDial d({});
        EXPECT_EQ(d.Base, base) << stored;
        ASSERT_TRUE(d.CanClose());
        EXPECT_EQ(basePersistita(), saved);
    }
}

TEST_F(CompDialogTest, TheEntriesRunTheWindows)
{
    impostazioni("[Quote operatori]\nData=1\n");
    prestazione("01/02/2024", 100, "01");
    fee("vecchia");
    const VocePagamento p = pagamento("10/03/2024", "00", "Incasso");
    ClAcctVocePagamento voce{};
    std::snprintf(voce.Data, sizeof voce.Data, "%s", p.Data.c_str());
    voce.Auto = p.Auto;
    const ClAcctRichiestaCompetenze richiesta{nullptr, &cartella, &db, &voce, 1};
    // The entry takes the folder's money summary from the shared one.
    std::unique_ptr<core::TPrezziStruct> prima = std::move(core::_PrezziStruct);
    core::_PrezziStruct = std::make_unique<core::TPrezziStruct>(prezzi);

    bool visto = false;
    // Queued before the entry is called, because the call blocks in the modal window's event loop;
    // the timer fires inside that loop and accept() lets the call return.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        visto = true;
        EXPECT_EQ(w->windowTitle(), "Calcolo competenze operatori");
        // Two rows by payments: the share of 01 and the total of 00.
        EXPECT_EQ(w->findChild<QListWidget*>("101")->count(), 2);
        EXPECT_TRUE(w->findChild<QRadioButton*>("103")->isChecked());
        EXPECT_TRUE(w->findChild<QRadioButton*>("106")->isChecked());
        // click() emits clicked() as a user's press does, which setChecked() would not.
        w->findChild<QRadioButton*>("107")->click();
        EXPECT_FALSE(w->findChild<QRadioButton*>("106")->isChecked());
        EXPECT_FALSE(w->findChild<QRadioButton*>("104")->isEnabled());
        EXPECT_EQ(w->findChild<QListWidget*>("101")->count(), 1);
        std::filesystem::create_directories(CLINORA_SCREENSHOTS);
        w->grab().save(QString(CLINORA_SCREENSHOTS) + "/dialog180.png");
        w->accept();
    });
    EXPECT_EQ(Competenze(&richiesta), 1);
    // Shows that the checks in the timer ran at all; a window that never opened would leave it
    // false.
    EXPECT_TRUE(visto);
    // The switch to folder mode made in the window decides what is saved: one row with the
    // treatment's date, and the old fee is gone.
    EXPECT_EQ(quote(movimenti(kTipoCompetenza)),
              (std::vector<Quota>{{"01/02/2024", "100,00", "% Prest. T1", "01"}}));

    visto = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        visto = true;
        EXPECT_EQ(w->windowTitle(), "Data di assegnazione delle competenze ");
        w->findChild<QRadioButton*>("104")->setChecked(true);
        w->accept();
    });
    DataCompetenze(nullptr);
    EXPECT_TRUE(visto);
    EXPECT_EQ(basePersistita(), "0");
    // A null request returns 0, and no timer is queued here to close a window.
    EXPECT_EQ(Competenze(nullptr), 0);
    core::_PrezziStruct = std::move(prima);
}

} // namespace
} // namespace clinora::accounting::test
