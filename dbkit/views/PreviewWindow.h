// The print preview window: a full-screen window with a tool bar that pages through a printout one or
// two pages at a time, zooms, edits the print margins (drawn on the pages as dotted guides) and closes.
// The pages are drawn by the printout itself at the printer's resolution, scaled to the page on screen.
// The rules are Preview's; this window lays out the pages and forwards the tool bar's commands.
#pragma once

#include "dbkit/Preview.h"

#include <QDialog>
#include <QWidget>
#include <filesystem>
#include <map>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolBar;

namespace clinora::dbkit {

// One page of the preview (the old preview page with the margins).
class TMyPreviewPage : public QWidget {
public:
    TMyPreviewPage(Preview& preview, int pagina, QWidget* parent);

    int pagina() const { return pagina_; }
    void setPagina(int pagina);
    // The last error the printout gave while drawing (empty: none).
    const std::string& errore() const { return errore_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Preview& preview_;
    int pagina_;
    std::string errore_;
};

class PreviewWindow : public QDialog {
public:
    // `stampante` gives the page (its resolution and paper); the margins are the caller's and receive
    // what is changed here; `fileUtente` keeps the "[Stampante]" "Margini" setting.
    PreviewWindow(QWidget* parent, QPrinter& stampante, gdi::Printout& printout, gdi::Size& margine1,
                  gdi::Size& margine2, const std::string& titolo, std::filesystem::path fileUtente);
    ~PreviewWindow() override;

    Preview& preview() { return preview_; }
    QToolBar* barra() const { return barra_; }
    QAction* azione(int comando) const;
    QLabel* testoPagina() const { return testo_; }
    TMyPreviewPage* prima() const { return prima_; }
    TMyPreviewPage* seconda() const { return seconda_; }
    QScrollArea* client() const { return client_; }

    // A tool bar command (as its button does).
    void comando(int id);

    static void esegui(const RichiestaAnteprima& richiesta);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetupWindow();
    void disponi();
    void aggiorna();

    Preview preview_;
    QToolBar* barra_;
    QLabel* testo_;
    QScrollArea* client_;
    QWidget* pagine_;
    TMyPreviewPage* prima_ = nullptr;
    TMyPreviewPage* seconda_ = nullptr;
    std::map<int, QAction*> azioni_;
};

} // namespace clinora::dbkit
