// The account view on patient VERDI's folder: loading a fixture ledger (lines, totals, advances), new
// payments and due dates, modifying and deleting movements (a failed save, the invoice number given
// back), the operators' fees of a payment, and the invoicing guard between two workstations.
#include "accounting/FatDialog.h"
#include "accounting/FatPagine.h"
#include "app/folder/ContoWin.h"
#include "app/folder/tests/CartelleFixture.h"
#include "app/folder/views/ContoWinView.h"
#include "app/folder/views/ElencoLogica.h"
#include "core/FileDB.h"
#include "core/Pagamenti.h"
#include "core/PrezziStruct.h"
#include "dbkit/CampiDB.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/Data.h"
#include "dbkit/MotoreDB.h"
#include "dbkit/Preview.h"
#include "platform/gdi/PrintJob.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/Figlio.h"
#include "tests/support/TabellaRovinata.h"
#include "tests/support/TempFolder.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

namespace clinora::folder::test {

namespace {

using core::TContabRec;
using dbkit::TData;

std::int64_t giorno(const TData& d)
{
    return static_cast<std::int64_t>(d.toEngineDate());
}

class VistaContoProva final : public VistaConto
{
public:
    void FineCura() override { ++fineCura; }
    int fineCura = 0;
};

} // namespace

class ContoTest : public CartelleFixture
{
protected:
    std::string impostazioniExtra() const override
    {
        return "[Perc Operatori]\nCD=40\n[Quote operatori]\nData=1\n[intest]\nFattura=12\n";
    }
    void SetUp() override
    {
        CartelleFixture::SetUp();
        ieri_ = TData::today() - 1;
    }

    // A movement of VERDI's folder 0 written straight into the ledger.
    void movimento(std::int16_t tipo, double importo, const TData& data, const std::string& numero = {},
                   const std::string& dottore = {})
    {
        std::vector<std::pair<int, engine::Value>> campi = {
            {1, std::int64_t{kVerdi}}, {2, std::int64_t{0}}, {4, std::int64_t{tipo}},
            {6, giorno(data)},         {7, importo},         {8, std::string("Mov ") + std::to_string(tipo)}};
        if (!numero.empty()) { // as the invoice dialog stores it: description and fiscal header
            campi.emplace_back(5, numero);
            campi.emplace_back(14, std::string("Fattura"));
            campi.emplace_back(22, std::string("intest"));
        }
        if (!dottore.empty()) campi.emplace_back(10, dottore);
        riga(*a(archivio_).CursoreContab, campi);
    }
    // A treatment of VERDI's chart done by `dottore` on `data`.
    void prestazione(const std::string& dente, double prezzo, const TData& data, const std::string& dottore,
                     std::int16_t fatto = 1)
    {
        riga(*a(archivio_).CursoreClinica, {{1, std::int64_t{kVerdi}},
                                            {2, std::int64_t{0}},
                                            {3, dente},
                                            {4, std::string("OTT")},
                                            {7, std::string("Otturazione")},
                                            {8, std::int64_t{fatto}},
                                            {9, prezzo},
                                            {10, giorno(data)},
                                            {11, dottore}});
    }
    TLayWindow& verdi()
    {
        TLayWindow& w = finestra();
        apri(w, "VERDI", "LUCA", kVerdi);
        return w;
    }
    // The folder's movements as (kind, amount, operator), read afresh from the ledger.
    std::vector<std::tuple<int, double, std::string>> libro(TLayWindow& w)
    {
        std::vector<std::tuple<int, double, std::string>> out;
        TContabRec rec;
        if (w.Contab().Cerca())
            while (w.Contab().IsCliente(&rec))
                out.emplace_back(rec.Tipo, dbkit::atolE(rec.Importo), rec.Dottore);
        return out;
    }
    profile::IniFile impostazioni() const { return profile::IniFile(studio() / "ordiva.ini"); }
    // The invoicing guard taken by the workstation of session `altra` as user "altro".
    std::unique_ptr<TGuardiaFatturazione> guardiaAltrove(TLayWindow& w, engine::Session* altra)
    {
        auto g = std::make_unique<TGuardiaFatturazione>();
        std::string titolare;
        EXPECT_EQ(g->Prendi(altra, w.Registro().PercorsoFileLock(), "altro", titolare),
                  core::TLockPaziente::Esito::Preso);
        return g;
    }
    // An invoice dialog that counts its calls and stores nothing.
    static LibreriaConto contaFatture(int& fatture)
    {
        LibreriaConto lib;
        lib.Fattura = [&fatture](TContabRec&, bool, double&, const core::TContabRecAn*,
                                 const RegistraFatturaConto&) {
            ++fatture;
            return false;
        };
        return lib;
    }

    // An invoice dialog that notes the invoiced prices it is told in `detti` and posts an invoice of
    // `importo` with stamp duty `tasse`, numbered by its call.
    static decltype(LibreriaConto::Fattura) fatture(std::vector<double>& detti, std::string importo,
                                                    std::string tasse = {})
    {
        return [&detti, importo, tasse](TContabRec& rec, bool, double& fatturato,
                                        const core::TContabRecAn* an, const RegistraFatturaConto& registra) {
            detti.push_back(fatturato);
            core::FatturaDaRegistrare f;
            f.fattura = rec;
            f.fattura.Data = TData::today().text();
            f.fattura.Importo = importo;
            f.fattura.ImportoTasse = tasse;
            f.fattura.Numero = std::to_string(detti.size());
            if (an) f.intestatario = *an;
            return registra(f).salvato;
        };
    }

    TData ieri_;
};

TEST_F(ContoTest, LoadingListsTheMovementsAndTheAdvancesFollowThePayments)
{
    movimento(0, 100, ieri_);
    movimento(0, 200, ieri_);
    movimento(1, 150, ieri_, "7");
    movimento(2, 80, TData::today() + 30);
    movimento(10, 40, ieri_, {}, "CD");
    movimento(7, 999, ieri_); // a kind of another module: neither listed nor counted
    TLayWindow& w = verdi();
    core::_PrezziStruct->Acconti = 250;
    core::_PrezziStruct->Cambiato = false;

    TContabWindow conto(w);
    conto.Carica();
    EXPECT_EQ(conto.Lista(ListaConto::Pagamenti).GetCount(), 2);
    EXPECT_EQ(conto.Lista(ListaConto::Fatture).GetCount(), 1);
    EXPECT_EQ(conto.Lista(ListaConto::Scadenze).GetCount(), 1);
    EXPECT_EQ(conto.Lista(ListaConto::Competenze).GetCount(), 1);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 300);
    EXPECT_TRUE(core::_PrezziStruct->Cambiato);
    EXPECT_DOUBLE_EQ(conto.Fatturato().Valore(), 150);
    EXPECT_DOUBLE_EQ(conto.TotaleScadenze().Valore(), 80);
    EXPECT_EQ(conto.TestoIncassato(), "INCASSATO L. 300");
    EXPECT_EQ(conto.TestoFatturato(), "FATTURATO L. 150");
    EXPECT_EQ(conto.TestoScadenzario(), "SCADENZARIO L. 80");
    const std::string data = ieri_.text();
    EXPECT_EQ(conto.Lista(ListaConto::Pagamenti).Riga(0), data + "   L 100  Mov 0");
    EXPECT_EQ(conto.Lista(ListaConto::Fatture).Riga(0), data + "   Fattura n. 7 L 150");
    EXPECT_EQ(conto.Lista(ListaConto::Competenze).Riga(0), data + "   L 40  Mov 10  CD");

