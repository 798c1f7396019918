// Merging and renumbering a patient's folders on a temporary archive: where the entries and movements
// go, the amounts and notes of the receiving folder, link numbers of moved treatments, new numbers that
// avoid the patient's own, missing folders, and a merge killed half-way.
#include "core/FondiCartelle.h"

#include "core/Database.h"
#include "core/DatabaseCartelle.h"
#include "core/DatabaseContab.h"
#include "core/tests/CopiaFixture.h"
#include "dbkit/Data.h"
#include "rtfedit/Rtf.h"

#include <QTextDocument>

#include <csignal>
#include <map>

namespace clinora::core::test {
namespace {

// Patient 3 is the one whose folders are merged and renumbered. The helpers write rows straight
// through the archive's cursors, so each test decides exactly which folders, entries and movements
// exist beforehand.
class FondiCartelleTest : public CopiaFixture
{
protected:
    // The base set-up has to run before an archive can be created. Patient 4 gets a folder 2 and a
    // movement in it, so an operation that selected by folder number alone would be caught.
    void SetUp() override
    {
        CopiaFixture::SetUp();
        n_ = creaEApri("ARCH");
        paziente(*a(n_).CursoreAn, "Rossi", 3);
        paziente(*a(n_).CursoreAn, "Verdi", 4);
        cartella(*a(n_).CursoreCartelle, 4, 2); // another patient's folder 2: never touched
        movimento(*a(n_).CursoreContab, 4, 2);
    }
    // Field 8, the work done, is set to half the estimate and field 10, the discount amount, to 1,
    // so the expected sums can be worked out from the arguments.
    void cartellaCon(std::int64_t numero, const std::string& tipo, const std::string& valuta,
                     double preventivo, double acconti, const std::string& note, std::int64_t apertura = 0)
    {
        std::vector<std::pair<int, engine::Value>> campi = {
            {1, std::int64_t{3}}, {2, numero},           {3, tipo}, {6, preventivo}, {7, acconti},
            {8, preventivo / 2},  {9, std::int64_t{10}}, {10, 1.0}, {18, note},      {23, valuta}};
        // Without an opening date the field is left unset, and the heading written above the
        // merged notes then carries no date.
        if (apertura) campi.push_back({4, apertura});
        riga(*a(n_).CursoreCartelle, campi);
    }
    void voce(std::int64_t cartella, const std::string& dente, const std::string& terapia, std::int64_t prog,
              std::int64_t link)
    {
        riga(*a(n_).CursoreClinica,
             {{1, std::int64_t{3}}, {2, cartella}, {3, dente}, {4, terapia}, {6, prog}, {16, link}});
    }
    // (folder, teeth, code, progressive) -> link of the patient's clinical entries.
    std::multimap<std::int32_t, std::string> voci()
    {
        std::multimap<std::int32_t, std::string> out;
        // Works on a clone with its range reset, so the walk covers the whole table and leaves the
        // archive's own cursor where it was. That is why the patient has to be filtered by hand in
        // the loop.
        Cursore k;
        EXPECT_EQ(a(n_).CursoreClinica->clone(&k), 0);
        EXPECT_EQ(k->resetRange(), engine::rc::Ok);
        engine::Record r = k->makeRecord();
        while (k->next(&r) == 0) {
            if (GetShortField(r, 1) != 3) continue;
            out.emplace(GetShortField(r, 2), GetTextField(r, 3) + "/" + GetTextField(r, 4) + "/" +
                                                 std::to_string(GetShortField(r, 6)) + "/" +
                                                 std::to_string(GetShortField(r, 16)));
        }
        return out;
    }
    // Three folders with one movement and one clinical entry each, on teeth "10", "11" and "12",
    // so after a merge every count in the target must be 3.
    void tre()
    {
        const auto apertura = dbkit::TData::fromDayMonthYear(1, 2, 2020).toEngineDate();
        cartellaCon(0, "Conservativa", "E", 100, 10, "{\\rtf1 note zero}");
        cartellaCon(1, "Conservativa", "E", 200, 20, "{\\rtf1 note uno}", apertura);
        // At 1936.27 lire to the euro, 193627 is 100 euro exactly and 19363 is 10.0002. The empty
        // currency is what marks the amounts as lire.
        cartellaCon(2, "Protesi", "", 193627, 19363, "{\\rtf1 note {\\b due}}"); // lire: 100 and 10 euro
        for (int c = 0; c < 3; ++c) {
            movimento(*a(n_).CursoreContab, 3, c);
            clinica(*a(n_).CursoreClinica, 3, c, "1" + std::to_string(c));
        }
    }
    // The folder number travels in the item data; the label is only text.
    static TListBoxData lista(std::initializer_list<short> numeri)
    {
        TListBoxData l;
        for (short n : numeri)
            l.AddString("cartella " + std::to_string(n), DatoCartella(n));
        return l;
    }

