// The summaries' dialog views. The library is static, so the plug-in (and a test) calls the
// registration itself rather than counting on a static initialiser being linked in.
#pragma once

namespace clinora::summaries {

void RegistraDialoghi();

} // namespace clinora::summaries