    const TContabWindow::Riepilogo r = conto.RiepilogoConto();
    EXPECT_EQ(r.etichette[0], "Preventivo L.");
    EXPECT_EQ(r.etichette[3], "Saldo Totale L.");
    EXPECT_EQ(r.paziente[0], "VERDI LUCA");

    // An archived folder keeps the advances it has.
    core::_PrezziStruct->Acconti = 250;
    core::_PrezziStruct->Cambiato = false;
    w.RecordCartella.Disattiva = 1;
    conto.Carica();
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 250);
    EXPECT_FALSE(core::_PrezziStruct->Cambiato);
}

TEST_F(ContoTest, ANewPaymentProposesWhatIsMaturedAndNotPaid)
{
    TLayWindow& w = verdi();
    core::TPrezziStruct& p = *core::_PrezziStruct;
    std::vector<std::string> proposte;
    LibreriaConto lib;
    lib.Pagamento = [&](TContabRec& rec, bool nuovo) {
        EXPECT_TRUE(nuovo);
        proposte.push_back(rec.Importo);
        return false; // refused: nothing is stored
    };
    TContabWindow conto(w, lib);
    p.Preventivo = p.CureFatte = 100;
    p.Acconti = 100;
    conto.CmNuovoPagamento();
    p.Acconti = 70;
    conto.CmNuovoPagamento();
    EXPECT_EQ(proposte, (std::vector<std::string>{"", "30"}));
    EXPECT_TRUE(libro(w).empty());
    EXPECT_DOUBLE_EQ(p.Acconti, 70);
}

TEST_F(ContoTest, DueDatesReachedCountInTheDoneAmount)
{
    TLayWindow& w = verdi();
    core::TPrezziStruct& p = *core::_PrezziStruct;
    p.Clin_Scad = 1;
    p.CureFatte = 0;
    TData quando;
    LibreriaConto lib;
    lib.Pagamento = [&](TContabRec& rec, bool) {
        rec.Data = quando.text();
        rec.Importo = "50";
        return true;
    };
    TContabWindow conto(w, lib);
    quando = TData::today();
    conto.CmNuovaScadenza();
    EXPECT_DOUBLE_EQ(p.CureFatte, 50);
    quando = TData::today() + 1;
    conto.CmNuovaScadenza();
    EXPECT_DOUBLE_EQ(p.CureFatte, 50);
    EXPECT_DOUBLE_EQ(conto.TotaleScadenze().Valore(), 100);
    EXPECT_EQ(conto.Lista(ListaConto::Scadenze).GetCount(), 2);

    // Deleting the one reached takes it off the done amount again.
    conto.Attiva = ListaConto::Scadenze;
    conto.Lista(ListaConto::Scadenze).Select(0);
    ui_.answer(ui::Answer::Ok);
    conto.CmCancella();
    EXPECT_DOUBLE_EQ(p.CureFatte, 0);
    EXPECT_DOUBLE_EQ(conto.TotaleScadenze().Valore(), 50);
}

TEST_F(ContoTest, AFailedSaveChangesNoTotals)
{
    movimento(0, 100, ieri_);
    TLayWindow& w = verdi();
    LibreriaConto lib;
    lib.Pagamento = [](TContabRec& rec, bool) {
        rec.Importo = "500";
        return true;
    };
    TContabWindow conto(w, lib);
    conto.Carica();
    const std::string riga = conto.Lista(ListaConto::Pagamenti).Riga(0);
    ASSERT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 100);

    // Another workstation holds the movement's row.
    RigaPresa presa = rigaPresaAltrove("ROSSI", &core::TCursori::CursoreContab, kVerdi);
    ASSERT_TRUE(presa.presa);

    conto.Attiva = ListaConto::Pagamenti;
    conto.Lista(ListaConto::Pagamenti).Select(0);
    const std::size_t primaDelleScatole = ui_.boxes.size();
    conto.CmModifica();
    // One box, the view's, with the engine's report in it: the ledger shows none of its own.
    ASSERT_EQ(ui_.boxes.size(), primaDelleScatole + 1);
    EXPECT_EQ(ui_.boxes.back().caption, "Errore");
    EXPECT_EQ(ui_.boxes.back().text.rfind(kErroreSalvataggio, 0), 0u);
    EXPECT_GT(ui_.boxes.back().text.size(), std::string(kErroreSalvataggio).size());
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 100);
    EXPECT_EQ(conto.Lista(ListaConto::Pagamenti).Riga(0), riga);
    EXPECT_EQ(std::get<1>(libro(w).at(0)), 100);

    // Once it is free the same change is stored and counted.
    ASSERT_TRUE(presa.libera());
    conto.CmModifica();
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 500);
    EXPECT_EQ(std::get<1>(libro(w).at(0)), 500);
    EXPECT_NE(conto.Lista(ListaConto::Pagamenti).Riga(0), riga);
}

TEST_F(ContoTest, ADamagedLedgerIsToldOnceAndLeavesTheAdvancesAsStored)
{
    // Enough movements for the ledger to span many pages, then a third of its file overwritten and the
    // file's change counter moved, so that the session reads it again from the disk.
    for (int i = 0; i < 1000; ++i)
        movimento(0, 1, ieri_);
    clinora::test::RovinaTabella(a(archivio_).CursoreContab->fileName());
    TLayWindow& w = verdi();
    core::_PrezziStruct->Acconti = 750;
    core::_PrezziStruct->Cambiato = false;
    TContabWindow conto(w, LibreriaConto{});
    const std::size_t prima = ui_.boxes.size();
    conto.Carica();
    ASSERT_EQ(ui_.boxes.size(), prima + 1);
    EXPECT_EQ(ui_.boxes.back().caption, "Errore");
    EXPECT_EQ(ui_.boxes.back().text.rfind(kLetturaInterrotta, 0), 0u);
    EXPECT_GT(ui_.boxes.back().text.size(), std::string(kLetturaInterrotta).size()); // the engine's report
    // What could not be read is no reason to rewrite the advances the folder's next save stores.
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 750);
    EXPECT_FALSE(core::_PrezziStruct->Cambiato);
}

