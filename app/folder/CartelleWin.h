// The list of a patient's clinical folders, as far as the folder window uses it when it opens, saves
// and closes a patient: it fills itself with the patient's folders (creating one when the patient has
// none), loads the last folder into the window's folder record, notes and price summary, saves the notes
// and the price summary of the current folder, and lets go of the folders table. One line per folder:
// the opening date, a blank and the type; the closed flag; the folder number.
//
// Its commands (new, modify, delete, merge, reorder, duplicate, the password of area "4"), the
// anamnesis and the end of care run their dialogs and boxes here and ask the folder window
// (`RichiesteCartelle`) for every change that touches the tables, each of which the window makes in one
// transaction.
#pragma once

#include "core/AnStruct.h"
#include "core/DatabaseCartelle.h"
#include "core/ListBoxData.h"
#include "core/PrezziStruct.h"
#include "platform/ui/Ui.h"

#include <QTextDocument>

#include <string>
#include <vector>

namespace clinora::core {
class ArrayOfItem;
}

namespace clinora::folder {

// What the folder list asks of the folder window for the open patient. Every call that changes the
// tables makes its change in one transaction: whole or not at all.
class RichiesteCartelle
{
public:
    virtual ~RichiesteCartelle() = default;
    virtual ui::Owner ProprietarioCartelle() const = 0;
    // The window's controls into its records, and back (the framework's transfer).
    virtual void LeggiControlli() = 0;
    virtual void ScriviControlli() = 0;
    // The patient's chart and folder saved (only while it may be written).
    virtual void SalvaPerCartelle() = 0;
    // The list may change folders: the patient's lock is held here.
    virtual bool CartelleScrivibili() const = 0;
    // The registry record of the open patient (price list and chart picture of a new folder).
    virtual const core::TAnStruct& AnagraficaCartelle() const = 0;
    // Makes folder `cartella` current: chart, notes, prices and ledger loaded, the photo archive told.
    virtual void EvCambiaCartella(short codice, short cartella) = 0;
    // Appends a folder with `rec`'s data; its number (also written into `rec`), -1 when refused.
    virtual short EvNuovaCartella(short codice, core::TCartellaRec& rec) = 0;
    // Writes `rec` into its folder row, and `prezzi` (when given) into the same row.
    virtual bool EvSalvaCartella(short codice, core::TCartellaRec& rec, core::TPrezziStruct* prezzi) = 0;
    // Deletes the folder with its clinical entries and movements.
    virtual bool EvCancellaCartella(short codice, short cartella) = 0;
    // Merges the folders of `lista` (low 16 bits of the item data: the folder number) into its first.
    virtual bool EvFondiCartelle(int azzera, const core::TListBoxData& lista) = 0;
    // Gives the folders of `lista` new numbers in list order.
    virtual bool EvRiordinaCartelle(core::TListBoxData& lista) = 0;
    // Appends a copy of folder `cartella` (row, notes, entries, movements); its number, -1 when refused.
    virtual short EvDuplicaCartella(short codice, short cartella) = 0;
    // The current folder's chart picture or price list changed.
    virtual void EvGraficoCambiato() = 0;
    virtual void EvListinoCambiato(const std::string& listino) = 0;
};

class TCartelleWin
{
public:
    static constexpr const char* kErroreCartelle =
        "Attenzione: errore in cartelle storiche. Viene ora creata una nuova cartella.\nSe il paziente e' "
        "gia' esistente entrare in Preventivo ed in contabilita' per ricalcolare gli importi.\nRicostruire, "
        "inoltre, gli eventuali sconti applicati ed il diario clinico";

    struct Riga
    {
        std::string testo;
        std::int16_t disattiva = 0;
        short numero = 0;
    };

    // Over the folder window's folder record, folders table accessor and notes (all outliving this).
    TCartelleWin(core::TPrincipaleRec& principale, core::DatabaseCartelle& cartelle, QTextDocument& note);

    // Fills the list with the folders of `paziente` and makes the last one current, loading it into the
    // folder record, the notes and `prezzi` (the summary is cleared first). A patient without folders
    // gets one (told first when `avvisa`). The current folder number; -1 when none could be made.
    short CaricaCartelle(short paziente, bool avvisa, core::TPrezziStruct* prezzi);
    // Saves the notes of the current folder when they changed and `prezzi` when it is marked changed,
    // with the pending changes of chart `clinica` when given, all in one transaction (the patient's
    // save). False when a write failed, told in one box: nothing of it is stored.
    bool SalvaCartella(core::TPrezziStruct* prezzi, core::ArrayOfItem* clinica = nullptr);
    // Empties the notes and lets go of the folders table.
    void CanClose();

    short Corrente() const { return corrente_; }
    const std::vector<Riga>& Righe() const { return righe_; }

    // ---- The list's commands ----
    static constexpr int CmNuova = 1652, CmModifica = 1653, CmCancella = 1654, CmRaggruppa = 1655,
                         CmRiordina = 1656, CmPassword = 1657, CmDuplica = 1661;
    static constexpr const char* kAreaPassword = "4";
    static constexpr const char* kAreaAnamnesi = "5";

    // The window the commands ask (not owned); null: the commands do nothing.
    void Collega(RichiesteCartelle* finestra) { richieste_ = finestra; }
    short Paziente() const { return paziente_; }
    // The selected line (-1 none); a new selection alone changes nothing else.
    int Selezione() const { return selezione_; }
    void SetSelezione(int indice);
    // A click or a key on line `indice`: that folder becomes current.
    void Seleziona(int indice);
    // Runs one of the commands above; false when it is unknown or not enabled.
    bool Esegui(int comando);
    bool Abilitato(int comando) const;
    void Nuova();
    void Modifica();
    void Cancella();
    void Raggruppa();
    void Riordina();
    void Duplica();
    void CambiaPassword();

    // The type, " del " and the opening date of the current folder; empty when it cannot be read.
    std::string DescrizioneCartella();
    // The folder-closing options for the current folder, after payment; `prestazioni` is the chart
    // whose prices are cleared when asked.
    void FineCura(core::ArrayOfItem* prestazioni);
    // The anamnesis dialog of the current folder (password of area "5" when protected).
    void Anamnesi();

private:
    // The patient's folders read again and the last made current through the window.
    void ricarica(bool avvisa);
    int indiceDi(short numero) const;
    bool leggiSelezionata(core::TCartellaRec& rec);
    bool password() const;

    core::TPrincipaleRec& principale_;
    core::DatabaseCartelle& cartelle_;
    QTextDocument& note_;
    std::vector<Riga> righe_;
    short corrente_ = -1;
    short paziente_ = 0;
    int selezione_ = -1;
    core::TPrezziStruct* prezzi_ = nullptr;
    RichiesteCartelle* richieste_ = nullptr;
};

} // namespace clinora::folder
