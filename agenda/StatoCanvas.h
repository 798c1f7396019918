// The drawing state of a canvas (pen, brush, font, colours, modes) kept for a scope: the book's painting
// steps change it and leave it as they found it.
#pragma once

#include "platform/gdi/Canvas.h"

namespace clinora::agenda {

class StatoCanvas
{
public:
    explicit StatoCanvas(gdi::Canvas& dc) : dc_(dc), livello_(dc.save()) {}
    ~StatoCanvas() { dc_.restore(livello_); }
    StatoCanvas(const StatoCanvas&) = delete;
    StatoCanvas& operator=(const StatoCanvas&) = delete;

private:
    gdi::Canvas& dc_;
    int livello_;
};

} // namespace clinora::agenda
