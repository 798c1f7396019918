// The window of the RichEdit 2.0 editor: a QTextEdit showing the editor's document, with the
// selection kept in step both ways, the line wrap the editor decides (window, none, or the printer's
// text width with the page guide at the page's right edge), web addresses underlined and the text
// limit kept when typing or pasting. What the commands do is TRichEdit2's.
#pragma once

#include "rtfedit/RichEdit2.h"

#include <QTextEdit>

#include <memory>
#include <optional>

namespace clinora::rtfedit {

// The system's default printer and its default page set-up, without a dialog; nothing when there is
// no printer.
std::optional<PrinterPage> defaultPrinterPage();

class RichEdit2View : public QTextEdit
{
public:
    // A window over a new editor with these arguments (see TRichEdit2), set up at once: it asks the
    // default printer when wrapping to it. CommonControlError when rich text is not available.
    explicit RichEdit2View(QWidget* parent = nullptr, std::string_view text = {},
                           std::filesystem::path fileName = {}, bool wrapToPrinter = false,
                           bool wordWrap = true);
    ~RichEdit2View() override;

    TRichEdit2& edit() { return *edit_; }
    const TRichEdit2& edit() const { return *edit_; }

    // Runs a command of the editor's table (false when unknown or disabled).
    bool command(int id) { return edit_->commands().execute(id); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void applyLayout();
    void markUrls();

    std::unique_ptr<TRichEdit2> edit_;
    bool syncing_ = false;
};

} // namespace clinora::rtfedit
