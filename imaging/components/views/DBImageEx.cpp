// The data-aware picture control (see DBImageEx.h).
#include "imaging/components/views/DBImageEx.h"

#include "imaging/components/Fit.h"
#include "imaging/components/views/FormImg.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/ui/Ui.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace clinora::imaging {

// Sets up an unbound control. The two callbacks installed on link_ are what tie it to the row for
// good: SetDataLink carries them over to each later link.
TDBImageEx::TDBImageEx(QWidget* parent) : QFrame(parent)
{
    QFrame::resize(105, 105);
    setFocusPolicy(Qt::StrongFocus); // a tab stop
    // Qt no longer erases the background before a paint, so Paint has to cover the whole client
    // area itself; it does so with its first fillRect.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetBorderStyle(border_);
    // The old picture goes even when autoDisplay_ is off: the control then shows its label instead
    // of the previous row's picture until LoadPicture is called.
    link_.onDataChange = [this] {
        clearPicture();
        if (autoDisplay_) LoadPicture();
    };
    link_.onUpdateData = [this] { return updateData(); };
    buildMenu();
}

TDBImageEx::~TDBImageEx() = default;

// Entries given a null slot connect their own lambda afterwards, because they need more than one
// call or have to flip a flag.
void TDBImageEx::buildMenu()
{
    menu_ = new QMenu(this);
    auto add = [this](const char* caption, const char* name, void (TDBImageEx::*slot)()) {
        QAction* a = menu_->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        if (slot) connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return a;
    };
    QAction* apri = add("Apri", "FPreview1", nullptr);
    // LoadPicture comes first so that the control shows the picture too when autoDisplay_ is off;
    // Preview then reads the field for itself.
    connect(apri, &QAction::triggered, this, [this] {
        LoadPicture();
        (void)Preview(); // the preview frees itself when closed
    });
    QFont bold = apri->font();
    bold.setBold(true);
    apri->setFont(bold);
    menu_->setDefaultAction(apri);
    menu_->addSeparator();
    add("Copia", "FCopy1", &TDBImageEx::CopyToClipboard);
    add("Incolla", "FPaste1", &TDBImageEx::PasteFromClipboard);
    add("Taglia", "FCut1", &TDBImageEx::CutToClipboard);
    add("Elimina", "FDelete1", &TDBImageEx::DeletePicture);
    menu_->addSeparator();
    resizeAction_ = add("Ridimensiona", "FResize1", nullptr);
    stretchAction_ = add("Adatta", "FStretch1", nullptr);
    centerAction_ = add("Centra", "FCenter1", nullptr);
    for (QAction* a : {resizeAction_, stretchAction_, centerAction_})
        a->setCheckable(true);
    // The new value comes from the control's own flag, not from the check mark Qt has already
    // toggled. The two cannot drift apart, since RefreshMenu copies the flags back before each
    // opening.
    connect(resizeAction_, &QAction::triggered, this, [this] { SetResize(!resize_); });
    connect(stretchAction_, &QAction::triggered, this, [this] { SetStretch(!stretch_); });
    connect(centerAction_, &QAction::triggered, this, [this] { SetCenter(!center_); });
    menu_->addSeparator();
    add("Carica da file", "FOpen1", &TDBImageEx::LoadFromFile);
    connect(menu_, &QMenu::aboutToShow, this, [this] { RefreshMenu(); });
}

void TDBImageEx::RefreshMenu()
{
    resizeAction_->setChecked(resize_);
    stretchAction_->setChecked(stretch_);
    centerAction_->setChecked(center_);
}

void TDBImageEx::SetDataField(engine::Cursor* cursor, std::string_view fieldName)
{
    SetDataLink(cursor ? FieldLink(cursor, fieldName) : FieldLink());
}

