// The treatment line lists of invoices and quotes.
#include "accounting/ElenchiPrestazioni.h"

#include "accounting/RigaDocumento.h"
#include "dbkit/Money.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace clinora::accounting {

namespace {

using core::Item;

// The two ends at which Centesimi and SommaCentesimi hold a result that would not fit.
constexpr std::int64_t kMassimo = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinimo = std::numeric_limits<std::int64_t>::min();

bool vivo(const Item& item)
{
    return item.Azione() != Item::Cancellato;
}

// The limit date of a list, read once per list so that a bad limit is told once, not once per entry.
class Limite
{
public:
    explicit Limite(const OpzioniElenco& o) : owner_(o.owner)
    {
        // Without a limit `data_` stays empty and `passa` returns before reading the entry's date,
        // so a bad entry date raises no box in an unlimited list.
        if (o.DataLimite) data_ = dbkit::TData(*o.DataLimite, o.owner);
    }
    // True without a limit, or when `data` is later than it.
    bool passa(std::string_view data) const { return !data_ || dbkit::TData(data, owner_) > *data_; }

private:
    std::optional<dbkit::TData> data_;
    ui::Owner owner_;
};

bool passaFatte(const OpzioniElenco& o, const Item& item)
{
    return !o.SoloFatte || item.Rec.Fatto == 1;
}

// The tooth number of a teeth text as the old atoi read it: leading blanks, a sign, digits; 0 for none.
long numeroDente(std::string_view dente)
{
    // Only the leading number matters: "18 17" gives 18, and a text that starts with a letter
    // gives 0, which FormattaRiga takes as no tooth.
    std::size_t i = 0;
    while (i < dente.size() && (dente[i] == ' ' || dente[i] == '\t'))
        ++i;
    bool meno = false;
    if (i < dente.size() && (dente[i] == '+' || dente[i] == '-')) meno = dente[i++] == '-';
    // The bound on `n` stops the reading before `long` can overflow: "1234567" ends at 123456. The
    // callers' test is only for zero, so the lost digits do not matter.
    long n = 0;
    for (; i < dente.size() && dente[i] >= '0' && dente[i] <= '9' && n < 100000; ++i)
        n = n * 10 + (dente[i] - '0');
    return meno ? -n : n;
}

std::string lineaSezione(short stato)
{
    // An unknown state has no heading; ElencoPerStato then leaves that line out but still writes
    // the rule.
    switch (stato) {
    case 0:
        return "Prestazioni da fare\tPrezzo";
    case 1:
        return "Prestazioni fatte\tPrezzo";
    case 2:
        return "Prestazioni in corso\tPrezzo";
    default:
        return {};
    }
}

} // namespace

bool PassaConvenzione(FiltroConvenzione filtro, std::int16_t convenzione)
{
    // The two filters are not exact opposites: a flag of 0 passes only the second, 1 only the
    // first, and any other value passes both.
    switch (filtro) {
    case FiltroConvenzione::Convenzionate:
        return convenzione != 0;
    case FiltroConvenzione::NonConvenzionate:
        return convenzione != 1;
    case FiltroConvenzione::Tutte:
        break;
    }
    return true;
}

bool DopoData(std::string_view limite, std::string_view data, ui::Owner owner)
{
    // Both texts are read at each call, so a bad limit is told every time. The list builders use
    // Limite instead, which reads it once.
    return dbkit::TData(data, owner) > dbkit::TData(limite, owner);
}

std::string FormattaRiga(const core::Item& item, double importo, bool stampaPrezzi, std::string_view valuta,
                         bool conOperatore)
{
    const core::TClinicaRec& r = item.Rec;
    std::string riga = r.Descrizione;
    // Tooth "18" gives " su 18", tooth "8" gives " su 8 " with its blank, and a text without a
    // leading number adds nothing.
    if (numeroDente(r.Dente) != 0) {
        riga += " su ";
        riga += r.Dente;
        if (r.Dente.size() == 1) riga += ' ';
    }
    if (conOperatore) riga += " (" + r.Dottore + ")";
    // A zero amount still fills the price column, with two blanks, so the line keeps the same form
    // as its neighbours.
    if (stampaPrezzi) riga = Riga(riga, importo == 0 ? std::string("  ") : dbkit::Punteggia(importo, valuta));
    return riga;
}

