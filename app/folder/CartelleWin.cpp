// The list of a patient's clinical folders.
#include "app/folder/CartelleWin.h"

#include "app/shell/Programma.h"
#include "core/AnStruct.h"
#include "dbkit/Data.h"
#include "platform/ui/Ui.h"

namespace clinora::folder {

TCartelleWin::TCartelleWin(core::TPrincipaleRec& principale, core::DatabaseCartelle& cartelle,
                           QTextDocument& note)
    : principale_(principale), cartelle_(cartelle), note_(note)
{
}

short TCartelleWin::CaricaCartelle(short paziente, bool avvisa, core::TPrezziStruct* prezzi)
{
    righe_.clear();
    corrente_ = -1;
    if (prezzi) prezzi->AzzeraPrezzi();
    if (cartelle_.Cerca(paziente)) {
        core::TCartellaRec rec;
        while (cartelle_.IsCliente(&rec, true)) {
            righe_.push_back({rec.DataApertura + " " + rec.Tipo, rec.Disattiva, rec.NumeroCartella});
            rec.Pulisci();
        }
    }
    if (righe_.empty()) {
        if (avvisa) ui::messageBox(kErroreCartelle, "", ui::Icon::None, ui::Buttons::Ok);
        core::TCartellaRec rec;
        rec.DataApertura = dbkit::TData::today().text();
        rec.Tipo = std::string(core::primiCaratteri(
            shell::Impostazioni(dbkit::e_sec_type::Utente).readString("Cartelle storiche", "Tipo"), 20));
        if (!cartelle_.Nuova(&rec)) return -1;
        righe_.push_back({rec.DataApertura + " " + rec.Tipo, 0, rec.NumeroCartella});
        principale_ = core::TPrincipaleRec{};
        principale_.Tipo = rec.Tipo;
        note_.clear();
        note_.setModified(false);
    } else {
        // The folder record's heading line belongs to the window, not to the folder.
        const std::string riga = principale_.RigaPaziente;
        (void)cartelle_.Carica(&principale_, &note_, prezzi, righe_.back().numero); // failures are told
        principale_.RigaPaziente = riga;
        note_.setModified(false);
    }
    corrente_ = righe_.back().numero;
    if (prezzi) {
        prezzi->SetMessageBar();
        prezzi->Cambiato = false;
    }
    return corrente_;
}

bool TCartelleWin::SalvaCartella(core::TPrezziStruct* prezzi)
{
    if (corrente_ < 0) return true;
    bool ok = true;
    if (note_.isModified()) {
        ok = cartelle_.SalvaNoteCliniche(note_, corrente_);
        if (ok) note_.setModified(false);
    }
    if (prezzi && prezzi->Cambiato) ok = cartelle_.SalvaPrezzi(*prezzi, corrente_) && ok;
    return ok;
}

void TCartelleWin::CanClose()
{
    note_.clear();
    note_.setModified(false);
    cartelle_.SetDB(nullptr, nullptr);
    righe_.clear();
    corrente_ = -1;
}

} // namespace clinora::folder