// The callbacks and the read-only flag belong to the control, not to the binding. They are taken
// out before the assignment overwrites link_ and put back before dataChanged, so that the notice
// about the new field reaches this control.
void TDBImageEx::SetDataLink(FieldLink link)
{
    const bool readOnly = link_.readOnly();
    auto onChange = std::move(link_.onDataChange);
    auto onUpdate = std::move(link_.onUpdateData);
    link_ = std::move(link);
    link_.setReadOnly(readOnly);
    link_.onDataChange = std::move(onChange);
    link_.onUpdateData = std::move(onUpdate);
    link_.dataChanged();
}

// Switching on loads the current row at once; switching off keeps what is shown until the next
// data change.
void TDBImageEx::SetAutoDisplay(bool v)
{
    if (autoDisplay_ == v) return;
    autoDisplay_ = v;
    if (v) LoadPicture();
}

// The frame also decides the drawing area: Single takes one pixel from each side, so a control of
// 105 x 105 leaves contentsRect 103 x 103, while None leaves it all.
void TDBImageEx::SetBorderStyle(BorderStyle v)
{
    border_ = v;
    setFrameStyle(v == BorderStyle::Single ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    setLineWidth(1);
    update();
}

void TDBImageEx::SetCenter(bool v)
{
    center_ = v;
    update();
}

void TDBImageEx::SetStretch(bool v)
{
    stretch_ = v;
    update();
}

void TDBImageEx::SetResize(bool v)
{
    resize_ = v;
    update();
}

void TDBImageEx::SetColor(gdi::Colour c)
{
    colour_ = c;
    update();
}

// Forgets only what is held in memory; the field is neither written nor marked modified. With
// loaded_ false, Paint draws the label and LoadPicture will read again.
void TDBImageEx::clearPicture()
{
    picture_ = {};
    drawn_ = {};
    loaded_ = false;
    damaged_ = false;
    update();
}

void TDBImageEx::LoadPicture()
{
    // A field that is no BLOB stays unloaded and keeps its label. With no field at all the code
    // goes on with empty bytes, which count as a loaded, empty picture: plain background, no
    // label.
    if (loaded_ || (link_.field() && !link_.isBlobField())) return;
    std::string bytes;
    if (link_.field()) {
        // A non-zero result is an error. After the box the load still completes with no bytes, so
        // loaded_ is set and later calls do not read and warn again until clearPicture.
        if (const engine::Result r = link_.read(&bytes)) {
            refused("Impossibile leggere l'immagine del campo " + link_.displayLabel() + " (errore " +
                    std::to_string(std::uint16_t(r)) + ").");
            bytes.clear();
        }
    }
    {
        // JPEG decoding of a large photo takes a moment.
        const ui::WaitCursor wait;
        picture_ = readStoredPicture(bytes, &damaged_);
    }
    // drawn_ has to follow each change of picture_: Paint asks picture_ whether there is anything
    // to show but takes the size and the pixels from drawn_.
    drawn_ = gdi::Picture(picture_.image);
    loaded_ = true;
    update();
}

// The way in for paste, cut, delete, file and SetPicture. If edit state is refused, nothing has
// been touched yet. The field itself gets its bytes later, through updateData.
bool TDBImageEx::changePicture(HeldPicture picture)
{
    if (!link_.edit()) return false;
    picture_ = std::move(picture);
    drawn_ = gdi::Picture(picture_.image);
    damaged_ = false;
    // Marked even when nothing was loaded before: a picture the user gave is never dropped unseen.
    link_.modified();
    // Keeps a later LoadPicture (Enter, a double click, "Apri") from replacing the unwritten
    // picture with the field's old one.
    loaded_ = true;
    update();
    // Called last, so an owner that writes the row from here finds the new picture in place and
    // the link already marked.
    if (onPictureChanged) onPictureChanged();
    return true;
}

bool TDBImageEx::SetPicture(const HeldPicture& picture)
{
    return changePicture(picture);
}

// Runs as the link's onUpdateData. For a bitmap the second argument of storedForm decides whether
// the eight-byte graphic header goes before the BMP.
engine::Result TDBImageEx::updateData()
{
    // A JPEG goes back as its own bytes, a bitmap in the graphic form, anything else empties the field.
    link_.setBytes(storedForm(picture_, link_.isGraphicField()));
    return engine::rc::Ok;
}

void TDBImageEx::refused(const std::string& text) const
{
    ui::Box box;
    box.text = text;
    box.caption = "Attenzione";
    box.icon = ui::Icon::Warning;
    box.owner.widget = window();
    (void)ui::current().messageBox(box); // only an OK button
}

// The clipboard gets PNG whatever the kind of picture, a JPEG included, so the JPEG's own bytes do
// not travel this way. If encoding fails the clipboard keeps its content.
void TDBImageEx::CopyToClipboard()
{
    if (picture_.empty()) return;
    const std::string png = encodeImage(picture_.image, "PNG");
    if (png.empty()) return;
    ui::ClipboardContent c;
    c.imagePng = ui::Bytes(png.begin(), png.end());
    (void)ui::current().setClipboard(c); // no clipboard to write to: nothing to copy onto
}

void TDBImageEx::CutToClipboard()
{
    // Checked before copying, so that a control that cannot be changed leaves the clipboard alone
    // as well.
    if (picture_.empty() || !link_.canModify()) return;
    CopyToClipboard();
    (void)changePicture({}); // canModify said yes
}

void TDBImageEx::PasteFromClipboard()
{
    if (!link_.canModify()) return;
    const std::optional<ui::Bytes> png = ui::current().clipboardImagePng();
    if (!png) return;
    std::string error;
    const HeldPicture decoded =
        decodePicture(std::string_view(reinterpret_cast<const char*>(png->data()), png->size()), &error);
    // Whatever kind decodePicture reports, the pixels are turned into a Bitmap, a kind the field
    // can store; a picture of kind Other would be written as an empty field.
    const HeldPicture bitmap = bitmapOf(decoded.image);
    // Covers both refusals: an image that did not decode and one with a side above
    // kMaxPictureSide, since bitmapOf gives an empty picture for each.
    if (bitmap.empty()) {
        refused("Gli appunti non contengono un'immagine utilizzabile. " + error);
        return;
    }
    (void)changePicture(bitmap); // canModify said yes
}

void TDBImageEx::LoadFromFile()
{
    ui::FileRequest request;
    request.caption = "Carica da file";
    request.filters = {{"Tutte le immagini", {"*.bmp", "*.jpg", "*.jpeg", "*.ico"}},
                       {"Bitmap", {"*.bmp"}},
                       {"Immagini JPEG", {"*.jpg", "*.jpeg"}},
                       {"Icone", {"*.ico"}}};
    request.owner.widget = window();
    const std::optional<ui::FileChoice> choice = ui::current().openFile(request);
    // No choice means the dialog was cancelled. LoadFile repeats the canModify test because it can
    // also be called without the dialog.
    if (!choice || !link_.canModify()) return;
    (void)LoadFile(choice->path); // a refusal was shown
}

bool TDBImageEx::LoadFile(const std::filesystem::path& path)
{
    if (!link_.canModify()) return false;
    const std::string name = path.filename().string();
    std::error_code ec;
    // The error_code form does not throw: a missing or unreachable file ends in the box below.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        refused("Impossibile leggere il file " + name + ".");
        return false;
    }
    // Tested before reading, so an oversized file is never brought into memory. A file of exactly
    // kMaxPictureBytes still passes.
    if (size > std::uintmax_t(kMaxPictureBytes)) {
        refused("Il file " + name + " è troppo grande per essere una foto (più di 64 MB).");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without end of file, and is caught here
    // rather than reported as an unusable picture.
    if (!in.good() && !in.eof()) {
        refused("Impossibile leggere il file " + name + ".");
        return false;
    }
    std::string error;
    HeldPicture picture;
    {
        const ui::WaitCursor wait;
        picture = decodePicture(bytes, &error);
    }
    if (picture.empty()) {
        refused("Il file " + name + " non contiene un'immagine utilizzabile. " + error);
        return false;
    }
    // storedForm gives no bytes for this kind, so saving would empty the field. The user is asked
    // before changePicture enters edit state: answering No leaves the row and the shown picture as
    // they were.
    if (picture.kind == PictureKind::Other) {
        ui::Box box;
        box.text = "Il file " + name +
                   " non è una bitmap né un'immagine JPEG: la foto sarà mostrata ma non potrà essere "
                   "memorizzata, e salvando la scheda il campo resterà vuoto. Continuare?";
        box.caption = "Conferma";
        box.icon = ui::Icon::Question;
        box.buttons = ui::Buttons::YesNo;
        box.owner.widget = window();
        if (ui::current().messageBox(box) != ui::Answer::Yes) return false;
    }
    return changePicture(std::move(picture));
}

// Returning on an empty picture keeps the row from being marked modified for nothing. Otherwise an
// empty HeldPicture takes its place, which storedForm writes as an empty field.
void TDBImageEx::DeletePicture()
{
    if (picture_.empty()) return;
    (void)changePicture({}); // refused quietly when the link cannot edit
}

// Without a field the control's own picture is previewed. The returned window deletes itself on
// closing, so a caller must not use the pointer after that.
TFormImg* TDBImageEx::Preview()
{
    HeldPicture stored = picture_;
    if (link_.field()) {
        // The picture as the field holds it, not a change that is not written yet.
        std::string bytes;
        bool damaged = false;
        // A failed read counts as an empty field: no damage is reported and the result is null.
        if (link_.readStored(&bytes)) bytes.clear();
        const ui::WaitCursor wait;
        stored = readStoredPicture(bytes, &damaged);
        if (damaged) {
            refused("L'immagine memorizzata nel campo " + link_.displayLabel() + " non è leggibile.");
            return nullptr;
        }
    }
    if (stored.empty()) return nullptr;
    // Owned by the top-level window, not by this control. SetPicture has to come before ResizeImg,
    // which measures the picture it was given.
    auto* form = new TFormImg(window());
    form->SetPicture(stored.image);
    form->ResizeImg();
    form->show();
    return form;
}

// Coordinates start at the corner inside the border; paintEvent shifts the painter to match. The
// modes are tried in order, so resize_ wins over stretch_ when both are set.
void TDBImageEx::Paint(gdi::Canvas& canvas) const
{
    const QRect cr = contentsRect();
    const gdi::Rect client{0, 0, cr.width(), cr.height()};
    canvas.fillRect(client, colour_);
    if (!loaded_) {
        const std::string label =
            "(" + (link_.field() ? link_.displayLabel() : objectName().toStdString()) + ")";
        gdi::LogFont f;
        f.faceName = font().family().toStdString();
        // Negative as in GDI: the height of the characters, not of the whole line cell.
        f.height = -QFontInfo(font()).pixelSize();
        f.weight = font().bold() ? gdi::fw::Bold : gdi::fw::Normal;
        const gdi::LogFont before = canvas.selectFont(f);
        const gdi::BkMode mode = canvas.setBkMode(gdi::BkMode::Transparent);
        gdi::Rect r = client;
        canvas.drawText(label, r,
                        gdi::dt::SingleLine | gdi::dt::Center | gdi::dt::VCenter | gdi::dt::NoPrefix);
        // The canvas belongs to the caller, so its mode and font are put back.
        canvas.setBkMode(mode);
        canvas.selectFont(before);
    } else if (!picture_.empty()) {
        const int pw = drawn_.width();
        const int ph = drawn_.height();
        if (resize_) {
            const FitSize fit = fitPicture(pw, ph, client.width(), client.height());
            gdi::Rect target{0, 0, fit.width, fit.height};
            if (center_) {
                const int dx = (client.width() - fit.width) / 2;
                const int dy = (client.height() - fit.height) / 2;
                target = {dx, dy, dx + fit.width, dy + fit.height};
            }
            // Written first, so the picture covers the text wherever the two overlap.
            const gdi::BkMode mode = canvas.setBkMode(gdi::BkMode::Transparent);
            canvas.textOut(center_ ? gdi::Point{width() / 2 - 20, height() / 2 - 5} : gdi::Point{5, 5},
                           "Waiting...");
            canvas.setBkMode(mode);
            canvas.drawPicture(target, drawn_);
        } else if (stretch_) {
            canvas.drawPicture(client, drawn_);
        } else {
            gdi::Rect target{0, 0, pw, ph};
            if (center_) {
                // For a client of 103 x 103 and a picture of 6 x 4, dx is 97 / 2 = 48 and dy is 99
                // / 2 = 49. A picture 203 wide gives dx = -50, so it loses the same 50 pixels on
                // either side.
                const int dx = (client.width() - pw) / 2;
                const int dy = (client.height() - ph) / 2;
                target = {dx, dy, dx + pw, dy + ph};
            }
            canvas.drawPicture(target, drawn_);
        }
    }
    // Drawn last, or the picture would hide the focus frame.
    if (hasFocus()) canvas.frameRect(client, gdi::solidBrush(gdi::colours::Black));
}

void TDBImageEx::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QFrame::paintEvent opens its own: a widget can
        // have only one active painter at a time.
        QPainter painter(this);
        const QRect cr = contentsRect();
        painter.translate(cr.topLeft());
        // Keeps a picture larger than the client area from being drawn over the border.
        painter.setClipRect(QRect(QPoint(0, 0), cr.size()));
        gdi::PainterCanvas canvas(gdi::PainterCanvas::capsOf(*this), &painter);
        // Stretching a large photo takes a moment.
        std::optional<ui::WaitCursor> wait;
        if (loaded_ && picture_.kind == PictureKind::Jpeg) wait.emplace();
        Paint(canvas);
    }
    QFrame::paintEvent(event); // the border
}

