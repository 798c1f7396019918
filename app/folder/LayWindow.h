// TLayWindow: the logic of the patient folder window, the work area "Cartelle Cliniche". It shows one
// patient at a time: the registry heading, the operators, the clinical notes, the chart and the trees of
// treatments to do and done. It owns the open patient (archive, code, folder record, recalls, the chart
// with its clinical-entries, registry, folders and ledger accessors), finds, opens, locks, saves,
// releases and closes it, creates and deletes patients, edits the registry, answers the requests by
// appointment text and by badge, and closes an idle patient after [Rete] "Timeout" minutes.
//
// States: no patient; a patient open for reading (its lock refused, or its folder closed); a patient
// open for editing (lock held, folder open). A patient is saved only while its lock is held here, and
// every command that changes data is disabled otherwise. Searching, creating and the requests pass
// through a released state (saved and unlocked, still shown) and end with BloccaPaziente, which locks
// whatever patient is then open.
//
// The window (views/LayWindowView) implements VistaCartelle and drives the idle timer: the logic asks it
// to start and stop a 60-second timer and is told each tick (TimerInattivita). No widgets here.
//
// User-interface thread only.
#pragma once

#include "app/folder/CartelleWin.h"
#include "app/folder/LayoutCartelle.h"
#include "app/folder/ModuloTimer.h"
#include "app/shell/AreaLavoro.h"
#include "core/AnStruct.h"
#include "core/ArrayOfItem.h"
#include "core/DatabaseAn.h"
#include "core/DatabaseCartelle.h"
#include "core/DatabaseContab.h"
#include "core/FileDB.h"
#include "core/FileDBCod.h"
#include "core/ListBoxData.h"
#include "core/Ricerca.h"
#include "rtfedit/CommandTable.h"

#include <QTextDocument>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::folder {

// The command ids of the folder window (menu 101 and the pop-ups use the same).
namespace cmd {
inline constexpr int ChiudiPaziente = 1, NuovaPrestazione = 101, Aggiungi = 102, Modifica = 103,
                     Elimina = 104, Fatto = 105, Contabilita = 106, Preventivo = 107, Anagrafica = 108,
                     CartelleStoriche = 109, DentiMancanti = 110, Immagini = 117, InserisciData = 112,
                     ZoomCartella = 113, CopiaSposta = 114, Anamnesi = 115, AttivaPrezzi = 118, Opzioni = 120,
                     ZoomTutte = 122, Cronologico = 123, Elenchi = 124, Ricetta = 127, Lettera = 128,
                     Cornici = 189, AzzeraPrezzi = 187, Catalogo = 201, Agenda = 202, ListinoCatalogo = 206,
                     RicercaAppuntamenti = 275, EliminaTutto = 694, RicercaPaziente = 4111,
                     NuovoPaziente = 4112, EliminaPaziente = 4113, InRichiamo = 4114, SalvaPaziente = 4115,
                     AttivaTimer = 4116, Documenti = 11842, Sostituisci = 11843, InserisciTesto = 11844,
                     SmsPaziente = 18873, ConvertiEuro = 18874, SmsTutti = 18875, RicercaCodice = 18876,
                     StampaFrame = 24333, AnteprimaFrame = 24342, Stampa = 24337, Anteprima = 24340;
}

// The timer of the idle count.
inline constexpr int kTimerInattivita = 20;
inline constexpr int kPeriodoInattivita = 60'000; // ms
inline constexpr const char* kChiusoPerTimeout = "Paziente chiuso per timeout";
inline constexpr const char* kTestoNuovoConPrestazioni =
    "Attenzione: al nuovo paziente risultano gia' introdotte delle prestazioni in cartella clinica"
    "\nVerificare se la corrispondenza dei dati presenti: per riparare la situazione procedere nel seguente "
    "modo:\n\n1) Variare l'anagrafica se i dati si riconoscono apparteneti ad un paziente esistente\n2) "
    "Effettuare la cancellazione del paziente tramite il menu' Operazioni | Elimina paziente e reinserirlo";