TEST_F(ContoTest, DeletingTheLastInvoiceGivesItsNumberBack)
{
    movimento(1, 100, ieri_, "12");
    movimento(1, 100, ieri_, "11");
    TLayWindow& w = verdi();
    TContabWindow conto(w);
    conto.Carica();
    conto.Attiva = ListaConto::Fatture;
    // Confirmed, then `poi` for the boxes that follow.
    const auto cancella = [&](const std::string& numero, std::vector<ui::Answer> poi = {}) {
        ElencoMovimenti& l = conto.Lista(ListaConto::Fatture);
        for (int i = 0; i < l.GetCount(); ++i)
            if (l.Riga(i).find("n. " + numero + " ") != std::string::npos) l.Select(i);
        ui_.answer(ui::Answer::Ok);
        for (ui::Answer a : poi)
            ui_.answer(a);
        conto.CmCancella();
    };
    // Not the last one: told that its number stays without a document; No keeps it.
    ui_.boxes.clear();
    cancella("11", {ui::Answer::No});
    ASSERT_EQ(ui_.boxes.size(), 2u);
    EXPECT_EQ(ui_.boxes[1].text, "Fattura n. 11 non è l'ultima della sua numerazione: cancellandola, il "
                                 "numero 11 resta senza documento.\n\nCancellare comunque?");
    EXPECT_EQ(ui_.boxes[1].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(conto.Lista(ListaConto::Fatture).GetCount(), 2);
    cancella("11", {ui::Answer::Yes}); // Yes deletes it; the numbering stays
    EXPECT_EQ(conto.Lista(ListaConto::Fatture).GetCount(), 1);
    EXPECT_EQ(impostazioni().readString("intest", "Fattura"), "12");
    ui_.boxes.clear();
    cancella("12"); // the last one: asked once, its number given back
    EXPECT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(impostazioni().readString("intest", "Fattura"), "11");
    EXPECT_EQ(conto.Lista(ListaConto::Fatture).GetCount(), 0);
    EXPECT_DOUBLE_EQ(conto.Fatturato().Valore(), 0);
    EXPECT_TRUE(libro(w).empty());
}

TEST_F(ContoTest, FeesOfAPaymentGoToTheOperatorsWhoDidTheWork)
{
    prestazione("11", 100, ieri_, "CD");
    prestazione("21", 100, ieri_, "AB");                 // by the payment's own operator
    prestazione("31", 100, ieri_, "CD", 0);              // not done
    prestazione("41", 100, TData::today() + 1, "CD", 1); // after the payment
    TLayWindow& w = verdi();
    core::TPrezziStruct& p = *core::_PrezziStruct;
    p.Preventivo = 400;
    ASSERT_DOUBLE_EQ(p.PrezzoFinale(), p.Preventivo);
    LibreriaConto lib;
    lib.Pagamento = [](TContabRec& rec, bool) {
        rec.Importo = "100";
        rec.Dottore = "AB";
        rec.Descrizione = "Acconto";
        rec.QuoteOperatori = 1;
        return true;
    };
    TContabWindow conto(w, lib);
    conto.Carica();
    conto.CmNuovoPagamento();
    const auto movimenti = libro(w);
    ASSERT_EQ(movimenti.size(), 3u);
    EXPECT_EQ(movimenti[1], std::make_tuple(int(kTipoCompetenza), 40.0, std::string("CD")));
    EXPECT_EQ(movimenti[2], std::make_tuple(int(kTipoCompetenza), -40.0, std::string("AB")));
    ASSERT_EQ(conto.Lista(ListaConto::Competenze).GetCount(), 2);
    EXPECT_NE(conto.Lista(ListaConto::Competenze).Riga(0).find("% Acconto  CD"), std::string::npos);
    EXPECT_EQ(impostazioni().readString("Quote operatori", "Pagamento"), "1");
}

// What is typed with more decimals than the currency keeps is rounded once, on entry: the line, the
// total and what the ledger reads back after a reload are the same figure, for a new payment, a new
// due date and a modified payment.
TEST_F(ContoTest, AmountsAreRoundedToTheirCurrencyOnceOnEntry)
{
    struct Caso
    {
        std::string valuta, digitato, arrotondato, riga;
    };
    TLayWindow& w = verdi();
    for (const Caso& c : {Caso{"", "150,50", "151", "L 151"}, Caso{"E", "150,505", "150,51", "€ 150,51"}}) {
        SCOPED_TRACE(c.digitato);
        core::_PrezziStruct->Valuta = c.valuta;
        std::string importo = c.digitato;
        LibreriaConto lib;
        lib.Pagamento = [&](TContabRec& rec, bool) {
            rec.Importo = importo;
            return true;
        };
        TContabWindow conto(w, lib);
        conto.Carica();
        conto.CmNuovoPagamento();
        conto.CmNuovaScadenza();
        for (const ListaConto l : {ListaConto::Pagamenti, ListaConto::Scadenze})
            ASSERT_NE(conto.Lista(l).Riga(0).find(c.riga), std::string::npos) << conto.Lista(l).Riga(0);
        const double atteso = dbkit::atolE(c.arrotondato);
        EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, atteso);
        EXPECT_DOUBLE_EQ(conto.TotaleScadenze().Valore(), atteso);
        TContabRec rec;
        ASSERT_TRUE(w.Contab().Cerca());
        while (w.Contab().IsCliente(&rec))
            EXPECT_EQ(rec.Importo, c.arrotondato);

        // Modified to the same typed amount plus one: rounded in the same way.
        importo = c.valuta.empty() ? "200,50" : "200,505";
        conto.Attiva = ListaConto::Pagamenti;
        conto.Lista(ListaConto::Pagamenti).Select(0);
        conto.CmModifica();
        const std::vector<std::string> prima = conto.Lista(ListaConto::Pagamenti).Righe();
        const double acconti = core::_PrezziStruct->Acconti;
        conto.Carica(); // read back: nothing moves
        EXPECT_EQ(conto.Lista(ListaConto::Pagamenti).Righe(), prima);
        EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, acconti);
        EXPECT_DOUBLE_EQ(acconti, c.valuta.empty() ? 201 : 200.51);
        ASSERT_TRUE(w.Contab().CancellaCartella(kVerdi, 0));
    }
}

// A payment of 150,50 with a stamp duty of 2,00 is 152,50 in the ledger's line, in the paid total and
// in the statement; the statement's summary is the view's summary, for a ledger of several movements.
TEST_F(ContoTest, OnePaymentIsOneFigureInTheLineTheTotalsAndTheStatement)
{
    TLayWindow& w = verdi();
    core::TPrezziStruct& p = *core::_PrezziStruct;
    p.Valuta = "E";
    p.Preventivo = 300;
    p.CureFatte = 100; // less than paid: the patient is in credit on what is matured
    int pagati = 0;
    LibreriaConto lib;
    lib.Pagamento = [&](TContabRec& rec, bool) {
        rec.Importo = pagati++ == 0 ? "40" : "150,50";
        rec.ImportoTasse = pagati == 1 ? "" : "2,00";
        return true;
    };
    TContabWindow conto(w, lib);
    conto.Carica();
    conto.CmNuovoPagamento();
    conto.CmNuovoPagamento();
    const ElencoMovimenti& pagamenti = conto.Lista(ListaConto::Pagamenti);
    ASSERT_EQ(pagamenti.GetCount(), 2);
    EXPECT_NE(pagamenti.Riga(1).find("€ 152,50"), std::string::npos) << pagamenti.Riga(1);
    EXPECT_EQ(conto.TestoIncassato(), "INCASSATO € 192,50");
    conto.Carica();
    EXPECT_EQ(conto.TestoIncassato(), "INCASSATO € 192,50");

    std::vector<std::string> righe;
    core::CreaReport(w.Contab(), righe, &p);
    EXPECT_NE(std::find(righe.begin(), righe.end(), TData::today().text() + "\t€ 152,50"), righe.end());
    EXPECT_NE(std::find(righe.begin(), righe.end(), "Totale\t€ 192,50"), righe.end());
    const TContabWindow::Riepilogo schermo = conto.RiepilogoConto();
    const char* voci[4] = {"Preventivo\t", "Maturato\t", "Saldo Parziale\t", "Saldo Totale\t"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(voci[i]);
        EXPECT_NE(std::find(righe.begin(), righe.end(), voci[i] + std::string("€ ") + schermo.importi[i]),
                  righe.end());
    }
    EXPECT_EQ(schermo.importi[2], "-92,50");
    EXPECT_EQ(schermo.importi[3], "107,50");
}