void TDBImageEx::keyPressEvent(QKeyEvent* event)
{
    // Other modifiers are masked out, so Enter on the numeric keypad, which carries a keypad
    // modifier, still counts as a plain Enter.
    const Qt::KeyboardModifiers m = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const int k = event->key();
    if ((k == Qt::Key_Insert && m == Qt::ShiftModifier) || (k == Qt::Key_V && m == Qt::ControlModifier))
        PasteFromClipboard();
    else if ((k == Qt::Key_Insert && m == Qt::ControlModifier) ||
             (k == Qt::Key_C && m == Qt::ControlModifier))
        CopyToClipboard();
    else if ((k == Qt::Key_Delete && m == Qt::ShiftModifier) || (k == Qt::Key_X && m == Qt::ControlModifier))
        CutToClipboard();
    else if ((k == Qt::Key_Return || k == Qt::Key_Enter) && m == Qt::NoModifier)
        LoadPicture();
    else if (k == Qt::Key_Escape && m == Qt::NoModifier)
        link_.reset();
    else {
        // Returns without accepting, so that unused keys such as arrows can go on to the parent.
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TDBImageEx::mousePressEvent(QMouseEvent* event)
{
    // With the focus policy set to NoFocus a click does not take the focus.
    if (event->button() == Qt::LeftButton && focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

void TDBImageEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        LoadPicture();
        (void)Preview(); // the preview frees itself when closed
    }
    QFrame::mouseDoubleClickEvent(event);
}

void TDBImageEx::focusInEvent(QFocusEvent* event)
{
    // The repaint makes Paint draw the focus frame; focusOutEvent repaints to remove it.
    update();
    QFrame::focusInEvent(event);
}

void TDBImageEx::focusOutEvent(QFocusEvent* event)
{
    update();
    QFrame::focusOutEvent(event);
    // The pop-up menu takes the focus for a moment only: the user has not left the control.
    if (event->reason() == Qt::PopupFocusReason) return;
    // Leaving the control puts the picture into the row; when that fails the user stays here.
    if (const engine::Result r = link_.updateRecord()) {
        // The focus is taken back before the box opens, so the control already holds it when the
        // user has read the message.
        setFocus(Qt::OtherFocusReason);
        refused("Impossibile registrare l'immagine (errore " + std::to_string(std::uint16_t(r)) + ").");
    }
}

void TDBImageEx::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns at once; the chosen entry runs later through its triggered signal.
    menu_->popup(event->globalPos());
    event->accept();
}

} // namespace clinora::imaging
