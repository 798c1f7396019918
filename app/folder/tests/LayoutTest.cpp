// The folder window's arrangement of panes and its proportions in [DeskTop].
#include "app/folder/LayoutCartelle.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace clinora::folder::test {

namespace {

// The splits of an arrangement as "key:proportion" in depth order, and its panes in reading order.
std::string divisioni(Disposizione& d)
{
    std::vector<Disposizione*> v;
    d.Divisioni(v);
    std::string s;
    // The key is followed by "/" when `sopra` is set and "|" otherwise. `to_string` prints six
    // decimals, so 0.3 becomes "0.300000" and the first four characters give "0.30"; this cuts
    // digits off and does not round.
    for (const Disposizione* x : v)
        s += (s.empty() ? "" : " ") + x->chiave + (x->sopra ? "/" : "|") +
             std::to_string(x->proporzione).substr(0, 4);
    return s;
}
void pannelli(const Disposizione& d, std::string& s)
{
    // Only a split has `a` and `b` to follow, so a leaf must be told apart first. Visiting `a`
    // before `b` is what gives the reading order.
    if (!d.Foglia()) {
        pannelli(*d.a, s);
        pannelli(*d.b, s);
        return;
    }
    // One digit per pane is enough to keep the string unambiguous, since the values run from 0 to
    // 5.
    s += std::to_string(static_cast<int>(d.pannello));
}

struct Caso
{
    int layout;
    bool terapie, operatori;
    const char* divisioni;
    const char* pannelli; // Grafico 0, Anagrafica 1, Operatori 2, Note 3, DaFare 4, Fatte 5
};

} // namespace

TEST(LayoutCartelle, OgniLayoutHaLeSueDivisioniConLeProporzioniPredefinite)
{
    const clinora::test::TempFolder cartella;
    // Nothing is written to this ini, so the proportions below can only be the defaults.
    const profile::IniFile vuoto(cartella.path() / "ordiva.ini");
    for (const Caso& c : {
             // Five splits give six panes. Without the treatments panes 4 and 5 go, along with the
             // two "List" splits; without the operators pane 2 goes too, with its split.
             Caso{0, true, true,
                  "Dist Clinica|0.30 Dist NoteCliniche/0.15 Dist Operatori|0.15 Dist List Or/0.50 Dist "
                  "List|0.50",
                  "021345"},
             Caso{0, false, true, "Dist Clinica|0.30 Dist NoteCliniche/0.15 Dist Operatori|0.15", "0213"},
             Caso{0, false, false, "Dist Clinica|0.30 Dist NoteCliniche/0.15", "013"},
             Caso{1, true, true,
                  "Dist Clinica/0.30 Dist Anagraf|0.50 Dist List|0.50 Dist NoteCliniche/0.15 Dist "
                  "Operatori|0.15",
                  "045213"},
             Caso{1, false, false, "Dist Clinica/0.30 Dist NoteCliniche/0.15", "013"},
         }) {
        const LayoutCartelle l{c.layout, c.terapie, c.operatori};
        std::unique_ptr<Disposizione> d = l.Disponi(vuoto);
        EXPECT_EQ(divisioni(*d), c.divisioni) << c.layout << c.terapie << c.operatori;
        std::string p;
        pannelli(*d, p);
        EXPECT_EQ(p, c.pannelli) << c.layout << c.terapie << c.operatori;
    }
}

TEST(LayoutCartelle, LeggeEScriveLeProporzioniConIlPunto)
{
    const clinora::test::TempFolder cartella;
    profile::IniFile ini(cartella.path() / "ordiva.ini");
    const LayoutCartelle vuoto = LayoutCartelle::Leggi(ini);
    EXPECT_EQ(vuoto.layout, 0);
    EXPECT_TRUE(vuoto.terapie);
    EXPECT_TRUE(vuoto.operatori);
    ini.writeString("DeskTop", "Layout", "1");
    // With the treatments off there is no "Dist Anagraf" split, so the root's `b` below is "Dist
    // NoteCliniche".
    ini.writeString("DeskTop", "Caselle Terapie", "0");
    ini.writeString("DeskTop", "Dist Clinica", "0.42");
    ini.writeString("DeskTop", "Dist NoteCliniche", "abc");
    const LayoutCartelle l = LayoutCartelle::Leggi(ini);
    EXPECT_EQ(l.layout, 1);
    EXPECT_FALSE(l.terapie);
    std::unique_ptr<Disposizione> d = l.Disponi(ini);
    EXPECT_DOUBLE_EQ(d->proporzione, 0.42);
    // Unreadable text counts as zero; the default of 0.15 is for a missing key.
    EXPECT_DOUBLE_EQ(d->b->proporzione, 0.0); // not a number
    d->proporzione = 0.333;
    ScriviProporzioni(*d, ini);
    EXPECT_EQ(ini.readString("DeskTop", "Dist Clinica"), "0.33");
    EXPECT_EQ(ini.readString("DeskTop", "Dist NoteCliniche"), "0.00");
    // This key was never set above: saving also writes the proportions that came from the
    // defaults.
    EXPECT_EQ(ini.readString("DeskTop", "Dist Operatori"), "0.15");
}

} // namespace clinora::folder::test
