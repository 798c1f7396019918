// The "Foto" window.
#include "imaging/acquire/views/Form1.h"

#include "imaging/acquire/OKBottomDlg1.h"
#include "platform/ipc/Endpoint.h"
#include "platform/log/Log.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Ui.h"

#include "imaging/acquire/views/Posizione.h"
#include "platform/ui/qt/FormView.h"
#include <QAction>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace clinora::imaging {

TForm1::TForm1(FotoPaziente& logic, QWidget* owner) : QDialog(owner), logic_(logic)
{
    setWindowTitle("Foto");
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 0);
    image_ = new TDBImageEx(this);
    image_->SetDataField(logic_.Cursore(), logic_.Campo());
    layout->addWidget(image_, 1);

    auto* panel = new QWidget(this);
    panel->setFixedHeight(41);
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto bottone = [&](const char* hint) {
        auto* b = new QToolButton(panel);
        b->setToolTip(QString::fromUtf8(hint));
        buttons->addWidget(b);
        return b;
    };
    tel_ = bottone("Telecamera");
    tel_->setText("Tel");
    file_ = bottone("Importa da file");
    file_->setText("File");
    twain_ = bottone("Fotocamera digitale o scanner\r\nvia driver TWain");
    twain_->setText("Scan");
    scegli_ = bottone("Seleziona sorgente TWAIN");
    scegli_->setText(">>");
    auto* menu = new QMenu(this);
    menu->addAction("Seleziona TWain");
    twain_->setContextMenuPolicy(Qt::CustomContextMenu);
    scegli_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without a camera or a scanner service their buttons have nothing to take from.
    if (!logic_.TelecameraScelta()) propria_ = std::make_unique<QtTelecamera>();
    tel_->setEnabled(!telecamera().dispositivi().empty());
    connect(tel_, &QToolButton::clicked, this, [this] { SpeedButtonTelClick(); });
    twain_->setEnabled(logic_.ScannerInUso().available());
    connect(twain_, &QToolButton::clicked, this, [this] { SpeedButtonTwainClick(); });
    connect(scegli_, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(menu->actions().front(), &QAction::triggered, this, [this] { SpeedButton1Click(); });
    connect(twain_, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& at) { menu->popup(twain_->mapToGlobal(at)); });
    connect(scegli_, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& at) { menu->popup(scegli_->mapToGlobal(at)); });
    buttons->addStretch(1);
    auto* ok = new QPushButton("&Ok", panel);
    auto* annulla = new QPushButton("&Annulla", panel);
    buttons->addWidget(ok);
    buttons->addWidget(annulla);
    layout->addWidget(panel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(file_, &QToolButton::clicked, this, [this] { image_->LoadFromFile(); });

    resize(kLarghezzaFoto, kAltezzaFoto);
    // Centred on the owner, or on the screen without one.
    const QRect area =
        owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768));
    move(area.center() - QPoint(kLarghezzaFoto / 2, kAltezzaFoto / 2));
    // The stored placement, each value as far as the stored ones go.
    const PosizioneFoto p = LeggiPosizioneFoto();
    ApplicaPosizione(this, p.top, p.left, p.width, p.height, p.initMax);
    ui::settleForm(this);
}

bool TForm1::esegui(FotoPaziente& logic)
{
    TForm1 w(logic, QApplication::activeWindow());
    return w.exec() == QDialog::Accepted;
}

void TForm1::CaricaDib(std::string_view block)
{
    std::string errore;
    const HeldPicture p = dibInImmagine(block, &errore);
    mostra(p, block.empty() ? std::string() : errore);
}

TForm1::~TForm1() = default;

Telecamera& TForm1::telecamera()
{
    return logic_.TelecameraScelta() ? *logic_.TelecameraScelta() : *propria_;
}

void TForm1::SpeedButtonTelClick()
{
    hide();
    try {
        TOKBottomDlg1 video(telecamera());
        // The frame comes back directly; "&Annulla" brings none.
        if (ui::dialogs().run(video) && !video.Risultato().isNull())
            (void)image_->SetPicture(bitmapOf(video.Risultato())); // refused only on a read-only row
    } catch (...) {
        log::caught("Acquisizione video"); // the window comes back whatever happened
    }
    show();
}

