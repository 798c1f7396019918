// What a settings dialog changed, so that "Annulla" can put it back: before the dialog first writes a
// section of a settings file it notes the section as it stood, and Ripristina gives every noted section
// its old keys and values again (or removes it when it did not exist). Sections the dialog never touched
// are left alone, so what another workstation wrote meanwhile in a shared file stays.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace clinora::agenda {

class CopiaSezioni
{
public:
    // Notes section `sezione` of the settings file `fileIni` (stored path) as it is now, unless it was
    // noted already.
    void Annota(const std::string& fileIni, std::string_view sezione);
    // Puts every noted section back as it was noted; false when a file could not be written.
    bool Ripristina();
    // Forgets what was noted (the changes are kept).
    void Dimentica() { sezioni_.clear(); }
    bool Vuota() const { return sezioni_.empty(); }

private:
    using Voci = std::vector<std::pair<std::string, std::string>>;
    // (file, section as noted, lower-case for the lookup) -> the section's entries, none when absent.
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::optional<Voci>>> sezioni_;
};

} // namespace clinora::agenda