void ElencoDettagliato(std::vector<std::string>& righe, const Prestazioni& prestazioni,
                       const OpzioniElenco& o)
{
    const Limite limite(o);
    for (const auto& dente : prestazioni)
        for (const auto& t : dente->Figli()) {
            // Leaving here also skips the sub-entries: none is listed under a treatment that is
            // deleted or fails the agreement filter.
            if (!vivo(*t) || !PassaConvenzione(o.Filtro, t->Rec.Convenzione)) continue;
            // The treatment is dated by when it was done, its sub-entries by their own dates.
            if (t->Rec.Stato == 0 && passaFatte(o, *t) && limite.passa(t->Rec.DataFatto)) {
                // When the sub-entries get lines of their own, the treatment shows just its own
                // price; otherwise its line carries the total, so no price is listed twice or
                // lost.
                const double importo = o.StampaAllegati ? core::GetPrezzo(t.get(), o.Valuta)
                                                        : core::GetPrezzoTotale(t.get(), o.Valuta);
                if (importo != 0 || !o.EscludiZero)
                    righe.push_back(FormattaRiga(*t, importo, o.StampaPrezzi, o.Valuta, o.ConOperatore));
            }
            // This stands outside the treatment's own tests: a treatment that is excluded, not
            // done or too old gives no line, yet its sub-entries can still give theirs.
            if (!o.StampaAllegati) continue;
            for (const auto& a : t->Figli()) {
                if (!vivo(*a) || a->Rec.Stato != 0 || !PassaConvenzione(o.Filtro, a->Rec.Convenzione))
                    continue;
                // The zero test reads the stored price, while the line shows the one from
                // GetPrezzo. The date comes last, so a bad date is told only for an entry that
                // passed the rest.
                if ((a->Rec.Prezzo == 0 && o.EscludiZero) || !passaFatte(o, *a) || !limite.passa(a->Rec.Data))
                    continue;
                righe.push_back(FormattaRiga(*a, core::GetPrezzo(a.get(), o.Valuta), o.StampaPrezzi, o.Valuta,
                                             o.ConOperatore));
            }
        }
}

void ElencoPerStato(std::vector<std::string>& righe, const Prestazioni& prestazioni, short stato,
                    const OpzioniElenco& o)
{
    double subtotale = 0;
    // The heading waits for the first entry that qualifies, so a state without entries leaves
    // `righe` untouched.
    bool intestato = false;
    const auto aggiungi = [&](const Item& item, double importo) {
        if (!intestato) {
            if (const std::string s = lineaSezione(stato); !s.empty()) righe.push_back(s);
            righe.emplace_back(kRegola);
            intestato = true;
        }
        righe.push_back(FormattaRiga(item, importo, o.StampaPrezzi, o.Valuta, o.ConOperatore));
        subtotale += importo;
    };
    for (const auto& dente : prestazioni)
        for (const auto& t : dente->Figli()) {
            if (!vivo(*t) || !PassaConvenzione(o.Filtro, t->Rec.Convenzione)) continue;
            if (t->Rec.Stato == 0) {
                const double importo = o.StampaAllegati ? core::GetPrezzo(t.get(), o.Valuta)
                                                        : core::GetPrezzoTotale(t.get(), o.Valuta);
                // `stato` is compared with `Fatto` directly, so both must use the same numbers: 0
                // to do, 1 done, 2 in progress.
                if ((importo != 0 || !o.EscludiZero) && t->Rec.Fatto == stato) aggiungi(*t, importo);
            }
            if (!o.StampaAllegati) continue;
            // A sub-entry stands on its own state: its treatment's exclusion and agreement do not apply.
            for (const auto& a : t->Figli())
                if (vivo(*a) && (a->Rec.Prezzo != 0 || !o.EscludiZero) && a->Rec.Fatto == stato &&
                    a->Rec.Stato == 0)
                    aggiungi(*a, core::GetPrezzo(a.get(), o.Valuta));
        }
    // No heading was written, so there must be no closing rule or subtotal either.
    if (!intestato) return;
    righe.emplace_back(kRegola);
    righe.push_back(Riga("Totale parziale", dbkit::Punteggia(subtotale, o.Valuta)));
    righe.emplace_back();
}

