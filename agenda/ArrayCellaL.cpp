// The label arrays of the book's grids (see ArrayCellaL.h).
#include "agenda/ArrayCellaL.h"

#include "agenda/Cella.h"
#include "agenda/Globali.h"
#include "agenda/OraMinuto.h"
#include "agenda/StatoCanvas.h"

#include <cstdio>

namespace clinora::agenda {

using dbkit::TData;

// Builds, paints and dates the labels around the book's grids: slot times, day headers and agenda
// names. A date change or a period step moves `primoGiorno`, and scriviTesti then rewrites the
// texts from it, so the two must change together. Cursor moves share spostaCursore, which repaints
// the two labels involved. The day header paints and steps through the week array it points to,
// keeping its own `corrente` equal to that array's.
const std::array<const char*, 7> GiorniBrevi = {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"};

namespace {

// Transparent background and the alignment `allineamento` for a painting; both restored after it.
class StatoTesto
{
public:
    StatoTesto(gdi::Canvas& dc, unsigned allineamento) : stato_(dc)
    {
        // stato_ is built before this body runs, so it captures the canvas as it was before these
        // two changes.
        dc.setBkMode(gdi::BkMode::Transparent);
        dc.setTextAlign(allineamento);
    }

private:
    StatoCanvas stato_;
};

bool lavora(const Lavorativi& l, int w)
{
    // Folds any w into 0..6, negatives included: -1 becomes 6, and 7 becomes 0.
    return l[static_cast<std::size_t>(((w % 7) + 7) % 7)] != 0;
}

} // namespace

std::string TestoIntestazione(const TData& g)
{
    char buffer[20];
    const int w = GiornoSettimana(g);
    // The fixed layout matters to other code: "Lun 05/02/2024" is 14 characters, with the day at
    // 4, the month at 7 and the year at 10. DataIntestazione and the month header cut the text at
    // these positions.
    std::snprintf(buffer, sizeof buffer, "%s %.2u/%.2u/%.4u", GiorniBrevi[static_cast<std::size_t>(w)],
                  g.day(), g.month(), g.year());
    return buffer;
}

TData DataIntestazione(std::string_view testo)
{
    // Shorter text, such as a label not yet filled, gives a default date; this check also keeps
    // substr(4) in range.
    if (testo.size() < 14) return {};
    return TData::fromText(testo.substr(4));
}

int GiornoSettimana(const TData& d)
{
    return d.isValid() ? static_cast<int>(d.weekDay()) - 1 : 0;
}

// Counts the working days before w, which is w's column when w works. With Monday to Friday
// working, Wednesday (2) gives 2, while Saturday (5) gives 5, one past the last column, so callers
// needing a real column must pass a working day.
int Posizione(const Lavorativi& l, int w)
{
    int p = 0;
    for (int k = 0; k < w && k < 7; ++k)
        if (l[static_cast<std::size_t>(k)] != 0) ++p;
    return p;
}

std::optional<int> PrimoLavorativo(const Lavorativi& l, int w)
{
    // Wraps past Sunday: with only Monday working, w = 3 finds it at k = 4, since (3 + 4) % 7 = 0.
    for (int k = 0; k < 7; ++k)
        if (lavora(l, w + k)) return (w + k) % 7;
    return std::nullopt;
}

// ---- Every array ----

TArrayCellaL::~TArrayCellaL() = default;

CellaL& TArrayCellaL::Aggiungi(std::string_view testo, int orientamento)
{
    celle.push_back(std::make_unique<CellaL>(testo, orientamento));
    return *celle.back();
}

CellaL* TArrayCellaL::Etichetta(int i) const
{
    return i >= 0 && i < static_cast<int>(celle.size()) ? celle[static_cast<std::size_t>(i)].get() : nullptr;
}

CellaL* TArrayCellaL::Corrente()
{
    return Etichetta(corrente);
}

void TArrayCellaL::DisegnaIntervallo(gdi::Canvas& dc, gdi::Rect first, int inizio, int quanti, int da, int n)
{
    const StatoTesto stato(dc, gdi::ta::Center);
    for (int i = std::max(0, da); i < da + n && i < static_cast<int>(celle.size()); ++i)
        celle[static_cast<std::size_t>(i)]->Disegna(dc, first, inizio, quanti, i == corrente, false);
}

void TArrayCellaL::Disegna(gdi::Canvas& dc, gdi::Rect first, int inizio, int quanti)
{
    DisegnaIntervallo(dc, first, inizio, quanti, 0, static_cast<int>(celle.size()));
}

void TArrayCellaL::spostaCursore(gdi::Canvas& dc, int i, gdi::Rect& first, int inizio, int quanti,
                                 const gdi::Colour* colore)
{
    if (i == corrente) return;
    const CellaL* vecchia = Etichetta(corrente);
    const CellaL* nuova = Etichetta(i);
    // When either index has no label nothing is painted and `first` stays put, yet `corrente`
    // still takes the new index.
    if (vecchia != nullptr && nuova != nullptr) {
        const StatoTesto stato(dc, gdi::ta::Center);
        vecchia->SpostaCursore(dc, corrente, i, first, inizio, quanti, colore, *nuova);
    }
    corrente = i;
}

void TArrayCellaL::DisegnaCursore(gdi::Canvas& dc, int i, gdi::Rect& first, int inizio, int quanti)
{
    spostaCursore(dc, i, first, inizio, quanti, nullptr);
}

// ---- Time labels ----

void TArrayCellaLOrari::Riempi(std::string_view inizio, std::string_view fine, int intervallo)
{
    Svuota();
    // A step of zero or less would never bring the loop below to its end.
    IntervalloOrari = std::max(1, intervallo);
    OraMinuto o, f;
    o = OraMinuto::DaTesto(inizio);
    f = OraMinuto::DaTesto(fine);
    const int da = o.ore * 60 + o.minuti, a = f.ore * 60 + f.minuti;
    // The end time is excluded: 08:00 to 12:00 by 30 runs t from 480 to 690, giving eight labels,
    // the last 11:30. An end not after the start gives none.
    for (int t = da; t < a; t += IntervalloOrari) {
        Aggiungi(o.InTesto(), 0);
        o.Avanza(IntervalloOrari);
    }
}

// ---- Week headers ----

void TArrayCellaLDateSett::Riempi(const Lavorativi& flags)
{
    lavorativi = flags;
    Svuota();
    for (const int f : lavorativi)
        if (f != 0) Aggiungi({}, 1);
    if (corrente >= Conta()) corrente = 0;
    scriviTesti();
}

void TArrayCellaLDateSett::scriviTesti()
{
    TData g = primoGiorno;
    int w = 0;
    for (auto& l : celle) {
        // g and w advance together from Monday, skipping days off: with Monday, Wednesday and
        // Friday working, the labels get primoGiorno + 0, + 2 and + 4.
        while (w < 7 && !lavora(lavorativi, w)) {
            g += 1;
            ++w;
        }
        l->ImpostaTesto(TestoIntestazione(g));
        g += 1;
        ++w;
    }
}

void TArrayCellaLDateSett::ImpostaData(TData& d)
{
    if (!d.isValid()) return;
    // The caller's date is changed too: a Thursday (3) goes back three days to its Monday.
    d -= GiornoSettimana(d);
    primoGiorno = d;
    scriviTesti();
}

void TArrayCellaLDateSett::SpostaPeriodo(int n)
{
    primoGiorno += 7 * n;
    scriviTesti();
}

// ---- Names headers ----

void TArrayCellaLDateNomi::scriviTesti()
{
    testoData = TestoIntestazione(primoGiorno);
}

void TArrayCellaLDateNomi::ImpostaData(TData& d)
{
    if (!d.isValid()) return;
    primoGiorno = d;
    // Seven tries at most, so a week without working days still ends the loop. Unlike the week
    // headers, the caller's d keeps its value.
    for (int k = 0; k < 7 && !lavora(lavorativi, GiornoSettimana(primoGiorno)); ++k)
        primoGiorno += 1;
    scriviTesti();
}

void TArrayCellaLDateNomi::SpostaPeriodo(int n)
{
    // Only the sign of n counts. With Monday to Friday working, a step on from Friday passes
    // Saturday and Sunday and stops on Monday.
    const int passo = n > 0 ? 1 : -1;
    primoGiorno += passo;
    for (int k = 0; k < 7 && !lavora(lavorativi, GiornoSettimana(primoGiorno)); ++k)
        primoGiorno += passo;
    scriviTesti();
}

int TArrayCellaLDateNomi::Colonna() const
{
    return Posizione(lavorativi, GiornoSettimana(primoGiorno));
}

void TArrayCellaLDateNomi::Disegna(gdi::Canvas& dc, gdi::Rect first, int inizio, int quanti)
{
    const StatoTesto stato(dc, gdi::ta::Center);
    for (std::size_t i = 0; i < celle.size(); ++i) {
        // The background goes down first because the label's text is drawn transparently over it;
        // agendas beyond the palette reuse its colours from the start.
        dc.fillRect(first, gdi::Colour(ColoriAgende[i % ColoriAgende.size()]));
        celle[i]->Disegna(dc, first, inizio, quanti, static_cast<int>(i) == corrente, true);
    }
}

void TArrayCellaLDateNomi::DisegnaCursore(gdi::Canvas& dc, int i, gdi::Rect& first, int inizio, int quanti)
{
    // Taken from the label losing the cursor, so it must be read before spostaCursore changes
    // `corrente`.
    const gdi::Colour colore(
        ColoriAgende[static_cast<std::size_t>(std::max(0, corrente)) % ColoriAgende.size()]);
    spostaCursore(dc, i, first, inizio, quanti, &colore);
}

// ---- Day header ----

void TArrayCellaLDateGiorno::Disegna(gdi::Canvas& dc, gdi::Rect first, int inizio, int quanti)
{
    const StatoTesto stato(dc, gdi::ta::Center);
    if (const CellaL* l = settimana->Corrente()) l->Disegna(dc, first, inizio, quanti, false, false);
}

void TArrayCellaLDateGiorno::DisegnaCursore(gdi::Canvas& dc, int, gdi::Rect& first, int inizio, int quanti)
{
    Disegna(dc, first, inizio, quanti);
}

void TArrayCellaLDateGiorno::ImpostaData(TData& d)
{
    if (!d.isValid()) return;
    // Read before the week moves, because settimana->ImpostaData turns d into its Monday.
    int w = GiornoSettimana(d);
    if (d < settimana->primoGiorno || d > settimana->primoGiorno + 6) settimana->ImpostaData(d);
    if (!lavora(settimana->lavorativi, w)) w = PrimoLavorativo(settimana->lavorativi, 0).value_or(0);
    corrente = settimana->corrente = Posizione(settimana->lavorativi, w);
}

void TArrayCellaLDateGiorno::SpostaPeriodo(int n)
{
    int p = settimana->corrente + n;
    if (p < 0 || p > settimana->Conta() - 1) {
        settimana->SpostaPeriodo(n);
        // Leaving the week backwards lands on its last column, forwards on the first: with five
        // columns, column 4 plus 1 gives 5, so the next week opens at column 0.
        p = p < 0 ? std::max(0, settimana->Conta() - 1) : 0;
    }
    corrente = settimana->corrente = p;
}

// ---- Month headers ----

void TArrayCellaLDateMese::scriviTesti()
{
    // The labels are created once; later calls only rewrite their texts.
    while (Conta() < kGiorni)
        Aggiungi({}, 1);
    for (int i = 0; i < Conta(); ++i)
        celle[static_cast<std::size_t>(i)]->ImpostaTesto(TestoIntestazione(primoGiorno + i));
}

void TArrayCellaLDateMese::ImpostaData(TData& d)
{
    if (!d.isValid()) return;
    d -= GiornoSettimana(d);
    primoGiorno = d;
    scriviTesti();
}

void TArrayCellaLDateMese::SpostaPeriodo(int n)
{
    primoGiorno += kGiorni * n;
    scriviTesti();
}

int TArrayCellaLDateMese::Colonna() const
{
    const CellaL* l = Etichetta(corrente);
    // The label's date is read back from its own text, then mapped to the week grid's column for
    // that weekday.
    return l ? Posizione(lavorativi, GiornoSettimana(DataIntestazione(l->testo))) : 0;
}

void TArrayCellaLDateMese::Disegna(gdi::Canvas& dc, gdi::Rect first, int, int)
{
    {
        const StatoTesto stato(dc, gdi::ta::Right);
        // Position 7 onwards of the first label is its month and year, "02/2024" in "Lun
        // 05/02/2024".
        if (const CellaL* l = Etichetta(0); l != nullptr && l->testo.size() > 7)
            dc.textOut(first.topLeft(), std::string_view(l->testo).substr(7));
    }
    // Characters 4 and 5 are the day number, so each month label shows just that.
    DisegnaIntervallo(dc, first, 4, 2, 0, Conta());
}

void TArrayCellaLDateMese::DisegnaCursore(gdi::Canvas& dc, int i, gdi::Rect& first, int, int)
{
    spostaCursore(dc, i, first, 4, 2, nullptr);
}

} // namespace clinora::agenda
