// Environment variables set for a scope; see ScopedEnv.h.
#include "tests/support/ScopedEnv.h"

#include <cstdlib>

namespace clinora::test {

// Saves a process-wide environment variable on construction and puts it back on destruction. The
// constructor that changes the variable delegates to the one that saves it, so the old value is
// read before the new one is written. RedirectedRegistry holds two such objects.
ScopedEnv::ScopedEnv(std::string name) : name_(std::move(name))
{
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : ScopedEnv(std::move(name))
{
    if (value)
        set(*value);
    else
        unset();
}

ScopedEnv::~ScopedEnv()
{
    // A variable that was set but empty left an empty string in old_, so it comes back empty, not
    // unset.
    if (old_)
        set(*old_);
    else
        unset();
}

void ScopedEnv::set(const std::string& value) const
{
    ::setenv(name_.c_str(), value.c_str(), 1);
}

void ScopedEnv::unset() const
{
    ::unsetenv(name_.c_str());
}

RedirectedRegistry::RedirectedRegistry(const std::filesystem::path& configFolder,
                                       const std::filesystem::path& machineFile)
{
    std::filesystem::create_directories(configFolder);
    // A bare file name has no parent path, and there is then no folder to create.
    if (machineFile.has_parent_path()) std::filesystem::create_directories(machineFile.parent_path());
    user_.emplace("XDG_CONFIG_HOME", configFolder.string());
    machine_.emplace("CLINORA_MACHINE_REGISTRY", machineFile.string());
}

} // namespace clinora::test
