// The menu a work area brings to the main frame: its pop-ups, merged with the frame's own while the area
// is the client. `tieniFile` false leaves the frame's "File" pop-up out (the area brings its own);
// otherwise the area's pop-ups follow it. Item id 0 is a separator.
#pragma once

#include <string>
#include <vector>

namespace clinora::shell {

struct VoceMenu
{
    std::string testo; // with "&" for the mnemonic and "\t" before the key's text
    int id = 0;
    friend bool operator==(const VoceMenu&, const VoceMenu&) = default;
};

struct PopupMenu
{
    std::string titolo;
    std::vector<VoceMenu> voci;
};

struct MenuArea
{
    bool tieniFile = true;
    std::vector<PopupMenu> popup;
};

} // namespace clinora::shell
