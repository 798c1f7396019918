// "Sospesi di pagamento": for every treatment folder of the ticked archives the net quote, the value
// accrued, the advances and the balance still to be paid (accrued less advances), narrowed by balance
// sign, open or closed cycle of care, opening period and recall; the patient's note kept in the
// registry. This is the window's logic.
#pragma once

#include "plugins/summaries/ElencoCartelle.h"

#include <string>
#include <vector>

namespace clinora::summaries {

class TSospesiFrm : public TElencoCartelle
{
public:
    static constexpr const char* kTipoReport = "Sospesi";
    static constexpr const char* kVociCure[] = {"Con ciclo di cure aperto", "Con ciclo di cure chiuso",
                                                "Con cicli aperti e chiusi"};
    static constexpr const char* kVociSaldo[] = {"Con saldo positivo", "Con saldo positivo e negativo",
                                                 "Con saldo negativo", "Con saldo nullo"};

    // `convertitore` (the window's) outlives the logic.
    TSospesiFrm(const plugins::TClIniSetup& ini, const report::TEuroFieldCvt& convertitore);

    int ComboBoxCure = 0;
    bool CBichiamo = false; // "Escludi paz in richiamo"
    bool CBAcconto = false; // "Data Ultimo Acconto"

    // The note of the list row at `pos` becomes `nota`, in the list and in the patient's registry row
    // (the row of the full key Cognome, Nome, Codice Cliente, taken under its record lock) of archive
    // nFile of `archivi`. Nothing is written for an unchanged note. False, told in a box, when the
    // registry cannot be written: the list keeps the old note.
    bool ScriviNota(engine::Session& sessione, const std::vector<Archivio>& archivi, int pos,
                    const std::string& nota, ui::Owner owner = {});

protected:
    std::string Condizioni(std::vector<engine::Value>& valori, report::Date dal,
                           report::Date al) const override;
    bool Carica(engine::Session& sessione, const engine::Record& riga, const std::string& percorso) override;
    std::string Scelte() const override;
};

} // namespace clinora::summaries