    short n_ = 0;
};

TEST_F(FondiCartelleTest, MergingTwoAndZeroIntoOneMovesEverythingAndJoinsAmountsAndNotes)
{
    tre();
    const auto vicino = conta(*a(n_).CursoreContab, 4);
    FondiCartelle f(a(n_), 3);
    QTextDocument note;
    // The first line of the list is the folder that receives the others, here 1. The list order
    // also sets the order of the joined notes, and a second argument of 0 asks for the amounts to
    // be added up.
    ASSERT_TRUE(f.Fondi(lista({1, 2, 0}), 0, &note));
    EXPECT_EQ(cartelleDi(n_, 3), std::vector<int>{1});
    EXPECT_EQ(conta(*a(n_).CursoreContab, 3, 1, 1), 3);
    EXPECT_EQ(conta(*a(n_).CursoreClinica, 3, 1, 1), 3);
    EXPECT_EQ(cartelleDi(n_, 4), std::vector<int>{2});
    EXPECT_EQ(conta(*a(n_).CursoreContab, 4), vicino);

    DatabaseCartelle c;
    c.SetDB(&a(n_).CursoreCartelle, &a(n_).BufferCartelle);
    // The patient is selected first and the folder then looked up among his own, which matters
    // because patient 4 has folders too.
    c.Cerca(3);
    ASSERT_TRUE(c.PosizionaCartella(1));
    const engine::Record& b = a(n_).BufferCartelle;
    struct Importo
    {
        int campo;
        double atteso;
    };
    // Estimate 200 + 100 + 100 (lire converted), advances 20 + 10 + 10, done half the estimates, discount
    // amounts 1 each (the lire one converted to cents).
    for (const Importo& i : {Importo{6, 400}, Importo{7, 40}, Importo{8, 200}, Importo{10, 2}})
        EXPECT_NEAR(GetFloatField(b, i.campo, "E"), i.atteso, 0.0051) << i.campo;
    EXPECT_EQ(GetShortField(b, campoCartella::Sconto), 0);
    EXPECT_EQ(GetShortField(b, campoCartella::Disattiva), 1);
    EXPECT_EQ(GetTextField(b, campoCartella::Valuta), "E");

    // The sections follow the list, 1, 2, 0, and only folder 1 was given an opening date, so only
    // its heading has one.
    const QString atteso = "<-- Cartella di Conservativa del 01/02/2020\nnote uno\n"
                           "<-- Cartella di Protesi\nnote due\n"
                           "<-- Cartella di Conservativa\nnote zero\n";
    EXPECT_EQ(note.toPlainText(), atteso);
    std::string salvate;
    // The notes are checked twice: in the document handed to Fondi(), and in the text stored in
    // the folder, loaded back from RTF.
    ASSERT_TRUE(c.LeggiNoteCliniche(salvate, 1));
    QTextDocument riletto;
    rtf::load(salvate, riletto);
    EXPECT_EQ(riletto.toPlainText(), atteso);
    EXPECT_TRUE(salvate.find("\\b") != std::string::npos); // formatting travels with the notes
}

TEST_F(FondiCartelleTest, WithoutAmountsTheMergedFolderHoldsZeros)
{
    tre();
    FondiCartelle f(a(n_), 3);
    // With 1 as second argument even the target's own amounts, such as its estimate of 200, are
    // set to zero.
    ASSERT_TRUE(f.Fondi(lista({1, 2, 0}), 1));
    DatabaseCartelle c;
    c.SetDB(&a(n_).CursoreCartelle, &a(n_).BufferCartelle);
    c.Cerca(3);
    ASSERT_TRUE(c.PosizionaCartella(1));
    for (int campo : {6, 7, 8, 10})
        EXPECT_EQ(GetFloatField(a(n_).BufferCartelle, campo, "E"), 0) << campo;
}

TEST_F(FondiCartelleTest, AMovedTreatmentTakesTheNextLinkAndItsSubEntriesFollow)
{
    cartellaCon(1, "Conservativa", "E", 0, 0, "");
    cartellaCon(2, "Conservativa", "E", 0, 0, "");
    voce(1, "11", "OTT", 0, 0);
    voce(1, "11", "OTT", 0, 1);
    voce(1, "11", "OTT", 1, 1);
    voce(1, "11", "DEV", 0, 4); // another code on the same tooth
    voce(2, "11", "OTT", 0, 0);
    voce(2, "11", "OTT", 1, 0);
    voce(2, "11", "OTT", 0, 1); // a second one of the same code and tooth, with its own sub-entry
    voce(2, "11", "OTT", 1, 1);
    voce(2, "21", "OTT", 0, 3); // a tooth the target does not have
    FondiCartelle f(a(n_), 3);
    // Links are counted per code and tooth. Folder 1 already has 0 and 1 for OTT on tooth 11, so
    // the treatment arriving with link 0 takes 2 and the one with link 1 takes 3, each with its
    // sub-entry. Link 4 belongs to DEV and does not push the count up. Tooth 21 is new to the
    // target, so its link 3 becomes 0.
    ASSERT_TRUE(f.Fondi(lista({1, 2}), 0));
    const auto v = voci();
    EXPECT_EQ(v.count(2), 0u);
    // A multiset ignores the order in which the rows are read but still counts duplicates, so an
    // entry copied twice would show.
    std::multiset<std::string> uno;
    for (auto [it, fine] = v.equal_range(1); it != fine; ++it)
        uno.insert(it->second);
    const std::multiset<std::string> atteso = {"11/OTT/0/0", "11/OTT/0/1", "11/OTT/1/1",
                                               "11/DEV/0/4", "11/OTT/0/2", "11/OTT/1/2",
                                               "11/OTT/0/3", "11/OTT/1/3", "21/OTT/0/0"};
    EXPECT_EQ(uno, atteso);
}

TEST_F(FondiCartelleTest, RenumberingGivesTheLowestNumbersThePatientDoesNotUse)
{
    struct Caso
    {
        std::vector<short> cartelle; // of the patient
        std::vector<short> elenco;   // in the list, in its order
        std::vector<short> nuovi;
    };
    // In the first case 0, 1 and 2 are all in use, even though they are about to be given up, so
    // the new numbers start at 3. In the second neither 0 nor 1 is taken. New numbers are handed
    // out in list order, not in order of the old ones.
    const Caso casi[] = {
        {{0, 1, 2}, {2, 0, 1}, {3, 4, 5}},
        {{5, 7}, {5, 7}, {0, 1}},
        {{0, 5, 7}, {7, 5}, {1, 2}}, // folder 0 is not listed but is the patient's
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(testing::PrintToString(caso.elenco));
        DatabaseCartelle c;
        c.SetDB(&a(n_).CursoreCartelle, &a(n_).BufferCartelle);
        Database cl;
        cl.SetDB(&a(n_).CursoreClinica, &a(n_).BufferClinica);
        DatabaseContab ct;
        ct.SetDB(&a(n_).CursoreContab, &a(n_).BufferContab, 3, -1);
        // Clears patient 3 from all three tables so that the folders of one case do not count as
        // used numbers in the next.
        ASSERT_TRUE(c.Cancella(3) && cl.Cancella(3) && ct.Cancella(3));
        for (short n : caso.cartelle) {
            // The type records the original number, so a folder can still be recognised once its
            // number has changed.
            cartellaCon(n, "T" + std::to_string(n), "E", 0, 0, "");
            movimento(*a(n_).CursoreContab, 3, n);
            clinica(*a(n_).CursoreClinica, 3, n, "T" + std::to_string(n));
        }
        TListBoxData l;
        for (short n : caso.elenco)
            l.AddString("x", DatoCartella(n));
        FondiCartelle f(a(n_), 3);
        TIntArray nonUsato;
        ASSERT_TRUE(f.Riordina(l, nonUsato));
        for (std::size_t i = 0; i < caso.elenco.size(); ++i) {
            // Riordina() writes the new number into the item data beside the old one, and both
            // must be readable afterwards.
            EXPECT_EQ(NumeroCorrente(l.GetItemData(int(i))), caso.elenco[i]);
            EXPECT_EQ(NumeroNuovo(l.GetItemData(int(i))), caso.nuovi[i]);
            // The folder row, its entries and its movements all carry the new number.
            c.Cerca(3);
            ASSERT_TRUE(c.PosizionaCartella(caso.nuovi[i]));
            EXPECT_EQ(GetTextField(a(n_).BufferCartelle, 3), "T" + std::to_string(caso.elenco[i]));
            EXPECT_EQ(conta(*a(n_).CursoreContab, 3, 1, caso.nuovi[i]), 1);
            EXPECT_EQ(conta(*a(n_).CursoreClinica, 3, 1, caso.nuovi[i]), 1);
        }
        // Renumbering must neither lose nor add folders; in the third case this includes folder 0,
        // which is not in the list.
        EXPECT_EQ(cartelleDi(n_, 3).size(), caso.cartelle.size());
    }
}

TEST_F(FondiCartelleTest, AMissingOrRepeatedFolderChangesNothing)
{
    tre();
    const auto prima = fotografia(n_);
    // Folder 5 does not exist, folder 1 appears twice, and the last list is empty. In the first
    // two the bad number comes after valid ones, so the refusal must leave no trace of work on
    // those.
    const TListBoxData casi[] = {lista({1, 5, 0}), lista({1, 2, 1}), lista({})};
    for (const TListBoxData& l : casi) {
        FondiCartelle f(a(n_), 3);
        EXPECT_FALSE(f.Fondi(l, 0));
        // Riordina() writes into the list it is given, so it gets a copy of the constant case.
        TListBoxData copia = l;
        TIntArray nonUsato;
        EXPECT_FALSE(f.Riordina(copia, nonUsato));
        EXPECT_EQ(fotografia(n_), prima);
    }
    EXPECT_TRUE(ui_.hasText("Cartella 5 non trovata"));
}

TEST_F(FondiCartelleTest, AMergeOrRenumberKilledHalfWayLeavesTheArchiveAsItWas)
{
    tre();
    const auto prima = fotografia(n_);
    for (const std::string fase : {"contabilita", "cartelle"}) {
        for (bool fondi : {true, false}) {
            SCOPED_TRACE(fase + (fondi ? " fondi" : " riordina"));
            // The operation runs in a child process, because the kill has to stop it without any
            // clean-up while the test itself goes on.
            const int stato = nelFiglio([&] {
                FondiCartelle f(a(0), 3);
                bool dentro = false;
                f.Passo = [&](std::string_view p) {
                    // Passo is called with the name of each phase and with "riga" during the work.
                    // The flag makes the kill wait for the first "riga" after the wanted phase has
                    // begun.
                    if (p == fase) dentro = true;
                    if (dentro && p == "riga") ::raise(SIGKILL);
                };
                TListBoxData l = lista({1, 2, 0});
                TIntArray nonUsato;
                if (fondi)
                    f.Fondi(l, 0);
                else
                    f.Riordina(l, nonUsato);
                ::_exit(4);
            });
            // If the kill never happened, the child would leave through _exit(4) and this check
            // would fail, so a renamed phase cannot make the test pass unnoticed.
            ASSERT_TRUE(WIFSIGNALED(stato)) << stato;
            EXPECT_EQ(fotografia(n_), prima);
        }
    }
    FondiCartelle f(a(n_), 3);
    // A complete merge on the same archive shows that the four interrupted runs left nothing
    // behind that blocks later work.
    EXPECT_TRUE(f.Fondi(lista({1, 2, 0}), 0));
}

} // namespace
} // namespace clinora::core::test
