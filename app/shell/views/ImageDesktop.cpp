// The desktop's window, its logo and the background's settings page.
#include "app/shell/views/ImageDesktop.h"

#include "app/shell/SetupSfondi.h"
#include "app/shell/views/Immagini.h"
#include "platform/path/Path.h"
#include "platform/ui/Dialogs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace clinora::shell {

// Paints the desktop's picture stretched over the whole widget, keeps the logo at the bottom left
// and opens the settings on a right click. TImageDesktop owns the widget and puts the picture into
// sfondo; the widget calls back through desktop_. The settings page receives ImpostaSfondo() as
// its callback, so a new choice is painted in the existing window.
class DesktopWidget final : public QWidget
{
public:
    explicit DesktopWidget(TImageDesktop& desktop) : desktop_(desktop), logo_(new OemImage(this))
    {
        setObjectName("Desktop");
        // Lets Qt fill the widget with the Window colour set below, which is what shows when there
        // is no picture.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, p.color(QPalette::Dark));
        setPalette(p);
    }
    QPixmap sfondo;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (sfondo.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), sfondo);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        logo_->move(0, height() - logo_->height()); // bottom-left, size unchanged
        update();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::RightButton)
            desktop_.Impostazioni();
        else
            QWidget::mousePressEvent(e);
    }

private:
    TImageDesktop& desktop_;
    OemImage* logo_;
};

TImageDesktop::TImageDesktop() : finestra_(std::make_unique<DesktopWidget>(*this))
{
    ImpostaSfondo(SfondoDesktop());
}

// Defined here because the unique_ptr needs the complete DesktopWidget to delete it, and the
// header only declares that class.
TImageDesktop::~TImageDesktop() = default;

ui::Owner TImageDesktop::Finestra() const
{
    return ui::Owner{finestra_.get()};
}

void TImageDesktop::ImpostaSfondo(const std::optional<std::string>& percorso)
{
    finestra_->sfondo = percorso ? CaricaBitmap(path::toNative(*percorso)) : QPixmap();
    finestra_->update();
}

bool TImageDesktop::HaSfondo() const
{
    return !finestra_->sfondo.isNull();
}

void TImageDesktop::Impostazioni()
{
    TSetupSfondi pagina(Finestra(), [this](const std::optional<std::string>& p) { ImpostaSfondo(p); });
    (void)ui::dialogs().run(pagina); // the page applied itself on OK or Apply
}

} // namespace clinora::shell