// What the logic asks of its window. The defaults do nothing (a window without that pane).
class VistaCartelle
{
public:
    virtual ~VistaCartelle() = default;
    virtual ui::Owner owner() const { return {}; }
    virtual void RidisegnaAnagrafica() {} // the registry pane shows the folder record again
    virtual void RiempiAlberi() {}        // both trees filled again from the chart
    virtual void RidisegnaGrafico() {}
    virtual void SvuotaGrafico() {}
    virtual void AbilitaNote(bool /*abilita*/) {}
    virtual void FuocoFinestra() {}
    virtual void FuocoGrafico() {}
    virtual void SelezionaOperatore(std::string_view /*dottore*/) {}
    // Is the folder window shown (false while the account view has replaced it)?
    virtual bool Visibile() const { return true; }
    // Back from the account view to the folder window.
    virtual void TornaDaConto() {}
    // The idle timer: started (period in ms) and stopped.
    virtual void AvviaTimer(int /*periodo*/) {}
    virtual void FermaTimer() {}
    // Is a modal dialog or box of the program open (beside those the logic runs itself)?
    virtual bool DialogoAperto() const { return false; }
    // "CHANGELAYOUT" to the main window: the frame builds the folder window anew.
    virtual void CambiaLayout() {}
    virtual void Beep() {}
};

// What the folder window works on, owned by the process.
struct ContestoCartelle
{
    core::TFileDB* fileDB = nullptr;
    core::TFileDBCod* codici = nullptr;             // the price list (null: none)
    const core::TListBoxData* operatori = nullptr;  // the operators list
    const std::vector<std::string>* tipi = nullptr; // treatment kinds; the first is the default
    const std::vector<std::string>* nomiDenti = nullptr;
    core::TAnStruct* an = nullptr; // the shared registry records (_AnStruct, _AnStructF)
    core::TAnStructFiscale* anF = nullptr;
    ModuloTimer::Caricatore caricaTimer; // empty: from the program's folder
};

class TLayWindow
{
public:
    // Reads the window's settings ([DeskTop], [Avvio] "Multiple", [Rete] "Timeout" in multi-user mode)
    // and clears the price summary. `contesto.fileDB`, `an` and `anF` must be given.
    explicit TLayWindow(ContestoCartelle contesto);
    ~TLayWindow();
    TLayWindow(const TLayWindow&) = delete;
    TLayWindow& operator=(const TLayWindow&) = delete;

    void SetVista(VistaCartelle* vista) { vista_ = vista ? vista : &nessunaVista_; }

    // ---- Arrangement ----
    const LayoutCartelle& Layout() const { return layout_; }
    // The arrangement of the panes with the stored proportions (for the window to build).
    std::unique_ptr<Disposizione> DisponiPannelli() const;
    // Writes every proportion of `disposizione` back to [DeskTop] and flushes the file.
    void CleanupWindow(Disposizione& disposizione);
    // Applies the display options changed in the options: a changed "Layout" closes the patient and
    // asks for the window to be rebuilt (true then: nothing else happens); otherwise the panes to show
    // are read again (Layout()). False when the window stays.
    bool AggiornaLayout();
    // The start-up option [Avvio] "Multiple" changed: released or locked again.
    void AggiornaMultiplo();

    // ---- Commands ----
    const rtfedit::CommandTable& Comandi() const { return comandi_; }
    // The state of any command of the window by the enabler rules (also those handled elsewhere).
    rtfedit::CommandState StatoComando(int id) const;
    // Menu 101 as far as its commands are handled here.
    std::vector<shell::MenuArea> Menu() const;

    // ---- The patient ----
    bool PazienteAperto() const { return archivio_ != nullptr; }
    bool LockTenuto() const { return PazienteAperto() && registro_.Locked; }
    bool CartellaChiusa() const { return RecordCartella.Disattiva != 0; }
    bool Scrivibile() const { return LockTenuto() && !CartellaChiusa(); }
    bool NessunPaziente() const { return nessunPaziente_; }

