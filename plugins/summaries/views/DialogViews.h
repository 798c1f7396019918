// The summaries' dialog views, registered with the dialog registry; the plug-in's entry and every
// summary window call this (once is enough; again changes nothing).
#pragma once

namespace clinora::summaries {

void RegistraViste();

} // namespace clinora::summaries
