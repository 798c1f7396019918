// Splitting of stored command lines and the command that starts one. The splitter follows the shell's
// rules to the letter, quirks included (the program is taken literally, quote runs count in threes),
// because the entries were written and tested against that launcher on the old workstations.
#include "dbkit/CommandLine.h"

#include "platform/path/Path.h"
#include "platform/text/Text.h"

#include <fstream>
#include <memory>
#include <string>

namespace clinora::dbkit {

std::optional<process::Command> programCommand(std::string_view line, std::string_view fallbackFolder)
{
    std::vector<std::string> args = process::splitCommandLine(text::trim(line));
    if (args.empty() || args.front().empty()) return std::nullopt;

    const std::string program = args.front();
    const std::size_t cut = program.find_last_of("\\/");
    const bool hasDrive =
        program.size() >= 2 && program[1] == ':' &&
        ((program[0] >= 'A' && program[0] <= 'Z') || (program[0] >= 'a' && program[0] <= 'z'));

    std::string folder;
    if (cut == std::string::npos && !hasDrive) {
        folder = fallbackFolder; // a bare name, found through PATH
    } else {
        if (cut == std::string::npos) {
            folder = program.substr(0, 2) + "\\"; // "C:prog" has no folder of its own: the drive's root
        } else {
            folder = program.substr(0, cut);
            // "C:\prog" works in "C:\" and "\prog" in "\": the root itself.
            if (folder.empty() || (hasDrive && folder.size() == 2)) folder += program[cut];
        }
        args.front() = path::toNative(program).string();
    }

    process::Command command;
    command.arguments = std::move(args);
    command.folder = path::toNative(folder);
    command.show = process::Show::Minimised;
    return command;
}

std::function<bool()> readyForInput(pid_t pid)
{
    const std::string statFile = "/proc/" + std::to_string(pid) + "/stat";
    auto asleepBefore = std::make_shared<bool>(false);
    return [statFile, asleepBefore] {
        std::ifstream in(statFile);
        std::string line;
        if (!in || !std::getline(in, line)) return true;
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size()) return true;
        const bool asleep = line[close + 2] == 'S';
        const bool ready = asleep && *asleepBefore;
        *asleepBefore = asleep;
        return ready;
    };
}

} // namespace clinora::dbkit
