// The main frame's window.
#include "app/shell/views/FrameView.h"

#include "app/shell/ComandiApplicazione.h"
#include "app/shell/ComandiImpostazioni.h"
#include "app/shell/DescrittoriComandi.h"
#include "app/shell/SDIDecFrame.h"
#include "app/shell/views/BarraQt.h"
#include "app/shell/views/TastiEsterni.h"
#include "platform/ui/Comandi.h"
#include "platform/ui/qt/QtUi.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <array>

namespace clinora::shell {

namespace {

// The rebuild's status list, over the list of its window; a window the user already closed takes
// nothing more.
class ElencoWidget final : public core::TListBox
{
public:
    explicit ElencoWidget(QListWidget* lista) : lista_(lista) {}
    void ClearList() override
    {
        if (lista_) lista_->clear();
    }
    int AddString(std::string_view testo) override
    {
        if (!lista_) return -1;
        lista_->addItem(QString::fromUtf8(testo.data(), static_cast<qsizetype>(testo.size())));
        lista_->scrollToBottom();
        lista_->repaint(); // the rebuild runs before the event loop: show each line as it comes
        return lista_->count() - 1;
    }
    void SetItemData(int indice, core::ItemData dato) override
    {
        // item() gives null for an index outside the list, such as the -1 AddString() returns, and
        // the data is then dropped.
        if (QListWidgetItem* i = lista_ ? lista_->item(indice) : nullptr)
            i->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(dato));
    }
    int GetCount() const override { return lista_ ? lista_->count() : 0; }
    std::string GetString(int indice) const override
    {
        const QListWidgetItem* i = lista_ ? lista_->item(indice) : nullptr;
        return i ? i->text().toStdString() : std::string();
    }
    core::ItemData GetItemData(int indice) const override
    {
        const QListWidgetItem* i = lista_ ? lista_->item(indice) : nullptr;
        return i ? i->data(Qt::UserRole).toLongLong() : 0;
    }
    int GetSelIndex() const override { return lista_ ? lista_->currentRow() : -1; }
    void SetSelIndex(int indice) override
    {
        if (lista_) lista_->setCurrentRow(indice);
    }

private:
    // Becomes null when the list is deleted with its window, which the user can close while the
    // rebuild still holds this object. Each method tests it first.
    QPointer<QListWidget> lista_;
};

QToolBar* barra(QMainWindow* finestra, const QString& titolo)
{
    auto* b = new QToolBar(titolo, finestra);
    // The combined bar has an empty title when separate bars are asked for, but keeps its object
    // name either way.
    b->setObjectName(titolo.isEmpty() ? QStringLiteral("Tool Bar") : titolo);
    QFont f = b->font();
    f.setPointSize(10);
    f.setBold(false);
    f.setItalic(false);
    b->setFont(f);
    return b;
}

// The keys the work area's window answers itself (its own actions and shortcuts): the menu shows them
// and leaves them to it, so that a key never has two owners in the window.
QList<QKeySequence> tastiPropri(const QWidget* w)
{
    QList<QKeySequence> tasti;
    if (!w) return tasti;
    // actions() gives those attached to the window itself, findChildren() those owned by it or by
    // anything beneath it. An action found both ways is listed twice, which makes no difference to
    // unisciMenu(), as it only asks contains().
    QList<QAction*> azioni = w->actions();
    azioni += w->findChildren<QAction*>();
    for (const QAction* a : azioni)
        tasti += a->shortcuts();
    for (const QShortcut* s : w->findChildren<QShortcut*>())
        tasti += s->keys();
    return tasti;
}

// A menu item's text with the key its descriptor gives, when the text shows none.
QString testoConTasto(const VoceMenu& v)
{
    // For example, "&Stampa" whose descriptor has "Ctrl+P" becomes "&Stampa\tCtrl+P". Qt shows
    // what follows the tab in the key column, and unisciMenu() reads the key back from this same
    // text.
    std::string testo = v.testo;
    if (testo.find('\t') == std::string::npos)
        if (const ui::DescrittoreComando* d = ui::comandi().trova(v.id); d && !d->tasto.empty())
            testo += "\t" + d->tasto;
    return QString::fromStdString(testo);
}

} // namespace

