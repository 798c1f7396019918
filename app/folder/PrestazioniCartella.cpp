// The treatment commands of the folder window: new, add, modify, done / to do, delete, delete all,
// missing teeth, the price commands (reset, euro, show or hide), the notes commands (date, text file),
// the zoom views, moving treatments between the trees, and the chart library's reports of what it
// added or changed. Each keeps the chart, the trees and the money line in step.
#include "app/folder/CancDial.h"
#include "app/folder/LayWindow.h"
#include "app/shell/Programma.h"
#include "core/Globali.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "platform/path/Path.h"
#include "platform/ui/Dialogs.h"

#include <QTextCursor>

#include <fstream>
#include <iterator>
#include <new>

namespace clinora::folder {

using dbkit::e_sec_type;

namespace {

core::TPrezziStruct* prezzi()
{
    return core::_PrezziStruct.get();
}

// The treatment kinds (none: an empty list).
const std::vector<std::string>& tipiDi(const ContestoCartelle& c)
{
    static const std::vector<std::string> nessuno;
    return c.tipi ? *c.tipi : nessuno;
}

// The tooth at the top of `item`'s parents.
core::Item* dente(core::Item* item)
{
    while (item && item->Padre())
        item = item->Padre();
    return item;
}

} // namespace

// ---- Operators ----

const core::TListBoxData* TLayWindow::datiOperatori(bool trasferisci)
{
    operatoriDati_ = ctx_.operatori ? *ctx_.operatori : core::TListBoxData{};
    if (trasferisci) {
        const int scelto = vista_->OperatoreScelto();
        if (layout_.operatori && scelto >= 0) operatoriDati_.Select(scelto);
    } else {
        operatoriDati_.Select(-1);
    }
    return &operatoriDati_;
}

const core::TListBoxData* TLayWindow::operatoriCambioStato()
{
    // Without the pane, or without "Cambio Operatore", the treatment keeps its operator.
    return datiOperatori(CambioOperatore != 0 && layout_.operatori);
}

// ---- Views and money ----

void TLayWindow::ScriviPrezzi() const
{
    if (core::TPrezziStruct* p = prezzi()) p->SetMessageBar();
}

void TLayWindow::SommaPrezzi(const core::Item* item)
{
    core::TPrezziStruct* p = prezzi();
    if (!p || !item) return;
    const auto somma = [p](const core::Item* i) {
        const double prezzo = core::GetPrezzo(i, p->Valuta);
        p->Preventivo += prezzo;
        if (i->Rec.Fatto == 1) p->CureFatte += prezzo;
        if (i->Rec.Convenzione != 0) p->PrevConv += prezzo;
    };
    somma(item);
    for (const auto& f : item->Figli())
        if (f->Azione() != core::Item::Cancellato) somma(f.get());
    p->Cambiato = true;
}

void TLayWindow::AggiornaViste(int tipo, core::Item* item, core::Item* altro)
{
    if (tipo == 2) {
        if (altro) SommaPrezzi(altro);
        ScriviPrezzi();
    } else if (tipo == 3 && item) {
        const core::Item* ultimo = item->Figli().empty() ? nullptr : item->Figli().back().get();
        if (ultimo) SommaPrezzi(ultimo);
        ScriviPrezzi();
    }
    vista_->AggiornaPrestazione(tipo, item);
    vista_->AggiornaAlberi(tipo, item, altro);
}

void TLayWindow::ricalcola()
{
    core::TPrezziStruct* p = prezzi();
    if (!p) return;
    items_.RicalcolaPrezzi(p);
    ScriviPrezzi();
}

// ---- Reports of the chart library ----

void TLayWindow::FiglioAggiunto(core::Item* padre)
{
    if (!padre || padre->Figli().empty()) return;
    EvPrestazioniAggiunte(2, padre, padre->Figli().back().get());
}

void TLayWindow::DenteAggiunto(core::Item* d)
{
    EvPrestazioniAggiunte(3, d);
}

void TLayWindow::ItemCambiato(core::Item* item)
{
    EvPrestazioneCambiata(item);
}

void TLayWindow::EvPrestazioniAggiunte(int tipo, core::Item* item, core::Item* altro)
{
    if (tipo != 2 || !layout_.terapie || !altro) {
        AggiornaViste(tipo, item, altro);
        return;
    }
    // With the trees, an entry of a tooth that the tree of its state does not hold yet brings the
    // whole tooth there.
    core::Item* d = dente(item);
    const bool presente = d && std::any_of(d->Figli().begin(), d->Figli().end(), [&](const auto& t) {
                              return t.get() != altro && t->Azione() != core::Item::Cancellato &&
                                     (t->Rec.Fatto == 0) == (altro->Rec.Fatto == 0);
                          });
    if (presente) {
        AggiornaViste(2, item, altro);
        return;
    }
    // The whole tooth comes into that tree; only the new entry adds to the summary.
    d->SetParziale(nullptr);
    SommaPrezzi(altro);
    ScriviPrezzi();
    vista_->AggiornaPrestazione(3, d);
    vista_->AggiornaAlberi(3, d, nullptr);
}

void TLayWindow::EvPrestazioneCambiata(core::Item* item)
{
    ScriviPrezzi();
    vista_->AggiornaPrestazione(0, item);
    vista_->AggiornaAlberi(0, item, nullptr);
}

int TLayWindow::EvSelezionaPrestazione(int tipo, core::Item* item)
{
    PrestazioneCorrente = item;
    if (!layout_.terapie) return 1;
    switch (tipo) {
    case 3:
        return 0;
    case 2: {
        // From the chart's pop-up: its parent, then itself, in the tree of its state.
        if (!item || item->Rec.Fatto == 2) return 0;
        const bool daFare = item->Rec.Fatto != 1;
        const std::optional<bool> padre =
            item->Padre() ? vista_->SelezionaNodo(daFare, item->Padre()) : std::optional<bool>(false);
        if (!padre) return 1; // no trees
        if (!*padre) {
            vista_->Beep();
            return 0;
        }
        return vista_->SelezionaNodo(daFare, item).value_or(true) ? 1 : 0;
    }
    case 1: {
        // From the chart: the tree of its state (a partly done one is still to do).
        if (!item) return 0;
        return vista_->SelezionaNodo(item->Rec.Fatto != 1, item).value_or(true) ? 1 : 0;
    }
    default:
        return 0;
    }
}

void TLayWindow::EvNuovaTerapiaZona(std::string_view zona)
{
    Attivita();
    const auto avviso = [this](const char* testo) {
        vista_->Beep();
        ui::messageBox(testo, "Attenzione", ui::Icon::Information, ui::Buttons::Ok, vista_->owner());
    };
    if (!PazienteAperto()) return;
    if (CartellaChiusa()) return avviso("Cartella clinica chiusa");
    if (!LockTenuto()) return avviso("Cartella clinica aperta da un altro utente");
    if (!ctx_.codici) return;
    const core::TListBoxData* operatori = datiOperatori(true);
    (void)items_.NuovaTerapia(this, *ctx_.codici, operatori, tipiDi(ctx_), zona); // always false
}

void TLayWindow::EvPrestazioniRidisegna()
{
    vista_->RidisegnaGrafico();
    if (layout_.terapie) vista_->RiempiAlberi();
}

// ---- Treatment commands ----

void TLayWindow::CmNuovaPrestazione()
{
    if (!Scrivibile() || !ctx_.codici) return;
    const core::TListBoxData* operatori = datiOperatori(true);
    PrestazioneCorrente = nullptr;
    (void)items_.NuovaTerapia(this, *ctx_.codici, operatori, tipiDi(ctx_), ""); // always false
}

void TLayWindow::CmAggiungi()
{
    core::Item* item = PrestazioneCorrente;
    if (!item || !Scrivibile()) return;
    const core::TListBoxData* operatori = datiOperatori(true);
    if (item->Aggiungi(vista_->owner(), operatori, tipiDi(ctx_), CartellaChiusa() ? 1 : 0))
        AggiornaViste(2, item, item->Figli().back().get());
}

void TLayWindow::CmModifica()
{
    core::Item* item = PrestazioneCorrente;
    if (!item || !LockTenuto()) return;
    const core::TListBoxData* operatori = datiOperatori(true);
    if (item->Modifica(vista_->owner(), operatori, tipiDi(ctx_), CartellaChiusa() ? 1 : 0))
        AggiornaViste(0, item, nullptr);
}

void TLayWindow::cambiaStato(core::Item* item, short nuovo, short vecchio)
{
    const core::TListBoxData* operatori = operatoriCambioStato();
    item->SetFatto(nuovo, vecchio, this, operatori, diario_.get());
    item->VerificaParziale(nuovo, vecchio, this);
    core::Item* padre = item->Padre();
    if (item->Livello() == 2 && padre && padre->Rec.Fatto != item->Rec.Fatto) padre->SetParziale(this);
}

void TLayWindow::CmFattoDaFare()
{
    core::Item* item = PrestazioneCorrente;
    if (!item || !Scrivibile()) return;
    const short vecchio = item->Rec.Fatto;
    bool fatto = vecchio == 1;
    if (vecchio == 2) {
        // Partly done: the pane with the focus says how it counts.
        const FuocoCartella f = vista_->Fuoco();
        if (f == FuocoCartella::Fatte)
            fatto = true;
        else if (f == FuocoCartella::DaFare || f == FuocoCartella::Grafico)
            fatto = false;
        else
            return;
    }
    const short nuovo = fatto ? 0 : 1;
    cambiaStato(item, nuovo, vecchio);
    AggiornaViste(0, item, nullptr);
    PrestazioneCorrente = nullptr;
}

void TLayWindow::SpostaFraAlberi(core::Item* item, bool daFare)
{
    if (!item || !PuoTrascinare()) return;
    Attivita();
    // From the to-do tree an entry goes to done; from the done tree back to to do. A partly done one
    // moves what the source tree lists of it.
    const short vecchio = daFare ? 0 : 1;
    // A tooth moves what the tree lists of it, whatever state it records itself.
    if (item->Livello() > 0 && item->Rec.Fatto != vecchio && item->Rec.Fatto != 2) return; // not listed
    cambiaStato(item, daFare ? 1 : 0, vecchio);
    AggiornaViste(0, item, nullptr);
}

void TLayWindow::CmElimina()
{
    core::Item* item = PrestazioneCorrente;
    if (!item || !Scrivibile()) return;
    ui::Box b;
    b.text =
        item->Rec.Dente + "-" + item->Rec.Terapia + " " + item->Rec.Descrizione + "\n\nCancellare il dato";
    b.caption = "Cancellazione";
    b.icon = ui::Icon::Question;
    b.buttons = ui::Buttons::OkCancel;
    b.owner = vista_->owner();
    if (ui::current().messageBox(b) == ui::Answer::Ok) {
        const short stato = item->Rec.Fatto;
        core::Item vuoto;
        vuoto.Rec.Fatto = stato;
        const std::string denteCancellato = dente(item)->Rec.Dente;
        AggiornaViste(1, item, &vuoto);
        items_.Cancella(item, stato, this, prezzi()); // `item` may be gone now
        PrestazioneCorrente = nullptr;
        vista_->RidisegnaGrafico();
        vista_->AggiornaPrestazione(1, nullptr);
        // The trees compare the tooth again (found by its teeth: it may be gone too).
        core::Item* rimasto = nullptr;
        for (const auto& d : items_.Denti())
            if (d->Rec.Dente == denteCancellato) rimasto = d.get();
        vista_->AggiornaAlberi(0, rimasto, nullptr);
    }
    ricalcola();
}

void TLayWindow::CmEliminaTutto()
{
    if (!Scrivibile()) return;
    TCancDial dialogo(vista_->owner());
    if (!esegui(dialogo)) return;
    core::TPrezziStruct* p = prezzi();
    const short cartella = elenco_.Corrente();
    if (dialogo.Clinica) {
        (void)items_.CancellaCartella(static_cast<short>(CodicePaziente), cartella); // a failure is told
        if (p) {
            p->Preventivo = p->PrevConv = p->CureFatte = 0;
            p->Cambiato = true;
        }
    }
    if (dialogo.Contabile) {
        (void)contab_.CancellaCartella(static_cast<short>(CodicePaziente), cartella); // a failure is told
        if (p) {
            p->Acconti = 0;
            p->Cambiato = true;
        }
    }
    SalvaPaziente();
    CaricaPrestazioni(static_cast<short>(CodicePaziente), cartella);
    ScriviPrezzi();
}

void TLayWindow::CmDentiMancanti()
{
    if (!Scrivibile()) return;
    if (!items_.DentiMancanti(vista_->owner(), RecordCartella.Mancanti)) return;
    vista_->RidisegnaGrafico();
    (void)cartelle_.SalvaAnamnesi(&RecordCartella, elenco_.Corrente()); // a refused write is told
}

void TLayWindow::CmAzzeraPrezzi()
{
    if (!Scrivibile()) return;
    if (ui::messageBox("Confermare l'azzeramento di tutti i prezzi in cartella clinica", "Conferma",
                       ui::Icon::Question, ui::Buttons::OkCancel, vista_->owner()) != ui::Answer::Ok)
        return;
    items_.AnnullaPrezzi(nullptr);
    if (core::TPrezziStruct* p = prezzi()) {
        p->Preventivo = p->PrevConv = p->CureFatte = 0;
        p->Cambiato = true;
    }
    SalvaPaziente();
    ScriviPrezzi();
}

void TLayWindow::CmConvertiEuro()
{
    // Only the holder of the patient converts: a copy read before another workstation converted and
    // saved would still be in lire, and dividing it again would write that over the euro amounts.
    if (!LockTenuto()) return;
    const auto chiedi = [this](const char* testo) {
        return ui::messageBox(testo, "Conferma conversione", ui::Icon::Question, ui::Buttons::YesNo,
                              vista_->owner()) == ui::Answer::Yes;
    };
    if (!chiedi("Confermi la conversione dei prezzi in Lire ad Euro della cartella corrente?")) return;
    if (CartellaChiusa() &&
        !chiedi("La cartelle è attualmente chiusa.\n\nConfermi comunque la conversione in Euro?"))
        return;
    items_.Conv2Euro(nullptr);
    core::TPrezziStruct* p = prezzi();
    if (p && !p->isEuro()) {
        p->Valuta = "E";
        // The agreement part too: left in lire it would be read as euro.
        for (double* importo : {&p->Preventivo, &p->PrevConv, &p->Acconti, &p->CureFatte, &p->ScontoImporto})
            (void)dbkit::ConvertiPrezzo(*importo, "E", "");
        p->Cambiato = true;
        ScriviPrezzi();
    }
    // Saved as an open folder, once: the conversion must reach the table.
    const std::int16_t chiusa = RecordCartella.Disattiva;
    RecordCartella.Disattiva = 0;
    SalvaPaziente();
    RecordCartella.Disattiva = chiusa;
    (void)contab_.Conv2Euro(); // a refused write is told
    PrestazioneCorrente = nullptr;
}

void TLayWindow::CmAttivaPrezzi()
{
    core::TPrezziStruct* p = prezzi();
    if (!p) return;
    if (shell::Impostazioni(e_sec_type::Utente).readInt(kSezioneDesktop, "prezzitool", 0) == 1)
        p->Visibile = false;
    else if (!shell::Impostazioni(e_sec_type::Password).readString("Password", "3", "").empty())
        p->Visibile = false;
    else
        p->Visibile = !p->Visibile;
    ScriviPrezzi();
}

// ---- Notes ----

void TLayWindow::CmInserisciData()
{
    if (!Scrivibile()) return;
    (void)vista_->InserisciNote(dbkit::TData::today().text());
}

void TLayWindow::CmInserisciTesto()
{
    if (!Scrivibile()) return;
    std::filesystem::path cartella;
    if (dbkit::CFileIni* ini = dbkit::cFileIni())
        cartella = path::toNative(ini->ChangeCartella(e_sec_type::Lettere, "Varie", true, true));
    ui::FileRequest r;
    r.folder = cartella;
    r.filters = {{"File testo", {"*.txt"}}};
    r.defaultSuffix = "txt";
    r.owner = vista_->owner();
    ++dialoghi_;
    const std::optional<ui::FileChoice> scelta = ui::current().openFile(r);
    --dialoghi_;
    fineDialogo();
    if (!scelta) return;
    const std::string nome = scelta->path.filename().string();
    std::ifstream f(scelta->path, std::ios::binary);
    if (!f) {
        ui::messageBox("Impossibile aprire il file", nome, ui::Icon::None, ui::Buttons::Ok, vista_->owner());
        return;
    }
    std::string testo;
    try {
        testo.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    } catch (const std::bad_alloc&) {
        ui::messageBox("Memoria insufficiente", nome, ui::Icon::None, ui::Buttons::Ok, vista_->owner());
        return;
    }
    // The text ends at its first zero byte, as a zeroed block read whole would.
    if (const auto zero = testo.find('\0'); zero != std::string::npos) testo.resize(zero);
    (void)vista_->InserisciNote(testo);
}

// ---- Zoom ----

void TLayWindow::CmZoom()
{
    vista_->ZoomGrafico();
}

void TLayWindow::CmZoomTutte()
{
    if (LockTenuto()) SalvaPaziente();
    const std::string tipo = ctx_.tipi && !ctx_.tipi->empty() ? ctx_.tipi->front() : std::string();
    PrestazioneCorrente = nullptr;
    (void)items_.Carica(static_cast<short>(CodicePaziente), -1, tipo); // told by the engine's report
    vista_->RidisegnaGrafico();
    vista_->ZoomGrafico();
    (void)items_.Carica(static_cast<short>(CodicePaziente), elenco_.Corrente(), tipo);
    vista_->RidisegnaGrafico();
}

} // namespace clinora::folder
