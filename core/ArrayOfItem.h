// The chart of one clinical folder of one patient: the tooth nodes (Item.h) with the archive they come
// from. The folder window loads a folder into it, and its panes add, change, copy, paste, delete,
// print and store treatments through it. Changes live in memory until SalvaItem, which writes them in
// one transaction: either every pending change reaches the table or none does and the nodes keep
// their pending actions.
//
// It also carries three process-wide options that steer marking treatments done; they are read from
// [DeskTop] of the workstation's settings at the first load and rewritten only by the options dialog.
#pragma once

#include "core/Database.h"
#include "core/FileDB.h"
#include "core/Item.h"
#include "core/ListBoxData.h"
#include "core/LockPaziente.h"
#include "core/PrezziStruct.h"
#include "core/Ricerca.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

class TFileDBCod;

// The three choices of [Impostazioni] "Stampa Clinica" of the user's settings, "1 1 1" by default: the
// chart, the list of treatments, the clinical diary. A value missing or unreadable keeps its default.
struct SceltaStampaClinica
{
    bool grafico = true;
    bool elenco = true;
    bool diario = true;
};
SceltaStampaClinica LeggiStampaClinica();

// What a save of the patient's data did: stored, or not, with the text and caption of the box that
// tells the user why (empty when there is nothing to tell). The window shows it.
struct EsitoSalvataggio
{
    bool salvato = false;
    std::string messaggio;
    std::string titolo;

    explicit operator bool() const { return salvato; }
};

class ArrayOfItem
{
public:
    // Options of marking done, -1 until read (then 0 or not 0):
    // ask before moving a treatment to the selected operator ("Conferma camio op");
    static std::int16_t conferma_cambio_op;
    // append a line to the clinical notes when a treatment is done ("Riporta prest");
    static std::int16_t in_diario_clinico;
    // name the code (1) rather than the description (0) in that line ("Descrivi").
    static std::int16_t riporta_descrizione;
    // Reads each option still at -1 from [DeskTop] of the workstation's settings (default 1).
    static void LeggiOpzioni();

    ArrayOfItem() = default;
    ArrayOfItem(const ArrayOfItem&) = delete;
    ArrayOfItem& operator=(const ArrayOfItem&) = delete;

    // Binds the chart to an open archive (its clinical entries and registry). Null unbinds.
    void SetDB(std::shared_ptr<TCursori> archivio);
    Database& Clinica() { return clinica_; }
    // The 55 tooth and area labels (not owned): 0-31 permanent teeth, 32-34 whole mouth, upper and
    // lower arch, 35-54 deciduous teeth.
    const std::vector<std::string>* NomiDenti = nullptr;

    const std::vector<std::unique_ptr<Item>>& Denti() const { return denti_; }
    std::size_t size() const { return denti_.size(); }
    Item* operator[](std::size_t i) const { return denti_[i].get(); }
    short Codice() const { return codice_; }
    // Destroys every tooth node.
    void Flush() { denti_.clear(); }

    // Loads folder `cartella` of patient `codice` (-1: every folder); entries with a blank kind get
    // `tipo`. Then reads the options still unread. False when the rows could not be ranged.
    bool Carica(short codice, short cartella, std::string_view tipo);
    bool CaricaItem(short codice, short cartella, std::string_view tipo);

    // Inserts a new tooth node holding one new treatment (with its sub-entries). A tooth already in
    // the chart takes the treatment, after the duplicate question when `chiedi` and the code is there:
    // Cancel answers false, No true, both inserting nothing. True when inserted.
    bool NuovoItem(FinestraCartella* finestra, std::unique_ptr<Item> dente, bool chiedi);
    // Runs the new-treatment dialog on the open price list with `denti` preselected; the dialog
    // inserts the treatments. Always false, as the folder window expects.
    bool NuovaTerapia(FinestraCartella* finestra, TFileDBCod& codici, const TListBoxData* operatori,
                      const std::vector<std::string>& tipi, std::string_view denti);

