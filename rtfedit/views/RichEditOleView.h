// The widget of the rich-text window: a QTextEdit showing the document of a TRichEditOle, its
// selection kept in step with the logic's, the pop-up menu built from the logic's menu model, and
// the keyboard's cut, copy, paste and drops routed through the logic's clipboard rules (RTF, pictures,
// text; nothing else is taken). Coming back to the window lets the logic compare a file handed to an
// outside program.
#pragma once

#include "rtfedit/RichEditOle.h"

#include <QTextEdit>

class QMenu;
class QMimeData;

namespace clinora::rtfedit {

class RichEditOleView : public QTextEdit
{
public:
    // `editor` must outlive the view.
    explicit RichEditOleView(TRichEditOle& editor, QWidget* parent = nullptr);
    ~RichEditOleView() override;

    TRichEditOle& editor() { return editor_; }
    // Runs a command of the window with the view's selection; false when the window refused it.
    bool runCommand(int id);
    // The real menu of a menu model; each action carries its command id as data.
    static QMenu* buildMenu(const ContextMenuModel& model, QWidget* parent);
    // The data of a clipboard or drop, as the logic takes it.
    static PasteData pasteDataOf(const QMimeData& source);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void pullCursor();
    TRichEditOle& editor_;
    bool pushing_ = false;
};

} // namespace clinora::rtfedit
