// The window "Previsione entrate": the period and forecast choices over the open folders' grid.
#pragma once

#include "plugins/summaries/PrevisioniFrm.h"
#include "plugins/summaries/views/ElencoCartelleView.h"

namespace clinora::summaries {

inline constexpr const char* kGrigliaPrevisioni = "prev";

class PrevisioniFrmView : public ElencoCartelleView
{
public:
    explicit PrevisioniFrmView(const TAmbienteRiepilogo& ambiente);

    TPrevisioniFrm& logica() { return logica_; }

private:
    TPrevisioniFrm logica_;
};

} // namespace clinora::summaries
