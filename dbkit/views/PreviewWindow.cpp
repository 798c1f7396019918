// The preview window's layout, tool bar and pages. Loading the library installs it as the window that
// shows previews.
#include "dbkit/views/PreviewWindow.h"

#include "dbkit/FontIni.h"
#include "dbkit/views/FontSample.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/gdi/PainterCanvas.h"
#include "platform/gdi/PrintJob.h"
#include "platform/ui/qt/FormView.h"
#include "platform/ui/qt/Icone.h"

namespace clinora::dbkit {

// Shows a printout on screen, with Preview holding the state and these widgets drawing it. A tool
// bar click enters comando, which changes the Preview and then calls aggiorna; that brings the
// page widgets, the buttons and the page text into line and ends in disponi, which places the
// pages and sizes the scrolled area. Each page renders itself into an image when painted. Pages
// are made once pagineAttive_ is set, by the first show or the first command, so the virtual
// GetNewPreviewPage is not called during construction.
TMyPreviewPage::TMyPreviewPage(Preview& preview, int pagina, QWidget* parent)
    : QWidget(parent), preview_(preview), pagina_(pagina)
{
    // The image drawn in paintEvent covers the whole widget, so Qt need not clear the background
    // first, which avoids flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMyPreviewPage::setPagina(int pagina)
{
    // Painting renders the printout again, so asking for the number already shown costs nothing.
    if (pagina_ != pagina) {
        pagina_ = pagina;
        update();
    }
}

// Renders the page into an image of the widget's size, then paints the image, a black border and,
// if the printout failed, the error text in red on top. errore_ is replaced at each paint, so an
// error disappears once a later paint succeeds.
void TMyPreviewPage::paintEvent(QPaintEvent*)
{
    QImage immagine(size(), QImage::Format_RGB32);
    errore_ = DisegnaPagina(preview_.printout(), preview_.pagina(), pagina_, immagine, preview_.margine1(),
                            preview_.margine2());
    QPainter painter(this);
    painter.drawImage(0, 0, immagine);
    painter.setPen(Qt::black);
    // A one-pixel outline extends one pixel beyond the rectangle's size: for a page 200 wide, a
    // rectangle 199 wide puts the right edge on column 199, the last visible one.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!errore_.empty()) {
        painter.setPen(Qt::red);
        painter.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromStdString(errore_));
    }
}

