// Texts of the current patient: ages, age and sex, names, the addressee block, the payer's heading and
// the clipboard name form.
#include "core/TestiPaziente.h"

#include "core/Globali.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/ui/scripted/ScriptedUi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace clinora;
using namespace clinora::core;
using dbkit::TData;

namespace {

// Checks the patient texts mostly through tables of inputs and expected results. Some functions
// under test take their records as arguments, and the small builders here make those; others read
// the global `_AnStruct` and `_AnStructF`, which the SharedRecords fixture renews around each
// test. Message boxes and the clipboard go to a ScriptedUi that must exist before the call, and
// drawing goes to a RecordingCanvas whose texts and rectangles are compared afterwards.
TData date(unsigned d, unsigned m, unsigned y)
{
    return TData::fromDayMonthYear(d, m, y);
}

// A patient with the fields these texts use.
TAnStruct patient(std::string cognome, std::string nome, std::string indirizzo = {}, std::string citta = {},
                  std::string telefono = {}, std::string coniuge = {})
{
    // Fields not passed stay empty, which is how the tests reach the branches that leave a part
    // out.
    TAnStruct p;
    p.Cognome = std::move(cognome);
    p.Nome = std::move(nome);
    p.Indirizzo = std::move(indirizzo);
    p.Citta = std::move(citta);
    p.Telefono = std::move(telefono);
    p.Coniuge = std::move(coniuge);
    return p;
}

TAnStruct rossiLuca()
{
    // Adds the postcode, province and tax code, which `patient()` does not take but the addressee
    // block prints.
    TAnStruct p = patient("ROSSI", "LUCA", "VIA ROMA 1", "MILANO");
    p.CAP = "20100";
    p.Provincia = "MI";
    p.CF = "RSSLCU80A01F205X";
    return p;
}

TAnStructFiscale payer(std::string cognome, std::string nome, std::string indirizzo, std::string citta,
                       std::string cap, std::string provincia, std::string cf)
{
    // `Parentela` is not set here; the payer heading test, which needs it, fills it in itself.
    TAnStructFiscale f;
    f.CognomeF = std::move(cognome);
    f.NomeF = std::move(nome);
    f.IndirizzoF = std::move(indirizzo);
    f.CittaF = std::move(citta);
    f.CAPF = std::move(cap);
    f.ProvinciaF = std::move(provincia);
    f.CFF = std::move(cf);
    return f;
}

TEST(CalcolaEta, Ages)
{
    struct Case
    {
        // The birth date stays text because reading it is part of the test, while today is passed
        // in so that results do not depend on the clock. For " 5/ 3/1901" on 4 March 2001 the
        // years differ by 100, but the birthday is a day away, so the age is 99.
        const char* nascita;
        TData oggi;
        int expected;
    } cases[] = {
        {"15/06/1990", date(14, 6, 2021), 30}, // the day before the birthday
        {"15/06/1990", date(15, 6, 2021), 31}, // on the birthday
        {"15/06/1990", date(14, 6, 2020), 29}, // a leap year does not bring the birthday forward
        {"01/03/1980", date(1, 3, 2001), 21},  // nor does a leap birth year put it back
        {"01/03/1980", date(28, 2, 2001), 20},
        {"29/02/2000", date(28, 2, 2001), 0}, // born on 29 February: a common year counts from 1 March
        {"29/02/2000", date(1, 3, 2001), 1},
        {"29/02/2000", date(28, 2, 2004), 3},
        {"29/02/2000", date(29, 2, 2004), 4},
        {"31/12/1950", date(1, 1, 2021), 70},
        {"31/12/1950", date(31, 12, 2020), 70},
        {"01-01-2021", date(1, 1, 2021), 0}, // born today; "-" separators are read too
        {" 5/ 3/1901", date(4, 3, 2001), 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalcolaEta(c.nascita, c.oggi), c.expected) << c.nascita << " on " << c.oggi;
}

TEST(CalcolaEta, UnreadableOrFutureDateGivesMinusOneAfterABox)
{
    ui::ScriptedUi ui;
    // An expectation is registered before the call that raises its box. The final count of 3 shows
    // that the three failing calls raised one box apiece.
    ui.expect("Data non valida", "31/02/1990");
    EXPECT_EQ(CalcolaEta("31/02/1990", date(1, 1, 2021)), -1);
    ui.expect("Data non valida", "abc");
    EXPECT_EQ(CalcolaEta("abc", date(1, 1, 2021)), -1);
    ui::BoxExpectation futura;
    futura.caption = "Data non valida";
    futura.textContains = "successiva";
    ui.expect(futura);
    // Read as day/month/year this is 2 January, one day after today; read the other way round it
    // would be 1 February.
    EXPECT_EQ(CalcolaEta("02/01/2021", date(1, 1, 2021)), -1);
    EXPECT_EQ(ui.boxes().size(), 3u);
}

// Tests that use the shared records start from cleared ones and leave none behind.
class SharedRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Assigning new records also discards whatever an earlier test left in the globals.
        _AnStruct = std::make_unique<TAnStruct>();
        _AnStructF = std::make_unique<TAnStructFiscale>();
    }
    void TearDown() override
    {
        _AnStruct.reset();
        _AnStructF.reset();
    }
    // Dereferences the global directly, so it must not be called once a test has reset
    // `_AnStruct`.
    TAnStruct& paziente() { return *_AnStruct; }
    TAnStructFiscale& pagante() { return *_AnStructF; }
};

