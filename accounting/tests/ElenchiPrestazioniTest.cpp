// The treatment line lists over a small chart: the line of one entry, the detailed list with its
// filters, the section of one state, the totals by kind and by treatment code (in whole cents: 0,29
// stays 0,29, negative prices subtract, lire totals beyond 32 bits), and the date limit.
#include "accounting/ElenchiPrestazioni.h"

#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace clinora::accounting::test {
namespace {

using core::Item;
using core::TClinicaRec;
using Righe = std::vector<std::string>;

// A clinical record of the chart, priced in euro unless said otherwise.
TClinicaRec voce(std::string dente, std::string terapia, std::string descrizione, double prezzo = 0,
                 short fatto = 0, std::string data = {}, std::string dataFatto = {}, std::string tipo = {},
                 short stato = 0, short convenzione = 0, std::string valuta = "E")
{
    TClinicaRec r;
    r.Dente = std::move(dente);
    r.Terapia = std::move(terapia);
    r.Descrizione = std::move(descrizione);
    r.Prezzo = prezzo;
    r.Fatto = fatto;
    r.Data = std::move(data);
    r.DataFatto = std::move(dataFatto);
    r.Tipo = std::move(tipo);
    r.Stato = stato;
    r.Convenzione = convenzione;
    r.Valuta = std::move(valuta);
    r.Dottore = "AB";
    return r;
}

Item* dente(Prestazioni& p, const std::string& denti)
{
    TClinicaRec r;
    r.Dente = denti;
    p.push_back(std::make_unique<Item>(r, nullptr));
    return p.back().get();
}

// The fixture chart, in euro:
//   no tooth: Igiene orale 10,50 done 05/01/2004 (agreement), Sbiancamento 99,00 to do, of a kind not
//             in the kind list;
//   tooth 3:  Otturazione 50,00 done 31/12/2003, with a sub-entry of 5,00 dated 01/01/2004 and a deleted
//             one of 7,00;
//   11 12:    Ponte 1.250,00 to do; Controllo at no price, done;
//   18:       Estrazione 80,00 done but excluded from the estimate.
Prestazioni cartella()
{
    Prestazioni p;
    Item* nessuno = dente(p, "");
    nessuno->AggiungiDato(voce("", "IGI", "Igiene orale", 10.50, 1, "05/01/2004", "05/01/2004", "IG", 0, 1));
    nessuno->AggiungiDato(voce("", "SBI", "Sbiancamento", 99, 0, "03/01/2004", "", "ZZ"));
    Item* tre = dente(p, "3");
    Item* ott = tre->AggiungiDato(voce("3", "OTT", "Otturazione", 50, 1, "01/12/2003", "31/12/2003", "CO"));
    ott->AggiungiDato(voce("3", "OTT", "Seduta aggiuntiva", 5, 1, "01/01/2004", "01/01/2004", "CO"));
    ott->AggiungiDato(voce("3", "OTT", "Cancellata", 7, 1, "02/01/2004", "02/01/2004", "CO"))
        ->SetAzione(Item::Cancellato);
    Item* ponte = dente(p, "11 12");
    ponte->AggiungiDato(voce("11 12", "PON", "Ponte", 1250, 0, "02/01/2004", "", "PR"));
    ponte->AggiungiDato(voce("11 12", "CHK", "Controllo", 0, 1, "02/02/2004", "02/02/2004", "XX"));
    Item* diciotto = dente(p, "18");
    diciotto->AggiungiDato(voce("18", "EST", "Estrazione", 80, 1, "03/02/2004", "03/02/2004", "CH", 1));
    return p;
}

OpzioniElenco euro()
{
    OpzioniElenco o;
    o.Valuta = "E";
    return o;
}

TEST(FormattaRigaTest, TeethOperatorAndPriceColumn)
{
    struct Caso
    {
        std::string dente, descrizione;
        double importo;
        bool prezzi, operatore;
        std::string valuta, atteso;
    };
    const std::vector<Caso> casi{
        {"", "Igiene", 10.5, true, false, "E", "Igiene\t10,50"},
        {"3", "Otturazione", 50, true, false, "E", "Otturazione su 3 \t50,00"},
        {"11 12", "Ponte", 1250, true, false, "E", "Ponte su 11 12\t1.250,00"},
        {"3", "Otturazione", 50, false, false, "E", "Otturazione su 3 "},
        {"", "Igiene", 0, true, false, "E", "Igiene\t  "},
        {"3", "Otturazione", 0, false, true, "E", "Otturazione su 3  (AB)"},
        {"", "Igiene", 1500000, true, true, "", "Igiene (AB)\t1.500.000"},
        {"0", "Arcata", 5, true, false, "E", "Arcata\t5,00"}, // tooth number 0: no tooth
        {"AS", "Arcata sup.", 5, true, false, "E", "Arcata sup.\t5,00"},
        {"", "Igiene", -3, true, false, "E", "Igiene\t-3,00"},
        // Texts go in as they are: a pattern in a description or a tooth text stays as typed.
        {"3", "Cura %s al 100%", 7, true, false, "E", "Cura %s al 100% su 3 \t7,00"},
        {"2%s", "%s%s", 0, true, true, "E", "%s%s su 2%s (AB)\t  "},
    };
    for (const Caso& c : casi) {
        Item padre;
        TClinicaRec r = voce(c.dente, "X", c.descrizione);
        const Item item(r, &padre);
        EXPECT_EQ(FormattaRiga(item, c.importo, c.prezzi, c.valuta, c.operatore), c.atteso) << c.descrizione;
    }
}

TEST(ElenchiPrestazioniTest, DetailedListFollowsEveryOption)
{
    const Prestazioni p = cartella();
    struct Caso
    {
        const char* nome;
        OpzioniElenco opzioni;
        Righe attese;
    };
    OpzioniElenco allegati = euro(), zero = euro(), fatte = euro(), senzaPrezzi = euro(), limite = euro(),
                  limitePrima = euro(), conv = euro(), nonConv = euro(), operatore = euro(),
                  zeroAllegati = euro();
    allegati.StampaAllegati = true;
    zero.EscludiZero = true;
    fatte.SoloFatte = true;
    senzaPrezzi.StampaPrezzi = false;
    limite.DataLimite = "31/12/2003";
    limite.StampaAllegati = true;
    limitePrima.DataLimite = "30/12/2003";
    limitePrima.SoloFatte = true;
    conv.Filtro = FiltroConvenzione::Convenzionate;
    nonConv.Filtro = FiltroConvenzione::NonConvenzionate;
    operatore.ConOperatore = true;
    operatore.Valuta = "";
    zeroAllegati.StampaAllegati = true;
    zeroAllegati.EscludiZero = true;
    const std::vector<Caso> casi{
        {"base",
         euro(),
         {"Igiene orale\t10,50", "Sbiancamento\t99,00", "Otturazione su 3 \t55,00",
          "Ponte su 11 12\t1.250,00", "Controllo su 11 12\t  "}},
        {"allegati",
         allegati,
         {"Igiene orale\t10,50", "Sbiancamento\t99,00", "Otturazione su 3 \t50,00",
          "Seduta aggiuntiva su 3 \t5,00", "Ponte su 11 12\t1.250,00", "Controllo su 11 12\t  "}},
        {"escludi zero",
         zero,
         {"Igiene orale\t10,50", "Sbiancamento\t99,00", "Otturazione su 3 \t55,00",
          "Ponte su 11 12\t1.250,00"}},
        {"solo fatte", fatte, {"Igiene orale\t10,50", "Otturazione su 3 \t55,00", "Controllo su 11 12\t  "}},
        {"senza prezzi",
         senzaPrezzi,
         {"Igiene orale", "Sbiancamento", "Otturazione su 3 ", "Ponte su 11 12", "Controllo su 11 12"}},
        // Done on the limit day: left out; its sub-entry of 01/01/2004 is listed all the same. Entries not
        // done have no done date, which reads as today.
        {"limite 31/12/2003",
         limite,
         {"Igiene orale\t10,50", "Sbiancamento\t99,00", "Seduta aggiuntiva su 3 \t5,00",
          "Ponte su 11 12\t1.250,00", "Controllo su 11 12\t  "}},
        {"limite 30/12/2003",
         limitePrima,
         {"Igiene orale\t10,50", "Otturazione su 3 \t55,00", "Controllo su 11 12\t  "}},
        {"convenzionate", conv, {"Igiene orale\t10,50"}},
        {"non convenzionate",
         nonConv,
         {"Sbiancamento\t99,00", "Otturazione su 3 \t55,00", "Ponte su 11 12\t1.250,00",
          "Controllo su 11 12\t  "}},
        {"operatore in lire",
         operatore,
         {"Igiene orale (AB)\t20.331", "Sbiancamento (AB)\t191.691", "Otturazione su 3  (AB)\t106.495",
          "Ponte su 11 12 (AB)\t2.420.338", "Controllo su 11 12 (AB)\t  "}},
        {"allegati senza zero",
         zeroAllegati,
         {"Igiene orale\t10,50", "Sbiancamento\t99,00", "Otturazione su 3 \t50,00",
          "Seduta aggiuntiva su 3 \t5,00", "Ponte su 11 12\t1.250,00"}},
    };
    for (const Caso& c : casi) {
        Righe righe{"prima"};
        ElencoDettagliato(righe, p, c.opzioni);
        Righe attese{"prima"};
        attese.insert(attese.end(), c.attese.begin(), c.attese.end());
        EXPECT_EQ(righe, attese) << c.nome;
    }
}

TEST(ElenchiPrestazioniTest, ZeroTreatmentWithPricedSubEntry)
{
    // Without sub-entry lines the treatment's amount is its own and its sub-entries' prices; with them,
    // its own alone, so EscludiZero then drops it and keeps the sub-entry.
    Prestazioni p;
    Item* t = dente(p, "")->AggiungiDato(voce("", "VIS", "Visita", 0, 1, "01/01/2004", "01/01/2004"));
    t->AggiungiDato(voce("", "VIS", "Radiografia", 20, 1, "01/01/2004", "01/01/2004"));
    OpzioniElenco o = euro();
    o.EscludiZero = true;
    Righe righe;
    ElencoDettagliato(righe, p, o);
    EXPECT_EQ(righe, (Righe{"Visita\t20,00"}));
    o.StampaAllegati = true;
    righe.clear();
    ElencoDettagliato(righe, p, o);
    EXPECT_EQ(righe, (Righe{"Radiografia\t20,00"}));
}

TEST(ElenchiPrestazioniTest, SectionOfOneState)
{
    const Prestazioni p = cartella();
    Righe righe;
    ElencoPerStato(righe, p, 1, euro());
    EXPECT_EQ(righe,
              (Righe{"Prestazioni fatte\tPrezzo", "^L", "Igiene orale\t10,50", "Otturazione su 3 \t55,00",
                     "Controllo su 11 12\t  ", "^L", "Totale parziale\t65,50", ""}));

    righe.clear();
    OpzioniElenco o = euro();
    o.StampaAllegati = true;
    o.EscludiZero = true;
    ElencoPerStato(righe, p, 0, o);
    EXPECT_EQ(righe, (Righe{"Prestazioni da fare\tPrezzo", "^L", "Sbiancamento\t99,00",
                            "Ponte su 11 12\t1.250,00", "^L", "Totale parziale\t1.349,00", ""}));

    // Nothing in progress: nothing at all, not even the heading.
    righe.clear();
    ElencoPerStato(righe, p, 2, euro());
    EXPECT_TRUE(righe.empty());

    // A state without a heading of its own has the rule alone; a sub-entry counts by its own state.
    Prestazioni q;
    Item* t = dente(q, "")->AggiungiDato(voce("", "A", "Impianto", 100, 1));
    t->AggiungiDato(voce("", "A", "Seduta", 30, 5));
    righe.clear();
    o.StampaAllegati = true;
    ElencoPerStato(righe, q, 5, o);
    EXPECT_EQ(righe, (Righe{"^L", "Seduta\t30,00", "^L", "Totale parziale\t30,00", ""}));
}

TEST(ElenchiPrestazioniTest, TotalsByKind)
{
    const Prestazioni p = cartella();
    const Righe codici{"CO", "IG", "PR", "CH"}, descrizioni{"Conservativa", "Igiene", "Protesi", "Chirurgia"};
    Righe righe;
    // Sbiancamento's kind is not in the list: it adds to no total. Estrazione is excluded.
    ElencoPerTipologia(righe, p, codici, descrizioni, euro());
    EXPECT_EQ(righe, (Righe{"Prestazioni di Conservativa\t55,00", "Prestazioni di Igiene\t10,50",
                            "Prestazioni di Protesi\t1.250,00"}));

    // The limit reads entry dates: the filling of 01/12/2003 goes, its sub-entry of 2004 stays.
    OpzioniElenco o = euro();
    o.DataLimite = "31/12/2003";
    o.StampaPrezzi = false;
    righe.clear();
    ElencoPerTipologia(righe, p, codici, descrizioni, o);
    EXPECT_EQ(righe,
              (Righe{"Prestazioni di Conservativa", "Prestazioni di Igiene", "Prestazioni di Protesi"}));
    o.StampaPrezzi = true;
    o.SoloFatte = true;
    righe.clear();
    ElencoPerTipologia(righe, p, codici, descrizioni, o);
    EXPECT_EQ(righe, (Righe{"Prestazioni di Conservativa\t5,00", "Prestazioni di Igiene\t10,50"}));
}

TEST(ElenchiPrestazioniTest, GroupedByCodeInWholeCents)
{
    {
        Righe righe;
        ElencoRaggruppato(righe, cartella(), euro());
        // The deleted sub-entry adds nothing; Controllo's total is 0 and is left out.
        EXPECT_EQ(righe, (Righe{"N. 1 Igiene orale\t10,50", "N. 1 Sbiancamento\t99,00",
                                "N. 1 Otturazione\t55,00", "N. 1 Ponte\t1.250,00"}));
    }
    struct Caso
    {
        const char* nome;
        std::vector<double> prezzi;
        std::string valuta, atteso;
    };
    const std::vector<Caso> casi{
        {"somma", {10.50, 20.25, 0.29}, "E", "N. 3 Igiene\t31,04"},
        {"due", {10.50, 20.25}, "E", "N. 2 Igiene\t30,75"},
        {"0,29", {0.29}, "E", "N. 1 Igiene\t0,29"},
        {"negativi", {-5, 2}, "E", "N. 2 Igiene\t-3,00"},
        {"lire oltre 32 bit", {20e9, 20e9, 20e9}, "", "N. 3 Igiene\t60.000.000.000"},
        {"mille", std::vector<double>(1000, 0.01), "E", "N. 1.000 Igiene\t10,00"},
    };
    for (const Caso& c : casi) {
        Prestazioni p;
        for (const double prezzo : c.prezzi) {
            dente(p, "1")->AggiungiDato(
                voce("1", "IGI", "Igiene", prezzo, 1, "01/01/2004", "", "", 0, 0, c.valuta));
        }
        OpzioniElenco o;
        o.Valuta = c.valuta;
        Righe righe;
        ElencoRaggruppato(righe, p, o);
        EXPECT_EQ(righe, (Righe{c.atteso})) << c.nome;
    }

    // Sub-entries add to their treatment's group without counting; a sub-entry whose treatment is left out
    // still adds to a group its code already has.
    Prestazioni p;
    dente(p, "1")->AggiungiDato(voce("1", "IGI", "Igiene", 10, 1, "01/01/2004"));
    Item* fuori = dente(p, "2")->AggiungiDato(voce("2", "IGI", "Igiene", 40, 0, "01/01/2004"));
    fuori->AggiungiDato(voce("2", "IGI", "Lucidatura", 0.29, 1, "01/01/2004"));
    OpzioniElenco o = euro();
    o.SoloFatte = true;
    Righe righe;
    ElencoRaggruppato(righe, p, o);
    EXPECT_EQ(righe, (Righe{"N. 1 Igiene\t10,29"}));
}

TEST(ElenchiPrestazioniTest, DeletedEntriesNeverAppear)
{
    Prestazioni p;
    Item* t = dente(p, "")->AggiungiDato(voce("", "A", "Viva", 10, 1, "01/01/2004", "01/01/2004", "K"));
    t->AggiungiDato(voce("", "A", "Cancellata", 7, 1, "01/01/2004", "01/01/2004", "K"))
        ->SetAzione(Item::Cancellato);
    dente(p, "")
        ->AggiungiDato(voce("", "B", "Tolta", 3, 1, "01/01/2004", "01/01/2004", "K"))
        ->SetAzione(Item::Cancellato);
    OpzioniElenco o = euro();
    o.StampaAllegati = true;
    Righe tutte;
    ElencoDettagliato(tutte, p, o);
    ElencoPerStato(tutte, p, 1, o);
    ElencoPerTipologia(tutte, p, {"K"}, {"Kappa"}, o);
    ElencoRaggruppato(tutte, p, o);
    for (const std::string& r : tutte) {
        EXPECT_EQ(r.find("Cancellata"), std::string::npos) << r;
        EXPECT_EQ(r.find("Tolta"), std::string::npos) << r;
    }
    EXPECT_EQ(tutte,
              (Righe{"Viva\t10,00", "Prestazioni fatte\tPrezzo", "^L", "Viva\t10,00", "^L",
                     "Totale parziale\t10,00", "", "Prestazioni di Kappa\t10,00", "N. 1 Viva\t10,00"}));
}

TEST(ElenchiPrestazioniTest, DatesAndTheirLimit)
{
    clinora::test::RecordingUi ui;
    struct Caso
    {
        std::string limite, data;
        bool dopo;
    };
    for (const Caso& c : std::vector<Caso>{{"31/12/2003", "31/12/2003", false},
                                           {"31/12/2003", "01/01/2004", true},
                                           {"31/12/2003", "30/12/2003", false},
                                           {"31-12-2003", "1/1/2004", true}})
        EXPECT_EQ(DopoData(c.limite, c.data), c.dopo) << c.limite << " " << c.data;
    EXPECT_TRUE(ui.boxes.empty());

    // A text that is no date is told and counts as the null date.
    EXPECT_FALSE(DopoData("31/12/2003", "32/13/2003"));
    EXPECT_TRUE(DopoData("nessuna", "01/01/2004"));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].caption, "Data non valida");
    EXPECT_EQ(ui.boxes[0].text, "32/13/2003");

    // A bad limit is told once per list, not once per entry.
    ui.boxes.clear();
    OpzioniElenco o = euro();
    o.DataLimite = "x";
    Righe righe;
    ElencoDettagliato(righe, cartella(), o);
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(righe.size(), 5u);
}

