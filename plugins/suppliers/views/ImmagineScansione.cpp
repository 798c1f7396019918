// The suppliers' picture control and its preview (see ImmagineScansione.h).
#include "plugins/suppliers/views/ImmagineScansione.h"

#include "platform/ui/Ui.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <fstream>

namespace clinora::suppliers {

namespace rc = engine::rc;

// ---- "Picture Preview" ----

TfmPreview::TfmPreview(const QImage& image, QWidget* owner, QSize desktop) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Picture Preview"));
    // Setting the flags explicitly gives the dialog a maximize button, useful for pictures larger
    // than the initial window.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto* strato = new QVBoxLayout(this);
    strato->setContentsMargins(0, 0, 0, 0);
    auto* scorri = new QScrollArea(this);
    scorri->setObjectName(QStringLiteral("ScrollBox1"));
    scorri->setFrameShape(QFrame::NoFrame);
    auto* immagine = new QLabel;
    immagine->setObjectName(QStringLiteral("Immagine"));
    immagine->setPixmap(QPixmap::fromImage(image));
    immagine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scorri->setWidget(immagine);
    strato->addWidget(scorri);
    immagine_ = immagine;
    // A caller may supply the desktop size; an invalid one is replaced by the primary screen's
    // available area, or by 1024 x 768 if there is no screen.
    if (!desktop.isValid()) {
        const QScreen* s = QGuiApplication::primaryScreen();
        desktop = s ? s->availableGeometry().size() : QSize(1024, 768);
    }
    if (!image.isNull()) {
        // The scroll area does not resize its widget, so the label must be given the picture's
        // full size for the scroll bars to cover all of it.
        immagine->resize(image.size());
        // At least as large as the desktop: the desktop's size, with scroll bars; else the picture's.
        const int larghezza = image.width() >= desktop.width() ? desktop.width() : image.width() + 5;
        // Width and height are decided separately. On a 1920 x 1080 desktop, an 800 x 600 picture
        // gives a window of 805 x 605, while a 3000 x 600 one gives 1920 x 605.
        const int altezza = image.height() >= desktop.height() ? desktop.height() : image.height() + 5;
        resize(larghezza, altezza);
    }
    // Done after the resize, because the centring uses the window's final rectangle.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// ---- the picture control ----

TImmagineScansione::TImmagineScansione(TScansione& scansione, const QString& titolo, const QString& zoom,
                                       QWidget* parent)
    : QWidget(parent), scansione_(scansione)
{
    auto* strato = new QVBoxLayout(this);
    strato->setContentsMargins(2, 2, 2, 2);
    auto* testa = new QHBoxLayout;
    testa->addWidget(new QLabel(titolo, this), 1);
    strato->addLayout(testa);
    auto* barra = new QHBoxLayout;
    strato->addLayout(barra);
    immagine_ = new imaging::TDBImageEx(this);
    immagine_->setObjectName(titolo);
    immagine_->SetStretch(false);
    immagine_->SetResize(true);
    strato->addWidget(immagine_, 1);

    // Creates a tool button, connects it and appends it to the bar, so the order of the calls
    // below is the order on screen.
    const auto pulsante = [&](const char* testo, const char* suggerimento, auto azione) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(testo));
        b->setToolTip(QString::fromUtf8(suggerimento));
        b->setAutoRaise(true);
        QObject::connect(b, &QToolButton::clicked, this, azione);
        barra->addWidget(b);
        return b;
    };
    pulsante("Taglia", "Taglia", [this] { immagine_->CutToClipboard(); });
    pulsante("Copia", "Copia", [this] { immagine_->CopyToClipboard(); });
    pulsante("Incolla", "Incolla", [this] { immagine_->PasteFromClipboard(); });
    pulsante("Elimina", "Elimina", [this] { immagine_->DeletePicture(); });
    pulsante("Carica", "Carica da file", [this] { immagine_->LoadFromFile(); });
    pulsante("Salva", "Salva su file", [this] { Salva(); });
    zoom_ = pulsante(zoom.toUtf8().constData(), "Mostra l'immagine nelle sue dimensioni", [this] { Zoom(); });
    barra->addStretch(1);

    // The scan commands join the control's own pop-up menu.
    QMenu* menu = immagine_->PopupMenu();
    menu->addSeparator();
    scan_ = menu->addAction(QStringLiteral("&Scan"));
    scan_->setObjectName(QStringLiteral("ActionScan"));
    twain_ = menu->addAction(QStringLiteral("Seleziona &Twain"));
    twain_->setObjectName(QStringLiteral("ActionSelectTwain"));
    QObject::connect(scan_, &QAction::triggered, this, [this] { Scan(); });
    QObject::connect(twain_, &QAction::triggered, this, [this] { SelezionaTwain(); });
    // Whether a scan is possible can change while the control is open, so it is worked out each
    // time the menu is about to appear: a target must be bound and the scanner available.
    QObject::connect(menu, &QMenu::aboutToShow, this,
                     [this] { scan_->setEnabled(bersaglio_.has_value() && scansione_.Disponibile()); });
    immagine_->onPictureChanged = [this] { scrivi(); };
    // The observer token must be kept, since the destructor needs it to unregister. Through this
    // callback the control hears of images written to a target and can reload its own.
    osservatore_ = scansione_.Osserva([this](const Bersaglio& b) { Scritto(b); });
    Scollega();
}

