// The summaries' dialog views, registered with the dialog registry; the plug-in's entry and every
// summary window call this (once is enough; again changes nothing).
#pragma once

namespace clinora::summaries {

void RegistraViste();
// Before the plug-in is unloaded: the registry keeps no runner of its code.
void TogliViste();

} // namespace clinora::summaries
