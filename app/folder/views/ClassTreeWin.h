// A tree pane of the folder window: kind 0 lists the treatments of the current folder still to do, kind
// 1 those done; a partly done one is in both. The tree mirrors the chart: a title node, then each tooth
// with a treatment of its kind, its treatments and their dependent entries, each node's image telling
// tooth, treatment or entry and whether it is excluded from the estimate. Dragging an entry onto the
// other tree, or the state command, changes its state; right button, Enter and Shift+F9 reach the
// operations of the entry.
//
// After a change the tree follows node by node: only the changed tooth is compared with the chart, so
// every other node (and the user's selection and expansion) stays as it was. A node keeps the address
// of its entry; the comparison matches nodes by that address alone and never reads through a node
// whose entry is gone, so a deletion may be followed after the chart has freed the entry.
#pragma once

#include "core/ArrayOfItem.h"
#include "core/Item.h"

#include <QTreeWidget>

#include <functional>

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
    static constexpr int kRuoloItem = Qt::UserRole + 1, kRuoloImmagine = Qt::UserRole + 2,
                         kRuoloSenzaZona = Qt::UserRole + 3;
    static constexpr const char* kTestoSenzaZona = "Non disegnata sul grafico: nessuna zona per questo dente";

    TClassTreeWin(LayWindowView* finestra, int tipo);

    int Tipo() const { return tipo_; }
    // Empties the tree and fills it from the chart's teeth; the chart is kept for the updates.
    void Riempi(const core::ArrayOfItem& prestazioni);
    // Follows a change of the chart given to Riempi: kind 0 `item` modified (its state may have changed:
    // its nodes move between the trees), 1 `item` about to be deleted (`altro` carries its state; null
    // `item`: the top level is compared again), 2 `altro` added under `item`, 3 `item` added with its
    // entries. Nothing before the first Riempi.
    void Aggiorna(int tipo, core::Item* item, core::Item* altro);
    // The node holding `item`, found by address only (safe for an entry already freed); null if absent.
    QTreeWidgetItem* NodoDi(const core::Item* item) const;
    // Sets the image of every treatment and entry again from its exclusion.
    void AggiornaIcone();
    // Marks the treatments that `senzaZona` says the chart could not draw (italic, gray, a tool tip and
    // kRuoloSenzaZona) and unmarks the others. Nodes are matched by address only.
    void SegnaSenzaZona(const std::function<bool(const core::Item*)>& senzaZona);
    // The node of `item` (by its tooth's text among the top-level nodes, then by identity); null if absent.
    QTreeWidgetItem* TrovaNodo(const core::Item* item) const;
    // Selects the node of `item`; false when it is not in the tree.
    bool Seleziona(const core::Item* item);
    // The entry of the selected node; null for none (or the title).
    core::Item* Selezionato() const;
    // Moves the selected entry into the other tree: the entry (or its treatment, when it was the only
    // entry listed under it; a tooth with all it lists here) takes the other tree's state and is
    // selected there.
    void Sposta();
    // Does `item` belong in a tree of kind `tipo` (state `tipo` or partly done, not deleted)?
    static bool Qualifica(const core::Item& item, int tipo);
    static core::Item* ItemDi(const QTreeWidgetItem* nodo);
    // Does tooth `dente` have a treatment for a tree of kind `tipo`?
    static bool QualificaDente(const core::Item& dente, int tipo);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void startDrag(Qt::DropActions azioni) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void imposta(QTreeWidgetItem* n, core::Item* item);
    // The children of `n` (the node of `item`) made those of `item` that qualify, in chart order:
    // matching nodes stay (moved when out of place), missing ones are made, the rest deleted.
    void allinea(QTreeWidgetItem* n, core::Item* item);
    // The same for the teeth at the top level; only `dente` (every tooth with `tutti`) and new teeth are
    // compared below.
    void allineaDenti(const core::Item* dente, bool tutti = false);
    // The node of `item` removed, with the treatment and tooth nodes it leaves empty.
    void togli(core::Item* item);
    void menuOperazioni(const core::Item& item, QPoint globale);
    bool accetta(QDropEvent* e) const;

    LayWindowView* finestra_;
    int tipo_;
    const core::ArrayOfItem* prestazioni_ = nullptr;
};

} // namespace clinora::folder
