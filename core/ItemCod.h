// The price list in memory: a two-level tree of treatment codes. Each main code (`ItemCod` at level 0)
// may carry attachments (level 1), the extra items billed with it; they share its code text and differ
// by their progressive number. `ArrayOfItemCod` is the list of main codes of the open price list.
//
// Every change is kept in memory with a pending action on its node and reaches the table only when the
// list is saved (`SalvaItem`), all of it in one transaction, so a save either writes every change or
// none and a list that is not saved leaves the table as it was. Each node remembers its record as the
// table held it (and so the key under which it is stored): a renamed code is found again at the save,
// and a row that another workstation changed or deleted since is never written over.
//
// Invariants: attachments carry their main code's code text and distinct progressives growing in
// insertion order; the main code has progressive 0; either the main code has a price and its
// attachments none, or the attachments carry the prices (the operations ask before breaking this).
#pragma once

#include "core/CodiciRec.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace clinora::core {

class TFileDBCod;

// The stored key of a record: code and progressive.
struct ChiaveCodice
{
    std::string Terapia;
    std::int16_t Progressivo = 0;
    friend bool operator==(const ChiaveCodice&, const ChiaveCodice&) = default;
};

class ItemCod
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

    // A node over a copy of `rec` under `padre` (none for a main code), state Salvato, no attachments.
    // A node in state Salvato is taken as stored under the record's key.
    explicit ItemCod(const TCodiciRec& rec, ItemCod* padre = nullptr);
    ItemCod(const ItemCod&) = delete;
    ItemCod& operator=(const ItemCod&) = delete;

    // Appends an attachment over `rec` (state Salvato, stored under its key) and returns it.
    ItemCod* AggiungiDato(const TCodiciRec& rec);
    // The number of ancestors of `nodo`: 0 for a main code, 1 for an attachment.
    static int CalcolaLivello(const ItemCod* nodo);
    int Livello() const { return CalcolaLivello(this); }
    // Takes `allegato` out of the attachments and destroys it; false when it is not one of them.
    bool Distruggi(const ItemCod* allegato);
    // True when at least one attachment is not marked deleted.
    bool HasItem() const;
    // Nothing changes for a node marked deleted or new; otherwise it and every attachment take `a`.
    void SetAzione(azione a);
    azione Azione() const { return azione_; }
    // Before the node is deleted: its never-saved attachments go at once (last first).
    void Cancella();

    // Edits the node through the code dialog. True when the dialog was confirmed with valid data;
    // `cambiato` is then set, the node took the new data and is written at the next save. A new code
    // that another main code has is refused with "La sigla e' esistente" and changes nothing; so does
    // a Cancel to a price question.
    bool Modifica(ui::Owner owner, bool& cambiato, const TFileDBCod& file,
                  const std::vector<std::string>& codici, const std::vector<std::string>& nomi);
    // Adds an attachment to a main code through the code dialog; false for an attachment, a dialog
    // cancelled or left incomplete, a Cancel to the price question, or when no progressive is left.
    bool Aggiungi(ui::Owner owner, const std::vector<std::string>& codici,
                  const std::vector<std::string>& nomi);

    // Puts the node and its attachments on the clipboard (deleted attachments as empty slots), with the
    // text "Cod_Level_0" for a main code or "Cod_Level_1" for an attachment. False when there is no
    // clipboard to write to.
    bool ToClipboard() const;
    // The block ToClipboard writes.
    std::vector<std::uint8_t> Blocco() const;

    // The print line: fields separated by tabs (see the .cpp).
    std::string ComponiLineaStampa() const;
    // The text the tree shows: fields in fixed columns.
    std::string TestoVisualizzato() const;
    // The sum of the prices of the attachments not marked deleted (what a main code without price is
    // worth).
    double SommaAllegati() const;

    TCodiciRec Rec;
    ItemCod* Padre() const { return padre_; }
    // The main code of this node: itself for a main code.
    ItemCod* Principale();
    const std::vector<std::unique_ptr<ItemCod>>& Allegati() const { return allegati_; }
    std::vector<std::unique_ptr<ItemCod>>& Allegati() { return allegati_; }
    // The key under which the record is in the table; nothing for a node never saved.
    std::optional<ChiaveCodice> Memorizzato() const;
    // The record as the table held it when the node was loaded or last saved; nothing for a node never
    // saved.
    const std::optional<TCodiciRec>& RecordMemorizzato() const { return memorizzato_; }

