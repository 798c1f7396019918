// The patient folder window's logic: its settings and commands, and the life of the open patient.
#include "app/folder/LayWindow.h"

#include "app/folder/AgDlg.h"
#include "app/folder/Appuntamento.h"
#include "app/folder/SchedaAnagrafica.h"
#include "app/shell/BarraMessaggi.h"
#include "app/shell/Finestre.h"
#include "app/shell/OpzioniCartella.h"
#include "app/shell/OwlMain.h"
#include "app/shell/Programma.h"
#include "app/shell/ProgrammiEsterni.h"
#include "core/ArrayOfItem.h"
#include "core/Globali.h"
#include "core/NewAnDialog.h"
#include "core/RicercaDialog.h"
#include "core/TestiPaziente.h"
#include "dbkit/Data.h"
#include "dbkit/MotoreDB.h"
#include "platform/ipc/Window.h"
#include "platform/module/Module.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"

#include <QTextCursor>

#include <algorithm>
#include <cstdio>

namespace clinora::folder {

using dbkit::e_sec_type;
using rtfedit::Check;
using rtfedit::CommandState;

namespace {

// The commands of menu 101 that this window carries out, in menu order (0: a separator).
const std::vector<shell::VoceMenu>& vociOperazioni()
{
    // Built once, at the first call, and returned by reference, as are the two lists below.
    static const std::vector<shell::VoceMenu> v = {
        {"&Ricerca Paziente", cmd::RicercaPaziente},
        {"Ricerca Paziente per C&odice", cmd::RicercaCodice},
        {"N&uovo Paziente", cmd::NuovoPaziente},
        {"&Elimina Paziente", cmd::EliminaPaziente},
        {"", 0},
        {"&Salva Paziente", cmd::SalvaPaziente},
        {"&Chiudi Paziente", cmd::ChiudiPaziente},
        {"", 0},
        {"&Anagrafica", cmd::Anagrafica},
    };
    return v;
}

// The commands of the folder's bars and pop-ups, so that each is reached from the menu too.
const std::vector<shell::VoceMenu>& vociClinica()
{
    static const std::vector<shell::VoceMenu> v = {
        {"&Nuova Prestazione", cmd::NuovaPrestazione},
        {"&Aggiungi", cmd::Aggiungi},
        {"Mo&difica", cmd::Modifica},
        {"&Elimina", cmd::Elimina},
        {"&Fatto/Da Fare", cmd::Fatto},
        {"", 0},
        {"Cartelle &Storiche", cmd::CartelleStoriche},
        {"Denti &Mancanti", cmd::DentiMancanti},
        {"Anamnes&i", cmd::Anamnesi},
        {"Cr&onologico Terapie", cmd::Cronologico},
        {"", 0},
        {"&Contabilita", cmd::Contabilita},
        {"&Preventivo", cmd::Preventivo},
        {"", 0},
        {"A&genda", cmd::Agenda},
        {"&Ricerca Appuntamenti", cmd::RicercaAppuntamenti},
        {"In ric&hiamo", cmd::InRichiamo},
        {"Attiva &timer", cmd::AttivaTimer},
        {"", 0},
        {"Op&zioni...", cmd::Opzioni},
    };
    return v;
}

const std::vector<shell::VoceMenu>& vociStampe()
{
    static const std::vector<shell::VoceMenu> v = {
        {"&Lettera", cmd::Lettera},
        {"Ri&cetta", cmd::Ricetta},
        {"&Elenchi/Etichette", cmd::Elenchi},
        {"", 0},
        {"&Stampa...", cmd::Stampa},
        {"Antep&rima di Stampa", cmd::Anteprima},
        {"", 0},
        {"&Immagini", cmd::Immagini},
        {"&Documenti", cmd::Documenti},
        {"C&ornici", cmd::Cornici},
    };
    return v;
}

bool fra(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The clinical notes as the chart writes into them: a line appended at the end in the given font.
class DiarioNote final : public core::DiarioClinico
{
public:
    // Keeps only a reference: the document must outlive this object. The window passes the
    // document of its own notes.
    explicit DiarioNote(QTextDocument& note) : note_(note) {}
    void AggiungiRiga(std::string_view riga, std::string_view font) override
    {
        QTextCursor c(&note_);
        // A cursor of its own, moved to the end, so the line is appended wherever the user's
        // cursor stands in the notes.
        c.movePosition(QTextCursor::End);
        QTextCharFormat f;
        if (!font.empty())
            f.setFontFamilies({QString::fromUtf8(font.data(), static_cast<qsizetype>(font.size()))});
        // A new paragraph is opened only when there is text already; otherwise the first line
        // would stand below an empty one.
        if (!note_.isEmpty()) c.insertBlock();
        c.insertText(QString::fromUtf8(riga.data(), static_cast<qsizetype>(riga.size())), f);
    }

private:
    QTextDocument& note_;
};

} // namespace

// Reads the settings, connects the notes and the folder list, and registers the commands. No
// patient is opened or locked here; that is left to the commands.
TLayWindow::TLayWindow(ContestoCartelle contesto)
    : ctx_(std::move(contesto)), registro_(ctx_.an, ctx_.anF),
      elenco_(RecordCartella, cartelle_, note_.document()), timerModulo_(ctx_.caricaTimer)
{
    items_.NomiDenti = ctx_.nomiDenti;
    if (core::_PrezziStruct) {
        core::_PrezziStruct->AzzeraPrezzi();
        // CmOpzioni does the same before calling CmAttivaPrezzi, so that the command starts from
        // the same state in both places.
        core::_PrezziStruct->Visibile = false;
    }
    const profile::IniFile utente = shell::Impostazioni(e_sec_type::Utente);
    const profile::IniFile locale = shell::Impostazioni(e_sec_type::Locale);
    layout_ = LayoutCartelle::Leggi(utente);
    TieniOperatore = locale.readInt(kSezioneDesktop, "Tieni Operatore", 0);
    CambioOperatore = locale.readInt(kSezioneDesktop, "Cambio Operatore", 1);
    Multiplo = utente.readInt("Avvio", "Multiple", 0);
    rete_ = dbkit::ReteAttiva();
    // The time-out is read only on a network; TimerInattivita tests rete_ too before it counts.
    if (rete_) timeout_ = locale.readInt("Rete", "Timeout", 0);
    AnagraficaCompleta = utente.readInt(kSezioneDesktop, "Anagrafica completa", 1) != 0;
    // Without the operators in the layout both operator settings are forced to 0, whatever the
    // file says. AggiornaLayout keeps the same rule.
    if (!layout_.operatori) TieniOperatore = CambioOperatore = 0;
    inattivo_ = 0;
    diario_ = std::make_unique<DiarioNote>(note_.document());
    elenco_.Collega(this);
    registraComandi();
    CmAttivaPrezzi();
}

// Nothing is saved here: SbloccaPaziente only gives the lock back. Pending changes must have gone
// through RilasciaPaziente before.
TLayWindow::~TLayWindow()
{
    // The frame asks CanClose first; a window dropped without it still lets go of its lock.
    if (PazienteAperto()) SbloccaPaziente();
    items_.Flush();
}

// ---- Arrangement ----

std::unique_ptr<Disposizione> TLayWindow::DisponiPannelli() const
{
    return layout_.Disponi(shell::Impostazioni(e_sec_type::Utente));
}

void TLayWindow::CleanupWindow(Disposizione& disposizione)
{
    profile::IniFile utente = shell::Impostazioni(e_sec_type::Utente);
    ScriviProporzioni(disposizione, utente);
}

bool TLayWindow::AggiornaLayout()
{
    const profile::IniFile utente = shell::Impostazioni(e_sec_type::Utente);
    const LayoutCartelle nuovo = LayoutCartelle::Leggi(utente);
    // Another arrangement needs the view's panes changed, so the patient is saved, unlocked and
    // closed first. The true result tells the caller that this happened.
    if (nuovo.layout != layout_.layout) {
        ChiudiPaziente();
        vista_->CambiaLayout();
        return true;
    }
    // Same arrangement: the other options are taken over in place and the patient stays open.
    layout_ = nuovo;
    if (layout_.operatori) {
        const profile::IniFile locale = shell::Impostazioni(e_sec_type::Locale);
        CambioOperatore = locale.readInt(kSezioneDesktop, "Cambio Operatore", 1);
        TieniOperatore = locale.readInt(kSezioneDesktop, "Tieni Operatore", 0);
    } else {
        CambioOperatore = TieniOperatore = 0;
    }
    return false;
}

void TLayWindow::AggiornaMultiplo()
{
    const int nuovo = shell::Impostazioni(e_sec_type::Utente).readInt("Avvio", "Multiple", 0);
    if (nuovo == Multiplo) return;
    // The lock is given back before Multiplo changes and taken after it has changed, so both calls
    // run while Multiplo is not zero.
    if (Multiplo != 0) {
        SbloccaPaziente();
        Multiplo = nuovo;
    } else {
        Multiplo = nuovo;
        BloccaPaziente();
    }
}

// ---- Commands ----

CommandState TLayWindow::StatoComando(int id) const
{
    // The branches below are tried in order and the first that names the command decides, so an id
    // must not be put in two lists.
    const bool aperto = PazienteAperto();
    const bool scrivibile = Scrivibile();
    const bool archivi = ctx_.fileDB && !ctx_.fileDB->Archivi.empty();
    CommandState s;
    if (fra(id, {cmd::Catalogo, cmd::ListinoCatalogo, cmd::StampaFrame, cmd::AnteprimaFrame}))
        s.enabled = false;
    else if (fra(id, {cmd::NuovaPrestazione, cmd::Preventivo, cmd::DentiMancanti, cmd::InserisciData,
                      cmd::Anamnesi, cmd::Ricetta, cmd::Lettera, cmd::AzzeraPrezzi, cmd::RicercaAppuntamenti,
                      cmd::EliminaTutto, cmd::Sostituisci, cmd::InserisciTesto}))
        s.enabled = scrivibile;
    else if (id == cmd::InRichiamo) {
        // The check mark needs a writable patient as well as the recall flag: with a patient that
        // cannot be written the command shows neither enabled nor checked.
        s.enabled = scrivibile;
        if (scrivibile && Richiami.InRichiamo != 0) s.check = Check::Checked;
    } else if (fra(id, {cmd::Aggiungi, cmd::Elimina, cmd::Fatto}))
        s.enabled = scrivibile && PrestazioneCorrente != nullptr;
    else if (fra(id, {cmd::Modifica, cmd::Anagrafica, cmd::SalvaPaziente, cmd::ConvertiEuro}))
        // They change data: never on a patient shown for reading only.
        s.enabled = LockTenuto();
    else if (fra(id, {cmd::ChiudiPaziente, cmd::Contabilita, cmd::CartelleStoriche, cmd::ZoomCartella,
                      cmd::ZoomTutte, cmd::Cronologico, cmd::AttivaTimer, cmd::SmsPaziente, cmd::Stampa,
                      cmd::Anteprima}))
        s.enabled = aperto;
    else if (fra(id, {cmd::CopiaSposta, cmd::Elenchi, cmd::RicercaPaziente, cmd::NuovoPaziente,
                      cmd::EliminaPaziente, cmd::RicercaCodice}))
        s.enabled = archivi;
    else if (fra(id, {cmd::Immagini, cmd::Cornici, cmd::Documenti}))
        s.enabled = aperto; // the frame adds whether its link to the program is there
    else if (id >= shell::ProgrammiEsterni::CmPrimoProgramma &&
             id <= shell::ProgrammiEsterni::CmUltimoProgramma)
        s.enabled = scrivibile; // as the new treatment
    // Commands named in no branch, among them Agenda, Opzioni, AttivaPrezzi and SmsTutti, keep the
    // state that CommandState starts with.
    return s;
}

void TLayWindow::registraComandi()
{
    // Wraps a member function as a command: run, it counts as user activity and reports a library
    // that cannot be loaded; asked for its state, it goes to StatoComando. Errors other than
    // ModuleError pass through.
    const auto aggiungi = [this](int id, void (TLayWindow::*f)()) {
        comandi_.add(
            id,
            [this, f] {
                // Done before the command itself, so a time-out that was waiting for a dialog to
                // end is dropped once the user acts.
                Attivita();
                try {
                    (this->*f)();
                } catch (const module::ModuleError& e) {
                    shell::GestioneErrori(e.what(), vista_->owner()); // a library not installed
                }
            },
            [this, id] { return StatoComando(id); });
    };
    // A new command needs its line here and, if it is not always available, a place in
    // StatoComando. Immagini, Cornici and Documenti have only the latter: this window tells their
    // state but gives them no function.
    aggiungi(cmd::ChiudiPaziente, &TLayWindow::ChiudiPaziente);
    aggiungi(cmd::Anagrafica, &TLayWindow::CmAnagrafica);
    aggiungi(cmd::RicercaPaziente, &TLayWindow::CmRicercaPaziente);
    aggiungi(cmd::NuovoPaziente, &TLayWindow::CmNuovoPaziente);
    aggiungi(cmd::EliminaPaziente, &TLayWindow::CmEliminaPaziente);
    aggiungi(cmd::SalvaPaziente, &TLayWindow::SalvaPaziente);
    aggiungi(cmd::RicercaCodice, &TLayWindow::CmRicercaCodice);

    aggiungi(cmd::NuovaPrestazione, &TLayWindow::CmNuovaPrestazione);
    aggiungi(cmd::Aggiungi, &TLayWindow::CmAggiungi);
    aggiungi(cmd::Modifica, &TLayWindow::CmModifica);
    aggiungi(cmd::Elimina, &TLayWindow::CmElimina);
    aggiungi(cmd::Fatto, &TLayWindow::CmFattoDaFare);
    aggiungi(cmd::DentiMancanti, &TLayWindow::CmDentiMancanti);
    aggiungi(cmd::InserisciData, &TLayWindow::CmInserisciData);
    aggiungi(cmd::ZoomCartella, &TLayWindow::CmZoom);
    aggiungi(cmd::AttivaPrezzi, &TLayWindow::CmAttivaPrezzi);
    aggiungi(cmd::ZoomTutte, &TLayWindow::CmZoomTutte);
    aggiungi(cmd::AzzeraPrezzi, &TLayWindow::CmAzzeraPrezzi);
    aggiungi(cmd::EliminaTutto, &TLayWindow::CmEliminaTutto);
    aggiungi(cmd::InserisciTesto, &TLayWindow::CmInserisciTesto);
    aggiungi(cmd::ConvertiEuro, &TLayWindow::CmConvertiEuro);

    aggiungi(cmd::Contabilita, &TLayWindow::CmContabilita);
    aggiungi(cmd::Preventivo, &TLayWindow::CmPreventivo);
    aggiungi(cmd::CopiaSposta, &TLayWindow::CmCopiaPazienti);
    aggiungi(cmd::Anamnesi, &TLayWindow::CmAnamnesi);
    aggiungi(cmd::Cronologico, &TLayWindow::CmCronologico);
    aggiungi(cmd::Elenchi, &TLayWindow::CmElenchi);
    aggiungi(cmd::Ricetta, &TLayWindow::CmRicetta);
    aggiungi(cmd::Lettera, &TLayWindow::CmLettera);
    aggiungi(cmd::Agenda, &TLayWindow::CmAgenda);
    aggiungi(cmd::RicercaAppuntamenti, &TLayWindow::CmRicercaAppuntamenti);
    aggiungi(cmd::InRichiamo, &TLayWindow::CmRichiamo);
    aggiungi(cmd::AttivaTimer, &TLayWindow::CmAttivaTimer);
    aggiungi(cmd::SmsPaziente, &TLayWindow::CmSmsPaziente);
    aggiungi(cmd::SmsTutti, &TLayWindow::CmSmsTutti);
    aggiungi(cmd::Stampa, &TLayWindow::CmStampa);
    aggiungi(cmd::Anteprima, &TLayWindow::CmAnteprima);
    aggiungi(cmd::CartelleStoriche, &TLayWindow::CmCartelleStoriche);
    aggiungi(cmd::Sostituisci, &TLayWindow::CmSostituisci);
    aggiungi(cmd::Opzioni, &TLayWindow::CmOpzioni);
}

void TLayWindow::CmOpzioni()
{
    // The sheet gets three functions to call back: one applies the layout, one refreshes the bars
    // if somebody registered for it, one applies the "Multiple" setting.
    shell::TImpostazioniCartella foglio(vista_->owner(), {[this] { (void)AggiornaLayout(); },
                                                          [] {
                                                              if (shell::scambioConto().barre)
                                                                  shell::scambioConto().barre();
                                                          },
                                                          [this] { AggiornaMultiplo(); }});
    if (ui::dialogs().run(foglio)) {
        if (core::_PrezziStruct) core::_PrezziStruct->Visibile = false;
        CmAttivaPrezzi();
    }
    // Outside the test above, so these settings are read again even when the sheet was not
    // confirmed.
    AnagraficaCompleta =
        shell::Impostazioni(e_sec_type::Utente).readInt(kSezioneDesktop, "Anagrafica completa", 1) != 0;
    const profile::IniFile locale = shell::Impostazioni(e_sec_type::Locale);
    // These are static members, so the new values hold for each ArrayOfItem, not only for this
    // window's chart.
    core::ArrayOfItem::in_diario_clinico =
        static_cast<std::int16_t>(locale.readInt(kSezioneDesktop, "Riporta prest", 1));
    // The key is matched as it is written: with another spelling the stored value would not be
    // found and the default 1 would apply.
    core::ArrayOfItem::conferma_cambio_op =
        static_cast<std::int16_t>(locale.readInt(kSezioneDesktop, "Conferma camio op", 1));
    core::ArrayOfItem::riporta_descrizione =
        static_cast<std::int16_t>(locale.readInt(kSezioneDesktop, "Descrivi", 1));
}

shell::MenuArea TLayWindow::Menu() const
{
    shell::MenuArea m;
    m.popup.push_back({"&Operazioni", vociOperazioni()});
    m.popup.push_back({"&Clinica", vociClinica()});
    m.popup.push_back({"&Stampe", vociStampe()});
    return m;
}

// ---- Dialogs and the idle count ----

void TLayWindow::fineDialogo()
{
    // A time-out that fell due under the dialog closes the patient now, unless the user was busy in it.
    if (dialoghi_ == 0 && scadutoInDialogo_ && !vista_->DialogoAperto()) {
        // Cleared before closing, so that a dialog ending later does not close a second patient
        // for the same time-out.
        scadutoInDialogo_ = false;
        scadenza();
    }
}

// Clears the count and also a time-out already due under a dialog. Each command passes through
// here first, as does a request coming from an appointment.
void TLayWindow::Attivita()
{
    inattivo_ = 0;
    scadutoInDialogo_ = false;
}

void TLayWindow::TimerInattivita()
{
    // Comes before the network test because a patient shown for reading needs the offer even where
    // no time-out is set.
    OffriPaziente();
    if (!rete_ || timeout_ == 0) return; // the timer runs for the offer alone
    // The limit is compared before counting: with a time-out of 3 the first three ticks bring the
    // count to 3 and the fourth closes the patient.
    if (inattivo_ < timeout_) {
        ++inattivo_;
        return;
    }
    if (dialoghi_ > 0 || vista_->DialogoAperto()) {
        // Never under an open dialog: the patient is closed when it ends.
        scadutoInDialogo_ = true;
        return;
    }
    scadenza();
}

void TLayWindow::scadenza()
{
    inattivo_ = 0;
    if (!PazienteAperto()) return;
    if (!vista_->Visibile()) vista_->TornaDaConto();
    (void)comandi_.execute(cmd::ChiudiPaziente); // enabled: a patient is open
    // Written after the closing, which clears the message bar twice; put before, the text would be
    // lost.
    shell::ScriviBarraMessaggi(kChiusoPerTimeout);
    vista_->Beep();
}

// ---- Binding ----

void TLayWindow::lega(const std::shared_ptr<core::TCursori>& a)
{
    // The tables below receive pointers to cursors and buffers inside the archive object; this
    // shared pointer keeps that object alive as long as they are bound. The ledger is bound apart,
    // because it also needs the patient's code and folder.
    archivio_ = a;
    items_.SetDB(a);
    registro_.SetDB(&a->CursoreAn, &a->BufferAn, a->Sessione());
    cartelle_.SetDB(&a->CursoreCartelle, &a->BufferCartelle, a->Sessione());
}

void TLayWindow::slega()
{
    items_.SetDB(nullptr);
    registro_.SetDB(nullptr, nullptr);
    cartelle_.SetDB(nullptr, nullptr);
    contab_.SetDB(nullptr, nullptr, -1, -1);
    // Let go last, when the tables no longer point into the archive.
    archivio_.reset();
}

// Builds the patient line from the shared registry record, so it has to run after each change to
// that record; otherwise the heading keeps the old text.
void TLayWindow::rigaAnagrafica()
{
    RecordCartella.RigaPaziente = core::DatiAnagPaziente(*ctx_.an, AnagraficaCompleta);
    vista_->RidisegnaAnagrafica();
}

void TLayWindow::avvisaBadge()
{
    if (archivio_) AvvisaBadge(ctx_.an->Badge, archivio_->Percorso);
}

std::vector<std::string> TLayWindow::righeOperatori() const
{
    return ctx_.operatori ? ctx_.operatori->Strings : std::vector<std::string>{};
}

// ---- Opening and closing ----

bool TLayWindow::ApriPaziente(const core::TRicercaStruct& paziente, short archivio)
{
    // Takes no lock and saves nothing. Callers let go of the previous patient before and call
    // BloccaPaziente after; a false result from this test leaves the window as it was.
    const std::shared_ptr<core::TCursori> a = ctx_.fileDB->Archivio(archivio);
    if (!a || !a->Aperto()) return false;
    Archivio = archivio;
    const ui::WaitCursor attesa;
    // The old patient's folder and recall data are wiped before the load, so a row that cannot be
    // found leaves them empty and not mixed with the new patient.
    RecordCartella = core::TPrincipaleRec{};
    Richiami = core::TRichiamoRec{};
    lega(a);
    registro_.SetCodice(paziente.Codice);
    // Comes before the chart and the ledger, which both need the folder number it returns.
    const short cartella = elenco_.CaricaCartelle(paziente.Codice, true, core::_PrezziStruct.get());
    if (registro_.PosizionaAnagrafica(paziente)) {
        (void)registro_.CaricaAnagrafica(); // a row that cannot be read is told and leaves the records empty
        registro_.CaricaRichiami(Richiami);
    }
    CaricaPrestazioni(paziente.Codice, cartella);
    contab_.SetDB(&a->CursoreContab, &a->BufferContab, paziente.Codice, cartella, a->Sessione());
    rigaAnagrafica();
    if (cartella > 1) vista_->MostraStoriche(); // a patient with a history shows it
    vista_->FuocoGrafico();
    nessunPaziente_ = false;
    if (!CartellaChiusa() && core::_PrezziStruct) {
        // A copy, not a reference: the recalculation writes into the same shared structure, and
        // the old totals are needed for the comparison.
        const core::TPrezziStruct prima = *core::_PrezziStruct;
        items_.RicalcolaPrezzi(core::_PrezziStruct.get());
        const core::TPrezziStruct& dopo = *core::_PrezziStruct;
        // The message bar is written only when one of the three totals came out different from
        // what the folder load had put there.
        if (prima.Preventivo != dopo.Preventivo || prima.PrevConv != dopo.PrevConv ||
            prima.CureFatte != dopo.CureFatte)
            dopo.SetMessageBar();
    }
    return true;
}

void TLayWindow::CaricaPrestazioni(short codice, short cartella)
{
    // Kept unsigned here and cast back to short by the callers. A code of -5 is stored as 65531
    // and becomes -5 again.
    CodicePaziente = static_cast<unsigned short>(codice);
    // Dropped before the reload, since the treatment it points to may not survive it.
    PrestazioneCorrente = nullptr;
    const std::string tipo = ctx_.tipi && !ctx_.tipi->empty() ? ctx_.tipi->front() : std::string();
    (void)items_.Carica(codice, cartella, tipo); // an unreadable folder is told by the engine's report
    vista_->RidisegnaGrafico();
    // Stays true while the trees, the operator and the price list are set by the program. A return
    // added before the end of the function would leave it set.
    Caricamento = true;
    vista_->RiempiAlberi();
    // Only when the operator is not to be kept from one patient to the next: the selection then
    // follows the patient's own Dottore.
    if (layout_.operatori && TieniOperatore == 0) vista_->SelezionaOperatore(ctx_.an->Dottore);
    if (ctx_.codici) {
        std::string listino;
        // The price list belongs to the folder, so its name is read from there and the list opened
        // anew at each load.
        cartelle_.GetPrezziairo(listino);
        (void)ctx_.codici->ApriFileDBCod(listino, false); // a list that cannot be opened is told
    }
    Caricamento = false;
}

void TLayWindow::SalvaPaziente()
{
    // Makes the call harmless for a patient that cannot be written, so RilasciaPaziente need not
    // test for it.
    if (!Scrivibile()) return;
    const ui::WaitCursor attesa;
    // The chart, the notes and the prices in one transaction: a refused save is told and keeps every
    // change pending.
    (void)elenco_.SalvaCartella(core::_PrezziStruct.get(), &items_);
    // With the cache setting at 0, the default, the archive is told to write to disk at once; with
    // another value that step is left out here.
    if (shell::Impostazioni(e_sec_type::Locale).readInt("Cache", "Dati", 0) == 0) archivio_->SaveToDisk();
}

void TLayWindow::RilasciaPaziente()
{
    if (!PazienteAperto()) return;
    // The save must come while the lock is still held. After the release another workstation could
    // take the patient and the two would write over each other.
    SalvaPaziente();
    PrestazioneCorrente = nullptr;
    // Only the lock goes: the tables stay bound and the window stays filled, so a caller may go on
    // with the same patient and lock it again.
    SbloccaPaziente();
}

void TLayWindow::SvuotaFinestra(bool /*chiudiVistaFoto*/)
{
    // Empties the window without saving. RilasciaPaziente must have run before, because after
    // slega there is no archive left to save to or unlock.
    Caricamento = true;
    RecordCartella = core::TPrincipaleRec{};
    Richiami = core::TRichiamoRec{};
    vista_->RidisegnaAnagrafica();
    vista_->FuocoFinestra();
    vista_->SvuotaGrafico();
    items_.Flush();
    elenco_.CanClose();
    // After the chart and the folder list have been emptied, since both work on the tables that
    // are unbound here.
    slega();
    shell::PulisciBarraMessaggi();
    PrestazioneCorrente = nullptr;
    vista_->RiempiAlberi();
    Caricamento = false;
    nessunPaziente_ = true;
}

void TLayWindow::ChiudiPaziente()
{
    const ui::WaitCursor attesa;
    // Without a patient this does nothing and the rest still runs, so closing twice does no harm.
    RilasciaPaziente();
    SvuotaFinestra(true);
    shell::PulisciBarraMessaggi();
    timerModulo_.ChiudiTimer();
}

void TLayWindow::BloccaPaziente()
{
    // Lets the commands call this at their end without asking whether a patient was opened after
    // all.
    if (!PazienteAperto()) return;
    std::string titolare;
    // On success the window is writable; on refusal the patient stays on screen for reading only
    // and `titolare` names who holds it.
    const bool preso = registro_.SetLock(bloccoNecessario(), titolare);
    const bool eraSolaLettura = solaLettura_;
    solaLettura_ = !preso;
    // Each new attempt allows one new offer from OffriPaziente.
    offerto_ = false;
    if (preso) {
        titolare_.clear();
        vista_->AbilitaNote(true);
        // The lock brings the patient as it is now: another workstation may have changed it meanwhile.
        if (registro_.Aggiornato) {
            // Reset once used, so the next lock does not redraw the heading for a change already
            // shown.
            registro_.Aggiornato = false;
            rigaAnagrafica();
        }
        // True when the chart was loaded again: the selected treatment is then dropped, the chart
        // and trees are redrawn and the prices worked out anew.
        if (items_.Aggiorna(vista_->owner())) {
            PrestazioneCorrente = nullptr;
            vista_->RidisegnaGrafico();
            vista_->RiempiAlberi();
            if (core::_PrezziStruct) items_.RicalcolaPrezzi(core::_PrezziStruct.get());
        }
        // The read-only notice is taken away only if it was showing before this attempt.
        if (eraSolaLettura) vista_->MostraSolaLettura({});
    } else {
        // The holder is named by its workstation: the login is often the same on every one.
        titolare_ = registro_.PostazioneTitolare().empty() ? titolare : registro_.PostazioneTitolare();
        vista_->FuocoFinestra();
        vista_->Beep();
        ui::Box box;
        box.text = core::TestoPazienteInUso(ctx_.an->Cognome, titolare_);
        box.caption = "Lock";
        box.icon = ui::Icon::Information;
        box.owner = vista_->owner();
        ui::current().messageBox(box);
        // The notes are a free text field and so are closed explicitly; the commands that change
        // data go by StatoComando.
        vista_->AbilitaNote(false);
        vista_->MostraSolaLettura(AvvisoSolaLettura());
    }
    // The timer counts idle minutes and, for a patient shown for reading, looks whether it is free.
    if ((rete_ && timeout_ != 0) || solaLettura_) {
        // With no time-out and the lock obtained there is nothing to watch, and no timer is
        // started. SbloccaPaziente stops it, so it runs only between a lock attempt and the
        // release.
        timerAttivo_ = true;
        vista_->AvviaTimer(kPeriodoInattivita);
    }
    inattivo_ = 0;
}

void TLayWindow::SbloccaPaziente()
{
    if (!PazienteAperto()) return;
    // A patient shown for reading only holds no lock, so there is nothing to give back, but the
    // notice and the timer below still have to go.
    if (registro_.Locked) (void)registro_.UnLock(bloccoNecessario()); // a refusal is reported
    if (solaLettura_) {
        solaLettura_ = false;
        vista_->MostraSolaLettura({});
    }
    if (timerAttivo_) {
        timerAttivo_ = false;
        vista_->FermaTimer();
    }
}

std::string TLayWindow::AvvisoSolaLettura() const
{
    if (!SolaLettura()) return {};
    return "Sola consultazione: in uso a " +
           (titolare_.empty() ? std::string("un'altra postazione") : titolare_);
}

void TLayWindow::OffriPaziente()
{
    // Asked at most once for each refused lock, and not on top of another dialog.
    if (!SolaLettura() || offerto_ || dialoghi_ > 0 || vista_->DialogoAperto()) return;
    if (!registro_.Disponibile()) return;
    // Set before the question is shown, not after. A "no" leaves it set, so the user is not asked
    // again at each tick.
    offerto_ = true;
    const std::string testo = "La Cartella Clinica di " + ctx_.an->Cognome + " non è più in uso a " +
                              (titolare_.empty() ? std::string("un'altra postazione") : titolare_) +
                              ".\n\nAprirla per le modifiche?";
    // Counted as an open dialog, so a timer tick during the question neither asks again nor closes
    // the patient.
    ++dialoghi_;
    const ui::Answer a =
        ui::messageBox(testo, "Lock", ui::Icon::Question, ui::Buttons::YesNo, vista_->owner());
    --dialoghi_;
    // The state is tested again because it may have changed while the question was on screen.
    if (a != ui::Answer::Yes || !SolaLettura()) return;
    // Opened again as the holder left it: registry, folders, notes, chart and ledger.
    core::TRicercaStruct paziente;
    // Copied out first: opening the patient loads the shared registry record again, and the search
    // key must not change under it.
    paziente.Cognome = ctx_.an->Cognome;
    paziente.Nome = ctx_.an->Nome;
    paziente.Codice = static_cast<short>(CodicePaziente);
    const short archivio = Archivio;
    // Ends the read-only state and stops the timer; there is nothing to save. The lock is then
    // taken on freshly loaded data.
    SbloccaPaziente();
    if (ApriPaziente(paziente, archivio)) BloccaPaziente();
}

// ---- Commands on patients ----

void TLayWindow::CmRicercaPaziente()
{
    // Saved and released before the dialog, so the patient is not kept from the other workstations
    // while the user searches.
    RilasciaPaziente();
    const bool aperto = PazienteAperto();
    // The search may move the archive's cursors, so their positions are noted and put back if the
    // user gives up.
    if (aperto) ctx_.fileDB->GetBookMarks(Archivio);
    short n = -1;
    core::TRicercaStruct scelto;
    core::TRicercaDialog dialogo(vista_->owner(), n, scelto, ctx_.fileDB);
    if (esegui(dialogo)) {
        ApriPaziente(scelto, n);
    } else if (aperto) {
        ctx_.fileDB->SetBookMarks(Archivio);
        // The chart is read again, because the patient was unlocked during the search and
        // RilasciaPaziente had dropped the selected treatment.
        CaricaPrestazioni(static_cast<short>(CodicePaziente), elenco_.Corrente());
    }
    // Serves both outcomes: it locks the patient just found or takes the previous one back.
    BloccaPaziente();
}

void TLayWindow::CmNuovoPaziente()
{
    RilasciaPaziente();
    // The dialog fills records of its own; the shared ones are overwritten only once the patient
    // exists, so giving up leaves the open patient's data untouched.
    core::TAnStruct an;
    core::TAnStructFiscale anF;
    short n = 0;
    const std::vector<std::string> operatori = righeOperatori();
    core::TNewAnDialog pagina(vista_->owner(), an, n, ctx_.fileDB, &operatori);
    core::TDatiFiscDial pagante(anF);
    SchedaAnagrafica scheda{pagina, pagante, &pagina, nullptr, false, 0};
    // The code stays 0 until the sheet has created the row, so a confirmed sheet without a code
    // counts as nothing created.
    if (esegui(scheda) && scheda.codiceNuovo != 0) {
        const std::shared_ptr<core::TCursori> a = ctx_.fileDB->Archivio(n);
        if (a && a->Aperto()) {
            const ui::WaitCursor attesa;
            if (core::_PrezziStruct) core::_PrezziStruct->Clin_Scad = 0;
            Archivio = n;
            RecordCartella = core::TPrincipaleRec{};
            Richiami = core::TRichiamoRec{};
            lega(a);
            *ctx_.an = an;
            *ctx_.anF = anF;
            registro_.SetCodice(scheda.codiceNuovo);
            if (registro_.PosizionaAnagrafica(an.Cognome, an.Nome, scheda.codiceNuovo))
                (void)registro_.CaricaAnagrafica(); // brings the badge the row was given
            const short cartella =
                elenco_.CaricaCartelle(scheda.codiceNuovo, false, core::_PrezziStruct.get());
            // The folder number may come back negative; it is raised to 0 for the chart and for
            // the ledger, so both are bound to the same folder.
            CaricaPrestazioni(scheda.codiceNuovo, std::max<short>(cartella, 0));
            contab_.SetDB(&a->CursoreContab, &a->BufferContab, scheda.codiceNuovo,
                          std::max<short>(cartella, 0), a->Sessione());
            rigaAnagrafica();
            nessunPaziente_ = false;
            avvisaBadge();
            // The code has only just been given, so treatments found under it are worth telling
            // the user about.
            if (items_.size() > 0)
                ui::messageBox(kTestoNuovoConPrestazioni, "", ui::Icon::None, ui::Buttons::Ok);
        }
    } else if (PazienteAperto()) {
        CaricaPrestazioni(static_cast<short>(CodicePaziente), elenco_.Corrente());
    }
    BloccaPaziente();
    vista_->FuocoGrafico();
}

void TLayWindow::CmEliminaPaziente()
{
    // The deletion borrows the window's own tables and the shared records, so the open patient has
    // to be saved and closed first.
    ChiudiPaziente();
    short n = -1;
    core::TRicercaStruct scelto;
    core::TRicercaDialog dialogo(vista_->owner(), n, scelto, ctx_.fileDB);
    dialogo.Caption = "Ricerca per cancellazione";
    if (!esegui(dialogo)) return;
    if (ui::messageBox("Cancellare il paziente " + scelto.Cognome + " " + scelto.Nome, "Conferma",
                       ui::Icon::Question, ui::Buttons::YesNo, vista_->owner()) != ui::Answer::Yes)
        return;
    const std::shared_ptr<core::TCursori> a = ctx_.fileDB->Archivio(n);
    if (!a || !a->Aperto()) return;
    Archivio = n;
    lega(a);
    contab_.SetDB(&a->CursoreContab, &a->BufferContab, scelto.Codice, -1, a->Sessione());
    registro_.SetCodice(scelto.Codice);
    if (registro_.PosizionaAnagrafica(scelto)) {
        (void)registro_.CaricaAnagrafica();
        registro_.CaricaRichiami(Richiami);
        BloccaPaziente();
        // If the lock was refused BloccaPaziente has already told who holds the patient, and
        // nothing is deleted.
        if (registro_.Locked) {
            // The rows go first, in one transaction, while the lock still keeps every other workstation
            // out; the lock is released after.
            const ui::WaitCursor attesa;
            (void)ctx_.fileDB->CancellaPaziente(n, scelto.Codice); // a failure is told, nothing deleted
        }
        SbloccaPaziente();
    }
    // The window ends with no patient: the tables are unbound and the shared records emptied, so
    // no data of the chosen patient stays in the heading, even when the deletion did not take
    // place.
    slega();
    *ctx_.an = core::TAnStruct{};
    *ctx_.anF = core::TAnStructFiscale{};
    Richiami = core::TRichiamoRec{};
    RecordCartella = core::TPrincipaleRec{};
    vista_->RidisegnaAnagrafica();
}

void TLayWindow::CmAnagrafica()
{
    // Tested here as well as in StatoComando, for a call that does not come through the command
    // table.
    if (!LockTenuto()) return;
    const std::vector<std::string> operatori = righeOperatori();
    core::TAnDialog pagina(vista_->owner(), *ctx_.an, Archivio, ctx_.fileDB, &operatori);
    core::TDatiFiscDial pagante(*ctx_.anF);
    // The registry table is passed so that the sheet works on the existing row, and no new-patient
    // page is given; CmNuovoPaziente does the reverse.
    SchedaAnagrafica scheda{pagina, pagante, nullptr, &registro_, CartellaChiusa(), 0};
    if (!esegui(scheda)) return;
    rigaAnagrafica();
    if (layout_.operatori && TieniOperatore == 0) vista_->SelezionaOperatore(ctx_.an->Dottore);
    avvisaBadge();
}

bool TLayWindow::EvRicercaCodice(std::string_view badge)
{
    core::TRicerca ricerca(*ctx_.fileDB);
    short n = -1;
    core::TRicercaStruct trovato;
    // The search comes before the open patient is released, so an unknown badge leaves that
    // patient on screen.
    if (ricerca.RicercaBadge(n, trovato, badge)) {
        RilasciaPaziente();
        ApriPaziente(trovato, n);
        vista_->Beep();
    } else {
        ui::messageBox("Record non trovato", "", ui::Icon::None, ui::Buttons::Ok, vista_->owner());
    }
    BloccaPaziente();
    return true;
}

void TLayWindow::CmRicercaCodice()
{
    ui::InputRequest richiesta;
    richiesta.caption = "Ricerca per codice";
    richiesta.label = "Attesa..";
    richiesta.owner = vista_->owner();
    // The input box is run directly, so it is counted by hand, and fineDialogo is called to settle
    // a time-out that fell due meanwhile.
    ++dialoghi_;
    std::optional<std::string> testo = ui::current().inputText(richiesta);
    --dialoghi_;
    fineDialogo();
    if (!testo) return;
    // Cut to 20 characters and turned to upper case, then "?" becomes "_": "ab?12" is searched as
    // "AB_12". An empty entry starts no search.
    std::string badge = text::toUpper(core::primiCaratteri(*testo, 20));
    std::replace(badge.begin(), badge.end(), '?', '_');
    if (!badge.empty()) EvRicercaCodice(badge);
}

void TLayWindow::EvCercaPaziente(std::string_view testoAppuntamento)
{
    Attivita();
    if (!ctx_.fileDB || ctx_.fileDB->Archivi.empty() || testoAppuntamento.empty()) return;
    const TestoAppuntamento app = LeggiAppuntamento(testoAppuntamento);
    if (app.testo.empty()) return;
    core::TRicercaStruct cerca;
    SeparaCognomeNome(app.testo, cerca.Cognome, cerca.Nome);
    const std::string domanda = DomandaAppuntamento(cerca.Cognome, cerca.Nome);
    bool timer = false;
    if (!text::trim(app.data).empty()) {
        const dbkit::TData data(app.data, vista_->owner());
        // The timer is proposed only for an appointment of today with a valid date; the "timerag"
        // setting at 1 turns the proposal off even then.
        timer = data.isValid() && data == dbkit::TData::today();
    }
    if (shell::Impostazioni(e_sec_type::Locale).readInt(kSezioneDesktop, "timerag", 0) == 1) timer = false;
    // The patient asked for is already open, so there is no question and no reload. Only surname
    // and name are compared.
    if (PazienteAperto() && cerca.Cognome == ctx_.an->Cognome && cerca.Nome == ctx_.an->Nome) return;
    vista_->Beep();
    TAgDlg dialogo(vista_->owner(), domanda, timer, app.minuti);
    if (!esegui(dialogo)) return;
    RilasciaPaziente();
    const bool segna = (Multiplo != 0 || rete_) && PazienteAperto();
    if (segna) ctx_.fileDB->GetBookMarks(Archivio);
    const std::string badge(text::trim(app.badge));
    core::TRicerca ricerca(*ctx_.fileDB);
    bool trovato = false;
    // Archives are tried in order and the first that opens wins. If one has the patient but cannot
    // be opened, the loop goes on to the next.
    for (short n = 0; n < static_cast<short>(ctx_.fileDB->Archivi.size()) && !trovato; ++n) {
        short codice = 0;
        if (!ricerca.Exist(n, cerca.Cognome, cerca.Nome, &codice, badge)) continue;
        cerca.Codice = codice;
        trovato = ApriPaziente(cerca, n);
    }
    // Nothing was opened, so the cursors go back to where they stood for the previous patient,
    // which is locked again below.
    if (!trovato && segna) ctx_.fileDB->SetBookMarks(Archivio);
    BloccaPaziente();
    // Does not depend on the search: the timer starts even when the patient was not found.
    if (!dialogo.AttivaTimer) return;
    try {
        timerModulo_.MostraTimer(dialogo.MinutiInteri(), true);
    } catch (const module::ModuleError& e) {
        // A request from another program: the timer library's absence is told, never thrown at it.
        shell::GestioneErrori(e.what(), vista_->owner());
    }
}

void AvvisaBadge(std::string_view badge, std::string_view percorsoArchivio)
{
    // A patient without a badge sends nothing, nor is it an error when the receiving window is not
    // running. Otherwise the message is the badge, a semicolon and the archive's path.
    if (badge.empty()) return;
    const std::optional<ipc::Window> finestra = ipc::findWindow(kClasseBadge);
    if (!finestra) return;
    (void)ipc::sendCopyData(*finestra, 0, std::string(badge) + ";" + std::string(percorsoArchivio));
}

} // namespace clinora::folder
