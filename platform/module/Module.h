// Libraries loaded by file name at run time (the plug-ins and the libraries the windows load for one
// call) and their extern "C" entry points. A missing library or entry point is a ModuleError whose text
// names the library, for the caller to turn into its own message.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace clinora::module {

class ModuleError : public std::runtime_error
{
public:
    ModuleError(const std::string& message, std::string library, std::string entry = {});
    const std::string& library() const { return library_; }
    const std::string& entry() const { return entry_; } // empty when the library itself failed

private:
    std::string library_;
    std::string entry_;
};

// The folder of the running program (of /proc/self/exe), where its libraries and plug-ins sit.
std::filesystem::path programFolder();

// A loaded library; unloaded when the object goes (entry points taken from it are then invalid).
class Module
{
public:
    // `name` is a plain file name, looked up in the program's folder or in `folder`. Names of the old
    // system keep working: "ClSumDyn.dll" and "ClSumDyn" also find "ClSumDyn.so", then "libClSumDyn.so".
    static Module load(std::string_view name);
    static Module load(const std::filesystem::path& folder, std::string_view name);
    // A library by its full path, as it is.
    static Module loadFile(const std::filesystem::path& file);

    Module(Module&& other) noexcept;
    Module& operator=(Module&& other) noexcept;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module();

    const std::filesystem::path& file() const { return file_; }
    const std::string& name() const { return name_; }

    bool has(std::string_view entry) const;
    // The address of the extern "C" function `entry`; ModuleError when the library has none.
    void* symbol(std::string_view entry) const;
    // symbol() as a function pointer of the caller's type, e.g. entry<int(int)>("Prova").
    template <class Signature> Signature* entry(std::string_view entry) const
    {
        return reinterpret_cast<Signature*>(symbol(entry));
    }

private:
    Module(void* handle, std::filesystem::path file, std::string name)
        : handle_(handle), file_(std::move(file)), name_(std::move(name))
    {
    }
    static Module open(const std::filesystem::path& file, std::string name);
    void unload();

    void* handle_ = nullptr;
    std::filesystem::path file_;
    std::string name_; // as the caller named it, for messages
};

} // namespace clinora::module
