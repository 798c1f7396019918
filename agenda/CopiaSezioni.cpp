// The sections a dialog changed, noted to be put back (see CopiaSezioni.h).
#include "agenda/CopiaSezioni.h"

#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"

namespace clinora::agenda {

void CopiaSezioni::Annota(const std::string& fileIni, std::string_view sezione)
{
    const auto chiave = std::make_pair(fileIni, text::toLower(sezione));
    if (sezioni_.count(chiave) != 0) return;
    const profile::IniFile ini(path::toNative(fileIni));
    std::optional<Voci> voci;
    if (ini.hasSection(sezione)) voci = ini.entries(sezione);
    sezioni_.emplace(chiave, std::make_pair(std::string(sezione), std::move(voci)));
}

bool CopiaSezioni::Ripristina()
{
    bool riuscito = true;
    std::map<std::string, std::vector<const decltype(sezioni_)::mapped_type*>> perFile;
    for (const auto& [chiave, valore] : sezioni_)
        perFile[chiave.first].push_back(&valore);
    for (const auto& [file, elencoFile] : perFile) {
        profile::IniFile ini(path::toNative(file));
        const auto& elenco = elencoFile; // a lambda may not capture a structured binding everywhere
        // One write per file: the sections come back together or not at all.
        riuscito &= ini.update([&](profile::IniDocument& doc) -> profile::Error {
            for (const auto* s : elenco) {
                doc.removeSection(s->first);
                if (!s->second) continue;
                if (profile::Error e = doc.addSection(s->first)) return e;
                for (const auto& [k, v] : *s->second)
                    if (profile::Error e = doc.set(s->first, k, v)) return e;
            }
            return std::nullopt;
        });
    }
    sezioni_.clear();
    return riuscito;
}

} // namespace clinora::agenda