    // Opens the found patient of archive `archivio`: registry, folders (the last one current), chart,
    // ledger. False (nothing open) when the archive is gone.
    bool ApriPaziente(const core::TRicercaStruct& paziente, short archivio);
    void CaricaPrestazioni(short codice, short cartella);
    // Saves chart, notes and prices: only with the lock held here and the folder open.
    void SalvaPaziente();
    void RilasciaPaziente();
    void SvuotaFinestra(bool chiudiVistaFoto);
    void ChiudiPaziente();
    void BloccaPaziente();
    void SbloccaPaziente();

    void CmRicercaPaziente();
    void CmNuovoPaziente();
    void CmEliminaPaziente();
    void CmAnagrafica();
    void CmRicercaCodice();
    // "CERCAPAZIENTE": the appointment text of five lines.
    void EvCercaPaziente(std::string_view testoAppuntamento);
    // "RICERCACODICE": the patient of a badge; always true (the message's answer).
    bool EvRicercaCodice(std::string_view badge);

    // ---- Idle time-out ----
    // User activity (a command, a key or click in the window or in one of its dialogs).
    void Attivita();
    // One tick of timer 20.
    void TimerInattivita();
    int Inattivita() const { return inattivo_; }
    int Timeout() const { return timeout_; }
    bool TimerAttivo() const { return timerAttivo_; }

    // ---- State, for the panes ----
    short Archivio = -1;
    unsigned short CodicePaziente = 0;
    core::TPrincipaleRec RecordCartella;
    core::TRichiamoRec Richiami;
    core::Item* PrestazioneCorrente = nullptr;
    bool Caricamento = false;
    int Multiplo = 0;
    int TieniOperatore = 0, CambioOperatore = 1;
    bool AnagraficaCompleta = true;

    core::ArrayOfItem& Prestazioni() { return items_; }
    const core::ArrayOfItem& Prestazioni() const { return items_; }
    core::DatabaseAn& Registro() { return registro_; }
    core::DatabaseCartelle& Cartelle() { return cartelle_; }
    core::DatabaseContab& Contab() { return contab_; }
    TCartelleWin& ElencoCartelle() { return elenco_; }
    QTextDocument& Note() { return note_; }
    const ContestoCartelle& Contesto() const { return ctx_; }
    ModuloTimer& Timer() { return timerModulo_; }

private:
    // Runs a dialog of the window: the idle time-out waits for it to end.
    template <class D> bool esegui(D& dialogo);
    void fineDialogo();
    void scadenza();
    bool bloccoNecessario() const { return Multiplo != 0 || rete_; }
    void lega(const std::shared_ptr<core::TCursori>& archivio);
    void slega();
    void rigaAnagrafica();
    void avvisaBadge();
    std::vector<std::string> righeOperatori() const;
    void registraComandi();

    ContestoCartelle ctx_;
    VistaCartelle nessunaVista_;
    VistaCartelle* vista_ = &nessunaVista_;
    LayoutCartelle layout_;
    bool rete_ = false;
    bool nessunPaziente_ = true;
    std::shared_ptr<core::TCursori> archivio_;
    core::ArrayOfItem items_;
    core::DatabaseAn registro_;
    core::DatabaseCartelle cartelle_;
    core::DatabaseContab contab_;
    QTextDocument note_;
    TCartelleWin elenco_;
    ModuloTimer timerModulo_;
    rtfedit::CommandTable comandi_;
    int inattivo_ = 0;
    int timeout_ = 0;
    bool timerAttivo_ = false;
    int dialoghi_ = 0;
    bool scadutoInDialogo_ = false;
};

// The badge notice to an outside badge program (window class "TStBadgeFrm"): the badge, ";" and the
// archive's path as copy-data 0. Nothing when the badge is empty or no such window exists.
void AvvisaBadge(std::string_view badge, std::string_view percorsoArchivio);
inline constexpr const char* kClasseBadge = "TStBadgeFrm";

} // namespace clinora::folder
