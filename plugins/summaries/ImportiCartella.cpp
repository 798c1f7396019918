/*
 * Reads a folder's amounts from a query row into a plain struct, from which PrezzoFinale and
 * CureMaturate are worked out with no other state. The percentage discount is taken on the quote
 * in both, even where it is deducted from the treatments done.
 */
#include "plugins/summaries/ImportiCartella.h"

#include "plugins/summaries/TabelleArchivio.h"

namespace clinora::summaries {

using report::Money;

namespace {

__extension__ typedef __int128 Wide;

// a × b / c, rounded half-even at the fourth decimal, c not 0.
Money proporzione(Money a, Money b, Money c)
{
    // The product of two amounts can pass 64 bits, so it is formed in 128 before the division.
    Wide n = Wide(a.units()) * b.units();
    Wide d = c.units();
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Wide q = n / d;
    Wide r = n % d;
    // Division truncates towards zero; this turns it into a floor, leaving r from 0 to d − 1. For
    // −7 / 2, q −3 and r −1 become −4 and 1, a tie that stays at the even −4.
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && q % 2 != 0)) ++q;
    return Money::fromUnits(static_cast<std::int64_t>(q));
}

Money scontoPercentuale(const ImportiCartella& c)
{
    return c.Preventivo.times(Money::whole(c.Sconto)).dividedBy(Money::whole(100)).value_or(Money{});
}

} // namespace

ImportiCartella LeggiImportiCartella(const engine::Record& riga)
{
    ImportiCartella c;
    c.Preventivo = DenaroDi(riga, riga.fieldNumber("Preventivo"));
    c.CureFatte = DenaroDi(riga, riga.fieldNumber("CureFatte"));
    c.Sconto = InteroDi(riga, riga.fieldNumber("Sconto"));
    c.ScontoImporto = DenaroDi(riga, riga.fieldNumber("ScontoImporto"));
    c.ClinScad = InteroDi(riga, riga.fieldNumber("Clin_Scad"));
    return c;
}

Money PrezzoFinale(const ImportiCartella& c)
{
    return c.Preventivo - scontoPercentuale(c) - c.ScontoImporto;
}

Money CureMaturate(const ImportiCartella& c, int calcolo)
{
    if (c.Preventivo.isZero()) return {};
    if (c.ClinScad == 1) return c.CureFatte;
    switch (calcolo) {
    case 0:
        return c.CureFatte - scontoPercentuale(c) - c.ScontoImporto;
    case 1:
        if (c.CureFatte.isZero()) return {};
        if (c.CureFatte == c.Preventivo) return PrezzoFinale(c);
        // The divisor is not zero, since a folder without a quote has returned above. Treatments
        // 400, net 850, quote 1000: 400 × 850 / 1000 = 340.
        return proporzione(c.CureFatte, PrezzoFinale(c), c.Preventivo);
    case 2:
        return std::min(c.CureFatte, PrezzoFinale(c));
    default:
        return {};
    }
}

} // namespace clinora::summaries
