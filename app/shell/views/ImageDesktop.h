// The desktop: the work area that stands in whenever no work window is open. Here it is a plain
// surface in the desktop colour; its background picture, logo and buttons come with the desktop's own
// settings.
#pragma once

#include "app/shell/AreaLavoro.h"

#include <memory>

class QWidget;

namespace clinora::shell {

class TImageDesktop final : public AreaLavoro
{
public:
    TImageDesktop();
    ~TImageDesktop() override;

    TipoArea Tipo() const override { return TipoArea::Desktop; }
    ui::Owner Finestra() const override;

private:
    std::unique_ptr<QWidget> finestra_;
};

} // namespace clinora::shell
