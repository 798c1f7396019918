// A list of a dialog's or a window's logic shown through an item model. The model holds the lines as the
// logic last gave them (their text, their item data, a colour where the list has one), so a view never
// paints from a list the logic is changing, and the chosen line goes back to the logic by its row: no
// shown text is ever read back.
#pragma once

#include "core/ListBoxData.h"

#include <QAbstractListModel>
#include <QColor>
#include <QListView>

#include <functional>
#include <vector>

namespace clinora::folder {

class ModelloElenco final : public QAbstractListModel
{
public:
    struct Riga
    {
        QString testo;
        core::ItemData dato = 0;
        QColor colore; // invalid: the list's own
    };

    using QAbstractListModel::QAbstractListModel;

    // The lines of `dati`, with `colore(i)` for each where given.
    void Imposta(const core::TListBoxData& dati, const std::function<QColor(int)>& colore = {});

    int rowCount(const QModelIndex& genitore = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;

private:
    std::vector<Riga> righe_;
};

// A one-column list over a list model (a ModelloElenco unless one is given), one line chosen at a time.
class VistaElenco final : public QListView
{
public:
    explicit VistaElenco(QWidget* parent = nullptr);
    // Over `modello`, which the view then owns.
    VistaElenco(QAbstractListModel* modello, QWidget* parent);

    // The logic's lines, its chosen one current (over a ModelloElenco only).
    void Mostra(const core::TListBoxData& dati, const std::function<QColor(int)>& colore = {});
    // The current line, -1 with none.
    int RigaCorrente() const;
    void ScegliRiga(int riga);
    int Righe() const { return modello_->rowCount(); }
    QString Testo(int riga) const;
    QColor Colore(int riga) const;
    bool Selezionata(int riga) const;

private:
    QAbstractListModel* modello_;
    ModelloElenco* elenco_ = nullptr; // the same model when it is one
};

} // namespace clinora::folder
