// The zone-names file.
#include "tools/zones/FileNomiZone.h"

#include "core/NomiZone.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace clinora::zones {

namespace fs = std::filesystem;

namespace {

// Turns lists of words into the fixed array of zone names and back into file text. LeggiNomiZone
// falls back on the defaults when the file cannot be opened, and both paths fill the array through
// daParole, which leaves missing names empty.
FileNomiZone daParole(const std::vector<std::string>& parole)
{
    FileNomiZone f;
    for (std::size_t i = 0; i < parole.size() && i < kNomiZone; ++i)
        f.nomi[i] = parole[i];
    return f;
}

} // namespace

FileNomiZone NomiPredefiniti()
{
    return daParole(core::NomiZone::Predefiniti());
}

FileNomiZone LeggiNomiZone(const std::filesystem::path& file)
{
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    if (!fs::is_regular_file(file, ec) || !in) return NomiPredefiniti();
    // Read as the chart reads it, so the dialog shows the names the chart uses.
    core::NomiZone nomi;
    (void)nomi.Carica(file); // opened above; a failure reads as the defaults
    FileNomiZone f = daParole(nomi.Nomi());
    // The names came from Carica's own reading; this stream serves only to detect the encoding.
    const std::string testo{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    f.codifica = text::detect(testo);
    f.esiste = true;
    return f;
}

std::string TestoNomiZone(const std::array<std::string, kNomiZone>& nomi)
{
    std::string out;
    std::size_t inizio = 0;
    for (const std::size_t fine : kFineRighe) {
        std::string riga;
        for (std::size_t i = inizio; i < fine; ++i) {
            if (i > inizio) riga += ' ';
            riga += nomi[i];
        }
        inizio = fine;
        // Three empty names at indexes 32 to 34 give a line of two blanks, which is dropped here.
        if (riga.find_first_not_of(' ') == std::string::npos) continue;
        out += riga;
        out += "\r\n";
    }
    return out;
}

} // namespace clinora::zones
