// A tree pane of the folder window: kind 0 lists the treatments of the current folder still to do, kind
// 1 those done; a partly done one is in both. The tree mirrors the chart: a title node, then each tooth
// with a treatment of its kind, its treatments and their dependent entries, each node's image telling
// tooth, treatment or entry and whether it is excluded from the estimate. Dragging an entry onto the
// other tree, or the state command, changes its state; right button, Enter and Shift+F9 reach the
// operations of the entry.
#pragma once

#include "core/ArrayOfItem.h"
#include "core/Item.h"

#include <QTreeWidget>

namespace clinora::folder {

class LayWindowView;

class TClassTreeWin final : public QTreeWidget
{
public:
    // The node images.
    enum Immagine
    {
        Titolo = 0,
        Dente = 1,
        Prestazione = 2,
        Collegata = 3,
        PrestazioneEsclusa = 4,
        CollegataEsclusa = 5
    };
    static constexpr int kRuoloItem = Qt::UserRole + 1, kRuoloImmagine = Qt::UserRole + 2;

    TClassTreeWin(LayWindowView* finestra, int tipo);

    int Tipo() const { return tipo_; }
    // Empties the tree and fills it from the chart's teeth.
    void Riempi(const core::ArrayOfItem& prestazioni);
    // Sets the image of every treatment and entry again from its exclusion.
    void AggiornaIcone();
    // The node of `item` (by its tooth's text among the top-level nodes, then by identity); null if absent.
    QTreeWidgetItem* TrovaNodo(const core::Item* item) const;
    // Selects the node of `item`; false when it is not in the tree.
    bool Seleziona(const core::Item* item);
    // The entry of the selected node; null for none (or the title).
    core::Item* Selezionato() const;
    // Moves the selected entry into the other tree: the entry (or its treatment, when it was the only
    // entry listed under it) takes the other tree's state.
    void Sposta();
    // Does `item` belong in a tree of kind `tipo` (state `tipo` or partly done, not deleted)?
    static bool Qualifica(const core::Item& item, int tipo);
    static core::Item* ItemDi(const QTreeWidgetItem* nodo);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void startDrag(Qt::DropActions azioni) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QTreeWidgetItem* nodo(QTreeWidgetItem* padre, core::Item* item);
    void inserisci(QTreeWidgetItem* padre, core::Item* item);
    void imposta(QTreeWidgetItem* n, core::Item* item);
    void menuOperazioni(const core::Item& item, QPoint globale);
    bool accetta(QDropEvent* e) const;

    LayWindowView* finestra_;
    int tipo_;
};

} // namespace clinora::folder
