// The user interface of the programs, over Qt Widgets: message boxes, the common dialogs, the wait
// cursor, the status line of the main window and the system clipboard. Qt's own button texts come out
// in Italian: the Qt translations are installed (installItalianTexts) when the first QtUi is made.
// Calls from a thread other than the application's are carried out on the application's thread.
#pragma once

#include "platform/ui/Ui.h"

#include <QPointer>
#include <QString>
#include <map>

class QFont;
class QLabel;
class QStatusBar;
class QWidget;

namespace clinora::ui {

class QtUi final : public Ui
{
public:
    // Needs a QApplication. Installs itself while it lives and restores the previous one afterwards;
    // installs Qt's Italian texts into the application.
    QtUi();
    ~QtUi() override;
    QtUi(const QtUi&) = delete;
    QtUi& operator=(const QtUi&) = delete;

    // The main window's status line: the bar shows the message, the two labels the short texts. Any may
    // be null (a missing field is skipped); the texts are remembered either way.
    void setStatusWidgets(QStatusBar* bar, QLabel* text1, QLabel* text2);

    Answer messageBox(const Box& box) override;
    std::optional<FileChoice> openFile(const FileRequest& request) override;
    std::optional<FileChoice> saveFile(const FileRequest& request) override;
    std::optional<std::filesystem::path> chooseFolder(const FolderRequest& request) override;
    std::optional<Colour> chooseColour(ColourRequest& request) override;
    std::optional<FontRecord> chooseFont(const FontRequest& request) override;
    std::optional<PrintSettings> printDialog(const PrintRequest& request) override;
    std::optional<PrintSettings> pageSetup(const PrintRequest& request) override;
    std::optional<std::string> inputText(const InputRequest& request) override;
    void beginWait() override;
    void endWait() override;
    void beep() override;
    void setStatus(StatusField field, std::string_view text) override;
    std::string status(StatusField field) const override;
    bool setClipboard(const ClipboardContent& content) override;
    std::optional<std::string> clipboardText() const override;
    std::optional<Bytes> clipboardData(std::string_view mimeType) const override;
    std::optional<Bytes> clipboardImagePng() const override;
    bool clipboardHas(std::string_view mimeType) const override;

private:
    std::optional<FileChoice> fileDialog(const FileRequest& request, bool save);

    Ui* previous_ = nullptr;
    QPointer<QStatusBar> bar_;
    QPointer<QLabel> text1_, text2_;
    std::map<StatusField, std::string> status_;
};

// Conversions between the plain records and Qt, for code that draws or prints with them.
QFont toQFont(const FontRecord& font);
// The font with its face's style named as the font database names it ("Bold Oblique"). Qt's font dialog
// looks a face up by that name and, with its texts translated, would not find it under its own
// ("Grassetto Corsivo"). A family without such a face leaves the font as it was.
QFont withStyleName(QFont font);
// `base` gives what Qt does not keep (the charset, the colour).
FontRecord fromQFont(const QFont& font, const FontRecord& base = {});
// The type list of a file dialog in Qt's form, "Description (*.a *.b)" per entry.
QStringList nameFilters(const std::vector<FileFilter>& filters);
// Box texts of the old code separate lines with "\r" or "\r\n"; Qt wants "\n".
QString boxText(std::string_view text);

} // namespace clinora::ui
