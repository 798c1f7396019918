// The price-list work area.
#include "app/shell/CodTreeWin.h"

#include "app/shell/BarraMessaggi.h"
#include "app/shell/CodPrintout.h"
#include "app/shell/Finestre.h"
#include "dbkit/LuoghiStampa.h"
#include "dbkit/Preview.h"
#include "platform/gdi/GdiTypes.h"

#include <new>

namespace clinora::shell {

namespace {

// Set by the first copy of the process, never cleared: Paste stays on once there was something to paste.
bool copiato = false;

// The picture tells two things at once: main code or attachment, and whether the price is other
// than 0.
int immagine(const core::ItemCod& c)
{
    const bool prezzo = c.Rec.prezzo() != 0;
    if (c.Livello() == 0) return prezzo ? ImmaginePrincipale : ImmaginePrincipaleSenzaPrezzo;
    return prezzo ? ImmagineAllegato : ImmagineAllegatoSenzaPrezzo;
}

// Built on the first call and kept for the life of the process, so the address that Menu() hands
// out stays valid.
const MenuArea& menuPrezzi()
{
    static const MenuArea menu{false,
                               {{"&File",
                                 {{"&Nuovo", TCodTreeWin::CmNuovo},
                                  {"&Apri", TCodTreeWin::CmApri},
                                  {"&Salva\tShift + F12", TCodTreeWin::CmSalva},
                                  {"Salva &come..", TCodTreeWin::CmSalvaCome},
                                  {"&Imposta default", TCodTreeWin::CmImpostaDefault},
                                  {"", 0},
                                  {"S&tampa...\tCtrl + P", TCodTreeWin::CmStampa},
                                  {"Antep&rima di Stampa", TCodTreeWin::CmAnteprima},
                                  {"Im&posta Stampante...", 24338},
                                  {"", 0},
                                  {"&Esci", 24310}}},
                                {"&Modifica",
                                 {{"&Taglia\tCtrl + X", TCodTreeWin::CmTaglia},
                                  {"Co&pia\tCtrl + C", TCodTreeWin::CmCopia},
                                  {"&Incolla\tCtrl + V", TCodTreeWin::CmIncolla},
                                  {"Cance&lla\tCtrl + Canc", TCodTreeWin::CmCancella},
                                  {"", 0},
                                  {"&Nuova Prestazione\tCtrl + N", TCodTreeWin::CmNuovaPrestazione},
                                  {"&Modifica\tCtrl + D", TCodTreeWin::CmModifica},
                                  {"&Aggiungi Allegato\tCtrl + A", TCodTreeWin::CmAggiungiAllegato}}},
                                {"&Operazioni",
                                 {{"&Varia prezzo", TCodTreeWin::CmVariaPrezzo},
                                  {"&Converti i prezzi in Euro", TCodTreeWin::CmConvertiEuro},
                                  {"&Tipologie prestazioni", 314}}}}};
    return menu;
}

} // namespace

// The list is held by reference and must outlive the window; the codes and names are moved in and
// later passed to the editing calls. The view is made after the commands and the status line are
// ready, because its factory receives this object. Without a factory vista_ stays null and the
// window works without a view: aggiorna does nothing and Finestra gives an empty owner.
TCodTreeWin::TCodTreeWin(core::TFileDBCod& listino, std::vector<std::string> codici,
                         std::vector<std::string> nomi, QPrinter* stampante)
    : listino_(listino), codici_(std::move(codici)), nomi_(std::move(nomi)), stampante_(stampante)
{
    aggiungiComandi();
    if (aperto()) {
        ScriviBarraMessaggi(listino_.FileCorrente());
        contaCodici();
    } else {
        ScriviBarraMessaggi(kNessunFile);
    }
    if (finestre().vistaCodici) vista_ = finestre().vistaCodici(*this);
    aggiorna();
}

TCodTreeWin::~TCodTreeWin() = default;

ui::Owner TCodTreeWin::Finestra() const
{
    return vista_ ? vista_->Finestra() : ui::Owner{};
}

ui::Owner TCodTreeWin::owner() const
{
    return Finestra();
}

bool TCodTreeWin::Copiato()
{
    return copiato;
}

const MenuArea* TCodTreeWin::Menu() const
{
    return &menuPrezzi();
}

// The entries use the command ids of the main menu, so both menus share the handlers and states
// set in aggiungiComandi.
const std::vector<VoceMenu>& TCodTreeWin::MenuPopup()
{
    static const std::vector<VoceMenu> popup{{"&Nuova Prestazione", CmNuovaPrestazione},
                                             {"&Modifica", CmModifica},
                                             {"&Aggiungi Allegato", CmAggiungiAllegato},
                                             {"", 0},
                                             {"&Varia prezzo", CmVariaPrezzo},
                                             {"&Tipologie prestazioni", 314},
                                             {"", 0},
                                             {"&Taglia", CmTaglia},
                                             {"Co&pia", CmCopia},
                                             {"&Incolla", CmIncolla},
                                             {"", 0},
                                             {"Cance&lla", CmCancella}};
    return popup;
}

// Ties the window's ids to their actions and, where given, to a function that works out the state
// when asked. The lambdas hold this, so the object must stay at its address while comandi_ is in
// use.
void TCodTreeWin::aggiungiComandi()
{
    using rtfedit::CommandState;
    const auto seAperto = [this] { return CommandState{aperto()}; };
    comandi_.add(CmNuovo, [this] { cmNuovo(); });
    comandi_.add(CmApri, [this] { cmApri(); });
    comandi_.add(CmImpostaDefault, [this] { cmImpostaDefault(); });
    comandi_.add(
        CmSalva, [this] { cmSalva(); }, [this] { return CommandState{modificato_}; });
    comandi_.add(
        CmSalvaCome, [this] { cmSalvaCome(); }, seAperto);
    // The action is empty: the command is registered for its state alone, and Comando still
    // reports it as handled.
    comandi_.add(
        CmStatoFile, [] {}, seAperto);
    comandi_.add(CmStampa, [this] { stampa(false); });
    comandi_.add(CmAnteprima, [this] { stampa(true); });
    // Cut is a copy followed by a delete. The delete runs only after a successful copy, so a code
    // that did not reach the clipboard is not removed. The delete still asks; on Cancel the code
    // stays both in the list and on the clipboard.
    comandi_.add(
        CmTaglia,
        [this] {
            if (cmCopia()) cmCancella();
        },
        seAperto);
    comandi_.add(
        CmCopia,
        [this] {
            (void)cmCopia(); /* told by the clipboard's state */
        },
        seAperto);
    comandi_.add(
        CmIncolla, [this] { cmIncolla(); }, [this] { return CommandState{aperto() && copiato}; });
    comandi_.add(
        CmCancella, [this] { cmCancella(); }, seAperto);
    comandi_.add(
        CmNuovaPrestazione, [this] { cmNuovaPrestazione(); }, seAperto);
    comandi_.add(
        CmModifica, [this] { cmModifica(); }, seAperto);
    comandi_.add(
        CmAggiungiAllegato, [this] { cmAggiungiAllegato(); },
        [this] {
            // The top level: a main code or the file-name item.
            const bool inCima = fileSelezionato_ || (selezionato_ && selezionato_->Livello() == 0);
            return CommandState{aperto() && inCima};
        });
    comandi_.add(
        CmVariaPrezzo, [this] { cmVariaPrezzo(); }, seAperto);
    comandi_.add(CmConvertiEuro, [this] { cmConvertiEuro(); });
}

// The result tells whether the id belongs to this window, not whether anything was done: false
// only for an id that is not registered.
bool TCodTreeWin::Comando(int id)
{
    if (!comandi_.has(id)) return false;
    (void)comandi_.execute(id); // a disabled command of the window does nothing
    return true;
}

std::optional<rtfedit::CommandState> TCodTreeWin::StatoComando(int id) const
{
    // These tests come before the lookup in comandi_. The first two ids are always disabled here;
    // the next three are registered, and Comando runs them, but their state is left to the caller
    // by returning nullopt.
    if (id == CmElencoPrestazioni || id == CmImpostaFileStandard) return rtfedit::CommandState{false};
    if (id == CmStampa || id == CmAnteprima || id == CmConvertiEuro) return std::nullopt; // the frame's rule
    return comandi_.state(id);
}

// ---- The tree ----

std::vector<VoceCodice> TCodTreeWin::Voci() const
{
    // The rows come in display order: the file name first, with a null code, then each main code
    // followed by its attachments one level deeper. Codes A (with attachment A1) and B give file
    // 0, A 0, A1 1, B 0. The pointers lead into listino_, so the rows must be built again once the
    // list changes.
    std::vector<VoceCodice> voci;
    voci.push_back({0, listino_.FileCorrente(), ImmagineFile, nullptr});
    // A lambda cannot call itself by name, so it receives itself as self.
    const auto aggiungi = [&voci](auto&& self, core::ItemCod& c, int livello) -> void {
        // Returning here leaves out the attachments of a deleted code as well.
        if (c.Azione() == core::ItemCod::Cancellato) return;
        voci.push_back({livello, c.TestoVisualizzato(), immagine(c), &c});
        for (const auto& a : c.Allegati())
            self(self, *a, livello + 1);
    };
    for (const auto& c : listino_.Codici.Codici())
        aggiungi(aggiungi, *c, 0);
    return voci;
}

// Three answers: nullopt when nothing is selected, a null pointer for the file-name item,
// otherwise the code.
std::optional<core::ItemCod*> TCodTreeWin::Selezione() const
{
    if (fileSelezionato_) return nullptr;
    if (selezionato_) return selezionato_;
    return std::nullopt;
}

// The inverse of Selezione: an engaged optional holding null selects the file-name item, nullopt
// clears the selection. It only records the choice; callers run aggiorna to show it.
void TCodTreeWin::Seleziona(std::optional<core::ItemCod*> voce)
{
    fileSelezionato_ = voce && !*voce;
    selezionato_ = voce ? *voce : nullptr;
}

// Null both for the file-name item and for no selection, so the editing commands need a single
// test.
core::ItemCod* TCodTreeWin::codiceSelezionato() const
{
    return fileSelezionato_ ? nullptr : selezionato_;
}

void TCodTreeWin::aggiorna()
{
    if (vista_) vista_->Aggiorna();
}

void TCodTreeWin::contaCodici()
{
    ScriviBarraNumero1(static_cast<int>(listino_.Codici.ContaAttivi()));
}

// Run once the list has been replaced. The old selection points into the previous list, so it is
// cleared before aggiorna lets the view read the window again. Unsaved changes must have been
// dealt with before, since the mark is dropped here.
void TCodTreeWin::dopoApertura()
{
    ScriviBarraMessaggi(listino_.FileCorrente());
    contaCodici();
    Seleziona(std::nullopt);
    modificato_ = false;
    aggiorna();
}

// ---- Closing and saving ----

bool TCodTreeWin::DomandaSalvataggio()
{
    // True means that the caller may go on: nothing to save, saved, or the user chose No.
    if (!modificato_) return true;
    switch (ui::messageBox(kDomandaSalva, listino_.FileCorrente(), ui::Icon::Question,
                           ui::Buttons::YesNoCancel, owner())) {
    case ui::Answer::Yes:
        // A save that failed keeps the changes in memory and the window open: nothing is lost.
        if (!listino_.Codici.SalvaItem(listino_, owner())) return false;
        modificato_ = false;
        return true;
    case ui::Answer::No:
        // The mark stays set: if the file dialog that follows is cancelled, the changes are still
        // there and the question comes again.
        return true;
    default:
        return false;
    }
}

// More than a question: when it returns true the list has been reloaded and the selection and the
// mark are gone, so the caller should then really close.
bool TCodTreeWin::CanClose()
{
    if (!DomandaSalvataggio()) return false;
    // Before the reload, because selezionato_ points to an item of the list about to be replaced.
    Seleziona(std::nullopt);
    (void)listino_.Codici.CaricaItem(listino_, listino_.TipoPredefinito()); // closed: the list stays empty
    modificato_ = false;
    aggiorna(); // the tree holds no node of the list it had
    PulisciBarraMessaggi();
    return true;
}

void TCodTreeWin::cmNuovo()
{
    // The question comes before the file dialog. If either is refused, dopoApertura does not run
    // and the list, selection and mark stay as they were.
    if (DomandaSalvataggio() && listino_.Nuovo(owner())) dopoApertura();
}

void TCodTreeWin::cmApri()
{
    if (DomandaSalvataggio() && listino_.Apri(owner())) dopoApertura();
}

void TCodTreeWin::cmImpostaDefault()
{
    if (!DomandaSalvataggio() || !listino_.Imposta(owner())) return;
    (void)listino_.ApriStandard(); // a standard file that does not open leaves the list closed, as shown
    // Run whatever ApriStandard returned, so that the status line, the count and the tree match
    // the list even when it is closed.
    dopoApertura();
}

void TCodTreeWin::cmSalvaCome()
{
    // On Yes the changes go into the current file before SaveAs runs; Cancel or a failed save
    // stops here.
    if (!DomandaSalvataggio()) return;
    if (listino_.SaveAs(owner())) ScriviBarraMessaggi(listino_.FileCorrente());
}

void TCodTreeWin::cmSalva()
{
    // The mark stays on a failed save, so the question comes again before the changes could be lost.
    if (listino_.Codici.SalvaItem(listino_, owner())) modificato_ = false;
}

// ---- Editing ----

void TCodTreeWin::cmModifica()
{
    core::ItemCod* c = codiceSelezionato();
    // modificato_ is handed to Modifica instead of being set here, unlike in the other editing
    // commands.
    if (c && c->Modifica(owner(), modificato_, listino_, codici_, nomi_)) aggiorna();
}

void TCodTreeWin::cmAggiungiAllegato()
{
    core::ItemCod* c = codiceSelezionato();
    // The command is also enabled on the file-name item, where c is null. The level test keeps the
    // tree at two levels: an attachment gets none of its own.
    if (!c || c->Livello() != 0 || !c->Aggiungi(owner(), codici_, nomi_)) return;
    // Takes the last attachment as the new one, so it relies on Aggiungi appending.
    Seleziona(c->Allegati().back().get());
    modificato_ = true;
    aggiorna();
}

void TCodTreeWin::cmNuovaPrestazione()
{
    core::ItemCod* c = listino_.Codici.NuovoCodice(owner(), codici_, nomi_);
    // Null means that no code was added, so selection, count and mark are left alone.
    if (!c) return;
    Seleziona(c);
    contaCodici();
    modificato_ = true;
    aggiorna();
}

void TCodTreeWin::cmCancella()
{
    core::ItemCod* c = codiceSelezionato();
    if (!c) return;
    if (ui::messageBox(kDomandaCancella, "Conferma", ui::Icon::Question, ui::Buttons::OkCancel, owner()) ==
        ui::Answer::Cancel)
        return;
    // Read now, while c is certain to exist, to have something to select after the deletion.
    core::ItemCod* principale = c->Padre();
    // The node may be destroyed at once (never saved): nothing of it is read afterwards.
    if (!listino_.Codici.Cancella(c)) return;
    // A null parent has to become nullopt: passed as a plain pointer it would select the file-name
    // item. This also drops the pointer to the deleted code.
    Seleziona(principale ? std::optional<core::ItemCod*>(principale) : std::nullopt);
    contaCodici();
    modificato_ = true;
    aggiorna();
}

// The result lets Cut decide whether to delete; copiato is set only after a copy that succeeded,
// which then enables Paste in every price-list window of the process.
bool TCodTreeWin::cmCopia()
{
    core::ItemCod* c = codiceSelezionato();
    if (!c || !c->ToClipboard()) return false;
    copiato = true;
    return true;
}

void TCodTreeWin::cmIncolla()
{
    core::ItemCod* selezionato = codiceSelezionato();
    // An attachment goes only under a selected main code; asked before the paste, so that a refused
    // paste changes nothing (not even the main code's price).
    const auto testo = ui::current().clipboardText();
    // The text alone could have been copied from anywhere, so the private format must be on the
    // clipboard too before the content counts as an attachment.
    if (testo && *testo == core::kTestoLivello1 && ui::current().clipboardHas(core::kFormatoCodici) &&
        (!selezionato || selezionato->Livello() != 0)) {
        ui::messageBox(kAvvisoAllegato, "Avvertenza", ui::Icon::Information, ui::Buttons::Ok, owner());
        return;
    }
    // Any other content goes on even without a selected code; selezionato is then null.
    core::ItemCod* nodo = listino_.Codici.FromClipboard(owner(), selezionato);
    if (!nodo) return;
    Seleziona(nodo);
    contaCodici();
    modificato_ = true;
    aggiorna();
}

void TCodTreeWin::cmVariaPrezzo()
{
    // No selection is passed: the change is asked of the list as a whole. On false the mark is not
    // touched.
    if (!listino_.Codici.Percentuale(owner())) return;
    modificato_ = true;
    aggiorna();
}

void TCodTreeWin::cmConvertiEuro()
{
    if (ui::messageBox(kDomandaEuro, listino_.FileCorrente(), ui::Icon::Question, ui::Buttons::YesNo,
                       owner()) != ui::Answer::Yes)
        return;
    // DomandaSalvataggio would not do here: its No lets unsaved changes pass, and the reload below
    // would then drop them.
    if (modificato_) {
        // The conversion works on the file: what is only in memory is written first, or nothing is done.
        if (!listino_.Codici.SalvaItem(listino_, owner())) return;
        modificato_ = false;
    }
    (void)listino_.Conv2Euro(); // a failed conversion changes nothing; the list is shown as the file is
    // Cleared before the reload, which replaces the items that selezionato_ could point to.
    Seleziona(std::nullopt);
    (void)listino_.Codici.CaricaItem(listino_, listino_.TipoPredefinito()); // false: nothing open, empty
    aggiorna();
}

// ---- Printing ----

std::vector<std::string> TCodTreeWin::RigheStampa() const
{
    // These three lines take rows like the others, so they stand on the first page only: with 71
    // rows per page it has room for 68 lines from Componi. The two without tabs fill a full-width
    // box, and "^L" leaves an empty row below them.
    std::vector<std::string> righe{"ELENCO DELLE PRESTAZIONI", "File: " + listino_.FileCorrente(), "^L"};
    listino_.Codici.Componi(righe);
    return righe;
}

// Does nothing without a printer. Memory and drawing failures end in a message box, so these two
// do not leave the command handler.
void TCodTreeWin::stampa(bool anteprima)
{
    if (!stampante_) return;
    try {
        gdi::Size m1, m2;
        dbkit::GetPrintMargin(m1, m2);
        // Needs a name and a place before printout: TCodPrintout keeps a reference to the lines,
        // and locals are destroyed in reverse order, so they outlast it.
        const std::vector<std::string> righe = RigheStampa();
        TCodPrintout printout(anteprima ? TCodPrintout::kTitoloAnteprima : TCodPrintout::kTitoloStampa, righe,
                              m1, m2);
        if (anteprima) {
            (void)dbkit::MostraAnteprima(dbkit::RichiestaAnteprimaUtente(
                printout, stampante_, m1, m2, "Anteprima di stampa", owner())); // it reports its own failures
        } else {
            (void)dbkit::StampaConDialogo(printout, *stampante_, owner()); // failures are told in a box
        }
    } catch (const std::bad_alloc&) {
        ui::messageBox("Out of memory", "Errore", ui::Icon::Error, ui::Buttons::Ok, owner());
    } catch (const gdi::GdiError& e) {
        ui::messageBox(e.what(), "Errore", ui::Icon::Error, ui::Buttons::Ok, owner());
    }
}

} // namespace clinora::shell
