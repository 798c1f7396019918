// Splitting of stored command lines and the command that starts one. The splitter follows the shell's
// rules to the letter, quirks included (the program is taken literally, quote runs count in threes),
// because the entries were written and tested against that launcher on the old workstations.
#include "dbkit/CommandLine.h"

#include "platform/path/Path.h"
#include "platform/text/Text.h"

namespace clinora::dbkit {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> commandLineToArgv(std::string_view line)
{
    std::vector<std::string> args;
    if (line.empty()) return args;

    const std::size_t n = line.size();
    std::size_t i = 0;

    // The program: literal text up to the closing quote or the first blank.
    std::string program;
    if (line[0] == '"') {
        ++i;
        while (i < n && line[i] != '"')
            program += line[i++];
        if (i < n) ++i; // the closing quote
    } else {
        while (i < n && !isBlank(line[i]))
            program += line[i++];
    }
    args.push_back(std::move(program));
    while (i < n && isBlank(line[i]))
        ++i;

    std::string arg;
    bool inArg = false;      // something (if only a pair of quotes) belongs to the current argument
    std::size_t slashes = 0; // backslashes just copied into `arg`
    int quotes = 0;          // 0 outside quotes, 1 inside; 2 briefly while a run of quotes is counted
    while (i < n) {
        const char c = line[i];
        if (isBlank(c) && quotes == 0) {
            if (inArg) args.push_back(std::move(arg));
            arg.clear();
            inArg = false;
            slashes = 0;
            while (i < n && isBlank(line[i]))
                ++i;
            continue;
        }
        inArg = true;
        if (c == '\\') {
            arg += c;
            ++slashes;
            ++i;
            continue;
        }
        if (c != '"') {
            arg += c;
            slashes = 0;
            ++i;
            continue;
        }
        // A quote: first what the backslashes before it mean.
        if (slashes % 2 == 0) {
            arg.resize(arg.size() - slashes / 2);
            ++quotes;
        } else {
            arg.resize(arg.size() - slashes / 2 - 1);
            arg += '"';
        }
        slashes = 0;
        ++i;
        // Then the quotes that follow it: every third of the run is a literal quote.
        while (i < n && line[i] == '"') {
            if (++quotes == 3) {
                arg += '"';
                quotes = 0;
            }
            ++i;
        }
        if (quotes == 2) quotes = 0;
    }
    if (inArg) args.push_back(std::move(arg));
    return args;
}

std::optional<process::Command> programCommand(std::string_view line, std::string_view fallbackFolder)
{
    std::vector<std::string> args = commandLineToArgv(text::trim(line));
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

} // namespace clinora::dbkit
