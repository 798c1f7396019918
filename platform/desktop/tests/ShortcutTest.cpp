// Start icons as Desktop Entry files: what a desktop reads back from them, and that they start the program.
#include "platform/desktop/Shortcut.h"
#include "platform/process/Process.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

namespace clinora::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The keys of the "[Desktop Entry]" group, string escapes undone, as a desktop reads them.
std::map<std::string, std::string> readEntry(const fs::path& file)
{
    std::map<std::string, std::string> keys;
    std::istringstream in(clinora::test::readFile(file));
    std::string line;
    bool group = false;
    while (std::getline(in, line)) {
        if (line.starts_with("[")) {
            // Every header line switches the group on or off, so keys of other groups are passed
            // over.
            group = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!group || eq == std::string::npos) continue;
        std::string value;
        for (std::size_t i = eq + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                const char n = line[++i];
                // This undoes one level of escaping only. Four backslashes in the file come out as
                // two, and execArguments turns those into one. An escaped character without a
                // meaning of its own stands for itself.
                value += n == 's' ? ' ' : n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
            } else {
                value += line[i];
            }
        }
        keys[line.substr(0, eq)] = value;
    }
    return keys;
}

// The Exec value split into arguments by the desktop entry format's quoting rules.
std::vector<std::string> execArguments(const std::string& exec)
{
    // Works on a value whose string escapes readEntry has already undone, so the backslashes still
    // present belong to the quoting.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < exec.size()) {
        if (exec[i] == ' ') {
            ++i;
            continue;
        }
        std::string a;
        if (exec[i] == '"') {
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                // The character after a backslash is taken as it is, so an escaped quote does not
                // end the argument.
                if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
                a += exec[i];
            }
            // Steps over the closing quote. An empty pair of quotes still yields an argument, an
            // empty one.
            ++i;
        } else {
            for (; i < exec.size() && exec[i] != ' '; ++i)
                a += exec[i];
        }
        std::string unpercent;
        for (std::size_t k = 0; k < a.size(); ++k) {
            unpercent += a[k];
            // Skips the second sign of a pair, so 100%% gives 100%.
            if (a[k] == '%' && k + 1 < a.size() && a[k + 1] == '%') ++k;
        }
        out.push_back(unpercent);
    }
    return out;
}

// Goes the whole way round: writes the entry, reads it back by the format's rules, then starts the
// program from what was read, so that a wrong escape shows up either as a different text or as a
// program that does not run.
TEST(ShortcutTest, AProgramInAFolderWithBlanksAndSpecialCharactersStartsFromTheIcon)
{
    const clinora::test::TempFolder t("clinora-shortcut");
    // The folder and the program name together hold a blank, a percent sign and all four
    // characters that asArgument escapes.
    const fs::path cartella = t.path() / "Programmi Clinora $HOME \"prova\" 100%" / "bin\\x";
    fs::create_directories(cartella);
    const fs::path programma = cartella / "avvia `date`.sh";
    const fs::path esito = t.path() / "esito.txt";
    // The script leaves its working folder on the first line of the result file and its second
    // argument on the next, which shows that Path was honoured and that "a b;c" arrived as one
    // argument.
    clinora::test::writeFile(programma, "#!/bin/sh\npwd > \"$1\"\nprintf '%s\\n' \"$2\" >> \"$1\"\n");
    fs::permissions(programma, fs::perms::owner_all);
    const fs::path desktop = t.path() / "Scrivania";
    fs::create_directories(desktop);

    std::string errore;
    ASSERT_TRUE(createShortcut(
        desktop, {"Clinora 2001", "Clinora 2001", programma, {esito.string(), "a b;c"}, cartella}, &errore))
        << errore;
    const fs::path file = desktop / "Clinora 2001.desktop";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_FALSE(fs::exists(desktop / ".Clinora 2001.desktop.new"));

    // The validator runs only where it is installed; elsewhere the checks below stand alone.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        // Single quotes keep the blank in the file name from splitting the shell's argument.
        const std::string comando = "desktop-file-validate --no-hints '" + file.string() + "'";
        EXPECT_EQ(std::system(comando.c_str()), 0);
    }
    std::map<std::string, std::string> voci = readEntry(file);
    EXPECT_EQ(voci["Type"], "Application");
    EXPECT_EQ(voci["Name"], "Clinora 2001");
    EXPECT_EQ(voci["Comment"], "Clinora 2001");
    EXPECT_EQ(voci["Path"], cartella.string());
    const std::vector<std::string> argomenti = execArguments(voci["Exec"]);
    // An ASSERT, because the process below is started from this very list, whose first element is
    // the program.
    ASSERT_EQ(argomenti, (std::vector<std::string>{programma.string(), esito.string(), "a b;c"}));

    process::Command c;
    c.arguments = argomenti;
    c.folder = voci["Path"];
    process::Process p = process::Process::start(c);
    const auto fine = p.wait(30s);
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->code, 0);
    EXPECT_EQ(clinora::test::readFile(esito), cartella.string() + "\na b;c\n");
}

// Each call breaks one rule: a line end in the program that would add a second Exec line, a name
// with a slash, and a folder that does not exist.
TEST(ShortcutTest, TextsWithLineEndsAndUnwritableFoldersAreRefused)
{
    const clinora::test::TempFolder t("clinora-shortcut");
    std::string errore;
    EXPECT_FALSE(createShortcut(t.path(), {"Clinora", "", "/bin/true\nExec=/bin/rm", {}, {}}, &errore));
    EXPECT_FALSE(errore.empty());
    EXPECT_FALSE(createShortcut(t.path(), {"../fuori", "", "/bin/true", {}, {}}, &errore));
    EXPECT_FALSE(createShortcut(t.path() / "manca", {"Clinora", "", "/bin/true", {}, {}}, &errore));
    // Looks at the reason of the last call, since each refusal overwrites the text.
    EXPECT_NE(errore.find("Impossibile scrivere"), std::string::npos);
    // Neither an entry nor a temporary file may remain after a refusal.
    EXPECT_TRUE(fs::is_empty(t.path()));
}

} // namespace
} // namespace clinora::desktop
