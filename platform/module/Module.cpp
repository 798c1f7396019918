// dlopen/dlsym behind the Module class; see Module.h.
#include "platform/module/Module.h"

#include <algorithm>
#include <cctype>
#include <dlfcn.h>
#include <optional>
#include <vector>

namespace clinora::module {

namespace fs = std::filesystem;

namespace {

std::string quote(std::string_view s)
{
    return "\"" + std::string(s) + "\"";
}

std::string lower(std::string_view s)
{
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return r;
}

// Only `s` is folded, so `tail` has to be given in lower case. The size test must come first: with
// a shorter `s` the subtraction would wrap round and substr would throw.
bool endsWithNoCase(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && lower(s.substr(s.size() - tail.size())) == tail;
}

bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The file names that `name` may stand for, in the order they are tried.
std::vector<std::string> candidates(std::string_view name)
{
    // The name as written heads the list, so a file that really is called that is tried before the
    // derived names.
    std::vector<std::string> list{std::string(name)};
    std::string base(name);
    if (endsWithNoCase(name, ".dll")) base.resize(base.size() - 4);
    if (!endsWithNoCase(base, ".so")) base += ".so";
    // "ClSumDyn.dll" loses its ending and gives "ClSumDyn.so" and "libClSumDyn.so" after itself;
    // for "ClSumDyn.so" the base equals the name, and the find keeps it from being listed twice.
    for (std::string c : {base, "lib" + base})
        if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(std::move(c));
    return list;
}

// `name` in `folder` as written, else an entry whose name equals it ignoring ASCII case.
std::optional<fs::path> findIn(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    if (fs::is_regular_file(folder / name, ec)) return folder / name;
    const std::string wanted = lower(name);
    std::vector<fs::path> matches;
    // With the error_code forms a folder that cannot be read ends the search as "not found"
    // instead of raising a filesystem_error that callers of load would not expect.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (lower(it->path().filename().string()) == wanted && it->is_regular_file(ec))
            matches.push_back(it->path());
    if (matches.empty()) return std::nullopt;
    // Directory order is unspecified, so sorting makes the choice repeatable when several names
    // differ only in case; upper case sorts first, "ROTTO.so" before "rotto.so".
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

std::string lastError()
{
    // dlerror hands over the pending message and clears it, so a second call gives null; the
    // fallback keeps a null pointer out of std::string.
    const char* e = ::dlerror();
    return e ? e : "errore sconosciuto";
}

} // namespace

ModuleError::ModuleError(const std::string& message, std::string library, std::string entry)
    : std::runtime_error(message), library_(std::move(library)), entry_(std::move(entry))
{
}

fs::path programFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) return exe.parent_path();
    return fs::current_path(ec);
}

Module Module::load(std::string_view name)
{
    return load(programFolder(), name);
}

Module Module::load(const fs::path& folder, std::string_view name)
{
    // Checked before the name is joined to the folder, so a name such as "../Rotto.so" cannot lead
    // out of it.
    if (!isPlainName(name))
        throw ModuleError("Nome di libreria non valido: " + quote(name), std::string(name));
    // Each candidate is looked up exactly and then ignoring case before the next one is tried. The
    // first file found settles it: if dlopen refuses that file, open throws and later candidates
    // are not tried.
    for (const auto& candidate : candidates(name)) {
        if (auto file = findIn(folder, candidate)) return open(*file, std::string(name));
    }
    throw ModuleError("Impossibile caricare la libreria " + quote(name) +
                          ": file non trovato nella cartella " + quote(folder.string()),
                      std::string(name));
}

Module Module::loadFile(const fs::path& file)
{
    return open(file, file.filename().string());
}

Module Module::open(const fs::path& file, std::string name)
{
    ::dlerror();
    // RTLD_NOW makes an unresolved function fail here, where it becomes a ModuleError, and not at
    // its first call. RTLD_LOCAL keeps the library's symbols from resolving references in
    // libraries loaded later.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const std::string message =
            "Impossibile caricare la libreria " + quote(name) + " (" + file.string() + "): " + lastError();
        throw ModuleError(message, name);
    }
    return Module(handle, file, std::move(name));
}

Module::Module(Module&& other) noexcept
    : handle_(other.handle_), file_(std::move(other.file_)), name_(std::move(other.name_))
{
    // Ownership of the handle moves; left in place, it would be closed a second time by the
    // destructor of `other`.
    other.handle_ = nullptr;
}

Module& Module::operator=(Module&& other) noexcept
{
    // Without this test a self-move would close the library and leave the object empty. Otherwise
    // the library held so far is released before the new handle is taken.
    if (this != &other) {
        unload();
        handle_ = other.handle_;
        file_ = std::move(other.file_);
        name_ = std::move(other.name_);
        other.handle_ = nullptr;
    }
    return *this;
}

Module::~Module()
{
    unload();
}

void Module::unload()
{
    // dlclose drops one reference, so a library opened by another Module as well stays loaded
    // until that one goes too. Clearing the handle makes a repeated call do nothing.
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
}

bool Module::has(std::string_view entry) const
{
    if (!handle_ || entry.empty()) return false;
    ::dlerror();
    return ::dlsym(handle_, std::string(entry).c_str()) != nullptr;
}

void* Module::symbol(std::string_view entry) const
{
    const std::string e(entry);
    // A NUL inside the name would cut it short in c_str() and find a different entry, so such a
    // name goes straight to the error, as does any name on a moved-from object.
    if (handle_ && !e.empty() && e.find('\0') == std::string::npos) {
        ::dlerror();
        if (void* p = ::dlsym(handle_, e.c_str())) return p;
    }
    throw ModuleError("Punto d'ingresso " + quote(entry) + " non trovato nella libreria " + quote(name_),
                      name_, e);
}

} // namespace clinora::module
