// The process-wide part of the engine: nested open and close, the system configuration and the
// persistent configuration entries, kept in a small text file (one "path<TAB>name<TAB>value" a line).
#include "platform/engine/Internal.h"
#include "platform/path/Path.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace clinora::engine {

namespace {
// Counts the nested opens of the engine and keeps configuration entries in a text file. Nothing is
// cached: getConfig, setConfig and listConfig each resolve the path and parse the whole file
// again, and setConfig then rewrites it whole. One mutex covers the open count, the chosen path
// and, within this process, the file itself. The public calls take it; the unnamed helpers expect
// it held, since it is not recursive. Configuration works without a prior open, as the count is
// not checked.
std::mutex g_mutex;
int g_openCount = 0;
std::filesystem::path g_configFile;

struct Entry
{
    std::string path, name, value;
};

std::filesystem::path defaultConfigFile()
{
    // A variable that is set but empty counts as unset, here and for the two below.
    if (const char* env = std::getenv("CLINORA_ENGINE_CONFIG"); env && *env) return env;
    // The file the registry settings editor chose for this machine, as a stored path.
    const registry::Registry macchina(registry::Hive::LocalMachine);
    if (const auto scelto = macchina.readString(kEngineRegistryKey, kEngineConfigValue);
        scelto && !scelto->empty())
        return path::toNative(*scelto);
    std::filesystem::path base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::filesystem::path(h) / ".config";
    else
        base = std::filesystem::temp_directory_path();
    return base / "Morvane Software" / "engine.cfg";
}

std::filesystem::path configPath()
{
    // Internal code calls this rather than Engine::configFile(), which would lock g_mutex a second
    // time.
    return g_configFile.empty() ? defaultConfigFile() : g_configFile;
}

// Values cannot hold the separators of the file; they are escaped.
std::string escape(std::string_view s)
{
    std::string o;
    for (char c : s) {
        if (c == '\\')
            o += "\\\\";
        else if (c == '\t')
            o += "\\t";
        else if (c == '\n')
            o += "\\n";
        else if (c == '\r')
            o += "\\r";
        else
            o += c;
    }
    return o;
}

// Undoes escape. An unknown escape yields its second character, which is also how a doubled
// backslash becomes one; a lone backslash at the end is kept.
std::string unescape(std::string_view s)
{
    std::string o;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            o += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else
            o += s[i];
    }
    return o;
}

// A missing file gives an empty list, so the first setConfig creates it.
std::vector<Entry> load()
{
    std::vector<Entry> out;
    std::ifstream in(configPath(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Drops the CR of a CRLF line end. A CR that ends a value survives because escape wrote it
        // as two characters.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t a = line.find('\t');
        size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) continue; // a damaged line is skipped, the others still count
        // For "p<TAB>n<TAB>v", a is 1 and b is 3, so the name is 1 character from position 2.
        // Splitting comes before unescaping, so tabs inside a field cannot shift the columns.
        out.push_back({unescape(line.substr(0, a)), unescape(line.substr(a + 1, b - a - 1)),
                       unescape(line.substr(b + 1))});
    }
    return out;
}

Result save(const std::vector<Entry>& entries)
{
    std::filesystem::path file = configPath();
    std::error_code ec;
    // A failure here is not tested; it surfaces when the temporary file cannot be opened.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    // Same folder, so the rename stays on one file system; the process id keeps two processes on a
    // machine off the same temporary file.
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return fail(rc::WriteError, file.string());
        for (const auto& e : entries)
            out << escape(e.path) << '\t' << escape(e.name) << '\t' << escape(e.value) << '\n';
        out.flush();
        if (!out) return fail(rc::WriteError, file.string());
    }
    // The inner block has closed the stream by now, so the complete file replaces the old one in
    // one step.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return fail(rc::WriteError, file.string(), ec.message());
    }
    return rc::Ok;
}

std::string normPath(std::string_view p)
{
    std::string s(clinora::text::trim(p));
    // "\DRIVERS\" and "\DRIVERS" become the same path; a lone "\" stays.
    while (s.size() > 1 && (s.back() == '\\' || s.back() == '/'))
        s.pop_back();
    return s;
}
} // namespace

Result Engine::open(int version)
{
    if (version != 300) return fail(rc::InvalidParameter, "Init", "versione dell'interfaccia non supportata");
    std::lock_guard lock(g_mutex);
    // Only the open that finds the count at 0 initializes SQLite; if that fails the count stays 0.
    if (g_openCount == 0 && sqlite3_initialize() != SQLITE_OK) return fail(rc::OutOfMemory, "Init");
    ++g_openCount;
    return rc::Ok;
}

void Engine::close()
{
    std::lock_guard lock(g_mutex);
    // A surplus close is ignored, so the count never goes negative. SQLite stays initialized.
    if (g_openCount > 0) --g_openCount;
}

namespace {
std::function<void()>& writeObserver()
{
    static std::function<void()> observer;
    return observer;
}
} // namespace

void Engine::setWriteObserver(std::function<void()> observer)
{
    writeObserver() = std::move(observer);
}

void noteWrite()
{
    if (const auto& o = writeObserver()) o();
}

bool Engine::isOpen()
{
    std::lock_guard lock(g_mutex);
    return g_openCount > 0;
}

SystemConfig Engine::systemConfig()
{
    return SystemConfig{};
}

std::filesystem::path Engine::configFile()
{
    std::lock_guard lock(g_mutex);
    return configPath();
}

void Engine::setConfigFile(const std::filesystem::path& file)
{
    std::lock_guard lock(g_mutex);
    // An empty path restores the default lookup; existing entries are not moved.
    g_configFile = file;
}

Result Engine::getConfig(std::string_view path, std::string_view name, std::string* value)
{
    std::lock_guard lock(g_mutex);
    std::string p = normPath(path);
    // The first match wins; `value` is left untouched when there is none.
    for (const auto& e : load())
        if (clinora::text::equalsNoCase(normPath(e.path), p) && clinora::text::equalsNoCase(e.name, name)) {
            *value = e.value;
            return rc::Ok;
        }
    return fail(rc::RecordNotFound, path, name);
}

Result Engine::setConfig(std::string_view path, std::string_view name, std::string_view value)
{
    if (name.empty()) return fail(rc::InvalidParameter, path, "nome della voce vuoto");
    std::lock_guard lock(g_mutex);
    // The lock spans load and save, so two threads cannot lose each other's change.
    std::string p = normPath(path);
    auto entries = load();
    bool found = false;
    for (auto& e : entries)
        if (clinora::text::equalsNoCase(normPath(e.path), p) && clinora::text::equalsNoCase(e.name, name)) {
            // An existing entry keeps its stored spelling of path and name.
            e.value = std::string(value);
            found = true;
            break;
        }
    if (!found) entries.push_back({p, std::string(name), std::string(value)});
    return save(entries);
}

Result Engine::listConfig(std::string_view path, std::vector<ConfigEntry>* out)
{
    std::lock_guard lock(g_mutex);
    // An unknown path answers Ok with an empty list.
    out->clear();
    std::string p = normPath(path);
    for (const auto& e : load())
        if (clinora::text::equalsNoCase(normPath(e.path), p)) out->push_back({e.name, e.value});
    return rc::Ok;
}

} // namespace clinora::engine
