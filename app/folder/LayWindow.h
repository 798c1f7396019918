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
// The treatment commands (PrestazioniCartella.cpp) keep the chart, the trees and the money line in step;
// the output commands (UsciteCartella.cpp) reach the accounting, patient-list, letters and timer
// libraries, the appointment book, the SMS program and the user's programs.
//
// User-interface thread only.
#pragma once

#include "app/folder/CartelleWin.h"
#include "app/folder/LayoutCartelle.h"
#include "app/folder/ModuloTimer.h"
#include "app/shell/AreaLavoro.h"
#include "app/shell/IdComandi.h"
#include "core/AnStruct.h"
#include "core/ArrayOfItem.h"
#include "core/DatabaseAn.h"
#include "core/DatabaseCartelle.h"
#include "core/DatabaseContab.h"
#include "core/FileDB.h"
#include "core/FileDBCod.h"
#include "core/ListBoxData.h"
#include "core/Ricerca.h"
#include "platform/process/Process.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "rtfedit/CommandTable.h"
#include "rtfedit/RichEditOleDB.h"

#include <QTextDocument>

class QPrinter;

namespace clinora::dbkit {
class TFontClinica;
}

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::folder {

// The command ids of the folder window (menu 101 and the pop-ups use the same).
// The folder window's commands (their numbers are the program's, app/shell/IdComandi.h).
namespace cmd {
using namespace shell::id::cartella;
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

// Where the keyboard focus of the folder window is, for the done / to-do command.
enum class FuocoCartella
{
    Altro,
    Grafico,
    DaFare,
    Fatte
};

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
    // The patient is shown for reading only (`avviso`: what to show in the title and the panes, naming
    // the holder) or is editable again (empty).
    virtual void MostraSolaLettura(std::string_view /*avviso*/) {}
    virtual void Beep() {}

    // ---- Treatments ----
    // The chart and the trees show a change: kind 0 `item` modified, 1 being deleted, 2 a dependent
    // entry added under `item`, 3 `item` added with its dependent entries.
    virtual void AggiornaPrestazione(int /*tipo*/, core::Item* /*item*/) { RiempiAlberi(); }
    // The trees follow the same change node by node (kinds as above; 1 is told before the deletion,
    // with `altro` carrying the state, and kind 0 of the tooth, or of none, after it).
    virtual void AggiornaAlberi(int /*tipo*/, core::Item* /*item*/, core::Item* /*altro*/) {}
    // Selects the node of `item` in the to-do (`daFare`) or done tree; whether it was found, or nothing
    // when the window has no trees.
    virtual std::optional<bool> SelezionaNodo(bool /*daFare*/, core::Item* /*item*/) { return std::nullopt; }
    virtual FuocoCartella Fuoco() const { return FuocoCartella::Altro; }
    // The index of the operator chosen in the operators pane; -1 with none (or no pane).
    virtual int OperatoreScelto() const { return -1; }
    // The notes editor exists: `testo` replaces its selection and it takes the focus.
    virtual bool InserisciNote(std::string_view /*testo*/) { return false; }
    // The chart's enlarged view (its command 113).
    virtual void ZoomGrafico() {}

    // ---- Output ----
    virtual void NascondiStoriche() {} // the historical folders frame is hidden
    // The copy dialog on the application's open archives (the window is empty by then).
    virtual void CopiaPazienti() {}
    // The folder list's anamnesis dialog.
    virtual void Anamnesi() {}
    // The account view replaces the folder window as the frame's client; false when it cannot be made.
    virtual bool MostraContabilita() { return false; }
    // The clinical printout titled "Clinica" of `righe`: printed through the print dialog, or previewed
    // ("Anteprima di stampa") modally.
    virtual void StampaClinica(const std::vector<std::string>& /*righe*/, bool /*anteprima*/) {}
    // The folder's chart picture changed: the chart forgets the picture it holds and loads picture and
    // treatments again.
    virtual void RicaricaGrafico() { RidisegnaGrafico(); }

    // ---- Historical folders ----
    // The historical folders frame (made at first use) is shown; is it shown now?
    virtual void MostraStoriche() {}
    virtual bool StoricheVisibili() const { return false; }
    // The account view, when it exists, loads the current folder again.
    virtual void RicaricaConto() {}
    // The photo archive's link of the frame: its notices stopped, the patient and folder handed over,
    // folders merged (receiving one first), a folder's data deleted in every outside archive (returning
    // once they have answered, or after their time limit).
    virtual void FermaAvvisiFoto() {}
    virtual void CaricaDatiFoto() {}
    virtual void FondiCartelleFoto(const std::vector<int>& /*cartelle*/) {}
    virtual void CancellaDatiEsterni(short /*archivio*/, const core::TRicercaStruct& /*paziente*/,
                                     int /*cartella*/)
    {
    }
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
    // The libraries loaded for one call (accounting, patient lists); empty: from the program's folder.
    ModuloTimer::Caricatore caricaLibreria;
    dbkit::TFontClinica* font = nullptr; // the treatment kinds' fonts (null: none)
    QPrinter* stampante = nullptr;       // the program's printer (null: print commands do nothing)
};

// The chronology of the folder's treatments, as the chronology dialog of the patient lists library
// gets it: three lists (done, to do, excluded) whose item data are the folder's own Item addresses,
// and the total and average minutes of the done and to-do lists as whole numbers.
struct ElencoCronologico
{
    core::TListBoxData Fatte, DaFare, Escluse;
    std::string MinutiFatte, MediaFatte, MinutiDaFare, MediaDaFare;
};
// Every treatment and dependent entry not deleted, sorted by date (stably: undated entries, and those
// of one date, keep chart order); an excluded one goes to Escluse and also to Fatte or DaFare by its
// state.
ElencoCronologico CreaCronologico(const core::ArrayOfItem& prestazioni);
// "Data\tDataFatto\tDente\tTerapia\tDescrizione\tNote\tDottore\tTempo\t" of an entry.
std::string RigaCronologico(const core::TClinicaRec& rec);

class TLayWindow final : public core::FinestraCartella, public RichiesteCartelle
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
    shell::MenuArea Menu() const;

    // ---- The patient ----
    bool PazienteAperto() const { return archivio_ != nullptr; }
    bool LockTenuto() const { return PazienteAperto() && registro_.Locked; }
    bool CartellaChiusa() const { return RecordCartella.Disattiva != 0; }
    bool Scrivibile() const { return LockTenuto() && !CartellaChiusa(); }
    // Another workstation held the patient when it was opened here: it is shown for reading only.
    bool SolaLettura() const { return PazienteAperto() && solaLettura_; }
    // The workstation (host, else the user) that held the patient; "Sola consultazione: in uso a ...".
    const std::string& Titolare() const { return titolare_; }
    std::string AvvisoSolaLettura() const;
    // While the patient is shown for reading only: when its holder has let it go, the user is asked once
    // whether to take it; on Yes it is opened again as the tables now hold it, and locked.
    void OffriPaziente();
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

    // ---- Treatment commands ----
    void CmNuovaPrestazione();
    void CmAggiungi();
    void CmModifica();
    void CmElimina();
    void CmFattoDaFare();
    void CmDentiMancanti();
    void CmInserisciData();
    void CmInserisciTesto();
    void CmZoom();
    void CmZoomTutte();
    void CmAttivaPrezzi();
    // Command 120: the options sheet "Impostazioni", whose pages call back the layout, the bars and the
    // start-up; then the options this window keeps are read again.
    void CmOpzioni();
    void CmAzzeraPrezzi();
    void CmEliminaTutto();
    void CmConvertiEuro();
    // Treatments added by the core library: kind 2 `altro` under `item`, 3 `item` with its entries.
    void EvPrestazioniAggiunte(int tipo, core::Item* item, core::Item* altro = nullptr);
    // A tree or the chart makes `item` current (kinds as the chart, popup and trees send them); the
    // answer tells the popup whether it may open its menu.
    int EvSelezionaPrestazione(int tipo, core::Item* item);
    void EvPrestazioneCambiata(core::Item* item);
    // A new treatment on the chart's zone `zona`.
    void EvNuovaTerapiaZona(std::string_view zona);
    // The chart repaints and the trees refresh their icons (the accounting library changed treatments).
    void EvPrestazioniRidisegna();
    // A treatment dragged from one tree and dropped on the other (`daFare`: it came from the to-do
    // tree). A drop on its own tree does nothing; the folder must be writable.
    bool PuoTrascinare() const { return Scrivibile(); }
    void SpostaFraAlberi(core::Item* item, bool daFare);
    // The views follow a change (kinds as VistaCartelle::AggiornaPrestazione; `altro` as the kind says).
    void AggiornaViste(int tipo, core::Item* item, core::Item* altro);
    // Adds what `item` is worth (and each of its dependent entries) to the price summary.
    void SommaPrezzi(const core::Item* item);
    // Rewrites the money line from the summary.
    void ScriviPrezzi() const;

    // ---- Output and outside programs ----
    void CmContabilita();
    void CmPreventivo();
    void CmCopiaPazienti();
    void CmAnamnesi();
    void CmCronologico();
    void CmElenchi();
    void CmRicetta();
    void CmLettera();
    void CmAgenda();
    void CmRicercaAppuntamenti();
    void CmRichiamo();
    void CmAttivaTimer();
    void CmSmsPaziente();
    void CmSmsTutti();
    void CmStampa();
    void CmAnteprima();
    // User program `n` (0 to 10) of [Exec] ("Exec<n>") with the patient's data; not waited for.
    void EseguiProgrammaUtente(int n);
    // The patient as the outside programs are told of it; nothing without one.
    std::optional<shell::PazienteCorrente> PazienteEsterno() const;
    // The registry heading's photo icon: the imaging library's photo window on the open patient, with
    // the patient saved and its lock released for the call and taken again after (a refusal is told
    // as on opening). A missing library is told in "Gestione Errori"; a missing entry skips the call.
    void FotoPaziente();
    // The heading's background icon: the imaging library's chooser on the chart pictures' folder; a
    // picture chosen with OK becomes the current folder's and the chart loads it. Only on a writable
    // folder (else the "Attenzione" box of the chart's zones).
    void SfondoCartella();

    void CmRicercaPaziente();
    void CmNuovoPaziente();
    void CmEliminaPaziente();
    void CmAnagrafica();
    void CmRicercaCodice();
    // "CERCAPAZIENTE": the appointment text of five lines.
    void EvCercaPaziente(std::string_view testoAppuntamento);
    // "RICERCACODICE": the patient of a badge; always true (the message's answer).
    bool EvRicercaCodice(std::string_view badge);

    // ---- Historical folders and folder operations (OperazioniCartella.cpp) ----
    // 109: the historical folders frame shown when hidden, hidden when shown.
    void CmCartelleStoriche();
    // 11843: the replace-treatments dialog on the open price list; on OK the chart is saved, loaded
    // again and the prices recomputed.
    void CmSostituisci();
    // The account view found the patient paid: the folder-closing options, then the patient saved
    // even when the folder has just been closed.
    void EvFineCura();
    // The chart's picture changed: it is drawn again; the price list the folder names is opened.
    void EvGraficoCambiato() override;
    void EvListinoCambiato(const std::string& listino) override;
    // RichiesteCartelle: each change of the tables is one transaction over those it touches, and the
    // photo archive is told only after it was made.
    ui::Owner ProprietarioCartelle() const override { return vista_->owner(); }
    void LeggiControlli() override {}
    void ScriviControlli() override { vista_->RidisegnaAnagrafica(); }
    void SalvaPerCartelle() override { SalvaPaziente(); }
    bool CartelleScrivibili() const override { return LockTenuto(); }
    const core::TAnStruct& AnagraficaCartelle() const override { return *ctx_.an; }
    void EvCambiaCartella(short codice, short cartella) override;
    short EvNuovaCartella(short codice, core::TCartellaRec& rec) override;
    bool EvSalvaCartella(short codice, core::TCartellaRec& rec, core::TPrezziStruct* prezzi) override;
    bool EvCancellaCartella(short codice, short cartella) override;
    bool EvFondiCartelle(int azzera, const core::TListBoxData& lista) override;
    bool EvRiordinaCartelle(core::TListBoxData& lista) override;
    short EvDuplicaCartella(short codice, short cartella) override;
    // Called at each step of a merge or reordering (see core::FondiCartelle::Passo).
    std::function<void(std::string_view)> PassoCartelle;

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
    QTextDocument& Note() { return note_.document(); }
    // The notes editor "Diario clinico" whose document Note() is.
    rtfedit::TRichEditOleDB& EditorNote() { return note_; }
    const ContestoCartelle& Contesto() const { return ctx_; }
    ModuloTimer& Timer() { return timerModulo_; }

    // core::FinestraCartella: the chart's operations report to the window.
    ui::Owner owner() const override { return vista_->owner(); }
    void FiglioAggiunto(core::Item* padre) override;
    void DenteAggiunto(core::Item* dente) override;
    void ItemCambiato(core::Item* item) override;

private:
    // The operators list as the core library reads it: the application's, with the operators pane's
    // choice (`trasferisci`) or with nothing chosen.
    const core::TListBoxData* datiOperatori(bool trasferisci);
    // The rule of the state change: the choice goes over only with "Cambio Operatore" and the pane.
    const core::TListBoxData* operatoriCambioStato();
    void cambiaStato(core::Item* item, short nuovo, short vecchio);
    void ricalcola();
    module::Module caricaLibreria(const std::string& nome) const;
    void stampa(bool anteprima);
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
    // The chart of the current folder dropped (its rows were moved or deleted), nothing of it saved.
    void lasciaCartella();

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
    rtfedit::TRichEditOleDB note_;
    TCartelleWin elenco_;
    ModuloTimer timerModulo_;
    rtfedit::CommandTable comandi_;
    core::TListBoxData operatoriDati_;
    std::unique_ptr<core::DiarioClinico> diario_;
    int inattivo_ = 0;
    int timeout_ = 0;
    bool timerAttivo_ = false;
    bool solaLettura_ = false; // the lock was refused at the last BloccaPaziente
    bool offerto_ = false;     // the free patient was offered already
    std::string titolare_;
    int dialoghi_ = 0;
    bool scadutoInDialogo_ = false;
};

