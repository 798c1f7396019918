// The treatments of a clinical folder in memory: a small tree per tooth. A tooth node (level 0) holds
// the treatments planned or done on that tooth or group of teeth (level 1), and a treatment may hold
// sub-entries (level 2), such as the sessions recorded under it. Each node wraps one clinical-entries
// row; a tooth node uses only the teeth text and the done state and is never stored.
//
// Every change is kept with a pending action on its node (0 modified, 1 deleted, 3 new, 4 saved) and
// reaches the table only when the chart is saved. Every change that alters what a treatment is worth
// moves the folder's price summary at once; a move always converts the amount into the summary's
// currency first, so treatments in lire and euro can share one folder.
//
// The windows that show the chart learn of additions and changes through `FinestraCartella`; the
// dialogs run through installable executors (see TerapieDialog.h), so every path runs headless.
#pragma once

#include "core/Database.h"
#include "core/ListBoxData.h"
#include "core/PrezziStruct.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

class Item;

// The window that shows a chart, as the chart's operations see it: the owner of their boxes and the
// receiver of their notifications, each sent synchronously.
class FinestraCartella
{
public:
    virtual ~FinestraCartella() = default;
    virtual ui::Owner owner() const { return {}; }
    // A sub-entry or treatment was added under `padre`.
    virtual void FiglioAggiunto(Item* /*padre*/) {}
    // A tooth node came into the chart (or came back from deleted).
    virtual void DenteAggiunto(Item* /*dente*/) {}
    // A node's state or data changed.
    virtual void ItemCambiato(Item* /*nodo*/) {}
};

// The clinical notes of the folder, as the chart writes into them: a line appended at the end in the
// given font (the rich-text control of the folder window implements it).
class DiarioClinico
{
public:
    virtual ~DiarioClinico() = default;
    virtual void AggiungiRiga(std::string_view riga, std::string_view font) = 0;
};

// The amounts of the price summary that treatment changes move.
enum class VocePrezzi
{
    Preventivo, // the estimate
    PrevConv,   // the estimate under agreement
    CureFatte   // the treatments done
};

// Where the money moves of the chart go. The default target is the process summary _PrezziStruct;
// a test or a second window installs its own.
class RiepilogoPrezzi
{
public:
    virtual ~RiepilogoPrezzi() = default;
    // The summary the moves change; null when there is none (moves then go nowhere).
    virtual TPrezziStruct* Prezzi() = 0;
    // Adds `importo` (in currency `valuta`; negative to take off) to `voce`, converted into the
    // summary's currency, sets the changed flag and refreshes the money line.
    virtual void Muovi(VocePrezzi voce, double importo, std::string_view valuta);
};
// Installs `riepilogo` (not owned) as the target and returns the previous one; null restores the
// process summary.
RiepilogoPrezzi* InstallaRiepilogo(RiepilogoPrezzi* riepilogo);
// The target in force.
RiepilogoPrezzi& Riepilogo();

// ---- Prices ----
// The node's price converted into `valuta`; 0 when excluded from the estimate.
double GetPrezzo(const Item* item, std::string_view valuta);
// The node's price and those of its direct children not deleted (each 0 when excluded), each child
// converted from its own currency, the sum given in `valuta`.
double GetPrezzoTotale(const Item* item, std::string_view valuta);
// The same, counting only the entries that are done.
double GetPrezzoTotaleFatto(const Item* item, std::string_view valuta);

// ---- Clipboard ----
// The private format of copied chart entries; the block starts with a header naming the level copied.
inline constexpr std::string_view kFormatoCartella = "application/x-clinora-cartella";
// Room of each text in a slot: four bytes per character of the table's width, and the ending zero.
struct LarghezzeClinica
{
    static constexpr std::size_t Dente = 23, Terapia = 5, Descrizione = 60, Data = 10, Dottore = 2, Tempo = 3,
                                 Tipo = 2, Valuta = 1, Note = 30;
};
// Bytes of one record in the block, and of the block's header.
std::size_t DimensioneSlotCartella();
inline constexpr std::size_t kTestataCartella = 16;
// At most this many records in one block (a tooth with its treatments and sub-entries).
inline constexpr std::size_t kMaxSlotCartella = 10000;

// A block read back: the level of the node copied and its records in copy order.
struct BloccoCartella
{
    int livello = 0;
    std::vector<TClinicaRec> record;
};
// Checks and reads a block: a header of the right form, a whole number of records (one at least,
// kMaxSlotCartella at most), texts zero-ended within their room, UTF-8 and within their width, dates
// that are dates, states and prices in range. Nothing, with the reason in `errore`, otherwise.
std::optional<BloccoCartella> LeggiBloccoCartella(std::span<const std::uint8_t> dati,
                                                  std::string* errore = nullptr);

// The "Operazioni" popup menu commands: their ids, 0 for a separator.
namespace comandoItem {
inline constexpr int NuovaTerapia = 101, Aggiungi = 102, Modifica = 103, Elimina = 104, Fatto = 105;
}

class Item
{
public:
    // Pending actions; the numbers are those the other libraries test.
    enum azione : std::int32_t
    {
        Modificato = 0,
        Cancellato = 1,
        Nuovo = 3,
        Salvato = 4,
    };

