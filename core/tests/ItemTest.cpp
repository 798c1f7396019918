// Chart treatment nodes: every money move of an edit and of a change of done state, observed on a
// fake summary; prices across currencies; the done state of parents; the clipboard block.
#include "core/Item.h"
#include "core/ArrayOfItem.h"
#include "core/ModTerapieDialog.h"
#include "dbkit/Data.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace clinora::core::test {
namespace {

using clinora::test::ExpectedBox;

// A summary in euro that records every move made on it.
class RiepilogoFinto final : public RiepilogoPrezzi
{
public:
    // The move is kept as it was passed in, before any conversion to the currency of the summary.
    struct Mossa
    {
        VocePrezzi voce;
        double importo;
        std::string valuta;
    };
    // The object installs itself as the summary in use and remembers the one before it. Tests
    // therefore create it ahead of the treatments they act on.
    RiepilogoFinto() : prezzi(0, 0), precedente_(InstallaRiepilogo(this)) { prezzi.Valuta = "E"; }
    // Putting the earlier summary back matters because these objects are short-lived, one for each
    // case of a loop. Otherwise the installed pointer would outlive its object.
    ~RiepilogoFinto() override { InstallaRiepilogo(precedente_); }
    TPrezziStruct* Prezzi() override { return &prezzi; }
    void Muovi(VocePrezzi voce, double importo, std::string_view valuta) override
    {
        mosse.push_back({voce, importo, std::string(valuta)});
        // The base class does the real work of converting the amount and adding it to prezzi, so
        // the totals are those of the production code and only the list of moves is added here.
        RiepilogoPrezzi::Muovi(voce, importo, valuta);
    }
    TPrezziStruct prezzi;
    std::vector<Mossa> mosse;

private:
    RiepilogoPrezzi* precedente_;
};

// In these tests Fatto is 0 for to do, 1 for done and 2 for partly done. Stato 1 excludes the
// entry from the sums, and Convenzione 1 counts it under the agreement total too. A done entry
// gets a fixed past date, so that a date set by the code can be told apart from it.
TClinicaRec voce(double prezzo, std::string valuta = "E", short fatto = 0, short stato = 0, short conv = 0)
{
    TClinicaRec r;
    r.Dente = "16";
    r.Terapia = "OTT";
    r.Descrizione = "Otturazione";
    r.Dottore = "AB";
    r.Prezzo = prezzo;
    r.Valuta = std::move(valuta);
    r.Fatto = fatto;
    r.Stato = stato;
    r.Convenzione = conv;
    if (fatto == 1) r.DataFatto = "01/02/2003";
    return r;
}

// A tooth node with one treatment over `rec`; the treatment is returned.
struct Dente
{
    // The tooth owns the treatment, so terapia stays valid for as long as this object lives and
    // its child is not removed.
    explicit Dente(const TClinicaRec& rec) : dente(rec, nullptr) { terapia = dente.AggiungiDato(rec); }
    Item dente;
    Item* terapia;
};

const std::string kOggi = dbkit::TData::today().text();

// One row of the money table: the record before, the action on it and the totals expected after
// it. The summary starts at 0, so each total equals the sum of the moves. The last member is an
// extra check that a row may leave out.
struct CasoSoldi
{
    const char* nome;
    TClinicaRec prima;
    std::function<void(Item&)> azione;
    bool scadenze;
    double preventivo, convenzione, fatte; // expected moves (sum per amount)
    std::function<void(const Item&)> controlla = {};
};

TEST(ItemSoldi, EveryCaseMovesTheSummaryAsItShould)
{
    // Builds an edit that changes only what f touches. The current record is copied, altered and
    // handed to Modifica as a second node under the same parent, so every other field compares
    // equal.
    auto modifica = [](std::function<void(TClinicaRec&)> f) {
        // f is copied into the inner function, because that one is stored in the table and runs
        // after the outer call has returned.
        return [f](Item& t) {
            TClinicaRec nuovo = t.Rec;
            f(nuovo);
            Item altro(nuovo, t.Padre());
            t.Modifica(&altro);
        };
    };
    auto segna = [](short nuovo, short vecchio) {
        // The new state comes first and the old one second. No window, operator list or diary is
        // passed, so what is left to observe is the record and the money.
        return [=](Item& t) { t.SetFatto(nuovo, vecchio, nullptr, nullptr, nullptr); };
    };
    // An edit takes the old contribution off and puts the new one on. A done agreement entry of 50
    // counts in all three totals, so excluding it gives -50 in each. With due dates the done total
    // does not follow, though the estimate still does: 80 to 100 gives 20 there and 0 for the done
    // part.
    const std::vector<CasoSoldi> casi = {
        {"done 100 marked to do", voce(100, "E", 1), segna(0, 1), false, 0, 0, -100,
         [](const Item& t) { EXPECT_EQ(t.Rec.DataFatto, ""); }},
        {"to do 100 marked done", voce(100), segna(1, 0), false, 0, 0, 100,
         [](const Item& t) { EXPECT_EQ(t.Rec.DataFatto, kOggi); }},
        {"done marked to do with due dates", voce(100, "E", 1), segna(0, 1), true, 0, 0, 0,
         [](const Item& t) { EXPECT_EQ(t.Rec.DataFatto, "01/02/2003"); }},
        {"to do marked done with due dates", voce(100), segna(1, 0), true, 0, 0, 0,
         [](const Item& t) { EXPECT_EQ(t.Rec.DataFatto, kOggi); }},
        {"excluded done marked to do", voce(100, "E", 1, 1), segna(0, 1), false, 0, 0, 0},
        {"edit excludes a done agreement 50", voce(50, "E", 1, 0, 1),
         modifica([](TClinicaRec& r) { r.Stato = 1; }), false, -50, -50, -50},
        {"edit only turns agreement on", voce(80), modifica([](TClinicaRec& r) { r.Convenzione = 1; }), false,
         0, 80, 0},
        {"edit only turns agreement off", voce(80, "E", 0, 0, 1),
         modifica([](TClinicaRec& r) { r.Convenzione = 0; }), false, 0, -80, 0},
        {"edit price 80 to 100 to do", voce(80), modifica([](TClinicaRec& r) { r.Prezzo = 100; }), false, 20,
         0, 0},
        {"edit price of a done agreement", voce(80, "E", 1, 0, 1),
         modifica([](TClinicaRec& r) { r.Prezzo = 100; }), false, 20, 20, 20},
        {"edit price of a done one with due dates", voce(80, "E", 1),
         modifica([](TClinicaRec& r) { r.Prezzo = 100; }), true, 20, 0, 0},
        {"edit includes an excluded one", voce(70, "E", 0, 1), modifica([](TClinicaRec& r) { r.Stato = 0; }),
         false, 70, 0, 0},
        {"edit of an excluded one that stays excluded", voce(70, "E", 0, 1),
         modifica([](TClinicaRec& r) { r.Prezzo = 90; }), false, 0, 0, 0},
        // Currencies: every amount in the summary's currency before it moves.
        {"lire treatment marked done", voce(193627, ""), segna(1, 0), false, 0, 0, 100},
        {"edit from lire to euro", voce(193627, ""), modifica([](TClinicaRec& r) {
             // 193627 lire are 100 euro at 1936,27, so a new price of 150 euro moves the estimate
             // by 50.
             r.Prezzo = 150;
             r.Valuta = "E";
         }),
         false, 50, 0, 0},
        {"edit from euro to lire, agreement on", voce(100, "E", 0, 0, 0), modifica([](TClinicaRec& r) {
             // 387254 lire are 200 euro. The estimate rises from 100 to 200, and the agreement
             // total receives the full 200 because the entry was not under the agreement before.
             r.Prezzo = 387254;
             r.Valuta = "";
             r.Convenzione = 1;
         }),
         false, 100, 200, 0},
    };
    for (const CasoSoldi& c : casi) {
        SCOPED_TRACE(c.nome);
        RiepilogoFinto riepilogo;
        // The flag has to be set before the action, which reads it to decide whether the done
        // total moves.
        riepilogo.prezzi.Clin_Scad = c.scadenze ? 1 : 0;
        Dente d(c.prima);
        c.azione(*d.terapia);
        EXPECT_NEAR(riepilogo.prezzi.Preventivo, c.preventivo, 1e-9);
        EXPECT_NEAR(riepilogo.prezzi.PrevConv, c.convenzione, 1e-9);
        EXPECT_NEAR(riepilogo.prezzi.CureFatte, c.fatte, 1e-9);
        // The summary counts as changed exactly when at least one move was made, so an edit
        // without effect on the money leaves it unmarked.
        EXPECT_EQ(riepilogo.prezzi.Cambiato, !riepilogo.mosse.empty());
        for (const auto& m : riepilogo.mosse)
            EXPECT_NE(m.importo, 0) << "a move of nothing";
        if (c.controlla) c.controlla(*d.terapia);
        // The mark is demanded where the done state or the money changed. The edit of an entry
        // that stays excluded does neither, so nothing is claimed about its mark.
        if (d.terapia->Rec.Fatto != c.prima.Fatto || !riepilogo.mosse.empty()) {
            EXPECT_EQ(d.terapia->Azione(), Item::Modificato);
        }
    }
}

TEST(ItemSoldi, PricesConvertEachEntryFromItsOwnCurrency)
{
    TClinicaRec escluso = voce(50);
    escluso.Stato = 1;
    EXPECT_EQ(GetPrezzo(nullptr, "E"), 0);
    {
        Item t(escluso, nullptr);
        Item figlio(escluso, &t);
        // An excluded entry counts as 0 whatever its price, and so does a null pointer.
        EXPECT_EQ(GetPrezzo(&figlio, "E"), 0);
    }
    Dente d(voce(100, "E", 1));
    // The treatment itself costs 100 euro, this sub-entry adds 100 and the excluded one adds
    // nothing, which gives 200, or 387254 lire. Of the done entries only the treatment counts: the
    // sub-entry in lire is still to do and the other one is excluded.
    d.terapia->AggiungiDato(voce(193627, "", 0)); // a sub-entry in lire: 100 euro
    d.terapia->AggiungiDato(voce(30, "E", 1, 1)); // excluded
    EXPECT_DOUBLE_EQ(GetPrezzo(d.terapia->Figli()[0].get(), "E"), 100);
    EXPECT_DOUBLE_EQ(GetPrezzoTotale(d.terapia, "E"), 200);
    EXPECT_DOUBLE_EQ(GetPrezzoTotale(d.terapia, ""), 387254);
    EXPECT_DOUBLE_EQ(GetPrezzoTotaleFatto(d.terapia, "E"), 100);
}

TEST(ItemSoldi, TheDialogEditMovesOnlyWhenConfirmed)
{
    ui::ScriptedUi ui;
    RiepilogoFinto riepilogo;
    Dente d(voce(80));
    TListBoxData operatori;
    operatori.AddString("AB - ROSSI", 0x0000FF);
    operatori.AddString("CD - BIANCHI", 0x00FF00);
    const std::vector<std::string> tipi{"CO", "PR"};

    // The scripted dialog reads this variable by reference, so the same script can play Cancel
    // first and OK later.
    bool risposta = false;
    const ui::ScopedDialog<TModTerapieDialog> finto([&](TModTerapieDialog& dlg) {
        // SetupWindow has to run first, since it selects the operator of the record in the list
        // that the next check reads.
        dlg.SetupWindow();
        EXPECT_EQ(dlg.operatoreScelto(), dlg.Dati.Dottore == "AB" ? 0 : 1);
        // The changes go into Dati, the dialog's own copy. They reach the record when CanClose
        // accepts them, and with risposta false CanClose is not even called.
        dlg.Dati.Prezzo = "100,00";
        dlg.CambiaOperatore(1);
        dlg.CambiaTipo(1);
        return risposta && dlg.CanClose();
    });
    const TClinicaRec prima = d.terapia->Rec;
    EXPECT_FALSE(d.terapia->Modifica({}, &operatori, tipi, 0));
    EXPECT_EQ(d.terapia->Rec, prima) << "cancel leaves the record";
    EXPECT_TRUE(riepilogo.mosse.empty());

    risposta = true;
    EXPECT_TRUE(d.terapia->Modifica({}, &operatori, tipi, 0));
    EXPECT_DOUBLE_EQ(d.terapia->Rec.Prezzo, 100);
    EXPECT_EQ(d.terapia->Rec.Dottore, "CD");
    // The colour comes from the list entry of the chosen operator; the dialog has no field of its
    // own for it here.
    EXPECT_EQ(d.terapia->Rec.Colore, 0x00FF00);
    EXPECT_EQ(d.terapia->Rec.Tipo, "PR");
    EXPECT_EQ(d.terapia->Rec.Dente, "16");
    // The price went from 80 to 100 on an entry that is to do, so 20 goes to the estimate.
    EXPECT_DOUBLE_EQ(riepilogo.prezzi.Preventivo, 20);

    // Read-only: OK cannot pass; a tooth node is refused with its box.
    EXPECT_FALSE(d.terapia->Modifica({}, &operatori, tipi, 1));
    ui.expect(ExpectedBox(ui::Answer::Ok)
                  .caption("Modifica")
                  .text("Impossibile modificare\n\nl'elemento selezionato"));
    EXPECT_FALSE(d.dente.Modifica({}, &operatori, tipi, 0));
}

TEST(ItemSoldi, TheTreatmentDialogRefusesBadDatesAndMissingTexts)
{
    ui::ScriptedUi ui;
    TClinicaRec rec = voce(80);
    const std::vector<std::string> tipi{"CO"};
    struct Caso
    {
        const char* nome;
        std::function<void(TTrasferimentoTerapia&)> cambia;
        const char* caption;
        const char* testo;
    };
    // The two date cases are refused with a caption of their own, the others share one text.
    // 31/02/2003 has the right form but is no day of the calendar.
    const std::vector<Caso> casi = {
        {"bad date", [](auto& t) { t.Data = "31/02/2003"; }, "Data non valida", nullptr},
        {"bad date done", [](auto& t) { t.DataFatto = "99/99/99"; }, "Data non valida", nullptr},
        {"no description", [](auto& t) { t.Descrizione.clear(); }, "", "Dati introdotti non validi"},
        {"no code", [](auto& t) { t.Terapia.clear(); }, "", "Dati introdotti non validi"},
        {"price with letters", [](auto& t) { t.Prezzo = "12a"; }, "", "Dati introdotti non validi"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        TModTerapieDialog dlg({}, nullptr, tipi, rec, 1, 0, 0);
        c.cambia(dlg.Dati);
        ui::BoxExpectation e = ExpectedBox(ui::Answer::Ok).caption(std::string(c.caption));
        // Where a case gives no text, the expectation is left open on that point and only the
        // caption is compared.
        if (c.testo) e.text = c.testo;
        ui.expect(e);
        EXPECT_FALSE(dlg.CanClose());
        // A refused check must not have written part of the dialog into the record.
        EXPECT_EQ(rec, voce(80));
    }
    // The last argument is the total to show. It appears in brackets with a thousands point, and a
    // total of 0 leaves the field empty.
    TModTerapieDialog totale({}, nullptr, tipi, rec, 1, 0, 1234.5);
    EXPECT_EQ(totale.TestoTotale(), "(1.234,50)");
    TModTerapieDialog zero({}, nullptr, tipi, rec, 1, 0, 0);
    EXPECT_EQ(zero.TestoTotale(), "");
}

// ---- Done state and parents ----

class Notifiche final : public FinestraCartella
{
public:
    void FiglioAggiunto(Item* p) override { figli.push_back(p); }
    void DenteAggiunto(Item* d) override { denti.push_back(d); }
    // The nodes are stored in the order in which they are reported, so a test can compare the
    // sequence as well as the set.
    void ItemCambiato(Item* n) override { cambiati.push_back(n); }
    std::vector<Item*> figli, denti, cambiati;
};

class Diario final : public DiarioClinico
{
public:
    void AggiungiRiga(std::string_view riga, std::string_view font) override
    {
        righe.emplace_back(riga);
        EXPECT_EQ(font, "Arial");
    }
    std::vector<std::string> righe;
};

TEST(ItemFatto, ATeethNodePartlyDoneLeavesItsMixedTreatments)
{
    RiepilogoFinto riepilogo;
    TClinicaRec base = voce(10);
    Item dente(base, nullptr);
    // The tooth is made partly done by hand, as are the mixed states below it, so that each level
    // can react differently to the same call.
    dente.Rec.Fatto = 2;
    Item* a = dente.AggiungiDato(voce(10, "E", 0));
    Item* b = dente.AggiungiDato(voce(20, "E", 2));
    Item* b1 = b->AggiungiDato(voce(5, "E", 0));
    Item* b2 = b->AggiungiDato(voce(7, "E", 1));
    Notifiche n;
    // The call changes entries that are in the old state, here 0, and leaves the others alone. The
    // first treatment and the first sub-entry become done; the second treatment stays at 2, and
    // its done child is not touched.
    dente.SetFatto(1, 0, &n, nullptr, nullptr);
    EXPECT_EQ(dente.Rec.Fatto, 2);
    EXPECT_EQ(a->Rec.Fatto, 1);
    EXPECT_EQ(b->Rec.Fatto, 2);
    // The children of the treatment left partly done are examined one by one.
    EXPECT_EQ(b1->Rec.Fatto, 1);
    EXPECT_EQ(b2->Rec.Fatto, 1);
    // 10 comes from the first treatment and 5 from the sub-entry. The 7 of the other sub-entry is
    // missing because that one was done before the call.
    EXPECT_DOUBLE_EQ(riepilogo.prezzi.CureFatte, 10 + 5);
    EXPECT_EQ(n.cambiati, (std::vector<Item*>{a, b1}));
    EXPECT_EQ(b2->Azione(), Item::Salvato) << "a child in another state is not touched";

    // Back to do from done: each done entry gives its money back and loses its date.
    dente.SetFatto(0, 1, nullptr, nullptr, nullptr);
    // All three done entries now go back to 0, which takes off 10 + 5 + 7 = 22. From 15 that
    // leaves -7, since the 7 was never added to this summary.
    EXPECT_EQ(a->Rec.Fatto, 0);
    EXPECT_EQ(b1->Rec.DataFatto, "");
    EXPECT_DOUBLE_EQ(riepilogo.prezzi.CureFatte, -7);
}

TEST(ItemFatto, TheOperatorQuestionAndTheDiaryLine)
{
    // The three options are static and shared by the whole program, so they are saved here and put
    // back at the end; other tests would otherwise run with the last case's values.
    const auto salva = std::tuple{ArrayOfItem::conferma_cambio_op, ArrayOfItem::in_diario_clinico,
                                  ArrayOfItem::riporta_descrizione};
    RiepilogoFinto riepilogo;
    TListBoxData operatori;
    operatori.AddString("AB - ROSSI", 1);
    operatori.AddString("CD - BIANCHI", 0x112233);
    // The selected operator CD differs from the AB of the treatment, which is what makes the
    // reassignment, and the question about it, come up.
    operatori.Select(1);
    struct Caso
    {
        const char* nome;
        std::int16_t conferma, diario, descrivi;
        std::optional<ui::Answer> risposta;
        const char* dottore;
        const char* riga;
    };
    // Without the question the operator changes at once; the answer No keeps AB but still marks
    // the treatment done and writes the diary line. That line shows the description where descrivi
    // is 0 and the code where it is 1.
    const std::vector<Caso> casi = {
        {"no question", 0, 1, 0, std::nullopt, "CD", "\tOtturazione su 16\r\n"},
        {"question answered No", 1, 1, 1, ui::Answer::No, "AB", "\tOTT su 16\r\n"},
        {"question answered Yes, no diary", 1, 0, 0, ui::Answer::Yes, "CD", nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ui::ScriptedUi ui;
        ArrayOfItem::conferma_cambio_op = c.conferma;
        ArrayOfItem::in_diario_clinico = c.diario;
        ArrayOfItem::riporta_descrizione = c.descrivi;
        if (c.risposta)
            ui.expect(ExpectedBox(*c.risposta)
                          .text("Assegnare la prestazione OTT - Otturazione\n\ndall'operatore AB "
                                "all'operatore CD - BIANCHI")
                          .buttons(ui::Buttons::YesNo));
        Dente d(voce(10));
        Diario diario;
        d.terapia->SetFatto(1, 0, nullptr, &operatori, &diario);
        EXPECT_EQ(d.terapia->Rec.Dottore, c.dottore);
        // The colour changes together with the operator. If AB stays, so does the 0 of a record
        // that was never given a colour.
        EXPECT_EQ(d.terapia->Rec.Colore, std::string(c.dottore) == "CD" ? 0x112233 : 0);
        if (c.riga) {
            // The diary line opens with today's date, because the treatment is being marked done
            // now.
            EXPECT_EQ(diario.righe, std::vector<std::string>{kOggi + c.riga});
        } else {
            EXPECT_TRUE(diario.righe.empty());
        }
    }
    std::tie(ArrayOfItem::conferma_cambio_op, ArrayOfItem::in_diario_clinico,
             ArrayOfItem::riporta_descrizione) = salva;
}

TEST(ItemFatto, ParentsFollowTheirChildren)
{
    RiepilogoFinto riepilogo;
    Dente d(voce(40, "E", 2));
    Item* s1 = d.terapia->AggiungiDato(voce(0, "E", 1));
    Item* s2 = d.terapia->AggiungiDato(voce(0, "E", 1));
    (void)s1;
    // Children all deleted: nothing changes.
    {
        Dente vuoto(voce(40, "E", 2));
        Item* x = vuoto.terapia->AggiungiDato(voce(0, "E", 1));
        short altro = 0;
        // The child is a saved one, so it stays in the tree marked Cancellato. The parent has
        // children but no live one, and must not take its state from them.
        x->Cancella(1, altro);
        ASSERT_EQ(x->Azione(), Item::Cancellato);
        vuoto.terapia->VerificaParzialeItem(nullptr);
        EXPECT_EQ(vuoto.terapia->Rec.Fatto, 2);
    }
    d.terapia->VerificaParzialeItem(nullptr);
    // Both children are done, so the partly done parent becomes done: it gets today's date and its
    // own 40 enter the done total.
    EXPECT_EQ(d.terapia->Rec.Fatto, 1);
    EXPECT_EQ(d.terapia->Rec.DataFatto, kOggi);
    EXPECT_DOUBLE_EQ(riepilogo.prezzi.CureFatte, 40);
    // The child's record is changed directly, past SetFatto, so no money moves and only the
    // parent's reaction is measured.
    s2->Rec.Fatto = 0;
    d.terapia->SetParziale(nullptr);
    EXPECT_EQ(d.terapia->Rec.Fatto, 2);
    // Without a window no money moves.
    EXPECT_DOUBLE_EQ(riepilogo.prezzi.CureFatte, 40);
    Notifiche n;
    d.terapia->Rec.Fatto = 1;
    // The same step with a window: the parent goes from done to partly done and its 40 leave the
    // done total, 40 - 40 = 0.
    d.terapia->SetParziale(&n);
    EXPECT_DOUBLE_EQ(riepilogo.prezzi.CureFatte, 0);
}

// ---- Structure, deletion and sub-entries ----

TEST(ItemStruttura, CopiesAddsAndDeletes)
{
    ui::ScriptedUi ui;
    Dente d(voce(10));
    d.terapia->AggiungiDato(voce(1));
    // The copy takes the whole tree, and its children must point to the copy. Pointers to the old
    // parent would dangle once the original is gone.
    Item copia(&d.dente, nullptr);
    ASSERT_EQ(copia.Figli().size(), 1u);
    EXPECT_EQ(copia.Figli()[0]->Padre(), &copia);
    // Level 0 is the tooth, 1 the treatment and 2 the sub-entry.
    EXPECT_EQ(copia.Figli()[0]->Figli()[0]->Livello(), 2);
    EXPECT_EQ(copia.Testo(), "16");
    EXPECT_EQ(copia.Figli()[0]->Testo(), "OTT-Otturazione");

    // A deleted tooth comes back when treatments are copied into it.
    Notifiche n;
    Item bersaglio(voce(0), nullptr);
    short altro = 0;
    bersaglio.Cancella(bersaglio.Rec.Fatto, altro);
    ASSERT_EQ(bersaglio.Azione(), Item::Cancellato);
    // The tooth returns to Salvato because it existed before, while the copied entries are Nuovo
    // down to the last level. The window hears of the tooth once and not of each child.
    bersaglio.CopiaArray(d.dente.Figli(), &n);
    EXPECT_EQ(bersaglio.Azione(), Item::Salvato);
    EXPECT_EQ(n.denti, std::vector<Item*>{&bersaglio});
    EXPECT_TRUE(n.figli.empty()) << "no child notice while the tooth was deleted";
    EXPECT_EQ(bersaglio.Figli()[0]->Azione(), Item::Nuovo);
    EXPECT_EQ(bersaglio.Figli()[0]->Figli()[0]->Azione(), Item::Nuovo);

    // Sub-entries: refused on a sub-entry, numbered after the last on a treatment.
    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Aggiungi"));
    EXPECT_FALSE(d.terapia->Figli()[0]->Aggiungi({}, nullptr, {}, 0));
    EXPECT_FALSE(d.dente.Aggiungi({}, nullptr, {}, 0));
    const ui::ScopedDialog<TModTerapieDialog> finto([](TModTerapieDialog& dlg) {
        EXPECT_EQ(dlg.caption, "Aggiungi");
        dlg.Dati.Descrizione = "Seduta";
        return dlg.CanClose();
    });
    // State 2 and link 3 are set on the parent to see what a new sub-entry inherits: it takes the
    // link and the code, but starts as to do.
    d.terapia->Rec.Fatto = 2;
    d.terapia->Rec.Link = 3;
    ASSERT_TRUE(d.terapia->Aggiungi({}, nullptr, {}, 0));
    const Item& nuovo = *d.terapia->Figli().back();
    EXPECT_EQ(nuovo.Rec.Progressivo, 1);
    EXPECT_EQ(nuovo.Rec.Fatto, 0);
    EXPECT_EQ(nuovo.Rec.Link, 3);
    EXPECT_EQ(nuovo.Rec.Terapia, "OTT");
    EXPECT_EQ(nuovo.Azione(), Item::Nuovo);
    // Children read out of order: the next number is above the highest, never a repeat.
    TClinicaRec altra = voce(1);
    // With 3 read before 2, numbering after the last child would give 3 again. Taking the highest
    // gives 4.
    altra.Progressivo = 3;
    d.terapia->AggiungiDato(altra);
    altra.Progressivo = 2;
    d.terapia->AggiungiDato(altra);
    ASSERT_TRUE(d.terapia->Aggiungi({}, nullptr, {}, 0));
    EXPECT_EQ(d.terapia->Figli().back()->Rec.Progressivo, 4);

    // The tooth gets the same commands as the treatment except 103 and 102.
    EXPECT_EQ(d.terapia->ComandiPopup(), (std::vector<int>{105, 103, 102, 0, 104, 0, 101}));
    EXPECT_EQ(d.dente.ComandiPopup(), (std::vector<int>{105, 0, 104, 0, 101}));
}

// ---- Clipboard block ----

TEST(ItemAppunti, DeletedEntriesAreNotCopiedAndTheBlockReadsBack)
{
    ui::ScriptedUi ui;
    Dente d(voce(10));
    TClinicaRec s = voce(2.5);
    s.Progressivo = 1;
    // The accented letter takes two bytes in UTF-8, so the note checks that the text comes back
    // whole.
    s.Note = "nota è lunga";
    d.terapia->AggiungiDato(s);
    Item* via = d.terapia->AggiungiDato(voce(3));
    short altro = 0;
    // The entry counts as saved, so it is marked and stays in the tree. The copy therefore has to
    // skip it by its action.
    via->Cancella(0, altro);
    ASSERT_TRUE(d.dente.ToClipboard());
    EXPECT_EQ(ui.clipboardText(), "0");
    const auto dati = ui.clipboardData(kFormatoCartella);
    ASSERT_TRUE(dati);
    std::string errore;
    const auto b = LeggiBloccoCartella(*dati, &errore);
    ASSERT_TRUE(b) << errore;
    EXPECT_EQ(b->livello, 0);
    // The records follow the tree from the top: the tooth at 0, its treatment at 1 and the
    // sub-entry at 2.
    ASSERT_EQ(b->record.size(), 3u) << "tooth, treatment, one sub-entry; the deleted one left out";
    EXPECT_EQ(b->record[1], d.terapia->Rec);
    EXPECT_EQ(b->record[2].Note, "nota è lunga");
}

TEST(ItemAppunti, MalformedBlocksAreRefused)
{
    Dente d(voce(10));
    // The treatment has no sub-entries, so this block carries a single record. It is accepted
    // unchanged first, which ties each refusal below to the one change made.
    const std::vector<std::uint8_t> buono = d.terapia->Blocco();
    ASSERT_TRUE(LeggiBloccoCartella(buono));
    const std::size_t slot = DimensioneSlotCartella();
    auto cambia = [&](std::function<void(std::vector<std::uint8_t>&)> f) {
        std::vector<std::uint8_t> b = buono;
        f(b);
        return b;
    };
    struct Caso
    {
        const char* nome;
        std::vector<std::uint8_t> dati;
    };
    // The sizes must match to the byte, so one too few and one too many both fail. The count at
    // byte 12 says 2 while one record follows. Byte 10 holds the level, and 7 lies beyond the
    // three levels of the tree.
    const std::vector<Caso> casi = {
        {"empty", {}},
        {"header only", std::vector<std::uint8_t>(buono.begin(), buono.begin() + kTestataCartella)},
        {"one byte short", std::vector<std::uint8_t>(buono.begin(), buono.end() - 1)},
        {"one byte more", cambia([](auto& b) { b.push_back(0); })},
        {"count lies", cambia([](auto& b) { b[12] = 2; })},
        {"foreign magic", cambia([](auto& b) { b[0] = 'X'; })},
        {"level 7", cambia([](auto& b) { b[10] = 7; })},
        {"text without end", cambia([&](auto& b) {
             // The slot opens with text, and 93 letters in a row leave no closing zero where the
             // reader needs one.
             for (std::size_t i = 0; i < 93; ++i)
                 b[kTestataCartella + i] = 'A';
         })},
        {"state 9", cambia([&](auto& b) { b[kTestataCartella + slot - 18] = 9; })},
        {"price not a number", cambia([&](auto& b) {
             // The price is an 8-byte double that starts 26 bytes before the end of the slot,
             // right ahead of the state byte spoiled above. With all its bits set it is not a
             // number, and such a price would spoil every sum it enters.
             for (std::size_t i = 0; i < 8; ++i)
                 b[kTestataCartella + slot - 26 + i] = 0xFF;
         })},
        {"invalid UTF-8", cambia([&](auto& b) {
             // 0xC3 announces a second byte of the form 10xxxxxx, and 0x28 is not one.
             b[kTestataCartella] = 0xC3;
             b[kTestataCartella + 1] = 0x28;
         })},
    };
    for (const Caso& c : casi) {
        std::string errore;
        EXPECT_FALSE(LeggiBloccoCartella(c.dati, &errore)) << c.nome;
        // A refusal has to come with a reason, so an empty error text fails the test as well.
        EXPECT_FALSE(errore.empty()) << c.nome;
    }
}

} // namespace
} // namespace clinora::core::test
