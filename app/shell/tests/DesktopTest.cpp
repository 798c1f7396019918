// The desktop's background: the list of the page, its choice written and shown, kept across a restart;
// the preview's placement, the logo's corner; and the about box, the sheets and the dialogs of the
// settings opened offscreen, with screenshots.
#include "app/shell/AboutDlg.h"
#include "app/shell/OpzioniCartella.h"
#include "app/shell/ReteDialog.h"
#include "app/shell/SetupSfondi.h"
#include "app/shell/tests/ShellFixture.h"
#include "app/shell/views/AboutDlgView.h"
#include "app/shell/views/ImageDesktop.h"
#include "app/shell/views/Immagini.h"
#include "app/shell/views/OpzioniCartellaView.h"
#include "app/shell/views/ReteDialogView.h"
#include "app/shell/views/SetupSfondiView.h"
#include "app/shell/views/Viste.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace clinora::shell::test {
namespace {

namespace fs = std::filesystem;

// A bitmap file of the given size, white with a black square in the middle.
void bitmap(const fs::path& file, int w, int h)
{
    // The square runs from a quarter up to, but not including, three quarters of each side: for 40
    // by 30 it covers columns 10 to 29 and rows 7 to 21.
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(Qt::white);
    for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x)
            i.setPixel(x, y, qRgb(0, 0, 0));
    // The format is named because the files do not all end in ".bmp". A failed assertion leaves
    // this helper, not the caller, which goes on.
    ASSERT_TRUE(i.save(QString::fromStdString(file.string()), "BMP"));
}

// Saves what the widget draws as a PNG named after the given text. A failed save is reported
// without ending the test.
void schermata(QWidget* w, const std::string& nome)
{
    fs::create_directories(CLINORA_SCREENSHOTS);
    EXPECT_TRUE(
        w->grab().save(QString::fromStdString((fs::path(CLINORA_SCREENSHOTS) / (nome + ".png")).string())));
}

class DesktopTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, since the folders below are built under root_.
        ShellFixture::SetUp();
        dbkit::IniziaFileIni();
        sistema_ = root_ / "sfondi";
        fs::create_directories(sistema_);
        bitmap(sistema_ / "Nuvole.bmp", 40, 30);
        bitmap(sistema_ / "Prato.dib", 40, 30);
        fs::create_directories(root_ / "altro");
        bitmap(root_ / "altro" / "Mare.BMP", 100, 100);
        // Same name as a file of sistema_ but in another folder, so tests can tell entries with
        // equal names apart.
        bitmap(root_ / "altro" / "Nuvole.bmp", 400, 300);
    }
    // Reads the stored setting itself rather than the page's state, so a choice held but not yet
    // applied does not show here.
    std::string sfondo() const { return ini().readString("Desktop", "Sfondo"); }
    fs::path sistema_;
};

TEST_F(DesktopTest, ThePageListsTheSystemBitmapsAndTheStoredOneAndWritesOnlyAChoice)
{
    const std::string fuori = (root_ / "altro" / "Mare.BMP").string();
    // Written before the page is built, because the page takes the stored choice when it is
    // constructed.
    scrivi("Desktop", "Sfondo", fuori);
    std::vector<std::optional<std::string>> dati;
    TSetupSfondi p(
        {}, [&](const std::optional<std::string>& s) { dati.push_back(s); }, sistema_);
    // The empty choice comes first, then the folder's files, then the stored path since it lies
    // outside that folder. That puts Mare.BMP at index 3.
    EXPECT_EQ(p.Nomi(), (std::vector<std::string>{"(nessuno)", "Nuvole.bmp", "Prato.dib", "Mare.BMP"}));
    EXPECT_EQ(p.Percorsi().back(), fuori); // its case kept
    EXPECT_EQ(p.Scelto(), 3);
    EXPECT_EQ(p.Anteprima(), fuori);

    p.Applica(); // nothing touched: nothing written
    EXPECT_TRUE(dati.empty());

    // A second "Nuvole.bmp" added by browsing: a selection by that name takes the first.
    ui_.queueOpenFile(root_ / "altro" / "Nuvole.bmp");
    ASSERT_TRUE(p.Sfoglia());
    EXPECT_EQ(p.Scelto(), 4);
    EXPECT_EQ(ui_.openFileRequests().back().folder, sistema_);
    // The two entries named Nuvole.bmp stand at 1 and 4, and the search by name stops at 1. The
    // preview path then proves that the folder's file was meant.
    p.Seleziona("Nuvole.bmp");
    EXPECT_EQ(p.Scelto(), 1);
    EXPECT_EQ(p.Anteprima(), (sistema_ / "Nuvole.bmp").string());

    p.Seleziona("(nessuno)");
    p.Applica();
    EXPECT_EQ(sfondo(), "");
    // One call in all: the earlier Applica() made none, and choosing no picture passes nullopt
    // instead of a path.
    ASSERT_EQ(dati.size(), 1u);
    EXPECT_EQ(dati[0], std::nullopt);
}

