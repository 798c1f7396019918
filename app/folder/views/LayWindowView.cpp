// The patient folder window.
#include "app/folder/views/LayWindowView.h"

#include "app/folder/CopiaSposta.h"
#include "app/folder/RichNote.h"
#include "app/folder/StampaCartella.h"
#include "app/folder/views/CartelleStoricheView.h"
#include "app/folder/views/ClassTreeWin.h"
#include "app/folder/views/ClinicaWindowView.h"
#include "app/folder/views/ContoWinView.h"
#include "app/folder/views/DatiAnWndView.h"
#include "app/folder/views/RichNote.h"

#include "app/shell/Finestre.h"
#include "app/shell/Messaggi.h"
#include "app/shell/Programma.h"
#include "app/shell/ProgrammiEsterni.h"
#include "core/TestiPaziente.h"
#include "platform/ipc/Window.h"
#include "platform/ui/Dialogs.h"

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
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace clinora::folder {

namespace {

// The length goes along because a string_view need not end in a zero byte.
QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The splitter's sizes from a proportion of its first part.
void proporziona(QSplitter* s, double proporzione)
{
    // QSplitter shares out its real width in the ratio of these sizes, so the total is arbitrary:
    // 0.25 gives 2500 and 7500. A proportion outside 0 to 1 is clamped, so neither size goes
    // negative.
    const int totale = 10'000;
    const int primo = static_cast<int>(std::clamp(proporzione, 0.0, 1.0) * totale);
    s->setSizes({primo, totale - primo});
}

} // namespace

LayWindowView::LayWindowView(ContestoCartelle contesto, QWidget* parent)
    : QWidget(parent), logica_(std::make_unique<TLayWindow>(std::move(contesto))), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("Cartelle Cliniche"));
    logica_->SetVista(this);
    // The arrangement is kept as a member because the splitters' handlers hold references to its
    // nodes and write into them. It has to outlive the widgets built from it.
    disposizione_ = logica_->DisponiPannelli();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(costruisci(*disposizione_));
    connect(timer_, &QTimer::timeout, this, [this] { logica_->TimerInattivita(); });
    // The filter sits on the application, not on this widget, so that keys and clicks in child
    // panes and in modal dialogs pass through eventFilter too.
    qApp->installEventFilter(this);
    if (operatori_ && operatori_->currentItem())
        operatori_->scrollToItem(operatori_->currentItem(), QListWidget::PositionAtTop);
}