    // A tooth node with an empty record, state Salvato.
    Item();
    // A deep copy of `sorgente` (level, state, record and every child) under `padre`.
    Item(const Item* sorgente, Item* padre);
    // With a parent: a node over a copy of `rec` one level below it. Without: a tooth node whose
    // record holds only `rec.Dente`. State Salvato.
    Item(const TClinicaRec& rec, Item* padre);
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    TClinicaRec Rec;

    short Livello() const { return livello_; }
    Item* Padre() const { return padre_; }
    azione Azione() const { return azione_; }
    const std::vector<std::unique_ptr<Item>>& Figli() const { return figli_; }

    // ---- Structure ----
    // Appends a child over `rec` and returns it.
    Item* AggiungiDato(const TClinicaRec& rec);
    // The number a new sub-entry of this node takes: one above the highest its children carry (deleted
    // ones included, whose rows stay until the save), whatever their order; 1 without children.
    std::int16_t ProssimoProgressivo() const;
    // Appends a copy of each of `sorgente` (with its children) as new children; with a window, the
    // child-added notification for each unless this node is deleted. A deleted tooth node comes back
    // (state Salvato, tooth-added notification).
    void CopiaArray(const std::vector<std::unique_ptr<Item>>& sorgente, FinestraCartella* finestra);
    // When `fatto` is the child's state, or 2, the child is taken out and destroyed; otherwise the
    // same is applied to each of its children in state `fatto`.
    void Distruggi(Item* figlio, short fatto);
    // Takes `figlio` out of the children and hands it over; null when it is not one.
    std::unique_ptr<Item> Stacca(const Item* figlio);
    bool HasItem() const;
    bool IsOneOfSameType(short fatto) const;
    bool IsEqualDente(const Item& altro) const { return Rec.Dente == altro.Rec.Dente; }
    // Deleted and new nodes keep their state; any other takes `a`, and so do its children.
    void SetAzione(azione a);
    // The commands of the "Operazioni" popup for this node, 0 for a separator.
    std::vector<int> ComandiPopup() const;
    // The display text: teeth of a tooth node; code "-" description of a treatment; date (done or
    // planned) " " description of a sub-entry.
    std::string Testo() const;

    // ---- Editing ----
    // Edits a treatment or sub-entry in the treatment dialog and moves the summary; a tooth node is
    // refused with a box. With `readOnly` the dialog cannot be confirmed. True when confirmed.
    bool Modifica(ui::Owner owner, const TListBoxData* operatori, const std::vector<std::string>& tipi,
                  short readOnly);
    // Takes `altro`'s record, moving the summary from this node's contribution to the other's (the
    // undo of an edit). Always true.
    bool Modifica(const Item* altro);
    // Adds a sub-entry to a treatment through the treatment dialog ("Aggiungi"). A sub-entry is
    // refused with a box; a tooth node gives false. True when a sub-entry was added.
    bool Aggiungi(ui::Owner owner, const TListBoxData* operatori, const std::vector<std::string>& tipi,
                  short readOnly);

    // ---- Done state ----
    // Marks the node (when in state `vecchio`) and its children not deleted `nuovo`, with the money,
    // the move to the selected operator and the clinical-diary line.
    void SetFatto(short nuovo, short vecchio, FinestraCartella* finestra, const TListBoxData* operatori,
                  DiarioClinico* diario);
    // Sets the state of the node and all below, marking each modified; no money moves.
    void SetFatto(short fatto, FinestraCartella* finestra);
    void SetParziale(FinestraCartella* finestra);
    void VerificaParziale(short nuovo, short vecchio, FinestraCartella* finestra);
    void VerificaParzialeItem(FinestraCartella* finestra);
    // The node part of a deletion in the view of state `fatto`; `altro` receives another state found.
    void Cancella(short fatto, short& altro);

    // ---- Storage and clipboard ----
    // Stores the node (when it has a parent) and then its children. False at the first row the table
    // refused; what was stored before stays stored and the rest keeps its pending action.
    bool Salva(Database& db, std::uint32_t etaSesso);
    // The block of the node and its descendants not deleted, in depth-first order.
    std::vector<std::uint8_t> Blocco() const;
    // Puts the block and, as text, the level on the clipboard. False when there is no clipboard.
    bool ToClipboard() const;

    // The done-state rule for a record: moves the treatments done and the date done (see the .cpp).
    static void RegolaFatto(TClinicaRec& rec, short nuovo, short vecchio);

private:
    friend class ArrayOfItem;
    // The money of an edit from `vecchio` to `nuovo` (the done state is the old record's).
    static void MuoviModifica(const TClinicaRec& vecchio, const TClinicaRec& nuovo);
    // Steps of SetFatto on this node alone: money, state, operator, diary line.
    void segnaFatto(short nuovo, short vecchio, FinestraCartella* finestra, const TListBoxData* operatori,
                    DiarioClinico* diario);
    void segnaModificato()
    {
        if (azione_ != Nuovo && azione_ != Cancellato) azione_ = Modificato;
    }
    void bloccoIn(std::vector<std::uint8_t>& dati) const;

    short livello_ = 0;
    Item* padre_ = nullptr;
    azione azione_ = Salvato;
    std::vector<std::unique_ptr<Item>> figli_;
};

std::ostream& operator<<(std::ostream& os, const Item& item);

} // namespace clinora::core