TEST_F(DesktopTest, TheStoredPathMatchesAListedOneWhateverItsCase)
{
    // Differs from the listed file only in the case of its name. It must select entry 1 and not be
    // appended as a fourth entry.
    std::string maiuscolo = (sistema_ / "NUVOLE.BMP").string();
    scrivi("Desktop", "Sfondo", maiuscolo);
    TSetupSfondi p({}, {}, sistema_);
    EXPECT_EQ(p.Nomi().size(), 3u);
    EXPECT_EQ(p.Scelto(), 1);
}

TEST_F(DesktopTest, TheChoiceShowsOnTheDesktopAndPersistsAcrossARestart)
{
    // The views and the missing splash must be set before avvia(), which creates the windows.
    InstallaViste();
    finestre().splash = nullptr;
    avvia();
    auto* desktop = dynamic_cast<TImageDesktop*>(app_->Area());
    ASSERT_NE(desktop, nullptr);
    EXPECT_TRUE(desktop->HaSfondo()); // the prepared folder's own
    {
        // Answers the dialog in the user's place while the scope lasts: browses to a file, applies
        // it and returns true.
        const ui::ScopedDialog<TSetupSfondi> scegli([&](TSetupSfondi& p) {
            ui_.queueOpenFile(root_ / "altro" / "Mare.BMP");
            EXPECT_TRUE(p.Sfoglia());
            p.Applica();
            return true;
        });
        desktop->Impostazioni();
    }
    EXPECT_TRUE(desktop->HaSfondo());
    EXPECT_EQ(sfondo(), (root_ / "altro" / "Mare.BMP").string());
    auto* finestra = static_cast<QWidget*>(app_->Finestra()->Owner().widget);
    // Leaves a maximized state first, so that the size set next is the one in the screenshot.
    finestra->showNormal();
    finestra->resize(800, 500);
    schermata(finestra, "Clinora-desktop-sfondo");

    // The area is fetched again after the restart, as the old pointer belonged to the previous
    // run.
    riavvia();
    avvia();
    desktop = dynamic_cast<TImageDesktop*>(app_->Area());
    ASSERT_NE(desktop, nullptr);
    EXPECT_TRUE(desktop->HaSfondo());

    // A file that cannot be read: no picture, no message.
    desktop->ImpostaSfondo((root_ / "manca.bmp").string());
    EXPECT_FALSE(desktop->HaSfondo());
    EXPECT_TRUE(ui_.boxes().empty());
}

TEST(PosizioniTest, PreviewCentresSmallPicturesAndStretchesLargeOnesAndTheLogoSitsInTheCorner)
{
    // Centred by half the difference: (150 - 100) / 2 = 25 and (120 - 100) / 2 = 10.
    EXPECT_EQ(PosizioneAnteprima({100, 100}, {150, 120}), (gdi::Rect{25, 10, 125, 110}));
    // Larger than the frame both ways, so the picture is fitted to the whole frame.
    EXPECT_EQ(PosizioneAnteprima({400, 300}, {150, 120}), (gdi::Rect{0, 0, 150, 120}));
    // Too wide but not too high: it keeps its size and the left edge goes to (150 - 200) / 2 =
    // -25.
    EXPECT_EQ(PosizioneAnteprima({200, 100}, {150, 120}), (gdi::Rect{-25, 10, 175, 110})); // lower: own size
    // The bottom-right corner: 519 - 100 = 419 and 302 - 40 = 262.
    EXPECT_EQ(PosizioneLogo({100, 40}, {519, 302}), (gdi::Point{419, 262}));
}

