// Points, sizes and rectangles in whole logical units, as the drawing calls take them.
// A rectangle keeps GDI's convention: left and top inside, right and bottom just outside.
#pragma once

namespace clinora::gdi {

struct Point
{
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size
{
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    Point topLeft() const { return {left, top}; }
    Point bottomRight() const { return {right, bottom}; }
    // Left and top included, right and bottom excluded.
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // The same rectangle with left <= right and top <= bottom.
    Rect normalized() const
    {
        Rect r = *this;
        if (r.left > r.right) {
            const int t = r.left;
            r.left = r.right;
            r.right = t;
        }
        if (r.top > r.bottom) {
            const int t = r.top;
            r.top = r.bottom;
            r.bottom = t;
        }
        return r;
    }
    Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // The common part of two normalised rectangles; empty (all zero) when they do not meet.
    Rect intersected(const Rect& o) const
    {
        Rect r{left > o.left ? left : o.left, top > o.top ? top : o.top, right < o.right ? right : o.right,
               bottom < o.bottom ? bottom : o.bottom};
        if (r.isEmpty()) return {};
        return r;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace clinora::gdi
