// The desktop: the work area that stands in whenever no work window is open. It paints its background
// picture ([Desktop] "Sfondo") stretched over its whole area, carries the optional logo at its
// bottom-left corner, and a right click opens the settings sheet where the picture is chosen.
#pragma once

#include "app/shell/AreaLavoro.h"

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace clinora::shell {

class DesktopWidget;

class TImageDesktop final : public AreaLavoro
{
public:
    TImageDesktop();
    ~TImageDesktop() override;

    TipoArea Tipo() const override { return TipoArea::Desktop; }
    ui::Owner Finestra() const override;

    // Replaces the background (none, or a file that cannot be read: no picture) and repaints.
    void ImpostaSfondo(const std::optional<std::string>& percorso);
    bool HaSfondo() const;
    // The right click: the sheet "Impostazioni" with its page "Sfondo".
    void Impostazioni();

private:
    std::unique_ptr<DesktopWidget> finestra_;
};

} // namespace clinora::shell
