// Layout of the about box.
#include "app/shell/views/AboutDlgView.h"

#include "app/shell/views/Immagini.h"
#include "platform/ui/qt/DialogSupport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace clinora::shell {

AboutDlgView::AboutDlgView(AboutDlg& logica, QWidget* parent) : QDialog(parent)
{
    setObjectName("About");
    setWindowTitle(AboutDlg::kCaption);
    auto* immagine = new QLabel(this);
    // The control's number serves as object name, so the widget can be found by it.
    immagine->setObjectName(QString::number(AboutDlg::IdImmagine));
    immagine->setPixmap(ImmagineProgramma());
    // The label is held to the same size that OemImage is given next, so the logo's place in the
    // corner fits the picture.
    immagine->setFixedSize(kLarghezzaImmagine, kAltezzaImmagine);
    new OemImage(immagine, kLarghezzaImmagine, kAltezzaImmagine);
    auto* testo = new QLabel(QString::fromStdString(logica.testo), this);
    testo->setObjectName(QString::number(AboutDlg::IdTesto));
    auto* pulsanti = new QDialogButtonBox(this);
    // As default button, OK also answers to Enter.
    pulsanti->addButton("&OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(pulsanti, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(immagine);
    layout->addWidget(testo);
    layout->addWidget(pulsanti);
}

// The box is centred here and not in the constructor because the layout settles its size only when
// it is shown. On a 1366x768 screen a 400x300 box goes to 483, 234.
void AboutDlgView::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (const QScreen* s = screen()) {
        const QRect schermo = s->geometry();
        move((schermo.width() - width()) / 2, (schermo.height() - height()) / 2);
    }
}

bool AboutDlgView::esegui(AboutDlg& logica)
{
    return ui::runModal<AboutDlgView>(logica);
}

} // namespace clinora::shell