TwainProxy& TForm1::CollegamentoProxy(const std::vector<std::string>& command)
{
    if (!endpoint_) endpoint_ = std::make_unique<ipc::Endpoint>("Clinora_Foto");
    if (!proxy_) {
        proxy_ = std::make_unique<TwainProxy>(*endpoint_, command);
        proxy_->onRisposta = [this](const HeldPicture& p) { mostra(p, proxy_->errore()); };
    }
    return *proxy_;
}

void TForm1::mostra(const HeldPicture& picture, const std::string& errore)
{
    if (!picture.empty()) {
        (void)image_->SetPicture(picture); // refused only on a read-only row, which shows nothing new
    } else if (!errore.empty()) {
        (void)ui::messageBox(errore, "Foto", ui::Icon::Warning); // the only answer is OK
    }
    mettiInPrimoPiano(true);
}

bool TForm1::attendiProxy(const std::function<bool()>& passo)
{
    // The window keeps painting while the local loop runs, but nothing may be clicked twice.
    attesa_ = true;
    setEnabled(false);
    bool ok = false;
    {
        const ui::WaitCursor clessidra;
        ok = passo();
    }
    setEnabled(true);
    attesa_ = false;
    return ok;
}

void TForm1::SpeedButtonTwainClick()
{
    // The device's own windows must be able to come in front.
    mettiInPrimoPiano(false);
    const std::vector<std::string> command = logic_.ComandoProxy();
    if (!command.empty()) {
        TwainProxy& link = CollegamentoProxy(command);
        // The picture comes later, through onRisposta.
        if (!attendiProxy([&] { return link.Acquisisci(); })) mostra({}, link.errore());
    } else {
        const HeldPicture p = logic_.DaScanner();
        mostra(p, logic_.errore());
    }
    if (const std::optional<int> r = std::exchange(rinviato_, std::nullopt)) done(*r);
}

void TForm1::SpeedButton1Click()
{
    const std::vector<std::string> command = logic_.ComandoProxy();
    if (!command.empty()) {
        // The proxy shows its own chooser; the source picked there is the one it scans from.
        mettiInPrimoPiano(false);
        TwainProxy& link = CollegamentoProxy(command);
        if (!attendiProxy([&] { return link.ScegliSorgente(); })) mostra({}, link.errore());
        if (const std::optional<int> r = std::exchange(rinviato_, std::nullopt)) done(*r);
        return;
    }
    // The source chooser: the scanners the service offers; the one picked is used from now on.
    QMenu scelta(this);
    const std::vector<ScannerDevice> devices = logic_.ScannerInUso().devices();
    if (devices.empty()) scelta.addAction("Nessuno scanner trovato")->setEnabled(false);
    for (const ScannerDevice& d : devices) {
        QAction* a = scelta.addAction(QString::fromStdString(d.description.empty() ? d.name : d.description));
        a->setCheckable(true);
        a->setChecked(d.name == logic_.Dispositivo());
        connect(a, &QAction::triggered, this, [this, name = d.name] { logic_.ScegliDispositivo(name); });
    }
    scelta.exec(scegli_->mapToGlobal(QPoint(0, scegli_->height())));
}

void TForm1::mettiInPrimoPiano(bool onTop)
{
    const bool visibile = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visibile) show();
}

void TForm1::done(int result)
{
    if (attesa_) {
        rinviato_ = result; // the proxy link is in use further up the stack
        return;
    }
    proxy_.reset(); // no proxy outlives the window that started it
    const QRect g = isMaximized() ? normalGeometry() : geometry();
    ScriviPosizioneFoto(g.top(), g.left(), g.width(), g.height(), isMaximized());
    if (result == QDialog::Accepted && image_->DataLink().isModified()) {
        // The control puts its picture into the link; the logic writes the row.
        if (image_->DataLink().updateRecord() == engine::rc::Ok) {
            std::string bytes;
            if (image_->DataLink().read(&bytes) == engine::rc::Ok) logic_.ImpostaFoto(std::move(bytes));
        }
    }
    QDialog::done(result);
}

} // namespace clinora::imaging
