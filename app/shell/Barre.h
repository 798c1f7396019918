// The control bars of the main frame and what each work area puts on them. Three bars: the combined
// one ("Tool Bar" when it starts with large buttons; the work areas caption it), "File" and "Catalogo".
// With large buttons ([DeskTop] "Toolbar" 1) only the combined bar shows: the desktop's file and
// catalogue buttons, or the work area's. With small buttons "File" and "Catalogo" always show and the
// combined bar holds the work area's buttons, hidden on the desktop. "Visualizza Toolbar" 0 hides all
// three; "HintMode" and "ToolTip" switch the status-line hints and the tips.
#pragma once

#include "app/shell/AreaLavoro.h"
#include "app/shell/Finestre.h"

#include <string>
#include <vector>

namespace clinora::shell {

// A button: its glyph and its command; command 0 is a separator.
struct Pulsante
{
    int glifo = 0;
    int comando = 0;
    friend bool operator==(const Pulsante&, const Pulsante&) = default;
};

enum class QualeBarra
{
    Strumenti, // the combined bar
    File,
    Catalogo
};

// One bar as the logic drives it.
class BarraControllo
{
public:
    virtual ~BarraControllo() = default;
    // Removes every button (SvuotaBarra).
    virtual void Svuota() = 0;
    // Adds the buttons, large (50 x 25 glyphs) or small (18 x 18), and lays the bar out.
    virtual void Aggiungi(const std::vector<Pulsante>& pulsanti, bool grandi) = 0;
    virtual void ImpostaTitolo(const std::string& titolo) = 0;
    // MostraBarra: shows or hides the bar (a floating bar with its frame).
    virtual void Mostra(bool mostra) = 0;
    virtual bool Visibile() const = 0;
    virtual void Suggerimenti(bool messaggi, bool tooltip) = 0;
    // The commands on the bar, separators as 0, in order.
    virtual std::vector<int> Comandi() const = 0;
};

std::vector<Pulsante> BarraDesktop();
std::vector<Pulsante> BarraFile();
std::vector<Pulsante> BarraCatalogo();
// The buttons of a work area (not the desktop) of the kind; the caption it gives the combined bar
// (none for the account view, which keeps the caption in place).
std::vector<Pulsante> BottoniArea(TipoArea area, bool grandi);
std::string TitoloBarra(TipoArea area);

// The status-line hint, the tooltip (word, hint and key) and the word under the button of a command, as
// its descriptor gives them (DescrittoriComandi.h); empty without one.
std::string Suggerimento(int comando);
std::string Tooltip(int comando);
std::string Etichetta(int comando);

// The bars at the frame's start: the desktop's buttons on the combined bar, or "File" and "Catalogo"
// filled; then the hints and tips; "Visualizza Toolbar" 0 hides all three.
void BarreIniziali(FinestraPrincipale& finestra, const OpzioniBarre& barre);

// The work area changed to `area`: its buttons on the combined bar when the bars are shown (the
// account view's always, shown only with the bars); back on the desktop the desktop's buttons (large)
// or the combined bar hidden (small).
void BarreArea(FinestraPrincipale& finestra, const OpzioniBarre& barre, TipoArea area);

// After the toolbar options: applies "Visualizza Toolbar", "Toolbar" (re-filling the bars for `area`)
// and the hints, changing `barre` to the kind and visibility now in use.
void AggiornaToolbar(FinestraPrincipale& finestra, OpzioniBarre& barre, TipoArea area);

// "HintMode" and "ToolTip" (kind 12, default 1 each) applied to the three bars.
void ImpostaSuggerimenti(FinestraPrincipale& finestra);

} // namespace clinora::shell
