// The zone and zone-names file readers of the chart-zone editor and the chart: whatever the bytes,
// reading gives zones whose names a file can keep, the lines it could not read are counted, and what is
// written of them reads back the same; the names file gives at most its 55 fields, each a single word, and a
// file written from them reads back the same.
#include "fuzz/Fuzz.h"
#include "platform/text/Text.h"
#include "tools/zones/FileNomiZone.h"
#include "tools/zones/FileZone.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace clinora;

namespace {

std::filesystem::path g_cartella;

void scrivi(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_cartella = std::filesystem::temp_directory_path() / ("clinora-fuzz-zone-" + std::to_string(getpid()));
    std::filesystem::create_directories(g_cartella);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_cartella, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view b = fuzz::bytes(data, size);
    const std::string utf8 = text::decode(b);
    const std::vector<zones::Zona> zone = zones::LeggiZone(utf8);
    if (!zone.empty()) fuzz::reached("zone");
    for (const zones::Zona& z : zone)
        fuzz::check(!zones::NomeNonValido(z.nome, std::string::npos), "a zone's name is one word without ;",
                    z.nome);
    fuzz::check(zones::LeggiZone(zones::TestoZone(zone)) == zone, "written zones read back the same");
    const zones::LetturaZone verificate = zones::LeggiZoneVerificate(utf8);
    fuzz::check(verificate.zone == zone, "the checked reading gives the same zones");
    fuzz::check((verificate.righeErrate == 0) == (verificate.primaRigaErrata == 0),
                "a bad line is counted with its number");

    const std::filesystem::path file = g_cartella / "s.ncz";
    scrivi(file, b);
    const zones::FileNomiZone nomi = zones::LeggiNomiZone(file);
    bool pieni = true;
    for (const std::string& n : nomi.nomi) {
        if (n.empty()) {
            pieni = false;
            continue;
        }
        fuzz::check(n.find_first_of(" \t\r\n") == std::string::npos, "a field holds one word", n);
    }
    if (pieni) {
        scrivi(file, text::encode(zones::TestoNomiZone(nomi.nomi), text::Encoding::Utf8));
        fuzz::check(zones::LeggiNomiZone(file).nomi == nomi.nomi, "written names read back the same");
    }
    return 0;
}
