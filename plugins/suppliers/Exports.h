// The suppliers plug-in's entry: ShowForm, which the host calls with its open archives ("i=path" lines,
// CR LF each, or null). It shows the one window "Schede Fornitori", made at the first call on an
// engine session of the plug-in's own (the host's lock folder and user, so its record locks are the
// workstation's), and brought to the front afterwards. Nothing escapes it; it always answers -1.
#pragma once

namespace clinora::suppliers {

class ClFornMainView;

// The window while it is open; null otherwise.
ClFornMainView* FinestraFornitori();

} // namespace clinora::suppliers

extern "C" __attribute__((visibility("default"))) int ShowForm(const char* elenco) noexcept;
