// The patient folder window.
#include "app/folder/views/LayWindowView.h"

#include "app/shell/Messaggi.h"
#include "app/shell/ProgrammiEsterni.h"
#include "platform/ipc/Window.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace clinora::folder {

namespace {

QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The splitter's sizes from a proportion of its first part.
void proporziona(QSplitter* s, double proporzione)
{
    const int totale = 10'000;
    const int primo = static_cast<int>(std::clamp(proporzione, 0.0, 1.0) * totale);
    s->setSizes({primo, totale - primo});
}

constexpr int kRuoloPrestazione = Qt::UserRole + 1;

// A tree of treatments: an entry dragged from one tree and dropped on the other changes state; a drop
// on the tree it came from, or anywhere else, does nothing.
class AlberoPrestazioni final : public QTreeWidget
{
public:
    AlberoPrestazioni(LayWindowView* finestra, bool daFare)
        : QTreeWidget(finestra), finestra_(finestra), daFare_(daFare)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
    }

protected:
    void startDrag(Qt::DropActions azioni) override
    {
        if (!finestra_->logica().PuoTrascinare()) return;
        finestra_->logica().Attivita();
        QTreeWidget::startDrag(azioni);
    }
    void dragEnterEvent(QDragEnterEvent* e) override { accetta(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { accetta(e); }
    void dropEvent(QDropEvent* e) override
    {
        auto* sorgente = dynamic_cast<AlberoPrestazioni*>(e->source());
        if (!sorgente || sorgente == this) return e->ignore();
        core::Item* item = LayWindowView::PrestazioneDi(sorgente->currentItem());
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // The trees are filled again once the drag is over, not under it.
        QTimer::singleShot(0, finestra_, [f = finestra_, item, da = sorgente->daFare_] {
            f->logica().SpostaFraAlberi(item, da);
        });
    }

private:
    template <class E> void accetta(E* e)
    {
        auto* sorgente = dynamic_cast<AlberoPrestazioni*>(e->source());
        if (sorgente && sorgente != this)
            e->acceptProposedAction();
        else
            e->ignore();
    }

    LayWindowView* finestra_;
    bool daFare_;
};

} // namespace

LayWindowView::LayWindowView(ContestoCartelle contesto, QWidget* parent)
    : QWidget(parent), logica_(std::make_unique<TLayWindow>(std::move(contesto))), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("Cartelle Cliniche"));
    logica_->SetVista(this);
    disposizione_ = logica_->DisponiPannelli();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(costruisci(*disposizione_));
    connect(timer_, &QTimer::timeout, this, [this] { logica_->TimerInattivita(); });
    qApp->installEventFilter(this);
    if (operatori_ && operatori_->currentItem())
        operatori_->scrollToItem(operatori_->currentItem(), QListWidget::PositionAtTop);
}

LayWindowView::~LayWindowView()
{
    qApp->removeEventFilter(this);
    logica_->SetVista(nullptr);
    logica_->CleanupWindow(*disposizione_);
    // The panes go before the logic whose notes and chart they show.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

QWidget* LayWindowView::costruisci(Disposizione& d)
{
    if (d.Foglia()) return creaPannello(d.pannello);
    auto* s = new QSplitter(d.sopra ? Qt::Vertical : Qt::Horizontal, this);
    s->setObjectName(q(d.chiave));
    s->setHandleWidth(2);
    s->setChildrenCollapsible(false);
    s->addWidget(costruisci(*d.a));
    s->addWidget(costruisci(*d.b));
    proporziona(s, d.proporzione);
    // The proportion follows the user's moves; it is written back as it stands when the window goes.
    connect(s, &QSplitter::splitterMoved, this, [s, &d] {
        const QList<int> dimensioni = s->sizes();
        const int totale = dimensioni.value(0) + dimensioni.value(1);
        if (totale > 0) d.proporzione = static_cast<double>(dimensioni.value(0)) / totale;
    });
    splitter_.emplace(d.chiave, s);
    return s;
}

QWidget* LayWindowView::creaPannello(Pannello p)
{
    QWidget* w = nullptr;
    switch (p) {
    case Pannello::Grafico: {
        auto* f = new QFrame(this);
        f->setFrameShape(QFrame::StyledPanel);
        f->setFocusPolicy(Qt::StrongFocus);
        f->setObjectName(QStringLiteral("PannelloGrafico"));
        grafico_ = w = f;
        break;
    }
    case Pannello::Anagrafica:
        anagrafica_ = new QLabel(this);
        anagrafica_->setObjectName(QStringLiteral("PannelloAnagrafica"));
        anagrafica_->setWordWrap(true);
        anagrafica_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = anagrafica_;
        break;
    case Pannello::Operatori:
        operatori_ = new QListWidget(this);
        operatori_->setObjectName(QStringLiteral("Operatori"));
        if (const core::TListBoxData* o = logica_->Contesto().operatori)
            for (int i = 0; i < o->GetCount(); ++i) {
                operatori_->addItem(q(o->Strings[static_cast<std::size_t>(i)]));
                if (o->IsSelected(i)) operatori_->setCurrentRow(i);
            }
        w = operatori_;
        break;
    case Pannello::Note: {
        auto* pannello = new QWidget(this);
        pannello->setObjectName(QStringLiteral("Diario clinico"));
        auto* l = new QVBoxLayout(pannello);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addWidget(new QLabel(QStringLiteral("Diario clinico"), pannello));
        note_ = new QTextEdit(pannello);
        note_->setObjectName(QStringLiteral("5"));
        note_->setDocument(&logica_->Note());
        l->addWidget(note_);
        w = pannello;
        break;
    }
    case Pannello::DaFare:
    case Pannello::Fatte: {
        auto* t = new AlberoPrestazioni(this, p == Pannello::DaFare);
        t->setHeaderHidden(true);
        connect(t, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* riga) {
            if (!logica_->Caricamento && riga) (void)logica_->EvSelezionaPrestazione(3, PrestazioneDi(riga));
        });
        t->setObjectName(p == Pannello::DaFare ? QStringLiteral("1") : QStringLiteral("2"));
        (p == Pannello::DaFare ? daFare_ : fatte_) = t;
        w = t;
        break;
    }
    case Pannello::Diviso:
        break;
    }
    pannelli_[p] = w;
    return w;
}

