// The list of found appointments ("Appuntamenti", window class "AGENDA_LISTAPP"), as logic: the lines
// of a search sorted by date, the search run again by code or by name, "Vai a" that takes the grid
// window to the appointment of a line, the user's own lines, and the memo printout of the lines. The
// window (views/CartelleView.h) shows it. It keeps only a weak reference to the grid window that opened
// it: the frame builds a new grid window at every change of group, and the list then closes.
//
// User-interface thread only.
#pragma once

#include "agenda/AppuntamentoRec.h"
#include "agenda/RisultatoRicerca.h"
#include "platform/gdi/LogFont.h"
#include "platform/gdi/Printout.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clinora::agenda {

class TAppWin;
class TFileDBAg;

// One line of the list: the text shown, and where the appointment lives (none for a line the user
// inserted).
struct LineaLista
{
    std::string Testo;
    std::optional<TRisultatoRicerca> Dati;
};

// The lines sorted by the date of each appointment; lines of one date keep the order of the search.
std::vector<LineaLista> OrdinaRighe(ElencoRicerca righe);

class TAppListBox
{
public:
    static constexpr int kPerCodice = 0, kPerNominativo = 1; // the mode box's entries
    static constexpr std::size_t kLunghezzaLinea = 79;

    // `criteri` null: no mode box (the memo of a grid without criteria). The mode starts by name when
    // the criteria have no badge, else by code.
    TAppListBox(ElencoRicerca righe, const TAppuntamentoRec* criteri, std::weak_ptr<TAppWin> griglia,
                TFileDBAg& agende);

    // "Appuntamenti", then a blank and the criteria's text when there is one.
    std::string Titolo() const;
    const std::vector<LineaLista>& Linee() const { return linee_; }
    bool HaCriteri() const { return criteri_.has_value(); }
    int Modo() const { return modo_; }
    // Changes the mode box and searches again.
    void ImpostaModo(int modo);
    // Searches again with the criteria (command 1107); without criteria nothing.
    void Ricerca();

    // The selected line, -1 none.
    int selezione = -1;
    // 0 without note, 1 with one.
    int Immagine(int i) const;
    // The tooltip of line i: its note's heading; empty for none.
    std::string Suggerimento(int i) const;

    // Takes the grid window to the selected line's appointment (command 170, double click). False when
    // the list should close instead (its grid window is gone).
    bool VaiA();
    void CancellaLinea();
    // Asks the text ("Linea Appuntamento", "Dicitura") and inserts it before the selection.
    void InserisciLinea();
    void ModificaLinea();

    // The grid window still exists.
    bool GrigliaViva() const { return !griglia_.expired(); }
    // Prints the memo with the print dialog (`dialogo`) or at once; false when it did not print.
    bool Stampa(bool dialogo);
    bool Anteprima();
    // The lines as the memo prints them (at most kLunghezzaLinea characters each).
    std::vector<std::string> TestiStampati() const;

    // Set by the window: it should bring itself up again after a line was changed.
    std::function<void()> aggiorna;

private:
    std::optional<TAppuntamentoRec> criteri_;
    std::weak_ptr<TAppWin> griglia_;
    // How the frame shows an agenda of any group (several groups), taken from the grid window.
    std::function<TAppWin*(std::string_view agenda, std::string_view gruppo)> mostraAgenda_;
    TFileDBAg& agende_;
    std::vector<LineaLista> linee_;
    int modo_ = kPerCodice;
};

// The memo: the print header line ([Stampe] "Intest", with a rule under it), "Memo Appuntamenti" and
// every line, going on over as many pages as the lines need.
class TMemoPrintout : public gdi::Printout
{
public:
    // `margine1` left and top, `margine2` right and bottom, in device units. They are the caller's,
    // read at each layout, so a change made in the preview shows at its next redraw.
    TMemoPrintout(std::vector<std::string> linee, const gdi::Size& margine1, const gdi::Size& margine2);
    void setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize) override;
    void getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    bool hasPage(int page) override;
    void printPage(int page, gdi::Rect& rect, unsigned flags) override;
    int Pagine() const { return pagine_; }

private:
    int altezzaRiga(const gdi::LogFont& f) const;
    gdi::LogFont scalato(gdi::LogFont f) const;

    std::vector<std::string> linee_;
    const gdi::Size& m1_;
    const gdi::Size& m2_;
    std::string intestazione_;
    gdi::LogFont intes_, memo_;
    int primaPagina_ = 0; // lines on the first page (below the title)
    int perPagina_ = 1;   // lines on each later page
    int pagine_ = 1;
};

} // namespace clinora::agenda
