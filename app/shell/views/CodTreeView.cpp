// The price list's tree window.
#include "app/shell/views/CodTreeView.h"

#include "app/shell/Finestre.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>

#include <map>

namespace clinora::shell {

namespace {

// Shows the rows of a TCodTreeWin as a tree and turns what the user does there into calls on it.
// Aggiorna() rebuilds the whole tree from Voci() and stores each row's core::ItemCod pointer, not
// owned here, in the item's user data; codiceDi() reads it back when the current item changes.
// Shortcuts, Enter and the pop-up menu all end in finestra_.Comando(). While Aggiorna() runs,
// aggiornando_ keeps the refill from being reported as a selection by the user.
QIcon icona(const QStyle* stile, int immagine)
{
    switch (immagine) {
    case ImmagineFile:
        return stile->standardIcon(QStyle::SP_DriveHDIcon);
    case ImmaginePrincipale:
        return stile->standardIcon(QStyle::SP_FileIcon);
    case ImmaginePrincipaleSenzaPrezzo:
        return stile->standardIcon(QStyle::SP_DirIcon);
    case ImmagineAllegato:
        return stile->standardIcon(QStyle::SP_ArrowRight);
    default:
        return stile->standardIcon(QStyle::SP_FileDialogListView);
    }
}

// Null stands both for no item and for a row without a code. The selection handler therefore tests
// the item first: no item gives nullopt, a row without a code gives an optional holding null.
core::ItemCod* codiceDi(const QTreeWidgetItem* i)
{
    return i ? static_cast<core::ItemCod*>(i->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

} // namespace

CodTreeView::CodTreeView(TCodTreeWin& finestra) : finestra_(finestra)
{
    setObjectName("Elenco Prestazioni");
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setFrameShadow(QFrame::Sunken);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* corrente) {
        if (aggiornando_) return;
        if (!corrente)
            finestra_.Seleziona(std::nullopt);
        else
            finestra_.Seleziona(codiceDi(corrente));
    });
    aggiungiTasti();
}

ui::Owner CodTreeView::Finestra() const
{
    return ui::Owner{const_cast<CodTreeView*>(this)};
}

void CodTreeView::aggiungiTasti()
{
    const std::pair<int, const char*> tasti[] = {
        {TCodTreeWin::CmSalva, "Shift+F12"},         {TCodTreeWin::CmStampa, "Ctrl+P"},
        {TCodTreeWin::CmTaglia, "Ctrl+X"},           {TCodTreeWin::CmCopia, "Ctrl+C"},
        {TCodTreeWin::CmIncolla, "Ctrl+V"},          {TCodTreeWin::CmCancella, "Ctrl+Del"},
        {TCodTreeWin::CmNuovaPrestazione, "Ctrl+N"}, {TCodTreeWin::CmModifica, "Ctrl+D"},
        {TCodTreeWin::CmAggiungiAllegato, "Ctrl+A"}};
    for (const auto& [id, tasto] : tasti) {
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(QString::fromLatin1(tasto)));
        // The key counts only while the focus is in the tree, so Ctrl+C or Ctrl+X in another
        // window is not taken. FrameView finds these keys through actions() and leaves them out of
        // its menu.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, id] { finestra_.Comando(id); });
        addAction(a);
    }
}

void CodTreeView::Aggiorna()
{
    aggiornando_ = true;
    // The open branches stay open across the refill.
    std::map<const core::ItemCod*, bool> aperti;
    // Only top-level rows are remembered; deeper branches come back closed. The pointers serve as
    // map keys and are not followed.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (const core::ItemCod* c = codiceDi(topLevelItem(i))) aperti[c] = topLevelItem(i)->isExpanded();
    clear();
    const std::optional<core::ItemCod*> selezione = finestra_.Selezione();
    QTreeWidgetItem* daSelezionare = nullptr;
    std::vector<QTreeWidgetItem*> livelli;
    for (const VoceCodice& v : finestra_.Voci()) {
        QTreeWidgetItem* voce = nullptr;
        // Cuts the path back to this row's ancestors, so that back() is its parent. For levels 0,
        // 1, 1, 2 the second 1 leaves only the root, and the 2 then hangs under that second 1. A
        // row may be at most one level deeper than the one before it, or the path would be padded
        // with null parents.
        livelli.resize(static_cast<std::size_t>(v.livello));
        if (v.livello == 0 || livelli.empty())
            voce = new QTreeWidgetItem(this);
        else
            voce = new QTreeWidgetItem(livelli.back());
        voce->setText(0, QString::fromStdString(v.testo));
        voce->setIcon(0, icona(style(), v.immagine));
        voce->setData(0, Qt::UserRole, QVariant::fromValue<void*>(v.codice));
        livelli.push_back(voce);
        if (selezione && *selezione == v.codice) daSelezionare = voce;
        if (v.livello == 0 && v.codice) {
            const auto a = aperti.find(v.codice);
            // A code not seen before the refill, as on the first fill, starts open.
            voce->setExpanded(a == aperti.end() || a->second);
        }
    }
    if (daSelezionare) {
        setCurrentItem(daSelezionare);
        // An item shown under a closed branch would be selected unseen.
        if (QTreeWidgetItem* padre = daSelezionare->parent()) padre->setExpanded(true);
        scrollToItem(daSelezionare);
    }
    aggiornando_ = false;
}

void CodTreeView::keyPressEvent(QKeyEvent* event)
{
    QTreeWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        finestra_.Comando(TCodTreeWin::CmModifica);
}

void CodTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    for (const VoceMenu& v : TCodTreeWin::MenuPopup()) {
        if (v.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(QString::fromStdString(v.testo));
        const auto stato = finestra_.StatoComando(v.id);
        // A command for which the window reports no state stays enabled.
        a->setEnabled(!stato || stato->enabled);
        a->setData(v.id);
    }
    if (QAction* scelta = menu.exec(event->globalPos())) {
        const int id = scelta->data().toInt();
        // 314 belongs to the application: it goes on to the frame.
        if (!finestra_.Comando(id) && finestra_.AltriComandi) finestra_.AltriComandi(id);
    }
}

void InstallaVistaCodici()
{
    finestre().vistaCodici = [](TCodTreeWin& finestra) -> std::unique_ptr<VistaCodici> {
        return std::make_unique<CodTreeView>(finestra);
    };
}

} // namespace clinora::shell