// The central layout must exist before a work area can be placed in it. The accelerators can
// follow the menu because the first unisciMenu() has no area items to check against them; later
// calls find their keys through actions().
FrameView::FrameView(SDIDecFrame& frame, const OpzioniBarre& barre) : frame_(frame)
{
    centro_ = new QWidget(this);
    layout_ = new QVBoxLayout(centro_);
    layout_->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(centro_);
    creaBarre(barre);
    creaBarraStato();
    creaMenu();
    creaAcceleratori();
    AggiungiTastiEsterni(*this, frame_);
}

void FrameView::creaAcceleratori()
{
    // Accelerator table 100: the catalogue's keys work in every work area, whatever has the focus.
    InstallaDescrittoriComandi();
    for (int id : Acceleratori100()) {
        const ui::DescrittoreComando* d = ui::comandi().trova(id);
        // A command in the table without a descriptor or without a key gets no action.
        if (!d || d->tasto.empty()) continue;
        auto* a = new QAction(this);
        a->setObjectName(QStringLiteral("Acceleratore%1").arg(id));
        a->setShortcut(QKeySequence(QString::fromStdString(d->tasto)));
        a->setShortcutContext(Qt::WindowShortcut);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { (void)frame_.EseguiComando(id); });
        addAction(a);
    }
    // The book, a window of its own, passes these keys on: the main window comes to the front first, so
    // that the work area opened shows and a book brought back is in front of it again.
    ui::impostaComandiApplicazione(Acceleratori100(), [finestra = QPointer<FrameView>(this)](int id) {
        // The handler is stored outside the window, so it looks through a QPointer and does
        // nothing once the window is gone.
        if (!finestra) return;
        finestra->raise();
        finestra->activateWindow();
        (void)finestra->frame_.EseguiComando(id);
    });
}

FrameView::~FrameView()
{
    // Withdrawn first, so that no key from another window reaches a frame that is being taken
    // apart.
    ui::impostaComandiApplicazione({}, {});
    ImpostaClient(nullptr); // the work area owns its window and its command table
    // The status bar and its two labels are children of this window and go with it, so the user
    // interface layer must let go of them here.
    if (auto* qtUi = dynamic_cast<ui::QtUi*>(&ui::current()))
        qtUi->setStatusWidgets(nullptr, nullptr, nullptr);
}

void FrameView::creaBarre(const OpzioniBarre& barre)
{
    // The combined bar carries the desktop's buttons; "File" and "Catalogo" stand in for it when the
    // settings ask for separate bars.
    barraStrumenti_ = barra(this, barre.toolbar ? QStringLiteral("Tool Bar") : QString());
    barraFile_ = barra(this, QStringLiteral("File"));
    barraCatalogo_ = barra(this, QStringLiteral("Catalogo"));
    addToolBar(Qt::TopToolBarArea, barraStrumenti_);
    // Starts a second row, so "File" and "Catalogo" stand side by side under the combined bar.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, barraFile_);
    addToolBar(Qt::TopToolBarArea, barraCatalogo_);
    // Zero means separate bars, any other value the combined one. With toolbar 0 and visualizza 1,
    // "File" and "Catalogo" show; with visualizza 0 all three are hidden, whatever toolbar says.
    const bool separate = barre.toolbar == 0;
    barraStrumenti_->setVisible(!separate);
    barraFile_->setVisible(separate);
    barraCatalogo_->setVisible(separate);
    if (barre.visualizza == 0)
        for (QToolBar* b : {barraStrumenti_, barraFile_, barraCatalogo_})
            b->setVisible(false);
    const auto esegui = [this](int id) {
        (void)frame_.EseguiComando(id);
    }; // a command nobody takes does nothing
    strumenti_ = std::make_unique<BarraQt>(barraStrumenti_, esegui);
    file_ = std::make_unique<BarraQt>(barraFile_, esegui);
    catalogo_ = std::make_unique<BarraQt>(barraCatalogo_, esegui);
}

// The frame view keeps ownership of the bar it returns; a value that no case names gives null.
BarraControllo* FrameView::Barra(QualeBarra quale)
{
    switch (quale) {
    case QualeBarra::Strumenti:
        return strumenti_.get();
    case QualeBarra::File:
        return file_.get();
    case QualeBarra::Catalogo:
        return catalogo_.get();
    }
    return nullptr;
}

