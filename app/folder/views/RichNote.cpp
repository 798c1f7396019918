// The notes pane of the folder window.
#include "app/folder/views/RichNote.h"

#include "app/folder/RichNote.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace clinora::folder {

namespace {

// The faces of the buttons: no bitmaps ship with the window, so a short text stands for each.
QString faccia(int id)
{
    // An id without a case gets an empty face; its button is still made and has only the tool tip
    // to identify it.
    switch (id) {
    case 26500:
        return QStringLiteral("\u2190");
    case 26501:
        return QStringLiteral("\u2192");
    case 26502:
        return QStringLiteral("\u2194");
    case 26503:
        return QStringLiteral("\u2022");
    case 26504:
        return QStringLiteral("G");
    case 26505:
        return QStringLiteral("C");
    case 26506:
        return QStringLiteral("S");
    case 26507:
        return QStringLiteral("A");
    case 26510:
        return QStringLiteral("Col");
    case 26508:
        return QStringLiteral("Ole");
    default:
        return {};
    }
}

} // namespace

// The editor view and the bar are children of the pane, so Qt deletes them with it, while the
// editor itself is only referenced.
TRichNote::TRichNote(rtfedit::TRichEditOleDB& editor, QWidget* parent)
    : QWidget(parent), vista_(new rtfedit::RichEditOleView(editor, this)), barra_(new QWidget(this))
{
    setObjectName(QString::fromUtf8(kTitoloNote));
    vista_->setObjectName(QStringLiteral("5"));
    auto* titolo = new QLabel(QString::fromUtf8(kTitoloNote), this);
    titolo->setObjectName(QStringLiteral("100"));
    titolo->setFixedSize(100, 20);
    auto* riga = new QHBoxLayout(barra_);
    riga->setContentsMargins(0, 0, 0, 0);
    riga->setSpacing(1);
    for (const BottoneNote& b : BottoniNote()) {
        // Id 0 in the table marks a gap between groups, not a button.
        if (b.id == 0) {
            riga->addSpacing(6);
            continue;
        }
        auto* t = new QToolButton(barra_);
        // The decimal id is the name Bottone searches for, so the two must keep the same form.
        t->setObjectName(QString::number(b.id));
        t->setText(faccia(b.id));
        t->setToolTip(QString::fromUtf8(b.tooltip));
        t->setFixedHeight(20);
        t->setAutoRaise(true);
        t->setFocusPolicy(Qt::NoFocus); // the selection stays in the editor
        if (b.id == 26504) {
            QFont f = t->font();
            f.setBold(true);
            t->setFont(f);
        }
        // The id is captured by value because the loop's reference is gone by the time of a click.
        connect(t, &QToolButton::clicked, this, [this, id = b.id] { (void)EvCommand(id); });
        riga->addWidget(t);
    }
    riga->addStretch();
    auto* l = new QGridLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(0);
    l->addWidget(titolo, 0, 0);
    l->addWidget(barra_, 0, 1);
    // The editor spans both columns under the title and the bar. Only column 1 stretches, so extra
    // width goes to the bar and the title keeps its 100 pixels.
    l->addWidget(vista_, 1, 0, 1, 2);
    l->setColumnStretch(1, 1);
}

QToolButton* TRichNote::Bottone(int id) const
{
    // Searches the bar's direct children only, so a widget of the same name in the editor cannot
    // be found by mistake.
    return barra_->findChild<QToolButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

bool TRichNote::EvCommand(int id)
{
    const std::optional<int> c = ComandoBottoneNote(id);
    // An id with no entry in the button table is passed on unchanged, which lets the editor's own
    // command numbers come through here too.
    return vista_->runCommand(c ? *c : id);
}

} // namespace clinora::folder
