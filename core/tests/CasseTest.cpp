// Tills, accounts and opening balances in the accounts settings file: the built-in lists of a fresh
// file, the line format and its round trip (budgets, commas in names), long sections, refusals that
// leave the file as it was, the account code of a line and the opening balances.
#include "core/Casse.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/SettingsFixture.h"

#include "platform/profile/IniFile.h"
#include "platform/ui/scripted/ScriptedUi.h"

#include <fstream>
#include <sstream>

namespace clinora::core::test {
namespace {

// A list control as a view would give it, over plain vectors.
class ListaProva final : public TListBox
{
public:
    // The selection is dropped along with the lines, since its index would otherwise point into a
    // list that no longer holds them.
    void ClearList() override
    {
        righe.clear();
        dati.clear();
        sel = -1;
    }
    // Each line gets an item value of 0 at once, so both vectors keep the same length and the
    // returned index is valid for SetItemData.
    int AddString(std::string_view t) override
    {
        righe.emplace_back(t);
        dati.push_back(0);
        return static_cast<int>(righe.size()) - 1;
    }
    // at() throws on an index outside the list, so a wrong index fails the test instead of
    // touching other memory.
    void SetItemData(int i, ItemData d) override { dati.at(static_cast<std::size_t>(i)) = d; }
    int GetCount() const override { return static_cast<int>(righe.size()); }
    std::string GetString(int i) const override { return righe.at(static_cast<std::size_t>(i)); }
    ItemData GetItemData(int i) const override { return dati.at(static_cast<std::size_t>(i)); }
    // -1 stands for no selection, as after ClearList.
    int GetSelIndex() const override { return sel; }
    void SetSelIndex(int i) override { sel = i; }

