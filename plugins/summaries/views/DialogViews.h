// The summaries' dialog views, registered with the dialog registry. The library is static, so the
// plug-in (and a test) calls the registration itself; every summary window does too (again changes
// nothing). Each view added in RegistraDialoghi is taken away in TogliDialoghi: the registry lives in
// another library and must keep no runner of the plug-in's code once the plug-in is unloaded.
#pragma once

namespace clinora::summaries {

void RegistraDialoghi();
// Before the plug-in is unloaded: the registry keeps no runner of its code.
void TogliDialoghi();

} // namespace clinora::summaries