TEST_F(SharedRecords, AgeAndSex)
{
    struct Case
    {
        const char* eta;
        const char* sesso;
        std::uint32_t alto;
        std::uint32_t basso;
    } cases[] = {
        {"45", "F", 1, 45}, {"45", "M", 0, 45}, {"45", "", 1, 45},  {"45", "m", 1, 45},
        {"", "M", 0, 0},    {"7", "M", 0, 7},   {"abc", "F", 1, 0}, {" 12", "M", 0, 12},
    };
    for (const auto& c : cases) {
        paziente().Eta = c.eta;
        paziente().Sesso = c.sesso;
        // Two values share one number: the high 16 bits are 0 for exactly "M" and 1 for anything
        // else, including "m" and empty, and the low 16 bits are the age. So "45" with "F" gives
        // 65536 + 45 = 65581. An age that is not a number counts as 0.
        const std::uint32_t v = GetEtaSesso();
        EXPECT_EQ(v >> 16, c.alto) << c.eta << "/" << c.sesso;
        EXPECT_EQ(v & 0xFFFF, c.basso) << c.eta << "/" << c.sesso;
    }
}

TEST_F(SharedRecords, OperatorCode)
{
    paziente().Dottore = "AB";
    EXPECT_EQ(GetSiglaOp(), "AB");
    // From here the global is null, and the calls below must cope with that. A cleared record has
    // no sex and no age, hence 1 in the high half and 0 in the low one. The reset in TearDown is
    // harmless on a null pointer.
    _AnStruct.reset();
    EXPECT_EQ(GetSiglaOp(), ""); // before the records exist: as a cleared record
    EXPECT_EQ(GetEtaSesso(), 1u << 16);
}