QWidget* LayWindowView::pannello(Pannello p) const
{
    const auto i = pannelli_.find(p);
    return i == pannelli_.end() ? nullptr : i->second;
}

QSplitter* LayWindowView::splitter(std::string_view chiave) const
{
    const auto i = splitter_.find(chiave);
    return i == splitter_.end() ? nullptr : i->second;
}

void LayWindowView::AggiornaLayout()
{
    if (logica_->AggiornaLayout()) return;
    logica_->CleanupWindow(*disposizione_);
    QLayoutItem* radice = layout()->takeAt(0);
    pannelli_.clear();
    splitter_.clear();
    anagrafica_ = nullptr;
    operatori_ = nullptr;
    note_ = nullptr;
    daFare_ = fatte_ = nullptr;
    grafico_ = nullptr;
    if (radice) {
        delete radice->widget(); // the notes editor goes; the notes document is the logic's
        delete radice;
    }
    disposizione_ = logica_->DisponiPannelli();
    layout()->addWidget(costruisci(*disposizione_));
    RidisegnaAnagrafica();
    RiempiAlberi();
    AbilitaNote(noteAbilitate_);
    if (logica_->PazienteAperto() && logica_->TieniOperatore == 0)
        SelezionaOperatore(logica_->Contesto().an->Dottore);
}

QWidget* LayWindowView::editorNote() const
{
    return note_;
}

bool LayWindowView::CanClose()
{
    logica_->ChiudiPaziente();
    return true;
}

void LayWindowView::CercaPaziente(std::string_view testoAppuntamento)
{
    logica_->EvCercaPaziente(testoAppuntamento);
}

bool LayWindowView::RicercaCodice(std::string_view badge)
{
    return logica_->EvRicercaCodice(badge);
}

void LayWindowView::RidisegnaAnagrafica()
{
    if (anagrafica_) anagrafica_->setText(q(logica_->RecordCartella.RigaPaziente));
}

void LayWindowView::RiempiAlberi()
{
    const bool caricamento = logica_->Caricamento;
    logica_->Caricamento = true; // clearing the trees selects nothing
    for (QTreeWidget* t : {daFare_, fatte_})
        if (t) t->clear();
    logica_->Caricamento = caricamento;
    if (!daFare_ && !fatte_) return;
    // A tooth of the chart in each tree that holds treatments of that tree's kind.
    for (const auto& dente : logica_->Prestazioni().Denti()) {
        QTreeWidgetItem* radici[2] = {nullptr, nullptr};
        for (const auto& p : dente->Figli()) {
            if (p->Azione() == core::Item::Cancellato) continue;
            const int k = p->Rec.Fatto == 0 ? 0 : 1;
            QTreeWidget* albero = k == 0 ? daFare_ : fatte_;
            if (!albero) continue;
            if (!radici[k]) {
                radici[k] = new QTreeWidgetItem(albero, {q(dente->Testo())});
                radici[k]->setData(0, kRuoloPrestazione,
                                   QVariant::fromValue(reinterpret_cast<quintptr>(dente.get())));
            }
            auto* riga = new QTreeWidgetItem(radici[k], {q(p->Testo())});
            riga->setData(0, kRuoloPrestazione, QVariant::fromValue(reinterpret_cast<quintptr>(p.get())));
        }
    }
    for (QTreeWidget* t : {daFare_, fatte_})
        if (t) t->expandAll();
}