// Payments and due dates in lire and in euro, with stamp duty and the operators' fees, entered in a
// folder of either currency: what the view shows, and the advances the folder's row holds, are what a
// fresh view shows after reading the ledger again.
TEST_F(ContoTest, TotalsAfterAReloadAreThoseShownBefore)
{
    prestazione("11", 100, ieri_, "CD");
    prestazione("21", 33.33, ieri_, "CD");
    struct Movimento
    {
        std::int16_t tipo;
        std::string valuta, importo, tasse;
        bool quote;
    };
    const std::vector<Movimento> movimenti{{0, "E", "150,505", "2,00", true},
                                           {0, "", "100000", "", false},
                                           {2, "E", "33,333", "", false},
                                           {2, "", "25000", "1000", false},
                                           {0, "E", "0,10", "", true}};
    for (const std::string valutaCartella : {"E", ""}) {
        SCOPED_TRACE("folder in " + (valutaCartella.empty() ? std::string("lire") : valutaCartella));
        TLayWindow& w = verdi();
        ASSERT_TRUE(w.Contab().Cerca() && w.Contab().CancellaCartella(w.Contab().Codice(), 0));
        core::TPrezziStruct& p = *core::_PrezziStruct;
        p.Valuta = valutaCartella;
        p.Preventivo = 133.33;
        p.Acconti = 0;
        p.Cambiato = true;
        ASSERT_TRUE(w.Cartelle().SalvaPrezzi(p, w.ElencoCartelle().Corrente()));
        std::size_t prossimo = 0;
        LibreriaConto lib;
        lib.Pagamento = [&](TContabRec& rec, bool) {
            const Movimento& m = movimenti[prossimo++];
            rec.Valuta = m.valuta;
            rec.Importo = m.importo;
            rec.ImportoTasse = m.tasse;
            rec.Dottore = "AB";
            rec.Descrizione = "Movimento " + std::to_string(prossimo);
            rec.QuoteOperatori = m.quote ? 1 : 0;
            return true;
        };
        TContabWindow conto(w, lib);
        conto.Carica();
        for (const Movimento& m : movimenti)
            m.tipo == 0 ? conto.CmNuovoPagamento() : conto.CmNuovaScadenza();
        ASSERT_EQ(prossimo, movimenti.size());
        EXPECT_GT(conto.Lista(ListaConto::Competenze).GetCount(), 0);
        const auto mostrato = [](TContabWindow& c) {
            return std::vector<std::string>{c.TestoIncassato(),
                                            c.TestoFatturato(),
                                            c.TestoScadenzario(),
                                            c.RiepilogoConto().importi[0],
                                            c.RiepilogoConto().importi[1],
                                            c.RiepilogoConto().importi[2],
                                            c.RiepilogoConto().importi[3]};
        };
        const std::vector<std::string> prima = mostrato(conto);
        std::array<std::vector<std::string>, 4> righe;
        for (std::size_t i = 0; i < 4; ++i)
            righe[i] = conto.Lista(ListaConto(i)).Righe();

        // The advances the folder's row holds are those shown.
        core::TPrezziStruct riletto(0, 0);
        ASSERT_TRUE(w.Cartelle().Carica(nullptr, nullptr, &riletto, w.ElencoCartelle().Corrente()));
        EXPECT_EQ(dbkit::Punteggia(riletto.Acconti, p.Valuta), dbkit::Punteggia(p.Acconti, p.Valuta));

        p.Acconti = riletto.Acconti;
        TContabWindow dopo(w, lib);
        dopo.Carica();
        EXPECT_EQ(mostrato(dopo), prima);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(dopo.Lista(ListaConto(i)).Righe(), righe[i]) << i;
        w.ChiudiPaziente();
    }
}

// Cents summed as doubles drift (ten payments of 0,10 made 0,9999999999999999 of advances, three
// invoices of 0,10 told the invoice dialog 0,30000000000000004): the totals are whole cents, and what
// goes back into the folder's row and to the dialog is the figure shown.
TEST_F(ContoTest, TotalsOfManyCentsAreExact)
{
    TLayWindow& w = verdi();
    core::TPrezziStruct& p = *core::_PrezziStruct;
    p.Valuta = "E";
    p.Acconti = 0;
    std::vector<double> detti;
    LibreriaConto lib;
    lib.Pagamento = [](TContabRec& rec, bool) {
        rec.Importo = "0,10";
        rec.Descrizione = "Acconto";
        return true;
    };
    lib.Fattura = fatture(detti, "0,10");
    TContabWindow conto(w, lib);
    conto.Carica();
    for (int i = 0; i < 10; ++i)
        conto.CmNuovoPagamento();
    for (int i = 0; i < 4; ++i)
        conto.CmNuovaFattura();
    EXPECT_EQ(conto.Acconti(), core::Importo::Unita(100, core::Importo::Valuta::Euro));
    EXPECT_EQ(p.Acconti, 1.0);
    EXPECT_EQ(detti, (std::vector<double>{0, 0.1, 0.2, 0.3}));
    EXPECT_EQ(conto.Fatturato(), core::Importo::Unita(40, core::Importo::Valuta::Euro));
    core::TPrezziStruct riletto(0, 0);
    ASSERT_TRUE(w.Cartelle().Carica(nullptr, nullptr, &riletto, w.ElencoCartelle().Corrente()));
    EXPECT_EQ(riletto.Acconti, 1.0);

    // Loading sums the same payments again: nothing to correct.
    p.Cambiato = false;
    TContabWindow dopo(w, lib);
    dopo.Carica();
    EXPECT_FALSE(p.Cambiato);
    EXPECT_EQ(dopo.TestoIncassato(), "INCASSATO € 1,00");
}

// With [Quote operatori] "Data" 0 a fee takes its treatment's date, and the paying operator's own,
// which has no treatment, today's.
TEST_F(ContoTest, WithTheTreatmentsDateRuleThePayersFeeIsDatedToday)
{
    ASSERT_TRUE(impostazioni().writeString("Quote operatori", "Data", "0"));
    prestazione("11", 100, ieri_, "CD");
    TLayWindow& w = verdi();
    core::_PrezziStruct->Preventivo = 100;
    LibreriaConto lib;
    lib.Pagamento = [](TContabRec& rec, bool) {
        rec.Importo = "100";
        rec.Dottore = "AB";
        rec.QuoteOperatori = 1;
        return true;
    };
    TContabWindow conto(w, lib);
    conto.Carica();
    conto.CmNuovoPagamento();
    std::vector<std::pair<std::string, std::string>> quote; // operator, date
    TContabRec rec;
    ASSERT_TRUE(w.Contab().Cerca());
    while (w.Contab().IsCliente(&rec))
        if (rec.Tipo == kTipoCompetenza) quote.emplace_back(rec.Dottore, rec.Data);
    EXPECT_EQ(quote, (std::vector<std::pair<std::string, std::string>>{{"CD", ieri_.text()},
                                                                       {"AB", TData::today().text()}}));
}

