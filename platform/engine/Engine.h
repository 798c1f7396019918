// The database engine of the suite: tables of typed fields with indexes, cursors, record locks shared
// by the workstations, queries and transactions. This header gathers the engine's public calls; the
// process-wide part lives here: the nested open/close of the engine, its system configuration and its
// persistent configuration entries (path, name, value), such as "\DRIVERS\PARADOX\INIT" "NET DIR".
//
// The calls name no backend type: tables are SQLite files today, and another backend can come later
// behind the same calls.
#pragma once

#include "platform/engine/Blob.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Paradox.h"
#include "platform/engine/Record.h"
#include "platform/engine/Result.h"
#include "platform/engine/Session.h"
#include "platform/engine/Statement.h"
#include "platform/engine/Types.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::engine {

// Where the registry settings editor keeps the engine's configuration file (machine hive).
inline constexpr const char* kEngineRegistryKey = "SOFTWARE\\Borland\\Database Engine";
inline constexpr const char* kEngineConfigValue = "CONFIGFILE01";

class Engine
{
public:
    // Opens the engine; opens nest, each open needs its close. InvalidParameter for a version
    // other than 300.
    static Result open(int version = 300);
    static void close();
    static bool isOpen();

    static SystemConfig systemConfig();

    // Persistent configuration entries, kept in a file: the one the setting CLINORA_ENGINE_CONFIG
    // names, else the one of the machine hive's value kEngineConfigValue (a stored path), else
    // $XDG_CONFIG_HOME/Morvane Software/engine.cfg.
    // `path` is a configuration path such as "\DRIVERS\PARADOX\INIT"; paths and names compare
    // case-insensitively. getConfig: RecordNotFound when absent.
    struct ConfigEntry
    {
        std::string name, value;
    };
    static Result getConfig(std::string_view path, std::string_view name, std::string* value);
    static Result setConfig(std::string_view path, std::string_view name, std::string_view value);
    static Result listConfig(std::string_view path, std::vector<ConfigEntry>* out);
    static std::filesystem::path configFile();
    static void setConfigFile(const std::filesystem::path& file); // tests and set-up

    // Gives the engine time to do background work (nothing is pending in this engine).
    static void idle() {}

    // For the tests of what a crash leaves: called after each change a cursor or a BLOB makes to a
    // table (a row inserted, rewritten or deleted, a BLOB written or resized), before its commit. None
    // by default; process-wide.
    static void setWriteObserver(std::function<void()> observer);
};

} // namespace clinora::engine