// Puts the bars back in the rows and order creaBarre() gave them, undoing a move by the user. All
// three are taken out before the first goes back in, so none keeps its old place.
void FrameView::DisponiBarre()
{
    // Taking a bar out hides it: each keeps the visibility it had.
    const std::array<QToolBar*, 3> barre{barraStrumenti_, barraFile_, barraCatalogo_};
    std::array<bool, 3> visibili{};
    for (std::size_t i = 0; i < barre.size(); ++i) {
        // isVisibleTo() tells whether the bar would show if the frame did. isVisible() would be
        // false for each bar while the frame is hidden, and the bars would then stay hidden.
        visibili[i] = barre[i]->isVisibleTo(this);
        removeToolBar(barre[i]);
    }
    addToolBar(Qt::TopToolBarArea, barraStrumenti_);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, barraFile_);
    addToolBar(Qt::TopToolBarArea, barraCatalogo_);
    for (std::size_t i = 0; i < barre.size(); ++i)
        barre[i]->setVisible(visibili[i]);
}

void FrameView::creaBarraStato()
{
    QStatusBar* stato = statusBar();
    stato->setSizeGripEnabled(true);
    // Room for about ten characters: with an average width of 7 pixels, each field is at least 70
    // wide.
    const int larghezza = fontMetrics().averageCharWidth() * 10;
    for (QLabel** l : {&testo1_, &testo2_}) {
        *l = new QLabel(stato);
        (*l)->setFrameShape(QFrame::Panel);
        (*l)->setFrameShadow(QFrame::Sunken);
        (*l)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        (*l)->setMinimumWidth(larghezza);
        // Permanent widgets sit at the right end and are not covered by the temporary messages of
        // the status bar.
        stato->addPermanentWidget(*l);
    }
    testo1_->setObjectName("Testo1");
    testo2_->setObjectName("Testo2");
    if (auto* qtUi = dynamic_cast<ui::QtUi*>(&ui::current())) qtUi->setStatusWidgets(stato, testo1_, testo2_);
}

QMenu* FrameView::nuovoMenu(const QString& titolo)
{
    auto* m = new QMenu(titolo, this);
    // Each item takes its state from the frame when the pop-up opens, and is enabled again when it
    // closes, so that its key keeps working (the frame checks the state when a command runs).
    connect(m, &QMenu::aboutToShow, this, [this, m] {
        // The command number is read from the item's data, so an item must carry it there to
        // follow the frame's state. Where the frame reports none, the item stays as it is.
        for (QAction* a : m->actions())
            if (const auto s = frame_.StatoComando(a->data().toInt())) a->setEnabled(s->enabled);
    });
    connect(m, &QMenu::aboutToHide, this, [m] {
        // Entries that open a submenu carry no command and are left alone.
        for (QAction* a : m->actions())
            if (!a->menu()) a->setEnabled(true);
    });
    return m;
}

void FrameView::creaMenu()
{
    const auto voce = [this](QMenu* menu, const QString& testo, int id) {
        QAction* a = menu->addAction(testo);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { (void)frame_.EseguiComando(id); });
    };
    menuFile_ = nuovoMenu(QStringLiteral("&File"));
    voce(menuFile_, QStringLiteral("&Esci"), SDIDecFrame::CmEsci);
    QMenu* impostazioni = nuovoMenu(QStringLiteral("Impostazioni &generali"));
    voce(impostazioni, QStringLiteral("&Sfondi grafici e zone sensibili"), SDIDecFrame::CmSfondiZone);
    voce(impostazioni, QStringLiteral("M&ultiutenza e sistema"), CmMultiutenzaSistema);
    voce(impostazioni, QStringLiteral("&Conti di costo e ricavo"), CmContiCostoRicavo);
    voce(impostazioni, QStringLiteral("Casse e &banche"), CmCasseBanche);
    // Made by addMenu() and not by nuovoMenu(), so it lacks the handlers set there and gets its
    // own further down. Its items have no keys, so nothing has to be enabled again when it closes.
    QMenu* password = impostazioni->addMenu(QStringLiteral("Password"));
    // Paired with kComandiPassword by position: the order must match, and the table must not hold
    // more entries than there are texts here.
    const char* voci[] = {"&Generale",
                          "&Riepiloghi, statistiche",
                          "&Cartelle contabili e preventivi",
                          "Operazioni sulle Cartelle &storiche",
                          "&Anamnesi",
                          "&Manutenzione dati"};
    for (std::size_t i = 0; i < kComandiPassword.size(); ++i)
        voce(password, QString::fromUtf8(voci[i]), kComandiPassword[i].first);
    connect(password, &QMenu::aboutToShow, this, [this, password] {
        for (QAction* a : password->actions())
            if (const auto s = frame_.StatoComando(a->data().toInt())) a->setEnabled(s->enabled);
    });
    QMenu* aiuto = nuovoMenu(QStringLiteral("&?"));
    voce(aiuto, QStringLiteral("&Informazioni su Clinora..."), CmInformazioni);
    menuFrame_ = {impostazioni, aiuto};
    unisciMenu(nullptr, nullptr);
}

