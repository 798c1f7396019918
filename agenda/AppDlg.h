// The appointment dialog ("Inserimento Appuntamento") as logic: it reads the stored appointment of the
// grid's current cell, lets the user change its text, length in slots, status, badge and note, asks the
// main program for a patient's name, checks that the appointment fits in free slots of its column, and
// stores it, then updates the grid's cells. The view (views/AppDlgView.h) shows the fields below and
// forwards its events.
//
// Another workstation may change or delete the appointment while the dialog is open: before it writes,
// the dialog reads the stored appointment again, and when it is no longer the one the dialog opened with
// the user chooses to store this version over it or to see the other one (nothing is overwritten
// unasked).
#pragma once

#include "agenda/AppuntamentoRec.h"
#include "agenda/IconStato.h"
#include "agenda/OraMinuto.h"
#include "agenda/RichiestaNome.h"

#include <functional>
#include <optional>
#include <string>

namespace clinora::agenda {

class TAbsArrayCellaPaint;
class TArrayCellaL;
class TArrayCellaLOrari;
class TFileDBAg;

class TAppDlg
{
public:
    static constexpr const char* kTitolo = "Inserimento Appuntamento";
    static constexpr std::size_t kLunghezzaTesto = 41, kLunghezzaBadge = 15, kLunghezzaNota = 40;

    // The grid's current cell is the one at `colonna`, `riga` of `griglia` (of agenda griglia->agenda).
    TAppDlg(TFileDBAg& agende, TArrayCellaL* date, TArrayCellaLOrari* orari, int colonna, int riga,
            TAbsArrayCellaPaint* griglia);

    // Reads the stored appointment and fills the fields; warns when the cell no longer shows it.
    void SetupWindow();
    // The user typed in the length field (its text now `testo`).
    void EvTempo(std::string_view testo);
    // The length's arrows.
    void EvSpin(bool su);
    // OK: checks, stores and updates the cells; false keeps the dialog open.
    bool CanClose();
    // "&Ricerca": asks the main program for a patient; a box when it cannot be reached.
    void CmRicerca();
    // A reply of the main program (the name text, up to its NUL).
    void EvCopyData(const std::string& testo);

    // Called when fields changed without the user typing (a reply arrived, the stored version shown).
    std::function<void()> aggiornato;

    // The fields the view shows; the view writes back testo, tempo, badge, nota and stato before OK.
    std::string agenda; // 168
    std::string giorno; // 110
    std::string inizio; // 111 and 115
    std::string fine;   // 116
    std::string testo;  // 112
    std::string tempo;  // 113, slots as text
    std::string badge;  // 102
    std::string nota;   // 117
    IconStato stato;    // 1010
    int Righe() const { return righe_; }
    bool Nuovo() const { return nuovo_; }
    const TAppuntamentoRec& Record() const { return rec_; }
    RichiestaNome& Richiesta() { return richiesta_; }

private:
    // Fields from the record (and the note).
    void mostraRecord();
    // The end time `n` slots after the start.
    std::string fineDopo(int n) const;
    // The stored appointment is still the one read at the start (or still missing); otherwise asks the
    // user. False when the dialog stays open.
    bool confermaVersione();

    TFileDBAg& agende_;
    TArrayCellaL* date_;
    TArrayCellaLOrari* orari_;
    TAbsArrayCellaPaint* griglia_;
    int colonna_, riga_, righe_;
    OraMinuto inizio_;
    bool nuovo_ = true;
    TAppuntamentoRec rec_;
    // What was stored when the dialog read it: the record and its whole note; none for a free slot.
    std::optional<std::pair<TAppuntamentoRec, std::string>> letto_;
    RichiestaNome richiesta_;
};

// Runs the dialog on the current cell of `griglia` (the grid window's Enter, double click, command 108):
// column and row from its index (the day grid: its selected row), with OperazioneInCorso raised
// meanwhile so that the timer does not re-read the agendas under it. True when the appointment was
// stored.
bool ModificaAppuntamento(TFileDBAg& agende, TArrayCellaL* date, TArrayCellaLOrari* orari,
                          TAbsArrayCellaPaint* griglia);

} // namespace clinora::agenda
