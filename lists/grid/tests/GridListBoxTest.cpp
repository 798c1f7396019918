// The list box widget offscreen: rows painted as a grid under the header, a boundary dragged with the
// mouse in the header and saved when the dialog closes with OK (and not on Cancel), SetTabs emptying the
// list, the header kept in step with horizontal scrolling, and the printout reading the widget's rows.
#include "lists/grid/views/GridListBox.h"

#include "lists/grid/ElencoPrintout.h"
#include "tests/support/TempFolder.h"

#include "platform/gdi/RecordingCanvas.h"
#include "platform/profile/IniFile.h"

#include <QDialog>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace clinora::grid::test {
namespace {

class GridListBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&dialogo);
        lista = new TGridListBox(&dialogo);
        layout->addWidget(lista);
        lista->setChiave("Cronologia");
        lista->colonne().setFileImpostazioni(file_);
        lista->InitTabs({60, 120, 160}, std::vector<int>{0, 1, 2}, "Data\tDente\tTerapia\t");
        for (int i = 0; i < 5; ++i)
            lista->AggiungiRiga("01/02/2024\t" + std::to_string(11 + i) + "\tOtturazione\t");
        dialogo.resize(400, 240);
        dialogo.show();
        QCoreApplication::processEvents();
    }

    std::optional<std::string> salvato() const { return profile::IniFile(file_).find("Grid", "Cronologia"); }
    // Drags the header's boundary at `da` to `a` (header coordinates).
    void trascina(int da, int a)
    {
        TMyControl* h = lista->header();
        QTest::mouseMove(h, {da, 10});
        QTest::mousePress(h, Qt::LeftButton, {}, {da, 10});
        QTest::mouseMove(h, {(da + a) / 2, 10});
        QTest::mouseMove(h, {a, 10});
        QTest::mouseRelease(h, Qt::LeftButton, {}, {a, 10});
    }

    clinora::test::TempFolder folder_{"clinora-gridbox"};
    std::filesystem::path file_ = folder_ / "utente.ini";
    QDialog dialogo;
    TGridListBox* lista = nullptr;
};

TEST_F(GridListBoxTest, RowsArePaintedAsAGridUnderTheHeader)
{
    TMyControl* h = lista->header();
    ASSERT_TRUE(h);
    const QRect v = lista->viewport()->geometry();
    EXPECT_EQ(h->geometry(), QRect(v.left() - 1, v.top() - 20, v.width() + 1, 20));
    EXPECT_EQ(lista->ContaRighe(), 5);
    EXPECT_EQ(lista->Riga(1), "01/02/2024\t12\tOtturazione\t");
    EXPECT_EQ(lista->Riga(9), "");

    const QImage foto = dialogo.grab().toImage();
    const std::filesystem::path cartella = CLINORA_SCREENSHOTS;
    std::filesystem::create_directories(cartella);
    EXPECT_TRUE(foto.save(QString::fromStdString((cartella / "grid-list-box.png").string())));
    // A gray grid line at the first boundary of the first row.
    const QPoint riga = lista->viewport()->mapTo(&dialogo, QPoint(60, lista->altezzaRiga() / 2));
    EXPECT_EQ(foto.pixelColor(riga), QColor(128, 128, 128));
    // The header's black bottom line.
    const QPoint fondo = h->mapTo(&dialogo, QPoint(30, 19));
    EXPECT_EQ(foto.pixelColor(fondo), QColor(0, 0, 0));
}

TEST_F(GridListBoxTest, ADraggedBoundaryIsSavedOnOkOnly)
{
    trascina(120, 135);
    EXPECT_EQ(lista->Colonne().posizioni(), (std::vector<int>{60, 135, 175}));
    EXPECT_EQ(lista->header()->confine(), -1);
    dialogo.reject();
    EXPECT_FALSE(salvato().has_value());

    dialogo.show();
    QCoreApplication::processEvents();
    dialogo.accept();
    EXPECT_EQ(salvato(), "60 135 175 ");
}

TEST_F(GridListBoxTest, SetTabsEmptiesTheListAndKeepsTheColumnsOfTheSameTitles)
{
    trascina(160, 200);
    lista->SetTabs({10, 20, 30}, std::nullopt, "Data\tDente\tTerapia\t");
    EXPECT_EQ(lista->ContaRighe(), 0);
    EXPECT_EQ(lista->Colonne().posizioni(), (std::vector<int>{60, 120, 200}));
    lista->AddTab(50, 0, "Note");
    EXPECT_EQ(lista->Colonne().testata(), "Data\tDente\tTerapia\tNote\t");
}

TEST_F(GridListBoxTest, TheHeaderScrollsWithTheList)
{
    lista->InitTabs({300, 600, 900}, std::nullopt, "a\tb\tc\t");
    QCoreApplication::processEvents();
    QScrollBar* barra = lista->horizontalScrollBar();
    ASSERT_GT(barra->maximum(), 0);
    barra->setValue(250);
    EXPECT_EQ(lista->header()->scorrimento(), 250);
    // The boundary at 300 is now under x = 50 of the header.
    QTest::mouseMove(lista->header(), {50, 10});
    EXPECT_EQ(lista->header()->confine(), 0);
}

TEST_F(GridListBoxTest, ThePrintoutReadsTheWidgetsRows)
{
    gdi::Size m1{50, 50}, m2{50, 50};
    TElencoStruct impostazioni;
    impostazioni.titolo = "Cronologia";
    TElencoPrintout p("Elenco", m1, m2, *lista, impostazioni);
    gdi::RecordingCanvas canvas(gdi::DeviceCaps::forPixels(800, 1000));
    p.setPrintParams(&canvas, {800, 1000});
    gdi::Rect r{};
    p.printPage(1, r, gdi::kPrintAll);
    const std::vector<std::string> testi = canvas.texts();
    EXPECT_EQ(std::ranges::count(testi, "Otturazione"), 5);
    EXPECT_EQ(std::ranges::count(testi, "Terapia"), 1);
}

} // namespace
} // namespace clinora::grid::test
