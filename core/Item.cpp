// The chart's nodes: structure, money moves, done states, storage and the clipboard block.
#include "core/Item.h"

#include "core/ArrayOfItem.h"
#include "core/Globali.h"
#include "core/ModTerapieDialog.h"
#include "core/TestiPaziente.h"
#include "dbkit/Data.h"
#include "dbkit/Money.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <utility>

namespace clinora::core {

namespace {

// ---- The default target of the money moves: the process summary ----

class RiepilogoProcesso final : public RiepilogoPrezzi
{
public:
    // May be null while there is no process summary; Muovi then does nothing.
    TPrezziStruct* Prezzi() override { return _PrezziStruct.get(); }
};

RiepilogoProcesso& riepilogoProcesso()
{
    static RiepilogoProcesso r;
    return r;
}

// Holds the installed target, null meaning the process summary. It is handed out by reference so
// that InstallaRiepilogo can swap it in place.
RiepilogoPrezzi*& riepilogoInstallato()
{
    static RiepilogoPrezzi* r = nullptr;
    return r;
}

bool escluso(const TClinicaRec& rec)
{
    return rec.Stato != 0;
}

// The record's price in `valuta`, 0 when excluded.
double prezzoIn(const TClinicaRec& rec, std::string_view valuta)
{
    if (escluso(rec) || rec.Prezzo == 0) return 0;
    // ConvertiPrezzo changes the amount it is given, so it works on a copy and the record keeps
    // its own price.
    double p = rec.Prezzo;
    return dbkit::ConvertiPrezzo(p, valuta, rec.Valuta);
}

// The due-date flag of the summary in force: treatments done then do not follow treatment changes.
bool scadenze()
{
    // Without a summary the flag reads as off; the money moves are then attempted and Muovi drops
    // them.
    const TPrezziStruct* p = Riepilogo().Prezzi();
    return p && p->Clin_Scad != 0;
}

void muovi(VocePrezzi voce, double importo, std::string_view valuta)
{
    // A zero move is dropped here, so it does not mark the summary as changed.
    if (importo != 0) Riepilogo().Muovi(voce, importo, valuta);
}

std::string oggi()
{
    return dbkit::TData::today().text();
}

} // namespace

// Adds a signed amount to one of the three totals; a negative one takes money back. The amount
// travels with its currency because it may differ from the summary's.
void RiepilogoPrezzi::Muovi(VocePrezzi voce, double importo, std::string_view valuta)
{
    TPrezziStruct* p = Prezzi();
    if (!p) return;
    double& campo = voce == VocePrezzi::Preventivo ? p->Preventivo
                    : voce == VocePrezzi::PrevConv ? p->PrevConv
                                                   : p->CureFatte;
    dbkit::SommaPrezzo(campo, p->Valuta, importo, valuta);
    p->Cambiato = true;
    p->SetMessageBar();
}

// Returns the previous target so that the caller can put it back later. Nothing here deletes
// either one: the installed object must stay alive until it is replaced.
RiepilogoPrezzi* InstallaRiepilogo(RiepilogoPrezzi* riepilogo)
{
    return std::exchange(riepilogoInstallato(), riepilogo);
}

RiepilogoPrezzi& Riepilogo()
{
    RiepilogoPrezzi* r = riepilogoInstallato();
    return r ? *r : riepilogoProcesso();
}

// ---- Prices ----

double GetPrezzo(const Item* item, std::string_view valuta)
{
    return item ? prezzoIn(item->Rec, valuta) : 0;
}

namespace {

// Sums the node and its direct children, not deeper levels. A treatment of 100 with children of 30
// and 20, the latter marked Cancellato, gives 130. The node itself counts whatever its azione_ is.
double totale(const Item* item, std::string_view valuta, bool soloFatti)
{
    if (!item) return 0;
    double somma = 0;
    auto aggiungi = [&](const Item& n) {
        if (soloFatti && n.Rec.Fatto != 1) return;
        // Each entry converted from its own currency: children in another currency than their
        // parent count at their worth.
        double p = prezzoIn(n.Rec, valuta);
        somma += p;
    };
    aggiungi(*item);
    for (const auto& f : item->Figli())
        if (f->Azione() != Item::Cancellato) aggiungi(*f);
    // Rounding is done once, on the sum, so that the errors of single conversions do not pile up.
    return dbkit::isEuro(valuta) ? dbkit::RoundTo(somma) : dbkit::RoundToWhole(somma);
}

} // namespace

double GetPrezzoTotale(const Item* item, std::string_view valuta)
{
    return totale(item, valuta, false);
}
double GetPrezzoTotaleFatto(const Item* item, std::string_view valuta)
{
    return totale(item, valuta, true);
}

// ---- Construction and structure ----

Item::Item() = default;

// A deep copy: each child is copied in turn with this node as its parent. Level and azione_ come
// from the source, so pending inserts and deletions are still pending in the copy.
Item::Item(const Item* sorgente, Item* padre) : padre_(padre)
{
    if (!sorgente) return;
    livello_ = sorgente->livello_;
    azione_ = sorgente->azione_;
    Rec = sorgente->Rec;
    figli_.reserve(sorgente->figli_.size());
    for (const auto& f : sorgente->figli_)
        figli_.push_back(std::make_unique<Item>(f.get(), this));
}

// Under a parent the node takes the whole record and sits one level deeper. Without one it stands
// for a tooth, and only Dente is taken from the record.
Item::Item(const TClinicaRec& rec, Item* padre) : padre_(padre)
{
    if (padre) {
        Rec = rec;
        livello_ = static_cast<short>(padre->livello_ + 1);
    } else {
        Rec.Dente = rec.Dente;
    }
}

// The returned pointer stays good when more children are added, because the vector holds pointers
// to the nodes and not the nodes. The caller sets azione_, as CopiaArray and Aggiungi do.
Item* Item::AggiungiDato(const TClinicaRec& rec)
{
    figli_.push_back(std::make_unique<Item>(rec, this));
    return figli_.back().get();
}

// One more than the highest number among the children, those marked Cancellato included: 1, 2 and
// 5 give 6, no children give 1. The sum is made in 32 bits and capped at 32767, so it cannot wrap
// to a negative number.
std::int16_t Item::ProssimoProgressivo() const
{
    std::int32_t massimo = 0;
    for (const auto& f : figli_)
        massimo = std::max<std::int32_t>(massimo, f->Rec.Progressivo);
    return static_cast<std::int16_t>(
        std::min<std::int32_t>(massimo + 1, std::numeric_limits<std::int16_t>::max()));
}

void Item::CopiaArray(const std::vector<std::unique_ptr<Item>>& sorgente, FinestraCartella* finestra)
{
    for (const auto& s : sorgente) {
        Item* nuovo = AggiungiDato(s->Rec);
        // The nested copies get no window, so notices are sent just for the children added at the
        // outermost level.
        nuovo->CopiaArray(s->figli_, nullptr);
        nuovo->SetAzione(Nuovo);
        if (finestra && azione_ != Cancellato) finestra->FiglioAggiunto(this);
    }
    // A deleted tooth comes back into use when something is pasted on it. The state is assigned
    // directly because SetAzione refuses to leave Cancellato. The window hears of the tooth once,
    // at the end, which is why the loop above sends no notice for its children.
    if (!padre_ && azione_ == Cancellato) {
        azione_ = Salvato;
        if (finestra) finestra->DenteAggiunto(this);
    }
}

// Ownership passes to the caller, and dropping the result destroys the whole subtree, as Distruggi
// does. Null when the node is not a direct child.
std::unique_ptr<Item> Item::Stacca(const Item* figlio)
{
    auto it = std::find_if(figli_.begin(), figli_.end(), [&](const auto& f) { return f.get() == figlio; });
    if (it == figli_.end()) return nullptr;
    std::unique_ptr<Item> fuori = std::move(*it);
    figli_.erase(it);
    fuori->padre_ = nullptr;
    return fuori;
}

// Removes nodes from memory at once, leaving no Cancellato mark for Salva to act on. With fatto 2,
// or when the child's own state matches, the child goes with all below it; otherwise just its
// descendants in that state go.
void Item::Distruggi(Item* figlio, short fatto)
{
    if (!figlio) return;
    if (fatto == 2 || figlio->Rec.Fatto == fatto) {
        Stacca(figlio);
        return;
    }
    // The matches are collected first because Distruggi erases from the very vector being walked.
    std::vector<Item*> nipoti;
    for (const auto& n : figlio->figli_)
        if (n->Rec.Fatto == fatto) nipoti.push_back(n.get());
    for (Item* n : nipoti)
        figlio->Distruggi(n, fatto);
}

bool Item::HasItem() const
{
    return std::any_of(figli_.begin(), figli_.end(), [](const auto& f) { return f->azione_ != Cancellato; });
}

// Children marked Cancellato count here, unlike in HasItem.
bool Item::IsOneOfSameType(short fatto) const
{
    return std::any_of(figli_.begin(), figli_.end(), [&](const auto& f) { return f->Rec.Fatto == fatto; });
}

void Item::SetAzione(azione a)
{
    // A new node must stay Nuovo or Salva would update a record that was not inserted yet, and a
    // deleted one must not come back through an edit. The return also leaves the children of such
    // a node untouched.
    if (azione_ == Cancellato || azione_ == Nuovo) return;
    azione_ = a;
    for (auto& f : figli_)
        f->SetAzione(a);
}

std::vector<int> Item::ComandiPopup() const
{
    namespace c = comandoItem;
    // The entries follow what the commands accept: Modifica refuses level 0 and Aggiungi works on
    // level 1 alone.
    std::vector<int> comandi{c::Fatto};
    if (livello_ != 0) comandi.push_back(c::Modifica);
    if (livello_ == 1) comandi.push_back(c::Aggiungi);
    comandi.insert(comandi.end(), {0, c::Elimina, 0, c::NuovaTerapia});
    return comandi;
}

std::string Item::Testo() const
{
    switch (livello_) {
    case 0:
        return Rec.Dente;
    case 1:
        return Rec.Terapia + "-" + Rec.Descrizione;
    case 2:
        // A done entry shows the day it was done, the others their own date.
        return (Rec.Fatto == 1 ? Rec.DataFatto : Rec.Data) + " " + Rec.Descrizione;
    default:
        return {};
    }
}

std::ostream& operator<<(std::ostream& os, const Item& item)
{
    return os << item.Testo();
}

// ---- Editing ----

void Item::RegolaFatto(TClinicaRec& rec, short nuovo, short vecchio)
{
    // Callers run this before they write the new state into rec.Fatto, because the branch below
    // still tests the old one. A partial node (2) has nothing to take back: SetParziale did that
    // already. The date is set even when the due-date flag holds the money still.
    if (nuovo == 1) {
        rec.DataFatto = oggi();
        if (!scadenze()) muovi(VocePrezzi::CureFatte, prezzoIn(rec, rec.Valuta), rec.Valuta);
    } else if (vecchio == 1 && rec.Fatto != 2 && !scadenze()) {
        muovi(VocePrezzi::CureFatte, -prezzoIn(rec, rec.Valuta), rec.Valuta);
        rec.DataFatto.clear();
    }
}

void Item::MuoviModifica(const TClinicaRec& vecchio, const TClinicaRec& nuovo)
{
    // Both prices in the summary's currency before any difference is taken: the edit may have
    // changed the currency as well as the amount.
    const TPrezziStruct* p = Riepilogo().Prezzi();
    // Without a summary any currency will do, since the moves are dropped.
    const std::string valuta = p ? p->Valuta : nuovo.Valuta;
    // p0 is already 0 when the old record was excluded, while p1 is the plain new price; the cases
    // below rely on this.
    const double p0 = prezzoIn(vecchio, valuta);
    double p1 = nuovo.Prezzo;
    dbkit::ConvertiPrezzo(p1, valuta, nuovo.Valuta);
    const bool s0 = escluso(vecchio), s1 = escluso(nuovo);
    const bool c0 = vecchio.Convenzione != 0, c1 = nuovo.Convenzione != 0;
    const bool fatto = vecchio.Fatto == 1 && !scadenze();

    if (s0 && s1) return;
    // The record has just been excluded: its old price leaves every total it was counted in, and
    // the new price plays no part.
    if (s1) {
        muovi(VocePrezzi::Preventivo, -p0, valuta);
        if (c0) muovi(VocePrezzi::PrevConv, -p0, valuta);
        if (fatto) muovi(VocePrezzi::CureFatte, -p0, valuta);
        return;
    }
    // Covers a changed price and also a record no longer excluded, where p0 is 0 and the
    // difference is the full new price.
    if (p1 != p0) {
        const double d = p1 - p0;
        muovi(VocePrezzi::Preventivo, d, valuta);
        if (c1) muovi(VocePrezzi::PrevConv, d, valuta);
        if (fatto) muovi(VocePrezzi::CureFatte, d, valuta);
    }
    // Completes a change of Convenzione. From 100 outside to 120 inside, the difference above put
    // 20 into PrevConv and this adds 100, making 120. From 100 inside to 120 outside, nothing was
    // added above and this takes out the old 100.
    if (c0 != c1) muovi(VocePrezzi::PrevConv, c1 ? p0 : -p0, valuta);
}

bool Item::Modifica(ui::Owner owner, const TListBoxData* operatori, const std::vector<std::string>& tipi,
                    short readOnly)
{
    if (livello_ == 0) {
        ui::messageBox("Impossibile modificare\n\nl'elemento selezionato", "Modifica", ui::Icon::Information,
                       ui::Buttons::Ok, owner);
        return false;
    }
    // The dialog edits a copy, so Cancel leaves Rec as it was and MuoviModifica can still compare
    // old with new. The totals must be moved before Rec is overwritten.
    TClinicaRec nuovo = Rec;
    const double tot = figli_.empty() ? 0 : GetPrezzoTotale(this, Rec.Valuta);
    TModTerapieDialog dialogo(owner, operatori, tipi, nuovo, livello_, readOnly, tot);
    if (!ui::dialogs().run(dialogo)) return false;
    MuoviModifica(Rec, nuovo);
    Rec = nuovo;
    segnaModificato();
    return true;
}

// Takes over every field of the other node's record, Auto and Fatto included, and moves the totals
// by the difference. A null node changes nothing and still counts as success.
bool Item::Modifica(const Item* altro)
{
    if (!altro) return true;
    TClinicaRec nuovo = altro->Rec;
    TClinicaRec vecchio = Rec;
    vecchio.Fatto = Rec.Fatto;
    MuoviModifica(vecchio, nuovo);
    Rec = nuovo;
    segnaModificato();
    return true;
}

bool Item::Aggiungi(ui::Owner owner, const TListBoxData* operatori, const std::vector<std::string>& tipi,
                    short readOnly)
{
    if (livello_ == 0) return false;
    if (livello_ != 1) {
        ui::messageBox("Impossibile aggiungere una prestazione\n\nall'elemento selezionato", "Aggiungi",
                       ui::Icon::Information, ui::Buttons::Ok, owner);
        return false;
    }
    TClinicaRec rec;
    rec.Dente = Rec.Dente;
    rec.Fatto = 2;
    const int sel = operatori ? operatori->GetSelIndex() : -1;
    // The operator selected in the list signs the entry; with no list or no selection it is the
    // one GetSiglaOp gives.
    rec.Dottore = sel >= 0 ? SiglaOperatore(operatori->Strings[static_cast<std::size_t>(sel)]) : GetSiglaOp();
    rec.Data = oggi();
    rec.Terapia = Rec.Terapia;
    rec.Tipo = Rec.Tipo;
    rec.Valuta = Rec.Valuta;
    TModTerapieDialog dialogo(owner, operatori, tipi, rec, 2, readOnly, 0);
    dialogo.caption = TModTerapieDialog::kCaptionAggiungi;
    if (!ui::dialogs().run(dialogo)) return false;
    // State 2 served just while the dialog ran. The entry now follows its treatment: done under a
    // done one, not done under one that is partial or not done.
    rec.Fatto = Rec.Fatto == 2 ? 0 : Rec.Fatto;
    rec.Progressivo = ProssimoProgressivo();
    rec.Link = Rec.Link;
    // Auto 0 means no stored record yet; Salva tests it before deleting.
    rec.Auto = 0;
    Item* figlio = AggiungiDato(rec);
    figlio->azione_ = Nuovo;
    return true;
}

// ---- Done state ----

void Item::SetFatto(short nuovo, short vecchio, FinestraCartella* finestra, const TListBoxData* operatori,
                    DiarioClinico* diario)
{
    // Only a node in the old state changes; its children are examined one by one all the same.
    if (Rec.Fatto == vecchio) segnaFatto(nuovo, vecchio, finestra, operatori, diario);
    // Deleted children are passed over, so their prices do not move the totals.
    for (auto& f : figli_)
        if (f->azione_ != Cancellato) f->SetFatto(nuovo, vecchio, finestra, operatori, diario);
}

void Item::segnaFatto(short nuovo, short vecchio, FinestraCartella* finestra, const TListBoxData* operatori,
                      DiarioClinico* diario)
{
    // This must come before the assignment below, as RegolaFatto looks at the state being left.
    RegolaFatto(Rec, nuovo, vecchio);
    Rec.Fatto = nuovo;
    segnaModificato();
    if (finestra) finestra->ItemCambiato(this);

    if (livello_ != 0 && operatori) {
        const int sel = operatori->GetSelIndex();
        const std::string riga = sel >= 0 ? operatori->Strings[static_cast<std::size_t>(sel)] : std::string();
        if (!riga.empty() && SiglaOperatore(riga) != Rec.Dottore) {
            // A zero conferma_cambio_op reassigns the entry without asking; otherwise the user
            // decides. The question comes up only when the selected operator differs from the one
            // on the record.
            bool cambia = ArrayOfItem::conferma_cambio_op == 0;
            if (!cambia) {
                const std::string domanda = "Assegnare la prestazione " + Rec.Terapia + " - " +
                                            Rec.Descrizione + "\n\ndall'operatore " + Rec.Dottore +
                                            " all'operatore " + riga;
                cambia = ui::messageBox(domanda, "", ui::Icon::None, ui::Buttons::YesNo,
                                        finestra ? finestra->owner() : ui::Owner{}) == ui::Answer::Yes;
            }
            if (cambia) {
                Rec.Dottore = SiglaOperatore(riga);
                // The colour goes with the operator, so both change together.
                Rec.Colore = static_cast<std::int32_t>(operatori->GetItemData(sel));
            }
        }
    }
    // Only the passage to done writes a diary line, and only for an entry with a description. A
    // nonzero riporta_descrizione puts Terapia in the line, zero puts Descrizione.
    if (nuovo == 1 && !Rec.Descrizione.empty() && ArrayOfItem::in_diario_clinico != 0 && diario) {
        const std::string& cosa = ArrayOfItem::riporta_descrizione != 0 ? Rec.Terapia : Rec.Descrizione;
        diario->AggiungiRiga(oggi() + "\t" + cosa + " su " + Rec.Dente + "\r\n", "Arial");
    }
}

// Sets the state on the whole subtree whatever it was before, deleted nodes included, and moves no
// money, changes no date and writes no diary line. The longer overload does those things.
void Item::SetFatto(short fatto, FinestraCartella* finestra)
{
    Rec.Fatto = fatto;
    segnaModificato();
    if (finestra) finestra->ItemCambiato(this);
    for (auto& f : figli_)
        f->SetFatto(fatto, finestra);
}

void Item::SetParziale(FinestraCartella* finestra)
{
    if (Rec.Fatto != 2) segnaModificato();
    // The price of a done node is taken back while Rec.Fatto is still 1: with 2 already written,
    // RegolaFatto would skip it. Without a window the totals stay as they are.
    if (finestra && Rec.Fatto == 1 && azione_ != Cancellato && Rec.Prezzo != 0) RegolaFatto(Rec, 2, 1);
    Rec.Fatto = 2;
    if (finestra) finestra->ItemCambiato(this);
}

// The work is done on level 1: a tooth passes the call down to its treatments, an entry passes it
// up to its own treatment. The treatment takes the new state once all its children not deleted
// have it.
void Item::VerificaParziale(short nuovo, short vecchio, FinestraCartella* finestra)
{
    if (livello_ == 0) {
        for (auto& f : figli_)
            f->VerificaParziale(nuovo, vecchio, finestra);
        return;
    }
    if (livello_ == 2) {
        if (padre_) padre_->VerificaParziale(nuovo, vecchio, finestra);
        return;
    }
    if (figli_.empty() || Rec.Fatto == nuovo) return;
    bool tutti = false;
    for (const auto& f : figli_) {
        if (f->azione_ == Cancellato) continue;
        if (f->Rec.Fatto != nuovo) return;
        // Set by the first live child, so a treatment whose children are all deleted keeps its
        // state.
        tutti = true;
    }
    if (!tutti) return;
    RegolaFatto(Rec, nuovo, vecchio);
    Rec.Fatto = nuovo;
    segnaModificato();
    if (finestra) finestra->ItemCambiato(this);
}

// Finds the state shared by the live children and gives it to the node; with mixed states or no
// live child nothing changes. Children 1, 1 and a deleted 0 make the node 1.
void Item::VerificaParzialeItem(FinestraCartella* finestra)
{
    std::optional<short> comune;
    for (const auto& f : figli_) {
        if (f->azione_ == Cancellato) continue;
        if (!comune)
            comune = f->Rec.Fatto;
        else if (*comune != f->Rec.Fatto)
            return;
    }
    if (!comune) return;
    // The old state is passed as 2, so the node is expected to be partial: its price is then not
    // in CureFatte, and becoming done adds it once.
    RegolaFatto(Rec, *comune, 2);
    Rec.Fatto = *comune;
    segnaModificato();
    if (finestra) finestra->ItemCambiato(this);
}

// Marks for deletion what is in the given state. When another state except partial turns up, it is
// reported through altro, which is otherwise left as the caller set it.
void Item::Cancella(short fatto, short& altro)
{
    if (Rec.Fatto == fatto) {
        if (azione_ != Nuovo) azione_ = Cancellato;
    } else if (Rec.Fatto != 2) {
        altro = Rec.Fatto;
    }
    // Walking backwards lets a child be erased without shifting those still to visit. A new child
    // has no stored record, so it is dropped outright with all below it instead of being marked.
    for (std::size_t i = figli_.size(); i-- > 0;) {
        Item* f = figli_[i].get();
        if (f->azione_ != Nuovo)
            f->Cancella(fatto, altro);
        else if (f->Rec.Fatto == fatto)
            figli_.erase(figli_.begin() + static_cast<std::ptrdiff_t>(i));
        else if (f->Rec.Fatto != 2)
            altro = f->Rec.Fatto;
    }
}

// ---- Storage ----

bool Item::Salva(Database& db, std::uint32_t etaSesso)
{
    // The root stands for the tooth and has no record of its own to write.
    if (padre_) {
        switch (azione_) {
        case Modificato:
            if (!db.ModificaRecord(&Rec)) return false;
            azione_ = Salvato;
            break;
        case Cancellato:
            // Auto is cleared after the deletion, so a second Salva does not delete the same
            // record again. The node itself stays in the tree as Cancellato.
            if (Rec.Auto != 0) {
                if (!db.CancellaRecord(&Rec)) return false;
                Rec.Auto = 0;
            }
            break;
        case Nuovo:
            if (!db.NuovoRecord(&Rec, etaSesso)) return false;
            azione_ = Salvato;
            break;
        case Salvato:
            break;
        }
    }
    // The first failure stops the walk. Nodes already written are Salvato by then, so another call
    // takes up just the ones that remain.
    for (auto& f : figli_)
        if (!f->Salva(db, etaSesso)) return false;
    return true;
}

// ---- Clipboard block ----
//
// Header: "CLNRCART", format version (16 bits), level copied (16 bits), record count (32 bits).
// A record: the texts zero-ended in their room (in the order of the table below), then the price as
// the 64 bits of a double and the 16- and 32-bit numbers, little-endian.

namespace {

constexpr char kMagia[8] = {'C', 'L', 'N', 'R', 'C', 'A', 'R', 'T'};
// Must change with any change to the slot layout, since LeggiBloccoCartella accepts this number
// alone.
constexpr std::uint16_t kVersione = 1;

// Room for n characters at the four bytes UTF-8 needs at most, plus the ending zero: 3 characters
// take 13 bytes.
constexpr std::size_t stanza(std::size_t caratteri)
{
    return caratteri * 4 + 1;
}

struct CampoTesto
{
    std::string TClinicaRec::*campo;
    std::size_t caratteri;
};
using L = LarghezzeClinica;
// The order here is the layout of the block: size, writing and reading all walk this table. Moving
// or widening an entry changes the format.
const CampoTesto kTesti[] = {
    {&TClinicaRec::Dente, L::Dente},
    {&TClinicaRec::Terapia, L::Terapia},
    {&TClinicaRec::Descrizione, L::Descrizione},
    {&TClinicaRec::Data, L::Data},
    {&TClinicaRec::DataFatto, L::Data},
    {&TClinicaRec::Dottore, L::Dottore},
    {&TClinicaRec::Tempo, L::Tempo},
    {&TClinicaRec::Tipo, L::Tipo},
    {&TClinicaRec::Valuta, L::Valuta},
    {&TClinicaRec::Note, L::Note},
};
// In the order of scriviSlot: Prezzo, Fatto, Progressivo, Colore, Auto, Link, Stato, Convenzione,
// 26 bytes in all. A number added there must be added here and in leggiSlot.
constexpr std::size_t kNumeri = 8 + 2 + 2 + 4 + 4 + 2 + 2 + 2;

std::size_t dimensioneTesti()
{
    std::size_t n = 0;
    for (const auto& t : kTesti)
        n += stanza(t.caratteri);
    return n;
}

template <class T> void scriviNumero(std::uint8_t*& p, T v)
{
    using U = std::make_unsigned_t<T>;
    // The unsigned type keeps the shifts free of sign bits. The low byte goes first on every
    // machine: 0x0102 is written as 02 01, and p ends after the last byte.
    U u = static_cast<U>(v);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        *p++ = static_cast<std::uint8_t>(u & 0xFF);
        u = static_cast<U>(u >> 8);
    }
}

// The inverse of scriviNumero, moving p on in the same way. The caller must know that enough bytes
// remain.
template <class T> T leggiNumero(const std::uint8_t*& p)
{
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u = static_cast<U>(u | (static_cast<U>(p[i]) << (8 * i)));
    p += sizeof(T);
    return static_cast<T>(u);
}

// The text cut to `n` characters, never inside a character.
std::string taglia(std::string_view testo, std::size_t n)
{
    std::size_t car = 0, i = 0;
    while (i < testo.size() && car < n) {
        const auto c = static_cast<unsigned char>(testo[i]);
        // The first byte tells the length: 0xC3 shifted right by 5 is 6, hence two bytes. A byte
        // that starts no valid character counts as one, so the loop always moves on.
        std::size_t l = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        i = std::min(testo.size(), i + l);
        ++car;
    }
    return std::string(testo.substr(0, i));
}

std::size_t caratteri(std::string_view testo)
{
    std::size_t n = 0;
    for (char c : testo)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

void scriviSlot(const TClinicaRec& r, std::uint8_t* p)
{
    for (const auto& t : kTesti) {
        const std::string s = taglia(r.*(t.campo), t.caratteri);
        // No ending zero is copied: bloccoIn has filled the slot with zeros, and taglia leaves at
        // least the last byte of the room free.
        std::memcpy(p, s.data(), s.size());
        p += stanza(t.caratteri);
    }
    scriviNumero(p, std::bit_cast<std::uint64_t>(r.Prezzo));
    scriviNumero(p, r.Fatto);
    scriviNumero(p, r.Progressivo);
    scriviNumero(p, r.Colore);
    scriviNumero(p, r.Auto);
    scriviNumero(p, r.Link);
    scriviNumero(p, r.Stato);
    scriviNumero(p, r.Convenzione);
}

bool leggiSlot(const std::uint8_t* p, TClinicaRec& r, std::string& errore)
{
    for (const auto& t : kTesti) {
        const std::size_t room = stanza(t.caratteri);
        // The search for the zero is held to this field's room, so a text without an end cannot
        // run into the next field.
        const void* zero = std::memchr(p, 0, room);
        if (!zero) {
            errore = "testo senza terminazione";
            return false;
        }
        std::string s(reinterpret_cast<const char*>(p), static_cast<const std::uint8_t*>(zero) - p);
        if (!text::isValidUtf8(s) || caratteri(s) > t.caratteri) {
            errore = "testo non valido o troppo lungo";
            return false;
        }
        r.*(t.campo) = std::move(s);
        p += room;
    }
    // The numbers must be read in the order scriviSlot wrote them, as each call moves p on.
    r.Prezzo = std::bit_cast<double>(leggiNumero<std::uint64_t>(p));
    r.Fatto = leggiNumero<std::int16_t>(p);
    r.Progressivo = leggiNumero<std::int16_t>(p);
    r.Colore = leggiNumero<std::int32_t>(p);
    r.Auto = leggiNumero<std::uint32_t>(p);
    r.Link = leggiNumero<std::int16_t>(p);
    r.Stato = leggiNumero<std::int16_t>(p);
    r.Convenzione = leggiNumero<std::int16_t>(p);
    // The finite check is needed by itself: a NaN compares false with the limit and would pass it.
    if (!std::isfinite(r.Prezzo) || std::fabs(r.Prezzo) > 1e13) {
        errore = "prezzo fuori misura";
        return false;
    }
    if (r.Fatto < 0 || r.Fatto > 2 || r.Progressivo < 0 || r.Link < 0 || r.Stato < 0 || r.Stato > 1 ||
        r.Convenzione < 0 || r.Convenzione > 1) {
        errore = "stato non valido";
        return false;
    }
    if (!r.Valuta.empty() && r.Valuta != "E" && r.Valuta != "L") {
        errore = "valuta non valida";
        return false;
    }
    // An empty date is accepted, for instance the DataFatto of an entry not yet done; any other
    // text must be a valid date.
    for (const std::string* d : {&r.Data, &r.DataFatto})
        if (!d->empty() && !dbkit::TData::fromText(*d).isValid()) {
            errore = "data non valida";
            return false;
        }
    return true;
}

} // namespace

std::size_t DimensioneSlotCartella()
{
    return dimensioneTesti() + kNumeri;
}

// Appends the node's slot and then those of its children, each followed by its own descendants. A
// deleted child is left out together with all below it.
void Item::bloccoIn(std::vector<std::uint8_t>& dati) const
{
    // An offset is kept and not a pointer, because resize may move the buffer.
    const std::size_t at = dati.size();
    dati.resize(at + DimensioneSlotCartella(), 0);
    scriviSlot(Rec, dati.data() + at);
    for (const auto& f : figli_)
        if (f->azione_ != Cancellato) f->bloccoIn(dati);
}

std::vector<std::uint8_t> Item::Blocco() const
{
    // Space for the header is set aside first and filled in last, as the record count is known
    // only from the final size.
    std::vector<std::uint8_t> dati(kTestataCartella, 0);
    bloccoIn(dati);
    std::uint8_t* p = dati.data();
    std::memcpy(p, kMagia, sizeof kMagia);
    p += sizeof kMagia;
    scriviNumero(p, kVersione);
    scriviNumero(p, static_cast<std::uint16_t>(livello_));
    scriviNumero(p, static_cast<std::uint32_t>((dati.size() - kTestataCartella) / DimensioneSlotCartella()));
    return dati;
}

bool Item::ToClipboard() const
{
    ui::ClipboardContent c;
    // The plain text carries just the level as a number; the records travel in the block under
    // kFormatoCartella.
    c.text = std::to_string(livello_);
    c.items.push_back({std::string(kFormatoCartella), Blocco()});
    return ui::current().setClipboard(c);
}

std::optional<BloccoCartella> LeggiBloccoCartella(std::span<const std::uint8_t> dati, std::string* errore)
{
    std::string perche;
    auto rifiuta = [&](std::string testo) -> std::optional<BloccoCartella> {
        if (errore) *errore = std::move(testo);
        return std::nullopt;
    };
    const std::size_t slot = DimensioneSlotCartella();
    // Checked before anything is read: the header and at least one slot must be there, so the
    // reads below stay inside the data.
    if (dati.size() < kTestataCartella + slot) return rifiuta("blocco troppo corto");
    if (std::memcmp(dati.data(), kMagia, sizeof kMagia) != 0) return rifiuta("blocco di formato sconosciuto");
    const std::uint8_t* p = dati.data() + sizeof kMagia;
    const auto versione = leggiNumero<std::uint16_t>(p);
    const auto livello = leggiNumero<std::uint16_t>(p);
    const auto numero = leggiNumero<std::uint32_t>(p);
    if (versione != kVersione) return rifiuta("versione del blocco sconosciuta");
    if (livello > 2) return rifiuta("livello non valido");
    const std::size_t corpo = dati.size() - kTestataCartella;
    // The body must be a whole number of slots and match the count in the header: three slots
    // declared as 3 pass, declared as 2 they do not. The upper limit also bounds the memory taken
    // by the resize below.
    if (corpo % slot != 0 || corpo / slot != numero || numero == 0 || numero > kMaxSlotCartella)
        return rifiuta("dimensione del blocco non valida");
    BloccoCartella b;
    b.livello = livello;
    b.record.resize(numero);
    // One bad record refuses the whole block, so a caller does not receive half a tree. The
    // message gives the record's position, counted from 0.
    for (std::size_t i = 0; i < numero; ++i)
        if (!leggiSlot(dati.data() + kTestataCartella + i * slot, b.record[i], perche))
            return rifiuta("record " + std::to_string(i) + ": " + perche);
    return b;
}

} // namespace clinora::core
