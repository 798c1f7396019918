// The oval push button of the timer window: an elliptic shape with a shaded face (highlight towards the
// upper left when up, towards the lower right when down), a caption of several lines, an optional
// glyph, and radio-group behaviour among the buttons of one parent. The model holds the state and the
// mouse rules and paints through a gdi canvas; its window only forwards the mouse and shows the faces.
#pragma once

#include "platform/gdi/Canvas.h"
#include "platform/gdi/Picture.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace clinora::timer {

enum TdxfButtonLayout
{
    dxfGlyphLeft,
    dxfGlyphRight,
    dxfGlyphTop,
    dxfGlyphBottom
};

// The message a button that goes down sends to the controls of its parent.
inline constexpr unsigned kCmButtonPressed = 0xB018;

class TdxfColorButton;

// The parent's controls as the group message reaches them.
class TButtonParent
{
public:
    // Every button of the parent gets CM_BUTTONPRESSED with `groupIndex` and `sender`.
    void Broadcast(int groupIndex, TdxfColorButton* sender) const;

private:
    friend class TdxfColorButton;
    std::vector<TdxfColorButton*> buttons_;
};

// Where the glyph and the text block go, in button pixels.
struct CaptionPlacement
{
    gdi::Point glyph;
    gdi::Point text;
    int lineHeight = 0;
    int textWidth = 0;
};

class TdxfColorButton
{
public:
    explicit TdxfColorButton(TButtonParent* parent = nullptr);
    ~TdxfColorButton();
    TdxfColorButton(const TdxfColorButton&) = delete;
    TdxfColorButton& operator=(const TdxfColorButton&) = delete;

    // ---- Properties; each change repaints ----
    gdi::Colour Color() const { return color_; }
    void SetColor(gdi::Colour c);
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetSize(int width, int height);
    std::vector<std::string> Caption;
    gdi::LogFont Font;
    gdi::Colour FontColor = gdi::colours::Black;
    gdi::Picture Glyph;
    TdxfButtonLayout Layout = dxfGlyphLeft;
    int GroupIndex = 0; // 0: no group
    bool AllowAllUp = false;
    bool Visible = true;
    bool Enabled = true;

    bool Down() const { return down_; }
    // Only a grouped button can be set down; going down releases the others of its group.
    void SetDown(bool down);
    bool Pressed() const { return pressed_; } // shown down

    std::function<void()> OnClick;
    std::function<void()> Repaint;

    // ---- Mouse, as the window forwards it (left button only) ----
    void MouseDown();
    void DblClick();
    void MouseEnter();
    void MouseLeave();
    void MouseUp();
    // CM_BUTTONPRESSED from `sender` of group `groupIndex`.
    void ButtonPressed(int groupIndex, const TdxfColorButton* sender);

    // The window's shape: the ellipse (-1, -1, W + 1, H + 1); nothing for an invisible button.
    std::optional<gdi::Rect> Region() const;
    // Changes with every change of size or colour: the window renders its faces again when it moves.
    int FacesVersion() const { return facesVersion_; }

    // ---- Painting, on a canvas of the button's size ----
    void PaintFace(gdi::Canvas& canvas, bool down) const;
    void PaintCaption(gdi::Canvas& canvas) const;
    void Paint(gdi::Canvas& canvas) const
    {
        PaintFace(canvas, pressed_);
        PaintCaption(canvas);
    }
    // Before the (1, 1) shift of a pressed button. Measures with the canvas's font set to Font.
    CaptionPlacement Placement(gdi::Canvas& canvas) const;

private:
    void Changed();

    TButtonParent* parent_;
    gdi::Colour color_ = gdi::colours::White;
    int width_ = 100;
    int height_ = 40;
    bool down_ = false;
    bool pressed_ = false;
    bool mousePressed_ = false;
    bool inside_ = false;
    int facesVersion_ = 0;
};

} // namespace clinora::timer
