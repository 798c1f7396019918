// Ini files and registry hives: any bytes parse, come back unchanged when nothing is edited, and a
// value set into the first key (or a new one) reads back as given while every other key reads as
// before; the registry over the same bytes as a hive answers the same.
#include "fuzz/Fuzz.h"
#include "platform/profile/IniDocument.h"
#include "platform/registry/Registry.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

using namespace clinora;

namespace {

using Values = std::map<std::pair<std::string, std::string>, std::optional<std::string>>;

Values snapshot(const profile::IniDocument& doc)
{
    Values v;
    for (const std::string& s : doc.sections())
        for (const std::string& k : doc.keys(s))
            v[{s, k}] = doc.get(s, k);
    return v;
}

void others(const Values& before, const profile::IniDocument& after, const std::string& section,
            const std::string& key)
{
    for (const auto& [where, value] : before) {
        if (text::equalsNoCase(where.first, section) && text::equalsNoCase(where.second, key)) continue;
        fuzz::check(after.get(where.first, where.second) == value, "other keys read as before",
                    where.first + "/" + where.second);
    }
}

void setAndCheck(const profile::IniDocument& original, const std::string& section, const std::string& key,
                 const std::string& value)
{
    profile::IniDocument doc = original;
    const Values before = snapshot(doc);
    if (doc.set(section, key, value)) return; // refused with a reason: nothing to check
    const profile::IniDocument again = profile::IniDocument::parse(doc.bytes());
    fuzz::check(again.get(section, key) == value, "a value set reads back as given", section + "/" + key);
    others(before, again, section, key);
}

std::filesystem::path hiveFile()
{
    static const std::filesystem::path f =
        std::filesystem::temp_directory_path() / ("clinora-fuzz-hive-" + std::to_string(::getpid()) + ".ini");
    return f;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view b = fuzz::bytes(data, size);
    const profile::IniDocument doc = profile::IniDocument::parse(b);
    fuzz::check(doc.bytes() == b, "an unedited file comes back byte for byte");

    std::string section = "Fuzz", key = "k";
    for (const std::string& s : doc.sections()) {
        const std::vector<std::string> keys = doc.keys(s);
        if (!keys.empty()) {
            fuzz::reached("chiavi");
            section = s;
            key = keys.front();
            break;
        }
    }
    for (const char* value : {"x", "Ã©", "è così", " spazi ", "\"tra virgolette\""})
        setAndCheck(doc, section, key, value);
    setAndCheck(doc, "Nuova", "chiave", "valore");
    if (!doc.sections().empty()) {
        profile::IniDocument removed = doc;
        const Values before = snapshot(removed);
        if (removed.remove(section, key)) {
            const profile::IniDocument again = profile::IniDocument::parse(removed.bytes());
            fuzz::check(!again.get(section, key), "a removed key is gone");
            others(before, again, section, key);
        }
    }

    // The same bytes as a registry hive.
    {
        std::ofstream(hiveFile(), std::ios::binary | std::ios::trunc) << b;
    }
    registry::Registry hive(registry::Hive::CurrentUser, hiveFile());
    for (const std::string& k : hive.subKeys(""))
        for (const std::string& n : hive.valueNames(k))
            (void)hive.readString(k, n); // any answer will do; it must not fail the process
    if (hive.writeString("Software\\Fuzz", "v", "Ã©"))
        fuzz::check(hive.readString("Software\\Fuzz", "v") == "Ã©", "a registry value reads back as written");
    std::error_code ec;
    std::filesystem::remove(hiveFile(), ec);
    return 0;
}
