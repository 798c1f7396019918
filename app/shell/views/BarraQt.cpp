// The frame's control bars over Qt.
#include "app/shell/views/BarraQt.h"

#include "platform/ui/qt/Icone.h"

#include <QAction>
#include <QEvent>
#include <QToolBar>
#include <QToolButton>

namespace clinora::shell {

namespace {

// The glyph sizes of the old bars: the icon is drawn centred in them.
constexpr QSize kIconaGrande(50, 25), kIconaPiccola(18, 18);

} // namespace

BarraQt::BarraQt(QToolBar* barra, std::function<void(int)> esegui) : barra_(barra), esegui_(std::move(esegui))
{
    barra_->installEventFilter(this);
}

void BarraQt::Svuota()
{
    if (!barra_) return;
    for (QAction* a : barra_->actions()) {
        barra_->removeAction(a);
        a->deleteLater();
    }
}

void BarraQt::Aggiungi(const std::vector<Pulsante>& pulsanti, bool grandi)
{
    if (!barra_) return;
    // Large buttons show their icon with the word under it, small ones the icon alone; both tell the
    // command's hint and key in the tooltip. The word is never cut: the button takes its width.
    barra_->setIconSize(grandi ? kIconaGrande : kIconaPiccola);
    barra_->setToolButtonStyle(grandi ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    for (const Pulsante& p : pulsanti) {
        QAction* a = nullptr;
        if (p.comando == 0) {
            a = barra_->addSeparator();
        } else {
            a = barra_->addAction(ui::iconaComando(p.comando),
                                  QString::fromStdString(shell::Etichetta(p.comando)));
            a->setToolTip(QString::fromStdString(shell::Tooltip(p.comando)));
            QObject::connect(a, &QAction::triggered, barra_, [this, c = p.comando] { esegui_(c); });
        }
        a->setData(p.comando);
        if (QWidget* w = barra_->widgetForAction(a)) w->installEventFilter(this);
    }
    applicaSuggerimenti();
}

void BarraQt::ImpostaTitolo(const std::string& titolo)
{
    if (barra_) barra_->setWindowTitle(QString::fromStdString(titolo));
}

void BarraQt::Mostra(bool mostra)
{
    if (barra_) barra_->setVisible(mostra);
}

bool BarraQt::Visibile() const
{
    return barra_ && barra_->isVisibleTo(barra_->parentWidget());
}

void BarraQt::Suggerimenti(bool messaggi, bool tooltip)
{
    messaggi_ = messaggi;
    tooltip_ = tooltip;
    applicaSuggerimenti();
}

void BarraQt::applicaSuggerimenti()
{
    if (!barra_) return;
    for (QAction* a : barra_->actions())
        a->setStatusTip(messaggi_ ? QString::fromStdString(Suggerimento(a->data().toInt())) : QString());
}

std::vector<int> BarraQt::Comandi() const
{
    std::vector<int> v;
    if (barra_)
        for (QAction* a : barra_->actions())
            v.push_back(a->data().toInt());
    return v;
}

bool BarraQt::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() == QEvent::ToolTip && !tooltip_) return true; // tips switched off
    return QObject::eventFilter(oggetto, evento);
}

} // namespace clinora::shell
