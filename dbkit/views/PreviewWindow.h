// The print preview window: a full-screen window with a tool bar that pages through a printout one or
// two pages at a time, zooms, edits the print margins (drawn on the pages as dotted guides), prints (to a
// printer or a PDF file, through the print dialog) and closes.
// The pages are drawn by the printout itself at the printer's resolution, scaled to the page on screen.
// The rules are Preview's; this window lays out the pages and forwards the tool bar's commands.
//
// Every page widget comes from GetNewPreviewPage, so a preview window of another kind shows pages of
// its own by overriding it. A page shows one page number for its whole life: when the window turns to
// other pages it makes new ones. Pages are made when the window is first shown or given its first
// command (a constructor cannot reach an override yet).
#pragma once

#include "dbkit/Preview.h"

#include <QDialog>
#include <QWidget>
#include <filesystem>
#include <map>
#include <optional>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolBar;

namespace clinora::dbkit {

// One page of the preview (the old preview page with the margins).
class TMyPreviewPage : public QWidget
{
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

class PreviewWindow : public QDialog
{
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
    // The pages shown, whatever their kind (null before they are made, and the second in one-page mode).
    QWidget* pagina1() const { return prima_; }
    QWidget* pagina2() const { return seconda_; }
    // The same pages when they are this window's own kind; null for pages of another kind.
    TMyPreviewPage* prima() const;
    TMyPreviewPage* seconda() const;
    QScrollArea* client() const { return client_; }

    // A tool bar command (as its button does).
    void comando(int id);

    // A new widget showing page `pageNum` of `printout`, laid out for the printer page `printer`, as a
    // child of `parent`. The window owns it through its parent and places and sizes it.
    virtual QWidget* GetNewPreviewPage(QWidget* parent, gdi::Printout& printout,
                                       const gdi::DeviceCaps& printer, int pageNum);

    static void esegui(const RichiestaAnteprima& richiesta);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetupWindow();
    void disponi();
    void aggiorna();
    // Makes, replaces or drops the page widget `pagina` so that it shows page `numero` (none: drops it);
    // `mostrato` keeps the number it shows.
    void mostra(QWidget*& pagina, int& mostrato, std::optional<int> numero, const char* nome);

    QPrinter& stampante_;
    Preview preview_;
    QToolBar* barra_;
    QLabel* testo_;
    QScrollArea* client_;
    QWidget* pagine_;
    QWidget* prima_ = nullptr;
    QWidget* seconda_ = nullptr;
    int numeroPrima_ = 0, numeroSeconda_ = 0;
    bool pagineAttive_ = false; // pages are made from the first show or command on
    std::map<int, QAction*> azioni_;
};

} // namespace clinora::dbkit