TEST_F(ContoTest, NoFeesWhenTheFinalPriceIsZero)
{
    prestazione("11", 100, ieri_, "CD");
    movimento(0, 100, TData::today());
    TLayWindow& w = verdi();
    core::TPrezziStruct& p = *core::_PrezziStruct;
    const struct
    {
        double preventivo;
        std::int16_t sconto;
        std::size_t quote;
    } casi[] = {{100, 100, 0}, {0, 0, 0}, {100, 0, 2}}; // the last one shows the treatment counts
    for (const auto& c : casi) {
        p.Preventivo = c.preventivo;
        p.Sconto = c.sconto;
        TContabRec pagamento;
        pagamento.Data = TData::today().text();
        pagamento.Dottore = "AB";
        TContabWindow conto(w);
        conto.Carica(); // the payment of the fixture, the only one
        conto.CalcolaCompetenze(pagamento);
        EXPECT_EQ(conto.Lista(ListaConto::Competenze).Righe().size(), c.quote) << c.preventivo;
        EXPECT_EQ(libro(w).size(), c.quote + 1) << c.preventivo;
    }
}

TEST_F(ContoTest, OneWorkstationInvoicesAtATime)
{
    TLayWindow& w = verdi();
    const std::string fileLock = w.Registro().PercorsoFileLock();
    auto altra = altraPostazione("altro");
    ASSERT_TRUE(altra);
    auto suaGuardia = guardiaAltrove(w, altra.get());
    std::string titolare;

    int fatture = 0;
    LibreriaConto lib = contaFatture(fatture);
    TContabWindow conto(w, lib);
    conto.CmNuovaFattura();
    EXPECT_EQ(fatture, 0);
    ASSERT_FALSE(ui_.boxes.empty());
    EXPECT_EQ(ui_.boxes.back().text, TestoFatturazioneInCorso("altro"));
    EXPECT_EQ(ui_.boxes.back().caption, "Attenzione");
    EXPECT_EQ(ui_.boxes.back().buttons, ui::Buttons::Ok); // nothing to override it with

    // A second guard of the other workstation is refused as well; the holder's session ending frees it.
    TGuardiaFatturazione mia;
    EXPECT_EQ(mia.Prendi(db_, fileLock, "prova", titolare), core::TLockPaziente::Esito::InUso);
    EXPECT_EQ(titolare, "altro");
    suaGuardia.reset();
    altra.reset();
    conto.CmNuovaFattura();
    EXPECT_EQ(fatture, 1);

    // While this workstation invoices, the other one is kept out.
    lib.Fattura = [&](TContabRec&, bool, double&, const core::TContabRecAn*, const RegistraFatturaConto&) {
        auto terza = altraPostazione("terza");
        TGuardiaFatturazione g;
        std::string chi;
        EXPECT_EQ(g.Prendi(terza.get(), fileLock, "terza", chi), core::TLockPaziente::Esito::InUso);
        ++fatture;
        return false;
    };
    TContabWindow altroConto(w, lib);
    altroConto.CmNuovaFattura();
    EXPECT_EQ(fatture, 2);
    // ... and free again afterwards.
    auto quarta = altraPostazione("quarta");
    TGuardiaFatturazione g;
    EXPECT_EQ(g.Prendi(quarta.get(), fileLock, "quarta", titolare), core::TLockPaziente::Esito::Preso);
}

TEST_F(ContoTest, TheInvoicingGuardsFailureIsOneBoxFromTheView)
{
    TLayWindow& w = verdi();
    int fatture = 0;
    TContabWindow conto(w, contaFatture(fatture));
    // The lock table is gone: the guard cannot be taken and the engine says why.
    const std::string fileLock = w.Registro().PercorsoFileLock();
    std::filesystem::remove(fileLock);
    std::filesystem::create_directory(fileLock);
    const std::size_t prima = ui_.boxes.size();
    conto.CmNuovaFattura();
    EXPECT_EQ(fatture, 0);
    ASSERT_EQ(ui_.boxes.size(), prima + 1);
    EXPECT_EQ(ui_.boxes.back().caption, dbkit::kCaptionErrori);
    EXPECT_NE(ui_.boxes.back().text.find(fileLock), std::string::npos);
}

// An invoice with stamp duty counts in full in the invoiced total the view shows, while the invoice
// dialog is told what of the treatments' prices is invoiced: the stamp duty is no part of them.
TEST_F(ContoTest, TheInvoiceDialogIsToldTheInvoicedPricesWithoutTheStampDuty)
{
    TLayWindow& w = verdi();
    core::_PrezziStruct->Valuta = "E";
    std::vector<double> detti;
    LibreriaConto lib;
    lib.Fattura = fatture(detti, "100,00", "2,00");
    TContabWindow conto(w, lib);
    conto.Carica();
    conto.CmNuovaFattura();
    conto.CmNuovaFattura();
    EXPECT_EQ(detti, (std::vector<double>{0, 100}));
    EXPECT_EQ(conto.TestoFatturato(), "FATTURATO € 204,00");
    conto.Carica();
    conto.CmNuovaFattura();
    EXPECT_DOUBLE_EQ(detti.back(), 200);
}

// Workstations that share the data folder without the network setting share the numbering all the same.
class ContoSenzaRete : public ContoTest
{
protected:
    bool inRete() const override { return false; }
};

TEST_F(ContoSenzaRete, InvoicingAndDeletingAnInvoiceWaitForTheGuard)
{
    movimento(1, 100, ieri_, "12");
    TLayWindow& w = verdi();
    ASSERT_FALSE(dbkit::ReteAttiva());
    auto altra = altraPostazione("altro");
    ASSERT_TRUE(altra);
    auto suaGuardia = guardiaAltrove(w, altra.get());
    int fatture = 0;
    TContabWindow conto(w, contaFatture(fatture));
    conto.Carica();
    conto.CmNuovaFattura();
    EXPECT_EQ(fatture, 0);
    EXPECT_TRUE(ui_.hasText(TestoFatturazioneInCorso("altro")));

    ui_.boxes.clear();
    conto.Attiva = ListaConto::Fatture;
    conto.Lista(ListaConto::Fatture).Select(0);
    ui_.answer(ui::Answer::Ok);
    conto.CmCancella();
    EXPECT_TRUE(ui_.hasText(TestoFatturazioneInCorso("altro")));
    EXPECT_EQ(conto.Lista(ListaConto::Fatture).GetCount(), 1);
    EXPECT_EQ(libro(w).size(), 1u);

    suaGuardia.reset();
    conto.CmNuovaFattura();
    EXPECT_EQ(fatture, 1);
}