LayWindowView::~LayWindowView()
{
    // Events and the logic's calls back are cut off first, so neither reaches a view that is half
    // gone. CleanupWindow then gets the arrangement with the proportions as last dragged, while
    // its nodes are still alive.
    qApp->removeEventFilter(this);
    logica_->SetVista(nullptr);
    logica_->CleanupWindow(*disposizione_);
    // The panes go before the logic whose notes and chart they show.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// Recursive: a leaf becomes a pane, any other node a splitter over its two halves, stacked when
// `sopra` is set and side by side otherwise. The references into `d` stay in use after the return.
QWidget* LayWindowView::costruisci(Disposizione& d)
{
    if (d.Foglia()) return creaPannello(d.pannello);
    auto* s = new QSplitter(d.sopra ? Qt::Vertical : Qt::Horizontal, this);
    s->setObjectName(q(d.chiave));
    s->setHandleWidth(2);
    s->setChildrenCollapsible(false);
    s->addWidget(costruisci(*d.a));
    s->addWidget(costruisci(*d.b));
    // The sizes are set once both halves are in, since QSplitter applies them to the widgets it
    // already holds.
    proporziona(s, d.proporzione);
    // The proportion follows the user's moves; it is written back as it stands when the window goes.
    connect(s, &QSplitter::splitterMoved, this, [s, &d] {
        // Sizes of 300 and 900 store 0.25. A total of zero keeps the old proportion instead of
        // dividing by it.
        const QList<int> dimensioni = s->sizes();
        const int totale = dimensioni.value(0) + dimensioni.value(1);
        if (totale > 0) d.proporzione = static_cast<double>(dimensioni.value(0)) / totale;
    });
    splitter_.emplace(d.chiave, s);
    return s;
}

// Makes the widget for one leaf and records it twice: in its typed member, which the rest of the
// class tests for null, and in pannelli_ for lookup by kind. A new kind of pane also needs its
// member cleared in AggiornaLayout.
QWidget* LayWindowView::creaPannello(Pannello p)
{
    QWidget* w = nullptr;
    switch (p) {
    case Pannello::Grafico:
        grafico_ = w = new TClinicaWindowView(*this);
        break;
    case Pannello::Anagrafica:
        anagrafica_ = new TDatiAnWnd(this);
        w = anagrafica_;
        break;
    case Pannello::Operatori:
        operatori_ = new QListWidget(this);
        operatori_->setObjectName(QStringLiteral("Operatori"));
        if (const core::TListBoxData* o = logica_->Contesto().operatori)
            for (int i = 0; i < o->GetCount(); ++i) {
                // Rows are added in the order of the logic's list, so OperatoreScelto can return
                // the row as an index into it. If several entries are selected, the last one ends
                // up current.
                operatori_->addItem(q(o->Strings[static_cast<std::size_t>(i)]));
                if (o->IsSelected(i)) operatori_->setCurrentRow(i);
            }
        w = operatori_;
        break;
    case Pannello::Note:
        note_ = new TRichNote(logica_->EditorNote(), this);
        w = note_;
        break;
    case Pannello::DaFare:
    case Pannello::Fatte: {
        // The same class serves both trees: 0 makes the one to do, 1 the one done. Its current row
        // is reported to the logic unless Caricamento is set, so code that moves the row itself
        // raises that flag first.
        auto* t = new TClassTreeWin(this, p == Pannello::DaFare ? 0 : 1);
        connect(t, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* riga) {
            if (core::Item* item = PrestazioneDi(riga); !logica_->Caricamento && item)
                (void)logica_->EvSelezionaPrestazione(3, item);
        });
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
    // The map compares with std::less<>, so the string_view is looked up without building a
    // std::string.
    const auto i = splitter_.find(chiave);
    return i == splitter_.end() ? nullptr : i->second;
}

void LayWindowView::AggiornaLayout()
{
    // True means the logic has dealt with the change itself, and the panes are left as they are.
    if (logica_->AggiornaLayout()) return;
    // The old proportions are handed over before the old arrangement is replaced.
    logica_->CleanupWindow(*disposizione_);
    QLayoutItem* radice = layout()->takeAt(0);
    // The maps and pane pointers are emptied before the widgets are deleted, so that anything
    // called during the deletion, such as the event filter, finds null and not a dying pane.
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
    // Assigned after the old splitters are deleted, because their handlers refer to nodes of the
    // arrangement this frees. The new panes start empty, so the steps below fill them and restore
    // the notes' enabled state.
    disposizione_ = logica_->DisponiPannelli();
    layout()->addWidget(costruisci(*disposizione_));
    RidisegnaAnagrafica();
    RiempiAlberi();
    if (logica_->PazienteAperto()) RidisegnaGrafico(); // the new chart pane shows the open folder
    AbilitaNote(noteAbilitate_);
    if (logica_->PazienteAperto() && logica_->TieniOperatore == 0)
        SelezionaOperatore(logica_->Contesto().an->Dottore);
}

QWidget* LayWindowView::editorNote() const
{
    return note_ ? note_->Editor() : nullptr;
}

bool LayWindowView::CanClose()
{
    // The patient is closed as part of the question, and the answer is yes whatever comes of it: a
    // caller that asks has already ended the work on the folder.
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

// The queued refresh has storiche_ as its context object, so Qt drops it if that frame is
// destroyed before the event loop gets to it.
void LayWindowView::RidisegnaAnagrafica()
{
    if (anagrafica_) anagrafica_->update();
    // The folder list follows too, once the command that changed it has returned.
    if (storiche_)
        QMetaObject::invokeMethod(
            storiche_, [s = storiche_] { s->Aggiorna(); }, Qt::QueuedConnection);
}

void LayWindowView::RiempiAlberi()
{
    // The earlier value is put back at the end, not false, so a refill made during a wider load
    // doesn't end that load's protection.
    const bool caricamento = logica_->Caricamento;
    logica_->Caricamento = true; // refilling the trees chooses nothing
    for (TClassTreeWin* t : {daFare_, fatte_})
        if (t) {
            t->Riempi(logica_->Prestazioni());
            (void)t->Seleziona(logica_->PrestazioneCorrente); // not listed there: nothing selected
        }
    logica_->Caricamento = caricamento;
    segnaSenzaZona();
}

void LayWindowView::AggiornaPrestazione(int tipo, core::Item* item)
{
    // The chart's part (the trees follow in AggiornaAlberi). A deletion is followed by the whole chart
    // drawn again; an addition is the last child of `item`.
    if (TClinicaWindowView* g = grafico(); g && item && tipo != 1)
        g->logica().AggiornaItem(tipo, item,
                                 tipo == 2 && !item->Figli().empty() ? item->Figli().back().get() : nullptr);
    segnaSenzaZona();
}

void LayWindowView::segnaSenzaZona()
{
    // Without a chart the trees are given an empty function, as there is nothing to ask about
    // zones. Run after each change to chart or trees, since either can alter which rows need the
    // mark.
    const TClinicaWindowView* g = grafico();
    for (TClassTreeWin* t : {daFare_, fatte_})
        if (t)
            t->SegnaSenzaZona(g ? std::function<bool(const core::Item*)>(
                                      [g](const core::Item* i) { return g->logica().SenzaZona(i); })
                                : nullptr);
}

TClinicaWindowView* LayWindowView::grafico() const
{
    // The cast holds because creaPannello stores nothing but a TClinicaWindowView in grafico_; a
    // null pointer stays null.
    return static_cast<TClinicaWindowView*>(grafico_);
}

void LayWindowView::RidisegnaGrafico()
{
    if (TClinicaWindowView* g = grafico()) g->logica().AggiornaGrafico(logica_->Prestazioni());
    segnaSenzaZona();
}

void LayWindowView::SvuotaGrafico()
{
    if (TClinicaWindowView* g = grafico()) g->logica().Svuota();
}

void LayWindowView::RicaricaGrafico()
{
    // The folder's picture was chosen again: read it and its zones afresh, whatever name it has.
    if (TClinicaWindowView* g = grafico()) g->RicaricaZone();
    segnaSenzaZona();
}

void LayWindowView::ZoomGrafico()
{
    if (TClinicaWindowView* g = grafico()) g->Zoom();
}

std::optional<shell::PazienteCorrente> LayWindowView::PazienteEsterno() const
{
    std::optional<shell::PazienteCorrente> p = logica_->PazienteEsterno();
    // The logic knows nothing of the zone file, so it is added here, when there is both a patient
    // and a chart pane.
    if (p && grafico()) p->fileZone = grafico()->logica().FileZoneCorrente();
    return p;
}

std::optional<std::string> LayWindowView::SfondoGrafico() const
{
    if (!grafico() || grafico()->logica().PercorsoSfondo().empty()) return std::nullopt;
    return grafico()->logica().PercorsoSfondo().string();
}

bool LayWindowView::RicaricaZone()
{
    // False tells the caller that the arrangement has no chart pane.
    if (!grafico()) return false;
    grafico()->RicaricaZone();
    segnaSenzaZona();
    return true;
}

void LayWindowView::AvvisoImmagini(std::string_view dati)
{
    if (TClinicaWindowView* g = grafico()) g->logica().SetImmagini(dati);
}

void LayWindowView::AggiornaAlberi(int tipo, core::Item* item, core::Item* altro)
{
    const bool caricamento = logica_->Caricamento;
    logica_->Caricamento = true; // following a change chooses nothing
    for (TClassTreeWin* t : {daFare_, fatte_}) {
        if (!t) continue;
        // The tree is updated before the lookup so that a node just added can be found. If the
        // current treatment isn't in this tree, kind 2 falls back to `altro` and kind 3 to `item`;
        // if that isn't listed either, the row is left as Aggiorna left it.
        t->Aggiorna(tipo, item, altro);
        // By address only: the current treatment may be an entry being deleted.
        QTreeWidgetItem* n = t->NodoDi(logica_->PrestazioneCorrente);
        if (!n && tipo == 2) n = t->NodoDi(altro);
        if (!n && tipo == 3) n = t->NodoDi(item);
        if (n) t->setCurrentItem(n);
    }
    logica_->Caricamento = caricamento;
    segnaSenzaZona();
}

std::optional<bool> LayWindowView::SelezionaNodo(bool daFare, core::Item* item)
{
    // Three answers: no value when the arrangement lacks that tree, false when the tree doesn't
    // list the entry, true once it is selected and scrolled into view.
    TClassTreeWin* t = albero(daFare);
    if (!t) return std::nullopt;
    QTreeWidgetItem* n = t->NodoDi(item);
    if (!n) return false;
    const bool caricamento = logica_->Caricamento;
    logica_->Caricamento = true; // the chart made it current already
    t->setCurrentItem(n);
    t->scrollToItem(n);
    logica_->Caricamento = caricamento;
    return true;
}

void LayWindowView::AbilitaNote(bool abilita)
{
    // Remembered even without a notes pane, so that AggiornaLayout can apply it to one built
    // later.
    noteAbilitate_ = abilita;
    if (!note_) return;
    note_->Editor()->editor().setReadOnly(!abilita);
    // Neither do the formatting buttons: a button that does nothing is shown so.
    for (const BottoneNote& b : BottoniNote())
        if (QToolButton* t = b.id != 0 ? note_->Bottone(b.id) : nullptr) t->setEnabled(abilita);
    // A notes field that takes no typing looks like one.
    QWidget* campo = note_->Editor();
    QPalette pal = campo->palette();
    // The colours come from this window's palette, not the field's, whose Base may already have
    // been replaced; enabling the notes therefore brings the normal background back.
    pal.setColor(QPalette::Base, palette().color(abilita ? QPalette::Base : QPalette::Window));
    campo->setPalette(pal);
}

void LayWindowView::MostraSolaLettura(std::string_view avviso)
{
    QWidget* alto = window();
    const QString suffisso = avviso.empty() ? QString() : QStringLiteral(" - ") + q(avviso);
    // The title as it is now, less our own notice (the frame may have set another title meanwhile).
    QString titolo = alto->windowTitle();
    // With title "T" and notice "N" the title becomes "T - N"; a later call with an empty notice
    // cuts the stored " - N" and leaves "T". A title that no longer ends in the notice is not cut.
    if (!avvisoTitolo_.isEmpty() && titolo.endsWith(avvisoTitolo_)) titolo.chop(avvisoTitolo_.size());
    alto->setWindowTitle(titolo + suffisso);
    avvisoTitolo_ = suffisso;
    if (anagrafica_) anagrafica_->update();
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
    // Every text starts with an empty string, so an empty name would choose the first row.
    // Otherwise the first row beginning with the name wins, and without a match the choice stays
    // as it was.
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

bool LayWindowView::MostraContabilita()
{
    if (!shell::scambioConto().mostra) return false;
    auto conto = std::make_unique<ContoWinView>(*logica_);
    // The pointer is noted before ownership moves to the application. conto_ is a QPointer, so it
    // turns null by itself when the application deletes the view, and RicaricaConto then does
    // nothing.
    conto_ = conto.get();
    shell::scambioConto().mostra(std::move(conto));
    return true;
}

void LayWindowView::RicaricaConto()
{
    if (conto_) conto_->Ricarica();
}

void LayWindowView::TornaDaConto()
{
    if (shell::scambioConto().torna) shell::scambioConto().torna();
}

void LayWindowView::Beep()
{
    QApplication::beep();
}

core::Item* LayWindowView::PrestazioneDi(const QTreeWidgetItem* riga)
{
    return TClassTreeWin::ItemDi(riga);
}

namespace {
// The editor's own commands that the folder window passes to the notes.
bool comandoNote(int id)
{
    // Both ranges include their ends: 24315 passes, 24316 does not.
    return (id >= 24311 && id <= 24315) || (id >= 4944 && id <= 4958);
}
} // namespace

bool LayWindowView::Comando(int id)
{
    // The logic's commands come first, so an id it has is not offered to the notes. StatoComando
    // must keep the same order, or a command's shown state would belong to another handler.
    if (logica_->Comandi().has(id)) return logica_->Comandi().execute(id);
    return note_ && comandoNote(id) && note_->EvCommand(id);
}

const shell::MenuArea* LayWindowView::Menu() const
{
    // The frame gets a pointer to this member: it stays valid as long as the window, but the next
    // call overwrites what it points to.
    menu_ = logica_->Menu();
    return &menu_;
}

std::optional<rtfedit::CommandState> LayWindowView::StatoComando(int id) const
{
    // No value means that the command belongs neither to the logic nor to the notes.
    if (logica_->Comandi().has(id)) return logica_->Comandi().state(id);
    if (note_ && comandoNote(id)) return logica_->EditorNote().EvCommandEnable(id);
    return std::nullopt;
}

void LayWindowView::ProgrammaUtente(int n)
{
    // The request counts as user activity even when the program turns out to be disabled. The
    // state is checked again here, whatever the menu showed.
    logica_->Attivita();
    if (ProgrammaUtenteAbilitato(n)) logica_->EseguiProgrammaUtente(n);
}

bool LayWindowView::ProgrammaUtenteAbilitato(int n) const
{
    // Program n has the command id CmPrimoProgramma + n, so 0 is the first program.
    return logica_->StatoComando(shell::ProgrammiEsterni::CmPrimoProgramma + n).enabled;
}

FuocoCartella LayWindowView::Fuoco() const
{
    if (!daFare_) return FuocoCartella::DaFare; // without the to-do tree a partly done entry is to do
    const QWidget* f = QApplication::focusWidget();
    if (!f) return FuocoCartella::Altro;
    // The focus may be on a child of the pane, so descendants count as the pane itself.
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
    QTextEdit* e = note_->Editor();
    // textCursor() returns a copy, but inserting through it edits the document itself and replaces
    // the selected text.
    e->textCursor().insertText(q(testo));
    e->setFocus();
    return true;
}

void LayWindowView::CopiaPazienti()
{
    const ContestoCartelle& c = logica_->Contesto();
    // Declared before the dialog, which holds a pointer to it, so that it is destroyed after the
    // dialog. It stays null when the program has no outside programs.
    std::unique_ptr<CopiaEsternaFrame> esterni;
    if (shell::ProgrammiEsterni* e = shell::programma().esterni)
        esterni = std::make_unique<CopiaEsternaFrame>(*e);
    TCopiaPaz dialogo(owner(), c.fileDB, core::TFileDB::Pazienti, esterni.get());
    (void)ui::dialogs().run(dialogo); // the dialog tells each outcome itself
}

namespace {

// The chart pane's drawing as the folder printout takes it.
class GraficoDelPannello final : public GraficoStampabile
{
public:
    explicit GraficoDelPannello(const TClinicaWindow& grafico) : grafico_(grafico) {}
    QRect Estensione() const override { return grafico_.Estensione(); }
    void Disegna(QPainter& painter) const override { grafico_.Disegna(painter); }

private:
    // A reference, not a copy: the adapter must not outlive the chart pane, and it prints the
    // chart as it stands at that moment.
    const TClinicaWindow& grafico_;
};

} // namespace

void LayWindowView::FermaAvvisiFoto()
{
    if (shell::ProgrammiEsterni* e = shell::programma().esterni) e->FermaAvvisiFoto();
}

void LayWindowView::CaricaDatiFoto()
{
    if (shell::ProgrammiEsterni* e = shell::programma().esterni) e->CaricaDatiFoto();
}

void LayWindowView::FondiCartelleFoto(const std::vector<int>& cartelle)
{
    if (shell::ProgrammiEsterni* e = shell::programma().esterni) e->FondiCartelleFoto(cartelle);
}

void LayWindowView::CancellaDatiEsterni(short archivio, const core::TRicercaStruct& paziente, int cartella)
{
    shell::ProgrammiEsterni* e = shell::programma().esterni;
    // Without outside programs there is nothing to delete and nothing to wait for.
    if (!e) return;
    e->CancellaDatiEsterni(archivio, paziente, cartella);
    // The folder goes on only once the archives have answered, or their time is up.
    (void)e->AttendiArchiviEsterni(CopiaEsternaFrame::kAttesaMassima);
}

void LayWindowView::StampaClinica(const std::vector<std::string>& righe, bool anteprima)
{
    const ContestoCartelle& c = logica_->Contesto();
    if (!c.stampante) return;
    const std::string paziente =
        c.an ? core::DatiAnagPaziente(*c.an, logica_->AnagraficaCompleta) : std::string();
    // The chart printed is the pane's, unless another was set; a layout without the pane prints none.
    std::optional<GraficoDelPannello> pannello;
    // `stampato` may point into the optional above, which is declared outside the condition so
    // that the adapter still exists when the printout uses it. A chart set with
    // ImpostaGraficoStampa takes precedence over the pane's.
    const GraficoStampabile* stampato = graficoStampa_;
    if (!stampato && grafico_) stampato = &pannello.emplace(grafico()->logica());
    (void)folder::StampaClinica(*c.stampante, owner(), stampato, righe, &logica_->Note(), paziente,
                                anteprima); // failures are told in boxes
}

bool LayWindowView::eventFilter(QObject* oggetto, QEvent* evento)
{
    // An application filter also sees objects that are not widgets; for those `w` is null and the
    // tests below fail.
    auto* w = qobject_cast<QWidget*>(oggetto);
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Backtab &&
        w && (w == this || isAncestorOf(w)) && note_) {
        // Shift+Tab goes round the panes: notes, to-do tree, done tree, notes again.
        logica_->Attivita();
        // From the notes the focus goes to the to-do tree, from there to the done tree, and from
        // anywhere else to the notes. Without a to-do tree it stays in the notes; without a done
        // tree it returns from the to-do tree to them.
        if (w == note_->Editor() || note_->Editor()->isAncestorOf(w)) {
            if (daFare_) daFare_->setFocus(Qt::BacktabFocusReason);
        } else if (w == daFare_ && fatte_) {
            fatte_->setFocus(Qt::BacktabFocusReason);
        } else {
            note_->Editor()->setFocus(Qt::BacktabFocusReason);
        }
        // Consumed, so that Qt's own backward tab order doesn't move the focus a second time.
        return true;
    }
    // These events are observed and passed on. The offer of the patient runs from a zero timer,
    // after the click has been delivered, and is dropped if this window is destroyed first. An
    // event that a child ignores comes by again for its parent, so Attivita may run more than once
    // for one gesture.
    switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (w && (w == this || isAncestorOf(w) || QApplication::activeModalWidget())) logica_->Attivita();
        // A click on a patient shown for reading looks at once whether its holder has let it go.
        if (evento->type() == QEvent::MouseButtonPress && w && (w == this || isAncestorOf(w)) &&
            logica_->SolaLettura())
            QTimer::singleShot(0, this, [this] { logica_->OffriPaziente(); });
        break;
    default:
        break;
    }
    return QWidget::eventFilter(oggetto, evento);
}

// ---- Historical folders ----

void LayWindowView::NascondiStoriche()
{
    if (storiche_) storiche_->hide();
}

void LayWindowView::MostraStoriche()
{
    // Made as a child of this window and not of the root splitter, so it survives AggiornaLayout
    // and goes with the window. Later calls show the same frame again.
    if (!storiche_) storiche_ = new TCartelle(logica_->ElencoCartelle(), this);
    storiche_->show();
    storiche_->raise();
}

bool LayWindowView::StoricheVisibili() const
{
    return storiche_ && storiche_->isVisible();
}

void LayWindowView::Anamnesi()
{
    // Goes straight to the logic's list, so the frame need not have been made.
    logica_->ElencoCartelle().Anamnesi();
}

} // namespace clinora::folder
