// The coloured list box.
#include "core/views/ListColor.h"

#include "core/views/StColor.h"

#include <QFont>
#include <QPainter>
#include <QStyledItemDelegate>

namespace clinora::core {

namespace {

// Draws a line in its own colour, on light grey when selected, with the focus rectangle.
class Delegato final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the whole line without the base class, so an icon or check mark set on an item would
    // not appear.
    void paint(QPainter* p, const QStyleOptionViewItem& opzioni, const QModelIndex& indice) const override
    {
        // The view paints its lines with the same painter: the pen and font set here must not
        // reach the next one.
        p->save();
        if (opzioni.state & QStyle::State_Selected) p->fillRect(opzioni.rect, QColor(Qt::lightGray));
        p->setPen(indice.data(Qt::ForegroundRole).value<QColor>());
        p->setFont(opzioni.font);
        p->drawText(opzioni.rect, Qt::AlignLeft | Qt::AlignTop, indice.data(Qt::DisplayRole).toString());
        p->restore();
    }
};

} // namespace

TListColor::TListColor(QWidget* parent) : QListWidget(parent)
{
    QFont f("Arial");
    f.setPixelSize(11);
    f.setBold(true);
    setFont(f);
    // The list does not take ownership of a delegate; the parent passed here frees it.
    setItemDelegate(new Delegato(this));
}

void TListColor::AggiungiRiga(const std::string& testo, std::int32_t colore)
{
    // Built with the list as parent, the item appends itself and belongs to the list.
    auto* r = new QListWidgetItem(QString::fromStdString(testo), this);
    r->setForeground(coloreQt(colore));
    r->setData(Qt::UserRole, colore);
}

void TListColor::Carica(const TListBoxData& dati)
{
    clear();
    for (int i = 0; i < dati.GetCount(); ++i)
        AggiungiRiga(dati.Strings[static_cast<std::size_t>(i)],
                     static_cast<std::int32_t>(dati.GetItemData(i)));
    // Selected last, since the index counts the new lines.
    setCurrentRow(dati.GetSelIndex());
}

} // namespace clinora::core
