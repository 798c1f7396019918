// The window of "Riepilogo per anagrafiche": "Espandi", "Clienti" / "Fornitori", and the grid grouped by
// name with each group's footer (invoiced, paid, balance, the balance marked when it is not nought) and
// the grand totals.
#pragma once

#include "plugins/summaries/FatturePagamentiForm.h"
#include "plugins/summaries/views/RiepForm.h"

#include "platform/report/views/SummaryGrid.h"

class QCheckBox;
class QRadioButton;

namespace clinora::summaries {

inline constexpr const char* kGrigliaAnagrafiche = "angr1";

class FatturePagamentiFormView : public TRiepForm
{
public:
    explicit FatturePagamentiFormView(const TAmbienteRiepilogo& ambiente, QWidget* parent = nullptr);
    ~FatturePagamentiFormView() override;

    void Avvia() override;

    TFatturePagamentiForm& logica() { return logica_; }
    report::TEuroFieldCvt EuroFieldCvt1;

    QCheckBox* CheckBox1;
    QRadioButton* RadioButtonC;
    QRadioButton* RadioButtonF;
    report::SummaryGrid* dxDBGrid1;

    // Whether the cell at `index` (of the grid's model) carries the balance marker.
    bool Segnato(const QModelIndex& index) const;

private:
    void espandi();

    TFatturePagamentiForm logica_;
};

} // namespace clinora::summaries
