// A tree pane of treatments of the folder window.
#include "app/folder/views/ClassTreeWin.h"

#include "app/folder/PopWindow.h"
#include "app/folder/views/LayWindowView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace clinora::folder {

namespace {

// Mirrors a patient's chart as a tree of teeth, treatments and linked entries, one tree for work
// to do and one for work done. Riempi builds it and keeps a pointer to the chart; later changes
// reach Aggiorna, which removes one node or realigns one tooth, so the rest keeps its open and
// selected state. Nodes carry the address of their entry, and lookups compare addresses. Node 0 is
// the title, with no entry, so loops over teeth start at 1. A drag between the trees ends in
// Sposta on the source, which leaves the move to the window's logic.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The first node from `radice` down (depth first) for which `trovato` holds; null when none.
template <class F> QTreeWidgetItem* cerca(QTreeWidgetItem* radice, F trovato)
{
    // An explicit stack replaces recursion. Children are popped from the end, so of A, B and C the
    // branch of C comes first. The node is still read after `trovato` returns false, so the
    // predicate must not delete it.
    std::vector<QTreeWidgetItem*> pila{radice};
    while (!pila.empty()) {
        QTreeWidgetItem* n = pila.back();
        pila.pop_back();
        if (trovato(n)) return n;
        for (int c = 0; c < n->childCount(); ++c)
            pila.push_back(n->child(c));
    }
    return nullptr;
}

// The images of the nodes, 16 pixels wide: title, tooth, treatment, entry and the excluded two.
QIcon immagine(int i)
{
    // Indexed by the image constants, so the order must follow theirs; an index of 6 or more needs
    // its colour added here.
    static const QColor colori[] = {QColor(40, 90, 160),  QColor(240, 240, 225), QColor(60, 150, 60),
                                    QColor(90, 170, 220), QColor(160, 160, 160), QColor(200, 200, 200)};
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(Qt::darkGray);
    g.setBrush(colori[i]);
    if (i == TClassTreeWin::Dente)
        g.drawEllipse(2, 1, 11, 13);
    else if (i == TClassTreeWin::Titolo)
        g.drawRect(1, 3, 13, 10);
    else if (i == TClassTreeWin::Collegata || i == TClassTreeWin::CollegataEsclusa)
        g.drawEllipse(4, 4, 8, 8);
    else
        g.drawRect(3, 3, 10, 10);
    return QIcon(p);
}

} // namespace

TClassTreeWin::TClassTreeWin(LayWindowView* finestra, int tipo)
    : QTreeWidget(finestra), finestra_(finestra), tipo_(tipo)
{
    setObjectName(tipo == 0 ? QStringLiteral("1") : QStringLiteral("2"));
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setFocusPolicy(Qt::StrongFocus);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // With a move Qt would itself remove the dragged row from the source when the drag ends; with
    // a copy the nodes are left to this class.
    setDefaultDropAction(Qt::CopyAction);
}

// Tells whether an entry belongs in the tree of kind `tipo`: with Fatto 0 in tree 0, with 1 in
// tree 1, with 2 in both. Entries marked as deleted are in neither.
bool TClassTreeWin::Qualifica(const core::Item& item, int tipo)
{
    return item.Azione() != core::Item::Cancellato && (item.Rec.Fatto == tipo || item.Rec.Fatto == 2);
}

// Gives null for no node and for the title, whose empty data converts to 0. The address is valid
// just as long as the chart keeps the entry, so a node that may be stale can be compared but not
// followed.
core::Item* TClassTreeWin::ItemDi(const QTreeWidgetItem* nodo)
{
    return nodo ? reinterpret_cast<core::Item*>(nodo->data(0, kRuoloItem).value<quintptr>()) : nullptr;
}