private:
    friend class ArrayOfItemCod;
    // The next free progressive for a new attachment, or nothing (after a box) when none is left.
    std::optional<std::int16_t> prossimoProgressivo(ui::Owner owner) const;

    std::vector<std::unique_ptr<ItemCod>> allegati_;
    ItemCod* padre_ = nullptr;
    azione azione_ = Salvato;
    std::optional<TCodiciRec> memorizzato_;
};

// The display text of a node.
std::ostream& operator<<(std::ostream& os, const ItemCod& nodo);

class ArrayOfItemCod
{
public:
    ArrayOfItemCod() = default;
    ArrayOfItemCod(const ArrayOfItemCod&) = delete;
    ArrayOfItemCod& operator=(const ArrayOfItemCod&) = delete;

    const std::vector<std::unique_ptr<ItemCod>>& Codici() const { return codici_; }
    std::size_t size() const { return codici_.size(); }
    ItemCod* operator[](std::size_t i) const { return codici_[i].get(); }
    // The main codes not marked deleted.
    std::size_t ContaAttivi() const;
    // True when some node has a change not yet saved.
    bool Modificato() const;

    // Destroys every main code with its attachments.
    void Flush();
    // Destroys `principale` with its attachments; false when it is not in the list.
    bool Elimina(const ItemCod* principale);
    // Reloads the list from the open table; records with a blank kind get `tipoPredefinito`. The list is
    // emptied in any case; false when the file is not open.
    bool CaricaItem(TFileDBCod& file, const std::string& tipoPredefinito);
    // Writes every pending change to the open table in one transaction: deletions, then changes in
    // place, then new records (a renamed code is deleted under its old key and added under the new).
    // Only when all of it is committed do the nodes become saved and the deleted ones leave memory;
    // on any failure nothing is written, every node keeps its pending action, the user is told and the
    // result is false. A stored row that another workstation deleted or changed since it was loaded
    // fails the save as well, and the user is told which: a deleted one makes its node a new one (the
    // next save writes it again), a changed one is taken into the node, whose own changes stay on the
    // fields the other workstation left alone.
    bool SalvaItem(TFileDBCod& file, ui::Owner owner = {});
    // Takes out and destroys the nodes left in state Nuovo under `nodo` (after a save, those are the
    // ones just deleted from the table).
    void EliminaNuovi(ItemCod* nodo);
    // Deletes a node: a never-saved one goes at once; a saved one is marked deleted with its saved
    // attachments (its unsaved ones go) and its record goes at the next save. False when the node is
    // not in the list.
    bool Cancella(ItemCod* nodo);
    // True, after the box "La sigla e' esistente", when a main code not marked deleted has exactly
    // this code (case counts). `escluso` is not looked at.
    bool IsTerapiaEsistente(const std::string& terapia, ui::Owner owner = {},
                            const ItemCod* escluso = nullptr) const;
    // The same without the box.
    const ItemCod* TrovaTerapia(const std::string& terapia, const ItemCod* escluso = nullptr) const;

    // A new main code through the code dialog; none when cancelled, incomplete or refused.
    ItemCod* NuovoCodice(ui::Owner owner, const std::vector<std::string>& codici,
                         const std::vector<std::string>& nomi);
    // Pastes the clipboard's block: as an attachment of the selected node's main code when the block
    // holds one, else as a new main code under the code the paste dialog asks. None when the clipboard
    // holds no block, the block is malformed (the user is told), nothing is selected for an attachment,
    // or the user cancels.
    ItemCod* FromClipboard(ui::Owner owner, ItemCod* selezionato);
    // Changes every price by the percentage of the percentage dialog, then rounds euro prices up to the
    // chosen step. False when cancelled or when the percentage is 0.
    bool Percentuale(ui::Owner owner);
    // Applies a percentage and step code to every price (what Percentuale does after its dialog).
    void ApplicaPercentuale(int percentuale, int codicePasso);
    // Appends the print lines of the whole list to `righe`: each main code, then " \t" and each of its
    // attachments.
    void Componi(std::vector<std::string>& righe) const;

    // Appends a main code built elsewhere (loading, tests); returns it.
    ItemCod* Aggiungi(std::unique_ptr<ItemCod> principale);

private:
    std::vector<std::unique_ptr<ItemCod>> codici_;
};

} // namespace clinora::core
