// The editor's window over QTextEdit.
#include "rtfedit/views/RichEdit2View.h"

#include "platform/gdi/PrintJob.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>

#include <cmath>

namespace clinora::rtfedit {

// Shows a TRichEdit2's document in a QTextEdit and keeps the two in step. The editor reports
// selection and layout changes through callbacks, the widget reports cursor moves and text changes
// through signals, and syncing_ stops a selection set by the editor from being sent back to it.
// Layout changes lead to applyLayout and text changes to markUrls, while typing and pasting are
// checked against the text limit before QTextEdit handles them. The default printer's page is
// given to the editor as a function to call.
std::optional<PrinterPage> defaultPrinterPage()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return std::nullopt;
    QPrinter printer(info, QPrinter::HighResolution);
    PrinterPage page;
    page.caps = gdi::printerCaps(printer);
    const QMarginsF m = printer.pageLayout().margins(QPageLayout::Millimeter);
    // Margins are kept in hundredths of a millimetre: 12.7 mm becomes 1270.
    page.margins = {std::lround(m.left() * 100), std::lround(m.top() * 100), std::lround(m.right() * 100),
                    std::lround(m.bottom() * 100)};
    return page;
}

RichEdit2View::RichEdit2View(QWidget* parent, std::string_view text, std::filesystem::path fileName,
                             bool wrapToPrinter, bool wordWrap)
    : QTextEdit(parent),
      edit_(std::make_unique<TRichEdit2>(text, std::move(fileName), wrapToPrinter, wordWrap))
{
    setDocument(&edit_->document());
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false);
    edit_->setPrinterSource(&defaultPrinterPage);
    edit_->setScreenDpi(logicalDpiX(), logicalDpiY());
    edit_->onSelectionChanged = [this] {
        syncing_ = true;
        setTextCursor(edit_->textCursor());
        syncing_ = false;
    };
    edit_->onLayoutChanged = [this] { applyLayout(); };
    auto follow = [this] {
        if (!syncing_) edit_->syncCursor(textCursor());
    };
    connect(this, &QTextEdit::cursorPositionChanged, this, follow);
    connect(this, &QTextEdit::selectionChanged, this, follow);
    connect(document(), &QTextDocument::contentsChanged, this, [this] { markUrls(); });
    // Runs once the printer source, resolution and callbacks are set, so that whatever it asks or
    // reports reaches them. The two calls after it bring layout and links up to date even if it
    // raised no callback.
    edit_->SetupWindow();
    applyLayout();
    markUrls();
}

RichEdit2View::~RichEdit2View()
{
    // The callbacks capture this view, so they are dropped before the editor and the view are torn
    // down.
    edit_->onSelectionChanged = nullptr;
    edit_->onLayoutChanged = nullptr;
    disconnect(document(), nullptr, this, nullptr);
    // The editor's document goes with the editor; the window keeps a document of its own to the end.
    setDocument(new QTextDocument(this));
}

void RichEdit2View::applyLayout()
{
    const int width = edit_->targetLineWidth();
    // A target width of 1 stands for no wrapping, so it is kept out of the printer branch and
    // selects NoWrap below.
    if (edit_->wrapsToPrinter() && width > 1) {
        const gdi::Rect& r = edit_->formatRect();
        setViewportMargins(r.left, 0, 0, 0);
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(std::max(1, r.width()));
    } else {
        setViewportMargins(0, 0, 0, 0);
        setLineWrapMode(width == 1 ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    }
    QPalette p = palette();
    const QPalette standard = QApplication::palette(this);
    // A hidden selection still exists but is painted in the normal text colours. The visible
    // colours come from the application's palette, because this widget's own may still hold the
    // hiding ones.
    p.setColor(QPalette::Highlight,
               edit_->selectionHidden() ? p.color(QPalette::Base) : standard.color(QPalette::Highlight));
    p.setColor(QPalette::HighlightedText, edit_->selectionHidden()
                                              ? p.color(QPalette::Text)
                                              : standard.color(QPalette::HighlightedText));
    setPalette(p);
    viewport()->update();
}

void RichEdit2View::markUrls()
{
    QList<QTextEdit::ExtraSelection> marks;
    // Links are extra selections laid over the text when it is painted, so the document's own
    // formats stay as they are and contentsChanged is not raised again. cpMax is exclusive: 5 to 9
    // marks characters 5 to 8.
    for (const TChar2Range& r : edit_->FindUrls()) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(static_cast<int>(r.cpMin));
        mark.cursor.setPosition(static_cast<int>(r.cpMax), QTextCursor::KeepAnchor);
        mark.format.setForeground(QColor(0, 0, 255));
        mark.format.setFontUnderline(true);
        marks.append(mark);
    }
    setExtraSelections(marks);
}

void RichEdit2View::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    const auto guide = edit_->pageGuide();
    if (!guide) return;
    QPainter painter(viewport());
    painter.setPen(QPen(QColor(192, 192, 192), 0));
    // Turns the guide into viewport coordinates: at 700, with a left margin of 20 and scrolled by
    // 100, it is drawn at x = 580.
    const int x = guide->first - viewportMargins().left() - horizontalScrollBar()->value();
    painter.drawLine(x, 0, x, guide->second);
}

void RichEdit2View::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    if (edit_->wrapsToPrinter()) {
        applyLayout();
        viewport()->update();
    }
}

void RichEdit2View::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Enter and Tab add a character though they are not printable, so they count too; Backspace
    // and the arrows pass. A selection also lets the key through, since typing replaces it.
    const bool printable = !typed.isEmpty() && (typed.front().isPrint() || typed == "\r" || typed == "\t");
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        !textCursor().hasSelection() && edit_->GetTextLength() >= edit_->textLimit()) {
        QApplication::beep();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void RichEdit2View::insertFromMimeData(const QMimeData* source)
{
    if (!source) return;
    const QTextCursor c = textCursor();
    // The selected text will be replaced, so its length counts as free: a limit of 100 and a
    // length of 95 with 10 selected leave room for 15.
    const long room = edit_->textLimit() - (edit_->GetTextLength() - (c.selectionEnd() - c.selectionStart()));
    if (room <= 0) {
        QApplication::beep();
        return;
    }
    if (source->hasText() && source->text().size() > room) {
        // Too long for the limit: what fits, as plain text.
        QString text = source->text().left(static_cast<qsizetype>(room));
        // The cut may fall inside a surrogate pair; the lone first half is dropped rather than
        // inserted as a broken character.
        if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
        textCursor().insertText(text);
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

} // namespace clinora::rtfedit
