// The text export of a document's lines: the file byte for byte against a stored one (Windows-1252, CR
// LF, rules as empty lines, the column after a comma without points), the save dialog's request and the
// documents folder it starts in, and the failures: a cancelled dialog, a folder that refuses the file
// and a write cut short, each leaving no file behind.
#include "accounting/EsportaTesto.h"

#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace clinora::accounting::test {
namespace {

namespace fs = std::filesystem;
using clinora::test::readFile;

const std::vector<std::string> kRighe{
    "Prestazioni da fare\tPrezzo",
    "^L",
    "Estrazione su 18\t1.250,50",
    "Igiene orale (AB)\t  ",
    "Corona in ceramica su 11 12\t150.000",
    "Nota: perché sì — pagamento in €",
    "Ponte su 3 à ✓\t0",
    "",
    "Totale parziale\t1.400.500,75",
    "a\tb\tc.d",
    "^ altro",
    "Descrizione senza colonna",
};

std::string atteso()
{
    return readFile(fs::path(CLINORA_TEST_DATA) / "esportazione.txt");
}

std::vector<fs::path> contenuto(const fs::path& cartella)
{
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(cartella))
        out.push_back(e.path());
    return out;
}

TEST(EsportaTestoTest, TheFileMatchesTheStoredOneByteForByte)
{
    ASSERT_FALSE(atteso().empty());
    EXPECT_EQ(TestoEsportazione(kRighe), atteso());
    EXPECT_EQ(TestoEsportazione({}), "Campo Descrizione,Campo prezzo\r\n");
    // The column is taken to 79 characters before its points go.
    const std::string colonna = std::string(78, '1') + ".234";
    EXPECT_EQ(TestoEsportazione({"x\t" + colonna}),
              "Campo Descrizione,Campo prezzo\r\nx," + std::string(78, '1') + "\r\n");
    EXPECT_EQ(TogliPunti("1.234.567,50"), "1234567,50");
    EXPECT_EQ(TogliPunti("..."), "");
}

TEST(EsportaTestoTest, WritesTheChosenFileAfterTheSaveDialog)
{
    const clinora::test::TempFolder casa("clinora-acct");
    fs::create_directories(casa / "cfg");
    fs::create_directories(casa / "Documenti");
    clinora::test::writeFile(casa / "cfg" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n");
    const clinora::test::ScopedEnv home("HOME", casa.string());
    const clinora::test::ScopedEnv config("XDG_CONFIG_HOME", (casa / "cfg").string());
    EXPECT_EQ(CartellaEsportazione(), casa / "Documenti");

    clinora::test::RecordingUi ui;
    const fs::path file = casa / "Documenti" / "fattura.txt";
    clinora::test::writeFile(file,
                             "vecchio contenuto, più lungo del nuovo per vedere che non ne resta nulla");
    ui.files.push_back(file);
    EXPECT_TRUE(EsportaTesto({}, kRighe));
    EXPECT_EQ(readFile(file), atteso());
    EXPECT_TRUE(ui.boxes.empty());
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const ui::FileRequest& r = ui.fileRequests[0];
    EXPECT_EQ(r.folder, casa / "Documenti");
    EXPECT_EQ(r.fileName, "");
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].description, "File Testo");
    EXPECT_EQ(r.filters[0].patterns, std::vector<std::string>{"*.txt"});
    EXPECT_EQ(r.defaultSuffix, "txt");
    EXPECT_TRUE(r.confirmOverwrite);
    EXPECT_EQ(contenuto(casa / "Documenti"), std::vector<fs::path>{file});

    // Without a documents folder the home folder is proposed.
    fs::remove_all(casa / "Documenti");
    EXPECT_EQ(CartellaEsportazione(), casa.path());

    // Cancelled: nothing written, nothing said.
    EXPECT_FALSE(EsportaTesto({}, kRighe));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(fs::exists(casa / "fattura.txt"));
}

TEST(EsportaTestoTest, AFolderThatRefusesTheFileIsToldAndLeavesNothing)
{
    const clinora::test::TempFolder cartella("clinora-acct");
    const fs::path chiusa = cartella / "chiusa";
    fs::create_directories(chiusa);
    fs::permissions(chiusa, fs::perms::owner_read | fs::perms::owner_exec);
    // The superuser writes anywhere on disk; the process file system refuses it too.
    const fs::path file =
        ::geteuid() == 0 ? fs::path("/proc/clinora-esportazione.txt") : chiusa / "fattura.txt";
    clinora::test::RecordingUi ui;
    ui.files.push_back(file);
    EXPECT_FALSE(EsportaTesto({}, kRighe));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Errore nella creazione del file " + file.string());
    EXPECT_EQ(ui.boxes[0].caption, "Errore");
    EXPECT_EQ(ui.boxes[0].buttons, ui::Buttons::Ok);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(contenuto(chiusa).empty());
    fs::permissions(chiusa, fs::perms::owner_all);
}

TEST(EsportaTestoTest, AWriteCutShortLeavesNoPartialFile)
{
    const clinora::test::TempFolder cartella("clinora-acct");
    const fs::path file = cartella / "fattura.txt";
    clinora::test::RecordingUi ui;
    ui.files.push_back(file);
    bool esito = true;
    {
        // Files of this process may hold 16 bytes: the header alone is longer. The signal of a write past
        // the limit is ignored, so that the write fails as a full disk's would.
        rlimit prima{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &prima), 0);
        rlimit piccolo = prima;
        piccolo.rlim_cur = 16;
        const auto segnale = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &piccolo), 0);
        esito = EsportaTesto({}, kRighe);
        ::setrlimit(RLIMIT_FSIZE, &prima);
        std::signal(SIGXFSZ, segnale);
    }
    EXPECT_FALSE(esito);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Errore nella creazione del file " + file.string());
    EXPECT_TRUE(contenuto(cartella).empty());
}

} // namespace
} // namespace clinora::accounting::test