void ElencoPerTipologia(std::vector<std::string>& righe, const Prestazioni& prestazioni,
                        const std::vector<std::string>& codici, const std::vector<std::string>& descrizioni,
                        const OpzioniElenco& o)
{
    const Limite limite(o);
    // One total for each position of `codici`; the final loop relies on the shared index.
    std::vector<double> totali(codici.size(), 0.0);
    const auto aggiungi = [&](const Item& item) {
        if (item.Rec.Prezzo == 0) return;
        // The first matching code takes the amount and the search ends. If a code is listed twice,
        // the second keeps 0 and gives no line.
        for (std::size_t k = 0; k < codici.size(); ++k)
            if (codici[k] == item.Rec.Tipo) {
                totali[k] += core::GetPrezzo(&item, o.Valuta);
                return;
            }
    };
    const auto passa = [&](const Item& item) {
        return vivo(item) && item.Rec.Stato == 0 && passaFatte(o, item) &&
               PassaConvenzione(o.Filtro, item.Rec.Convenzione) && limite.passa(item.Rec.Data);
    };
    for (const auto& dente : prestazioni)
        for (const auto& t : dente->Figli()) {
            if (!vivo(*t) || !PassaConvenzione(o.Filtro, t->Rec.Convenzione)) continue;
            // The treatment's result does not decide for its sub-entries: one that is done still
            // counts under its own kind when the treatment is not done.
            if (passa(*t)) aggiungi(*t);
            // Each sub-entry counts for its own kind.
            for (const auto& a : t->Figli())
                if (passa(*a)) aggiungi(*a);
        }
    for (std::size_t k = 0; k < codici.size(); ++k) {
        // A total can also be 0 because negative prices cancel positive ones; such a kind gives no
        // line.
        if (totali[k] == 0) continue;
        // `descrizioni` may be shorter than `codici`: the missing descriptions are left empty
        // instead of being read past the end.
        std::string riga = "Prestazioni di " + (k < descrizioni.size() ? descrizioni[k] : std::string());
        if (o.StampaPrezzi) riga = Riga(riga, dbkit::Punteggia(totali[k], o.Valuta));
        righe.push_back(std::move(riga));
    }
}

