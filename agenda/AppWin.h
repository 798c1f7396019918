// The grid window of the book, as logic: it holds the four grids (week, day, month, names), turns keys
// and clicks into one current cell, paints the time column, the ruling and the current grid, and runs
// the operations on the appointment under the cursor: the appointment dialog, deletion, colour, cut,
// copy and paste through the clipboard, printing and preview, and the searches that open the
// appointment list. The client window (TAgWin) drives it through GrigliaAgenda; the widget that shows
// it (views/AppWinView.h) forwards its events here and repaints when asked (`ridisegna`).
//
// A grid window lives in a shared_ptr, so that the list windows it opens keep a weak reference to it:
// the frame builds a new one at every change of group.
//
// User-interface thread only.
#pragma once

#include "agenda/AgWin.h"
#include "agenda/ArchivioCelle.h"
#include "agenda/ArrayCella.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QPrinter;

namespace clinora::agenda {

class TAppListBox;

// The book's one printer, made at its first use.
QPrinter& StampanteAgenda();

class TAppWin : public GrigliaAgenda, public std::enable_shared_from_this<TAppWin>
{
public:
    // Builds the grids for the owner's labels (the week view of agenda 0 is current) and reads
    // [Rete] "Attiva" of the book's ordiva.ini. The owner and `agende` outlive the window.
    TAppWin(TFileDBAg& agende, TAgWin& proprietario);
    ~TAppWin() override;
    TAppWin(const TAppWin&) = delete;
    TAppWin& operator=(const TAppWin&) = delete;

    // ---- GrigliaAgenda ----
    void Esegui(int id) override;
    void ImpostaDate(TArrayCellaL* date) override;
    void MostraVista(int vista, bool daNomi) override;
    void SelezionaAgenda(int n) override;
    void CreaCelle() override { creaCelle(true); }
    void AggiornaRete() override;
    bool InRete() const override { return inRete_; }
    TAbsArrayCellaPaint* Corrente() override { return corrente_; }
    bool ConScorrimento() const override { return MassimoScorrimento() > 0; }

    // The window exists: the first load.
    void SetupWindow() { Ricarica(); }
    // Refills the current grid for the shown period.
    void Ricarica();

    // ---- What the widget forwards ----
    enum class Tasto
    {
        Sinistra,
        Destra,
        Su,
        Giu,
        Inizio,
        Fine,
        PaginaGiu,
        PaginaSu,
        Invio,
        F9,
        MaiuscF9
    };
    // Runs a key of the grid; false for a key it does not know.
    bool PremiTasto(Tasto t);
    // A button press at `p` (window coordinates): the cell under it becomes current; true when it did.
    // The right button then opens the popup menu there (`menu`).
    bool Clic(gdi::Point p, bool destro = false);
    // The double click after a press: the appointment dialog on the cursor.
    void DoppioClic() { Modifica(); }
    // Paints in unscrolled coordinates: the widget shifts the canvas by Scorrimento() rows.
    void Disegna(gdi::Canvas& dc);

    // ---- Operations ----
    void Avanti();
    void Indietro();
    void Oggi() { VaiA(dbkit::TData::today()); }
    // Asks a date ("Vai alla data") and goes there.
    void VaiAData();
    void VaiA(const dbkit::TData& d);
    void Modifica();
    // Asks "Confermi la cancellazione" before deleting an appointment.
    void Elimina();
    // Deletes the cursor's appointment without asking; false when the table refused.
    bool CancellaCorrente();
    // The cursor's appointment on the clipboard; false when there is none or the clipboard refused.
    bool Copia();
    // Copies, and deletes only when the copy succeeded.
    bool Taglia();
    // Writes the clipboard's appointment (or a name, "surname name,badge") at the cursor; true when
    // stored.
    bool Incolla();
    // Colour n (0..11) of the colour bar on the cursor's appointment.
    void Colore(int n);
    void AnnullaColore();
    bool Stampa();
    bool Anteprima();
    void ImpostaStampante();

    // ---- Searches (they open the list of found appointments) ----
    std::shared_ptr<TAppListBox> CercaCorrente();
    // The memo of the cursor's appointment printed at once without dialog; true when printed.
    bool StampaMemo();
    std::shared_ptr<TAppListBox> CercaPerData();
    // "CERCAAPPUNTPAZIENTE": the appointment block or the patient's name on the clipboard.
    std::shared_ptr<TAppListBox> CercaPaziente();
    // A list window over `righe`, or null (after "Nessun appuntamento trovato") when there is none;
    // shown (`apriLista`) when `mostra`.
    std::shared_ptr<TAppListBox> MostraRisultati(ElencoRicerca righe, const TAppuntamentoRec* criteri,
                                                 bool mostra);

    // ---- State the list window and the tests read ----
    int Righe() const { return righe_; }
    int Colonne() const { return colonne_; }
    int Cursore() const { return cursore_; }
    // Puts the cursor on cell i, scrolls it into sight and runs the after-move steps.
    void PortaCursore(int i);
    TArrayCellaL* Date() const { return date_; }
    TAgWin& Proprietario() const { return owner_; }
    TFileDBAg& Agende() const { return agende_; }
    bool MeseDisponibile() const { return mese_ != nullptr; }
    TArrayCellaSett& GrigliaSettimana() const { return *settimana_; }
    TArrayCellaNomi& GrigliaNomi() const { return *nomi_; }

    // Scrolling in rows; the widget tells the height it has.
    int Scorrimento() const { return scorrimento_; }
    void ImpostaScorrimento(int righe);
    int MassimoScorrimento() const;
    void ImpostaAltezzaVisibile(int pixel) { altezzaVisibile_ = pixel; }

    // ---- Set by the widget (all optional) ----
    std::function<void()> ridisegna;                             // repaint the window and the headers
    std::function<void(gdi::Point)> menu;                        // popup menu 102 at a window point
    std::function<void()> fuoco;                                 // take the keyboard focus
    std::function<void(std::shared_ptr<TAppListBox>)> apriLista; // show a list window
    // Set by the client: shows an agenda of another group (several groups) and gives its grid window.
    std::function<TAppWin*(std::string_view agenda, std::string_view gruppo)> mostraAgendaLista;

private:
    void creaCelle(bool ricarica);
    void vistaSettimana();
    void vistaGiorno();
    void vistaMese();
    void dopoSpostamento();
    void segni();
    void regolaNomi();
    void scorriD(int riga);
    void scorriU(int riga);
    void invalida();
    int agendaCorrente() const { return corrente_ ? corrente_->agenda : 0; }
    std::optional<TAppuntamentoRec> criteriCorrenti() const;

    TFileDBAg& agende_;
    TAgWin& owner_;
    ArchivioAgende archivio_;
    int righe_ = 1;
    int colonne_ = 0;
    int cursore_ = 0;
    int dipinto_ = -1;
    TArrayCellaL* date_;
    bool inRete_ = false;
    int scorrimento_ = 0;
    int altezzaVisibile_ = 1 << 20;
    std::unique_ptr<TArrayCellaSett> settimana_;
    std::unique_ptr<TArrayCellaGiorn> giorno_;
    std::unique_ptr<TArrayCellaMese> mese_;
    std::unique_ptr<TArrayCellaNomi> nomi_;
    TAbsArrayCellaPaint* corrente_ = nullptr;
};

} // namespace clinora::agenda
