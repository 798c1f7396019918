// The maintenance work area in the frame.
#include "app/shell/AreaManutenzione.h"

#include "app/shell/Servizi.h"
#include "maintenance/maint/ManutWnd.h"
#include "maintenance/maint/Manutenzione.h"

namespace clinora::shell {

// Adapts the maintenance window to the frame's work-area interface. The constructor takes
// ownership of the window and turns its command list into a menu; commands and state queries are
// then checked against the same library rules. InstallaManutenzioneArchivi registers the functions
// that make this area and rebuild an archive's tables.
AreaManutenzione::AreaManutenzione(manut::TManutWnd* area) : area_(area)
{
    PopupMenu p{"&Manutenzione", {}};
    for (const auto& [id, testo] : manut::TManutWnd::Comandi())
        p.voci.push_back({testo, id});
    menu_.popup.push_back(std::move(p));
}

// Defined here, where TManutWnd is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
AreaManutenzione::~AreaManutenzione() = default;

ui::Owner AreaManutenzione::Finestra() const
{
    return area_->Finestra();
}

// Answering true for a disabled command marks it as handled, so it does not travel on to the
// frame.
bool AreaManutenzione::Comando(int id)
{
    // The frame's commands 201 to 206 and 208 stay off while the maintenance works on the archives.
    if (!manut::TManutWnd::CommandEnabled(id)) return true;
    return area_->Comando(id);
}

// Gives three answers: off for a disabled command, on for one of the area's own, and nothing for
// the rest, which leaves the decision to the frame.
std::optional<rtfedit::CommandState> AreaManutenzione::StatoComando(int id) const
{
    if (!manut::TManutWnd::CommandEnabled(id)) return rtfedit::CommandState{false, rtfedit::Check::None};
    for (const auto& [mio, testo] : manut::TManutWnd::Comandi())
        if (mio == id) return rtfedit::CommandState{true, rtfedit::Check::None};
    return std::nullopt;
}

void InstallaManutenzioneArchivi()
{
    ServizioManutenzione s;
    s.RistrutturaFile = [](const std::string& percorso, bool soloQuesto, ui::Owner finestra,
                           core::TListBox* stato) {
        return RISTRUTTURAFILE(percorso.c_str(), soloQuesto, finestra, stato);
    };
    s.ManutWindow = []() -> std::unique_ptr<AreaLavoro> {
        manut::TManutWnd* area = MANUTWINDOW();
        // Null means no area could be made and is passed on, since the adapter's constructor
        // requires a real window.
        if (!area) return nullptr;
        return std::make_unique<AreaManutenzione>(area);
    };
    (void)InstallaServizioManutenzione(std::move(s)); // the stand-in it replaces is not needed again
}

} // namespace clinora::shell
