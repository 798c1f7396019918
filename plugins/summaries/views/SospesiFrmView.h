// The window "Sospesi di pagamento": the list's choices (period, cycle of care, balance, recall, date of
// the last advance) over the folders' grid; a double click on a row edits the patient's note.
#pragma once

#include "plugins/summaries/SospesiFrm.h"
#include "plugins/summaries/views/ElencoCartelleView.h"

namespace clinora::summaries {

inline constexpr const char* kGrigliaSospesi = "sospesi";

class SospesiFrmView : public ElencoCartelleView
{
public:
    explicit SospesiFrmView(const TAmbienteRiepilogo& ambiente);

    TSospesiFrm& logica() { return logica_; }

    QComboBox* ComboBoxCure;
    QCheckBox* CBichiamo;
    QCheckBox* CBAcconto;

    // The note of the row at `pos`: the dialog, and on OK with a change the registry written.
    void dxDBGrid1DblClick(int pos);

private:
    TSospesiFrm logica_;
};

} // namespace clinora::summaries