    std::vector<std::string> righe;
    std::vector<ItemData> dati;
    int sel = -1;
};

// The "Errore" box of a list that cannot be stored, its text holding `frammento`.
ui::BoxExpectation errore(const std::string& frammento)
{
    return clinora::test::ExpectedBox().caption("Errore").containing(frammento).icon(ui::Icon::Error);
}

// Starts each test from a settings file with one unrelated section, so that the sections of tills,
// accounts and balances are absent until a test or the code under test writes them. Results are
// checked on disk, by key through conti() or as a whole through testoFile().
class CasseTest : public clinora::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The file is written before the settings start, so that they open with this content.
        writeSettings("[Rete]\nAttiva=0\n");
        startSettings();
    }
    // A new reader at each call, so that it sees what the code has just saved.
    profile::IniFile conti() const { return profile::IniFile(studio() / "ordiva.ini"); }
    std::string testoFile() const
    {
        // Binary mode keeps line endings as they are, so a comparison before and after a refused
        // save covers each byte.
        std::ifstream in(studio() / "ordiva.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(CasseTest, AFreshFileGetsTheBuiltInListsWrittenToIt)
{
    TListBoxData casse;
    // Filling a list from a file without the section also stores the built-in one there. The item
    // value of a line is the till's number, and the second argument is the number to select.
    RiempiCasse(casse, 0);
    EXPECT_EQ(casse.Strings, (std::vector<std::string>{"Cassa", "Banca"}));
    EXPECT_EQ(casse.ItemDatas, (std::vector<ItemData>{0, 1}));
    EXPECT_EQ(casse.SelIndices, std::vector<int>{0});
    EXPECT_EQ(conti().entries(kSezioneCasse), CassePredefinite());

    // Account lines read "code-name" and their item value is the budget, 0 for the built-in
    // accounts. No line is selected, unlike with the tills.
    TListBoxData ricavi, costi;
    RiempiContiRicavo(ricavi);
    RiempiContiCosto(costi);
    ASSERT_EQ(ricavi.GetCount(), 10);
    EXPECT_EQ(ricavi.Strings.front(), "R1-Prest. Profess. non soggette a R.A.");
    EXPECT_EQ(ricavi.Strings.back(), "RD-Prest. di Ortodonzia");
    ASSERT_EQ(costi.GetCount(), 13);
    EXPECT_EQ(costi.Strings[9], "C10-Partecipazioni a corsi e convegni");
    EXPECT_EQ(costi.Strings.back(), "CLB-Spese di laboratorio");
    EXPECT_EQ(costi.ItemDatas, std::vector<ItemData>(13, 0));
    EXPECT_TRUE(costi.SelIndices.empty());
    EXPECT_EQ(conti().entries(kSezioneContiRicavo), ContiRicavoPredefiniti());
    EXPECT_EQ(conti().entries(kSezioneContiCosto), ContiCostoPredefiniti());
}

TEST_F(CasseTest, TheTillAskedForIsSelectedInEveryKindOfList)
{
    // Even on a fresh file the till of the movement is the one selected.
    TListBoxData dati;
    RiempiCasse(dati, 1);
    EXPECT_EQ(dati.SelIndices, std::vector<int>{1});

    TComboBoxData combo;
    // The old line must vanish: combo boxes and list controls are emptied before being filled,
    // while a list's transfer buffer is appended to.
    combo.AddString("vecchia");
    RiempiCasse(combo, 1);
    EXPECT_EQ(combo.Strings, (std::vector<std::string>{"Cassa", "Banca"}));
    EXPECT_EQ(combo.Selection, 1);
    EXPECT_EQ(combo.SelectionText, "Banca");
    // No till has number 7, so the selection is removed and does not stay on the previous till.
    RiempiCasse(combo, 7);
    EXPECT_EQ(combo.Selection, -1);

    ListaProva lista;
    lista.AddString("vecchia");
    RiempiCasse(&lista, 0);
    EXPECT_EQ(lista.righe, (std::vector<std::string>{"Cassa", "Banca"}));
    EXPECT_EQ(lista.dati, (std::vector<ItemData>{0, 1}));
    EXPECT_EQ(lista.sel, 0);
    // SelectCassa changes the selection of a list already filled, looking for the till's number
    // among the item values; 9 is not there and gives -1.
    SelectCassa(&lista, 1);
    EXPECT_EQ(lista.sel, 1);
    SelectCassa(&lista, 9);
    EXPECT_EQ(lista.sel, -1);
    RiempiCasse(nullptr, 0); // no list, nothing to do
}

// The "Tutte" line keeps its place, its value -1 and its selection. The settings line without an
// equals sign is skipped, and till 7 is found at position 2, so the selected positions are 0 and
// 2: lines are selected by number, not by position.
TEST_F(CasseTest, FillingATransferBufferAppendsAfterWhatItHolds)
{
    writeSettings("[Descrizione casse]\n3=Banca Sella\nsenza uguale\n7=Posta\n");
    TListBoxData lista;
    lista.AddString("Tutte", -1, true);
    RiempiCasse(lista, 7);
    EXPECT_EQ(lista.Strings, (std::vector<std::string>{"Tutte", "Banca Sella", "Posta"}));
    EXPECT_EQ(lista.ItemDatas, (std::vector<ItemData>{-1, 3, 7}));
    EXPECT_EQ(lista.SelIndices, (std::vector<int>{0, 2}));
}

// Numbers may have gaps, here 0, 2 and 5, and a comma in a till's name is plain text. Reading back
// with -1 selects no till.
TEST_F(CasseTest, TillsAreWrittenBackByNumber)
{
    TListBoxData lista;
    lista.AddString("Cassa", 0);
    lista.AddString("Banca, filiale 2", 2);
    lista.AddString("Posta centrale", 5);
    ASSERT_TRUE(SalvaCasse(lista));
    TListBoxData letta;
    RiempiCasse(letta, -1);
    EXPECT_EQ(letta.Strings, lista.Strings);
    EXPECT_EQ(letta.ItemDatas, lista.ItemDatas);

    // Two tills with one number would lose one of them: refused, the file as it was.
    const std::string prima = testoFile();
    lista.AddString("Doppia", 2);
    ui::ScriptedUi ui;
    // The expected box has to be declared before the call that raises it. The message names the
    // number used twice.
    ui.expect(errore("La cassa numero 2"));
    EXPECT_FALSE(SalvaCasse(lista));
    EXPECT_EQ(testoFile(), prima);
}

TEST_F(CasseTest, ATillNameOrAccountCodeThatCannotBeAKeyIsRefusedWhenEntered)
{
    // The opening balance of a till is kept under its name: these would be lost when it is saved.
    for (const std::string nome : {"", "  Posta", "Posta ", "Cassa=1", "[Banca", ";Carta", "Due\nrighe"}) {
        SCOPED_TRACE(nome);
        // The two functions answer in opposite senses: ErroreNomeCassa gives something when the
        // name is bad, NomeCassaAmmesso shows a warning and returns false.
        EXPECT_TRUE(ErroreNomeCassa(nome));
        {
            // The block ends this scripted UI before the next one is set up for the save, so each
            // has its own single expected box.
            ui::ScriptedUi ui;
            // Built by hand because errore() expects the caption "Errore", while a name refused on
            // entry is announced under "Attenzione".
            ui::BoxExpectation e;
            e.caption = "Attenzione";
            e.textContains = "non può essere il nome di una cassa";
            ui.expect(e);
            EXPECT_FALSE(NomeCassaAmmesso(nome));
        }
        TListBoxData lista;
        lista.AddString("Cassa", 0);
        lista.AddString(nome, 1);
        const std::string prima = testoFile();
        ui::ScriptedUi ui;
        ui.expect(errore("non può essere il nome di una cassa"));
        EXPECT_FALSE(SalvaCasse(lista));
        EXPECT_EQ(testoFile(), prima);
    }
    EXPECT_FALSE(ErroreNomeCassa("Banca Sella, c/c 2"));
    EXPECT_TRUE(NomeCassaAmmesso("Banca Sella, c/c 2"));
    EXPECT_TRUE(ErroreSiglaConto("R=9"));
    EXPECT_FALSE(ErroreSiglaConto("R9"));

    // A settings file written by the old workstations (Windows-1252) cannot hold every character.
    writeSettings("[Rete]\nAttiva=0\nNota=caff\xE8\n");
    EXPECT_TRUE(ErroreNomeCassa("Banca Łódź"));
    EXPECT_FALSE(ErroreNomeCassa("Banca Forlì"));
    ui::ScriptedUi ui;
    ui.expect(errore("Łódź"));
    TListBoxData lista;
    lista.AddString("Banca Łódź", 3);
    EXPECT_FALSE(SalvaCasse(lista));
}

// The text after the last comma is a budget when it is a number, otherwise it belongs to the name.
// "Spese, varie" has budget 0, "Spese, varie,7" has 7, and "Voce,12,0" is the name "Voce,12" with
// budget 0. The line without an equals sign is no account.
TEST_F(CasseTest, AccountLinesRoundTripWithTheirBudgetsAndCommas)
{
    writeSettings("[Rete]\nAttiva=0\n[Conti ricavo]\nRX=Altro,3\nRY=Varie\nRZ=Spese, varie\n"
                  "RW=Spese, varie,7\nRN=Negativo,-12\nRV=Voce,12,0\nsolo testo\n");
    TListBoxData lista;
    RiempiContiRicavo(lista);
    struct Caso
    {
        std::string riga;
        ItemData budget;
    };
    const std::vector<Caso> attesi{{"RX-Altro", 3},        {"RY-Varie", 0},      {"RZ-Spese, varie", 0},
                                   {"RW-Spese, varie", 7}, {"RN-Negativo", -12}, {"RV-Voce,12", 0}};
    ASSERT_EQ(lista.GetCount(), static_cast<int>(attesi.size()));
    for (std::size_t i = 0; i < attesi.size(); ++i) {
        EXPECT_EQ(lista.Strings[i], attesi[i].riga);
        EXPECT_EQ(lista.ItemDatas[i], attesi[i].budget) << attesi[i].riga;
    }

    ASSERT_TRUE(SalvaContiRicavo(lista));
    const auto voci = conti().entries(kSezioneContiRicavo);
    // A zero budget is left out for a plain name such as "Varie", but written when the name holds
    // a comma: RZ gains ",0". Without it "Voce,12" would be read back as "Voce" with a budget of
    // 12.
    EXPECT_EQ(voci, (std::vector<std::pair<std::string, std::string>>{{"RX", "Altro,3"},
                                                                      {"RY", "Varie"},
                                                                      {"RZ", "Spese, varie,0"},
                                                                      {"RW", "Spese, varie,7"},
                                                                      {"RN", "Negativo,-12"},
                                                                      {"RV", "Voce,12,0"}}));
    TListBoxData riletta;
    RiempiContiRicavo(riletta);
    EXPECT_EQ(riletta, lista);
}

TEST_F(CasseTest, SplittingAndComposingAnAccountValue)
{
    struct Caso
    {
        std::string valore;
        std::string nome;
        ItemData budget;
    };
    // Signs and spaces around the number are accepted, a comma with nothing after it stays in the
    // name, an empty name is allowed, and a number too large for the type stops at the highest
    // value.
    for (const Caso& c : std::vector<Caso>{{"Altro,3", "Altro", 3},
                                           {"Altro", "Altro", 0},
                                           {"A, b", "A, b", 0},
                                           {"A,b,+4", "A,b", 4},
                                           {"A, 5 ", "A", 5},
                                           {"A,", "A,", 0},
                                           {",9", "", 9},
                                           {"X,99999999999999999999999", "X", INT64_MAX}}) {
        const auto [nome, budget] = DividiConto(c.valore);
        EXPECT_EQ(nome, c.nome) << c.valore;
        EXPECT_EQ(budget, c.budget) << c.valore;
        // Composing and dividing again must give the same name and budget; the text itself may
        // differ, as the sign and spaces are not part of the pair.
        EXPECT_EQ(DividiConto(ComponiConto(nome, budget)), std::make_pair(nome, budget)) << c.valore;
    }
}

TEST_F(CasseTest, LongSectionsAreReadAndSavedWhole)
{
    TListBoxData lista;
    for (int i = 0; i < 300; ++i)
        lista.AddString("K" + std::to_string(i) + "-Conto di costo numero " + std::to_string(i), i * 10);
    lista.AddString("senza trattino", 5); // no code: not an account, not written
    ASSERT_TRUE(SalvaContiCosto(lista));
    TListBoxData letta;
    RiempiContiCosto(letta);
    ASSERT_EQ(letta.GetCount(), 300);
    EXPECT_EQ(letta.Strings[299], "K299-Conto di costo numero 299");
    EXPECT_EQ(letta.ItemDatas[299], 2990);

    TComboBoxData combo;
    // The number passed for an account list is the position of the line to select, not a budget: 2
    // gives the third line, K2.
    RiempiContiCosto(combo, 2);
    EXPECT_EQ(combo.GetCount(), 300);
    EXPECT_EQ(combo.SelectionText, "K2-Conto di costo numero 2");
    EXPECT_EQ(GetSiglaConto(combo), "K2");
}

// The first fill stores the built-in accounts, so the file already has a section that a refused
// save could damage. "r1" clashes with the built-in R1, so codes are compared without regard to
// case; "R=9" could not be a key.
TEST_F(CasseTest, AnAccountListThatCannotBeStoredLeavesTheFileAsItWas)
{
    TListBoxData ricavi;
    RiempiContiRicavo(ricavi);
    const std::string prima = testoFile();
    struct Caso
    {
        std::string riga;
        std::string frammento;
    };
    for (const Caso& c :
         std::vector<Caso>{{"r1-Doppione", "Il conto r1"}, {"R=9-Chiave impossibile", "R=9"}}) {
        // A fresh copy for each case, so that the bad line of one does not cause the refusal of
        // the next.
        TListBoxData lista = ricavi;
        lista.AddString(c.riga);
        ui::ScriptedUi ui;
        ui.expect(errore(c.frammento));
        EXPECT_FALSE(SalvaContiRicavo(lista)) << c.riga;
        EXPECT_EQ(testoFile(), prima) << c.riga;
    }
}

// The code is what stands before the dash, cut to four characters. Characters are counted, not
// bytes: "ÀÈÌÒÙ" gives "ÀÈÌÒ" though each letter takes two bytes in UTF-8. Without a dash, or with
// nothing before it, the code is empty.
TEST_F(CasseTest, TheAccountCodeOfALine)
{
    struct Caso
    {
        std::string riga;
        std::string sigla;
    };
    for (const Caso& c : std::vector<Caso>{{"CLB-Spese di laboratorio", "CLB"},
                                           {"C10-Partecipazioni", "C10"},
                                           {"ABCDEF-troppo lunga", "ABCD"},
                                           {"ÀÈÌÒÙ-accentata", "ÀÈÌÒ"},
                                           {"senza trattino", ""},
                                           {"-senza sigla", ""}})
        EXPECT_EQ(SiglaConto(c.riga), c.sigla) << c.riga;

    ListaProva lista;
    lista.AddString("RI-Prest. di Implantologia");
    lista.AddString("CLB-Spese di laboratorio");
    // With no line selected there is no code to give, and the result is empty.
    EXPECT_EQ(GetSiglaConto(&lista), "");
    lista.sel = 1;
    EXPECT_EQ(GetSiglaConto(&lista), "CLB");
    // The cast gives the null a type, so that the overload for list controls is the one called.
    EXPECT_EQ(GetSiglaConto(static_cast<const TListBox*>(nullptr)), "");

    TListBoxData dati;
    dati.AddString("RI-Prest. di Implantologia");
    EXPECT_EQ(GetSiglaConto(dati), "");
    dati.Select(0);
    EXPECT_EQ(GetSiglaConto(dati), "RI");

    RiempiContiRicavo(&lista);
    // Ten lines, not twelve: the two added by hand were cleared by the fill.
    EXPECT_EQ(lista.GetCount(), 10);
    EXPECT_EQ(lista.dati, std::vector<ItemData>(10, 0));
}

// The old form puts a date before the amount, with slashes or dashes: "01/01/2003 1500" is 1500
// and "12-01-2003 -80,5" is -80.5. Reading the balances also rewrites such lines without the date.
// The result follows the list of tills: Posta has no key and gets 0, while "Data" and "Chiusa" are
// not tills and are left out.
TEST_F(CasseTest, OpeningBalancesKeepTheirCentsAndTheOldFormIsRewritten)
{
    writeSettings("[Descrizione casse]\n0=Cassa\n1=Banca\n2=Posta\n3=Carta\n"
                  "[Saldo Iniziale]\nData=01/01/2024\nCassa=01/01/2003 1500\nBanca=1234,56\nCarta=12-01-2003 "
                  "-80,5\nChiusa=99\n");
    const std::vector<TSaldoCassa> saldi = RiempiSaldiCasse();
    EXPECT_EQ(saldi, (std::vector<TSaldoCassa>{
                         {"Cassa", 1500}, {"Banca", 1234.56}, {"Posta", 0}, {"Carta", -80.5}}));
    EXPECT_EQ(conti().readString(kSezioneSaldi, "Cassa"), "1500");
    EXPECT_EQ(conti().readString(kSezioneSaldi, "Carta"), "-80,50");
    EXPECT_EQ(conti().readString(kSezioneSaldi, "Banca"), "1234,56");

    // Amounts are written with a decimal comma and two decimals, or none when whole: 1500.5
    // becomes "1500,50" and 20 stays "20".
    ASSERT_TRUE(SalvaSaldiCasse({{"Cassa", 1500.5}, {"Posta", 20}}));
    EXPECT_EQ(conti().readString(kSezioneSaldi, "Cassa"), "1500,50");
    EXPECT_EQ(conti().readString(kSezioneSaldi, "Posta"), "20");
    // Keys of tills no longer listed, and the others of the section, stay.
    EXPECT_EQ(conti().readString(kSezioneSaldi, "Chiusa"), "99");
    EXPECT_EQ(conti().readString(kSezioneSaldi, "Data"), "01/01/2024");
    EXPECT_DOUBLE_EQ(RiempiSaldiCasse()[0].Saldo, 1500.5);
}

// With the settings dropped, filling still gives the built-in lists but stores nothing, so the
// file on disk stays as SetUp wrote it. Saving tells the user and returns false.
TEST_F(CasseTest, WithoutSettingsTheListsAreTheBuiltInOnesAndNothingIsSaved)
{
    dbkit::dropFileIni();
    TListBoxData casse, costi;
    RiempiCasse(casse, 0);
    RiempiContiCosto(costi);
    EXPECT_EQ(casse.Strings, (std::vector<std::string>{"Cassa", "Banca"}));
    EXPECT_EQ(costi.GetCount(), 13);
    EXPECT_EQ(testoFile(), "[Rete]\nAttiva=0\n");

    ui::ScriptedUi ui;
    ui.expect(errore(""));
    EXPECT_FALSE(SalvaCasse(casse));
}

} // namespace
} // namespace clinora::core::test
