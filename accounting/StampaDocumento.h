// What the invoice and quote dialogs share when they print a document: the print dialog that asks the
// number of copies (each copy is a job of its own, so the printer is left set to one copy), the pause
// between those jobs, one job on the program's printer, and the preview window over that printer.
#pragma once

#include "platform/gdi/PrintJob.h"
#include "platform/gdi/Printout.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <optional>
#include <string_view>

class QPrinter;

namespace clinora::accounting::stampa {

inline constexpr int kRitardoPredefinito = 500; // [Printer] "Delay", milliseconds

// The print dialog over `stampante` (may be null) proposing `copie` copies, without page numbers or
// selection; the choice goes to the printer with one copy. The copies asked (at least 1), or nothing
// when the dialog was cancelled.
std::optional<int> ChiediCopie(QPrinter* stampante, int copie, ui::Owner owner);
// One job of `p` on `stampante`; without a printer a failure that says so.
gdi::PrintResult StampaCopia(gdi::Printout& p, QPrinter* stampante);
// [Printer] "Delay" of the workstation's settings (kind 0).
int Ritardo();
// Waits `millisecondi` (nothing for a negative value).
void Attendi(int millisecondi);
// Prints `copie` jobs of `p` through `stampaCopia`, with `attendi(Ritardo())` between two jobs. The
// first job that fails is told in a box captioned `caption` and ends the printing; true when every job
// went through.
bool StampaCopie(gdi::Printout& p, int copie,
                 const std::function<gdi::PrintResult(gdi::Printout&)>& stampaCopia,
                 const std::function<void(int)>& attendi, std::string_view caption, ui::Owner owner);
// The preview "Anteprima di stampa" of `p`, modal over `owner`; the margins may change there. False when
// it cannot be shown (no printer).
bool Anteprima(gdi::Printout& p, QPrinter* stampante, gdi::Size& margine1, gdi::Size& margine2,
               ui::Owner owner);

} // namespace clinora::accounting::stampa
