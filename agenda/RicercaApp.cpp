// The search dialog (see RicercaApp.h).
#include "agenda/RicercaApp.h"

#include "core/AnStruct.h"
#include "dbkit/Data.h"

namespace clinora::agenda {

TRicercaApp::TRicercaApp(TAppuntamentoRec& rec, ui::Owner owner) : rec_(rec), owner_(owner) {}

void TRicercaApp::SetupWindow()
{
    // A paste into a one-line field of 41 characters: the first line, cut to the field.
    std::string appunti = ui::current().clipboardText().value_or("");
    appunti.resize(std::min(appunti.find_first_of("\r\n"), appunti.size()));
    Testo = std::string(core::primiCaratteri(appunti, kLunghezzaTesto));
    if (const std::size_t virgola = Testo.find(','); virgola != std::string::npos) Testo.resize(virgola);
    Data = dbkit::TData::today().text();
}

bool TRicercaApp::CanClose()
{
    const std::string testo(core::primiCaratteri(Testo, kLunghezzaTesto));
    if (testo.empty() || Data.empty()) {
        if (Beep) Beep();
        return false;
    }
    const dbkit::TData data(Data, owner_);
    if (!data.isValid()) return false;
    rec_.Testo = testo;
    rec_.Data = dbkit::FormatDate(data.toEngineDate()); // as the tables read date texts
    return true;
}

} // namespace clinora::agenda