TEST_F(DesktopTest, TheLogoIsReadWithWhiteTransparentAndTheAboutBoxShowsTheVersion)
{
    QImage logo(100, 40, QImage::Format_RGB32);
    logo.fill(Qt::white);
    logo.setPixel(50, 20, qRgb(255, 0, 0));
    // The file must be in the studio folder before the first OemImage is built, which reads it on
    // construction.
    ASSERT_TRUE(logo.save(QString::fromStdString((studio() / "oem.lgo").string()), "BMP"));
    QWidget ospite;
    OemImage senza(&ospite, 519, 302);
    EXPECT_EQ(senza.size(), QSize(519, 302));
    ASSERT_TRUE(senza.HaLogo());
    const QImage maschera = senza.Logo().mask().toImage();
    // The two mask pixels are compared with each other, so the check does not depend on which
    // index means transparent.
    EXPECT_NE(maschera.pixelIndex(0, 0), maschera.pixelIndex(50, 20)); // white left out, red kept
    OemImage misura(&ospite);
    EXPECT_EQ(misura.size(), QSize(100, 40)); // a size of 0 takes the logo's

    // On the desktop it sits in the bottom-left corner.
    TImageDesktop desktop;
    auto* w = static_cast<QWidget*>(desktop.Finestra().widget);
    w->resize(640, 480);
    w->show();
    auto* sulDesktop = w->findChild<OemImage*>("OemImage");
    ASSERT_NE(sulDesktop, nullptr);
    // Bottom-left here, unlike PosizioneLogo: x is 0 and y is 480 - 40 = 440.
    EXPECT_EQ(sulDesktop->geometry(), QRect(0, 440, 100, 40));

    AboutDlg logica({});
    EXPECT_TRUE(logica.testo.starts_with("Versione: "));
    AboutDlgView vista(logica);
    vista.show();
    auto* testo = vista.findChild<QLabel*>("200");
    ASSERT_NE(testo, nullptr);
    EXPECT_EQ(testo->text().toStdString(), logica.testo);
    ASSERT_NE(vista.findChild<OemImage*>("OemImage"), nullptr);
    schermata(&vista, "Clinora-about");
}

TEST_F(DesktopTest, TheSettingsWindowsOpenOffscreen)
{
    {
        // In each block the view is declared after its logic object, so it is destroyed first and
        // does not outlive what it refers to.
        TSetupSfondi logica({}, {}, sistema_);
        SetupSfondiView vista(logica);
        vista.show();
        EXPECT_EQ(vista.elenco()->count(), 4); // and the prepared folder's own, chosen
        // Selecting a row in the widget must reach the logic object and load the preview picture.
        vista.elenco()->setCurrentRow(1);
        EXPECT_EQ(logica.Scelto(), 1);
        EXPECT_FALSE(vista.anteprima()->Immagine().isNull());
        schermata(&vista, "Clinora-sfondo");
    }
    {
        TReteDialog logica({});
        ReteDialogView vista(logica);
        vista.show();
        vista.findChild<QCheckBox*>("101")->click();
        EXPECT_TRUE(logica.dati.rete);
        EXPECT_TRUE(logica.dati.condivisi[0]);
        schermata(&vista, "Clinora-multiutenza");
        // Built from the data the click has just changed, which is why its box 104 comes up
        // checked.
        TReteDialogAdv adv({}, logica.dati);
        ReteDialogAdvView avanzate(adv);
        avanzate.show();
        EXPECT_TRUE(avanzate.findChild<QCheckBox*>("104")->isChecked());
        schermata(&avanzate, "Clinora-multiutenza-avanzate");
    }
    {
        TImpostazioniCartella logica({});
        OpzioniCartellaView vista(logica);
        vista.show();
        EXPECT_EQ(vista.schede()->count(), 6);
        // At opening the first sheet counts as shown and valuta does not; the toolbar sheet
        // becomes shown once its tab is selected.
        EXPECT_TRUE(logica.visualizza.EMostrata());
        EXPECT_FALSE(logica.valuta.EMostrata());
        vista.schede()->setCurrentIndex(3);
        EXPECT_TRUE(logica.toolbar.EMostrata());
        // Searched from the sheet and not from the window, so a control with the same name on
        // another sheet cannot be taken.
        auto* visualizza = vista.schede()->widget(3)->findChild<QCheckBox*>("101");
        ASSERT_NE(visualizza, nullptr);
        auto* applica = vista.findChild<QPushButton*>("Applica");
        ASSERT_NE(applica, nullptr);
        EXPECT_FALSE(applica->isEnabled());
        // The click clears the box, marks the sheet as changed and enables the apply button, which
        // was disabled until then.
        visualizza->click();
        EXPECT_TRUE(applica->isEnabled());
        EXPECT_TRUE(logica.toolbar.Cambiata());
        EXPECT_FALSE(logica.toolbar.visualizza);
        schermata(&vista, "Clinora-opzioni-cartella");
    }
}

} // namespace
} // namespace clinora::shell::test
