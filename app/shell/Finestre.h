// Everything the program's logic needs of its windows, in one place: the main frame's window as the
// logic drives it, and the makers of the windows and dialogs that the views install (InstallaViste in
// views/) and tests replace. The logic includes no widget header; a window reaches it only through
// these interfaces.
#pragma once

#include "app/shell/AreaLavoro.h"
#include "core/ListBoxData.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clinora::core {
class TRicercaDialog;
}

namespace clinora::shell {

class SDIDecFrame;
class BarraControllo;
enum class QualeBarra;
class TCodTreeWin;
class VistaCodici;

// The placement of a window as the settings keep it ("[Avvio] Pos"): the show command (1 normal,
// 2 minimised, 3 maximised), the normal position (left, top, right, bottom), the flags, the minimised
// and the maximised positions.
struct PosizioneFinestra
{
    int mostra = 1;
    int sinistra = 0, alto = 0, destra = 0, basso = 0;
    int flags = 0;
    int minX = -1, minY = -1, maxX = -1, maxY = -1;

    // The ten integers separated by blanks; nothing when the text does not hold ten integers.
    static std::optional<PosizioneFinestra> Leggi(std::string_view testo);
    // The ten integers, one blank between each two.
    std::string Testo() const;
    friend bool operator==(const PosizioneFinestra&, const PosizioneFinestra&) = default;
};

// How the frame's control bars start ([DeskTop] "Toolbar" and "Visualizza Toolbar").
struct OpzioniBarre
{
    int toolbar = 1;
    int visualizza = 1;
};

// The main frame's window.
class FinestraPrincipale
{
public:
    virtual ~FinestraPrincipale() = default;
    virtual ui::Owner Owner() const = 0;
    // The work area's window becomes the client (null: none); the area keeps owning it.
    virtual void ImpostaClient(AreaLavoro* area) = 0;
    virtual void ImpostaTitolo(const std::string& titolo) = 0;
    // Shows the window, maximised or as its placement says.
    virtual void Mostra(bool massimizzata) = 0;
    virtual void Nascondi() = 0;
    virtual void Ripristina() = 0; // shown again after Nascondi
    virtual void PortaInPrimoPiano(const std::string& tokenAttivazione = {}) = 0;
    virtual PosizioneFinestra Posizione() const = 0;
    virtual void ImpostaPosizione(const PosizioneFinestra& posizione) = 0;
    // As the user closing it: the logic is asked whether it may (SDIDecFrame::Chiusura).
    virtual void Chiudi() = 0;
    // The rebuild's window: a pop-up "Ristruttura" holding a status list, left open for the user.
    virtual std::unique_ptr<core::TListBox> FinestraRistruttura() = 0;
    // One of the three control bars (Barre.h); none for a window without bars.
    virtual BarraControllo* Barra(QualeBarra) { return nullptr; }
    // Docks the bars again after their kind changed: the combined bar at the top, "File" below it and
    // "Catalogo" to its right.
    virtual void DisponiBarre() {}
    // The user's programs (ids 15000 and up) appended to the fourth pop-up of the menu in force; they go
    // with it when the work area changes.
    virtual void ProgrammiUtente(const std::vector<VoceMenu>& /*voci*/) {}
};

struct Finestre
{
    std::function<std::unique_ptr<FinestraPrincipale>(SDIDecFrame&, const OpzioniBarre&)> frame;
    std::function<std::unique_ptr<AreaLavoro>()> desktop;
    // The patient folder window (the clinical folders work area); none until its library is linked.
    std::function<std::unique_ptr<AreaLavoro>()> cartelle;
    // The tree window of the price-list work area; none: the area works without a window.
    std::function<std::unique_ptr<VistaCodici>(TCodTreeWin&)> vistaCodici;
    // The splash window with the version text, shown until the handle is dropped.
    std::function<std::shared_ptr<void>(const std::string& versione)> splash;
    // The settings dialogs of the tills and banks and of the cost and revenue accounts, run modally
    // over the main window; none until the folder library installs them.
    std::function<void(ui::Owner)> casse, conti;
};

// The makers in force for this process; empty members make nothing (a headless run).
Finestre& finestre();

// How the folder window asks the application to swap it with the account view (the old WM_USER+7),
// set by the application object while it lives; empty members: no application to ask.
struct ScambioConto
{
    // wParam 0: the account view stands in for the folder window.
    std::function<void(std::unique_ptr<AreaLavoro>)> mostra;
    // wParam 1: the account view goes and the folder window is shown again.
    std::function<void()> torna;
    // After the folder's toolbar options: the bars follow the settings now in force.
    std::function<void()> barre;
};
ScambioConto& scambioConto();

} // namespace clinora::shell