TEST_F(ContoTest, InvoicesAreMadeOutToThePayerAndCountedOnceStored)
{
    prestazione("11", 100, ieri_, "CD");
    TLayWindow& w = verdi();
    w.Contesto().anF->CognomeF = "ROSSI";
    w.Contesto().anF->NomeF = "ANNA";
    core::_PrezziStruct->Preventivo = 100;
    core::TContabRecAn intestatario;
    int chiamate = 0;
    std::string importo = "150";
    bool conIncasso = false;
    LibreriaConto lib;
    // The invoice dialog posts what it confirms, as the library does: the invoice, and with "Reg.
    // incasso" its payment by the patient's operator, the fees asked by "Incasso per operatore".
    lib.Fattura = [&](TContabRec& rec, bool nuovo, double&, const core::TContabRecAn* an,
                      const RegistraFatturaConto& registra) {
        ++chiamate;
        if (an) intestatario = *an;
        core::FatturaDaRegistrare f;
        f.fattura = rec;
        f.fattura.Data = TData::today().text();
        f.fattura.Importo = importo;
        f.fattura.Numero = "13";
        EXPECT_EQ(f.fattura.Auto != 0, !nuovo);
        if (an) f.intestatario = *an;
        if (conIncasso) {
            f.fattura.QuoteOperatori = 1;
            TContabRec pagamento;
            pagamento.Data = f.fattura.Data;
            pagamento.Importo = importo;
            pagamento.Dottore = "AB";
            pagamento.Descrizione = "Fattura n. 13";
            f.incasso = pagamento;
        }
        return registra(f).salvato;
    };
    TContabWindow conto(w, lib);
    conto.CmNuovaFattura();
    EXPECT_EQ(intestatario.Cognome, "ROSSI");
    EXPECT_EQ(intestatario.Nome, "ANNA");
    ASSERT_EQ(conto.Lista(ListaConto::Fatture).GetCount(), 1);
    EXPECT_DOUBLE_EQ(conto.Fatturato().Valore(), 150);

    // Changed in the dialog: the total moves by the difference.
    importo = "250";
    conto.Attiva = ListaConto::Fatture;
    conto.Lista(ListaConto::Fatture).Select(0);
    conto.CmModifica();
    EXPECT_DOUBLE_EQ(conto.Fatturato().Valore(), 250);
    EXPECT_NE(conto.Lista(ListaConto::Fatture).Riga(0).find("L 250"), std::string::npos);
    EXPECT_EQ(conto.Lista(ListaConto::Fatture).GetCount(), 1);

    // With its payment recorded too, the lists and totals follow what the posting stored: the payment,
    // its fees (CD's 40% of the treatment, the payer's debit) and the advances, also on the folder's row.
    conIncasso = true;
    importo = "100";
    conto.CmNuovaFattura();
    EXPECT_EQ(conto.Lista(ListaConto::Fatture).GetCount(), 2);
    EXPECT_EQ(conto.Lista(ListaConto::Pagamenti).GetCount(), 1);
    EXPECT_EQ(conto.Lista(ListaConto::Competenze).GetCount(), 2);
    EXPECT_DOUBLE_EQ(conto.Fatturato().Valore(), 350);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 100);
    EXPECT_EQ(conto.TestoIncassato(), "INCASSATO L. 100");
    EXPECT_EQ(chiamate, 3);
    using Riga = std::tuple<int, double, std::string>;
    EXPECT_EQ(libro(w), (std::vector<Riga>{
                            {1, 250, ""}, {1, 100, ""}, {0, 100, "AB"}, {10, 40, "CD"}, {10, -40, "AB"}}));
    core::TPrezziStruct riletto(0, 0);
    ASSERT_TRUE(w.Cartelle().Carica(nullptr, nullptr, &riletto, w.ElencoCartelle().Corrente()));
    EXPECT_DOUBLE_EQ(riletto.Acconti, 100);

    // What the view shows is what a reload reads.
    const std::vector<std::string> fatture = conto.Lista(ListaConto::Fatture).Righe(),
                                   pagamenti = conto.Lista(ListaConto::Pagamenti).Righe();
    const std::string fatturato = conto.TestoFatturato();
    conto.Carica();
    EXPECT_EQ(conto.Lista(ListaConto::Fatture).Righe(), fatture);
    EXPECT_EQ(conto.Lista(ListaConto::Pagamenti).Righe(), pagamenti);
    EXPECT_EQ(conto.Lista(ListaConto::Competenze).GetCount(), 2);
    EXPECT_EQ(conto.TestoFatturato(), fatturato);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 100);
}

// A posting that stores nothing (the folder's row held by another workstation) leaves lists and totals
// as they were; the dialog told it, the view shows no box of its own.
TEST_F(ContoTest, AnInvoicePostingThatFailsChangesNothingInTheView)
{
    TLayWindow& w = verdi();
    RigaPresa presa = rigaPresaAltrove("ROSSI", &core::TCursori::CursoreCartelle, kVerdi);
    ASSERT_TRUE(presa.presa);

    core::EsitoFattura detto;
    LibreriaConto lib;
    lib.Fattura = [&](TContabRec& rec, bool, double&, const core::TContabRecAn*,
                      const RegistraFatturaConto& registra) {
        core::FatturaDaRegistrare f;
        f.fattura = rec;
        f.fattura.Data = TData::today().text();
        f.fattura.Importo = "100";
        f.fattura.Numero = "13";
        TContabRec pagamento;
        pagamento.Data = f.fattura.Data;
        pagamento.Importo = "100";
        f.incasso = pagamento;
        detto = registra(f);
        return true; // as if closed all the same: what counts is what was stored
    };
    TContabWindow conto(w, lib);
    conto.Carica();
    const std::size_t scatole = ui_.boxes.size();
    conto.CmNuovaFattura();
    EXPECT_FALSE(detto.salvato);
    EXPECT_EQ(detto.errore.rfind(core::kFatturaEIncassoNonSalvati, 0), 0u);
    EXPECT_EQ(ui_.boxes.size(), scatole);
    EXPECT_EQ(conto.Lista(ListaConto::Fatture).GetCount(), 0);
    EXPECT_EQ(conto.Lista(ListaConto::Pagamenti).GetCount(), 0);
    EXPECT_DOUBLE_EQ(conto.Fatturato().Valore(), 0);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 0);
    EXPECT_TRUE(libro(w).empty());
}

