// The client window of the book, as logic: the time labels and the four kinds of date labels filled from
// the settings, the current view (week, day, month of the current agenda, or the names view of every open
// agenda on one day), the sizes of the header bands and cells, the painting of the headers, the one-minute
// timer of networked workstations, and the command table of the book's menus and bars. The widget that
// shows it (views/AgWinView.h) only forwards its events here; the grid window is reached through
// GrigliaAgenda, so the whole dispatcher runs without a window.
//
// A TAgWin lives as long as one group is shown: it opens the group's agendas when it is built.
//
// User-interface thread only.
#pragma once

#include "agenda/ArrayCellaL.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/LogFont.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace clinora::agenda {

class TAbsArrayCellaPaint;
class TFileDBAg;

// Book-wide values of the client window, kept across clients.
extern int UltimaVista;               // command of the last view shown: 109, 110, 111; -1 none yet
extern bool OperazioneInCorso;        // raised while something works on the agendas: no timer refresh
extern unsigned ContatoreTimer;       // timer ticks since the last timer refresh
extern std::string TestoAppuntamento; // the text last sent to the main program (command 116)

// Command ids of the book.
namespace cm {
inline constexpr int Avanti = 101, Indietro = 102, Oggi = 103, AnnullaColore = 107, Modifica = 108;
inline constexpr int Settimana = 109, Giorno = 110, Mese = 111;
inline constexpr int Orari = 112, Giorni = 113, CancellaPeriodo = 114, CercaCorrente = 115;
inline constexpr int Cartelle = 116, ColoriStampa = 117, Refresh = 118, Carattere = 119;
inline constexpr int GiorniAccoppiati = 123, CercaPerData = 125, StampaMemo = 126;
inline constexpr int Agenda1 = 301, Agenda12 = 312;
inline constexpr int VaiAData = 9070, Nomi = 11842, CopiaGiornata = 15630, InviaSms = 15631;
inline constexpr int Taglia = 24322, Copia = 24323, Incolla = 24324, Elimina = 24325;
inline constexpr int Stampa = 24337, ImpostaStampante = 24338, Anteprima = 24340, Esci = 24310;
} // namespace cm

// The commands that the grid window runs itself: 101-103, 107, 108, 115, 125, 126, 9070, the clipboard,
// print and colour commands (104-106, 120-122, 15621-15626).
bool ComandoDellaGriglia(int id);

// The grid window as the client window drives it.
class GrigliaAgenda
{
public:
    virtual ~GrigliaAgenda() = default;
    // Runs a command of ComandoDellaGriglia.
    virtual void Esegui(int id) = 0;
    // The date labels of the view from now on.
    virtual void ImpostaDate(TArrayCellaL* date) = 0;
    // Shows the view of command 109, 110, 111 or 123 for the labels' period. `daNomi`: coming back from
    // the names view (the cursor keeps the agenda's column).
    virtual void MostraVista(int vista, bool daNomi) = 0;
    // Agenda n - 1 of the open ones becomes current and the grid reloads.
    virtual void SelezionaAgenda(int n) = 0;
    // Builds the cells again for the labels (after hours or working days changed) and shows today.
    virtual void CreaCelle() = 0;
    // Reads every open agenda again (other workstations' changes).
    virtual void AggiornaRete() = 0;
    // [Rete] "Attiva": the workstation shares its agendas.
    virtual bool InRete() const = 0;
    // The current grid; null when there is none.
    virtual TAbsArrayCellaPaint* Corrente() = 0;
    // True when the vertical scroller has a range.
    virtual bool ConScorrimento() const { return false; }
};

// A periodic timer; tests tick it by hand.
class TimerAgenda
{
public:
    virtual ~TimerAgenda() = default;
    // Calls `scatto` every `periodoMs` milliseconds until Ferma.
    virtual void Avvia(int periodoMs, std::function<void()> scatto) = 0;
    virtual void Ferma() = 0;
};
// A timer on the application's event loop.
std::unique_ptr<TimerAgenda> CreaTimerQt();

// The five lines sent to the main program for an appointment: text, minutes ((tempo + 1) x intervallo),
// date, time, badge, each ending with a line feed, then a NUL; at most 100 bytes (text cut to 41
// characters, badge to 15).
std::string ComponiTestoAppuntamento(std::string_view testo, int tempo, int intervallo, std::string_view data,
                                     std::string_view ora, std::string_view badge);

// Fills the time labels from the current group's hours in the agenda definitions file: one per interval
// from "Ora Iniziale" while before "Ora Finale", then "Ora Finale" itself, read clamped as the free-slot
// checks read them (LeggiOrariGruppo: times within the day, an "Intervallo" of 0 or less 30, above 60
// 60), so the rows never wrap round midnight.
void RiempiOrari(TArrayCellaLOrari& orari);
// The seven working-day flags of `SezioneGiorni` (keys "0" to "6", default 1).
Lavorativi LeggiLavorativi();

