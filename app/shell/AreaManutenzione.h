// The maintenance library as the main program uses it: its work area (MANUTWINDOW) as a work area of
// the frame, with its commands in a menu of its own, and its rebuild of an archive's tables
// (RISTRUTTURAFILE) for the start-up's "-r". The library is linked, as the old program linked it.
#pragma once

#include "app/shell/AreaLavoro.h"

#include <memory>

namespace clinora::manut {
class TManutWnd;
}

namespace clinora::shell {

class AreaManutenzione final : public AreaLavoro
{
public:
    // Takes the work area MANUTWINDOW made (not null); its window goes with it.
    explicit AreaManutenzione(manut::TManutWnd* area);
    ~AreaManutenzione() override;

    TipoArea Tipo() const override { return TipoArea::Manutenzione; }
    ui::Owner Finestra() const override;
    bool Comando(int id) override;
    std::optional<rtfedit::CommandState> StatoComando(int id) const override;
    const MenuArea* Menu() const override { return &menu_; }

private:
    std::unique_ptr<manut::TManutWnd> area_;
    MenuArea menu_;
};

// Installs the maintenance library's side of the service (work area and rebuild).
void InstallaManutenzioneArchivi();

} // namespace clinora::shell
