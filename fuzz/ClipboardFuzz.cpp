// The private clipboard blocks (chart entries, price-list codes, appointments): a block is refused with
// a reason or read; an appointment block read and written again reads the same. The first byte picks
// the reader.
#include "agenda/AppuntamentoRec.h"
#include "core/CodiciRec.h"
#include "core/Item.h"
#include "fuzz/Fuzz.h"

#include <span>

using namespace clinora;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::span<const std::uint8_t> block(data + 1, size - 1);
    std::string why;
    switch (data[0] % 3) {
    case 0:
        if (!core::LeggiBloccoCartella(block, &why))
            fuzz::check(!why.empty(), "a refused chart block says why");
        else
            fuzz::reached("letto");
        break;
    case 1:
        if (!core::LeggiBlocco(block, &why))
            fuzz::check(!why.empty(), "a refused code block says why");
        else
            fuzz::reached("letto");
        break;
    default:
        if (const auto read = agenda::LeggiBlocco(block)) {
            fuzz::reached("letto");
            const agenda::BloccoAppuntamento written = agenda::ScriviBlocco(read->first, read->second);
            const auto again = agenda::LeggiBlocco(written);
            fuzz::check(again.has_value(), "a block written from a read one reads");
            fuzz::check(again->second == read->second, "the note survives");
            fuzz::check(agenda::ScriviBlocco(again->first, again->second) == written,
                        "written twice, the same block");
        }
        break;
    }
    return 0;
}
