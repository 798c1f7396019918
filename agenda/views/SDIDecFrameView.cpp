// The book frame's window (see SDIDecFrameView.h), and the frame the entry point builds with it.
#include "agenda/views/SDIDecFrameView.h"
#include "agenda/views/ClienteLibroView.h"

#include "agenda/GetAgenda.h"
#include "agenda/views/ButtonColor.h"
#include "platform/ui/Comandi.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace clinora::agenda {

namespace {

// Shows the agenda book in a main window and builds the frame that owns it. Loading the library
// registers a maker of CorniceQt, which pairs the SDIDecFrame logic with its window. The book's
// menu items, accelerators, buttons and group combo all lead to esegui(), which runs the command
// in the logic and then refreshes what is enabled. In the other direction the logic reports
// changes through the FinestraCornice methods, and the window rebuilds the part concerned from the
// logic's models. Actions, buttons, combo and client are held by QPointer, since Qt may delete
// them first.
CreatoreVistaCliente& vistaCliente()
{
    // A local static is built on first use, so a view can be installed from another file's static
    // initialiser whatever the order of loading.
    static CreatoreVistaCliente c;
    return c;
}

// The tool-bar glyphs: a short sign of the command on a button face, in place of the old bitmaps.
QIcon glifo(int id)
{
    static const std::map<int, QString> segni = {{24337, "St"},  {24340, "An"}, {109, "S"},  {110, "G"},
                                                 {111, "M"},     {101, "<"},    {102, ">"},  {103, "Og"},
                                                 {107, "X"},     {24324, "In"}, {115, "Ri"}, {173, "Me"},
                                                 {15631, "Sms"}, {116, "Ca"},   {123, "Acc"}};
    QImage immagine(TButtonColor::kLato, TButtonColor::kLato, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before drawing.
    immagine.fill(Qt::transparent);
    QPainter p(&immagine);
    QFont f("DejaVu Sans");
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    const auto it = segni.find(id);
    // An id without a sign is drawn as its number, so a new command still gets a recognisable
    // button.
    p.drawText(immagine.rect(), Qt::AlignCenter, it == segni.end() ? QString::number(id) : it->second);
    return QIcon(QPixmap::fromImage(immagine));
}

QString testoVoce(const VoceMenu& v)
{
    return QString::fromStdString(v.Testo);
}

// The frame the entry point builds: the frame with its client, and its window once created.
class CorniceQt final : public CorniceAgenda
{
public:
    // The window goes while logica_ is still alive, because its destructor calls CleanupWindow()
    // on it. If the window has already closed and deleted itself, the pointer is null and the
    // delete does nothing.
    ~CorniceQt() override { delete vista_.data(); }
    bool CanClose() override { return logica_.CanClose(); }
    bool Crea() override
    {
        // Widgets need a QApplication; creating one without it would abort the program.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false; // a run without windows
        vista_ = new SDIDecFrameView(logica_);
        vista_->setAttribute(Qt::WA_DeleteOnClose);
        // The window's constructor has already registered itself with the logic, so the setup
        // finds it there.
        logica_.SetupWindow();
        return true;
    }
    bool Esiste() const override { return !vista_.isNull(); }
    void MostraMassimizzata() override
    {
        if (!vista_) return;
        vista_->showMaximized();
        vista_->raise();
        vista_->activateWindow();
        vista_->FuocoAlCliente();
    }
    void Rileggi() override
    {
        if (!vista_) return;
        // The refresh waits for the event loop, so the caller returns first. The window is also
        // the timer's context: if it is deleted meanwhile, the call is dropped.
        QTimer::singleShot(0, vista_.data(), [v = vista_] {
            if (v) v->esegui(SDIDecFrame::IdRefresh);
        });
    }

private:
    SDIDecFrame logica_;
    QPointer<SDIDecFrameView> vista_;
};

// The value is not used; initialising it is what registers the maker when the library loads.
[[maybe_unused]] const bool kInstallata = [] {
    InstallaCreatoreCornice([] {
        InstallaLibroViste(); // the book's own client, the first time a frame is built
        return std::make_unique<CorniceQt>();
    });
    return true;
}();

} // namespace

CreatoreVistaCliente InstallaVistaCliente(CreatoreVistaCliente creatore)
{
    // The old maker is moved out before the new one takes its place, so the caller can put it back
    // later.
    CreatoreVistaCliente precedente = std::move(vistaCliente());
    vistaCliente() = std::move(creatore);
    return precedente;
}

SDIDecFrameView::SDIDecFrameView(SDIDecFrame& cornice)
    : cornice_(cornice), strumenti_(new QToolBar("Barra Strumenti", this)),
      agende_(new QToolBar("Barra Agende", this))
{
    setObjectName(SDIDecFrame::kClasse);
    setWindowTitle(SDIDecFrame::kTitolo);
    QFont gadget = font();
    gadget.setPointSize(10);
    for (QToolBar* b : {strumenti_, agende_}) {
        b->setFont(gadget);
        b->setIconSize(QSize(TButtonColor::kLato, TButtonColor::kLato));
        b->setFloatable(true);
    }
    strumenti_->setObjectName("BarraStrumenti");
    agende_->setObjectName("BarraAgende");
    addToolBar(Qt::TopToolBarArea, strumenti_);
    addToolBar(Qt::LeftToolBarArea, agende_);
    // The logic learns of its window before the menu, bars and client are built from its models.
    cornice_.ImpostaFinestra(this);
    creaMenu();
    creaAcceleratori();
    BarraStrumentiCambiata();
    BarraAgendeCambiata();
    ClienteCambiato();
}

SDIDecFrameView::~SDIDecFrameView()
{
    // Runs before the child widgets are destroyed, which the base class does after this body.
    cornice_.CleanupWindow();
}

void SDIDecFrameView::creaMenu()
{
    // The old items are taken out of the map before the menu is refilled. It is a multimap, so
    // they would otherwise stay beside the new ones under the same command.
    for (auto it = azioni_.begin(); it != azioni_.end();) {
        // Only the menu's items go; the accelerators stay.
        if (it->second && it->second->property("menu").toBool())
            it = azioni_.erase(it);
        else
            ++it;
    }
    menuBar()->clear();
    // A std::function, because the lambda calls itself for submenus, and a plain auto lambda could
    // not name itself.
    std::function<void(QMenu*, const std::vector<VoceMenu>&)> riempi =
        [&](QMenu* menu, const std::vector<VoceMenu>& voci) {
            for (const VoceMenu& v : voci) {
                if (v.Separatore()) {
                    menu->addSeparator();
                } else if (v.Popup()) {
                    QMenu* sotto = menu->addMenu(testoVoce(v));
                    riempi(sotto, v.Voci);
                } else {
                    QAction* a = menu->addAction(testoVoce(v));
                    a->setObjectName(QString::number(v.Comando));
                    a->setProperty("menu", true);
                    a->setStatusTip(QString::fromStdString(TestoStato(v.Comando)));
                    a->setEnabled(!v.Grigia);
                    // The number is copied, as the menu model may be replaced while the item
                    // lives.
                    const int comando = v.Comando;
                    connect(a, &QAction::triggered, this, [this, comando] { esegui(comando); });
                    azioni_.emplace(comando, a);
                }
            }
            // States are refreshed as a menu opens, since they can change without a command
            // passing through esegui().
            connect(menu, &QMenu::aboutToShow, this, &SDIDecFrameView::aggiornaStati);
        };
    for (const VoceMenu& popup : cornice_.Menu()) {
        QMenu* m = menuBar()->addMenu(testoVoce(popup));
        riempi(m, popup.Voci);
    }
    aggiornaStati();
}

void SDIDecFrameView::creaAcceleratori()
{
    for (const Acceleratore& a : Acceleratori100()) {
        auto* azione = new QAction(this);
        azione->setShortcut(QKeySequence(QString::fromStdString(a.Tasti)));
        azione->setShortcutContext(Qt::WindowShortcut);
        const int comando = a.Comando;
        connect(azione, &QAction::triggered, this, [this, comando] { esegui(comando); });
        addAction(azione);
        // These actions lack the "menu" property, so creaMenu() keeps them and aggiornaStati()
        // does not disable them.
        azioni_.emplace(comando, azione);
    }
    // Inside the main program its catalogue keys work here too and go to its window; where the book's
    // own table has the key (Ctrl+F3 "Torna", Ctrl+F5 the memo), the book's command wins.
    std::vector<QKeySequence> proprie;
    for (const Acceleratore& a : Acceleratori100())
        proprie.emplace_back(QString::fromStdString(a.Tasti));
    for (int id : ui::comandiApplicazione()) {
        const ui::DescrittoreComando* d = ui::comandi().trova(id);
        if (!d || d->tasto.empty()) continue;
        const QKeySequence tasto(QString::fromStdString(d->tasto));
        // Two actions with the same key in one window are ambiguous to Qt, and neither would be
        // triggered.
        if (std::find(proprie.begin(), proprie.end(), tasto) != proprie.end()) continue;
        auto* azione = new QAction(this);
        azione->setObjectName(QStringLiteral("Principale%1").arg(id));
        azione->setShortcut(tasto);
        azione->setShortcutContext(Qt::WindowShortcut);
        connect(azione, &QAction::triggered, this, [id] { (void)ui::eseguiComandoApplicazione(id); });
        addAction(azione);
    }
}

QWidget* SDIDecFrameView::creaGadget(QToolBar* barra, const Gadget& g)
{
    const int comando = g.Comando;
    // The tip falls back in steps: the short text, then the status text, then the gadget's own
    // label.
    QString suggerimento = QString::fromStdString(TestoBreve(comando));
    if (suggerimento.isEmpty()) suggerimento = QString::fromStdString(TestoStato(comando));
    QToolButton* b = nullptr;
    if (g.tipo == Gadget::Tipo::Colore) {
        b = new TButtonColor(comando, g.Colore, g.Etichetta, g.Esclusivo, g.Premuto, barra);
    } else {
        b = new QToolButton(barra);
        b->setObjectName(QString::number(comando));
        b->setIcon(glifo(g.Glifo));
        b->setIconSize(QSize(TButtonColor::kLato, TButtonColor::kLato));
        b->setAutoRaise(true);
        b->setCheckable(g.Esclusivo);
        b->setChecked(g.Esclusivo && g.Premuto);
    }
    if (suggerimento.isEmpty() && !g.Etichetta.empty()) suggerimento = QString::fromStdString(g.Etichetta);
    b->setToolTip(suggerimento);
    b->setStatusTip(QString::fromStdString(TestoStato(comando)));
    // A click leaves the keyboard focus where it was, usually in the client.
    b->setFocusPolicy(Qt::NoFocus);
    const bool esclusivo = g.Esclusivo;
    connect(b, &QToolButton::clicked, this, [this, comando, esclusivo] {
        // The logic records the pressed button before the command runs, so a bar redrawn by that
        // command already shows it.
        if (esclusivo) cornice_.PremiBottone(comando);
        esegui(comando);
    });
    bottoni_.emplace(comando, b);
    return b;
}

void SDIDecFrameView::mostraBarra(QToolBar* barra, const std::vector<Gadget>& gadget)
{
    std::vector<QWidget*> attuali;
    for (QAction* a : barra->actions())
        if (QWidget* w = barra->widgetForAction(a)) attuali.push_back(w);
    // The bar counts as unchanged when number, order and names agree. Widgets named "101", "",
    // "102" match the gadgets 101, separator, 102; if the last one were 103, the bar would be
    // rebuilt.
    bool uguale = attuali.size() == gadget.size();
    for (std::size_t i = 0; uguale && i < gadget.size(); ++i) {
        const QString nome =
            gadget[i].tipo == Gadget::Tipo::Separatore ? QString() : QString::number(gadget[i].Comando);
        uguale = attuali[i]->objectName() == nome || (nome.isEmpty() && attuali[i]->objectName().isEmpty());
    }
    if (uguale) {
        // Same buttons: only the pressed states change (the button clicked may be running its signal).
        for (std::size_t i = 0; i < gadget.size(); ++i)
            if (auto* b = qobject_cast<QToolButton*>(attuali[i]); b && b->isCheckable())
                b->setChecked(gadget[i].Premuto);
        return;
    }
    // Both bars share this map, so only this bar's buttons and entries already null are dropped.
    for (auto it = bottoni_.begin(); it != bottoni_.end();)
        it = (!it->second || it->second->parent() == barra) ? bottoni_.erase(it) : std::next(it);
    // The bar's actions own their widgets: deleting them deletes the old buttons too.
    for (QAction* a : barra->actions()) {
        barra->removeAction(a);
        delete a;
    }
    for (const Gadget& g : gadget) {
        switch (g.tipo) {
        case Gadget::Tipo::Separatore:
            barra->addSeparator();
            break;
        case Gadget::Tipo::Combo: {
            auto* combo = new QComboBox(barra);
            combo->setObjectName(QString::number(SDIDecFrame::IdCombo));
            combo->setFixedWidth(150);
            combo->setFocusPolicy(Qt::ClickFocus); // not a tab stop
            connect(combo, &QComboBox::activated, this, [this](int i) {
                // The choice is stored at once, so the queued command finds it.
                cornice_.SelezionaGruppo(i);
                // The change runs from the queue, after the combo's own notification has finished.
                QTimer::singleShot(0, this, [this] { esegui(SDIDecFrame::IdCombo); });
            });
            barra->addWidget(combo);
            // Must come before GruppiCambiati(), which returns at once while combo_ is null.
            combo_ = combo;
            GruppiCambiati();
            break;
        }
        default:
            barra->addWidget(creaGadget(barra, g));
        }
    }
    aggiornaStati();
}

void SDIDecFrameView::aggiornaStati()
{
    const auto abilitato = [this](int comando) {
        // A command for which the logic gives no state counts as disabled.
        const std::optional<rtfedit::CommandState> s = cornice_.Stato(comando);
        return s.has_value() && s->enabled;
    };
    for (auto& [comando, a] : azioni_)
        if (a && a->property("menu").toBool()) a->setEnabled(abilitato(comando));
    for (auto& [comando, b] : bottoni_)
        if (b) b->setEnabled(abilitato(comando));
}

void SDIDecFrameView::esegui(int comando)
{
    cornice_.Esegui(comando);
    // Still valid after a command that closes the window: close() leaves the deletion to the event
    // loop.
    aggiornaStati();
}

void SDIDecFrameView::ClienteInUscita()
{
    // takeCentralWidget() hands over ownership without deleting, so the delete is needed. client_
    // then becomes null by itself, and a second call does nothing.
    if (client_) delete takeCentralWidget();
}

void SDIDecFrameView::ClienteCambiato()
{
    // The old view goes before the new one is made, so two client views do not exist together.
    ClienteInUscita();
    QWidget* w = vistaCliente() ? vistaCliente()(cornice_.Cliente(), this) : nullptr;
    // Reached when no maker is installed or when it returns null; the window keeps a central
    // widget either way.
    if (!w) {
        w = new QWidget(this);
        w->setObjectName("TAgWin");
    }
    client_ = w;
    setCentralWidget(w);
    aggiornaStati();
}

void SDIDecFrameView::BarraStrumentiCambiata()
{
    mostraBarra(strumenti_, cornice_.BarraStrumenti());
    if (combo_) combo_->setVisible(cornice_.ComboSullaBarra());
}

void SDIDecFrameView::BarraAgendeCambiata()
{
    mostraBarra(agende_, cornice_.BarraAgende());
    agende_->setVisible(cornice_.BarraAgendeAgganciata());
}

void SDIDecFrameView::MenuCambiato()
{
    creaMenu();
}

void SDIDecFrameView::GruppiCambiati()
{
    if (!combo_) return;
    // Clearing and refilling move the current index, for instance to 0 with the first entry.
    // Blocking keeps these passing values from being announced.
    const QSignalBlocker blocco(combo_);
    combo_->clear();
    for (const std::string& g : cornice_.Gruppi())
        combo_->addItem(QString::fromStdString(g));
    combo_->setCurrentIndex(cornice_.GruppoSelezionato());
}

void SDIDecFrameView::FuocoAlCliente()
{
    if (client_) client_->setFocus();
}

void SDIDecFrameView::Chiudi()
{
    // Goes through closeEvent(), so the logic can still refuse.
    close();
}

void SDIDecFrameView::PortaInPrimoPiano(const std::string& token)
{
    // Wayland lets a program take the foreground with a token, which Qt reads from this variable
    // when activating, so it is set first.
    if (!token.empty()) qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
    if (isMinimized()) showMaximized();
    raise();
    activateWindow();
}

void SDIDecFrameView::closeEvent(QCloseEvent* event)
{
    if (cornice_.CanClose())
        event->accept();
    else
        event->ignore();
}

} // namespace clinora::agenda
