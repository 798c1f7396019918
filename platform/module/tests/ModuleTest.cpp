// Loading libraries by name, finding entry points, the errors for what is missing, and unloading.
#include "platform/module/Module.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>

using namespace clinora::module;
namespace fs = std::filesystem;
using clinora::test::TempFolder;

namespace {

// The build has to define the macro as the path of the plug-in that exports Prova.
const fs::path kTestModule = TEST_MODULE_FILE;

bool loadedNow(const fs::path& file)
{
    // RTLD_NOLOAD gives a handle only when the library is already in the process, so asking does
    // not load it. That handle counts as a reference and must be closed, or the check itself would
    // keep the library loaded.
    void* h = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) ::dlclose(h);
    return h != nullptr;
}

// Runs `f` and returns a copy of the ModuleError it throws, so that a test can examine the text
// and both names. Another type of exception passes through to the test framework.
ModuleError errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ModuleError& e) {
        return e;
    }
    // ADD_FAILURE does not leave the function, so an empty error is returned and the caller's
    // expectations still run.
    ADD_FAILURE() << "no ModuleError";
    return ModuleError("", "");
}

} // namespace

TEST(Module, ProgramFolderIsWhereTheTestRuns)
{
    // canonical resolves links and relative parts, so two spellings of the same folder compare
    // equal.
    EXPECT_EQ(fs::canonical(programFolder()), fs::canonical(kTestModule.parent_path()))
        << "the test module is built beside the test program";
}

TEST(Module, LoadsFromTheProgramFolderByOldAndNewNames)
{
    const std::string stem = kTestModule.stem().string();
    std::string upper = stem;
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The last name has both stem and ending in upper case: ".DLL" is stripped ignoring case,
    // ".so" is added, and the file is then found by the lookup that ignores case.
    for (const std::string& name : {stem + ".so", stem + ".dll", stem, upper + ".DLL"}) {
        Module m = Module::load(name);
        EXPECT_EQ(m.name(), name);
        EXPECT_EQ(fs::canonical(m.file()), fs::canonical(kTestModule)) << name;
        // Prova returns 2 * x + 1, so 20 gives 41; a right result shows that the address is the
        // real function.
        EXPECT_EQ(m.entry<int(int)>("Prova")(20), 41) << name;
    }
}

TEST(Module, LoadsFromAGivenFolderWithOrWithoutTheLibPrefix)
{
    const TempFolder dir("clinora-module");
    fs::copy_file(kTestModule, dir.path() / "ClSumDyn.so");
    // Only the third candidate reaches this copy: "clacct32.dll" and "clacct32.so" are not in the
    // folder, "libclacct32.so" is.
    fs::copy_file(kTestModule, dir.path() / "libclacct32.so");
    EXPECT_EQ(Module::load(dir.path(), "ClSumDyn.dll").entry<int(int)>("Prova")(1), 3);
    EXPECT_EQ(Module::load(dir.path(), "clacct32.dll").entry<int(int)>("Prova")(2), 5);
    EXPECT_EQ(Module::loadFile(dir.path() / "ClSumDyn.so").entry<int(int)>("Prova")(0), 1);
}

TEST(Module, MissingOrBadLibraryRaisesAnErrorNamingIt)
{
    const TempFolder dir("clinora-module");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // dlopen reads the file and rejects it as no library.
    std::ofstream(dir.path() / "Rotto.so") << "non una libreria";
    struct Case
    {
        const char* name;
        const char* fragment;
    };
    // The cases fail at different stages: no candidate found, a file found but refused by dlopen,
    // and two names turned down before any lookup.
    const Case cases[] = {
        {"ClSupDyn.dll", "non trovato"},
        {"Rotto.dll", "Rotto.dll"},
        {"../Rotto.so", "non valido"},
        {"", "non valido"},
    };
    for (const auto& c : cases) {
        const ModuleError e = errorOf([&] { Module::load(dir.path(), c.name); });
        const std::string what = e.what();
        EXPECT_NE(what.find(c.fragment), std::string::npos) << c.name << ": " << what;
        EXPECT_NE(what.find(c.name), std::string::npos) << c.name << ": " << what;
        // The error carries the name as the caller gave it, "Rotto.dll", although the file tried
        // was "Rotto.so".
        EXPECT_EQ(e.library(), c.name);
        EXPECT_EQ(e.entry(), "");
    }
    const ModuleError bad = errorOf([&] { Module::loadFile(dir.path() / "Rotto.so"); });
    EXPECT_NE(std::string(bad.what()).find("Rotto.so"), std::string::npos) << bad.what();
}

TEST(Module, MissingEntryPointRaisesAnErrorNamingLibraryAndEntry)
{
    Module m = Module::load(kTestModule.filename().string());
    EXPECT_TRUE(m.has("Prova"));
    EXPECT_FALSE(m.has("Assente"));
    // has answers false for the same name, while symbol throws and fills in the entry as well as
    // the library.
    const ModuleError e = errorOf([&] { m.symbol("Assente"); });
    EXPECT_EQ(e.entry(), "Assente");
    EXPECT_EQ(e.library(), kTestModule.filename().string());
    EXPECT_NE(std::string(e.what()).find("Assente"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(kTestModule.filename().string()), std::string::npos) << e.what();
}

TEST(Module, UnloadsWhenTheLastOwnerGoes)
{
    // ASSERT stops the test here, since a library still held from elsewhere would make the later
    // checks meaningless.
    ASSERT_FALSE(loadedNow(kTestModule));
    {
        Module a = Module::loadFile(kTestModule);
        EXPECT_TRUE(loadedNow(kTestModule));
        Module b = std::move(a); // the moved-from object must not unload it
        EXPECT_TRUE(loadedNow(kTestModule));
        EXPECT_EQ(b.entry<int(int)>("Prova")(3), 7);
        // The move cleared the handle of `a`, so symbol skips dlsym and throws.
        EXPECT_THROW(a.symbol("Prova"), ModuleError) << "a moved-from module has nothing";
    }
    // Both objects are gone at the end of the block, and only `b` had a handle to close.
    EXPECT_FALSE(loadedNow(kTestModule));
}
