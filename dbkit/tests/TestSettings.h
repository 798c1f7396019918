// Test support for what reads the settings: an environment variable set for a scope, a fresh
// temporary folder per fixture, and the two registry hives redirected into such a folder, so that no
// test touches the user's own set-up.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace clinora::test {

// Sets an environment variable for its lifetime; the previous value (or its absence) comes back after.
class EnvVar
{
public:
    EnvVar(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvVar()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A path in the temporary folder that no other test (of this process or another) uses: the prefix, the
// process id, a counter and a random number. Nothing is created.
inline std::filesystem::path uniqueTempFolder(std::string_view prefix)
{
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    return std::filesystem::temp_directory_path() /
           (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
            std::to_string(rd()));
}

// The user hive in `configFolder` (it becomes XDG_CONFIG_HOME, created here) and the machine hive in
// the file `machineFile`, for the registry layer, for as long as this object lives.
class RedirectedRegistry
{
public:
    RedirectedRegistry(const std::filesystem::path& configFolder, const std::filesystem::path& machineFile)
    {
        std::filesystem::create_directories(configFolder);
        if (machineFile.has_parent_path()) std::filesystem::create_directories(machineFile.parent_path());
        user_.emplace("XDG_CONFIG_HOME", configFolder.string());
        machine_.emplace("CLINORA_MACHINE_REGISTRY", machineFile.string());
    }

private:
    std::optional<EnvVar> user_, machine_;
};

} // namespace clinora::test
