// The grids of the book: one per view, each a set of cells, one per time slot of each shown column,
// addressed by one index, column after column: index = column x R + row, R the number of time slots
// (the grid window's row count, read through a pointer so that every grid sees a change at once).
//
//   week  TArrayCellaSett   own cells   the working days of the shown week, Monday first
//   names TArrayCellaNomi   own cells   the open agendas, for one day
//   month TArrayCellaMese   own cells   28 days from a Monday (CellaM)
//   day   TArrayCellaGiorn  none        one column of the week grid; its index is that column
//
// A grid paints its cells and moves its cursor mark, fills its cells from the tables for the shown
// period (one range for the period, one walk per day in slot order), and acts on the appointment under
// the cursor. The grid window reaches the current grid through TAbsArrayCellaPaint.
//
// User-interface thread only.
#pragma once

#include "agenda/ArchivioCelle.h"
#include "agenda/ArrayCellaL.h"
#include "agenda/Cella.h"

#include <memory>
#include <string>
#include <vector>

namespace clinora::agenda {

class TAbsArrayCellaPaint
{
public:
    // `righe` is the grid window's row count R, `cella` the size of one cell on screen; `tipo` 0 week
    // or names, 1 day, 2 month.
    TAbsArrayCellaPaint(ArchivioCelle* archivio, const int* righe, const gdi::Size* cella, int tipo)
        : archivio_(archivio), righe_(righe), cella_(cella), tipo_(tipo)
    {
    }
    virtual ~TAbsArrayCellaPaint() = default;
    TAbsArrayCellaPaint(const TAbsArrayCellaPaint&) = delete;
    TAbsArrayCellaPaint& operator=(const TAbsArrayCellaPaint&) = delete;

    // Paints every cell; `first` is the rectangle of cell 0.
    virtual void Disegna(gdi::Canvas& dc, gdi::Rect first);
    // Paints rows [da, da + n) of every column, `first` being the rectangle of row `da` of column 0;
    // an appointment that starts above row `da` shows its part from there, and nothing is drawn past
    // the last row (a printed page that holds only part of the day).
    virtual void DisegnaRighe(gdi::Canvas& dc, gdi::Rect first, int da, int n) = 0;
    // Moves the current index to i, repainting the old and the new current cell; `first` ends on cell i.
    virtual void DisegnaCursore(gdi::Canvas& dc, int i, gdi::Rect& first) = 0;
    // Moves `r` from the rectangle of cell 0 onto the current cell and adds n cell heights to it.
    virtual void RettangoloCorrente(gdi::Rect& r, int n) const;
    virtual int Indice() const { return indice; }
    virtual void ImpostaAgenda(int i) { agenda = i; }
    // The week-grid index the cursor maps to when the view changes to the week or day view.
    virtual int IndicePerVista(const Lavorativi& lavorativi) const
    {
        (void)lavorativi;
        return Indice();
    }
    // Moves index i off the later slots of an appointment: back to its first slot, or on to the first
    // slot after it (before `limite`; past it, i goes back by R).
    virtual void Allinea(int& i, bool avanti, int limite) const = 0;
    // After the labels moved the period by `passo`.
    virtual void Sposta(int passo, TArrayCellaL* date, TArrayCellaL* orari)
    {
        (void)passo;
        Carica(date, orari);
    }
    // Refills every cell from the tables for the days of `date` and the slot times of `orari`.
    virtual void Carica(TArrayCellaL* date, TArrayCellaL* orari) = 0;
    virtual int NumeroCelle() const = 0;
    // Recolours the current appointment in the table, then in the cell; false when the table refused.
    virtual bool Colora(std::int32_t colore) = 0;
    virtual bool CopiaInAppunti() = 0;
    // The current cell's date and time into rec.
    virtual void DataOraCorrente(TAppuntamentoRec* rec) const = 0;
    // The covered mark of cell i (in the day grid: slot i of the day).
    virtual bool Occupato(int i) const = 0;
    virtual void ImpostaOccupato(int i, bool coperto) = 0;
    // The current cell takes rec's text, note heading, extra slots, colour, status and badge.
    virtual void ImpostaCorrente(const TAppuntamentoRec& rec) = 0;
    virtual std::int16_t Durata() const = 0;
    virtual std::string Testo() const = 0;
    virtual std::string BadgeCorrente() const = 0;
    // Empties the current cell's appointment; date, time and marks stay.
    virtual void Svuota() = 0;
    // The appointments like the current one (its date and time, text and badge) into `risultati`,
    // searched from its date or from today; nothing for an empty cell or a month cell.
    virtual void CercaUguali(ElencoRicerca* risultati, bool daOggi)
    {
        (void)risultati;
        (void)daOggi;
    }

    int Righe() const { return righe_ != nullptr && *righe_ > 0 ? *righe_ : 1; }
    int Tipo() const { return tipo_; }
    ArchivioCelle* Archivio() const { return archivio_; }

