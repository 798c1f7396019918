// The heading of the folder window: three lines about the open patient and its current folder (in
// light blue labels, black data and light red anamnesis marks), the row of five icons at its bottom
// right corner and the tool tip with the patient's whole registry. Only reads the folder record, the
// recall record and the shared registry record; the window (views/DatiAnWndView) draws and clicks.
#pragma once

#include "core/AnStruct.h"
#include "core/DatabaseCartelle.h"

#include <array>
#include <string>
#include <vector>

namespace clinora::folder {

enum class ColoreAnagrafica
{
    Nero,
    Blu,  // light blue: the labels
    Rosso // light red: the anamnesis
};

struct PezzoAnagrafica
{
    std::string testo;
    ColoreAnagrafica colore = ColoreAnagrafica::Nero;
    friend bool operator==(const PezzoAnagrafica&, const PezzoAnagrafica&) = default;
};
using RigaAnagrafica = std::vector<PezzoAnagrafica>;

// The label of anamnesis field `n` (1 to 4): [Anamnesi] key "<n>" of the machine's settings file, at
// most 19 characters, else "DIABETE", "CARDIOP.", "IPERTENS.", "ALLERGIE".
std::string EtichettaAnamnesi(int n);

// The three heading lines. `archivio` is the open archive's index, negative with no patient open;
// `descrizione` the current folder's description. A first anamnesis field of 10 or more (protected)
// shows "***" alone on line 3 and no marks on line 2.
std::array<RigaAnagrafica, 3> RigheAnagrafica(const core::TPrincipaleRec& cartella, short archivio,
                                              const std::string& descrizione);
// The line's pieces joined.
std::string TestoRiga(const RigaAnagrafica& riga);

// The tool tip: the registry's lines ended by CR LF, each only when its first field is not empty, and
// the free text last without label or line end.
std::string TestoTooltipAnagrafica(const core::TAnStruct& an);

// The icons of the heading, from the right; each is 12 by 14 pixels.
enum class IconaAnagrafica
{
    Richiamo,
    Cartella,
    Foto,
    Sfondo,
    Sms
};
inline constexpr int kLarghezzaIcona = 12, kAltezzaIcona = 14;
// The icon at point (x, y) of a pane `larghezza` by `altezza`; false when none is there.
bool IconaInPunto(int x, int y, int larghezza, int altezza, IconaAnagrafica& icona);
// The left edge of icon `i` in a pane `larghezza` wide (icons stand at its bottom right corner).
inline int SinistraIcona(IconaAnagrafica i, int larghezza)
{
    return larghezza - (static_cast<int>(i) + 1) * kLarghezzaIcona;
}
// The bitmap resource of an icon: the recall and folder icons follow the patient's state.
int RisorsaIcona(IconaAnagrafica i, bool inRichiamo, bool cartellaChiusa);

} // namespace clinora::folder

namespace clinora::folder {
// The heading's right-button menu: the patient commands, going to the folder window.
struct VocePaziente
{
    const char* testo;
    int comando; // 0: a separator
};
const std::vector<VocePaziente>& MenuPaziente();
} // namespace clinora::folder