template <class D> bool TLayWindow::esegui(D& dialogo)
{
    ++dialoghi_;
    bool ok = false;
    try {
        ok = ui::dialogs().run(dialogo);
    } catch (...) {
        --dialoghi_;
        throw;
    }
    --dialoghi_;
    fineDialogo();
    return ok;
}

// The badge notice to an outside badge program (window class "TStBadgeFrm"): the badge, ";" and the
// archive's path as copy-data 0. Nothing when the badge is empty or no such window exists.
void AvvisaBadge(std::string_view badge, std::string_view percorsoArchivio);
inline constexpr const char* kClasseBadge = "TStBadgeFrm";

// User program `n`'s command from section [Exec] (n 0) or [Exec<n>] of `impostazioni`: `File` is the
// program; unless `Param` is 0 one more argument follows, the patient's "Cognome,Nome,Data di nascita,
// CF,Sesso" (each reaching the program literally, never through a shell). Nothing when `File` is empty.
std::optional<process::Command> ComandoProgrammaUtente(int n, const profile::IniFile& impostazioni,
                                                       const core::TAnStruct& an);

// The libraries loaded for one call, and the signatures of their entry points (our own types travel
// within the process only).
inline constexpr const char* kLibreriaElenchi = "clpick32";
inline constexpr const char* kLibreriaImmagini = "climg5";
inline constexpr const char* kCampoFoto = "Foto";
// The entries are those of core/AcctEntries.h (Preventivo) and lists/pick/PickEntries.h
// (ClPickListTerapieDlg, ClPickRichiamiDlg); the calls hand their data over in those headers' C forms.

} // namespace clinora::folder
