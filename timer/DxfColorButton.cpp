// The oval button's state, mouse rules, group message and painting.
#include "timer/DxfColorButton.h"

#include "timer/GetColor.h"

#include <algorithm>
#include <cmath>

namespace clinora::timer {

// Keeps the up, down and pressed state of an oval button, turns mouse events into clicks and
// radio-group changes, and draws the shaded face and caption from that state. Buttons register
// with their parent on construction; one that goes down changes its own state first and then
// broadcasts through the parent, whose list leads to ButtonPressed of each registered button.
// Changes made through the methods end in the Repaint callback, and painting itself only reads the
// state. The window has to forward MouseEnter before MouseUp, because a release counts as a click
// only while the pointer is known to be inside.
void TButtonParent::Broadcast(int groupIndex, TdxfColorButton* sender) const
{
    const std::vector<TdxfColorButton*> buttons = buttons_; // a handler may change the list
    for (TdxfColorButton* b : buttons)
        b->ButtonPressed(groupIndex, sender);
}

TdxfColorButton::TdxfColorButton(TButtonParent* parent) : parent_(parent)
{
    if (parent_) parent_->buttons_.push_back(this);
}

TdxfColorButton::~TdxfColorButton()
{
    // Takes the pointer out of the parent's list so that a later Broadcast does not call a
    // destroyed button. The parent must therefore outlive its buttons.
    if (parent_) std::erase(parent_->buttons_, this);
}

void TdxfColorButton::SetColor(gdi::Colour c)
{
    color_ = c;
    // The version moves before the repaint, so a Repaint handler that compares versions already
    // sees that its rendered faces are stale.
    ++facesVersion_;
    Changed();
}

void TdxfColorButton::SetSize(int width, int height)
{
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    ++facesVersion_;
    Changed();
}

void TdxfColorButton::SetDown(bool down)
{
    // The early return for an unchanged state also spares the group a second broadcast.
    if (GroupIndex == 0 || down == down_) return;
    down_ = down;
    pressed_ = down;
    if (!down) mousePressed_ = false;
    Changed();
    // Sent after the state is set. Going up sends nothing, so SetDown(false) can leave a group
    // with no button down whatever AllowAllUp says.
    if (down && parent_) parent_->Broadcast(GroupIndex, this);
}

void TdxfColorButton::Changed()
{
    if (Repaint) Repaint();
}

void TdxfColorButton::MouseDown()
{
    if (!Enabled || down_) return;
    pressed_ = true;
    mousePressed_ = true;
    Changed();
}

void TdxfColorButton::DblClick()
{
    MouseDown();
}

void TdxfColorButton::MouseEnter()
{
    inside_ = true;
    // With the mouse button still held from a press that began here, coming back shows the button
    // pressed again.
    if (down_ || mousePressed_) {
        pressed_ = true;
        Changed();
    }
}

void TdxfColorButton::MouseLeave()
{
    inside_ = false;
    // mousePressed_ is left as it is, so MouseEnter can restore the pressed look during a drag; a
    // button that is down in its group keeps looking pressed.
    pressed_ = GroupIndex != 0 && down_;
    Changed();
}

void TdxfColorButton::MouseUp()
{
    // Worked out before the branches below, because they overwrite mousePressed_.
    const bool clicked = inside_ && mousePressed_ && Enabled;
    if (GroupIndex != 0 && inside_ && Enabled && !down_) {
        down_ = true;
        pressed_ = true;
        mousePressed_ = true;
        Changed();
        if (parent_) parent_->Broadcast(GroupIndex, this);
    } else if (GroupIndex != 0 && inside_ && down_ && !AllowAllUp) {
        // Without AllowAllUp a second click cannot release the group's button: it stays down and
        // pressed.
        pressed_ = true;
        mousePressed_ = false;
        Changed();
    } else {
        // A plain button comes back up here, and so does a grouped one that is down when
        // AllowAllUp permits it.
        down_ = false;
        pressed_ = false;
        mousePressed_ = false;
        Changed();
    }
    // Runs last, when the state is settled and the group has been told, so the handler sees the
    // final state.
    if (clicked && OnClick) OnClick();
}

void TdxfColorButton::ButtonPressed(int groupIndex, const TdxfColorButton* sender)
{
    // Skipping the sender keeps the button that has just gone down from being released by its own
    // message; buttons not shown pressed need no change and no repaint.
    if (sender == this || groupIndex != GroupIndex || GroupIndex == 0 || !pressed_) return;
    down_ = false;
    pressed_ = false;
    mousePressed_ = false;
    Changed();
}

std::optional<gdi::Rect> TdxfColorButton::Region() const
{
    if (!Visible) return std::nullopt;
    return gdi::Rect{-1, -1, width_ + 1, height_ + 1};
}

void TdxfColorButton::PaintFace(gdi::Canvas& canvas, bool down) const
{
    const int W = width_;
    const int H = height_;
    const gdi::Colour dark = GetColor(color_, gdi::colours::Black, 5, 2);
    canvas.fillRect({0, 0, W, H}, dark);
    // The null pen leaves the ellipses without outlines, which would otherwise show as rings in
    // the shading.
    const gdi::Pen oldPen = canvas.selectPen(gdi::kNullPen);
    const gdi::Brush oldBrush = canvas.selectBrush(gdi::solidBrush(dark));

    // Ellipses shrinking towards (left, top)..(right, bottom) fractions of the box, each lighter.
    const int D = static_cast<int>(std::sqrt(double(W / 2) * (W / 2) + double(H / 2) * (H / 2)));
    // One step per pixel of the half diagonal. As n1 is about 1.2 times D, the last step is only
    // some five sixths of the way to white. At 100 by 40, D is 53 and n1 is 63, and the ellipses
    // shrink from the whole box to the point (20, 8). A D of 0, for a box under 2 pixels both
    // ways, draws none.
    const int n1 = std::max(1, static_cast<int>(1.2 * D));
    for (int g = 0; D > 0 && g <= D; ++g) {
        const gdi::Rect r{static_cast<int>(double(g) * (W / 5) / D),
                          static_cast<int>(double(g) * (H / 5) / D),
                          static_cast<int>(W - double(g) * (W - W / 5) / D),
                          static_cast<int>(H - double(g) * (H - H / 5) / D)};
        if (down && r.left > 3 * (W / 10) && r.top > 3 * (H / 10)) break;
        canvas.selectBrush(gdi::solidBrush(GetColor(dark, gdi::colours::White, n1, g)));
        canvas.ellipse(r);
    }
    if (down) {
        // The pressed highlight starts from a box inset by a tenth and shrinks towards the lower
        // right: at 100 by 40 it begins at (10, 4, 90, 36) and ends at the point (74, 30).
        const int bx = W / 10;
        const int by = H / 10;
        const int e = W - 2 * bx;
        const int f = H - 2 * by;
        const int e5 = e / 5;
        const int f5 = f / 5;
        const int D2 = static_cast<int>(std::sqrt(double(e / 2) * (e / 2) + double(f / 2) * (f / 2)));
        const int n2 = std::max(1, static_cast<int>(1.2 * D2));
        for (int o = 0; D2 > 0 && o <= D2; ++o) {
            const gdi::Rect r{bx + static_cast<int>(double(o) * (e - e5) / D2),
                              by + static_cast<int>(double(o) * (f - f5) / D2),
                              bx + e - static_cast<int>(double(o) * e5 / D2),
                              by + f - static_cast<int>(double(o) * f5 / D2)};
            canvas.selectBrush(gdi::solidBrush(GetColor(dark, gdi::colours::White, n2, o)));
            canvas.ellipse(r);
        }
    }
    canvas.selectBrush(oldBrush);
    canvas.selectPen(oldPen);
}

CaptionPlacement TdxfColorButton::Placement(gdi::Canvas& canvas) const
{
    CaptionPlacement p;
    // One height measured from "Wg" serves for each line, so the spacing does not depend on the
    // letters in a line.
    p.lineHeight = canvas.textExtent("Wg").cy;
    for (const std::string& line : Caption)
        p.textWidth = std::max(p.textWidth, canvas.textExtent(line).cx);
    const int textHeight = static_cast<int>(Caption.size()) * p.lineHeight;
    const int gw = Glyph.isNull() ? 0 : Glyph.width();
    const int gh = Glyph.isNull() ? 0 : Glyph.height();
    // The gap separates glyph and text only when both are there; either one alone is centred
    // exactly.
    const int gap = gw > 0 && p.textWidth > 0 ? 4 : 0;
    const int W = width_;
    const int H = height_;
    switch (Layout) {
    case dxfGlyphLeft: {
        // Glyph, gap and text are centred as one block: with W 100, a glyph of 16 and text of 40,
        // m is 20, the glyph starts at 20 and the text at 40.
        const int m = (W - gw - gap - p.textWidth) / 2;
        p.glyph = {m, (H - gh) / 2};
        p.text = {m + gw + gap, (H - textHeight) / 2};
        break;
    }
    case dxfGlyphRight: {
        const int m = (W - gw - gap - p.textWidth) / 2;
        p.glyph = {m + p.textWidth + gap, (H - gh) / 2};
        p.text = {m, (H - textHeight) / 2};
        break;
    }
    case dxfGlyphTop: {
        const int m = (H - gh - textHeight - gap) / 2;
        p.glyph = {(W - gw) / 2, m};
        p.text = {(W - p.textWidth) / 2, m + gh + gap};
        break;
    }
    case dxfGlyphBottom: {
        const int m = (H - gh - textHeight - gap) / 2;
        p.glyph = {(W - gw) / 2, m + textHeight + gap};
        p.text = {(W - p.textWidth) / 2, m};
        break;
    }
    }
    return p;
}

void TdxfColorButton::PaintCaption(gdi::Canvas& canvas) const
{
    // The font has to be selected before Placement, which measures with whatever font the canvas
    // holds.
    canvas.selectFont(Font);
    canvas.setBkMode(gdi::BkMode::Transparent);
    const CaptionPlacement p = Placement(canvas);
    const int shift = pressed_ ? 1 : 0;
    if (!Glyph.isNull()) canvas.drawPictureAt({p.glyph.x + shift, p.glyph.y + shift}, Glyph);
    int y = p.text.y + shift;
    for (const std::string& line : Caption) {
        const int w = canvas.textExtent(line).cx;
        // Lines keep to the glyph's side: flush right when it is on the right, centred when it is
        // above or below, flush left otherwise.
        int x = p.text.x + shift;
        if (Layout == dxfGlyphRight)
            x += p.textWidth - w;
        else if (Layout == dxfGlyphTop || Layout == dxfGlyphBottom)
            x += (p.textWidth - w) / 2;
        if (Enabled) {
            canvas.setTextColour(FontColor);
            canvas.textOut({x, y}, line);
        } else {
            // The white copy, one pixel down and right, goes first so that the gray text covers it
            // and only an engraved edge remains.
            canvas.setTextColour(gdi::colours::White); // button highlight
            canvas.textOut({x + 1, y + 1}, line);
            canvas.setTextColour(gdi::colours::Gray); // button shadow
            canvas.textOut({x, y}, line);
        }
        y += p.lineHeight;
    }
}

} // namespace clinora::timer