// The observer and the change callback both capture this, so they are removed first. The picture
// control is a child that outlives the members of this class, cursore_ included, so it must also
// let go of the cursor here.
TImmagineScansione::~TImmagineScansione()
{
    scansione_.Smetti(osservatore_);
    immagine_->onPictureChanged = nullptr;
    immagine_->SetDataField(nullptr, {});
}

void TImmagineScansione::MostraRiga(engine::Session& sessione, Bersaglio b)
{
    // Key 0 stands for no stored row: the control is left empty and unbound.
    if (b.chiave == 0) {
        Scollega();
        return;
    }
    riga_.reset();
    buffer_ = nullptr;
    sessione_ = &sessione;
    // The picture control refers to the cursor, so it is detached before the cursor is released.
    immagine_->SetDataField(nullptr, {});
    cursore_.reset();
    bersaglio_.reset();
    // If the table does not open or the row is not found, bersaglio_ stays empty. Scan() and
    // scrivi() both check it, so the control then accepts neither scans nor writes.
    if (sessione.openTable(b.tabella, &cursore_) != rc::Ok) {
        cursore_.reset();
        return;
    }
    engine::Record r = cursore_->makeRecord();
    if (!VaiARiga(*cursore_, b, r)) {
        cursore_.reset();
        return;
    }
    immagine_->SetReadOnly(false);
    immagine_->SetDataField(cursore_.get(), b.campo);
    // Set last, once the row is positioned and the field linked. It comes after the use of b.campo
    // because b is moved from.
    bersaglio_ = std::move(b);
}

// Binds the control to a record buffer that is still being edited. Unlike MostraRiga(), changes
// stay in the buffer until Metti() posts them, and scrivi() does nothing. The buffer belongs to
// the caller and must stay valid until the control is bound elsewhere or released.
void TImmagineScansione::MostraBuffer(engine::Cursor* cursor, engine::Record* buffer,
                                      std::optional<engine::Bookmark> letta, Bersaglio b)
{
    immagine_->SetDataField(nullptr, {});
    cursore_.reset();
    sessione_ = nullptr;
    buffer_ = buffer;
    // Copied because the function below needs the name after b has been moved away.
    const std::string campo = b.campo;
    // The scan goes to this buffer while the control holds it, and is dropped after.
    riga_ = std::make_shared<Bersaglio::Riga>([this, campo](const std::string& bytes) {
        if (!buffer_ || buffer_->putBytes(buffer_->fieldNumber(campo), bytes) != rc::Ok) return;
        immagine_->DataChange();
    });
    b.riga = riga_;
    immagine_->SetReadOnly(false);
    immagine_->SetDataLink(imaging::FieldLink(cursor, campo, buffer, letta));
    bersaglio_ = std::move(b);
}

// Returns the control to the unbound state. The target is cleared before the field is detached, so
// a change reported during the detach would find nothing to write in scrivi(); the cursor goes
// last because the control still refers to it until then.
void TImmagineScansione::Scollega()
{
    riga_.reset();
    buffer_ = nullptr;
    bersaglio_.reset();
    immagine_->SetDataField(nullptr, {});
    cursore_.reset();
}

void TImmagineScansione::Scritto(const Bersaglio& b)
{
    // Reloads only if the image was written to the very row and field shown here: key, table and
    // field must all match. In buffer mode the scan arrives through riga_ instead.
    if (!bersaglio_ || buffer_ || b.chiave != bersaglio_->chiave || b.tabella != bersaglio_->tabella ||
        b.campo != bersaglio_->campo)
        return;
    immagine_->DataChange();
}

bool TImmagineScansione::Metti()
{
    imaging::FieldLink& link = immagine_->DataLink();
    // Returns true when there is nothing to post, which includes stored rows, whose changes
    // scrivi() has already written. False means that the post itself failed.
    if (!buffer_ || !link.isModified()) return true;
    return link.post() == rc::Ok;
}