TEST(ElenchiPrestazioniTest, TheFoldersChartServesAsWell)
{
    core::ArrayOfItem array;
    auto d = std::make_unique<Item>();
    d->Rec.Dente = "3";
    d->AggiungiDato(voce("3", "OTT", "Otturazione", 50, 1, "01/12/2003", "31/12/2003", "CO"));
    ASSERT_TRUE(array.NuovoItem(nullptr, std::move(d), false));
    Righe righe;
    ElencoDettagliato(righe, array, euro());
    ElencoPerStato(righe, array, 1, euro());
    ElencoPerTipologia(righe, array, {"CO"}, {"Conservativa"}, euro());
    ElencoRaggruppato(righe, array, euro());
    EXPECT_EQ(righe, (Righe{"Otturazione su 3 \t50,00", "Prestazioni fatte\tPrezzo", "^L",
                            "Otturazione su 3 \t50,00", "^L", "Totale parziale\t50,00", "",
                            "Prestazioni di Conservativa\t50,00", "N. 1 Otturazione\t50,00"}));
}

TEST(ElenchiPrestazioniTest, CentsStayWithinRange)
{
    EXPECT_EQ(Centesimi(0.29), 29);
    EXPECT_EQ(Centesimi(-0.005), -1);
    EXPECT_EQ(Centesimi(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Centesimi(-1e300), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Centesimi(std::nan("")), 0);
    const std::int64_t massimo = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(SommaCentesimi(massimo, 1), massimo);
    EXPECT_EQ(SommaCentesimi(std::numeric_limits<std::int64_t>::min(), -1),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(PunteggiaCentesimi(123456789, "E"), "1.234.567,89");
    EXPECT_EQ(PunteggiaCentesimi(-5, "E"), "-0,05");
    EXPECT_EQ(PunteggiaCentesimi(-150000050, ""), "-1.500.001");
    EXPECT_EQ(PunteggiaCentesimi(-30, ""), "0");
    EXPECT_EQ(PunteggiaCentesimi(std::numeric_limits<std::int64_t>::min(), "E"),
              "-92.233.720.368.547.758,08");
}

} // namespace
} // namespace clinora::accounting::test
