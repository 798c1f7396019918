/*
 * Drives the main window from one table of integer action ids. An id indexes its QAction and names
 * its handler and state in comandi_; menu, tool bar and links all end in Esegui, which runs the
 * handler and then refreshes the states. At most one summary is open, owned by formCorrente_ and
 * stacked over the page of links; apri replaces it and Home removes it. The period window reaches
 * the open summary through callbacks that are set in the constructor and must be cleared in the
 * destructor.
 */
#include "plugins/summaries/views/FormMain.h"

#include "platform/path/Path.h"
#include "platform/process/Process.h"
#include "platform/ui/Ui.h"
#include "platform/ui/qt/Icone.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedLayout>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::summaries {

namespace {

// The size is passed explicitly because a string_view need not end in a null character.
QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

TFormMain::TFormMain(TAmbienteFormMain ambiente) : ambiente_(std::move(ambiente))
{
    setWindowTitle(qs(kTitoloRiepiloghi));
    resize(656, 602);
    // Used when the caller supplied no opener of its own.
    if (!ambiente_.apriGuida)
        ambiente_.apriGuida = [](const std::filesystem::path& file) {
            try {
                (void)process::openWithDesktop(file);
            } catch (const std::exception&) {
                // a help file that cannot be opened shows nothing
            }
        };

    // the action table: one handler and one enabler per action, shared by menu, tool bar and links
    const auto& tabella = TabellaAzioni();
    for (int a = 0; a < NumeroAzioni; ++a) {
        const DescrizioneAzione& d = tabella[static_cast<std::size_t>(a)];
        auto* azione = new QAction(qs(d.testo), this);
        azione->setObjectName(qs(d.nome));
        // An empty text in the table means none: the first character is tested here, and likewise
        // for the shortcut and the icon.
        if (*d.suggerimento) {
            azione->setToolTip(qs(d.suggerimento));
            // The status bar shows one line, so the line breaks of the tool tip become spaces.
            azione->setStatusTip(qs(d.suggerimento).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
        if (*d.tasto) azione->setShortcut(QKeySequence(qs(d.tasto)));
        if (*d.icona) azione->setIcon(ui::icona(d.icona));
        if (AzioneRiepilogo(a)) azione->setCheckable(true);
        connect(azione, &QAction::triggered, this, [this, a] {
            // a checkable action toggles itself when triggered: the table says what it shows
            Esegui(a);
            AggiornaAzioni();
        });
        azioni_[static_cast<std::size_t>(a)] = azione;
    }
    // A summary without a factory in the table stays disabled wherever its action appears. Its
    // check mark follows AzioneCorrente, so opening one summary unchecks the one before it.
    for (int a = 0; a < NumeroAzioni; ++a) {
        if (!AzioneRiepilogo(a)) continue;
        comandi_.add(
            a, [this, a] { apri(a); },
            [this, a] {
                return rtfedit::CommandState{ambiente_.tabella.count(a) > 0, AzioneCorrente == a
                                                                                 ? rtfedit::Check::Checked
                                                                                 : rtfedit::Check::None};
            });
    }
    // The preview, print and design handlers use formCorrente_ without testing it. They rely on
    // this state, since a disabled command is not run.
    const auto conReport = [this] {
        return rtfedit::CommandState{formCorrente_ && formCorrente_->Report != nullptr};
    };
    comandi_.add(ActionDatiGen, [this] { periodo(); });
    // This command has no state function to hold it back, so the handler itself copes with no
    // summary being open.
    comandi_.add(ActionAvvia, [this] {
        if (formCorrente_) formCorrente_->Esegui();
    });
    comandi_.add(
        ActionPreview, [this] { formCorrente_->Anteprima(); }, conReport);
    comandi_.add(
        ActionPrint, [this] { formCorrente_->Stampa(); }, conReport);
    comandi_.add(
        ActionDesign, [this] { formCorrente_->Design(); }, conReport);
    comandi_.add(ActionClose, [this] { close(); });
    comandi_.add(ActionHome, [this] { Home(); });
    comandi_.add(
        ActionExport, [this] { formCorrente_->Esporta(); },
        [this] { return rtfedit::CommandState{formCorrente_ && formCorrente_->Griglia1 != nullptr}; });
    comandi_.add(ActionSIniziali, [this] { saldiIniziali(); });
    comandi_.add(ActioNHelp, [this] { guida(); });

    // menu "&File"
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    auto* scelta = new QMenu(this);
    // The same QAction objects go into both menus, so enabled states and check marks agree without
    // further work.
    for (const int a : OrdineMenuRiepiloghi()) {
        file->addAction(&Azione(a));
        scelta->addAction(&Azione(a));
    }
    file->addSeparator();
    file->addAction(&Azione(ActionDatiGen));
    file->addAction(&Azione(ActionSIniziali));
    file->addSeparator();
    file->addAction(&Azione(ActionExport));
    file->addSeparator();
    file->addAction(&Azione(ActionPrint));
    file->addAction(&Azione(ActionPreview));
    file->addAction(&Azione(ActionDesign));
    file->addSeparator();
    file->addAction(&Azione(ActionClose));

    // the tool bar
    QToolBar* barra = addToolBar(QStringLiteral("Riepiloghi"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->addAction(&Azione(ActionHome));
    riepiloghi_ = new QToolButton;
    riepiloghi_->setText(QStringLiteral("Riepiloghi"));
    riepiloghi_->setToolTip(QStringLiteral("Scelta riepilogo"));
    riepiloghi_->setIcon(ui::icona("format-justify-fill"));
    riepiloghi_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click opens the list at once, as the button has no action of its own.
    riepiloghi_->setPopupMode(QToolButton::InstantPopup);
    riepiloghi_->setMenu(scelta);
    barra->addWidget(riepiloghi_);
    barra->addAction(&Azione(ActionDatiGen));
    barra->addAction(&Azione(ActionAvvia));
    barra->addSeparator();
    barra->addAction(&Azione(ActionPrint));
    barra->addAction(&Azione(ActionPreview));
    barra->addAction(&Azione(ActionExport));
    barra->addAction(&Azione(ActioNHelp));
    barra->addSeparator();
    barra->addAction(&Azione(ActionClose));

    // the panel of links, covered by the summary when one is open
    panel1_ = new QWidget;
    panel1_->setObjectName(QStringLiteral("Panel1"));
    // Without this the white set in the palette would not be painted.
    panel1_->setAutoFillBackground(true);
    QPalette bianco = panel1_->palette();
    bianco.setColor(QPalette::Window, Qt::white);
    panel1_->setPalette(bianco);
    pila_ = new QStackedLayout(panel1_);
    auto* pagina = new QWidget;
    auto* colonna = new QVBoxLayout(pagina);
    colonna->setContentsMargins(24, 24, 24, 24);
    colonna->setSpacing(10);
    QFont arial(QStringLiteral("Arial"), 11);
    arial.setUnderline(true);
    // Collegamenti() must have exactly the 12 entries that collegamenti_ holds: more would write
    // past the array, fewer would leave null pointers that AggiornaAzioni dereferences.
    for (std::size_t i = 0; i < Collegamenti().size(); ++i) {
        const auto& c = Collegamenti()[i];
        auto* link = new QLabel(qs(c.testo));
        link->setFont(arial);
        link->setStyleSheet(QStringLiteral("QLabel { color: blue } QLabel:disabled { color: gray }"));
        link->setCursor(Qt::PointingHandCursor);
        if (*c.suggerimento) link->setToolTip(qs(c.suggerimento));
        link->setTextInteractionFlags(Qt::NoTextInteraction);
        // A QLabel has no click signal, so eventFilter catches the mouse release and reads the
        // action id from the "azione" property set below.
        link->installEventFilter(this);
        link->setProperty("azione", c.azione);
        colonna->addWidget(link);
        collegamenti_[i] = link;
    }
    colonna->addStretch(1);
    pila_->addWidget(pagina);
    setCentralWidget(panel1_);

    stato_ = new QLabel;
    statusBar()->addWidget(stato_, 1);

    // the period window's changes
    TDatiGenForm& dati = ambiente_.riepiloghi.DatiGen;
    // The status line is refreshed even when no summary is open; the computation runs just when
    // there is one.
    dati.onCambio = [this] {
        aggiornaStato();
        if (formCorrente_) formCorrente_->Esegui();
    };
    // Currency, rate and conversion are passed on to the open summary without calling Esegui from
    // here.
    dati.onValuta = [this](int valuta) {
        if (formCorrente_) formCorrente_->ImpostaValuta(valuta);
    };
    dati.onCambioValuta = [this](const std::string& cambio) {
        if (formCorrente_) formCorrente_->ImpostaCambio(cambio);
    };
    dati.onAttivaConversione = [this](bool attiva) {
        if (formCorrente_) formCorrente_->AttivaConversione(attiva);
    };
    aggiornaStato();
    AggiornaAzioni();
}

// The callbacks capture this window, so they are cleared before anything is torn down. The summary
// is freed next, because it is also a child of panel1_ and would otherwise be deleted again if the
// widget tree went first.
TFormMain::~TFormMain()
{
    TDatiGenForm& dati = ambiente_.riepiloghi.DatiGen;
    dati.onCambio = nullptr;
    dati.onValuta = nullptr;
    dati.onCambioValuta = nullptr;
    dati.onAttivaConversione = nullptr;
    formCorrente_.reset();
}

bool TFormMain::Esegui(int azione)
{
    const bool fatto = comandi_.execute(azione);
    AggiornaAzioni();
    return fatto;
}

// An id that comandi_ does not know has no state and counts as disabled.
bool TFormMain::Abilitata(int azione) const
{
    const auto s = comandi_.state(azione);
    return s && s->enabled;
}

bool TFormMain::Spuntata(int azione) const
{
    return azioni_[static_cast<std::size_t>(azione)]->isChecked();
}

// Copies the states of comandi_ onto the actions and links. setChecked does not emit triggered, so
// this cannot start an action.
void TFormMain::AggiornaAzioni()
{
    for (int a = 0; a < NumeroAzioni; ++a) {
        const auto s = comandi_.state(a);
        QAction* azione = azioni_[static_cast<std::size_t>(a)];
        azione->setEnabled(s && s->enabled);
        if (azione->isCheckable()) azione->setChecked(s && s->check == rtfedit::Check::Checked);
    }
    for (QLabel* link : collegamenti_)
        link->setEnabled(Abilitata(link->property("azione").toInt()));
}

QString TFormMain::TestoStato() const
{
    return stato_->text();
}

void TFormMain::aggiornaStato()
{
    stato_->setText(qs(ambiente_.riepiloghi.DatiGen.TestoStato()));
}

void TFormMain::showEvent(QShowEvent* event)
{
    aggiornaStato();
    QMainWindow::showEvent(event);
}

// A release on an enabled link runs its action and is consumed; other events, and releases on
// disabled links, go on to the base class.
bool TFormMain::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonRelease) {
        auto* link = qobject_cast<QLabel*>(oggetto);
        if (link && link->isEnabled()) {
            Esegui(link->property("azione").toInt());
            return true;
        }
    }
    return QMainWindow::eventFilter(oggetto, evento);
}

void TFormMain::apri(int azione)
{
    const auto fabbrica = ambiente_.tabella.find(azione);
    if (fabbrica == ambiente_.tabella.end()) return;
    // The old summary is freed before the new one is built, so two never exist together. Choosing
    // the summary already open rebuilds it.
    formCorrente_.reset();
    try {
        formCorrente_ = fabbrica->second(ambiente_.riepiloghi);
    } catch (...) {
        ui::reportCaught("Riepiloghi", kTitoloRiepiloghi);
        formCorrente_.reset();
    }
    // Reached with null both when the factory threw and when it returned nothing; the window then
    // goes back to the links with the plain title.
    if (!formCorrente_) {
        ImpostaTitolo(-1);
        return;
    }
    // setParent hides a widget, hence the show() below. The unique_ptr remains the owner despite
    // the parent.
    formCorrente_->setParent(panel1_);
    pila_->addWidget(formCorrente_.get());
    pila_->setCurrentWidget(formCorrente_.get());
    formCorrente_->show();
    // painted before it computes
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Tested again because processEvents may have run code that closed the summary.
    if (formCorrente_) formCorrente_->Esegui();
    ImpostaTitolo(azione);
}

void TFormMain::Home()
{
    // Deleting the widget also takes it out of the stacked layout, which brings the page of links
    // back.
    formCorrente_.reset();
    ImpostaTitolo(-1);
}

// Takes the action id of the open summary, or -1 for none. AzioneCorrente is stored first because
// the check marks computed by AggiornaAzioni depend on it.
void TFormMain::ImpostaTitolo(int azione)
{
    AzioneCorrente = azione;
    if (formCorrente_ && azione >= 0)
        setWindowTitle(qs(kTitoloRiepiloghi) + QStringLiteral(" - ") +
                       qs(TabellaAzioni()[static_cast<std::size_t>(azione)].testo));
    else
        setWindowTitle(qs(kTitoloRiepiloghi));
    AggiornaAzioni();
}

// Acts as a switch: visible becomes hidden and the reverse. Without a period window it does
// nothing.
void TFormMain::periodo()
{
    QWidget* finestra = ambiente_.periodo;
    if (!finestra) return;
    if (finestra->isVisible()) {
        finestra->hide();
    } else {
        finestra->show();
        finestra->raise();
    }
}

void TFormMain::saldiIniziali()
{
    if (formCorrente_) {
        // The answer has three cases. No value means the summary does not handle opening balances,
        // and the message below appears; false means handled but not confirmed, so nothing is
        // recomputed; true computes the summary again.
        if (const auto confermato = formCorrente_->SaldiIniziali()) {
            if (*confermato && formCorrente_) formCorrente_->Esegui();
            return;
        }
    }
    ui::messageBox("Impostare i saldi iniziali dalla Prima Nota o Estratti Conto", kTitoloRiepiloghi,
                   ui::Icon::Information, ui::Buttons::Ok, ui::Owner{this});
}

void TFormMain::guida()
{
    ambiente_.apriGuida(path::toNative(PercorsoGuida(ambiente_.cartellaHost)));
}

} // namespace clinora::summaries
