// The summaries plug-in as the main program loads it by name: its one entry, and its end, which frees
// the windows still open before the library's code goes.
#include "plugins/summaries/views/Plugin.h"

extern "C" __attribute__((visibility("default"))) int ShowForm(const char* elenco)
{
    return clinora::summaries::ShowForm(elenco);
}

namespace {

struct FineLibreria
{
    FineLibreria() = default;
    FineLibreria(const FineLibreria&) = delete;
    FineLibreria& operator=(const FineLibreria&) = delete;
    ~FineLibreria() { clinora::summaries::Scarica(); }
};

const FineLibreria fine;

} // namespace
