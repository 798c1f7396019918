// The new-patient page (see NewAnDialog.h).
#include "core/NewAnDialog.h"

#include "core/DatabaseAn.h"
#include "core/Ricerca.h"

namespace clinora::core {

// Runs the page for a patient who does not exist yet, on top of the general patient page.
// SetupWindow proposes the starting values, Apply validates and moves the controls' texts into the
// record, and Salva writes that record under a new code. Salva must therefore follow an Apply that
// passed.
TNewAnDialog::TNewAnDialog(ui::Owner owner, TAnStruct& rec, short& archivio, TFileDB* fileDB,
                           const std::vector<std::string>* operatori, TFileDB::Tipo tipo)
    : TAnDialog(owner, rec, archivio, fileDB, operatori, false, tipo)
{
}

void TNewAnDialog::SetupWindow()
{
    // Set before the base setup so that it already works with archive 0; the proposals below come
    // after it so that it cannot overwrite them.
    archivio_ = 0;
    TAnDialog::SetupWindow();
    combo(IdArchivio).abilitato = true;
    if (operatori_ && !operatori_->empty()) {
        Testo(IdDottore) = std::string(primiCaratteri(operatori_->front(), 2));
        combo(IdOperatore).selezione = 0;
    }
    Testo(IdSesso) = "M";
}

int TNewAnDialog::Apply()
{
    if (!controlla()) return kApplyInvalido;
    const short n = archivioScelto();
    if (n >= 0 && fileDB_) {
        TRicerca ricerca(*fileDB_);
        // The names are cut to their controls' character limits before the search for a duplicate.
        const std::string cognome(primiCaratteri(Testo(IdCognome), Controllo(IdCognome)->caratteri));
        const std::string nome(primiCaratteri(Testo(IdNome), Controllo(IdNome)->caratteri));
        if (ricerca.Exist(n, cognome, nome)) {
            ui::Box box;
            box.text = kNominativoEsistente;
            box.caption = kCaptionBox;
            box.icon = ui::Icon::Question;
            box.buttons = ui::Buttons::YesNo;
            box.beep = true;
            box.owner = owner_;
            // Leaving here comes before archivio_ and the record are touched, so a refusal changes
            // neither.
            if (ui::current().messageBox(box) != ui::Answer::Yes) return kApplyInvalido;
        }
        archivio_ = n;
    }
    trasferisci();
    return kApplyOk;
}

bool TNewAnDialog::Salva(TAnStructFiscale& pagante, short& codice)
{
    // Cleared first, so each failure below leaves the caller with 0.
    codice = 0;
    const short n = archivioScelto();
    // The shared pointer keeps the cursors alive while the accessor below uses their addresses.
    std::shared_ptr<TCursori> a = fileDB_ ? fileDB_->Archivio(n) : nullptr;
    if (!a || !a->Aperto()) {
        ui::messageBox(kArchivioChiuso, kCaptionBox, ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    short nuovo = 0;
    if (!fileDB_->NuovoCodice(n, nuovo, tipo_ == TFileDB::Fornitori)) {
        ui::messageBox(kCodiceNonAssegnato, "Errore", ui::Icon::None, ui::Buttons::Ok, owner_);
        return false;
    }
    DatabaseAn registro(&rec_, &pagante, &a->CursoreAn, &a->BufferAn, a->Sessione());
    registro.SetCodice(nuovo);
    if (!registro.SalvaAnagrafica(true)) {
        // The code was reserved by its folder-0 row: a patient that was not saved must not keep it. The
        // save's failure has been shown; so has this one's, should it fail too.
        (void)fileDB_->CancellaCartella(n, nuovo, 0);
        return false;
    }
    archivio_ = n;
    codice = nuovo;
    return true;
}

} // namespace clinora::core
