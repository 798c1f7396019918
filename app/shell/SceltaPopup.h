// A pick-list popup: a caption and a few choices shown at the mouse pointer; the answer is the index
// of the choice taken. Logic only; the view is a popup menu (views/SceltaPopupView).
#pragma once

#include <string>
#include <vector>

namespace clinora::shell {

class SceltaPopup
{
public:
    SceltaPopup(std::string titolo, std::vector<std::string> voci)
        : Titolo(std::move(titolo)), Voci(std::move(voci))
    {
    }

    std::string Titolo;
    std::vector<std::string> Voci;
    int Scelta = -1; // the index taken; -1 until one is
};

} // namespace clinora::shell
