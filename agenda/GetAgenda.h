// The two entry points of the appointment book, exported under their plain names for the main program:
// GETAGENDA opens the book (or brings the open one to the front) and closes it; AGCHIUDIDATI closes the
// open agenda tables. Once open, the book lives as its own top-level frame window in the caller's
// process and user-interface thread until it is closed.
//
// The frame window itself lives in the book's window code, which installs how to build it
// (InstallaCreatoreCornice); without one the book has no window (a headless run), and an open shows
// nothing.
#pragma once

#include "platform/engine/Session.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace clinora::agenda {

// The book's frame as the entry points drive it.
class CorniceAgenda
{
public:
    virtual ~CorniceAgenda() = default;
    // Asked before the frame goes: it closes every agenda table; true when it may close.
    virtual bool CanClose() = 0;
    // Creates the frame's window (title "Agenda"); false when it cannot.
    virtual bool Crea() = 0;
    // True while the frame's window lives (it goes when the user or the main program closes it).
    virtual bool Esiste() const = 0;
    // Gives the window the keyboard focus and shows it maximized.
    virtual void MostraMassimizzata() = 0;
    // Posts the refresh command (118) to the window: on a networked workstation the open agendas are
    // read again.
    virtual void Rileggi() = 0;
};

// Builds a new frame with its client window for the current group.
using CreatoreCornice = std::function<std::unique_ptr<CorniceAgenda>()>;
// Installs how frames are built and returns the previous way.
CreatoreCornice InstallaCreatoreCornice(CreatoreCornice creatore);
// The book's frame, or null when there is none.
CorniceAgenda* Cornice();

} // namespace clinora::agenda

// GETAGENDA(main window, address of the engine session, a value nobody reads, close) -> bool.
// Open (close false): keeps the main window (a QWidget* inside the process, null without a main
// program), the session and the current folder; brings an open book to the front and asks it to read
// its agendas again, or builds a new one for the first group of the settings; answers false.
// Close (close true): true when there is no book; otherwise asks the frame (which closes every agenda
// table), and when it agrees destroys it and answers true, else changes nothing and answers false.
extern "C" __attribute__((visibility("default"))) bool
GETAGENDA(void* finestraPrincipale, clinora::engine::Session** database, std::int32_t nonLetto, bool chiudi);
// Closes every open agenda table; the frame and its windows stay as they are.
extern "C" __attribute__((visibility("default"))) void AGCHIUDIDATI();
