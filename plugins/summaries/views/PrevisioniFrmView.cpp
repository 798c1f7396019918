/*
 * Sets up the forecast window by handing its logic, its balance choices and its columns to the
 * inherited Monta, which gets them in a single call.
 */
#include "plugins/summaries/views/PrevisioniFrmView.h"

namespace clinora::summaries {

PrevisioniFrmView::PrevisioniFrmView(const TAmbienteRiepilogo& ambiente)
    : ElencoCartelleView(ambiente, TPrevisioniFrm::kTipoReport, kGrigliaPrevisioni),
      logica_(ambiente.DatiGen.IniSetup, EuroFieldCvt1)
{
    report::GridColumn app("App");
    app.visible = false;
    std::vector<std::string> voci(std::begin(TPrevisioniFrm::kVociSaldo),
                                  std::end(TPrevisioniFrm::kVociSaldo));
    // Called from this body because logica_ is a member and does not exist yet while the base
    // class is being constructed.
    Monta(logica_, voci,
          {{"Cognome"},
           {"Nome"},
           Importo("Preventivo"),
           Importo("Maturato"),
           Importo("Acconti"),
           Importo("Previsione"),
           {"Data"},
           {"nFile", "File"},
           app,
           {"Valuta", "V"}},
          "Previsione #,##;;Previsione 0", "Previsioni entrate");
}

} // namespace clinora::summaries
