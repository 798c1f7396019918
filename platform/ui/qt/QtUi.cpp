// Qt Widgets behind the user-interface calls; see QtUi.h.
#include "platform/ui/qt/QtUi.h"

#include "platform/gdi/PrinterSettings.h"
#include "platform/ui/qt/ItalianTexts.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace clinora::ui {

namespace {

// The length is passed along because a string_view need not end in a null; the bytes are read as
// UTF-8, and s() below writes UTF-8 back.
QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
std::string s(const QString& text)
{
    return text.toStdString();
}
// Decodes the path's bytes as UTF-8, the same encoding in which the dialogs' chosen paths are
// turned back into filesystem paths through s().
QString qpath(const std::filesystem::path& p)
{
    return QString::fromStdString(p.string());
}

// Runs `f` on the application's thread and waits for it: widgets live there only.
template <class F> void onGuiThread(F&& f)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Already on the application's thread the call is made directly, since a blocking queued call
    // to one's own thread would wait for itself for ever. With no application there is no thread
    // to hand the work to, so f runs in place as well.
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    // The blocking kind matters: the callers' lambdas capture locals and parameters by reference
    // and write their results through them, so the caller's frame has to stay alive until f has
    // finished.
    QMetaObject::invokeMethod(app, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

// Without an explicit owner the dialog attaches to whichever of the program's windows is active;
// when none is, this gives null and the dialog has no parent. It reads widget state, so the
// callers call it inside onGuiThread.
QWidget* ownerWidget(const Owner& owner)
{
    if (owner.widget) return static_cast<QWidget*>(owner.widget);
    return QApplication::activeWindow();
}

QColor toQColor(Colour c)
{
    return QColor(c.red, c.green, c.blue);
}
// The alpha of the Qt colour is dropped, as Colour is filled from red, green and blue only.
Colour fromQColor(const QColor& c)
{
    return Colour{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                  static_cast<std::uint8_t>(c.blue())};
}

QMessageBox::StandardButton standardButton(Answer a)
{
    switch (a) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Retry:
        return QMessageBox::Retry;
    case Answer::Abort:
        return QMessageBox::Abort;
    case Answer::Ignore:
        return QMessageBox::Ignore;
    }
    // Reached only by a value outside the cases above.
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

void bringToFront(QWidget* w)
{
    if (!w) return;
    QWidget* top = w->window();
    // Restoring comes first: raising or activating a minimized window does not by itself open it
    // again.
    if (top->isMinimized()) top->showNormal();
    top->raise();
    top->activateWindow();
}

// Qt's font dialog, with a colour choice beside it when the effects are asked for (Qt's dialog has
// none), and without its underline and strike-out boxes when they are not.
class FontChooser : public QDialog
{
public:
    FontChooser(const FontRequest& request, QWidget* owner) : QDialog(owner), colour_(request.initial.colour)
    {
        setObjectName("clinoraFontChooser");
        setWindowTitle(request.caption.empty() ? QFontDialog::tr("Select Font") : q(request.caption));
        // The style name is resolved beforehand so that the dialog's style list can open on the
        // entry that matches the weight and slant asked for.
        fonts_ = new QFontDialog(withStyleName(toQFont(request.initial)), this);
        // The chooser has its own OK and Cancel, so the inner dialog's are left out. The native
        // dialog is ruled out because this one is used as a widget in the layout and its group
        // boxes are searched below.
        fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        // Clears the dialog window type; otherwise the font dialog would be a window of its own
        // instead of a part of this one.
        fonts_->setWindowFlags(Qt::Widget);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(fonts_);
        if (request.effects) {
            auto* row = new QHBoxLayout;
            colourButton_ = new QPushButton(QColorDialog::tr("Select Color"), this);
            colourButton_->setObjectName("colour");
            swatch_ = new QLabel(this);
            swatch_->setFixedSize(40, 20);
            row->addWidget(colourButton_);
            row->addWidget(swatch_);
            row->addStretch();
            layout->addLayout(row);
            connect(colourButton_, &QPushButton::clicked, this, [this] {
                const QColor c = QColorDialog::getColor(toQColor(colour_), this);
                // A cancelled colour dialog gives an invalid colour, and the earlier choice then
                // stays.
                if (c.isValid()) setColour(fromQColor(c));
            });
            // Runs after the swatch exists, so that it is painted with the initial colour from the
            // start.
            setColour(colour_);
        } else {
            // The effects box is recognised by its content, a group box holding check boxes,
            // because Qt gives no option to leave it out. Hiding it does not clear the font's
            // flags; chooseFont puts the caller's underline and strike-out back in this case.
            for (QGroupBox* group : fonts_->findChildren<QGroupBox*>())
                if (!group->findChildren<QCheckBox*>().isEmpty()) group->hide();
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        // Enter gives OK; its Alt letter would be the one of Qt's "Sottolineato"
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    QFontDialog* fonts() const { return fonts_; }
    Colour colour() const { return colour_; }
    // The swatch exists only when the effects were asked for; without it the colour is just
    // remembered.
    void setColour(Colour c)
    {
        colour_ = c;
        if (swatch_)
            swatch_->setStyleSheet(
                QString("background-color: %1; border: 1px solid black;").arg(toQColor(c).name()));
    }

private:
    QFontDialog* fonts_ = nullptr;
    QPushButton* colourButton_ = nullptr;
    QLabel* swatch_ = nullptr;
    // Starts as the request's colour and changes only through the colour button, since QFont
    // carries no colour.
    Colour colour_;
};

} // namespace

// ---- Conversions ----

QString boxText(std::string_view text)
{
    QString t = q(text);
    // The pairs go first: if lone returns were replaced before them, each "\r\n" would end up as
    // two line breaks. So "a\r\nb\rc" becomes "a\nb\nc", three lines.
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}

// Builds Qt's filter strings, one for each filter and in the same order, which lets fileDialog use
// an index into the request's filters as an index into this list. A description "Testi" with the
// patterns "*.txt", "" and "*.csv" gives "Testi (*.txt *.csv)".
QStringList nameFilters(const std::vector<FileFilter>& filters)
{
    QStringList list;
    for (const auto& f : filters) {
        QStringList patterns;
        for (const auto& p : f.patterns)
            if (!p.empty()) patterns << q(p);
        // A filter left with no pattern matches every file, rather than giving an empty pair of
        // brackets.
        if (patterns.isEmpty()) patterns << "*";
        list << QString("%1 (%2)").arg(q(f.description), patterns.join(' '));
    }
    return list;
}

QFont toQFont(const FontRecord& font)
{
    QFont f(q(font.face));
    // A size of zero or less is not a size Qt accepts, so the font keeps the default one.
    if (font.points > 0) f.setPointSizeF(font.points);
    // Weights are held within 100 to 900 before the cast: 0 becomes 100 and 1000 becomes 900,
    // while 400 passes unchanged.
    f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    return f;
}

// Looks through the family's styles for one with the font's weight and slant. A style that also
// has the same width wins at once; otherwise the first one that matched in weight and slant is
// used, and with no match the font comes back unchanged.
QFont withStyleName(QFont font)
{
    // An unset stretch is 0 and counts as the normal width, 100, here and for the faces below.
    // With a bold font of unset stretch, a bold face of stretch 75 listed first is only
    // remembered, and a later bold face of stretch 100 or 0 is the one chosen.
    const int larghezza = font.stretch() > 0 ? font.stretch() : int(QFont::Unstretched);
    QString simile;
    for (const QString& stile : QFontDatabase::styles(font.family())) {
        const QFont faccia = QFontDatabase::font(font.family(), stile, 12);
        if (faccia.weight() != font.weight() || faccia.italic() != font.italic()) continue;
        const int s = faccia.stretch() > 0 ? faccia.stretch() : int(QFont::Unstretched);
        if (s == larghezza) {
            font.setStyleName(stile);
            return font;
        }
        // Only the first near match is kept, so the order of the database's list decides between
        // several.
        if (simile.isEmpty()) simile = stile;
    }
    if (!simile.isEmpty()) font.setStyleName(simile);
    return font;
}

FontRecord fromQFont(const QFont& font, const FontRecord& base)
{
    // Starting from the base keeps what a QFont cannot tell, such as the colour.
    FontRecord r = base;
    r.face = s(font.family());
    // A font sized in pixels reports -1 points; the base's size then stands.
    if (font.pointSizeF() > 0) r.points = font.pointSizeF();
    r.weight = static_cast<int>(font.weight());
    r.italic = font.italic();
    r.underline = font.underline();
    r.strikeOut = font.strikeOut();
    return r;
}

// ---- QtUi ----

QtUi::QtUi()
{
    // The cast fails both when there is no application and when it is one without widgets.
    // Throwing here, before install, leaves the installed interface untouched.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::logic_error("QtUi needs a QApplication");
    installItalianTexts();
    // What install returns is kept for the destructor, which hands it back to install.
    previous_ = install(this);
}

QtUi::~QtUi()
{
    install(previous_);
}

void QtUi::setStatusWidgets(QStatusBar* bar, QLabel* text1, QLabel* text2)
{
    bar_ = bar;
    text1_ = text1;
    text2_ = text2;
    // Texts set before the widgets existed are shown now. setStatus writes to status_ during this
    // loop, but only under a key already there, so no entry is added and the iteration stays
    // valid. Null widgets are allowed: their texts are still stored.
    for (const auto& [field, text] : status_)
        setStatus(field, text);
}

Answer QtUi::messageBox(const Box& box)
{
    // The refusal is the answer from the outset, so a box that ends with no recognised button
    // counts as refused.
    Answer answer = refusal(box.buttons);
    onGuiThread([&] {
        QWidget* owner = ownerWidget(box.owner);
        if (box.toFront) bringToFront(owner);
        QMessageBox mb(owner);
        mb.setTextFormat(Qt::PlainText); // outside text never becomes markup
        mb.setWindowTitle(q(box.caption));
        mb.setText(boxText(box.text));
        mb.setIcon(boxIcon(box.icon));
        const auto order = buttonsOf(box.buttons);
        std::vector<std::pair<QAbstractButton*, Answer>> made;
        // Each button is kept beside its answer in the order of buttonsOf, which is also what
        // defaultButton counts in; Qt may arrange them differently on the screen.
        for (Answer a : order)
            made.emplace_back(mb.addButton(standardButton(a)), a);
        // The index counts from zero and anything out of range falls back to the first button:
        // with three buttons, 1 is the second, while -1 and 3 both give the first.
        const std::size_t index =
            box.defaultButton >= 0 && static_cast<std::size_t>(box.defaultButton) < made.size()
                ? static_cast<std::size_t>(box.defaultButton)
                : 0;
        mb.setDefaultButton(static_cast<QPushButton*>(made[index].first));
        const Answer escape = refusal(box.buttons);
        // Esc and the window's close button then act as a click on the refusal. Left to itself Qt
        // picks an escape button by its own rules and may find none, in which case Esc does
        // nothing.
        for (const auto& [button, a] : made)
            if (a == escape) mb.setEscapeButton(button);
        // Set before the box is shown, because changing the flags of a visible window hides it.
        if (box.topmost) mb.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (box.beep) QApplication::beep();
        // The box is shown ahead of exec because raising and activating act on a window that is
        // already visible.
        if (box.toFront) {
            mb.show();
            mb.raise();
            mb.activateWindow();
        }
        mb.exec();
        QAbstractButton* clicked = mb.clickedButton();
        for (const auto& [button, a] : made)
            if (button == clicked) answer = a;
    });
    return answer;
}

std::optional<FileChoice> QtUi::fileDialog(const FileRequest& request, bool save)
{
    std::optional<FileChoice> result;
    onGuiThread([&] {
        QFileDialog dlg(ownerWidget(request.owner), q(request.caption), qpath(request.folder));
        dlg.setObjectName(save ? "clinoraSaveFile" : "clinoraOpenFile");
        dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving accepts a name that does not exist yet and ignores request.multiple; opening
        // accepts existing files only.
        dlg.setFileMode(save ? QFileDialog::AnyFile
                             : (request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
        const QStringList filters = nameFilters(request.filters);
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            // An index out of range leaves the dialog on its own initial filter.
            if (request.filterIndex >= 0 && request.filterIndex < filters.size())
                dlg.selectNameFilter(filters[request.filterIndex]);
        }
        if (!request.fileName.empty()) dlg.selectFile(q(request.fileName));
        // Qt adds the suffix to a typed name that has none.
        if (save && !request.defaultSuffix.empty()) dlg.setDefaultSuffix(q(request.defaultSuffix));
        if (save && !request.confirmOverwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        // This return leaves only the lambda; result stays empty, which tells the caller that
        // nothing was chosen. The test for an empty list is also what makes front() valid below.
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
        FileChoice choice;
        for (const QString& f : dlg.selectedFiles())
            choice.paths.emplace_back(s(f));
        choice.path = choice.paths.front();
        // indexOf gives -1 for a filter that is not in the list, and max turns it into 0, the
        // value also reported when there were no filters.
        choice.filterIndex =
            filters.isEmpty() ? 0 : std::max<int>(0, filters.indexOf(dlg.selectedNameFilter()));
        result = std::move(choice);
    });
    return result;
}

std::optional<FileChoice> QtUi::openFile(const FileRequest& request)
{
    return fileDialog(request, false);
}
std::optional<FileChoice> QtUi::saveFile(const FileRequest& request)
{
    return fileDialog(request, true);
}

std::optional<std::filesystem::path> QtUi::chooseFolder(const FolderRequest& request)
{
    std::optional<std::filesystem::path> result;
    onGuiThread([&] {
        QFileDialog dlg(ownerWidget(request.owner), q(request.caption), qpath(request.folder));
        dlg.setObjectName("clinoraFolder");
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            result = std::filesystem::path(s(dlg.selectedFiles().front()));
    });
    return result;
}

std::optional<Colour> QtUi::chooseColour(ColourRequest& request)
{
    std::optional<Colour> result;
    onGuiThread([&] {
        // Qt keeps one set of custom colours for the whole program, so the caller's set is loaded
        // before each dialog is created.
        for (int i = 0; i < static_cast<int>(kCustomColours); ++i)
            QColorDialog::setCustomColor(i, toQColor(request.custom[static_cast<std::size_t>(i)]));
        QColorDialog dlg(toQColor(request.initial), ownerWidget(request.owner));
        dlg.setObjectName("clinoraColour");
        const bool ok = dlg.exec() == QDialog::Accepted;
        // Read back whatever the outcome: custom colours changed in the dialog reach the caller's
        // request even when the choice itself is cancelled.
        for (int i = 0; i < static_cast<int>(kCustomColours); ++i)
            request.custom[static_cast<std::size_t>(i)] = fromQColor(QColorDialog::customColor(i));
        if (ok && dlg.selectedColor().isValid()) result = fromQColor(dlg.selectedColor());
    });
    return result;
}

std::optional<FontRecord> QtUi::chooseFont(const FontRequest& request)
{
    std::optional<FontRecord> result;
    onGuiThread([&] {
        FontChooser dlg(request, ownerWidget(request.owner));
        if (dlg.exec() != QDialog::Accepted) return;
        FontRecord chosen = fromQFont(dlg.fonts()->currentFont(), request.initial);
        // With effects the colour comes from the swatch, while underline and strike-out come from
        // the dialog. Without them those two are restored from the request, and the colour is
        // already the request's through fromQFont's base.
        if (request.effects) {
            chosen.colour = dlg.colour();
        } else {
            chosen.underline = request.initial.underline;
            chosen.strikeOut = request.initial.strikeOut;
        }
        result = std::move(chosen);
    });
    return result;
}

std::optional<PrintSettings> QtUi::printDialog(const PrintRequest& request)
{
    std::optional<PrintSettings> result;
    onGuiThread([&] {
        QPrinter printer(QPrinter::HighResolution);
        // The printer object carries the settings both ways: they are applied before the dialog is
        // built, the dialog writes the accepted choice into the printer, and readPrintSettings
        // takes it from there.
        gdi::applyPrintSettings(request.settings, printer);
        QPrintDialog dlg(&printer, ownerWidget(request.owner));
        dlg.setObjectName("clinoraPrint");
        // A PDF file is always a destination, the only one where the system has no printer.
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile |
                                                           QAbstractPrintDialog::PrintCollateCopies |
                                                           QAbstractPrintDialog::PrintShowPageSize;
        if (request.allowPageRange) {
            options |= QAbstractPrintDialog::PrintPageRange;
            // Pages start at 1 at the lowest, and a maximum below the minimum is replaced by 9999:
            // a request of 0 to 0 gives 1 to 9999, 3 to 10 stays as it is, and 5 to 2 gives 5 to
            // 9999.
            const int minPage = std::max(1, request.minPage);
            dlg.setMinMax(minPage, request.maxPage >= minPage ? request.maxPage : 9999);
        }
        if (request.allowSelection) options |= QAbstractPrintDialog::PrintSelection;
        dlg.setOptions(options); // after setMinMax, which turns the page range on by itself
        if (dlg.exec() == QDialog::Accepted) result = gdi::readPrintSettings(printer);
    });
    return result;
}

std::optional<PrintSettings> QtUi::pageSetup(const PrintRequest& request)
{
    std::optional<PrintSettings> result;
    onGuiThread([&] {
        QPrinter printer(QPrinter::HighResolution);
        // The same round trip through a temporary printer as in printDialog, but only some of the
        // settings read back are used.
        gdi::applyPrintSettings(request.settings, printer);
        QPageSetupDialog dlg(&printer, ownerWidget(request.owner));
        dlg.setObjectName("clinoraPageSetup");
        if (dlg.exec() == QDialog::Accepted) {
            PrintSettings chosen = gdi::readPrintSettings(printer);
            // The page set-up settles the page only; copies and range stay the caller's.
            PrintSettings kept = request.settings;
            kept.printer = chosen.printer;
            kept.orientation = chosen.orientation;
            kept.paper = chosen.paper;
            kept.margins = chosen.margins;
            result = std::move(kept);
        }
    });
    return result;
}

std::optional<std::string> QtUi::inputText(const InputRequest& request)
{
    std::optional<std::string> result;
    onGuiThread([&] {
        QInputDialog dlg(ownerWidget(request.owner));
        dlg.setObjectName("clinoraInput");
        dlg.setInputMode(QInputDialog::TextInput);
        dlg.setWindowTitle(q(request.caption));
        dlg.setLabelText(q(request.label));
        dlg.setTextValue(q(request.text));
        dlg.setTextEchoMode(request.password ? QLineEdit::Password : QLineEdit::Normal);
        // An accepted empty field gives an empty string, distinct from the empty optional of a
        // cancelled dialog.
        if (dlg.exec() == QDialog::Accepted) result = s(dlg.textValue());
    });
    return result;
}

// Qt stacks override cursors, so waits may be nested: each call needs its own endWait, and the
// normal cursor returns only after the last one.
void QtUi::beginWait()
{
    onGuiThread([] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); });
}

void QtUi::endWait()
{
    onGuiThread([] { QGuiApplication::restoreOverrideCursor(); });
}

void QtUi::beep()
{
    QApplication::beep();
}

void QtUi::setStatus(StatusField field, std::string_view text)
{
    std::string copy(text);
    onGuiThread([&] {
        // Stored before any widget is touched, so that status can return the text and
        // setStatusWidgets can show it later even when the field has no widget yet. Both the write
        // here and the read in status run through onGuiThread, which keeps calls from different
        // threads from meeting in the map.
        status_[field] = copy;
        switch (field) {
        case StatusField::Message:
            if (bar_) bar_->showMessage(q(copy));
            break;
        case StatusField::Text1:
            if (text1_) text1_->setText(q(copy));
            break;
        case StatusField::Text2:
            if (text2_) text2_->setText(q(copy));
            break;
        }
    });
}

std::string QtUi::status(StatusField field) const
{
    std::string result;
    onGuiThread([&] {
        // Uses find because the method is const and must not add an entry; a field never set reads
        // as an empty string.
        auto it = status_.find(field);
        if (it != status_.end()) result = it->second;
    });
    return result;
}

bool QtUi::setClipboard(const ClipboardContent& content)
{
    bool ok = false;
    onGuiThread([&] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return;
        QImage image;
        if (content.imagePng &&
            !image.loadFromData(content.imagePng->data(), static_cast<int>(content.imagePng->size()), "PNG"))
            return; // not a PNG: leave the clipboard as it was
        // All the forms go into a single QMimeData, since each setMimeData replaces the whole
        // content of the clipboard; setting them one by one would leave only the last.
        auto mime = std::make_unique<QMimeData>();
        if (content.text) mime->setText(q(*content.text));
        for (const auto& item : content.items)
            mime->setData(q(item.mimeType), QByteArray(reinterpret_cast<const char*>(item.data.data()),
                                                       static_cast<qsizetype>(item.data.size())));
        if (content.imagePng) mime->setImageData(image);
        // The clipboard takes ownership of the object, hence the release.
        clipboard->setMimeData(mime.release());
        ok = true;
    });
    return ok;
}

std::optional<std::string> QtUi::clipboardText() const
{
    std::optional<std::string> result;
    onGuiThread([&] {
        const QMimeData* mime =
            QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
        // No text on the clipboard gives an empty optional; text of no characters gives an empty
        // string.
        if (mime && mime->hasText()) result = s(mime->text());
    });
    return result;
}

std::optional<Bytes> QtUi::clipboardData(std::string_view mimeType) const
{
    std::optional<Bytes> result;
    onGuiThread([&] {
        const QMimeData* mime =
            QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
        if (!mime || !mime->hasFormat(q(mimeType))) return;
        const QByteArray data = mime->data(q(mimeType));
        // The bytes are copied out here because the QMimeData belongs to the clipboard and may go
        // when its content changes. A format present without data gives empty Bytes, not an empty
        // optional.
        result = Bytes(data.begin(), data.end());
    });
    return result;
}

std::optional<Bytes> QtUi::clipboardImagePng() const
{
    std::optional<Bytes> result;
    onGuiThread([&] {
        const QMimeData* mime =
            QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
        if (!mime || !mime->hasImage()) return;
        // The picture is decoded and then encoded anew as PNG, so an image offered in another
        // format is served too, but the bytes need not equal those given to setClipboard.
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        if (image.isNull()) return;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) return;
        result = Bytes(png.begin(), png.end());
    });
    return result;
}

bool QtUi::clipboardHas(std::string_view mimeType) const
{
    bool has = false;
    onGuiThread([&] {
        const QMimeData* mime =
            QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
        if (!mime) return;
        // Text and PNG are asked for by kind, not only by exact format name, to agree with
        // clipboardText and clipboardImagePng: an image offered only as a bitmap still counts as
        // "image/png", because it can be read as one. Other types need the exact name.
        if (mimeType == "text/plain")
            has = mime->hasText();
        else if (mimeType == "image/png")
            has = mime->hasImage() || mime->hasFormat("image/png");
        else
            has = mime->hasFormat(q(mimeType));
    });
    return has;
}

} // namespace clinora::ui