void LayWindowView::AbilitaNote(bool abilita)
{
    noteAbilitate_ = abilita;
    if (note_) note_->setReadOnly(!abilita);
}

void LayWindowView::FuocoFinestra()
{
    setFocus();
}

void LayWindowView::FuocoGrafico()
{
    if (grafico_) grafico_->setFocus();
}

void LayWindowView::SelezionaOperatore(std::string_view dottore)
{
    if (!operatori_ || dottore.empty()) return;
    for (int i = 0; i < operatori_->count(); ++i)
        if (operatori_->item(i)->text().startsWith(q(dottore))) {
            operatori_->setCurrentRow(i);
            return;
        }
}

void LayWindowView::AvviaTimer(int periodo)
{
    timer_->start(periodo);
}

void LayWindowView::FermaTimer()
{
    timer_->stop();
}

bool LayWindowView::DialogoAperto() const
{
    return QApplication::activeModalWidget() != nullptr;
}

void LayWindowView::CambiaLayout()
{
    (void)ipc::postMessage(ipc::Target("ORDIVA_WINDOW"), shell::kChangeLayout, 0,
                           0); // no frame: nothing to rebuild
}

void LayWindowView::Beep()
{
    QApplication::beep();
}

core::Item* LayWindowView::PrestazioneDi(const QTreeWidgetItem* riga)
{
    return riga ? reinterpret_cast<core::Item*>(riga->data(0, kRuoloPrestazione).value<quintptr>()) : nullptr;
}

bool LayWindowView::Comando(int id)
{
    return logica_->Comandi().has(id) && logica_->Comandi().execute(id);
}

const shell::MenuArea* LayWindowView::Menu() const
{
    menu_ = logica_->Menu();
    return &menu_;
}

std::optional<rtfedit::CommandState> LayWindowView::StatoComando(int id) const
{
    return logica_->Comandi().state(id);
}

void LayWindowView::ProgrammaUtente(int n)
{
    logica_->Attivita();
    if (ProgrammaUtenteAbilitato(n)) logica_->EseguiProgrammaUtente(n);
}

bool LayWindowView::ProgrammaUtenteAbilitato(int n) const
{
    return logica_->StatoComando(shell::ProgrammiEsterni::CmPrimoProgramma + n).enabled;
}

FuocoCartella LayWindowView::Fuoco() const
{
    if (!daFare_) return FuocoCartella::DaFare; // without the to-do tree a partly done entry is to do
    const QWidget* f = QApplication::focusWidget();
    if (!f) return FuocoCartella::Altro;
    if (f == daFare_ || daFare_->isAncestorOf(f)) return FuocoCartella::DaFare;
    if (fatte_ && (f == fatte_ || fatte_->isAncestorOf(f))) return FuocoCartella::Fatte;
    if (grafico_ && (f == grafico_ || grafico_->isAncestorOf(f))) return FuocoCartella::Grafico;
    return FuocoCartella::Altro;
}

int LayWindowView::OperatoreScelto() const
{
    return operatori_ ? operatori_->currentRow() : -1;
}

bool LayWindowView::InserisciNote(std::string_view testo)
{
    if (!note_) return false;
    note_->textCursor().insertText(q(testo));
    note_->setFocus();
    return true;
}

bool LayWindowView::eventFilter(QObject* oggetto, QEvent* evento)
{
    auto* w = qobject_cast<QWidget*>(oggetto);
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Backtab &&
        w && (w == this || isAncestorOf(w)) && note_) {
        // Shift+Tab goes round the panes: notes, to-do tree, done tree, notes again.
        logica_->Attivita();
        if (w == note_ || note_->isAncestorOf(w)) {
            if (daFare_) daFare_->setFocus(Qt::BacktabFocusReason);
        } else if (w == daFare_ && fatte_) {
            fatte_->setFocus(Qt::BacktabFocusReason);
        } else {
            note_->setFocus(Qt::BacktabFocusReason);
        }
        return true;
    }
    switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (w && (w == this || isAncestorOf(w) || QApplication::activeModalWidget())) logica_->Attivita();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(oggetto, evento);
}

} // namespace clinora::folder