void TClassTreeWin::imposta(QTreeWidgetItem* n, core::Item* item)
{
    n->setText(0, q(item->Testo()));
    n->setData(0, kRuoloItem, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    // Level 0 is a tooth, level 1 a treatment, anything deeper a linked entry; a Stato other than
    // 0 picks the excluded image.
    int i = Dente;
    if (item->Livello() == 1) i = item->Rec.Stato != 0 ? PrestazioneEsclusa : Prestazione;
    if (item->Livello() >= 2) i = item->Rec.Stato != 0 ? CollegataEsclusa : Collegata;
    n->setData(0, kRuoloImmagine, i);
    n->setIcon(0, immagine(i));
}

bool TClassTreeWin::QualificaDente(const core::Item& dente, int tipo)
{
    // A tooth is not judged by its own Fatto but by its direct children: one qualifying treatment
    // is enough, and with none the tooth gets no node.
    const auto& figli = dente.Figli();
    return std::any_of(figli.begin(), figli.end(), [tipo](const auto& p) { return Qualifica(*p, tipo); });
}

namespace {

// The child of `padre` (or top-level node, without `padre`) from position `da` on whose entry is `item`.
QTreeWidgetItem* figlioDi(QTreeWidget* albero, QTreeWidgetItem* padre, const core::Item* item, int da)
{
    // The search starts at `da` because the nodes before it are already in place. It compares
    // addresses and reads no entry, so nodes of vanished entries do no harm.
    const int n = padre ? padre->childCount() : albero->topLevelItemCount();
    for (int i = da; i < n; ++i) {
        QTreeWidgetItem* c = padre ? padre->child(i) : albero->topLevelItem(i);
        if (TClassTreeWin::ItemDi(c) == item) return c;
    }
    return nullptr;
}

// `c` (a child of `padre`, or top-level) moved to position `i`, keeping whether it was open.
void metti(QTreeWidget* albero, QTreeWidgetItem* padre, QTreeWidgetItem* c, int i)
{
    const int dove = padre ? padre->indexOfChild(c) : albero->indexOfTopLevelItem(c);
    if (dove == i) return;
    // Taking a node out of the tree loses its open state, hence the copy. Both callers search from
    // `i` on, so the node comes from behind its target and taking it out does not shift that
    // position.
    const bool aperto = c->isExpanded();
    if (padre) {
        padre->takeChild(dove);
        padre->insertChild(i, c);
    } else {
        albero->takeTopLevelItem(dove);
        albero->insertTopLevelItem(i, c);
    }
    c->setExpanded(aperto);
}

} // namespace

// Makes the nodes under `n` match the entries under `item`, reusing those that exist. Children
// before position i are already right: with nodes A, B, C and entries A, C, A stays at 0, C moves
// from 2 to 1, and B, pushed to 2, is deleted at the end.
void TClassTreeWin::allinea(QTreeWidgetItem* n, core::Item* item)
{
    imposta(n, item);
    int i = 0;
    for (const auto& f : item->Figli()) {
        if (!Qualifica(*f, tipo_)) continue;
        QTreeWidgetItem* c = figlioDi(this, n, f.get(), i);
        if (c) {
            metti(this, n, c, i);
        } else {
            // Inserted before it is opened: setExpanded does nothing on a node outside a tree.
            c = new QTreeWidgetItem;
            n->insertChild(i, c);
            c->setExpanded(true);
        }
        allinea(c, f.get());
        ++i;
    }
    // Whatever is left no longer qualifies, or its entry is gone: deleted unread.
    while (n->childCount() > i)
        delete n->takeChild(i);
}

// Brings the row of teeth into line with the chart. Positions are checked for all teeth, but the
// inside of a tooth is compared just when it is new, when it is `dente`, or when `tutti` asks for
// it. Before the first Riempi there is no chart and nothing happens.
void TClassTreeWin::allineaDenti(const core::Item* dente, bool tutti)
{
    if (!prestazioni_) return;
    int i = 1; // after the title
    for (const auto& d : prestazioni_->Denti()) {
        if (!QualificaDente(*d, tipo_)) continue;
        QTreeWidgetItem* c = figlioDi(this, nullptr, d.get(), i);
        const bool nuovo = c == nullptr;
        if (nuovo) {
            c = new QTreeWidgetItem;
            insertTopLevelItem(i, c);
            c->setExpanded(true);
        } else {
            metti(this, nullptr, c, i);
        }
        if (nuovo || tutti || d.get() == dente) allinea(c, d.get());
        ++i;
    }
    // Teeth without a qualifying treatment have been pushed behind the others and go here; i is at
    // least 1, so the title stays.
    while (topLevelItemCount() > i)
        delete takeTopLevelItem(i);
}

void TClassTreeWin::Riempi(const core::ArrayOfItem& prestazioni)
{
    clear();
    // Kept by address for the later updates: the chart must outlive the tree or be replaced
    // through another Riempi.
    prestazioni_ = &prestazioni;
    auto* titolo = new QTreeWidgetItem(
        this, {tipo_ == 0 ? QStringLiteral("Prestazioni da fare") : QStringLiteral("Prestazioni Fatte")});
    titolo->setData(0, kRuoloImmagine, static_cast<int>(Titolo));
    titolo->setIcon(0, immagine(Titolo));
    // Runs after the title is in, since teeth are placed from position 1.
    allineaDenti(nullptr, true);
    expandAll();
}

// Looks through all teeth by address and does not read `item`, unlike TrovaNodo, which climbs from
// the entry to its tooth and needs it alive.
QTreeWidgetItem* TClassTreeWin::NodoDi(const core::Item* item) const
{
    if (!item) return nullptr;
    for (int i = 1; i < topLevelItemCount(); ++i)
        if (QTreeWidgetItem* n =
                cerca(topLevelItem(i), [item](QTreeWidgetItem* x) { return ItemDi(x) == item; }))
            return n;
    return nullptr;
}

void TClassTreeWin::togli(core::Item* item)
{
    QTreeWidgetItem* n = NodoDi(item);
    if (!n) return;
    // Read before the node is deleted, as the clean-up below climbs from it.
    QTreeWidgetItem* padre = n->parent();
    delete n;
    // A partly done treatment listed only for its entries of this kind goes with the last of them; a
    // tooth with its last treatment.
    if (padre && padre->parent() && padre->childCount() == 0 && item->Padre() &&
        item->Padre()->Rec.Fatto == 2) {
        QTreeWidgetItem* dente = padre->parent();
        delete padre;
        padre = dente;
    }
    // By now `padre` is the tooth if its treatment went, either directly or in the step above. A
    // treatment node still has a parent and is therefore kept.
    if (padre && !padre->parent() && padre->childCount() == 0) delete padre;
}

// Applies one change of the chart. Kind 1 with an entry takes its node out; kinds 0, 2 and 3, or 1
// without an entry, realign the tree; other values are ignored.
void TClassTreeWin::Aggiorna(int tipo, core::Item* item, core::Item* altro)
{
    if (!prestazioni_) return;
    if (tipo == 1 && item) {
        // `altro`, when given, supplies the state that decides which tree lets go. With state 0
        // the node leaves tree 0 alone; a treatment with state 2 stands in both trees and leaves
        // both.
        const short stato = altro ? altro->Rec.Fatto : item->Rec.Fatto;
        if (stato == tipo_ || (stato == 2 && item->Livello() == 1)) togli(item);
        return;
    }
    if (tipo < 0 || tipo > 3) return;
    // Each change touches one tooth: its nodes are compared with the chart, the other teeth stay.
    const core::Item* dente = item;
    // Climbs to the tooth. With no entry it stays null, and then just new and vanished teeth are
    // dealt with.
    while (dente && dente->Padre())
        dente = dente->Padre();
    allineaDenti(dente);
}

void TClassTreeWin::AggiornaIcone()
{
    for (int i = 1; i < topLevelItemCount(); ++i)
        (void)cerca(topLevelItem(i), [this](QTreeWidgetItem* n) {
            // Renews the text along with the icon, since imposta sets both.
            if (core::Item* item = ItemDi(n)) imposta(n, item);
            return false; // every node
        });
}

void TClassTreeWin::SegnaSenzaZona(const std::function<bool(const core::Item*)>& senzaZona)
{
    for (int i = 1; i < topLevelItemCount(); ++i)
        (void)cerca(topLevelItem(i), [&](QTreeWidgetItem* n) {
            const int immagine = n->data(0, kRuoloImmagine).toInt();
            // Concerns treatments alone, recognised by the image stored in the node, so teeth and
            // linked entries stay plain. An empty function clears the marks.
            const bool segna = (immagine == Prestazione || immagine == PrestazioneEsclusa) && senzaZona &&
                               senzaZona(ItemDi(n));
            // A node whose mark already fits is skipped, which spares a repaint when the check is
            // repeated.
            if (n->data(0, kRuoloSenzaZona).toBool() == segna) return false;
            n->setData(0, kRuoloSenzaZona, segna);
            QFont f = n->font(0);
            f.setItalic(segna);
            n->setFont(0, f);
            n->setForeground(0, segna ? QBrush(Qt::darkGray) : QBrush());
            n->setToolTip(0, segna ? QString::fromUtf8(kTestoSenzaZona) : QString());
            return false; // every node
        });
}

QTreeWidgetItem* TClassTreeWin::TrovaNodo(const core::Item* item) const
{
    if (!item) return nullptr;
    const core::Item* dente = item;
    while (dente->Padre() && dente->Livello() > 0)
        dente = dente->Padre();
    // Teeth are narrowed down by text before the search by address, so a tooth whose text has
    // changed since its node was last set is not found.
    const QString testo = q(dente->Testo());
    for (int i = 1; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* t = topLevelItem(i);
        if (t->text(0) != testo) continue;
        if (QTreeWidgetItem* n = cerca(t, [item](QTreeWidgetItem* x) { return ItemDi(x) == item; })) return n;
    }
    return nullptr;
}

bool TClassTreeWin::Seleziona(const core::Item* item)
{
    // Without a node the current selection stays and the caller gets false.
    QTreeWidgetItem* n = TrovaNodo(item);
    if (n) setCurrentItem(n);
    return n != nullptr;
}

core::Item* TClassTreeWin::Selezionato() const
{
    return ItemDi(currentItem());
}

void TClassTreeWin::Sposta()
{
    QTreeWidgetItem* n = currentItem();
    core::Item* item = ItemDi(n);
    if (!item) return;
    // The only entry listed under its treatment takes the treatment along.
    if (item->Livello() >= 2 && n->parent() && n->parent()->childCount() == 1)
        if (core::Item* padre = ItemDi(n->parent())) item = padre;
    TLayWindow& logica = finestra_->logica();
    // The move may realign both trees and delete `n`, so from here on the code relies on `item`
    // alone.
    logica.SpostaFraAlberi(item, tipo_ == 0);
    // The moved entry is selected where it went; the current treatment stays what it was.
    TClassTreeWin* altro = finestra_->albero(tipo_ != 0);
    QTreeWidgetItem* arrivato = altro ? altro->NodoDi(item) : nullptr;
    if (!arrivato) return;
    // The flag is up while the other tree's current node changes, then returns to its former value
    // instead of false, so a load already in progress stays marked.
    const bool caricamento = logica.Caricamento;
    logica.Caricamento = true;
    altro->setCurrentItem(arrivato);
    logica.Caricamento = caricamento;
}

void TClassTreeWin::menuOperazioni(const core::Item& item, QPoint globale)
{
    // The entry's own operations, captioned as the chart's pop-up captions them.
    QMenu menu(this);
    for (int id : item.ComandiPopup()) {
        if (id == 0) {
            menu.addSeparator();
            continue;
        }
        const auto& voci = MenuOperazioni();
        const auto v =
            std::find_if(voci.begin(), voci.end(), [id](const auto& x) { return x.comando == id; });
        // An operation without a caption in the table is left out of the menu.
        if (v == voci.end()) continue;
        QAction* a = menu.addAction(QString::fromUtf8(v->testo));
        const std::optional<rtfedit::CommandState> s = finestra_->StatoComando(id);
        // A command that reports no state is offered as enabled.
        a->setEnabled(!s || s->enabled);
        connect(a, &QAction::triggered, this, [f = finestra_, id] { (void)f->Comando(id); });
    }
    // Blocks until the menu closes. The chosen command has run by then and may have changed the
    // tree, so neither caller touches its node afterwards.
    menu.exec(globale);
}

void TClassTreeWin::mousePressEvent(QMouseEvent* e)
{
    QTreeWidget::mousePressEvent(e);
    if (e->button() != Qt::RightButton) return;
    QTreeWidgetItem* n = itemAt(e->position().toPoint());
    // The clicked node becomes current before the logic is told and the menu reads the command
    // states; on empty space or the title no menu opens.
    if (n) setCurrentItem(n);
    if (core::Item* item = ItemDi(n)) {
        (void)finestra_->logica().EvSelezionaPrestazione(3, item);
        menuOperazioni(*item, e->globalPosition().toPoint());
    }
}

void TClassTreeWin::keyPressEvent(QKeyEvent* e)
{
    QTreeWidgetItem* n = currentItem();
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && n) {
        // Return and Enter open or close the node and go no further.
        n->setExpanded(!n->isExpanded());
        return;
    }
    if (e->key() == Qt::Key_F9 && (e->modifiers() & Qt::ShiftModifier)) {
        // The keyboard's way to the same menu, placed under the node: visualItemRect is in
        // viewport coordinates, hence the mapping through viewport().
        if (core::Item* item = ItemDi(n))
            menuOperazioni(*item, viewport()->mapToGlobal(visualItemRect(n).bottomLeft()));
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

void TClassTreeWin::startDrag(Qt::DropActions azioni)
{
    // No drag starts when the logic forbids it or when the title, which has no entry, is current.
    if (!finestra_->logica().PuoTrascinare() || !Selezionato()) return;
    finestra_->logica().Attivita();
    QTreeWidget::startDrag(azioni);
}

bool TClassTreeWin::accetta(QDropEvent* e) const
{
    // source() is null for a drag from another application, and the cast then gives null as well;
    // a tree also refuses its own nodes.
    auto* sorgente = dynamic_cast<TClassTreeWin*>(e->source());
    return sorgente && sorgente != this;
}

void TClassTreeWin::dragEnterEvent(QDragEnterEvent* e)
{
    accetta(e) ? e->acceptProposedAction() : e->ignore();
}

void TClassTreeWin::dragMoveEvent(QDragMoveEvent* e)
{
    accetta(e) ? e->acceptProposedAction() : e->ignore();
}

void TClassTreeWin::dropEvent(QDropEvent* e)
{
    // QTreeWidget's own dropEvent is not called, since it would insert nodes that have no place in
    // the chart; accetta has also proved the type for the static_cast below.
    if (!accetta(e)) return e->ignore();
    auto* sorgente = static_cast<TClassTreeWin*>(e->source());
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // The trees are filled again once the drag is over, not under it.
    QTimer::singleShot(0, sorgente, [sorgente] { sorgente->Sposta(); });
}

} // namespace clinora::folder
