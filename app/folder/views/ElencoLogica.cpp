/*
 * Copies a logic's list into rows of its own and shows them as a Qt list. Mostra drives the flow:
 * the model takes over text, item data and colour inside a reset, then the view makes the logic's
 * chosen row current. The view's readers ask the model by role, so they see the last copy made and
 * not later changes to the source list.
 */
#include "app/folder/views/ElencoLogica.h"

#include <QItemSelectionModel>

namespace clinora::folder {

void ModelloElenco::Imposta(const core::TListBoxData& dati, const std::function<QColor(int)>& colore)
{
    // The reset makes attached views drop their current index and selection, which is why Mostra
    // chooses the row afterwards.
    beginResetModel();
    righe_.clear();
    righe_.reserve(dati.Strings.size());
    for (int i = 0; i < dati.GetCount(); ++i)
        righe_.push_back({QString::fromStdString(dati.Strings[std::size_t(i)]), dati.GetItemData(i),
                          colore ? colore(i) : QColor()});
    endResetModel();
}

int ModelloElenco::rowCount(const QModelIndex& genitore) const
{
    return genitore.isValid() ? 0 : static_cast<int>(righe_.size());
}

QVariant ModelloElenco::data(const QModelIndex& indice, int ruolo) const
{
    // righe_ is indexed without a bound check below, so a row of -1 or one past the end must stop
    // here; Testo then gives an empty string.
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Riga& r = righe_[std::size_t(indice.row())];
    switch (ruolo) {
    case Qt::DisplayRole:
        return r.testo;
    case Qt::UserRole:
        return QVariant::fromValue<qlonglong>(r.dato);
    case Qt::ForegroundRole:
        return r.colore.isValid() ? QVariant(r.colore) : QVariant();
    default:
        return {};
    }
}

VistaElenco::VistaElenco(QWidget* parent) : VistaElenco(new ModelloElenco, parent)
{
    elenco_ = static_cast<ModelloElenco*>(modello_);
}

VistaElenco::VistaElenco(QAbstractListModel* modello, QWidget* parent) : QListView(parent), modello_(modello)
{
    modello_->setParent(this);
    setModel(modello_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
}

void VistaElenco::Mostra(const core::TListBoxData& dati, const std::function<QColor(int)>& colore)
{
    // A view built over a model of another type has elenco_ null and keeps its lines.
    if (!elenco_) return;
    elenco_->Imposta(dati, colore);
    ScegliRiga(dati.GetSelIndex());
}

int VistaElenco::RigaCorrente() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void VistaElenco::ScegliRiga(int riga)
{
    // With 3 rows, 0 to 2 are chosen; -1 or 3 clears the current index too, so RigaCorrente gives
    // -1.
    if (riga >= 0 && riga < Righe())
        setCurrentIndex(modello_->index(riga));
    else
        selectionModel()->clear();
}

QString VistaElenco::Testo(int riga) const
{
    return modello_->data(modello_->index(riga)).toString();
}

QColor VistaElenco::Colore(int riga) const
{
    return modello_->data(modello_->index(riga), Qt::ForegroundRole).value<QColor>();
}

bool VistaElenco::Selezionata(int riga) const
{
    return selectionModel()->isRowSelected(riga, QModelIndex());
}

} // namespace clinora::folder