PreviewWindow::PreviewWindow(QWidget* parent, QPrinter& stampante, gdi::Printout& printout,
                             gdi::Size& margine1, gdi::Size& margine2, const std::string& titolo,
                             std::filesystem::path fileUtente)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      stampante_(stampante),
      preview_(printout, gdi::printerCaps(stampante), margine1, margine2, std::move(fileUtente)),
      barra_(new QToolBar(this)), testo_(new QLabel(this)), client_(new QScrollArea(this)),
      pagine_(new QWidget)
{
    setObjectName("PreviewWindow");
    setWindowTitle(QString::fromStdString(titolo));
    // The whole work area of the screen (the desktop less its panels).
    if (QScreen* schermo = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(schermo->availableGeometry());

    barra_->setFont(QFontDi(FontGadget(10, DpiSchermo())));
    barra_->setMovable(false);
    auto aggiungi = [this](int id, QStyle::StandardPixmap icona) {
        QAction* a =
            barra_->addAction(style()->standardIcon(icona), QString::fromUtf8(Preview::Suggerimento(id)));
        a->setObjectName(QString::number(id));
        a->setToolTip(QString::fromUtf8(Preview::Suggerimento(id)));
        // The id is captured by value, as the connection outlives this call. The same id names the
        // action and is its key in azioni_, so clicks, azione and aggiorna agree on it.
        connect(a, &QAction::triggered, this, [this, id] { comando(id); });
        azioni_[id] = a;
        return a;
    };
    auto separatore = [this](int larghezza) {
        auto* s = new QWidget(barra_);
        s->setFixedWidth(larghezza);
        barra_->addWidget(s);
    };
    aggiungi(Preview::CmPrevious, QStyle::SP_ArrowBack);
    aggiungi(Preview::CmNext, QStyle::SP_ArrowForward);
    separatore(6);
    auto* gruppo = new QActionGroup(this);
    // One and two pages exclude each other: checking one unchecks the other, which is why aggiorna
    // checks a single button.
    gruppo->setExclusive(true);
    for (int id : {Preview::CmOneUp, Preview::CmTwoUp}) {
        QAction* a =
            aggiungi(id, id == Preview::CmOneUp ? QStyle::SP_FileIcon : QStyle::SP_FileDialogDetailedView);
        a->setCheckable(true);
        gruppo->addAction(a);
    }
    azioni_[Preview::CmOneUp]->setChecked(true);
    separatore(12);
    testo_->setObjectName(QString::number(Preview::CmPageText));
    testo_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Room for about ten average characters plus 8 pixels: at 7 pixels a character, 78. It keeps
    // the bar steady while short page texts change.
    testo_->setMinimumWidth(testo_->fontMetrics().averageCharWidth() * 10 + 8);
    testo_->setText("Page 1");
    barra_->addWidget(testo_);
    separatore(6);
    aggiungi(Preview::CmZoom, QStyle::SP_FileDialogContentsView);
    separatore(12);
    aggiungi(Preview::CmMargin, QStyle::SP_FileDialogListView);
    separatore(12);
    // The pages seen go to the printer or to a PDF file from here, without closing the preview first.
    QAction* stampa = aggiungi(Preview::CmPrint, QStyle::SP_DialogSaveButton);
    if (const QIcon icona = ui::icona("document-print"); !icona.isNull()) stampa->setIcon(icona);
    separatore(12);
    aggiungi(Preview::CmClose, QStyle::SP_DialogCloseButton);

    client_->setObjectName("client");
    client_->setBackgroundRole(QPalette::Dark); // the workspace colour
    // disponi sizes the inner widget itself; letting the scroll area resize it would undo the
    // scroll range set there.
    client_->setWidgetResizable(false);
    client_->setWidget(pagine_);
    // One click on the scroll bar moves by the unit in which disponi counts the scroll range.
    client_->verticalScrollBar()->setSingleStep(Preview::kUnitaScorrimento);
    client_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pagine_->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barra_);
    layout->addWidget(client_, 1);

    // Pages are not active yet, so this sets the buttons and the text but makes no page, and
    // disponi returns at once.
    SetupWindow();
    ui::settleForm(this);
}

PreviewWindow::~PreviewWindow() = default;

QAction* PreviewWindow::azione(int id) const
{
    // Searches with find because operator[] would add a null action for an unknown id, which
    // aggiorna's direct lookups do not expect.
    const auto it = azioni_.find(id);
    return it == azioni_.end() ? nullptr : it->second;
}

TMyPreviewPage* PreviewWindow::prima() const
{
    // A page made by an overridden GetNewPreviewPage may be of another class; the cast then gives
    // null, while pagina1 still returns the widget.
    return dynamic_cast<TMyPreviewPage*>(prima_);
}

TMyPreviewPage* PreviewWindow::seconda() const
{
    return dynamic_cast<TMyPreviewPage*>(seconda_);
}

QWidget* PreviewWindow::GetNewPreviewPage(QWidget* parent, gdi::Printout&, const gdi::DeviceCaps&,
                                          int pageNum)
{
    // This window's pages draw the preview's printout on its page, with the margins it edits.
    return new TMyPreviewPage(preview_, pageNum, parent);
}

void PreviewWindow::SetupWindow()
{
    preview_.SetupWindow();
    aggiorna();
}

// Keeps the page if it already shows the wanted number, otherwise deletes it and makes another. A
// slot showing 3 is kept when asked for 3, rebuilt when asked for 4 and emptied when given no
// number.
void PreviewWindow::mostra(QWidget*& pagina, int& mostrato, std::optional<int> numero, const char* nome)
{
    if (pagina && (!numero || *numero != mostrato)) {
        delete pagina;
        // Cleared at once: the test below takes a non-null pointer for a page worth keeping.
        pagina = nullptr;
    }
    if (!numero || pagina) return;
    pagina = GetNewPreviewPage(pagine_, preview_.printout(), preview_.pagina(), *numero);
    if (!pagina) return;
    // An override may give its page another parent. The page has to live in pagine_, which scrolls
    // it and deletes it with the window.
    if (pagina->parentWidget() != pagine_) pagina->setParent(pagine_);
    pagina->setObjectName(nome);
    mostrato = *numero;
    // A child added to a parent that is already visible stays hidden until it is shown.
    pagina->show();
}