    // Deletes what `item` shows in the view of state `fatto` (0 to do, 1 done; 2 everything of a
    // never-saved tooth), moving `prezzi` back. `item` may be destroyed: the caller drops it.
    void Cancella(Item* item, short fatto, FinestraCartella* finestra, TPrezziStruct* prezzi);
    // Drops every never-saved node from `item` down (null: the whole chart).
    void EliminaNuovi(Item* item);
    // Prices to 0 under `item`; with none, of the whole chart, and the summary's amounts to 0.
    void AnnullaPrezzi(Item* item);
    // Lire prices to euro under `item` (null: the whole chart); deleted subtrees are skipped.
    void Conv2Euro(Item* item);
    // Stores every pending change in one transaction, with the patient's age and sex. Not stored
    // (nothing of it, every node as it was) when not bound, when the table refused a row (the engine's
    // report in the message), or when a row that the save would rewrite or delete was changed or
    // deleted by another workstation since the chart read it (the message names the rows: the old copy
    // is not saved over it; Aggiorna shows it). The transaction also covers `insieme` (further cursors
    // of the archive's session), and `poi` writes, in it before the commit, what is saved with the
    // chart: false from it undoes the chart's rows as well. Nothing is shown: the caller tells the user.
    EsitoSalvataggio SalvaItem(const std::vector<engine::Cursor*>& insieme = {},
                               const std::function<bool()>& poi = {});
    // After the patient's lock is taken: when another workstation changed the folder's rows since they
    // were loaded, the chart is loaded again from them and the user is told; true then, for the views
    // to show the chart again. False when nothing changed (or nothing is loaded).
    bool Aggiorna(ui::Owner owner = {});
    bool CancellaCartella(short codice, short cartella);
    // Deletes the patient's clinical rows and registry row, all or nothing; only while `blocco` holds
    // that patient's row lock in this archive (a box otherwise).
    bool CancellaCliente(const TRicercaStruct& paziente, const TLockPaziente& blocco);
    // Runs the missing-teeth dialog on the 52-character `mancanti`; true (and `mancanti` updated)
    // when confirmed.
    bool DentiMancanti(ui::Owner owner, std::string& mancanti);
    // The text of the folder printout by [Impostazioni] "Stampa Clinica" of the user's settings;
    // `conNote` when the notes control is there.
    void Componi(std::vector<std::string>& righe, bool conNote) const;
    // Pastes the clipboard's chart block onto `selezionato` (or on a tooth asked for). Returns the
    // sub-entry created when a sub-entry was pasted, none otherwise. A malformed block is refused with
    // a box and changes nothing.
    Item* FromClipboard(FinestraCartella* finestra, Item* selezionato);
    // Pastes a checked block (what FromClipboard does after reading the clipboard).
    Item* Incolla(const BloccoCartella& blocco, FinestraCartella* finestra, Item* selezionato);
    // Recomputes the estimate, its agreement part and treatments done from the chart.
    void RicalcolaPrezzi(TPrezziStruct* prezzi) const;

private:
    // The block of state `s` of one tooth node, for Componi.
    void bloccoComponi(const Item& dente, short s, std::vector<std::string>& righe) const;
    std::unique_ptr<Item> staccaDente(const Item* dente);

    // The rows of the loaded folder as the table holds them now, by engine number; false when they
    // cannot be read.
    bool leggiRighe(std::map<std::uint32_t, TClinicaRec>& righe);

    std::vector<std::unique_ptr<Item>> denti_;
    Database clinica_;
    std::shared_ptr<TCursori> archivio_;
    short codice_ = 0;
    // What was loaded, and each row as the chart last read or wrote it, by engine number: what the
    // table must still hold for a save to go over the row.
    short cartella_ = -1;
    std::string tipo_;
    std::optional<std::map<std::uint32_t, TClinicaRec>> letti_;
};

} // namespace clinora::core
