// The runtime folder and socket names: only a private folder of this user is used, and no name
// that comes from outside can point anywhere but into it.
#include "IpcTestSupport.h"

#include "platform/ipc/Endpoint.h"
#include "platform/ipc/IpcError.h"
#include "platform/ipc/MessageRegistry.h"
#include "platform/ipc/RuntimeFolder.h"

using namespace clinora::ipc;
namespace fs = std::filesystem;

TEST(RuntimeFolder, ComesFromXdgRuntimeDirOrFallsBackToTmp)
{
    ipctest::RuntimeSandbox sandbox;
    EXPECT_EQ(runtimeFolder(), sandbox.root() / "clinora");

    const std::string fallback = "/tmp/clinora-" + std::to_string(::geteuid());
    ::setenv("XDG_RUNTIME_DIR", "relativo/cartella", 1); // not absolute: ignored
    // The path changes with the environment between calls, so it must be worked out each time and
    // not remembered. The fallback carries the user id because /tmp is shared by all users.
    EXPECT_EQ(runtimeFolder(), fs::path(fallback));
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(runtimeFolder(), fs::path(fallback));
}

TEST(RuntimeFolder, CreatedPrivateAndRefusedWhenOthersHaveAccess)
{
    ipctest::RuntimeSandbox sandbox;
    const fs::path folder = ensureRuntimeFolder();
    struct stat st
    {
    };
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    struct Case
    {
        mode_t mode;
        bool accepted;
    };
    // Each refused mode has at least one bit within 077: 0701 & 077 leaves 01 and 0720 & 077
    // leaves 020. A single right for group or others is enough, even without read access.
    for (const Case c :
         {Case{0700, true}, Case{0777, false}, Case{0750, false}, Case{0701, false}, Case{0720, false}}) {
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (c.accepted)
            EXPECT_NO_THROW(checkFolder(folder)) << std::oct << c.mode;
        else
            EXPECT_THROW(checkFolder(folder), IpcError) << std::oct << c.mode;
    }

    // A 0777 folder is not repaired and not used: no window opens there, none is found there.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    // Written as try and catch because the message is checked as well as the type.
    try {
        Endpoint e("ORDIVA_WINDOW");
        ADD_FAILURE() << "an endpoint opened in a 0777 folder";
    } catch (const IpcError& e) {
        EXPECT_NE(std::string(e.what()).find("accessibile ad altri utenti"), std::string::npos) << e.what();
    }
    // Opening a window throws in such a folder, but searching in it only finds nothing.
    EXPECT_FALSE(findWindow("ORDIVA_WINDOW").has_value());
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0777u);
}

TEST(RuntimeFolder, LinksAndFilesAreNotFolders)
{
    ipctest::RuntimeSandbox sandbox;
    // The link's target is itself a private folder of this user, so being a link is the only
    // reason left to refuse it.
    const fs::path real = sandbox.root() / "vera";
    fs::create_directory(real);
    ::chmod(real.c_str(), 0700);
    fs::create_directory_symlink(real, sandbox.root() / "clinora");
    EXPECT_THROW(checkFolder(sandbox.root() / "clinora"), IpcError);
    EXPECT_THROW(ensureRuntimeFolder(), IpcError);

    const fs::path file = sandbox.root() / "file";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fclose(f);
    }
    ::chmod(file.c_str(), 0600);
    EXPECT_THROW(checkFolder(file), IpcError);
    EXPECT_THROW(checkFolder(sandbox.root() / "manca"), IpcError);
}

TEST(SocketNames, CaseFoldedEscapedAndBounded)
{
    EXPECT_EQ(encodeName("Ordiva_Window"), "ORDIVA_WINDOW");
    EXPECT_EQ(encodeName("ordiva_window"), encodeName("ORDIVA_WINDOW"));
    // Folding ASCII letters alone would leave à and À different and fail here.
    EXPECT_EQ(encodeName("città"), encodeName("CITTÀ"));
    // A slash would leave the folder, and a dot separates the fields of a socket file name:
    // "x.1.2" left as it is would read as a name followed by a pid and a serial.
    for (const char* hostile : {"../../etc/passwd", "a/b", "x.1.2", ".", "..", "nul\x01"}) {
        const std::string e = encodeName(hostile);
        EXPECT_EQ(e.find('/'), std::string::npos) << hostile;
        EXPECT_EQ(e.find('.'), std::string::npos) << hostile;
    }
    const std::string longA(300, 'a');
    // The names differ only in their 300th character. Simply cutting them to 40 would make them
    // equal, so the short form has to depend on the whole name.
    const std::string longB = std::string(299, 'a') + "b";
    EXPECT_LE(encodeName(longA).size(), 40u);
    EXPECT_NE(encodeName(longA), encodeName(longB));
    EXPECT_THROW(encodeName(""), IpcError);
    // The fields are kind, encoded name, pid and serial; the leading letter alone keeps a window
    // and a service of the same name apart.
    EXPECT_EQ(socketFileName(SocketKind::Window, "Morvane_Agenda", 42, 3), "w.MORVANE_AGENDA.42.3");
    EXPECT_EQ(socketFileName(SocketKind::Service, "Morvane_Agenda", 42, 3), "d.MORVANE_AGENDA.42.3");
}

TEST(MessageRegistry, NumbersArePerNameWithoutCaseInTheRegisteredRange)
{
    const unsigned a = registerMessage("CERCAPAZIENTE");
    EXPECT_GE(a, kFirstRegisteredMessage);
    EXPECT_LE(a, kLastRegisteredMessage);
    // Registering again in another case returns the existing number, and the lookup below agrees
    // with it.
    EXPECT_EQ(registerMessage("cercapaziente"), a);
    EXPECT_EQ(registeredMessage("CercaPaziente"), a);
    const unsigned b = registerMessage("CERCAPAZIENTENOM");
    EXPECT_NE(a, b);
    EXPECT_EQ(messageName(b), "CERCAPAZIENTENOM");
    EXPECT_FALSE(messageName(0x0400).has_value());
    EXPECT_FALSE(messageName(0xFFFF).has_value());
    // Looking a name up must not register it.
    EXPECT_FALSE(registeredMessage("MAI_REGISTRATO").has_value());
    EXPECT_THROW(registerMessage(""), IpcError);
    // 255 is the longest name accepted, so 256 is the first to fail.
    EXPECT_THROW(registerMessage(std::string(256, 'X')), IpcError);
    EXPECT_NO_THROW(registerMessage(std::string(255, 'X')));
}
