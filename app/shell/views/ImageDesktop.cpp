// The desktop's window.
#include "app/shell/views/ImageDesktop.h"

#include <QPalette>
#include <QWidget>

namespace clinora::shell {

TImageDesktop::TImageDesktop() : finestra_(std::make_unique<QWidget>())
{
    finestra_->setObjectName("Desktop");
    finestra_->setAutoFillBackground(true);
    QPalette p = finestra_->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Dark));
    finestra_->setPalette(p);
}

TImageDesktop::~TImageDesktop() = default;

ui::Owner TImageDesktop::Finestra() const
{
    return ui::Owner{finestra_.get()};
}

} // namespace clinora::shell