void FrameView::unisciMenu(const MenuArea* menu, const QWidget* client)
{
    // The user's programs go before the area's pop-ups. They belong to the pop-up they were added
    // to, so deleting that one first would delete them too and leave dangling pointers in
    // programmi_.
    for (QAction* a : programmi_)
        delete a;
    programmi_.clear();
    // Only empties the bar. The pop-ups are children of the frame view, so menuFile_ and those in
    // menuFrame_ survive and are added again below, while the old area's are deleted next.
    menuBar()->clear();
    for (QMenu* m : menuArea_)
        delete m;
    menuArea_.clear();
    // Without an area menu "File" is shown in any case; an area can leave it out through
    // tieniFile.
    if (!menu || menu->tieniFile) menuBar()->addMenu(menuFile_);
    // Keys the area's window or the frame's accelerators already answer are shown, not taken again.
    QList<QKeySequence> propri = tastiPropri(client);
    for (const QAction* a : actions())
        propri += a->shortcuts();
    if (menu)
        for (const PopupMenu& p : menu->popup) {
            QMenu* m = nuovoMenu(QString::fromStdString(p.titolo));
            for (const VoceMenu& v : p.voci) {
                if (v.id == 0) {
                    m->addSeparator();
                    continue;
                }
                const QString testo = testoConTasto(v);
                QAction* a = m->addAction(testo);
                a->setData(v.id);
                // The key the item shows works wherever the frame has the focus.
                if (const std::string tasto = ui::tastoDelTesto(testo.toStdString()); !tasto.empty()) {
                    const QKeySequence k(QString::fromStdString(tasto));
                    // With the price list open, an item showing Ctrl+N gets no shortcut of its
                    // own, because the tree already answers that key. If both held it in the same
                    // window, Qt would find the key ambiguous and trigger neither.
                    if (!k.isEmpty() && !propri.contains(k)) {
                        a->setShortcut(k);
                        a->setShortcutContext(Qt::WindowShortcut);
                    }
                }
                // The number is captured by value, since v refers into the area's menu and the
                // click comes long after this loop.
                connect(a, &QAction::triggered, this, [this, id = v.id] { (void)frame_.EseguiComando(id); });
            }
            menuArea_.push_back(m);
            menuBar()->addMenu(m);
        }
    // The frame's own pop-ups come last, which gives the order "File", the area's, "Impostazioni
    // generali", "?".
    for (QMenu* m : menuFrame_)
        menuBar()->addMenu(m);
}

// Replaces the user's programs on the fourth pop-up. ImpostaClient() rebuilds the menu and deletes
// them, so they have to be given again after each change of work area.
void FrameView::ProgrammiUtente(const std::vector<VoceMenu>& voci)
{
    for (QAction* a : programmi_)
        delete a;
    programmi_.clear();
    const QList<QAction*> popup = menuBar()->actions();
    // With the frame's own menu alone there are three pop-ups, and nothing is added. With "File"
    // and three area pop-ups, index 3 is the area's third.
    if (popup.size() < 4 || !popup[3]->menu()) return;
    QMenu* quarto = popup[3]->menu();
    for (const VoceMenu& v : voci) {
        QAction* a = quarto->addAction(QString::fromStdString(v.testo));
        a->setData(v.id);
        connect(a, &QAction::triggered, this, [this, id = v.id] { (void)frame_.EseguiComando(id); });
        programmi_.push_back(a);
    }
}