void TImmagineScansione::scrivi()
{
    // On a stored row every change is written at once, under the row's lock.
    if (buffer_ || !bersaglio_ || !sessione_ || scrivendo_) return;
    // Guards against re-entry: a picture change reported by the calls below comes back to this
    // function and returns at once instead of starting a second write.
    scrivendo_ = true;
    imaging::FieldLink& link = immagine_->DataLink();
    std::string bytes;
    std::string errore;
    if (link.updateRecord() != rc::Ok || link.read(&bytes) != rc::Ok)
        errore = "L'immagine non è stata registrata.";
    else if (!ScriviImmagine(*sessione_, *bersaglio_, bytes, &errore) && errore.empty())
        errore = "L'immagine non è stata registrata.";
    // The reload happens on failure too, so a picture that could not be stored does not remain on
    // screen as if it had been.
    immagine_->DataChange(); // the row as the table holds it now
    scrivendo_ = false;
    if (!errore.empty()) avvisa(errore);
}

void TImmagineScansione::avvisa(const std::string& testo) const
{
    ui::messageBox(testo, "Scansione documento", ui::Icon::Warning);
}

void TImmagineScansione::Scan()
{
    if (!bersaglio_ || !scansione_.Disponibile()) return;
    // While the scanner program starts the window keeps painting, but takes no input.
    QWidget* finestra = window();
    finestra->setEnabled(false);
    bool ok = false;
    {
        // The inner block limits the wait cursor to the scan itself; it is gone before the window
        // is enabled and a warning can appear.
        const ui::WaitCursor clessidra;
        ok = scansione_.Scan(*bersaglio_);
    }
    // Enabled again before any message. The cancel is recognised by its exact text, so that string
    // must stay equal to the one the scanning service reports. An empty error text is not shown
    // either.
    finestra->setEnabled(true);
    // A cancel at the scanner is the user's own choice: nothing to tell.
    if (!ok && !scansione_.errore().empty() && scansione_.errore() != "Acquisizione annullata.")
        avvisa(scansione_.errore());
}

void TImmagineScansione::SelezionaTwain()
{
    // With a proxy command the choice of source is left to scansione_, and the window is disabled
    // meanwhile. Otherwise the menu further down offers the devices.
    if (!scansione_.ComandoProxy().empty()) {
        QWidget* finestra = window();
        finestra->setEnabled(false);
        const bool ok = scansione_.SelezionaTwain();
        finestra->setEnabled(true);
        if (!ok && !scansione_.errore().empty()) avvisa(scansione_.errore());
        return;
    }
    // The source chooser: the scanners the service offers; the one picked is used from now on.
    QMenu scelta(this);
    const std::vector<imaging::ScannerDevice> devices = scansione_.Dispositivi();
    if (devices.empty()) scelta.addAction(QStringLiteral("Nessuno scanner trovato"))->setEnabled(false);
    for (const imaging::ScannerDevice& d : devices) {
        // The description is what the user reads, with the name as a substitute when it is empty.
        // The tick and the stored choice go by name.
        QAction* a = scelta.addAction(QString::fromStdString(d.description.empty() ? d.name : d.description));
        a->setCheckable(true);
        a->setChecked(d.name == scansione_.Dispositivo());
        QObject::connect(a, &QAction::triggered, this,
                         [this, name = d.name] { scansione_.ScegliDispositivo(name); });
    }
    // exec() blocks until the menu closes, so the local menu and its actions live long enough to
    // deliver the pick.
    scelta.exec(QCursor::pos());
}

void TImmagineScansione::Zoom()
{
    // The picture is loaded before Picture() is read for the preview.
    immagine_->LoadPicture();
    TfmPreview anteprima(immagine_->Picture().image, window());
    anteprima.exec();
}

void TImmagineScansione::Salva()
{
    const imaging::HeldPicture& p = immagine_->Picture();
    if (p.empty()) return;
    // A JPEG is saved from the bytes already held, so it is not compressed a second time. Any
    // other kind is encoded as BMP, and the file filter offered follows the same choice.
    const bool jpeg = p.kind == imaging::PictureKind::Jpeg;
    ui::FileRequest richiesta;
    richiesta.caption = "Salva immagine";
    richiesta.filters = {jpeg ? ui::FileFilter{"Immagini JPEG", {"*.jpg"}}
                              : ui::FileFilter{"Bitmap", {"*.bmp"}}};
    richiesta.owner.widget = window();
    const std::optional<ui::FileChoice> scelta = ui::current().saveFile(richiesta);
    if (!scelta) return;
    const std::string bytes = jpeg ? p.jpeg : imaging::encodeImage(p.image, "BMP");
    // Binary mode keeps the image bytes from being altered by line-end conversion, and truncation
    // replaces an existing file. If the file could not be opened, the write fails as well and the
    // check below reports it.
    std::ofstream out(scelta->path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) avvisa("Il file " + scelta->path.string() + " non si può scrivere.");
}

} // namespace clinora::suppliers
