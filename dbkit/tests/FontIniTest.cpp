// Fonts stored in the settings: the text form, the size in points whatever the device, the font dialog.
#include "dbkit/FontIni.h"
#include "dbkit/tests/PrintFixture.h"
#include "platform/profile/IniFile.h"

#include <gtest/gtest.h>

namespace clinora::dbkit::prova {
namespace {

class FontIniTest : public ImpiantoStampa
{
protected:
    // Reads the raw text under "Font", without TFontIni, so the stored unit can be checked as well
    // as the value.
    std::string salvato(const std::string& chiave) const
    {
        return profile::IniFile(luoghi.fileLocale).readString("Font", chiave);
    }
};

TEST_F(FontIniTest, TheStoredTextRoundTrips)
{
    const std::string testo = "8,0,0,0,400,0,0,0,0,0,0,0,34,MS Sans Serif";
    // The first number is a size in points when it comes from the settings; parsing leaves it as
    // it is, with no conversion to pixels.
    const gdi::LogFont f = gdi::LogFont::parseLenient(testo);
    EXPECT_EQ(f.height, 8);
    EXPECT_EQ(f.weight, 400);
    EXPECT_EQ(f.pitchAndFamily, 34);
    EXPECT_EQ(f.faceName, "MS Sans Serif");
    EXPECT_EQ(f.toText(), testo);

    profile::IniFile(luoghi.fileLocale).writeString("Font", "Elenco", testo);
    // Without device caps the object works in points. The 10 is only a default, and the saved 8
    // wins over it.
    TFontIni font("Elenco", 10, nullptr, luoghi.fileLocale);
    EXPECT_EQ(font.punti(), 8);
    ASSERT_TRUE(font.Salva());
    EXPECT_EQ(salvato("Elenco"), testo);
}

TEST_F(FontIniTest, AnySeparatorIsSkippedAndUnreadableTextGivesZeros)
{
    // After the thirteen numbers the rest of the text is the face name, so the comma inside it is
    // kept and not taken as a separator.
    const gdi::LogFont f =
        gdi::LogFont::parseLenient("-13;0;0;0;700;1;0;0;0;0;0;0;34;Times New Roman, corsivo");
    EXPECT_EQ(f.height, -13);
    EXPECT_EQ(f.weight, 700);
    EXPECT_EQ(f.italic, 1);
    EXPECT_EQ(f.faceName, "Times New Roman, corsivo");

    const gdi::LogFont guasto = gdi::LogFont::parseLenient("non è un carattere");
    EXPECT_EQ(guasto, gdi::LogFont{});
}

TEST_F(FontIniTest, WithoutASavedFontItIsMsSansSerifAtTheSizeAsked)
{
    for (int dpi : {72, 96, 120, 300, 600}) {
        SCOPED_TRACE(dpi);
        const auto caps = gdi::DeviceCaps::forPixels(1000, 1000, dpi, dpi);
        TFontIni f("Assente", 9, &caps, luoghi.fileLocale);
        EXPECT_EQ(f.font().faceName, "MS Sans Serif");
        // Pixels follow the device: 9 points give -12 at 96 dpi and -75 at 600, while punti() must
        // return 9 at every resolution, even where the pixels are rounded.
        EXPECT_EQ(f.font().height, -gdi::mulDiv(9, dpi, 72));
        EXPECT_EQ(f.font().weight, 400);
        EXPECT_EQ(f.font().pitchAndFamily, gdi::pitch::Variable | gdi::family::Swiss);
        EXPECT_EQ(f.font().charSet, 0);
        EXPECT_EQ(f.punti(), 9);
    }
    // Falling back to the default writes nothing; only Salva or a confirmed font dialog stores an
    // entry.
    EXPECT_FALSE(fs::exists(luoghi.fileLocale));
}

TEST_F(FontIniTest, ATwelvePointFontIsStoredAsTwelveAtAnyResolution)
{
    // The file is kept between rounds, so from the second one on the size comes from the entry
    // saved before. A pixel height stored by mistake would carry over and show.
    for (int dpi : {72, 96, 120, 144, 300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        const auto caps = gdi::DeviceCaps::forPixels(1000, 1000, dpi, dpi);
        TFontIni f("Stampa", 12, &caps, luoghi.fileLocale);
        ASSERT_TRUE(f.Salva());
        EXPECT_EQ(salvato("Stampa").substr(0, 3), "12,");
        // Read back for another device, the same size in points.
        const auto schermo = gdi::DeviceCaps::forPixels(800, 600, 96, 96);
        // 12 * 96 / 72 = 16. The default of 8 would give -11, so -16 proves that the saved size
        // was used.
        EXPECT_EQ(TFontIni("Stampa", 8, &schermo, luoghi.fileLocale).font().height, -16);
    }
}

TEST_F(FontIniTest, TheFontDialogStoresTheChoiceInPoints)
{
    const auto stampante = gdi::DeviceCaps::forPixels(4960, 7016, 600, 600);
    TFontIni f("Stampa Intest1", 10, &stampante, luoghi.fileLocale);

    // A cancelled dialog returns false and creates no file. It was still opened with the size in
    // points, 10, and not with the 83 pixels that 10 points take at 600 dpi.
    ui.queueCancel(ui::Dialog::Font);
    EXPECT_FALSE(f.DlgSelezionaFont());
    EXPECT_FALSE(fs::exists(luoghi.fileLocale));
    ASSERT_EQ(ui.fontRequests().size(), 1u);
    EXPECT_EQ(ui.fontRequests()[0].initial.face, "MS Sans Serif");
    EXPECT_EQ(ui.fontRequests()[0].initial.points, 10);

    ui::FontRecord scelto;
    scelto.face = "DejaVu Serif";
    scelto.points = 14;
    scelto.weight = 700;
    scelto.italic = true;
    ui.queueFont(scelto);
    EXPECT_TRUE(f.DlgSelezionaFont());
    EXPECT_EQ(salvato("Stampa Intest1"), "14,0,0,0,700,1,0,0,0,0,0,0,34,DejaVu Serif");
    // 14 * 600 / 72 = 116.7, rounded to 117, while the file keeps the plain 14.
    EXPECT_EQ(f.font().height, -117); // 14 points at 600 dpi
    EXPECT_EQ(f.font().faceName, "DejaVu Serif");
}

TEST_F(FontIniTest, ADamagedEntryLeavesTheDefaultAndCreaRefusesImpossibleSizes)
{
    struct Caso
    {
        const char* testo;
        int punti;
    };
    // A height of 99999 or 0, a weight of 5000 and an empty text all give way to the default of
    // 11. A negative height is accepted and read as its absolute value, hence 12.
    for (const Caso& c :
         {Caso{"99999,0,0,0,400,0,0,0,0,0,0,0,34,Arial", 11}, Caso{"0,0,0,0,400,0,0,0,0,0,0,0,34,Arial", 11},
          Caso{"12,0,0,0,5000,0,0,0,0,0,0,0,34,Arial", 11}, Caso{"", 11},
          Caso{"-12,0,0,0,400,0,0,0,0,0,0,0,34,Arial", 12}}) {
        SCOPED_TRACE(c.testo);
        profile::IniFile(luoghi.fileLocale).writeString("Font", "Guasto", c.testo);
        TFontIni f("Guasto", 11, nullptr, luoghi.fileLocale);
        EXPECT_EQ(f.punti(), c.punti);
    }
    // The loop's last entry, -12, is still in the file, so this object starts at 12 and not at 11.
    // The refused crea must leave that size unchanged.
    TFontIni f("Guasto", 11, nullptr, luoghi.fileLocale);
    gdi::LogFont enorme = f.fontInPunti();
    enorme.height = 5000;
    EXPECT_THROW(f.crea(enorme), gdi::GdiError);
    EXPECT_EQ(f.punti(), 12);
}

TEST_F(FontIniTest, ResizingChangesTheSizeWithoutStoringIt)
{
    TFontIni f("Elenco", 10, nullptr, luoghi.fileLocale);
    f.Ridimensiona(4);
    EXPECT_EQ(f.punti(), 14);
    // 14 - 20 would be -6; the size stops at 1.
    f.Ridimensiona(-20);
    EXPECT_EQ(f.punti(), 1);
    EXPECT_FALSE(fs::exists(luoghi.fileLocale));
}

} // namespace
} // namespace clinora::dbkit::prova
