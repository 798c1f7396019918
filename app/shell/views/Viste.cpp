// The view makers of the main program.
#include "app/shell/views/Viste.h"

#include "app/shell/Finestre.h"
#include "app/shell/views/CodTreeView.h"
#include "app/shell/views/DialogViews.h"
#include "app/shell/views/FrameView.h"
#include "app/shell/views/ImageDesktop.h"
#include "app/shell/views/SceltaPopupView.h"
#include "app/shell/views/SplashWindow.h"
#include "core/views/RicercaDialogView.h"

namespace clinora::shell {

// Fills the makers in the shared Finestre object and registers the other views, so it must run
// before a window is requested through them.
void InstallaViste()
{
    Finestre& f = finestre();
    // The caller owns the new window; the frame and the bar options are passed by reference.
    f.frame = [](SDIDecFrame& frame, const OpzioniBarre& barre) -> std::unique_ptr<FinestraPrincipale> {
        return std::make_unique<FrameView>(frame, barre);
    };
    f.desktop = []() -> std::unique_ptr<AreaLavoro> { return std::make_unique<TImageDesktop>(); };
    f.splash = MostraSplash;
    InstallaVistaCodici();
    InstallaSceltaPopup();
    RegistraDialoghi();
}

} // namespace clinora::shell
