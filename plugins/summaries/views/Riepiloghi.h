// The summaries that the main window's actions open, by the action's Tag. Each summary built adds its
// line to RiepiloghiDelPlugin(); an action with no summary in the table stays disabled.
#pragma once

#include "plugins/summaries/AzioniRiepiloghi.h"
#include "plugins/summaries/views/RiepForm.h"

#include <functional>
#include <map>
#include <memory>

namespace clinora::summaries {

// The Tags of the summary actions, as the lines of RiepiloghiDelPlugin() name them (the actions' own
// names are in AzioniRiepiloghi.h).
enum TagRiepilogo : int
{
    TagPrimaNota = ActionPrimaNota,
    TagFatture = ActionFatture,
    TagEstrattoConto = ActionEstrattoConto,
    TagReddito = ActionReddito,
    TagSospesiPag = ActionSospesiPag,
    TagPrevisioni = ActionPrevisioni,
    TagBilancioMedico = ActionBilancioMedico,
    TagScadenziario = ActionScadenziario,
    TagRegMov = ActionRegMov,
    TagStat = ActionStat,
    TagRiepAnag = ActionRiepAnag,
    TagStatTipol = ActionStatTipol,
};

// Makes a summary window (its parent is set by the main window before it is shown).
using FabbricaRiepilogo = std::function<std::unique_ptr<TRiepForm>(const TAmbienteRiepilogo&)>;
using TabellaRiepiloghi = std::map<int, FabbricaRiepilogo>;

template <class Riepilogo> FabbricaRiepilogo Fabbrica()
{
    return [](const TAmbienteRiepilogo& ambiente) { return std::make_unique<Riepilogo>(ambiente); };
}

// The summaries this plug-in ships.
TabellaRiepiloghi RiepiloghiDelPlugin();

} // namespace clinora::summaries
