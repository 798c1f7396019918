/*
 * Holds the choice of a target file and decides whether the dialog may close. The file picker
 * fills Edit1, and the close query then looks at that same text.
 */
#include "plugins/summaries/CopiaSpostaMovDlg.h"

namespace clinora::summaries {

TCopiaSpostaMovDlg::TCopiaSpostaMovDlg(std::filesystem::path dati, ui::Owner owner)
    : cartella_(std::move(dati)), owner_(owner)
{
}

bool TCopiaSpostaMovDlg::SpeedButton1Click()
{
    ui::FileRequest richiesta;
    richiesta.filters = {{"*.db", {"*.db"}}};
    richiesta.folder = cartella_;
    richiesta.owner = owner_;
    const auto scelta = ui::current().openFile(richiesta);
    // A cancelled choice leaves Edit1 and the starting folder unchanged.
    if (!scelta || scelta->path.empty()) return false;
    cartella_ = scelta->path.parent_path(); // the next choice starts where this one ended
    Edit1 = std::filesystem::absolute(scelta->path).string();
    return true;
}

bool TCopiaSpostaMovDlg::FormCloseQuery(bool ok)
{
    // Cancelling is accepted even with no file; only OK needs one.
    if (!ok || !Edit1.empty()) return true;
    ui::messageBox("File su cui effettuare l'operazione non selezionato", "Errore introduzione dati",
                   ui::Icon::None, ui::Buttons::Ok, owner_);
    return false;
}

} // namespace clinora::summaries
