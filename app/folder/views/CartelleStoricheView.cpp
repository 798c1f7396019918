// The historical folders frame.
#include "app/folder/views/CartelleStoricheView.h"

#include "app/folder/CartelleStoriche.h"
#include "app/shell/Programma.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace clinora::folder {

namespace {

// Shows the rows of a TCartelleWin in a tool window and turns clicks, keys and menu choices into
// its commands. One table of commands builds both the bar and the pop-up, which share their
// QAction objects. Each command goes through esegui, which lets the list logic act and then
// refills the widget with Aggiorna. The selection lives in the logic, so the widget's current row
// has to be handed over before a command that works on it.
struct Voce
{
    int comando;
    const char* testo;
    const char* suggerimento;
};

// The bar and the menu, in order; 0 a separator.
constexpr Voce kVoci[] = {
    {TCartelleWin::CmNuova, "&Nuova", "Nuova cartella"},
    {TCartelleWin::CmModifica, "&Modifica", "Modifica la cartella selezionata"},
    {0, nullptr, nullptr},
    {TCartelleWin::CmCancella, "&Cancella", "Cancella la cartella selezionata"},
    {TCartelleWin::CmRaggruppa, "&Raggruppa", "Raggruppa cartelle"},
    {TCartelleWin::CmRiordina, "R&iordina", "Riordina cartelle"},
    {TCartelleWin::CmDuplica, "D&uplica", "Duplica la cartella selezionata"},
    {0, nullptr, nullptr},
    {TCartelleWin::CmPassword, "Password", "Cambia la password delle cartelle storiche"},
};

profile::IniFile utente()
{
    return shell::Impostazioni(dbkit::e_sec_type::Utente);
}

} // namespace

TCartelle::TCartelle(TCartelleWin& elenco, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      elenco_(elenco), lista_(new QListWidget(this)), barra_(new QToolBar(this)), menu_(new QMenu(this))
{
    setWindowTitle(kTitolo);
    QFont f = barra_->font();
    f.setPointSize(10);
    barra_->setFont(f);
    for (const Voce& v : kVoci) {
        // A separator gets no data, which is how abilita later tells it from a command.
        if (v.comando == 0) {
            barra_->addSeparator();
            menu_->addSeparator();
            continue;
        }
        QAction* a = barra_->addAction(QString::fromUtf8(v.testo));
        a->setToolTip(QString::fromUtf8(v.suggerimento));
        a->setData(v.comando);
        connect(a, &QAction::triggered, this, [this, c = v.comando] { esegui(c); });
        // The same action goes into the menu, so enabling it on the bar enables it there too; the
        // password command stays on the bar alone.
        if (v.comando != TCartelleWin::CmPassword) menu_->addAction(a);
    }
    lista_->setViewMode(QListView::ListMode);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->installEventFilter(this);
    // Signals of real mouse clicks: the setCurrentRow in Aggiorna does not raise them, so a refill
    // cannot come back here.
    connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        elenco_.Seleziona(lista_->row(i));
        abilita();
    });
    connect(lista_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
        elenco_.SetSelezione(lista_->row(i));
        esegui(TCartelleWin::CmModifica);
    });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(barra_);
    l->addWidget(lista_);
    const QRect schermo =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    // With no screen the sizes passed are 0 by 0, from the empty rectangle.
    const PosizioneCartelle p = LeggiPosizioneCartelle(utente(), schermo.width(), schermo.height());
    setGeometry(p.x, p.y, p.w, p.h);
    Aggiorna();
}

TCartelle::~TCartelle()
{
    profile::IniFile u = utente();
    // geometry() leaves out the window frame, as setGeometry does in the constructor, so the
    // window does not creep by the frame's size at each reopening.
    const QRect g = geometry();
    ScriviPosizioneCartelle(u, {g.x(), g.y(), g.width(), g.height()});
}

void TCartelle::Aggiorna()
{
    lista_->clear();
    // Rows are added in the order of Righe(), since the row number is what Seleziona and
    // SetSelezione receive.
    for (const TCartelleWin::Riga& r : elenco_.Righe()) {
        auto* i = new QListWidgetItem(QString::fromStdString(r.testo), lista_);
        i->setIcon(style()->standardIcon(r.disattiva ? QStyle::SP_DirClosedIcon : QStyle::SP_DirOpenIcon));
        i->setData(Qt::UserRole, r.numero);
    }
    // A negative selection means none: the list then keeps no current row.
    if (elenco_.Selezione() >= 0) {
        lista_->setCurrentRow(elenco_.Selezione());
        lista_->scrollToItem(lista_->currentItem());
    }
    abilita();
}

void TCartelle::abilita()
{
    for (QAction* a : barra_->actions())
        if (a->data().isValid()) a->setEnabled(elenco_.Abilitato(a->data().toInt()));
}

void TCartelle::esegui(int comando)
{
    (void)elenco_.Esegui(comando); // a command not enabled does nothing
    // Refilled whatever the outcome, as a command may change rows, selection and the enabled
    // commands together.
    Aggiorna();
}

void TCartelle::showEvent(QShowEvent* evento)
{
    // The folders may have changed while the window was hidden.
    Aggiorna();
    QWidget::showEvent(evento);
}

bool TCartelle::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == lista_ && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(evento)->key();
        if (tasto == Qt::Key_Delete || tasto == Qt::Key_Insert) {
            // The logic takes the list's current row first, so that Delete works on the line the
            // user sees highlighted.
            elenco_.SetSelezione(lista_->currentRow());
            esegui(tasto == Qt::Key_Delete ? TCartelleWin::CmCancella : TCartelleWin::CmNuova);
            return true;
        }
        // Any other key moves as usual, and the line it reaches becomes current.
        const bool r = QWidget::eventFilter(oggetto, evento);
        // The filter runs before the list handles the key, so the new row is not known yet.
        // Queued, the check runs afterwards: on Down from row 2, currentRow() is still 2 here and
        // 3 inside the lambda, which then selects 3.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (lista_->currentRow() >= 0 && lista_->currentRow() != elenco_.Selezione()) {
                    elenco_.Seleziona(lista_->currentRow());
                    abilita();
                }
            },
            Qt::QueuedConnection);
        return r;
    }
    if (oggetto == lista_ && evento->type() == QEvent::ContextMenu) {
        // Refreshes the shared actions before the menu shows them; popup returns at once, without
        // waiting for a choice.
        abilita();
        menu_->popup(static_cast<QContextMenuEvent*>(evento)->globalPos());
        return true;
    }
    return QWidget::eventFilter(oggetto, evento);
}

} // namespace clinora::folder
