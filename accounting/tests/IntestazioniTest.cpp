// The list of fiscal headers: the names in file order (however many and however long), "intest" when
// the section is missing, the user's default selected (case aside) or nothing when it is not listed, and
// names that would lead out of the letterhead folder left out.
#include "accounting/Intestazioni.h"

#include "tests/support/SettingsFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace clinora::accounting::test {
namespace {

namespace fs = std::filesystem;
using Nomi = std::vector<std::string>;

// Feeds RiempiIntestazioni small ini texts and checks which names reach the list box and which
// entry ends up selected. The table of cases goes through riempi, which writes both files into a
// temporary folder, makes the call and hands the outcome back as plain values. The other two tests
// cover what riempi cannot: a list that already holds an entry, and the overload that takes no
// paths and reads the process settings.
struct Esito
{
    Nomi nomi;
    int scelta;
};

Esito riempi(const std::string& fatture, const std::string& utente)
{
    const clinora::test::TempFolder cartella("clinora-acct");
    clinora::test::writeFile(cartella / "fatture.ini", fatture);
    clinora::test::writeFile(cartella / "utente.ini", utente);
    core::TListBoxData lista;
    RiempiIntestazioni(lista, cartella / "fatture.ini", cartella / "utente.ini");
    // The index returned below can name just one entry, so a second selected one would go
    // unnoticed without this check.
    EXPECT_LE(lista.SelIndices.size(), 1u);
    return {lista.Strings, lista.GetSelIndex()};
}

TEST(IntestazioniTest, NamesInFileOrderWithTheDefaultSelected)
{
    struct Caso
    {
        const char* nome;
        std::string fatture, utente;
        Nomi nomi;
        // Index into nomi, -1 when nothing is selected. An empty user file makes "intest" the
        // default, hence 2 in "ordine del file".
        int scelta;
    };
    // Ten names of 41 characters and two of 42 make 494 in all. The default is the last of them,
    // so a list cut short would lose index 11 too.
    const std::string lungo(40, 'x');
    Nomi tanti;
    std::string sezione = "[Intestazioni]\n";
    for (int i = 0; i < 12; ++i) {
        tanti.push_back(lungo + std::to_string(i));
        sezione += tanti.back() + "=\n";
    }
    // A missing section and an empty one differ: the first yields "intest", the second an empty
    // list with no selection.
    const std::vector<Caso> casi{
        {"nessuna sezione", "[Fattura]\nNote=x\n", "", {"intest"}, 0},
        {"nessuna sezione, altra predefinita", "", "[Intestazione default]\nFile=nord\n", {"intest"}, -1},
        {"ordine del file", "[Intestazioni]\nZeta=1\nAlfa=\nintest=\n", "", {"Zeta", "Alfa", "intest"}, 2},
        {"predefinita scelta",
         "[Intestazioni]\nZeta=\nStudio Nord=\n",
         "[Intestazione default]\nFile=Studio Nord\n",
         {"Zeta", "Studio Nord"},
         1},
        {"maiuscole",
         "[Intestazioni]\nZeta=\nStudio Nord=\n",
         "[Intestazione default]\nFile=STUDIO NORD\n",
         {"Zeta", "Studio Nord"},
         1},
        {"predefinita assente",
         "[Intestazioni]\nZeta=\nAlfa=\n",
         "[Intestazione default]\nFile=Beta\n",
         {"Zeta", "Alfa"},
         -1},
        {"sezione vuota", "[Intestazioni]\n[Fattura]\n", "", {}, -1},
        {"oltre 260 caratteri", sezione, "[Intestazione default]\nFile=" + tanti.back() + "\n", tanti, 11},
        {"nomi fuori cartella",
         "[Intestazioni]\n..=\n../studio=\nsub/nord=\nsub\\sud=\n.=\nbuona=\n",
         "[Intestazione default]\nFile=../studio\n",
         {"buona"},
         -1},
    };
    for (const Caso& c : casi) {
        const Esito e = riempi(c.fatture, c.utente);
        EXPECT_EQ(e.nomi, c.nomi) << c.nome;
        EXPECT_EQ(e.scelta, c.scelta) << c.nome;
    }
}

TEST(IntestazioniTest, AppendsToTheListAndSelectsAmongTheNewNames)
{
    const clinora::test::TempFolder cartella("clinora-acct");
    clinora::test::writeFile(cartella / "fatture.ini", "[Intestazioni]\nintest=\n");
    core::TListBoxData lista;
    // Same text as the default: a search from the top of the list would stop at index 0 instead of
    // the new entry at 1.
    lista.AddString("intest", 0, true);
    RiempiIntestazioni(lista, cartella / "fatture.ini", cartella / "mancante.ini");
    EXPECT_EQ(lista.Strings, (Nomi{"intest", "intest"}));
    EXPECT_EQ(lista.SelIndices, std::vector<int>{1});
}

class IntestazioniImpostazioniTest : public clinora::test::SettingsFixture
{
};

TEST_F(IntestazioniImpostazioniTest, ReadsTheProcessSettings)
{
    core::TListBoxData senza;
    RiempiIntestazioni(senza);
    EXPECT_EQ(senza.Strings, (Nomi{"intest"}));
    EXPECT_EQ(senza.GetSelIndex(), 0);

    // Here one settings text carries both the names and the default, which the two-path overload
    // takes from separate files.
    writeSettings("[Rete]\nAttiva=0\n[Intestazioni]\nintest=\nSud=\n[Intestazione default]\nFile=Sud\n");
    startSettings();
    core::TListBoxData lista;
    RiempiIntestazioni(lista);
    EXPECT_EQ(lista.Strings, (Nomi{"intest", "Sud"}));
    EXPECT_EQ(lista.GetSelIndex(), 1);
}

} // namespace
} // namespace clinora::accounting::test
