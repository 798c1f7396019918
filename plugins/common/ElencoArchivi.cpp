/*
 * Normalises the host's archive list into "i=path" items and takes such items apart again.
 * RigheArchivi uses PercorsoArchivio to drop the old number and HaCartella to decide whether the
 * default folder is needed.
 */
#include "plugins/common/ElencoArchivi.h"

#include "platform/path/Path.h"
#include "platform/text/Text.h"

namespace clinora::plugins {

std::string PercorsoArchivio(std::string_view riga)
{
    const std::size_t uguale = riga.find('=');
    return std::string(uguale == std::string_view::npos ? riga : riga.substr(uguale + 1));
}

bool HaCartella(std::string_view percorso)
{
    return percorso.find_first_of("\\/:") != std::string_view::npos;
}

std::vector<std::string> RigheArchivi(std::string_view elenco, std::string_view base)
{
    std::vector<std::string> righe;
    std::size_t inizio = 0;
    while (inizio < elenco.size()) {
        std::size_t fine = elenco.find_first_of("\r\n", inizio);
        if (fine == std::string_view::npos) fine = elenco.size();
        const std::string_view riga = elenco.substr(inizio, fine - inizio);
        inizio = fine + 1;
        // A CR LF pair counts as one line end.
        if (fine < elenco.size() && elenco[fine] == '\r' && inizio < elenco.size() && elenco[inizio] == '\n')
            ++inizio;
        if (text::trim(riga).empty()) continue;
        // each line keeps its own path, under the number of its place in the list
        std::string valore = PercorsoArchivio(riga);
        if (!HaCartella(valore)) valore = path::join(path::join(base, "dati"), valore);
        // The number is the count of items kept so far, so blank lines leave no gap: "7=arc.db" in
        // first place becomes item 0, under "dati".
        righe.push_back(std::to_string(righe.size()) + "=" + valore);
    }
    return righe;
}

} // namespace clinora::plugins
