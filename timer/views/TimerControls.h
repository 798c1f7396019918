// The widgets of the timer's two controls: the display (ticked every 250 ms, painted into one
// off-screen picture shared by every display and copied to the screen) and the oval button (shaped by
// its elliptic region, its two faces rendered once per size and colour).
#pragma once

#include "timer/DxfColorButton.h"
#include "timer/DxfTimer.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace clinora::timer {

class DxfTimerWidget : public QWidget
{
public:
    // Shows `model` (not owned; outlives the widget).
    DxfTimerWidget(TdxfTimer& model, QWidget* parent = nullptr);
    ~DxfTimerWidget() override;

    TdxfTimer& model() const { return model_; }
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TdxfTimer& model_;
    QTimer tick_;
};

class DxfColorButtonWidget : public QWidget
{
public:
    // Shows `model` (not owned; outlives the widget).
    DxfColorButtonWidget(TdxfColorButton& model, QWidget* parent = nullptr);
    ~DxfColorButtonWidget() override;

    TdxfColorButton& model() const { return model_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void trackInside(QMouseEvent* event);
    void renderFaces();
    void updateRegion();

    TdxfColorButton& model_;
    QImage up_;
    QImage down_;
    int facesVersion_ = -1;
    bool inside_ = false;
};

} // namespace clinora::timer
