// The new-patient page (see NewAnDialog.h).
#include "core/NewAnDialog.h"

#include "core/Ricerca.h"

namespace clinora::core {

TNewAnDialog::TNewAnDialog(ui::Owner owner, TAnStruct& rec, short& archivio, TFileDB* fileDB,
                           const std::vector<std::string>* operatori, TFileDB::Tipo tipo)
    : TAnDialog(owner, rec, archivio, fileDB, operatori, false, tipo)
{
}

void TNewAnDialog::SetupWindow()
{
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
            if (ui::current().messageBox(box) != ui::Answer::Yes) return kApplyInvalido;
        }
        archivio_ = n;
    }
    trasferisci();
    return kApplyOk;
}

} // namespace clinora::core
