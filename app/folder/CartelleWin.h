// The list of a patient's clinical folders, as far as the folder window uses it when it opens, saves
// and closes a patient: it fills itself with the patient's folders (creating one when the patient has
// none), loads the last folder into the window's folder record, notes and price summary, saves the notes
// and the price summary of the current folder, and lets go of the folders table. One line per folder:
// the opening date, a blank and the type; the closed flag; the folder number.
#pragma once

#include "core/DatabaseCartelle.h"
#include "core/PrezziStruct.h"

#include <QTextDocument>

#include <string>
#include <vector>

namespace clinora::folder {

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
    // Saves the notes of the current folder when they changed and `prezzi` when it is marked changed.
    // False when a write failed (reported).
    bool SalvaCartella(core::TPrezziStruct* prezzi);
    // Empties the notes and lets go of the folders table.
    void CanClose();

    short Corrente() const { return corrente_; }
    const std::vector<Riga>& Righe() const { return righe_; }

private:
    core::TPrincipaleRec& principale_;
    core::DatabaseCartelle& cartelle_;
    QTextDocument& note_;
    std::vector<Riga> righe_;
    short corrente_ = -1;
};

} // namespace clinora::folder
