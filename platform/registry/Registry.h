// The two registry hives the suite uses, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, each kept in an ini
// file: a key path ("Software\Morvane Software\Common Resources") is a section, its values are the keys
// of that section. Key paths and value names match ignoring case, as in the Windows registry.
//
// Files: the user hive is "$XDG_CONFIG_HOME/Morvane Software/registry.ini" (XDG_CONFIG_HOME defaults
// to ~/.config), the machine hive is the file named by CLINORA_MACHINE_REGISTRY, by default
// "/etc/xdg/Morvane Software/registry.ini". Callers write a hive that may not be writable (the
// machine hive for an ordinary user) and go on: such a write returns false and nothing else happens.
#pragma once

#include "platform/profile/IniFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::registry {

enum class Hive
{
    CurrentUser,
    LocalMachine
};

enum class ValueKind
{
    Missing,
    String,
    Dword
};

// The file of a hive, from the environment as it is at the call.
std::filesystem::path hiveFile(Hive hive);

class Registry
{
public:
    explicit Registry(Hive hive); // on hiveFile(hive)
    Registry(Hive hive, std::filesystem::path file);

    Hive hive() const { return hive_; }
    const std::filesystem::path& file() const { return ini_.path(); }

    // Key paths are split at "\"; empty components (a leading, trailing or doubled "\") are ignored,
    // so "\software\x\" and "Software\X" name the same key. The empty path is the hive's root.

    // True when the key exists (a key exists also when only keys below it were written).
    bool openKey(std::string_view key) const;
    // Opens or creates the key; false when the hive cannot be written or the name is not valid.
    bool createKey(std::string_view key);
    // Deletes the key with every key below it; false when it does not exist or cannot be written.
    bool deleteKey(std::string_view key);

    // nullopt when the key or the value is missing or the value is of the other kind. readInt also
    // takes a string value that holds a whole decimal number, as hand-edited files have them.
    std::optional<std::string> readString(std::string_view key, std::string_view name) const;
    std::optional<int> readInt(std::string_view key, std::string_view name) const;
    ValueKind valueKind(std::string_view key, std::string_view name) const;

    // Write a value, creating the key; false when the hive cannot be written. An int is kept as a
    // 32-bit DWORD (-1 is 0xffffffff), as the old programs stored integers and booleans.
    bool writeString(std::string_view key, std::string_view name, std::string_view value);
    bool writeInt(std::string_view key, std::string_view name, int value);
    // False when the value does not exist or the hive cannot be written.
    bool deleteValue(std::string_view key, std::string_view name);

    // Names of the keys directly below `key`, ignoring case order; names of its values, in file order.
    std::vector<std::string> subKeys(std::string_view key) const;
    std::vector<std::string> valueNames(std::string_view key) const;

    // Why the last operation that returned false or nothing failed; empty after one that worked.
    const std::string& error() const { return error_; }

private:
    bool fail(std::string message) const;
    bool prepareFolder();
    std::optional<profile::IniDocument> document() const;

    Hive hive_;
    profile::IniFile ini_;
    mutable std::string error_;
};

} // namespace clinora::registry