// Through the accounting library itself: the invoice dialog's OK posts the invoice, its payment and
// the payment's fees by the account view's use case, the advances on the folder's row, and the view
// lists what was stored.
TEST_F(ContoTest, TheLibrarysInvoiceDialogPostsThroughTheAccountView)
{
    prestazione("11", 100000, ieri_, "CD");
    TLayWindow& w = verdi();
    core::_PrezziStruct->Preventivo = 100000;
    ui::ScopedDialog<accounting::TSceltaFatDial> scelta{[](accounting::TSceltaFatDial&) { return false; }};
    int aperti = 0;
    ui::ScopedDialog<accounting::TFatDialog> dialogo{[&](accounting::TFatDialog& d) {
        ++aperti;
        accounting::TFatModello& f = d.Modello();
        f.Pagina1().CmManuale();
        f.Pg1.Importo = "100000";
        f.Pagina1().EvImporto(true);
        f.Testo = "Prestazioni odontoiatriche";
        f.Pg1.RegIncasso = true;
        f.Pg1.IncassoOperatore = true;
        return d.CanClose();
    }};
    TContabWindow conto(w);
    conto.Carica();
    const std::size_t scatole = ui_.boxes.size();
    conto.CmNuovaFattura();
    EXPECT_EQ(aperti, 1);
    EXPECT_EQ(ui_.boxes.size(), scatole) << ui_.boxes.back().text;
    EXPECT_EQ(conto.Lista(ListaConto::Fatture).GetCount(), 1);
    EXPECT_EQ(conto.Lista(ListaConto::Pagamenti).GetCount(), 1);
    EXPECT_EQ(conto.Lista(ListaConto::Competenze).GetCount(), 2);
    EXPECT_EQ(conto.TestoFatturato(), "FATTURATO L. 100.000");
    EXPECT_EQ(conto.TestoIncassato(), "INCASSATO L. 100.000");
    const auto righe = libro(w);
    ASSERT_EQ(righe.size(), 4u);
    EXPECT_EQ(std::get<0>(righe[0]), core::DatabaseContab::Fattura);
    EXPECT_EQ(std::get<0>(righe[1]), core::DatabaseContab::Pagamento);
    EXPECT_EQ(righe[2], (std::tuple<int, double, std::string>{kTipoCompetenza, 40000, "CD"}));
    core::TPrezziStruct riletto(0, 0);
    ASSERT_TRUE(w.Cartelle().Carica(nullptr, nullptr, &riletto, w.ElencoCartelle().Corrente()));
    EXPECT_DOUBLE_EQ(riletto.Acconti, 100000);
}

TEST_F(ContoTest, DeleteAllAsksWithCancelAsTheDefaultAndEmptiesTheLedger)
{
    movimento(0, 100, ieri_);
    movimento(1, 100, ieri_, "5");
    TLayWindow& w = verdi();
    TContabWindow conto(w);
    conto.Carica();
    ui_.answer(ui::Answer::Cancel);
    conto.CmCancellaTutto();
    ASSERT_FALSE(ui_.boxes.empty());
    const ui::Box domanda = ui_.boxes.back();
    EXPECT_EQ(domanda.caption, "Cancella Tutto");
    EXPECT_EQ(domanda.icon, ui::Icon::Error);
    EXPECT_EQ(domanda.defaultButton, 1);
    EXPECT_EQ(libro(w).size(), 2u);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 100);

    conto.CmCancellaTutto();
    EXPECT_TRUE(libro(w).empty());
    EXPECT_EQ(conto.Lista(ListaConto::Pagamenti).GetCount(), 0);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 0);
    EXPECT_DOUBLE_EQ(conto.Fatturato().Valore(), 0);
    EXPECT_TRUE(core::_PrezziStruct->Cambiato);
}

TEST_F(ContoTest, TheStatementIsPreviewedOnlyWithAPrinter)
{
    movimento(0, 100, ieri_);
    TLayWindow& w = verdi();
    TContabWindow senzaStampante(w);
    int anteprime = 0;
    std::string titolo, stampa;
    int pagine = 0;
    const ui::ScopedDialog<dbkit::RichiestaAnteprima> anteprima([&](dbkit::RichiestaAnteprima& r) {
        ++anteprime;
        titolo = r.titolo;
        stampa = r.printout->title();
        const gdi::DeviceCaps caps = gdi::printerCaps(*r.stampante);
        dbkit::Preview v(*r.printout, caps, *r.margine1, *r.margine2, r.fileUtente);
        v.SetupWindow();
        pagine = v.paginazione().maxPage();
        return true;
    });
    senzaStampante.CmAnteprima(); // no printer: nothing
    EXPECT_EQ(anteprime, 0);

    QPrinter stampante;
    const_cast<ContestoCartelle&>(w.Contesto()).stampante = &stampante;
    TContabWindow conto(w);
    conto.CmAnteprima();
    EXPECT_EQ(anteprime, 1);
    EXPECT_EQ(titolo, "Anteprima di stampa");
    EXPECT_EQ(stampa, "Contabilita");
    EXPECT_EQ(pagine, 1);
    const_cast<ContestoCartelle&>(w.Contesto()).stampante = nullptr;
}

TEST_F(ContoTest, TheAdvancesCoveringTheFinalPriceEndTheCure)
{
    TLayWindow& w = verdi();
    impostazioni().writeString("Fattura", "Fine cura", "1");
    core::TPrezziStruct& p = *core::_PrezziStruct;
    p.Preventivo = 100;
    LibreriaConto lib;
    lib.Pagamento = [](TContabRec& rec, bool) {
        rec.Importo = "60";
        return true;
    };
    VistaContoProva vista;
    TContabWindow conto(w, lib);
    conto.SetVista(&vista);
    conto.CmNuovoPagamento();
    EXPECT_EQ(vista.fineCura, 0);
    conto.CmNuovoPagamento();
    EXPECT_EQ(vista.fineCura, 1);
    EXPECT_DOUBLE_EQ(p.Acconti, 120);
}

TEST_F(ContoTest, OnlyTheFocusedListShowsItsSelectionAndGetsItBack)
{
    movimento(0, 100, ieri_);
    movimento(2, 30, TData::today());
    ContoWinView v(verdi(), LibreriaConto{});
    VistaElenco* pagamenti = v.lista(ListaConto::Pagamenti);
    VistaElenco* scadenze = v.lista(ListaConto::Scadenze);
    const auto fuoco = [](VistaElenco* l, QEvent::Type t, Qt::FocusReason r = Qt::TabFocusReason) {
        QFocusEvent e(t, r);
        QCoreApplication::sendEvent(l, &e);
    };
    pagamenti->ScegliRiga(0);
    fuoco(pagamenti, QEvent::FocusIn);
    EXPECT_TRUE(pagamenti->Selezionata(0));
    fuoco(pagamenti, QEvent::FocusOut, Qt::PopupFocusReason); // a menu opens: the selection stays
    EXPECT_TRUE(pagamenti->Selezionata(0));
    fuoco(pagamenti, QEvent::FocusOut);
    scadenze->ScegliRiga(0);
    fuoco(scadenze, QEvent::FocusIn);
    EXPECT_TRUE(!pagamenti->selectionModel()->hasSelection());
    EXPECT_EQ(pagamenti->RigaCorrente(), 0); // remembered
    EXPECT_EQ(v.logica().Attiva, ListaConto::Scadenze);
    fuoco(scadenze, QEvent::FocusOut);
    fuoco(pagamenti, QEvent::FocusIn);
    EXPECT_TRUE(pagamenti->Selezionata(0));
    EXPECT_TRUE(!scadenze->selectionModel()->hasSelection());
    EXPECT_EQ(v.logica().Attiva, ListaConto::Pagamenti);
    EXPECT_EQ(v.logica().Lista(ListaConto::Pagamenti).GetSelIndex(), 0);

    // Shown again from the logic (after a stored movement, say), only the list with the focus shows
    // its chosen line; the other still has its own for when it gets the focus.
    v.logica().Lista(ListaConto::Scadenze).Select(0);
    v.Aggiorna();
    EXPECT_TRUE(pagamenti->Selezionata(0));
    EXPECT_TRUE(!scadenze->selectionModel()->hasSelection());
    EXPECT_EQ(scadenze->RigaCorrente(), 0);
    fuoco(pagamenti, QEvent::FocusOut);
    fuoco(scadenze, QEvent::FocusIn);
    EXPECT_TRUE(scadenze->Selezionata(0));
}

