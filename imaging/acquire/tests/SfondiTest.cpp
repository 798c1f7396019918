// The background chooser over a fixture folder: the rows and their descriptions and thumbnails, what
// the entry gives back in the caller's buffer for OK, Cancel, no choice, an emptied row and a name too
// long for the buffer, an exception inside, the window itself and the plug-in file.
#include "imaging/acquire/MostraSfondi.h"
#include "imaging/acquire/Selectsfondodlg.h"
#include "imaging/acquire/views/SelectsfondoView.h"
#include "platform/module/Module.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/TempFolder.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

namespace clinora::imaging {
namespace {

namespace fs = std::filesystem;

void bitmap(const fs::path& file, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
}

// A folder of backgrounds: a large picture with a long description, a small one (upper-case extension)
// with a short one, a file that is no picture, and files that are no candidates.
struct Sfondi : ::testing::Test
{
    void SetUp() override
    {
        bitmap(folder / "arcata.bmp", 800, 200);
        test::writeFile(folder / "arcata.inf", lunga);
        bitmap(folder / "Bocca.BMP", 30, 20);
        test::writeFile(folder / "Bocca.inf", "Bocca intera");
        test::writeFile(folder / "rotto.bmp", "not a bitmap");
        test::writeFile(folder / "rotto.inf", "mai mostrato");
        bitmap(folder / "altro.png.txt", 5, 5);
        fs::create_directory(folder / "cartella.bmp");
    }

    // MOSTRASFONDI over `cartella` with `runner` in place of the window; the buffer's 261st byte
    // checks that nothing is written past the 260 of the contract.
    int mostra(const std::string& cartella, ui::Dialogs::Runner<TForm2> runner)
    {
        const ui::ScopedDialog<TForm2> finestra(std::move(runner));
        buffer.fill('#');
        std::memcpy(buffer.data(), cartella.c_str(), cartella.size() + 1);
        const int r = MOSTRASFONDI(buffer.data(), nullptr);
        EXPECT_EQ(buffer.back(), '#');
        return r;
    }
    std::string testo() const { return buffer.data(); }

