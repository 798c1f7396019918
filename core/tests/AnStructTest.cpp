// The registry records: their field lists and the cut of texts to the field widths.
#include "core/AnStruct.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

using namespace clinora::core;

namespace {

TEST(AnStruct, FieldListsCoverTheRegistryRow)
{
    // Every registry field 1..47 belongs to exactly one place: the patient's texts, the payer's texts, the
    // code, the recall fields, the photo or SMS.
    std::set<short> seen;
    for (const auto& c : campiAnagrafica())
        EXPECT_TRUE(seen.insert(c.numero).second) << c.numero;
    for (const auto& c : campiFiscali()) {
        EXPECT_TRUE(seen.insert(c.numero).second) << c.numero;
        EXPECT_GE(c.numero, 16);
        EXPECT_LE(c.numero, 25);
    }
    for (short n : {kCampoCodiceCliente, kCampoInRichiamo, kCampoMotivoRichiamo, kCampoMese, kCampoAnno,
                    kCampoFrequenza, kCampoVenutoRichiamo, kCampoFoto, kCampoSMS})
        EXPECT_TRUE(seen.insert(n).second) << n;
    EXPECT_EQ(seen.size(), 47u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 47);

    // Distinct members, and the special fields marked.
    const auto campi = campiAnagrafica();
    for (std::size_t i = 0; i < campi.size(); ++i)
        for (std::size_t j = i + 1; j < campi.size(); ++j)
            EXPECT_NE(campi[i].membro, campi[j].membro) << campi[i].nome << " " << campi[j].nome;
    for (const auto& c : campiAnagrafica()) {
        if (c.numero == 9)
            EXPECT_EQ(c.tipo, TipoCampo::Data);
        else if (c.numero == 10)
            EXPECT_EQ(c.tipo, TipoCampo::Numero);
        else
            EXPECT_EQ(c.tipo, TipoCampo::Testo) << c.nome;
    }
}

TEST(AnStruct, FirstCharactersCountCodePoints)
{
    struct Case
    {
        std::string testo;
        std::size_t n;
        std::string expected;
    } cases[] = {
        {"ROSSI", 3, "ROS"},
        {"ROSSI", 10, "ROSSI"},
        {"ROSSI", 0, ""},
        {"", 3, ""},
        {"NICOLÒ", 6, "NICOLÒ"}, // Ò is two bytes, one character
        {"NICOLÒ", 5, "NICOL"},
        {"€€€", 2, "€€"},      // three-byte characters
        {"A\xC3", 2, "A\xC3"}, // a cut-off sequence counts byte by byte
        {"\xFF\xFE"
         "ABC",
         3,
         "\xFF\xFE"
         "A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(primiCaratteri(c.testo, c.n), c.expected) << c.testo << " " << c.n;
}

TEST(AnStruct, LimitaCutsTextsToTheirWidths)
{
    TAnStruct a;
    a.Cognome = std::string(30, 'A');
    a.Provincia = "MIL";
    a.Sesso = "MF";
    a.Altro = std::string(59, 'x') + "èè";
    a.Badge = "1234567890123456";
    a.DataDiNascita = "01/01/1990 extra"; // not an Alpha field: left for the date reader to judge
    a.Eta = "123";
    a.Limita();
    EXPECT_EQ(a.Cognome, std::string(25, 'A'));
    EXPECT_EQ(a.Provincia, "MI");
    EXPECT_EQ(a.Sesso, "M");
    EXPECT_EQ(a.Altro, std::string(59, 'x') + "è");
    EXPECT_EQ(a.Badge, "123456789012345");
    EXPECT_EQ(a.DataDiNascita, "01/01/1990 extra");
    EXPECT_EQ(a.Eta, "123");

    TAnStructFiscale f;
    f.Parentela = "GENITORE ADOTTIVO";
    f.CAPF = "201000";
    f.Limita();
    EXPECT_EQ(f.Parentela, "GENITORE ADOTTI");
    EXPECT_EQ(f.CAPF, "20100");
    EXPECT_TRUE(f.haPagante() == false);

    TRichiamoRec r;
    r.MotivoRichiamo = "CONTROLLO SEMESTRALE";
    r.VenutoRichiamo = "SI";
    r.Limita();
    EXPECT_EQ(r.MotivoRichiamo, "CONTROLLO SEMES");
    EXPECT_EQ(r.VenutoRichiamo, "S");
}

} // namespace
