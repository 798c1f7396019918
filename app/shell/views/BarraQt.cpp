// The frame's control bars over Qt.
#include "app/shell/views/BarraQt.h"

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

namespace clinora::shell {

namespace {

// The glyph of a command: its short tip written on a face, or its first letter on a small one.
QIcon glifo(const Pulsante& p, bool grandi)
{
    const QSize misura = grandi ? QSize(50, 25) : QSize(18, 18);
    QPixmap immagine(misura);
    immagine.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter painter(&immagine);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(immagine.rect().adjusted(0, 0, -1, -1));
    painter.setPen(QColor(0x1f, 0x4e, 0x79));
    QString testo = QString::fromStdString(shell::Tooltip(p.comando));
    if (testo.isEmpty()) testo = QString::number(p.comando);
    QFont f = painter.font();
    f.setPixelSize(grandi ? 9 : 11);
    f.setBold(!grandi);
    painter.setFont(f);
    painter.drawText(immagine.rect(), Qt::AlignCenter | Qt::TextWordWrap, grandi ? testo : testo.left(1));
    return QIcon(immagine);
}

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
    barra_->setIconSize(grandi ? QSize(50, 25) : QSize(18, 18));
    for (const Pulsante& p : pulsanti) {
        QAction* a = nullptr;
        if (p.comando == 0) {
            a = barra_->addSeparator();
        } else {
            const std::string tip = shell::Tooltip(p.comando);
            a = barra_->addAction(glifo(p, grandi),
                                  tip.empty() ? QString::number(p.comando) : QString::fromStdString(tip));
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
