// The clinical chart pane of the folder window and its zoom window. The pane scrolls the chart in
// units of 15 pixels, paints it through TClinicaWindow::Disegna, shows a treatment's tool tip, turns the
// cursor over a zone, and answers the mouse: a click selects the treatment under it for the folder
// window; a left click on the marker of a treatment with sub-entries opens their pop-up, elsewhere in
// a zone it starts a new treatment on that tooth; Shift with a left click on a picture icon asks the
// photo archive for that zone's pictures; the right button opens the folder window's treatment menu.
// The zoom window (TQuadroWindow) shows the whole chart on a screen-sized window until a click or key.
#pragma once

#include "app/folder/ClinicaWindow.h"

#include <QAbstractScrollArea>
#include <QDialog>

#include <functional>
#include <memory>

class QToolButton;

namespace clinora::folder {

class LayWindowView;

class TClinicaWindowView final : public QAbstractScrollArea, public VistaClinica
{
public:
    // The pane of `finestra`, over its folder record and folders accessor; loads the standard
    // background.
    explicit TClinicaWindowView(LayWindowView& finestra,
                                ImpostazioniGrafico impostazioni = ImpostazioniGrafico::Leggi());
    ~TClinicaWindowView() override;

    TClinicaWindow& logica() { return *logica_; }
    const TClinicaWindow& logica() const { return *logica_; }
    QToolButton* pulsanteZoom() const { return zoom_; }

    // The zoom window, modal until a click or a key.
    void Zoom();
    // The chart-zone editor closed: the picture and zones again (with a patient, the whole chart).
    void RicaricaZone();
    // The zone names read become those of the treatment dialogs and of the program.
    void PubblicaNomi();

    // The treatments menu at a global point; returns the command chosen (0: none). Tests replace it.
    std::function<int(QPoint)> sceltaMenu;
    // Asks the photo archive for the pictures of icon `icona` clicked at the global point. Tests
    // replace it; by default the frame's outside programs are asked.
    std::function<void(QPoint, int)> mostraImmagini;

    // VistaClinica
    ui::Owner owner() const override { return {const_cast<TClinicaWindowView*>(this)}; }
    gdi::Size Client() const override;
    bool Abilitata() const override { return isEnabled(); }
    gdi::Point Scorrimento() const override;
    void ImpostaScorrimento(int massimoX, int massimoY) override;
    void MostraZoom(bool mostra) override;
    void Invalida(std::optional<gdi::Rect> client) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    void seleziona(core::Item* item);

    LayWindowView& finestra_;
    std::unique_ptr<TClinicaWindow> logica_;
    QToolButton* zoom_ = nullptr;
    bool sopraZona_ = false;
};

// The chart on a window of the screen's size less 30 pixels, at (2, 2): a light red border, the chart
// from (20, 20). A left click or any key closes it.
class TQuadroWindow final : public QDialog
{
public:
    explicit TQuadroWindow(const TClinicaWindow& grafico, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    const TClinicaWindow& grafico_;
};

} // namespace clinora::folder
