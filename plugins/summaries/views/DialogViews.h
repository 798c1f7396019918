// The summaries' dialog views, registered in one place: the plug-in calls it once it is loaded (the
// library is static, so no static initialiser is counted on).
#pragma once

namespace clinora::summaries {

void RegistraDialoghi();

} // namespace clinora::summaries