    test::TempFolder folder{"clinora-sfondi"};
    const std::string lunga = std::string(256, 'a') + "CODA";
    std::array<char, kBufferSfondo + 1> buffer{};
    ui::ScriptedUi ui;
};

TEST_F(Sfondi, ListsEveryBitmapWithItsDescriptionAndThumbnail)
{
    TForm2 f;
    f.Cartella = folder.string();
    f.FormShow();
    ASSERT_EQ(f.Righe.size(), 3U);
    EXPECT_EQ(f.Riga, 0);

    EXPECT_EQ(f.Righe[0].File, "arcata.bmp");
    EXPECT_EQ(f.Righe[0].Informazioni, std::string(256, 'a')); // only the first 256 bytes
    EXPECT_EQ(f.Righe[0].Immagine.size(), QSize(207, 52));     // shrunk into 247 - 40 by 150 - 40, 4:1 kept

    EXPECT_EQ(f.Righe[1].File, "Bocca.BMP");
    EXPECT_EQ(f.Righe[1].Informazioni, "Bocca intera");   // exactly its own text
    EXPECT_EQ(f.Righe[1].Immagine.size(), QSize(30, 20)); // a small picture is not enlarged

    // The picture that cannot be read empties its row; the listing went on past it.
    EXPECT_EQ(f.Righe[2].File, "");
    EXPECT_EQ(f.Righe[2].Informazioni, "");
    EXPECT_TRUE(f.Righe[2].Immagine.isNull());

    // A Windows-1252 description and a stored path with backslashes.
    test::writeFile(folder / "Bocca.inf", "Arcata superiore \xE8 intera");
    f.Cartella = folder.string();
    f.AggiungiRigaSfondo("Bocca.BMP", 4);
    ASSERT_EQ(f.Righe.size(), 5U);
    EXPECT_EQ(f.Righe[4].Informazioni, "Arcata superiore è intera");
    EXPECT_EQ(f.Righe[3].File, ""); // the row between stays blank
}

TEST_F(Sfondi, OkGivesBackTheChosenNameAndNothingElseChangesTheBuffer)
{
    const std::string cartella = folder.string();
    // OK on the second row.
    EXPECT_EQ(mostra(cartella,
                     [](TForm2& f) {
                         f.Riga = 1;
                         return true;
                     }),
              1);
    EXPECT_EQ(testo(), "Bocca.BMP");

    struct Caso
    {
        const char* cosa;
        std::string cartella;
        ui::Dialogs::Runner<TForm2> runner;
    };
    const std::vector<Caso> casi = {
        {"Cancel", cartella, [](TForm2&) { return false; }},
        {"OK with no row selected", cartella,
         [](TForm2& f) {
             f.Riga = -1;
             return true;
         }},
        {"OK on the emptied row", cartella,
         [](TForm2& f) {
             f.Riga = 2;
             return true;
         }},
        {"OK on a folder without pictures", (folder / "cartella.bmp").string(),
         [](TForm2& f) {
             EXPECT_TRUE(f.Righe.empty());
             return true;
         }},
        {"OK on a folder that is not there", (folder / "manca").string(), [](TForm2&) { return true; }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        EXPECT_EQ(mostra(c.cartella, c.runner), 0);
        EXPECT_EQ(testo(), c.cartella); // never an empty name or a cut one
    }
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(Sfondi, NameLongerThanTheBufferIsRefusedNotCut)
{
    const std::string cartella = folder.string();
    for (const std::size_t n : {kBufferSfondo - 1, kBufferSfondo}) {
        const std::string nome = std::string(n - 4, 'x') + ".bmp";
        const auto scegli = [&nome](TForm2& f) {
            f.Righe[0].File = nome; // longer than a name on this file system can be
            f.Riga = 0;
            return true;
        };
        if (n < kBufferSfondo) {
            EXPECT_EQ(mostra(cartella, scegli), 1);
            EXPECT_EQ(testo(), nome);
        } else {
            ui.expect(test::boxContaining("Seleziona Sfondo", "troppo lungo"));
            EXPECT_EQ(mostra(cartella, scegli), 0);
            EXPECT_EQ(testo(), cartella);
        }
    }
    EXPECT_EQ(ui.pendingAnswers(), 0U);
}

TEST_F(Sfondi, ExceptionInsideIsToldAndAnswersZero)
{
    ui.expect(test::box("Seleziona Sfondo", "finestra non disponibile"));
    EXPECT_EQ(mostra(folder.string(),
                     [](TForm2&) -> bool { throw std::runtime_error("finestra non disponibile"); }),
              0);
    EXPECT_EQ(testo(), folder.string());
    EXPECT_EQ(MOSTRASFONDI(nullptr, nullptr), 0);
}

TEST_F(Sfondi, WindowShowsTheGridAndTakesTheSelectedRow)
{
    TForm2 f;
    f.Cartella = folder.string();
    f.FormShow();
    SelectsfondoView view(f);
    EXPECT_EQ(view.windowTitle(), "Seleziona Sfondo");
    QTableWidget* g = view.griglia();
    ASSERT_EQ(g->rowCount(), 3);
    ASSERT_EQ(g->columnCount(), 4);
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), "File");
    EXPECT_EQ(g->horizontalHeaderItem(2)->text(), "Informazioni");
    EXPECT_EQ(g->horizontalHeaderItem(3)->text(), "Immagine");
    EXPECT_EQ(g->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(g->item(1, 1)->text(), "Bocca.BMP");
    EXPECT_EQ(g->item(1, 2)->text(), "Bocca intera");
    EXPECT_NE(qobject_cast<QLabel*>(g->cellWidget(0, 3)), nullptr);
    EXPECT_EQ(g->cellWidget(2, 3), nullptr); // the emptied row has no picture
    EXPECT_EQ(g->rowHeight(0), 150);

    view.show();
    const fs::path cartella = CLINORA_SCREENSHOTS;
    fs::create_directories(cartella);
    EXPECT_TRUE(
        view.grab().save(QString::fromStdString((cartella / "seleziona-sfondo.png").string()), "PNG"));

    g->selectRow(1);
    view.accept();
    EXPECT_EQ(f.Riga, 1);
    g->clearSelection();
    view.accept();
    EXPECT_EQ(f.Riga, -1);
}

TEST(Plugin, LoadsByNameWithTheChooser)
{
    const module::Module m = module::Module::load(module::programFolder(), "climg5");
    EXPECT_TRUE(m.has("MOSTRASFONDI"));
}

} // namespace
} // namespace clinora::imaging