    int indice = 0;
    int agenda = 0;

protected:
    ArchivioCelle* archivio_;
    const int* righe_;
    const gdi::Size* cella_;
    int tipo_;
};

template <class T> class TArrayCella : public TAbsArrayCellaPaint
{
public:
    using TAbsArrayCellaPaint::TAbsArrayCellaPaint;

    // Makes R x `colonne` empty cells.
    void Crea(int colonne);
    // The cell at the current index; null when there is none.
    virtual T* CellaCorrente();
    const T* CellaCorrente() const { return const_cast<TArrayCella*>(this)->CellaCorrente(); }
    // Cell i, or null outside the grid.
    T* CellaA(int i) const;

    void DisegnaRighe(gdi::Canvas& dc, gdi::Rect first, int da, int n) override;
    void DisegnaCursore(gdi::Canvas& dc, int i, gdi::Rect& first) override;
    void Allinea(int& i, bool avanti, int limite) const override;
    int NumeroCelle() const override { return static_cast<int>(celle.size()); }
    bool Colora(std::int32_t colore) override;
    bool CopiaInAppunti() override;
    void DataOraCorrente(TAppuntamentoRec* rec) const override;
    bool Occupato(int i) const override;
    void ImpostaOccupato(int i, bool coperto) override;
    void ImpostaCorrente(const TAppuntamentoRec& rec) override;
    std::int16_t Durata() const override;
    std::string Testo() const override;
    std::string BadgeCorrente() const override;
    void Svuota() override;
    void CercaUguali(ElencoRicerca* risultati, bool daOggi) override;

    // Paints rows [da, da + n) of columns [c0, c1) from `first` (row `da` of column c0), each cell
    // with the kind `tipo`, the cursor mark on the current cell.
    void DisegnaColonne(gdi::Canvas& dc, gdi::Rect first, int c0, int c1, int da, int n, int tipo) const;
    // Repaints cell i in `r` with or without the cursor mark (a free cell is cleared).
    void Ridisegna(gdi::Canvas& dc, int i, gdi::Rect r, bool segno, int tipo) const;

    std::vector<std::unique_ptr<T>> celle;

protected:
    // The reset of cell i for a load: empty, the date and time given, working.
    void azzera(int i, const std::string& data, const std::string& ora);
    // Reads the day of column c from the walk `InizioGiorno` started on agenda `ag`.
    void leggiColonna(int c, const std::string& data, const TArrayCellaL& orari, int ag);
};

extern template class TArrayCella<Cella>;
extern template class TArrayCella<CellaM>;

class TArrayCellaSett : public TArrayCella<Cella>
{
public:
    TArrayCellaSett(ArchivioCelle* a, const int* righe, const gdi::Size* cella)
        : TArrayCella<Cella>(a, righe, cella, 0)
    {
    }
    void Carica(TArrayCellaL* date, TArrayCellaL* orari) override;
};

class TArrayCellaNomi : public TArrayCella<Cella>
{
public:
    TArrayCellaNomi(ArchivioCelle* a, const int* righe, const gdi::Size* cella)
        : TArrayCella<Cella>(a, righe, cella, 0)
    {
    }
    void Carica(TArrayCellaL* date, TArrayCellaL* orari) override;
    int IndicePerVista(const Lavorativi& lavorativi) const override;
};

class TArrayCellaMese : public TArrayCella<CellaM>
{
public:
    TArrayCellaMese(ArchivioCelle* a, const int* righe, const gdi::Size* cella)
        : TArrayCella<CellaM>(a, righe, cella, 2)
    {
    }
    void Carica(TArrayCellaL* date, TArrayCellaL* orari) override;
    int IndicePerVista(const Lavorativi& lavorativi) const override;
};

// The day grid: its index is the day's column in the week grid, `rigaSelezionata` the slot; the week
// grid's index is kept at column x R + row.
class TArrayCellaGiorn : public TArrayCella<Cella>
{
public:
    TArrayCellaGiorn(TArrayCellaSett* settimana, TArrayCellaLDateSett* etichette, const int* righe,
                     const gdi::Size* cella)
        : TArrayCella<Cella>(settimana->Archivio(), righe, cella, 1), settimana_(settimana),
          etichette_(etichette)
    {
    }

    Cella* CellaCorrente() override;
    void DisegnaRighe(gdi::Canvas& dc, gdi::Rect first, int da, int n) override;
    void DisegnaCursore(gdi::Canvas& dc, int riga, gdi::Rect& first) override;
    void RettangoloCorrente(gdi::Rect& r, int n) const override;
    void ImpostaAgenda(int i) override;
    int IndicePerVista(const Lavorativi&) const override { return settimana_->Indice(); }
    void Allinea(int& i, bool avanti, int limite) const override;
    void Sposta(int passo, TArrayCellaL* date, TArrayCellaL* orari) override;
    void Carica(TArrayCellaL* date, TArrayCellaL* orari) override;
    int NumeroCelle() const override { return 1; }
    // Slot i of the shown day; a slot outside the day is no cell (it would be another day's).
    bool Occupato(int i) const override
    {
        return i >= 0 && i < Righe() && settimana_->Occupato(indice * Righe() + i);
    }
    void ImpostaOccupato(int i, bool coperto) override
    {
        if (i >= 0 && i < Righe()) settimana_->ImpostaOccupato(indice * Righe() + i, coperto);
    }

    // Day column `giorno`, row `riga`.
    void ImpostaCella(int giorno, int riga);
    // The column of `d` among the week labels' working days (the week's first working day when `d`
    // does not work).
    void ImpostaData(const dbkit::TData& d);
    int RigaSelezionata() const { return rigaSelezionata_; }

private:
    void segui() { settimana_->indice = indice * Righe() + rigaSelezionata_; }

    TArrayCellaSett* settimana_;
    TArrayCellaLDateSett* etichette_;
    int rigaSelezionata_ = 0;
};

} // namespace clinora::agenda
