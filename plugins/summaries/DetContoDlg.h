// "Dettaglio Conto": every accounting row of one account within a range of days, in the ticked archives,
// with the names of the registry, as receipts or payments (transfers left out). This is the dialog's
// logic; the professional income window opens it from a row of its costs or revenues.
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "platform/ui/Ui.h"
#include "plugins/summaries/DatiGenForm.h"

#include <string>
#include <vector>

namespace clinora::summaries {

class TDetContoDlg
{
public:
    static constexpr const char* kCaption = "Dettaglio Conto";

    TDetContoDlg();
    TDetContoDlg(const TDetContoDlg&) = delete;
    TDetContoDlg& operator=(const TDetContoDlg&) = delete;

    // Set by the caller before CaricaDettaglio.
    report::Date Dal, Al;
    std::string Sigla;       // the account's code
    std::string Descrizione; // and its description, for the caption
    // The display currency's letter: the amounts are shown in euro for "E", else in lire.
    void ImpostaValuta(const std::string& valuta);

    // "Dettaglio Conto <code> - <description>".
    std::string Caption() const;

    // Data, Descrizione, CB, Conto, Cognome, Nome, nFile, ID, Entrata, Uscita, Valuta (as stored); and,
    // calculated in the display currency, EntrataVis and UscitaVis. In date order.
    report::MemTable dxMemData1;
    report::TEuroFieldCvt EuroFieldCvt1;
    std::vector<std::string> Saltati; // archives that could not be read

    void CaricaDettaglio(engine::Session& sessione, const std::vector<Archivio>& archivi);

    ui::Owner owner() const { return owner_; }
    void ImpostaOwner(ui::Owner owner) { owner_ = owner; }

private:
    bool leggiDettaglio(engine::Session& sessione, int nFile, const std::string& percorso);

    ui::Owner owner_;
};

} // namespace clinora::summaries
