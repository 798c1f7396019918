// The video capture dialog.
#include "imaging/acquire/views/OKBottomDlg1View.h"

#include "imaging/acquire/views/Posizione.h"
#include "imaging/acquire/views/SelectDriverDlg.h"
#include "platform/ui/qt/FormView.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace clinora::imaging {

namespace {

// Puts a window on the capture session held by the logic object. Clicks go to the logic, and
// aggiorna then reads its state back into the widgets, so buttons and picture follow the logic.
// Camera frames arrive through a callback and are drawn while the preview is on; otherwise the
// captured picture is shown. The callbacks point at this dialog, so its destructor clears them. On
// closing, done hands the result and the placement to the logic before the window goes.
const char* const kSoloDriver =
    "Non disponibile: questa finestra apparteneva al driver di acquisizione video; "
    "le telecamere non ne hanno una propria.";
const char* const kNienteOverlay =
    "Non disponibile: le telecamere non disegnano sullo schermo da sole; si usa l'anteprima.";

} // namespace

OKBottomDlg1View::OKBottomDlg1View(TOKBottomDlg1& logic, QWidget* owner) : QDialog(owner), logic_(logic)
{
    setWindowTitle("Acquisizione video");
    resize(559, 454);
    auto* layout = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    opzioni_ = menuBar->addMenu("&Opzioni");
    QAction* driver = opzioni_->addAction("Selezione &Driver");
    opzioni_->addSeparator();
    // The capture drivers' own dialogs; a camera has none of them, so they stay disabled.
    opzioni_->setToolTipsVisible(true);
    for (const char* voce : {"Sorgente &Video", "&Formato Video", "&Opzioni video", "&Compressione video"}) {
        QAction* a = opzioni_->addAction(voce);
        a->setEnabled(false);
        a->setToolTip(kSoloDriver);
        a->setStatusTip(kSoloDriver);
    }
    layout->setMenuBar(menuBar);

    video_ = new QLabel(this);
    video_->setAlignment(Qt::AlignCenter);
    video_->setStyleSheet("background: black");
    // An explicit minimum replaces the one a label takes from its pixmap, so a large frame does
    // not stop the user from shrinking the dialog.
    video_->setMinimumSize(160, 120);
    layout->addWidget(video_, 1);

    auto* row = new QHBoxLayout;
    prev_ = new QCheckBox("&Preview", this);
    overlay_ = new QCheckBox("O&verlay", this);
    overlay_->setEnabled(false); // no camera draws over the screen by itself
    overlay_->setToolTip(kNienteOverlay);
    adatta_ = new QCheckBox("A&datta", this);
    prop_ = new QCheckBox("P&roporzionale", this);
    adatta_->setChecked(logic_.Adatta());
    prop_->setChecked(logic_.Proporzionale());
    cattura_ = new QPushButton("&Cattura", this);
    QFont bold = cattura_->font();
    bold.setBold(true);
    cattura_->setFont(bold);
    cattura_->setStyleSheet("color: red");
    auto* annulla = new QPushButton("&Annulla", this);
    salva_ = new QPushButton("&Salva e chiudi", this);
    salva_->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{prev_, overlay_, adatta_, prop_})
        row->addWidget(w);
    row->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{cattura_, annulla, salva_})
        row->addWidget(w);
    layout->addLayout(row);
    status_ = new QStatusBar(this);
    status_->setSizeGripEnabled(false);
    status_->setMinimumWidth(50);
    layout->addWidget(status_);
    // The callback brings later status texts only, so the current one is fetched by hand on the
    // next line.
    logic_.onStato = [this](const std::string& text) { status_->showMessage(QString::fromStdString(text)); };
    status_->showMessage(QString::fromStdString(logic_.Stato()));

    // The clicked signal comes from the user and not from setChecked, so aggiorna can set this box
    // without calling SetPreview again.
    connect(prev_, &QCheckBox::clicked, this, [this](bool on) {
        logic_.SetPreview(on);
        aggiorna();
    });
    connect(adatta_, &QCheckBox::clicked, this, [this](bool on) {
        logic_.SetAdatta(on);
        aggiorna();
    });
    connect(prop_, &QCheckBox::clicked, this, [this](bool on) {
        logic_.SetProporzionale(on);
        aggiorna();
    });
    connect(cattura_, &QPushButton::clicked, this, [this] {
        logic_.BtStartStopClick();
        aggiorna();
    });
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(salva_, &QPushButton::clicked, this, &QDialog::accept);
    connect(driver, &QAction::triggered, this, [this] {
        // A cancelled chooser gives nullopt, which is passed on as it is; what to do then is left
        // to Driver1Click.
        logic_.Driver1Click(TSelectDriverDlg::Scegli(this, logic_.Driver(), logic_.Indice()));
        aggiorna();
    });
    // The preview test keeps a frame that arrives after the preview stops from painting over the
    // captured picture.
    logic_.Camera().onFotogramma = [this](const QImage& frame) {
        if (logic_.Preview()) mostra(frame);
    };

    const PosizioneVideo p = TOKBottomDlg1::LeggiPosizione();
    ApplicaPosizione(this, p.top, p.left, p.width, p.height, p.initMax);
    ui::settleForm(this);
}

OKBottomDlg1View::~OKBottomDlg1View()
{
    // Both lambdas hold this dialog's pointer, while the logic and its camera are only referenced
    // here and live on; a call after this point would reach a destroyed window.
    logic_.Camera().onFotogramma = nullptr;
    logic_.onStato = nullptr;
}

bool OKBottomDlg1View::esegui(TOKBottomDlg1& logic)
{
    OKBottomDlg1View w(logic, QApplication::activeWindow());
    return w.exec() == QDialog::Accepted;
}

void OKBottomDlg1View::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the window is shown again, but the opening step and its
    // chooser must run only once. The flag is set before the chooser opens, because that runs its
    // own event loop.
    if (mostrato_) return;
    mostrato_ = true;
    if (logic_.FormShow())
        logic_.Driver1Click(TSelectDriverDlg::Scegli(this, logic_.Driver(), logic_.Indice()));
    aggiorna();
}

void OKBottomDlg1View::mostra(const QImage& frame)
{
    if (frame.isNull()) {
        video_->clear();
        return;
    }
    const QSize area = video_->size();
    QImage shown = frame;
    // With an area of 400 by 400, a 640 by 480 frame becomes 400 by 300 when proportions are kept
    // and 400 by 400 when not. Without fitting it keeps its own size and is centred, with the
    // excess cut off.
    if (logic_.Adatta())
        shown = frame.scaled(area, logic_.Proporzionale() ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    video_->setPixmap(QPixmap::fromImage(shown));
}

void OKBottomDlg1View::aggiorna()
{
    prev_->setEnabled(logic_.Indice() >= 0);
    prev_->setChecked(logic_.Preview());
    salva_->setEnabled(logic_.SalvaAbilitato());
    // With the preview on, the next frame repaints the picture. With it off nothing else would, so
    // the captured one is drawn again here and a changed fit option shows at once.
    if (!logic_.Preview()) mostra(logic_.Catturato());
}

void OKBottomDlg1View::done(int result)
{
    // For a maximized window the normal geometry is handed over, so the size to restore is not
    // lost; the maximized state travels as its own flag.
    const QRect g = isMaximized() ? normalGeometry() : geometry();
    (void)logic_.FormClose(result == QDialog::Accepted, g.top(), g.left(), g.width(), g.height(),
                           isMaximized());
    QDialog::done(result);
}

} // namespace clinora::imaging