// Asks Preview where the pages go in the visible area and applies it. The inner widget is at least
// as wide as the view, or reaches 5 pixels past the rightmost page: a page ending at 600 in a view
// 500 wide makes it 605, and the horizontal bar appears. Its extra height is the scroll range, in
// scroll units.
void PreviewWindow::disponi()
{
    // Resize events and the constructor can get here before any page exists.
    if (!prima_) return;
    const QSize vista = client_->viewport()->size();
    const Preview::Disposizione d = preview_.disponi({vista.width(), vista.height()});
    auto colloca = [](QWidget* w, const gdi::Rect& r) {
        w->setGeometry(r.left, r.top, r.width(), r.height());
    };
    colloca(prima_, d.prima);
    int larghezza = std::max(vista.width(), d.prima.right + 5);
    if (seconda_ && d.seconda) {
        colloca(seconda_, *d.seconda);
        larghezza = std::max(larghezza, d.seconda->right + 5);
    }
    pagine_->resize(larghezza, vista.height() + d.scorrimento * Preview::kUnitaScorrimento);
}

void PreviewWindow::aggiorna()
{
    const Paginazione& p = preview_.paginazione();
    if (pagineAttive_) {
        mostra(prima_, numeroPrima_, p.primaPagina(), "pagina1");
        mostra(seconda_, numeroSeconda_, p.duePagine() ? std::optional<int>(p.secondaPagina()) : std::nullopt,
               "pagina2");
    }
    azioni_[Preview::CmPrevious]->setEnabled(preview_.PPR_PreviousEnable());
    azioni_[Preview::CmNext]->setEnabled(preview_.PPR_NextEnable());
    azioni_[Preview::CmTwoUp]->setEnabled(preview_.PPR_TwoUpEnable());
    // Checking by code emits no triggered signal, so this does not run comando again.
    azioni_[p.duePagine() ? Preview::CmTwoUp : Preview::CmOneUp]->setChecked(true);
    testo_->setText(QString::fromStdString(preview_.SpeedBarState()));
    disponi();
}

void PreviewWindow::comando(int id)
{
    // A command given before the window is first shown must also have pages to work on; aggiorna
    // makes them at the end.
    pagineAttive_ = true;
    switch (id) {
    case Preview::CmPrevious:
        preview_.PPR_Previous();
        break;
    case Preview::CmNext:
        preview_.PPR_Next();
        break;
    case Preview::CmOneUp:
        preview_.PPR_OneUp();
        break;
    case Preview::CmTwoUp:
        preview_.PPR_TwoUp();
        break;
    case Preview::CmZoom:
        preview_.PPR_Zoom();
        // With zoom off the view goes back to the top, so the page is not left scrolled partly out
        // of sight.
        if (!preview_.zoom()) client_->verticalScrollBar()->setValue(0);
        break;
    case Preview::CmMargin:
        // The page numbers have not changed, so aggiorna would keep both widgets as they are. They
        // are repainted explicitly to show the new margins.
        if (preview_.PPR_Margin({this})) {
            if (prima_) prima_->update();
            if (seconda_) seconda_->update();
        }
        break;
    case Preview::CmPrint:
        (void)StampaConDialogo(preview_.printout(), stampante_, {this});
        break;
    case Preview::CmClose:
        reject();
        // Closing and unknown ids leave without aggiorna, as there is nothing new to show.
        return;
    default:
        return;
    }
    aggiorna();
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    disponi();
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first show makes the pages, when the object is fully built and an override can be
    // reached. Later shows, or a show after a command, just lay them out again.
    if (!pagineAttive_) {
        pagineAttive_ = true;
        aggiorna();
    } else
        disponi();
}

// Runs the preview modally from a request. The printer, the printout and both margins are
// dereferenced unchecked, so the caller must set all four; they must last until the window closes,
// since the window works on them by reference.
void PreviewWindow::esegui(const RichiestaAnteprima& r)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    auto* owner = static_cast<QWidget*>(r.owner.widget);
    PreviewWindow finestra(owner ? owner : QApplication::activeWindow(), *r.stampante, *r.printout,
                           *r.margine1, *r.margine2, r.titolo, r.fileUtente);
    // Set before exec, so that the first layout with pages already follows it.
    finestra.preview_.ImpostaAdattamento(r.adattamento);
    finestra.exec();
}

} // namespace clinora::dbkit
