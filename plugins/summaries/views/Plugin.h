// The plug-in's entry and its library-wide state: the one main window, the one period window and
// whether a host has called in. ShowForm makes both windows at the first call (and again after the main
// window was closed, which frees both), loads the host's archive list and brings the main window to
// the front; the library's end frees what is left.
#pragma once

#include "plugins/summaries/DatiGenForm.h"

#include <string_view>

namespace clinora::summaries {

class TFormMain;
class DatiGenFormView;

// `elenco`: the host's archive list ("i=path" lines, CR LF each), or null. Always -1; nothing escapes.
int ShowForm(const char* elenco) noexcept;
// The host's list into the period window's archives (each line its own, renumbered, all ticked).
void CaricaArchivi(std::string_view elenco);
// The library's end: when ShowForm was ever called, both windows are freed if they still exist.
void Scarica() noexcept;

bool Ospitato();
TFormMain* FormMain();
DatiGenFormView* DatiGenForm();
TDatiGenForm* DatiGen(); // the period window's settings, while it exists

// For tests: the folders and the clock the next period window is made with (the running program's
// otherwise).
void AmbientePeriodo(TDatiGenForm::Ambiente ambiente);

} // namespace clinora::summaries
