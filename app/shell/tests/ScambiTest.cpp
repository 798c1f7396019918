// The texts exchanged with other programs, checked and made: appointment texts, lists of names for
// SMS, the SMS lines, the patient's data, and the placement record of "[Avvio] Pos".
#include "app/shell/Scambi.h"
#include "app/shell/Finestre.h"
#include "app/shell/Messaggi.h"

#include <gtest/gtest.h>

namespace clinora::shell {
namespace {

using namespace std::string_literals;

// Each row is one message and whether LeggiTestoAppuntamento takes it: five lines, each ended by a
// newline, with at most one NUL and that at the very end. The limit of 100 bytes counts the
// terminator even when the sender left it out, so 94 letters and 5 newlines pass and 95 letters do
// not.
TEST(Scambi, AppointmentTextHasFiveLinesAndFitsItsBuffer)
{
    const std::string buono = "ROSSI MARIO visita\n30\n12/03/2024\n09:30\nB123\n";
    struct Caso
    {
        // A std::string, since the row with a NUL inside needs its length kept: without the s
        // suffix the literal would stop at "ROSSI" and be refused for having too few lines
        // instead.
        std::string dati;
        bool accettato;
    } casi[] = {
        {buono, true},
        {buono + '\0', true},                                  // the sender's terminator
        {"ROSSI\n30\n12/03/2024\n09:30\n", false},             // four lines
        {"ROSSI\n30\n12/03/2024\n09:30\nB1\nX\n", false},      // six lines
        {"ROSSI\n30\n12/03/2024\n09:30\nB123", false},         // the last line not ended
        {"ROSSI\0MARIO\n30\n12/03/2024\n09:30\nB1\n"s, false}, // a NUL inside
        {std::string(94, 'A') + "\n\n\n\n\n", true},           // 99 bytes and the terminator: 100
        {std::string(95, 'A') + "\n\n\n\n\n", false},          // one byte too many
        {"", false},
    };
    for (const Caso& c : casi) {
        const auto testo = LeggiTestoAppuntamento(c.dati);
        EXPECT_EQ(testo.has_value(), c.accettato) << c.dati;
        if (testo) {
            // Holds for the row sent with a terminator too: the NUL is taken off and the last
            // newline stays.
            EXPECT_EQ(testo->back(), '\n');
        }
    }
    EXPECT_EQ(*LeggiTestoAppuntamento(buono + '\0'), buono);
}

// The badge is what follows the last comma, and the first two words before it are surname and
// name, put in capitals. "Neri Ugo, controllo,X9" gives X9, then NERI and "UGO,", and the third
// word is dropped. An underscore stands for a blank within one name, and a surname stops at 31
// characters.
TEST(Scambi, NameLinesGiveSurnameNameAndBadge)
{
    struct Caso
    {
        std::string riga;
        // Empty when the line has no surname, even if a badge is there, as in ",B1".
        std::optional<NomeAgenda> atteso;
    } casi[] = {
        {"Rossi Mario,B123", NomeAgenda{"ROSSI", "MARIO", "B123"}},
        {"Rossi Mario, B123", NomeAgenda{"ROSSI", "MARIO", ""}}, // a blank after the comma: no badge
        {"Rossi Mario,", NomeAgenda{"ROSSI", "MARIO", ""}},
        {"De_Luca Anna_Maria visita", NomeAgenda{"DE LUCA", "ANNA MARIA", ""}},
        {"   Verdi    Pia", NomeAgenda{"VERDI", "PIA", ""}},
        {"Bianchi", NomeAgenda{"BIANCHI", "", ""}},
        {"Neri Ugo, controllo,X9", NomeAgenda{"NERI", "UGO,", "X9"}}, // cut at the last comma only
        {"Città Né", NomeAgenda{"CITTÀ", "NÉ", ""}},
        {std::string(40, 'a') + " b", NomeAgenda{std::string(31, 'A'), "B", ""}},
        {"   ", std::nullopt},
        {",B1", std::nullopt},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(LeggiNomeAgenda(c.riga), c.atteso) << c.riga;
    // Only the first 255 characters of a line are read.
    const auto lungo = LeggiNomeAgenda("X " + std::string(300, 'y') + ",B7");
    ASSERT_TRUE(lungo);
    // The comma is character 303 of the line, past the cut, so the badge is lost while the names
    // are still read.
    EXPECT_EQ(lungo->badge, "");
}

TEST(Scambi, NameListsAreSplitAndCheckedForSize)
{
    // One list with each tolerated irregularity: a carriage return, an empty line, a last line
    // without newline and a final NUL. It is kept in a variable because the result holds
    // string_views, which own no characters.
    const std::string lista = "ROSSI MARIO\r\n\nVERDI PIA\nBIANCHI"s + '\0';
    const auto righe = RigheListaNomi(lista);
    ASSERT_TRUE(righe);
    EXPECT_EQ(*righe, (std::vector<std::string_view>{"ROSSI MARIO", "VERDI PIA", "BIANCHI"}));
    // A NUL before the end refuses the whole list, not just the line that has it.
    EXPECT_FALSE(RigheListaNomi("ROSSI\0VERDI\n"s));
    EXPECT_FALSE(RigheListaNomi(std::string(kMaxListaNomi + 1, 'A')));
    // An empty text is a valid list of no names, unlike the refused ones above, which give no
    // value.
    EXPECT_TRUE(RigheListaNomi("")->empty());
}

TEST(Scambi, SmsLinesAndPatientData)
{
    // The four phone and fax numbers all differ, so a field written under the wrong label shows
    // up; the SMS line must take the mobile one.
    core::TAnStruct an;
    an.Cognome = "ROSSI";
    an.Nome = "MARIO";
    an.Indirizzo = "Via Po 3";
    an.Citta = "Città di Castello";
    an.Provincia = "PG";
    an.CAP = "06012";
    an.Telefono = "075 1";
    an.TelUfficio = "075 2";
    an.TelCell = "333 1234567";
    an.Fax = "075 3";
    an.Email = "m@r.it";
    EXPECT_EQ(RigaSms(an), "ROSSI, MARIO,333 1234567");
    EXPECT_EQ(TestoRighe({"a", "b"}), "a\nb\n");
    EXPECT_EQ(DatiPazienteTesto(an),
              "Cognome\tROSSI\nNome\tMARIO\nIndirizzo\tVia Po 3\nCittà\tCittà di Castello\n"
              "Pr\tPG\nCap\t06012\nTel Ab.\t075 1\nTel Uff.\t075 2\nCell.\t333 1234567\n"
              "Fax\t075 3\nEmail\tm@r.it\n");
}

TEST(Scambi, PlacementReadsAndWritesTenIntegers)
{
    const auto p = PosizioneFinestra::Leggi("1 10 10 800 600 0 -1 -1 -1 -1");
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (PosizioneFinestra{1, 10, 10, 800, 600, 0, -1, -1, -1, -1}));
    EXPECT_EQ(p->Testo(), "1 10 10 800 600 0 -1 -1 -1 -1");
    // Too few numbers or a word in any place gives no placement at all: the third text fails on
    // its tenth value alone.
    for (const char* cattivo : {"", "1 2 3", "1 10 10 800 600 0 -1 -1 -1 x", "a b c d e f g h i j"})
        EXPECT_FALSE(PosizioneFinestra::Leggi(cattivo)) << cattivo;
}

TEST(Scambi, OnlyOurCompanionsGetPatientData)
{
    for (const char* c : {"MORVANE_AGENDA", "tmorvane_agenda", "TRelaySms", "TStBadgeFrm"})
        EXPECT_TRUE(ProgrammaCompagno(c)) << c;
    // The whole name must match: TRelaySmsX begins with an accepted name and is still refused.
    for (const char* c : {"", "ORDIVA_WINDOW", "TRelaySmsX", "Notepad"})
        EXPECT_FALSE(ProgrammaCompagno(c)) << c;
}

} // namespace
} // namespace clinora::shell
