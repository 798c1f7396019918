// The label arrays that frame the grids: the time of every slot down the left side and a header over
// every column, each an owning array of `CellaL` with one label that holds the cursor. The dated arrays
// hold their period (a week, one day of the names view, one day of the day view, 28 days from a Monday),
// move it and write their texts; the grids read their cells' dates and times from these texts.
//
// Header text: "Lun 12/03/2001" (the day's abbreviation, a blank, dd/mm/yyyy); the date is the text from
// its fifth character, the day number its fifth and sixth, month and year the text from the eighth.
// The position of a day is the number of working days of its week before it: its column in the week grid.
//
// Working days are seven flags, Monday first. With no working day at all the week has no headers and
// the searches for a working day give up after one week, so nothing loops or divides by zero.
#pragma once

#include "agenda/CellaL.h"
#include "dbkit/Data.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace clinora::agenda {

// Working-day flags, Monday first; non-zero = working day.
using Lavorativi = std::array<int, 7>;

// "Lun", "Mar", ... by weekday 0 (Monday) to 6.
extern const std::array<const char*, 7> GiorniBrevi;
// The header text of a day.
std::string TestoIntestazione(const dbkit::TData& giorno);
// The date of a header text (from its fifth character); the null date when it holds none.
dbkit::TData DataIntestazione(std::string_view testo);
// Weekday of a date, 0 Monday to 6 Sunday.
int GiornoSettimana(const dbkit::TData& d);
// Working days before weekday `w`.
int Posizione(const Lavorativi& lavorativi, int w);
// The first working weekday from `w` on, round the week; nothing when no day works.
std::optional<int> PrimoLavorativo(const Lavorativi& lavorativi, int w);

class TArrayCellaL
{
public:
    TArrayCellaL() = default;
    virtual ~TArrayCellaL();
    TArrayCellaL(const TArrayCellaL&) = delete;
    TArrayCellaL& operator=(const TArrayCellaL&) = delete;

    // Paints every label from `first`, the rectangle of label 0; `inizio` and `quanti` choose the
    // characters shown (CellaL::Disegna).
    virtual void Disegna(gdi::Canvas& dc, gdi::Rect first, int inizio, int quanti);
    // Moves the cursor to label i (nothing when it has it); `first` ends on label i.
    virtual void DisegnaCursore(gdi::Canvas& dc, int i, gdi::Rect& first, int inizio, int quanti);
    // Shows the period that holds `d` and rewrites the texts; week and month headers move `d` back to
    // its Monday.
    virtual void ImpostaData(dbkit::TData& d) { (void)d; }
    // Moves the period on (n > 0) or back and rewrites the texts.
    virtual void SpostaPeriodo(int n) { (void)n; }
    virtual int Conta() const { return static_cast<int>(celle.size()); }
    // The label with the cursor; null when there is none.
    virtual CellaL* Corrente();
    // The grid column of the cursor's label.
    virtual int Colonna() const { return 0; }

    // Plain painting of labels [da, da + n) from `first`, the rectangle of label `da`.
    void DisegnaIntervallo(gdi::Canvas& dc, gdi::Rect first, int inizio, int quanti, int da, int n);
    CellaL& Aggiungi(std::string_view testo, int orientamento);
    void Svuota() { celle.clear(); }
    // Label i, or null outside the array.
    CellaL* Etichetta(int i) const;

    std::vector<std::unique_ptr<CellaL>> celle;
    int corrente = 0;

protected:
    // Moves the cursor to label i: the old label repainted (on `colore` when given), the new one marked.
    void spostaCursore(gdi::Canvas& dc, int i, gdi::Rect& first, int inizio, int quanti,
                       const gdi::Colour* colore);
};

// The time labels, one per slot.
class TArrayCellaLOrari : public TArrayCellaL
{
public:
    // Labels from `inizio` to before `fine` ("hh:mm"), one every `intervallo` minutes (at least 1).
    void Riempi(std::string_view inizio, std::string_view fine, int intervallo);
    int IntervalloOrari = 30;
};

// The week headers: one per working day of the week from `primoGiorno`, a Monday.
class TArrayCellaLDateSett : public TArrayCellaL
{
public:
    // One header per working day (texts written from `primoGiorno`).
    void Riempi(const Lavorativi& flags);
    void ImpostaData(dbkit::TData& d) override;
    void SpostaPeriodo(int n) override;
    int Colonna() const override { return corrente; }

    dbkit::TData primoGiorno;
    Lavorativi lavorativi{1, 1, 1, 1, 1, 0, 0};

protected:
    virtual void scriviTesti();
};

// The names headers: one per open agenda, and the one day shown (`primoGiorno`, `testoData`).
class TArrayCellaLDateNomi : public TArrayCellaLDateSett
{
public:
    void Disegna(gdi::Canvas& dc, gdi::Rect first, int inizio, int quanti) override;
    void DisegnaCursore(gdi::Canvas& dc, int i, gdi::Rect& first, int inizio, int quanti) override;
    void ImpostaData(dbkit::TData& d) override; // `d` is not changed
    void SpostaPeriodo(int n) override;
    int Colonna() const override;

    std::string testoData;

protected:
    void scriviTesti() override;
};

// The day header: the week headers' current label.
class TArrayCellaLDateGiorno : public TArrayCellaL
{
public:
    explicit TArrayCellaLDateGiorno(TArrayCellaLDateSett* s) : settimana(s) {}
    void Disegna(gdi::Canvas& dc, gdi::Rect first, int inizio, int quanti) override;
    void DisegnaCursore(gdi::Canvas& dc, int i, gdi::Rect& first, int inizio, int quanti) override;
    void ImpostaData(dbkit::TData& d) override;
    void SpostaPeriodo(int n) override;
    int Conta() const override { return 1; }
    CellaL* Corrente() override { return settimana->Corrente(); }
    int Colonna() const override { return settimana->Colonna(); }

    TArrayCellaLDateSett* settimana; // not owned
};

// The month headers: 28 days from the Monday `primoGiorno`, non-working days included.
class TArrayCellaLDateMese : public TArrayCellaL
{
public:
    static constexpr int kGiorni = 28;

    void Disegna(gdi::Canvas& dc, gdi::Rect first, int inizio, int quanti) override;
    void DisegnaCursore(gdi::Canvas& dc, int i, gdi::Rect& first, int inizio, int quanti) override;
    void ImpostaData(dbkit::TData& d) override;
    void SpostaPeriodo(int n) override;
    int Colonna() const override;

    dbkit::TData primoGiorno;
    Lavorativi lavorativi{1, 1, 1, 1, 1, 0, 0};

private:
    void scriviTesti();
};

} // namespace clinora::agenda