TEST(TestiPaziente, OneLineDescription)
{
    // The spouse's surname goes between surname and name. With `completo` set, telephone, address
    // and city follow in that order, and an empty one takes its " - " with it. The blank after the
    // surname stays even when there is no name.
    struct Case
    {
        TAnStruct p;
        bool completo;
        std::string expected;
    } cases[] = {
        {patient("ROSSI", "MARIO", "", "MILANO", "02 1234", "BIANCHI"), false, "ROSSI BIANCHI MARIO"},
        {patient("ROSSI", "MARIO", "", "MILANO", "02 1234", "BIANCHI"), true,
         "ROSSI BIANCHI MARIO - 02 1234 - MILANO"},
        {patient("ROSSI", "MARIO", "VIA ROMA 1", "MILANO"), true, "ROSSI MARIO - VIA ROMA 1 - MILANO"},
        {patient("ROSSI", "MARIO", "", "MILANO", "02 1234"), true, "ROSSI MARIO - 02 1234 - MILANO"},
        {patient("ROSSI", "MARIO"), true, "ROSSI MARIO"},
        {patient("ROSSI", ""), false, "ROSSI "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DatiAnagPaziente(c.p, c.completo), c.expected);

    // Cut to 118 characters, never inside a character.
    const TAnStruct lungo = patient(std::string(25, 'C'), std::string(25, 'N'), std::string(40, 'I'),
                                    std::string(30, 'T'), std::string(10, 'F') + "è");
    // The limit counts characters, not bytes: "è" takes two bytes in UTF-8 but the telephone
    // counts as 11. That leaves 118 - 111 = 7 of the 30 letters of the city; a limit in bytes
    // would leave 6.
    const std::string testo = DatiAnagPaziente(lungo, true);
    EXPECT_EQ(testo, std::string(25, 'C') + " " + std::string(25, 'N') + " - " + std::string(10, 'F') +
                         "è - " + std::string(40, 'I') + " - " +
                         std::string(118 - 25 - 1 - 25 - 3 - 11 - 3 - 40 - 3, 'T'));
}

TEST(TestiPaziente, AbbreviatedName)
{
    // The initial is a whole character, so "ÉLISE" must give "É." and not its first byte. An empty
    // surname still leaves the blank before the initial.
    struct Case
    {
        const char* cognome;
        const char* nome;
        const char* expected;
    } cases[] = {
        {"ROSSI", "MARIO", "ROSSI M."},
        {"ROSSI", "", "ROSSI"}, // no blank when there is no name
        {"D'ANGELO", "ÉLISE", "D'ANGELO É."},
        {"", "MARIO", " M."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NomeAbbrevPaziente(patient(c.cognome, c.nome)), c.expected);
}

TEST(TestiPaziente, ClipboardNameForm)
{
    // A blank separates surname from name and a comma precedes the badge, so blanks inside a name
    // become underscores. They are replaced one for one, with no trimming or merging: "DE  LUCA "
    // keeps two underscores inside and one at the end. The separator of an empty part is dropped.
    struct Case
    {
        const char* cognome;
        const char* nome;
        const char* badge;
        const char* expected;
    } cases[] = {
        {"DE LUCA", "ANNA MARIA", "123", "DE_LUCA ANNA_MARIA,123"},
        {"ROSSI", "MARIO", "", "ROSSI MARIO"},
        {"ROSSI", "", "55", "ROSSI,55"},
        {"DE  LUCA ", "", "", "DE__LUCA_"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        TAnStruct p;
        p.Cognome = c.cognome;
        p.Nome = c.nome;
        p.Badge = c.badge;
        EXPECT_EQ(NomePerClipboard(p), c.expected);
    }
}

TEST_F(SharedRecords, NameToClipboard)
{
    ui::ScriptedUi ui;
    // Known text is put on the clipboard first, so that a refused copy can be told from one that
    // empties it.
    ui::ClipboardContent prima;
    prima.text = "prima";
    ui.setClipboard(prima);

    EXPECT_FALSE(NomeToClipboard()); // no patient: the clipboard stays as it was
    EXPECT_EQ(ui.clipboardText(), "prima");

    paziente().Cognome = "DE LUCA";
    paziente().Nome = "ANNA";
    paziente().Badge = "7";
    EXPECT_TRUE(NomeToClipboard());
    EXPECT_EQ(ui.clipboardText(), "DE_LUCA ANNA,7");
}

TEST_F(SharedRecords, PayerHeading)
{
    paziente().Cognome = "ROSSI";
    paziente().Nome = "LUCA";
    std::vector<std::string> righe{"prima"};
    // With a cleared payer nothing is added, and the line already in the list must survive both
    // calls.
    VerificaPrestPaziente(righe);
    EXPECT_EQ(righe, std::vector<std::string>{"prima"});

    pagante().CognomeF = "ROSSI";
    pagante().NomeF = "MARIO";
    pagante().Parentela = "FIGLIO DI";
    VerificaPrestPaziente(righe);
    // The heading joins the payer's relationship to the patient's name, given name first, and an
    // empty line follows it. The payer's own name does not appear.
    EXPECT_EQ(righe, (std::vector<std::string>{"prima", "PRESTAZIONI PER FIGLIO DI LUCA ROSSI", ""}));
}

TEST(TestiPaziente, AddresseeText)
{
    const TAnStruct p = rossiLuca();
    TAnStructFiscale f;
    // A cleared payer record means the patient is the addressee. An empty title adds no line of
    // its own, and the last line ends with a line break too.
    EXPECT_EQ(TestoIntesPaz1("", p, f), "ROSSI LUCA\nVIA ROMA 1\n20100 MILANO MI\nRSSLCU80A01F205X\n");
    EXPECT_EQ(TestoIntesPaz1("Spett.le", p, f),
              "Spett.le\nROSSI LUCA\nVIA ROMA 1\n20100 MILANO MI\nRSSLCU80A01F205X\n");

    // Once the payer is filled in, name, address and tax code all come from that record, with
    // nothing mixed in from the patient.
    f = payer("ROSSI", "MARIO", "VIA PO 2", "TORINO", "10100", "TO", "RSSMRA50A01L219Y");
    EXPECT_EQ(TestoIntesPaz1("", p, f), "ROSSI MARIO\nVIA PO 2\n10100 TORINO TO\nRSSMRA50A01L219Y\n");

    // A title that would not fit is cut with the rest to 511 characters.
    const std::string lungo(600, 'T');
    EXPECT_EQ(TestoIntesPaz1(lungo, p, f), std::string(511, 'T'));
}

TEST_F(SharedRecords, AddresseeBlockIsFlushRightAndMovesDown)
{
    paziente() = rossiLuca();
    pagante() = payer("BIANCHI", "ANNA", "VIA PO 2", "TORINO", "10100", "TO", "BNCNNA50A41L219Y");

    gdi::RecordingCanvas dc;
    const gdi::Size pagina{800, 600};
    int y = 100;
    StampaIntesPaz1(dc, pagina, y, "");

    const auto testi = dc.recordsOf(gdi::RecordKind::Text);
    // Stops the test here if lines are missing, since the indexes below would run past the end.
    ASSERT_GE(testi.size(), 4u);
    EXPECT_EQ(testi[0].text, "BIANCHI ANNA"); // the payer, never the patient
    EXPECT_EQ(testi[1].text, "VIA PO 2");
    EXPECT_EQ(testi[2].text, "10100 TORINO TO");
    EXPECT_EQ(testi[3].text, "BNCNNA50A41L219Y");
    for (const auto& t : dc.texts())
        EXPECT_EQ(t.find("ROSSI"), std::string::npos) << t;
    EXPECT_EQ(testi[0].rect.top, 100);
    int maxRight = 0;
    for (const auto& t : testi)
        maxRight = std::max(maxRight, t.rect.right);
    // Just the rightmost edge of the block is compared with the page width of 800; shorter lines
    // may end before it.
    EXPECT_EQ(maxRight, pagina.cx);
    // The line pitch is measured from the first two lines, so the test does not depend on the
    // font. `y` must end at or below the bottom of the fourth line, but no more than five pitches
    // from the start: with a pitch of 16, at most 180.
    const int riga = testi[1].rect.top - testi[0].rect.top;
    EXPECT_GT(riga, 0);
    EXPECT_GE(y, testi[3].rect.bottom);
    EXPECT_LE(y, 100 + 5 * riga);

    // A second block goes below the first.
    const int primo = y;
    StampaIntesPaz1(dc, pagina, y, "Fattura");
    // The canvas still holds the first block's records, so the second block starts at index
    // `testi.size()`, with the title as its first line.
    const auto tutti = dc.recordsOf(gdi::RecordKind::Text);
    ASSERT_GT(tutti.size(), testi.size());
    EXPECT_EQ(tutti[testi.size()].text, "Fattura");
    EXPECT_EQ(tutti[testi.size()].rect.top, primo);
    EXPECT_GT(y, primo);
}

} // namespace
