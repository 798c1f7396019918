// The line form of document texts.
#include "accounting/RigaDocumento.h"

namespace clinora::accounting {

// Composing joins two texts with a tab and reading splits at the first one, so a tab inside
// `testo` would push the rest of it into the column.
RigaDocumento RigaDocumento::Leggi(std::string_view riga)
{
    RigaDocumento r;
    if (riga == kRegola) {
        r.regola = true;
        return r;
    }
    const std::size_t tab = riga.find('\t');
    // Without a tab `tab` is npos, and substr then takes the whole line.
    r.sinistra = riga.substr(0, tab);
    if (tab != std::string_view::npos) r.destra = riga.substr(tab + 1);
    return r;
}

std::optional<std::string_view> RigaDocumento::colonnaStampata() const
{
    if (!destra || *destra == "0") return std::nullopt;
    return destra;
}

std::string Riga(std::string_view testo, std::string_view colonna)
{
    std::string riga(testo);
    riga += '\t';
    riga += colonna;
    return riga;
}

} // namespace clinora::accounting
