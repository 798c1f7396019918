// "Previsione entrate": for every open treatment folder of the ticked archives the net quote, the value
// accrued, the advances and the forecast, what the patient will still pay once the whole quote is
// carried out (net quote less advances). This is the window's logic.
#pragma once

#include "plugins/summaries/ElencoCartelle.h"

#include <string>
#include <vector>

namespace clinora::summaries {

class TPrevisioniFrm : public TElencoCartelle
{
public:
    static constexpr const char* kTipoReport = "Previsioni";
    static constexpr const char* kVociSaldo[] = {
        "Con previsione positiva", "Con previsione positiva e negativa", "Con previsione negativa",
        "Con previsione nulla", "Solo preventivi non maturati"};

    // `convertitore` (the window's) outlives the logic.
    TPrevisioniFrm(const plugins::TClIniSetup& ini, const report::TEuroFieldCvt& convertitore);

protected:
    std::string Condizioni(std::vector<engine::Value>& valori, report::Date dal,
                           report::Date al) const override;
    bool Carica(engine::Session& sessione, const engine::Record& riga, const std::string& percorso) override;
    std::string Scelte() const override;
};

} // namespace clinora::summaries
