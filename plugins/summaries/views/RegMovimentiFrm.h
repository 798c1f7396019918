// The summary "Registrazioni di movimenti generici di Prima Nota": the register of general movements in a
// grid, with the buttons "&Nuovo", "&Modifica", "&Elimina", "Elimina il &Periodo" and "Copia/Sposta"
// and the report list at the right. The work is the register's (TRegistroMovimenti); the window shows it.
#pragma once

#include "plugins/summaries/RegistroMovimenti.h"
#include "plugins/summaries/views/RiepForm.h"

class QToolButton;

namespace clinora::summaries {

class TRegMovimentiFrm : public TRiepForm
{
public:
    static constexpr const char* kChiaveGriglia =
        "Software\\morvane software\\Clinora 2001\\Riep cont\\grid\\regmov";

    explicit TRegMovimentiFrm(const TAmbienteRiepilogo& ambiente, QWidget* parent = nullptr);
    ~TRegMovimentiFrm() override; // keeps the grid's layout

    void Avvia() override;

    TRegistroMovimenti& Registro() { return registro_; }
    report::SummaryGrid& Griglia() { return *griglia_; }
    QComboBox& ComboBoxReport() { return *comboReport_; }
    // The toolbar's buttons: 0 "&Nuovo", 1 "&Modifica", 2 "&Elimina", 3 "Elimina il &Periodo",
    // 4 "Copia/Sposta".
    QToolButton& Pulsante(int i) { return *pulsanti_[i]; }

    void SpeedButtonNuovoClick();
    void ModificaMovimento();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

private:
    // The selected grid row made the register's current one; false when none is selected.
    bool selezionata();
    // The grid shows what the register now holds, the current row selected.
    void mostraCorrente();

    TRegistroMovimenti registro_;
    report::TEuroFieldCvt convertitore_;
    TRiepReport report_{TRegistroMovimenti::kTipoReport};
    report::SummaryGrid* griglia_;
    QComboBox* comboReport_;
    QToolButton* pulsanti_[5];
};

} // namespace clinora::summaries
