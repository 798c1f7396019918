// The action table of the summaries' main window: for each action (its place in the table is its
// command id, and for the summary actions their Tag) its caption, hint, key and icon, and what the
// menus and the link panel list. What each action does stays with the window.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace clinora::summaries {

inline constexpr const char* kTitoloRiepiloghi = "Clinora 2001 - Riepiloghi contabili";

enum Azione : int
{
    ActionDatiGen = 0,
    ActionPrimaNota = 1,
    ActionAvvia = 2,
    ActionFatture = 3,
    ActionEstrattoConto = 4,
    ActionReddito = 5,
    ActionSospesiPag = 6,
    ActionPrevisioni = 7,
    ActionBilancioMedico = 8,
    ActionScadenziario = 9,
    ActionRegMov = 10,
    ActionStat = 11,
    ActionRiepAnag = 12,
    ActionStatTipol = 13,
    ActionPreview = 14,
    ActionPrint = 15,
    ActionDesign = 16,
    ActionClose = 17,
    ActionHome = 18,
    ActionExport = 19,
    ActionSIniziali = 20,
    ActioNHelp = 21,
    NumeroAzioni = 22
};

struct DescrizioneAzione
{
    const char* nome;
    const char* testo;        // caption ("" for a glyph only)
    const char* suggerimento; // hint ("" for none)
    const char* tasto;        // portable key ("F2", "Shift+F12", "Ctrl+A"); "" for none
    const char* icona;        // freedesktop icon name; "" for none
};

const std::array<DescrizioneAzione, NumeroAzioni>& TabellaAzioni();

// The summary actions: those that open a summary window (Tags 1 and 3 to 13).
constexpr bool AzioneRiepilogo(int azione)
{
    return azione >= ActionPrimaNota && azione <= ActionStatTipol && azione != ActionAvvia;
}

// The summary actions in the order of the "&File" menu and of the "Riepiloghi" pop-up.
const std::array<int, 12>& OrdineMenuRiepiloghi();

// The twelve links of the panel, top to bottom: the action and the text (and the hint where it has one).
struct Collegamento
{
    int azione;
    const char* testo;
    const char* suggerimento;
};
const std::array<Collegamento, 12>& Collegamenti();

// The help file beside the host program: "ClRiep.chm" in `cartellaHost` (stored text).
std::string PercorsoGuida(std::string_view cartellaHost);

} // namespace clinora::summaries