void ElencoRaggruppato(std::vector<std::string>& righe, const Prestazioni& prestazioni,
                       const OpzioniElenco& o)
{
    struct Gruppo
    {
        std::string codice;
        std::string descrizione;
        std::int64_t quanti = 0;
        std::int64_t centesimi = 0;
    };
    // A vector searched from the front keeps the groups in order of first appearance, which is the
    // order of the lines.
    std::vector<Gruppo> gruppi;
    // The pointer returned points into `gruppi` and is lost when a group is added, so it is looked
    // up again before the sub-entries are summed.
    const auto cerca = [&](const std::string& codice) -> Gruppo* {
        for (Gruppo& g : gruppi)
            if (g.codice == codice) return &g;
        return nullptr;
    };
    const Limite limite(o);
    const auto passa = [&](const Item& item) {
        return item.Rec.Stato == 0 && passaFatte(o, item) && limite.passa(item.Rec.Data);
    };
    for (const auto& dente : prestazioni)
        for (const auto& t : dente->Figli()) {
            if (!vivo(*t) || !PassaConvenzione(o.Filtro, t->Rec.Convenzione)) continue;
            if (passa(*t)) {
                // Each price is rounded to cents before it is added. A treatment of 50,00 with a
                // sub-entry of 10,00 makes 5000 + 1000 = 6000 cents and a count of 1.
                const std::int64_t c = Centesimi(core::GetPrezzo(t.get(), o.Valuta));
                if (Gruppo* g = cerca(t->Rec.Terapia)) {
                    ++g->quanti;
                    g->centesimi = SommaCentesimi(g->centesimi, c);
                } else {
                    // The first treatment of a code gives the group its description; later ones
                    // only add to count and total.
                    gruppi.push_back({t->Rec.Terapia, t->Rec.Descrizione, 1, c});
                }
            }
            // Sub-entries add to their treatment's code when it has a group; they are not counted.
            Gruppo* g = cerca(t->Rec.Terapia);
            // The group may come from an earlier treatment with the same code: sub-entries then
            // add to it even if their own treatment did not pass.
            if (!g) continue;
            for (const auto& a : t->Figli())
                if (vivo(*a) && a->Rec.Prezzo != 0 && passa(*a) &&
                    PassaConvenzione(o.Filtro, a->Rec.Convenzione))
                    g->centesimi =
                        SommaCentesimi(g->centesimi, Centesimi(core::GetPrezzo(a.get(), o.Valuta)));
        }
    for (const Gruppo& g : gruppi) {
        // The test is on the sum, so a code is left out, count included, when its prices cancel
        // out.
        if (g.centesimi == 0) continue;
        std::string riga = "N. " + dbkit::Punteggia(g.quanti) + " " + g.descrizione;
        if (o.StampaPrezzi) riga = Riga(riga, PunteggiaCentesimi(g.centesimi, o.Valuta));
        righe.push_back(std::move(riga));
    }
}

std::int64_t Centesimi(double importo)
{
    // Rounding is needed because 0.29 * 100 is slightly below 29 in binary; a plain cast would
    // give 28.
    const double c = std::round(importo * 100.0); // halves away from zero
    // NaN fails both range tests below, and converting it to an integer is undefined, so it is
    // caught here.
    if (std::isnan(c)) return 0;
    // 2^63 is exactly representable; anything at or beyond it is held at the limit.
    if (c >= 9223372036854775808.0) return kMassimo;
    if (c <= -9223372036854775808.0) return kMinimo;
    return static_cast<std::int64_t>(c);
}

std::int64_t SommaCentesimi(std::int64_t a, std::int64_t b)
{
    std::int64_t s = 0;
    // A sum can overflow only when both terms have the same sign, so the sign of `b` tells which
    // end was passed.
    if (__builtin_add_overflow(a, b, &s)) return b > 0 ? kMassimo : kMinimo;
    return s;
}

std::string PunteggiaCentesimi(std::int64_t centesimi, std::string_view valuta)
{
    if (centesimi == 0) return "0";
    const bool meno = centesimi < 0;
    // The magnitude as unsigned, so that the lowest value has one too.
    const std::uint64_t m =
        meno ? 0 - static_cast<std::uint64_t>(centesimi) : static_cast<std::uint64_t>(centesimi);
    std::string numero = meno ? "-" : "";
    if (dbkit::isEuro(valuta)) {
        // For -12345 the magnitude is 12345, giving "-" and then "123,45". The added zero keeps
        // two decimals: 5 cents become "0,05".
        const std::uint64_t cent = m % 100;
        numero += std::to_string(m / 100) + "," + (cent < 10 ? "0" : "") + std::to_string(cent);
    } else {
        // Whole lire, halves away from zero.
        numero += std::to_string(m / 100 + (m % 100 >= 50 ? 1 : 0));
    }
    // Lire under half a unit round to nothing: 49 cents give "0" and -49 give "-0", and both show
    // as a plain zero.
    if (numero == "0" || numero == "-0") return "0";
    // Grouping comes last, on the finished number: 123456789 cents of euro are "1234567,89" here
    // and "1.234.567,89" on the line.
    return dbkit::Punteggia(numero, valuta);
}

} // namespace clinora::accounting