// Where the grid window goes and how far it scrolls.
struct Disposizione
{
    gdi::Rect griglia;        // in the client's coordinates
    int scorrimentoRighe = 0; // the scroller's vertical range, 0 = none
};

class TAgWin
{
public:
    // Opens the group `GruppoCorrente` on `agende` and fills the labels. `griglia` may be given later
    // (ImpostaGriglia); `timer` null gives a timer on the event loop.
    explicit TAgWin(TFileDBAg& agende, std::unique_ptr<TimerAgenda> timer = nullptr);
    ~TAgWin(); // stops the timer
    TAgWin(const TAgWin&) = delete;
    TAgWin& operator=(const TAgWin&) = delete;

    void ImpostaGriglia(GrigliaAgenda* griglia) { griglia_ = griglia; }
    GrigliaAgenda* Griglia() const { return griglia_; }

    // Once the window exists: the timer on networked workstations ([Rete] "Timer Agenda" of the book's
    // ordiva.ini, default 5, 0 counts as 5), and the view last chosen.
    void SetupWindow();
    // One tick of the timer: the refresh runs on every (N + 1)-th tick, unless OperazioneInCorso.
    void EvTimer();

    // Measures the row height and the time column from the first time label in the book's font.
    void CalcolaMisure(gdi::Canvas& dc);
    // The cell width for the current labels in a client of width `larghezza`; `barra` is the width of a
    // vertical scroll bar, subtracted when the grid scrolls.
    void CalcolaCella(int larghezza, int barra = 0);
    // Where the grid window goes in a client of that size.
    Disposizione Disponi(int larghezza, int altezza, int barra = 0);
    // The title band, the label band and the current labels.
    void Disegna(gdi::Canvas& dc, gdi::Rect client);

    // Runs command `id`; false when this window has no such command (or it is disabled).
    bool Esegui(int id);
    bool Abilitato(int id) const;
    // The check mark of commands 117 and 11842.
    bool Spuntato(int id) const;
    // A command another part of the book runs (the settings dialogs, the day copy, the SMS list, the
    // font dialog); the handler replaces any earlier one.
    void ImpostaComando(int id, std::function<void()> gestore);
    // Set by the frame: puts its tool-bar or agenda-bar button `id` down (109-111, 123, 301-312).
    std::function<void(int id)> premiBottone;

    // After the font dialog: the book's font from now on; the rows follow its height (not AltezzaCella)
    // until a client is built again.
    void ImpostaCarattere(const gdi::LogFont& f, gdi::Canvas& dc);

    // After the working hours changed: labels, day masks and cells again.
    void RicaricaOrari();
    // After the working days changed.
    void RicaricaGiorni();
    // After agendas were opened or closed: back to single-agenda mode, names labels again, cells again.
    void AggiornaAgende();

    // The title: the current agenda's name, or the names view's day.
    std::string TitoloCorrente() const;
    unsigned NumeroAgende() const;
    // 109, 110, 111 or 123.
    int Vista() const;
    bool SingolaAgenda() const { return singola_; }
    unsigned MinutiRefresh() const { return minutiRefresh_; }

    TArrayCellaLOrari orari;
    TArrayCellaLDateSett settimana;
    TArrayCellaLDateNomi nomi;
    TArrayCellaLDateGiorno giorno{&settimana};
    TArrayCellaLDateMese mese;
    TArrayCellaL* correnti = &settimana;
    bool meseDisponibile = true;
    gdi::LogFont carattere;      // the book's font ([Carattere] of agenda.ini, set by the frame)
    gdi::Size cella{80, 16};     // one column's width and one row's height
    gdi::Size etichetta{40, 16}; // time column width and row height

private:
    void cmVista(int vista);
    void selezionaAgenda(int n);
    void cmGiorniAccoppiati();
    void cmCartelle();
    void cmColoriStampa();
    void riempiDate();
    // The date of the current labels' current label.
    dbkit::TData dataCorrente();
    void mostra(TArrayCellaL* date, int vista, bool daNomi);

    TFileDBAg& agende_;
    GrigliaAgenda* griglia_ = nullptr;
    std::unique_ptr<TimerAgenda> timer_;
    bool singola_ = true;
    int vistaSingola_ = cm::Settimana; // the view button that is down among 109-111
    unsigned minutiRefresh_ = 0;
    int larghezza_ = 800, barra_ = 0; // the client's width at the last layout
    std::map<int, std::function<void()>> esterni_;
};

} // namespace clinora::agenda
