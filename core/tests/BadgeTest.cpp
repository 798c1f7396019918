// Badges: the letters taken from surname and name, the number that keeps a badge unique in its archive,
// and the lookup of a badge in one archive.
#include "core/Badge.h"
#include "core/tests/ArchivioFixture.h"

#include <gtest/gtest.h>

namespace clinora::core {
namespace {

TEST(Badge, RootOfSurnameAndName)
{
    struct Caso
    {
        const char* cognome;
        const char* nome;
        const char* radice;
    } casi[] = {
        {"Rossi", "Mario", "soRMar"},
        {"De Rossi", "Anna", "_eDAnn"}, // the blank of the surname becomes "_"
        {"Lo", "Anna", "oL"},           // a short surname: the name is not part of it
        {"", "Anna", ""},
        {"Bo", "", "oB"},
        {"Ugo", "Al", "ogUAl"},        // a short name gives what it has
        {"Li ", "Bo ", "_iLBo"},       // one trailing blank is dropped, the other becomes "_"
        {"S.Pietro", "G,B", "P_SG_B"}, // "." and "," become "_" too
        {"Zoè", "Èva", "èoZÈva"},      // characters, not bytes
    };
    for (const auto& c : casi)
        EXPECT_EQ(RadiceBadge(c.cognome, c.nome), c.radice) << c.cognome << " / " << c.nome;
}

class BadgeArchivio : public test::ArchivioFixture
{
protected:
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        n_ = creaEApri("ROSSI");
    }
    engine::Cursor& an() { return *a(n_).CursoreAn; }
    void conBadge(const std::string& cognome, std::int64_t codice, const std::string& badge)
    {
        riga(an(), {{1, cognome}, {2, std::string("Mario")}, {3, codice}, {47, badge}});
    }
    short n_ = 0;
};

TEST_F(BadgeArchivio, NewBadgeIsTheRootAndAFreeNumber)
{
    TAnStruct p;
    p.Cognome = "Rossi";
    p.Nome = "Mario";
    const std::string b = CreaBadge(p, *db_, an());
    ASSERT_TRUE(b.starts_with("soRMar")) << b;
    const std::string numero = b.substr(6);
    ASSERT_FALSE(numero.empty());
    EXPECT_EQ(numero.find_first_not_of("0123456789"), std::string::npos) << b;
    EXPECT_LT(std::stoul(numero), kNumeriBadge);
}

TEST_F(BadgeArchivio, NumbersTakenInTheArchiveAreSkipped)
{
    conBadge("Rossi", 1, "soRMar7");
    conBadge("Rossi", 2, "soRMar8");
    conBadge("Rossa", 3, "SORMAR9");   // another text: letter case counts
    conBadge("Rossi", 4, "soRMar010"); // not how a number is written: 10 stays free
    TAnStruct p;
    p.Cognome = "Rossi";
    p.Nome = "Mario";
    const auto da = [](unsigned n) { return [n] { return n; }; };
    EXPECT_EQ(CreaBadge(p, *db_, an(), da(7)), "soRMar9");
    EXPECT_EQ(CreaBadge(p, *db_, an(), da(10)), "soRMar10");
    EXPECT_EQ(CreaBadge(p, *db_, an(), da(6)), "soRMar6");
    // The number wraps below the bound.
    conBadge("Rossi", 5, "soRMar32766");
    EXPECT_EQ(CreaBadge(p, *db_, an(), da(kNumeriBadge - 1)), "soRMar0");
    EXPECT_EQ(CreaBadge(p, *db_, an(), da(kNumeriBadge + 3)), "soRMar3");
}

TEST_F(BadgeArchivio, WildcardsInTheRootMatchLiterally)
{
    // The root "_eDAnn" holds "_": "XeDAnn1" is not one of its badges, so 1 stays free.
    conBadge("Rossi", 1, "XeDAnn1");
    conBadge("Rossi", 2, "_eDAnn2");
    TAnStruct p;
    p.Cognome = "De Rossi";
    p.Nome = "Anna";
    EXPECT_EQ(CreaBadge(p, *db_, an(), [] { return 1u; }), "_eDAnn1");
    EXPECT_EQ(CreaBadge(p, *db_, an(), [] { return 2u; }), "_eDAnn3");
}

TEST_F(BadgeArchivio, LookupIsExactAndInOneArchive)
{
    conBadge("Rossi", 12, "CARD-2");
    short codice = 0;
    EXPECT_TRUE(RicercaBadge(*db_, an(), "CARD-2", &codice));
    EXPECT_EQ(codice, 12);
    EXPECT_FALSE(RicercaBadge(*db_, an(), "card-2"));
    EXPECT_FALSE(RicercaBadge(*db_, an(), "CARD-"));
    EXPECT_FALSE(RicercaBadge(*db_, an(), ""));
    EXPECT_FALSE(RicercaBadge(*db_, an(), "' OR 1=1 --"));
    const short altro = creaEApri("VERDI");
    EXPECT_FALSE(RicercaBadge(*db_, *a(altro).CursoreAn, "CARD-2"));
}

} // namespace
} // namespace clinora::core