// The four lists are item models over the ledger's records as the logic last gave them: the model
// tester watches each through a reload that adds a line and a delete that takes one away.
TEST_F(ContoTest, TheListsAreItemModelsOfTheLedgersLines)
{
    movimento(0, 100, ieri_);
    movimento(2, 30, TData::today());
    ContoWinView v(verdi(), LibreriaConto{});
    std::vector<std::unique_ptr<QAbstractItemModelTester>> tester;
    for (ListaConto l :
         {ListaConto::Pagamenti, ListaConto::Fatture, ListaConto::Competenze, ListaConto::Scadenze})
        tester.push_back(std::make_unique<QAbstractItemModelTester>(
            v.lista(l)->model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    VistaElenco* pagamenti = v.lista(ListaConto::Pagamenti);
    const ElencoMovimenti& righe = v.logica().Lista(ListaConto::Pagamenti);
    ASSERT_EQ(pagamenti->Righe(), 1);
    EXPECT_EQ(pagamenti->Testo(0).toStdString(), righe.Riga(0));
    EXPECT_EQ(pagamenti->model()->index(0, 0).data(Qt::UserRole).toLongLong(), righe.Movimento(0).Auto);

    movimento(0, 50, TData::today());
    v.logica().Carica();
    ASSERT_EQ(pagamenti->Righe(), 2);
    EXPECT_EQ(v.lista(ListaConto::Scadenze)->Righe(), 1);
    pagamenti->ScegliRiga(1);
    EXPECT_EQ(v.logica().Lista(ListaConto::Pagamenti).GetSelIndex(), 1) << "the chosen row goes to the logic";
    ui_.answer(ui::Answer::Ok);
    QKeyEvent canc(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(pagamenti, &canc);
    EXPECT_EQ(pagamenti->Righe(), 1);
    EXPECT_EQ(pagamenti->Testo(0).toStdString(), v.logica().Lista(ListaConto::Pagamenti).Riga(0));
}

TEST_F(ContoTest, TheViewShowsTheListsAndTakesEnterAndDelete)
{
    movimento(0, 100, ieri_);
    movimento(2, 30, TData::today());
    movimento(2, 40, TData::today() + 1);
    TLayWindow& w = verdi();
    std::vector<bool> dialoghi;
    LibreriaConto lib;
    lib.Pagamento = [&](TContabRec&, bool nuovo) {
        dialoghi.push_back(nuovo);
        return false;
    };
    ContoWinView v(w, lib);
    EXPECT_EQ(v.totale(ListaConto::Pagamenti)->text(), "INCASSATO L. 100");
    EXPECT_EQ(v.totale(ListaConto::Scadenze)->text(), "SCADENZARIO L. 70");
    VistaElenco* scadenze = v.lista(ListaConto::Scadenze);
    ASSERT_EQ(scadenze->Righe(), 2);
    EXPECT_EQ(scadenze->Colore(0), QColor(Qt::gray)); // reached
    EXPECT_EQ(scadenze->Colore(1), QColor(Qt::black));
    EXPECT_TRUE(scadenze->isEnabled());

    VistaElenco* pagamenti = v.lista(ListaConto::Pagamenti);
    pagamenti->ScegliRiga(0);
    QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(pagamenti, &invio);
    EXPECT_EQ(dialoghi, (std::vector<bool>{false}));
    ui_.answer(ui::Answer::Cancel);
    QKeyEvent canc(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(pagamenti, &canc);
    EXPECT_EQ(ui_.boxes.back().text, "Conferma Cancellazione");
    EXPECT_EQ(pagamenti->Righe(), 1);

    // Alt+F2 as the menu shows it: a new payment.
    v.show();
    QApplication::setActiveWindow(&v);
    pagamenti->setFocus();
    QTest::keyClick(pagamenti, Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(dialoghi, (std::vector<bool>{false, true}));

    // Without the accounting library the key tells it in the application's error box.
    clinora::test::TempFolder vuota;
    const_cast<ContestoCartelle&>(w.Contesto()).caricaLibreria = [&](const std::string& nome) {
        return module::Module::load(vuota.path(), nome);
    };
    {
        ContoWinView senzaLibreria(w);
        senzaLibreria.lista(ListaConto::Pagamenti)->ScegliRiga(0);
        QCoreApplication::sendEvent(senzaLibreria.lista(ListaConto::Pagamenti), &invio);
        EXPECT_EQ(ui_.boxes.back().caption, "Gestione Errori");
    }
    const_cast<ContestoCartelle&>(w.Contesto()).caricaLibreria = {};

    // Without the patient's lock the lists take nothing.
    w.SbloccaPaziente();
    ContoWinView soloLettura(w, lib);
    EXPECT_FALSE(soloLettura.lista(ListaConto::Pagamenti)->isEnabled());
}

// The holder of the guard is a workstation of its own, killed as a crash would end it.
TEST(GuardiaFatturazione, AWorkstationThatDiesLetsTheNextOneInvoice)
{
    using Esito = core::TLockPaziente::Esito;
    clinora::test::RecordingUi ui;
    const std::filesystem::path cartella = clinora::test::uniqueTempPath("clinora-guardia");
    const std::filesystem::path lock = cartella / "lock";
    std::filesystem::create_directories(lock);
    const std::string fileLock = (lock / "ct_lock.db").string();

    clinora::test::Figlio figlio([&](int su, int giu) {
        if (engine::Engine::open() != engine::rc::Ok) return 1;
        engine::SessionOptions o;
        o.lockFolder = lock;
        o.privateFolder = cartella / "figlio";
        std::filesystem::create_directories(o.privateFolder);
        o.user = "figlio";
        engine::Result r = 0;
        std::unique_ptr<engine::Session> s = engine::Session::start(o, &r);
        if (!s || s->openDatabase() != engine::rc::Ok) return 1;
        TGuardiaFatturazione g;
        std::string titolare;
        clinora::test::scriviByte(su, g.Prendi(s.get(), fileLock, "figlio", titolare) == Esito::Preso ? 'k'
                                                                                                      : 'e');
        clinora::test::leggiByte(giu); // held until killed
        return 0;
    });
    ASSERT_TRUE(figlio.avviato());
    ASSERT_EQ(figlio.risposta(), 'k');

    auto sessione = clinora::test::startTestSession(lock, cartella / "privata");
    ASSERT_TRUE(sessione);
    {
        TGuardiaFatturazione g;
        std::string titolare;
        EXPECT_EQ(g.Prendi(sessione.get(), fileLock, "prova", titolare), Esito::InUso);
        EXPECT_EQ(titolare, "figlio");
    }
    figlio.uccidi();
    TGuardiaFatturazione g;
    std::string titolare;
    EXPECT_EQ(g.Prendi(sessione.get(), fileLock, "prova", titolare), Esito::Preso) << titolare;
    clinora::test::stopTestSession(sessione);
    clinora::test::removeFolder(cartella);
}

} // namespace clinora::folder::test
