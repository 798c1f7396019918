// The imaging library's stand-in: each entry calls the hook the test installed.
#include "app/folder/tests/Climg5Prova.h"
#include "imaging/acquire/Exports.h"
#include "imaging/acquire/MostraSfondi.h"

namespace {
// Borrowed, never freed here: the installed struct must stay alive while either entry can still be
// called.
const Climg5Prova* prova = nullptr;
}

extern "C" __attribute__((visibility("default"))) void Climg5ProvaImposta(const Climg5Prova* p)
{
    prova = p;
}

// Being noexcept, a hook that throws ends the process through std::terminate.
extern "C" __attribute__((visibility("default"))) bool
MOSTRAFOTO(const char* tablePath, const char* blobField, int patientCode, void* owner) noexcept
{
    return prova && prova->foto && prova->foto(prova->contesto, tablePath, blobField, patientCode, owner);
}

extern "C" int MOSTRASFONDI(char* buffer, void* owner) noexcept
{
    // `&&` binds tighter than `?:`, so a null table or null `sfondi` alone also yields 0.
    return prova && prova->sfondi ? prova->sfondi(prova->contesto, buffer, owner) : 0;
}
