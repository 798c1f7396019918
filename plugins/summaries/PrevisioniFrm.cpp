/*
 * Restricts the folder list built by TElencoCartelle to rows with Disattiva 0, then works out each
 * row's forecast in Carica and keeps or drops the row by the choice in ComboBoxSaldo.
 */
#include "plugins/summaries/PrevisioniFrm.h"

namespace clinora::summaries {

using report::Money;

TPrevisioniFrm::TPrevisioniFrm(const plugins::TClIniSetup& ini, const report::TEuroFieldCvt& convertitore)
    : TElencoCartelle(ini, convertitore, "Previsione", {})
{
}

std::string TPrevisioniFrm::Condizioni(std::vector<engine::Value>& valori, report::Date dal,
                                       report::Date al) const
{
    // only the folders whose cycle of care is open
    std::string sql = " AND o.Disattiva = ?";
    // Pushed before the base's values because this clause's placeholder comes first in the text.
    valori.emplace_back(std::in_place_type<std::int64_t>, 0);
    return sql + TElencoCartelle::Condizioni(valori, dal, al);
}

bool TPrevisioniFrm::Carica(engine::Session&, const engine::Record&, const std::string&)
{
    const Money previsione = dxMemData1.money("Preventivo") - dxMemData1.money("Acconti");
    // A quote of 1000 with 400 advances gives 600, kept by choices 0 and 1; the last case tests
    // Maturato instead.
    const bool tiene = ComboBoxSaldo == 0   ? previsione > Money{}
                       : ComboBoxSaldo == 1 ? !previsione.isZero()
                       : ComboBoxSaldo == 2 ? previsione < Money{}
                       : ComboBoxSaldo == 3 ? previsione.isZero()
                                            : dxMemData1.money("Maturato").isZero();
    if (!tiene) return false;
    dxMemData1.set("Previsione", previsione);
    return true;
}

std::string TPrevisioniFrm::Scelte() const
{
    return kVociSaldo[ComboBoxSaldo];
}

} // namespace clinora::summaries
