// The small always-on-top window that tells which file is being opened while the archive commands
// (and the price-list opening) work: "Operazione su file:" and the file, on light yellow, half the
// screen wide, four text lines high, near the bottom of the screen. The commands create it with
// CreaTipsOpenWin at their first file, pass every later file to SetTesto, and drop it at the end.
//
// Without a widget application (a headless run, a test) the object keeps its text and shows nothing.
// Its layout and painting are plain functions over platform/gdi, so they are checked without a screen.
#pragma once

#include "platform/gdi/Canvas.h"
#include "platform/ui/Ui.h"

#include <memory>
#include <string>
#include <string_view>

namespace clinora::core {

class TTipsOpenWin
{
public:
    // The window message that replaces the text (the platform's first user message plus 200).
    static constexpr int kMessaggioTesto = 1224;
    static constexpr const char* kClasse = "OPEN_WINDOW";
    static constexpr const char* kTitolo = "Operazione su file:";
    static constexpr gdi::Colour kSfondo = gdi::Colour::rgb(255, 255, 128);

    // The window (shown at once, without taking the focus) when a widget application runs.
    TTipsOpenWin(ui::Owner parent, std::string testo);
    ~TTipsOpenWin();
    TTipsOpenWin(const TTipsOpenWin&) = delete;
    TTipsOpenWin& operator=(const TTipsOpenWin&) = delete;

    // Message 1224: the new text, repainted at once.
    void SetTesto(std::string testo);
    const std::string& Testo() const { return testo_; }
    // True when a window is on the screen.
    bool Visibile() const;

    // Where the window goes on a screen of `schermo` pixels for a character cell of `carattere`.
    static gdi::Rect Posizione(gdi::Size schermo, gdi::Size carattere);
    // Paints the window of `larghezza` pixels: the area filled light yellow, the title at one character
    // height and the text at two, both centred.
    static void Disegna(gdi::Canvas& dc, const gdi::Rect& area, int larghezza, gdi::Size carattere,
                        std::string_view testo);

    class Finestra; // the window itself (views/)

private:
    std::string testo_;
    std::unique_ptr<Finestra> finestra_;
};

// Creates and shows the tip window with its first text; the caller drops it when the command ends.
std::unique_ptr<TTipsOpenWin> CreaTipsOpenWin(ui::Owner parent, std::string_view testo);

} // namespace clinora::core
