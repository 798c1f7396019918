// The summaries that the main window's actions open, by the action's Tag. Each summary built adds its
// line to RiepiloghiDelPlugin(); an action with no summary in the table stays disabled.
#pragma once

#include "plugins/summaries/views/RiepForm.h"

#include <functional>
#include <map>
#include <memory>

namespace clinora::summaries {

// The Tags of the summary actions (their places in the action table).
enum TagRiepilogo : int
{
    TagPrimaNota = 1,
    TagFatture = 3,
    TagEstrattoConto = 4,
    TagReddito = 5,
    TagSospesiPag = 6,
    TagPrevisioni = 7,
    TagBilancioMedico = 8,
    TagScadenziario = 9,
    TagRegMov = 10,
    TagStat = 11,
    TagRiepAnag = 12,
    TagStatTipol = 13,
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