ui::Owner FrameView::Owner() const
{
    return ui::Owner{const_cast<FrameView*>(this)};
}

// Swaps the window in the central area and rebuilds the menu to match. A null area leaves the
// centre empty and the frame's own menu; an area without a window still gets its menu.
void FrameView::ImpostaClient(AreaLavoro* area)
{
    // client_ is a QPointer, so a window its area has already deleted is skipped.
    if (client_) {
        layout_->removeWidget(client_);
        client_->hide();
        // Without a parent the window is no longer deleted along with the frame view; it stays
        // with its area, which may show it again.
        client_->setParent(nullptr);
        client_ = nullptr;
    }
    auto* w = area ? static_cast<QWidget*>(area->Finestra().widget) : nullptr;
    // The new window is passed even though it is not yet placed in the frame, because its own keys
    // must be known while the items are built.
    unisciMenu(area ? area->Menu() : nullptr, w);
    if (!area) return;
    if (!w) return;
    w->setParent(centro_);
    layout_->addWidget(w);
    w->show();
    client_ = w;
}

void FrameView::ImpostaTitolo(const std::string& titolo)
{
    setWindowTitle(QString::fromStdString(titolo));
}

void FrameView::Mostra(bool massimizzata)
{
    if (massimizzata)
        showMaximized();
    else if (posizioneImpostata_ && posizione_.mostra == 2)
        showMinimized();
    else
        show();
}

void FrameView::Nascondi()
{
    hide();
}

void FrameView::Ripristina()
{
    show();
}

void FrameView::PortaInPrimoPiano(const std::string& tokenAttivazione)
{
    // The token has to be in the environment before activateWindow(), where Qt looks for it under
    // Wayland.
    if (!tokenAttivazione.empty())
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(tokenAttivazione));
    if (isMinimized()) showNormal();
    if (!isVisible()) show();
    raise();
    activateWindow();
}

PosizioneFinestra FrameView::Posizione() const
{
    // Starts from the stored placement, so the fields not written below keep the values last set.
    PosizioneFinestra p = posizione_;
    // 1 is normal, 2 minimised, 3 maximised; Mostra() tests for the same 2.
    p.mostra = isMaximized() ? 3 : isMinimized() ? 2 : 1;
    // While minimised or maximised the window's present size is not the one to keep, so the normal
    // geometry is taken. pos() matches the move() in ImpostaPosizione().
    const QRect normale = p.mostra == 1 ? QRect(pos(), size()) : normalGeometry();
    p.sinistra = normale.left();
    p.alto = normale.top();
    // The right edge is exclusive: left 100 and width 800 give 900, from which ImpostaPosizione()
    // gets 800 back. QRect::right() would give 899 and lose a pixel at each save and restore.
    p.destra = normale.left() + normale.width();
    p.basso = normale.top() + normale.height();
    return p;
}

void FrameView::ImpostaPosizione(const PosizioneFinestra& posizione)
{
    posizione_ = posizione;
    posizioneImpostata_ = true;
    move(posizione.sinistra, posizione.alto);
    // An empty or inverted rectangle still gives a window of at least 1 by 1.
    resize(std::max(1, posizione.destra - posizione.sinistra), std::max(1, posizione.basso - posizione.alto));
}

void FrameView::Chiudi()
{
    close();
}

void FrameView::closeEvent(QCloseEvent* event)
{
    // Chiudi() and the window's own close button both arrive here, and a refusal by the frame
    // leaves the window open.
    if (frame_.Chiusura())
        event->accept();
    else
        event->ignore();
}

// The caller owns the returned list box but not the window, which deletes itself on close or goes
// with the frame view. Letting go of the list box does not close the window.
std::unique_ptr<core::TListBox> FrameView::FinestraRistruttura()
{
    auto* finestra = new QWidget(this, Qt::Window);
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    finestra->setObjectName("Ristruttura");
    finestra->setWindowTitle(QStringLiteral("Ristruttura"));
    auto* lista = new QListWidget(finestra);
    lista->setObjectName("Elenco");
    lista->setUniformItemSizes(true);
    auto* l = new QVBoxLayout(finestra);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lista);
    finestra->setGeometry(10, 10, 400, 420);
    finestra->show();
    return std::make_unique<ElencoWidget>(lista);
}

} // namespace clinora::shell
