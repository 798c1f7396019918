// The QTextEdit of the rich-text window.
#include "rtfedit/views/RichEditOleView.h"

#include <QContextMenuEvent>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>

namespace clinora::rtfedit {

namespace {
// Pictures dropped or pasted larger than this (width x height) are not taken.
constexpr qint64 kMaxPixels = 64ll * 1024 * 1024;

// Builds the menu tree by recursion, each submenu owned by the menu it is added to. Just the
// commands get an id as data, which is how contextMenuEvent knows a choice it can run. Check::None
// gives an action without a check mark, which is not the same as an unchecked one.
void fill(QMenu& menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            menu.addSeparator();
            break;
        case MenuItem::Kind::Submenu: {
            QMenu* sub = menu.addMenu(QString::fromStdString(item.text));
            fill(*sub, item.children);
            break;
        }
        case MenuItem::Kind::Command: {
            QAction* a = menu.addAction(QString::fromStdString(item.text));
            a->setData(item.id);
            a->setEnabled(item.enabled);
            if (item.check != Check::None) {
                a->setCheckable(true);
                a->setChecked(item.check == Check::Checked);
            }
            break;
        }
        }
    }
}
} // namespace

RichEditOleView::RichEditOleView(TRichEditOle& editor, QWidget* parent) : QTextEdit(parent), editor_(editor)
{
    setDocument(&editor_.document());
    setAcceptRichText(true);
    setReadOnly(editor_.readOnly());
    pushing_ = true;
    setTextCursor(editor_.cursor());
    pushing_ = false;
    editor_.setOwner(ui::Owner{this});
    // setTextCursor raises the cursor signals connected below; while pushing_ is set, pullCursor
    // ignores them, so the editor's cursor is not sent back to it halfway through the change.
    editor_.onCursorChanged = [this] {
        pushing_ = true;
        setTextCursor(editor_.cursor());
        pushing_ = false;
    };
    editor_.onReadOnlyChanged = [this] { setReadOnly(editor_.readOnly()); };
    editor_.setPasteSpecialChooser([this](const std::vector<std::string>& names) -> std::optional<int> {
        QStringList items;
        for (const std::string& n : names)
            items << QString::fromStdString(n);
        bool ok = false;
        const QString chosen = QInputDialog::getItem(this, QStringLiteral("Incolla speciale"),
                                                     QStringLiteral("Incolla come:"), items, 0, false, &ok);
        // Cancelling gives nullopt, which differs from choosing the first entry, index 0. If two
        // names are equal, the index is that of the first.
        if (!ok) return std::nullopt;
        return static_cast<int>(items.indexOf(chosen));
    });
    // Disables the whole top-level window, not just this view, for as long as the hook reports
    // busy.
    editor_.outsideEditor().setBusyHook([this](bool busy) { window()->setEnabled(!busy); });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { pullCursor(); });
    connect(this, &QTextEdit::selectionChanged, this, [this] { pullCursor(); });
}

RichEditOleView::~RichEditOleView()
{
    // Cleanup runs while the owner and callbacks are still in place. The hooks that captured this
    // view are then cleared, because the editor outlives it and would otherwise call a destroyed
    // widget.
    editor_.CleanupWindow();
    editor_.onCursorChanged = nullptr;
    editor_.onReadOnlyChanged = nullptr;
    editor_.setPasteSpecialChooser({});
    editor_.outsideEditor().setBusyHook({});
    editor_.setOwner({});
}

void RichEditOleView::pullCursor()
{
    if (!pushing_) editor_.setCursor(textCursor());
}

bool RichEditOleView::runCommand(int id)
{
    editor_.setCursor(textCursor());
    return editor_.EvCommand(id, CommandSource::Menu);
}

QMenu* RichEditOleView::buildMenu(const ContextMenuModel& model, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    fill(*menu, model.items());
    return menu;
}

void RichEditOleView::contextMenuEvent(QContextMenuEvent* event)
{
    editor_.setCursor(textCursor());
    // The menu is a child of the view, but the unique_ptr deletes it on return, so menus do not
    // pile up with each click. The chosen action belongs to the menu, so its id is read before
    // that; a dismissed menu gives null.
    std::unique_ptr<QMenu> menu(buildMenu(editor_.GetContextMenu(), this));
    QAction* chosen = menu->exec(event->globalPos());
    if (chosen && chosen->data().isValid()) runCommand(chosen->data().toInt());
}

void RichEditOleView::changeEvent(QEvent* event)
{
    // ActivationChange comes both when the window gains and when it loses activation;
    // isActiveWindow keeps the gain.
    QTextEdit::changeEvent(event);
    // The user is back in the window: a file handed to an outside program is compared again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) editor_.userReturned();
}

PasteData RichEditOleView::pasteDataOf(const QMimeData& source)
{
    PasteData d;
    // The two RTF names are tried in order and the first one present is taken, even if its data is
    // empty.
    for (const char* mime : {kRtfMime, kRtfMimeAlt})
        if (source.hasFormat(QString::fromLatin1(mime))) {
            const QByteArray b = source.data(QString::fromLatin1(mime));
            d.rtf = std::string(b.constData(), std::size_t(b.size()));
            break;
        }
    if (source.hasImage()) {
        QImage image = qvariant_cast<QImage>(source.imageData());
        // The product is computed in 64 bits so that large sizes cannot overflow an int. 8192 x
        // 8192 is exactly the limit and is still taken; a larger picture is left out while RTF and
        // text are still passed on.
        if (!image.isNull() && qint64(image.width()) * image.height() <= kMaxPixels)
            d.image = std::move(image);
    }
    if (source.hasText()) d.text = source.text();
    return d;
}

bool RichEditOleView::canInsertFromMimeData(const QMimeData* source) const
{
    if (!source || editor_.readOnly()) return false;
    return source->hasFormat(QString::fromLatin1(kRtfMime)) ||
           source->hasFormat(QString::fromLatin1(kRtfMimeAlt)) || source->hasImage() || source->hasText();
}

void RichEditOleView::insertFromMimeData(const QMimeData* source)
{
    if (!source) return;
    editor_.setCursor(textCursor());
    // QTextEdit's own insertion is not called: the editor decides which of the offered forms goes
    // into the document.
    editor_.paste(pasteDataOf(*source));
}

QMimeData* RichEditOleView::createMimeDataFromSelection() const
{
    // Qt's own formats for the selection are kept, and the editor's RTF and picture are added
    // beside them; the caller owns the result. The editor is a reference member, so its cursor can
    // be set from this const method.
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    editor_.setCursor(textCursor());
    const std::string rtfText = editor_.selectionRtf();
    data->setData(QString::fromLatin1(kRtfMime), QByteArray(rtfText.data(), qsizetype(rtfText.size())));
    if (std::optional<QTextImageFormat> picture = editor_.selectedPicture()) {
        const QVariant v = editor_.document().resource(QTextDocument::ImageResource, QUrl(picture->name()));
        // The picture is offered just when the document stores it under its name as a QImage;
        // another kind of resource adds nothing.
        if (v.typeId() == QMetaType::QImage) data->setImageData(v);
    }
    return data;
}

} // namespace clinora::rtfedit
