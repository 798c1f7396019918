// Copying and moving a patient (or a supplier) from one open archive to another: the registry row with
// its recall data and photo, the folders with their notes, the movements with their descriptions and
// the clinical entries, either as a new patient of the destination archive or onto a patient already
// there, whole or folder by folder (appended after the destination's folders, with the map of the new
// folder numbers). Also the matured amount of a folder paid by due dates (VerificaPrimaScadenza).
//
// A copy or move is one engine transaction over the tables of both archives: it arrives whole or not
// at all, and a move deletes the source rows only after everything has been copied, inside the same
// transaction. The source patient (and an existing destination patient) is locked for the whole
// operation; a patient open for editing elsewhere stops it with "Dati attualmente in uso" before
// anything is written. A new destination code is chosen inside the transaction, so no other
// workstation can take it meanwhile, and the rows of a code other than the two patients' are never
// touched.
#pragma once

#include "core/FileDB.h"
#include "core/ListBoxData.h"
#include "core/PrezziStruct.h"
#include "core/Ricerca.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace clinora::core {

// The old folder numbers' new numbers, in copy order.
using TUint32Array = std::vector<std::uint32_t>;

class CopiaPaziente
{
public:
    // Works on the archives of `fileDB`, which must outlive this object.
    explicit CopiaPaziente(TFileDB& fileDB);

    // Copies (`copia` true) or moves the patient `paziente` (its Cognome, Nome and Codice name the
    // registry row) from archive `origine` to archive `destinazione`.
    // `codiceDest` 0 asks for a new code of kind `tipo`, returned through it on success (left 0 on
    // failure); another value names an existing destination patient (with the same surname and name
    // when the registry is copied). `anagrafica`, `contabili`, `clinici` non-zero copy the registry
    // row, the movements and the clinical entries; the folders are always copied. `aggiungi` appends the
    // folders after the destination patient's highest folder; without it the destination patient's rows
    // of each copied table are replaced. `selezione` (may be null) chooses folders by its selected
    // lines (item data = folder number); null or all lines selected copy the whole patient. `mappa`
    // (may be null) receives, with `aggiungi` and a partial selection, the new number of each copied
    // folder. `rete` asks for the record lock of the patients. True when everything was done; false
    // (both archives unchanged) otherwise, the reason having been shown.
    bool CopiaCursore(ui::Owner owner, short origine, short destinazione, TRicercaStruct* paziente,
                      short& codiceDest, short anagrafica, short contabili, short clinici, bool copia,
                      bool aggiungi, bool rete, TFileDB::Tipo tipo, const TListBoxData* selezione,
                      TUint32Array* mappa);

    // Copies the registry row of `paziente` (with its recall fields and photo) from archive `origine`
    // into archive `destinazione` under `codiceDest`: as a new row (`nuovo`) or over the destination
    // row with the same surname and name and that code. The patient is locked while it runs (`rete`);
    // one transaction over both registry tables.
    bool CopiaAnagrafica(ui::Owner owner, short origine, short destinazione, TRicercaStruct* paziente,
                         short codiceDest, bool nuovo, bool rete);

    // Copies the rows of patient `codiceOrig` from the table of `origine` into the same table of
    // another archive under `codiceDest` (field 1 the code, field 2 the folder number). `campoBlob` is a
    // Memo or Graphic field copied with each row (-1 none). Without `aggiungi` the destination's rows of
    // `codiceDest` are deleted first; with it every folder number is moved up by `offset`. `selezione`
    // and `mappa` as in CopiaCursore. Runs inside the caller's transaction; false at the first row that
    // fails (reported).
    bool copiaCursore(engine::Cursor& origine, engine::Cursor& destinazione, short codiceOrig,
                      short codiceDest, int campoBlob, bool aggiungi, short offset,
                      const TListBoxData* selezione, TUint32Array* mappa);

    // For a folder whose matured amount follows its due dates (prezzi.Clin_Scad non-zero): the sum of
    // the due-date movements of folder `cartella` of patient `codice` in archive `archivio` dated up to
    // today, in the summary's currency, becomes prezzi.CureFatte; with `salva` it is also written into
    // the folder row when it differs. Nothing changes when no due date has been reached or they sum
    // to 0.
    void VerificaPrimaScadenza(short archivio, short codice, short cartella, TPrezziStruct& prezzi,
                               bool salva);

    // Called at each step of a copy or move with the step's name ("anagrafica", "cartelle",
    // "contabilita", "clinica", "cancellazione", "commit") and with "riga" after each row written or
    // deleted; for progress displays and for tests that stop a copy at a chosen point.
    std::function<void(std::string_view)> Passo;

private:
    void passo(std::string_view nome) const
    {
        if (Passo) Passo(nome);
    }

    TFileDB& fileDB_;
};

} // namespace clinora::core
