// Environment variables of tests, set for a scope: the earlier value (or its absence) comes back when
// the object goes, also when an assertion ended the test early. Also the registry hives redirected into a
// test's folder, so that no test touches the user's own set-up.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace clinora::test {

class ScopedEnv
{
public:
    // Sets `name` to `value`; nullopt unsets it.
    ScopedEnv(std::string name, std::optional<std::string> value);
    // Keeps the current value only, to put it back: the test may change the variable meanwhile.
    explicit ScopedEnv(std::string name);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const std::string& value) const;
    void unset() const;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The user hive in `configFolder` (it becomes XDG_CONFIG_HOME, created here) and the machine hive in
// the file `machineFile` (its folder created), for the registry layer, for as long as this object lives.
class RedirectedRegistry
{
public:
    RedirectedRegistry(const std::filesystem::path& configFolder, const std::filesystem::path& machineFile);

private:
    std::optional<ScopedEnv> user_, machine_;
};

} // namespace clinora::test
