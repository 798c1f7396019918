// The list of a patient's clinical folders.
#include "app/folder/CartelleWin.h"

#include "app/folder/CartelleStoriche.h"
#include "app/shell/Password.h"
#include "app/shell/Programma.h"
#include "core/AnStruct.h"
#include "core/ArrayOfItem.h"
#include "core/FileDB.h"
#include "core/SalvataggioCartella.h"
#include "dbkit/Data.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Ui.h"

namespace clinora::folder {

// Keeps the rows of one patient's folders and, through references owned elsewhere, the record,
// note and amounts of the folder loaded. CaricaCartelle comes first: it sets the patient and the
// summary that later calls use. Esegui runs the list's commands if Abilitato permits; those that
// change folders hand the work to `richieste_`, then update the row or reload the list.
// `corrente_` is the number of the folder loaded and `selezione_` an index into the rows; they can
// differ, and -1 means none in both.
TCartelleWin::TCartelleWin(core::TPrincipaleRec& principale, core::DatabaseCartelle& cartelle,
                           QTextDocument& note)
    : principale_(principale), cartelle_(cartelle), note_(note)
{
}

short TCartelleWin::CaricaCartelle(short paziente, bool avvisa, core::TPrezziStruct* prezzi)
{
    // State of the previous patient goes first, so that a failure further down leaves no row or
    // folder number of that patient behind.
    righe_.clear();
    corrente_ = -1;
    selezione_ = -1;
    paziente_ = paziente;
    prezzi_ = prezzi;
    // Zeroed before loading, because a patient without folders gets a new one and no amounts are
    // loaded for it.
    if (prezzi) prezzi->AzzeraPrezzi();
    if (cartelle_.Cerca(paziente)) {
        core::TCartellaRec rec;
        while (cartelle_.IsCliente(&rec, true)) {
            righe_.push_back({rec.DataApertura + " " + rec.Tipo, rec.Disattiva, rec.NumeroCartella});
            // Emptied between rows, so that nothing of one folder can remain in the record when
            // the next is read.
            rec.Pulisci();
        }
    }
    // A patient always needs a folder to work in, so one is created, dated today and with the type
    // kept in the user's settings; `avvisa` decides only whether a box says so.
    if (righe_.empty()) {
        if (avvisa) ui::messageBox(kErroreCartelle, "", ui::Icon::None, ui::Buttons::Ok);
        core::TCartellaRec rec;
        rec.DataApertura = dbkit::TData::today().text();
        rec.Tipo = std::string(core::primiCaratteri(
            shell::Impostazioni(dbkit::e_sec_type::Utente).readString("Cartelle storiche", "Tipo"), 20));
        // On failure the list stays empty and `corrente_` stays -1, which SalvaCartella treats as
        // having no folder.
        if (!cartelle_.Nuova(&rec)) return -1;
        righe_.push_back({rec.DataApertura + " " + rec.Tipo, 0, rec.NumeroCartella});
        principale_ = core::TPrincipaleRec{};
        principale_.Tipo = rec.Tipo;
        note_.clear();
        // Emptying the note is not an edit by the user, so the mark is cleared after it.
        note_.setModified(false);
    } else {
        // The folder record's heading line belongs to the window, not to the folder.
        const std::string riga = principale_.RigaPaziente;
        (void)cartelle_.Carica(&principale_, &note_, prezzi, righe_.back().numero); // failures are told
        principale_.RigaPaziente = riga;
        note_.setModified(false);
    }
    // The last row becomes both current and selected; ricarica relies on getting this number back.
    corrente_ = righe_.back().numero;
    selezione_ = static_cast<int>(righe_.size()) - 1;
    if (prezzi) {
        prezzi->SetMessageBar();
        // The amounts have just been read, so they must not count as changes still to be saved.
        prezzi->Cambiato = false;
    }
    return corrente_;
}

bool TCartelleWin::SalvaCartella(core::TPrezziStruct* prezzi, core::ArrayOfItem* clinica)
{
    core::EsitoSalvataggio esito;
    // Without a folder there is no note or summary to write: the treatments, if given, are saved
    // on their own, and having none counts as success.
    if (corrente_ < 0) {
        esito.salvato = !clinica;
        if (clinica) esito = clinica->SalvaItem();
    } else {
        // These pointers refer to the window's live data and are filled in for this one call.
        // `principale_` is not among them: Modifica and Anamnesi save the folder's own fields
        // separately.
        core::CartellaDaSalvare s;
        s.clinica = clinica;
        s.cartelle = &cartelle_;
        s.cartella = corrente_;
        s.note = &note_;
        s.prezzi = prezzi;
        esito = core::SalvaPaziente(s);
    }
    // One box for whatever refused the save.
    if (!esito.messaggio.empty())
        ui::messageBox(esito.messaggio, esito.titolo, ui::Icon::Warning, ui::Buttons::Ok,
                       richieste_ ? richieste_->ProprietarioCartelle() : ui::Owner{});
    return esito.salvato;
}

// Saves nothing. Whatever is to be kept must go through SalvaCartella first, since the note is
// emptied and the database detached here.
void TCartelleWin::CanClose()
{
    note_.clear();
    note_.setModified(false);
    cartelle_.SetDB(nullptr, nullptr);
    righe_.clear();
    corrente_ = -1;
    selezione_ = -1;
}

// ---- The list's commands ----

namespace {

// Must give the same text as the rows built in CaricaCartelle, or a row would change its look
// after being modified.
std::string testoRiga(const core::TCartellaRec& rec)
{
    return rec.DataApertura + " " + rec.Tipo;
}

// The type last confirmed in Nuova, which writes it back under this key.
std::string tipoPredefinito()
{
    return std::string(core::primiCaratteri(
        shell::Impostazioni(dbkit::e_sec_type::Utente).readString("Cartelle storiche", "Tipo"),
        TCartelleDial::kMaxTipo));
}

} // namespace

// Rows are looked up by folder number because positions shift when the list is rebuilt. A result
// of -1 passed to Seleziona clears the selection.
int TCartelleWin::indiceDi(short numero) const
{
    for (std::size_t i = 0; i < righe_.size(); ++i)
        if (righe_[i].numero == numero) return static_cast<int>(i);
    return -1;
}

// Moves the selection without loading anything, so `selezione_` may then point to a folder other
// than `corrente_`.
void TCartelleWin::SetSelezione(int indice)
{
    selezione_ = indice >= 0 && indice < static_cast<int>(righe_.size()) ? indice : -1;
}

void TCartelleWin::Seleziona(int indice)
{
    SetSelezione(indice);
    if (selezione_ < 0 || !richieste_) return;
    const short numero = righe_[static_cast<std::size_t>(selezione_)].numero;
    // Choosing the folder already loaded does nothing, which keeps edits in progress from being
    // replaced. To force a load, ricarica first sets `corrente_` to -1.
    if (numero == corrente_) return;
    const ui::WaitCursor attesa;
    // Called while `corrente_` still names the folder being left, so that a save made during the
    // change goes to that folder. The new number is set before the controls are written.
    richieste_->EvCambiaCartella(paziente_, numero);
    corrente_ = numero;
    richieste_->ScriviControlli();
    if (prezzi_) {
        prezzi_->SetMessageBar();
        prezzi_->Cambiato = false;
    }
}

void TCartelleWin::ricarica(bool avvisa)
{
    const short ultima = CaricaCartelle(paziente_, avvisa, prezzi_);
    // The window loads the last folder whole; nothing of the folder left is saved over it.
    corrente_ = -1;
    if (ultima >= 0) Seleziona(indiceDi(ultima));
}

bool TCartelleWin::Abilitato(int comando) const
{
    // Without `richieste_` every command but the password is disabled. The command methods that
    // check Abilitato first therefore use the pointer without testing it again.
    const bool scrivibile = richieste_ && richieste_->CartelleScrivibili();
    switch (comando) {
    case CmNuova:
    case CmRaggruppa:
    case CmRiordina:
        return scrivibile && !righe_.empty();
    case CmModifica:
    case CmCancella:
    case CmDuplica:
        return scrivibile && selezione_ >= 0;
    case CmPassword:
        return true;
    default:
        return false;
    }
}

bool TCartelleWin::Esegui(int comando)
{
    // True means that the command was started, not that it succeeded: a cancelled dialog or a
    // refused write also returns true.
    if (!Abilitato(comando)) return false;
    switch (comando) {
    case CmNuova:
        Nuova();
        break;
    case CmModifica:
        Modifica();
        break;
    case CmCancella:
        Cancella();
        break;
    case CmRaggruppa:
        Raggruppa();
        break;
    case CmRiordina:
        Riordina();
        break;
    case CmDuplica:
        Duplica();
        break;
    case CmPassword:
        CambiaPassword();
        break;
    default:
        return false;
    }
    return true;
}

bool TCartelleWin::password() const
{
    return shell::ChiediPassword(richieste_ ? richieste_->ProprietarioCartelle() : ui::Owner{},
                                 kAreaPassword);
}

bool TCartelleWin::leggiSelezionata(core::TCartellaRec& rec)
{
    if (selezione_ < 0) return false;
    // Clearing comes before the number is set, otherwise it would wipe the key that Leggi looks
    // for. The patient is then searched before the folder is read.
    rec.Pulisci();
    rec.NumeroCartella = righe_[static_cast<std::size_t>(selezione_)].numero;
    if (!cartelle_.Cerca(paziente_)) return false;
    return cartelle_.Leggi(&rec);
}

void TCartelleWin::Nuova()
{
    if (!Abilitato(CmNuova)) return;
    // Brings what is on the screen into the data first; without it the save below would miss the
    // latest edits. This happens before the dialog, so Cancel does not undo it.
    richieste_->LeggiControlli();
    (void)SalvaCartella(prezzi_); // a failed write is told; the new folder does not depend on it
    core::TCartellaRec rec;
    rec.DataApertura = dbkit::TData::today().text();
    const core::TAnStruct& an = richieste_->AnagraficaCartelle();
    rec.Grafico = an.Grafico;
    rec.Prezziario = an.Prezziario;
    rec.Tipo = tipoPredefinito();
    rec.Valuta = std::string(core::ValutaEuro() ? "E" : "L");
    // Stands in when there is no summary, because the dialog needs a reference; for a new folder
    // it is never written.
    core::TPrezziStruct nessuno;
    TCartelleDial dialogo(richieste_->ProprietarioCartelle(), rec, prezzi_ ? *prezzi_ : nessuno, true,
                          "Nuova");
    if (!ui::dialogs().run(dialogo)) return;
    profile::IniFile utente = shell::Impostazioni(dbkit::e_sec_type::Utente);
    (void)utente.writeString("Cartelle storiche", "Tipo", rec.Tipo); // unwritable: the old type stays
    // A negative number means that the folder was not created, and no row is added.
    const short numero = richieste_->EvNuovaCartella(paziente_, rec);
    if (numero < 0) return;
    righe_.push_back({testoRiga(rec), rec.Disattiva, numero});
    // The new number differs from `corrente_`, so this also loads the new folder into the window.
    Seleziona(static_cast<int>(righe_.size()) - 1);
}

void TCartelleWin::Modifica()
{
    if (!Abilitato(CmModifica) || !password()) return;
    core::TCartellaRec rec;
    if (!leggiSelezionata(rec)) return;
    // Decides which summary the dialog edits and, at the end, whether the window must be
    // refreshed.
    const bool corrente = rec.NumeroCartella == corrente_;
    // The amounts shown and changed are those of the folder modified, not of the current one.
    core::TPrezziStruct altro;
    if (!corrente) (void)cartelle_.Carica(nullptr, nullptr, &altro, rec.NumeroCartella); // unreadable: zeros
    core::TPrezziStruct& prezzi = corrente && prezzi_ ? *prezzi_ : altro;
    // The currency shown is that of the amounts, not the one stored in the row; empty stands for
    // lire and is shown as "L".
    rec.Valuta = prezzi.Valuta.empty() ? "L" : prezzi.Valuta;
    // Kept now because the dialog overwrites `rec` on OK; compared below to tell whether the
    // picture or the price list changed.
    const std::string grafico = rec.Grafico, listino = rec.Prezziario;
    TCartelleDial dialogo(richieste_->ProprietarioCartelle(), rec, prezzi, false, "Modifica");
    if (!ui::dialogs().run(dialogo)) return;
    // The amounts go with the row, in its transaction, not with the patient's save before it.
    const bool prezziCambiati = prezzi.Cambiato;
    prezzi.Cambiato = false;
    richieste_->SalvaPerCartelle();
    prezzi.Cambiato = prezziCambiati;
    // A refusal leaves the row as it was and the restored flag in place, so changed amounts of the
    // current folder still count as unsaved.
    if (!richieste_->EvSalvaCartella(paziente_, rec, prezziCambiati ? &prezzi : nullptr)) return;
    righe_[static_cast<std::size_t>(selezione_)] = {testoRiga(rec), rec.Disattiva, rec.NumeroCartella};
    // Another folder is not on the screen, so updating its row is enough.
    if (!corrente) return;
    principale_.Tipo = rec.Tipo;
    principale_.Disattiva = rec.Disattiva;
    prezzi.SetMessageBar();
    prezzi.Cambiato = false;
    richieste_->ScriviControlli();
    // Announced only on a real change, and after the controls have been written with the new data.
    if (rec.Grafico != grafico) richieste_->EvGraficoCambiato();
    if (rec.Prezziario != listino) richieste_->EvListinoCambiato(rec.Prezziario);
}

void TCartelleWin::Cancella()
{
    if (!Abilitato(CmCancella) || !password()) return;
    // The save comes before the question, so answering Cancel still leaves the current edits
    // saved.
    richieste_->LeggiControlli();
    (void)SalvaCartella(prezzi_); // a failed write is told
    if (ui::messageBox("Cancellare la cartella selezionata", "Cancellazioni", ui::Icon::Question,
                       ui::Buttons::OkCancel, richieste_->ProprietarioCartelle()) != ui::Answer::Ok)
        return;
    const ui::WaitCursor attesa;
    const short numero = righe_[static_cast<std::size_t>(selezione_)].numero;
    // Rows are touched only once the deletion is accepted; a refusal leaves list and selection as
    // they are.
    if (!richieste_->EvCancellaCartella(paziente_, numero)) return;
    righe_.erase(righe_.begin() + selezione_);
    // Selects the last folder left. When none is left CaricaCartelle creates an empty one, without
    // its box because of the false.
    ricarica(false);
}

void TCartelleWin::Raggruppa()
{
    if (!Abilitato(CmRaggruppa) || !password()) return;
    core::TListBoxData tutte;
    // The item data is the bare folder number: TCartelleFondi uses the bits above the low 16 for
    // its mark and adds the line index itself.
    for (const Riga& r : righe_)
        tutte.AddString(r.testo, r.numero);
    TCartelleFondi dialogo(richieste_->ProprietarioCartelle(), tutte);
    // The count is tested again after the dialog, since merging needs at least two folders.
    if (!ui::dialogs().run(dialogo) || !dialogo.OkAbilitato()) return;
    if (!richieste_->EvFondiCartelle(dialogo.AzzeraTotali ? 1 : 0, dialogo.DaFondere)) return;
    ricarica(true);
}

void TCartelleWin::Riordina()
{
    if (!Abilitato(CmRiordina) || !password()) return;
    core::TListBoxData attuale;
    // Row 2 with folder 7 gives 2 * 65536 + 7 = 131079. The cast to 16 unsigned bits stops a
    // negative number from spreading its sign over the index.
    for (std::size_t i = 0; i < righe_.size(); ++i)
        attuale.AddString(righe_[i].testo, (core::ItemData(i) << 16) | std::uint16_t(righe_[i].numero));
    TCartelleRiordina dialogo(richieste_->ProprietarioCartelle(), attuale);
    // Goes on only when every row was moved to the new list, so the order handed over leaves no
    // folder out.
    if (!ui::dialogs().run(dialogo) || !dialogo.OkAbilitato()) return;
    if (!richieste_->EvRiordinaCartelle(dialogo.Nuovo)) return;
    ricarica(true);
}

void TCartelleWin::Duplica()
{
    if (!Abilitato(CmDuplica) || !password()) return;
    // Saved before copying, so that the duplicate of the current folder includes the edits still
    // in the controls.
    richieste_->LeggiControlli();
    (void)SalvaCartella(prezzi_); // a failed write is told
    core::TCartellaRec rec;
    if (!leggiSelezionata(rec)) return;
    std::string domanda = "Duplicare la cartella clinica e contabile di\n";
    domanda.append(rec.Tipo).append(" del ").append(rec.DataApertura);
    if (ui::messageBox(domanda, "Duplica", ui::Icon::Question, ui::Buttons::OkCancel,
                       richieste_->ProprietarioCartelle()) != ui::Answer::Ok)
        return;
    if (richieste_->EvDuplicaCartella(paziente_, rec.NumeroCartella) < 0) return;
    // The rows are read again and the last one is selected, whichever folder was duplicated.
    ricarica(false);
}

void TCartelleWin::CambiaPassword()
{
    (void)shell::CambiaPassword(richieste_ ? richieste_->ProprietarioCartelle() : ui::Owner{}, kAreaPassword);
}

std::string TCartelleWin::DescrizioneCartella()
{
    // Reads the stored row and not the window's data; with no current folder, or one that cannot
    // be read, the description is empty.
    if (corrente_ < 0 || !cartelle_.Cerca(paziente_)) return {};
    core::TCartellaRec rec;
    rec.NumeroCartella = corrente_;
    if (!cartelle_.Leggi(&rec)) return {};
    return std::string(core::primiCaratteri(rec.Tipo + " del " + rec.DataApertura, 99));
}

void TCartelleWin::FineCura(core::ArrayOfItem* prestazioni)
{
    if (corrente_ < 0 || !cartelle_.Cerca(paziente_)) return;
    core::TCartellaRec rec;
    rec.NumeroCartella = corrente_;
    // A folder already closed is left alone, so its closing date is not overwritten.
    if (!cartelle_.Leggi(&rec) || rec.Disattiva != 0) return;
    if (shell::Impostazioni(dbkit::e_sec_type::Fatture).readInt("Fattura", "Fine cura", 1) == 0) return;
    TStoricoDial dialogo(richieste_ ? richieste_->ProprietarioCartelle() : ui::Owner{});
    if (!ui::dialogs().run(dialogo)) return;
    dialogo.Salva();
    if (dialogo.Disattiva) {
        rec.Disattiva = 1;
        rec.DataChiusura = dbkit::TData::today().text();
        // The record in memory, the row and the controls follow only a successful write, so the
        // window does not show as closed a folder that is still open.
        if (cartelle_.Salva(&rec)) {
            principale_.Disattiva = 1;
            const int i = indiceDi(corrente_);
            if (i >= 0) righe_[static_cast<std::size_t>(i)].disattiva = 1;
            if (richieste_) richieste_->ScriviControlli();
        }
    }
    // Independent of the closing above: prices are cleared even if the folder stays open or its
    // write failed, provided the treatments were passed.
    if (dialogo.Azzera && prestazioni) prestazioni->AnnullaPrezzi(nullptr);
}

void TCartelleWin::Anamnesi()
{
    // It writes the folder: only while the patient is held here.
    if (corrente_ < 0 || (richieste_ && !richieste_->CartelleScrivibili())) return;
    const ui::Owner owner = richieste_ ? richieste_->ProprietarioCartelle() : ui::Owner{};
    // The password is asked before the dialog is built, so a protected anamnesis is not shown to
    // someone who cannot give it.
    if (TAnamnesiDial::Protetta(principale_) && !shell::ChiediPassword(owner, kAreaAnamnesi)) return;
    // The dialog writes into this copy on OK; `principale_` takes it only after the database has,
    // so a failed save leaves the loaded record unchanged.
    core::TPrincipaleRec copia = principale_;
    TAnamnesiDial dialogo(owner, copia);
    if (!ui::dialogs().run(dialogo)) return;
    if (!cartelle_.Cerca(paziente_) || !cartelle_.SalvaAnamnesi(&copia, corrente_)) return; // told
    principale_ = copia;
}

} // namespace clinora::folder
