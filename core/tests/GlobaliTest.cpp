// The shared objects of the process: created once, never replaced.
#include "core/Globali.h"

#include "core/TestiPaziente.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/profile/IniFile.h"
#include "tests/support/SettingsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace clinora;
using namespace clinora::core;

namespace {

// Empties the globals, as at library load.
void clear()
{
    // IniziaVariabiliGlobali keeps whatever object it finds, so every pointer has to be emptied
    // here. One left over would carry its contents, or its address, into the next test.
    _PrezziStruct.reset();
    _Printer.reset();
    _intestazione.reset();
    _AnStructF.reset();
    _AnStruct.reset();
}

// Every test starts and ends with the globals empty.
class GlobaliTest : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
};

TEST_F(GlobaliTest, CreatesClearedObjects)
{
    IniziaVariabiliGlobali();
    ASSERT_TRUE(_AnStruct);
    ASSERT_TRUE(_AnStructF);
    ASSERT_TRUE(_PrezziStruct);
    EXPECT_EQ(*_AnStruct, TAnStruct{});
    EXPECT_EQ(*_AnStructF, TAnStructFiscale{});
    EXPECT_EQ(_PrezziStruct->Preventivo, 0);
    EXPECT_EQ(_PrezziStruct->MessageBar, nullptr);
    // The call creates no print settings: _Printer stays empty until other code sets it.
    EXPECT_FALSE(_Printer);
}

TEST_F(GlobaliTest, SecondCallKeepsObjectsAndContents)
{
    IniziaVariabiliGlobali();
    _AnStruct->Cognome = "ROSSI";
    _AnStructF->CognomeF = "BIANCHI";
    _PrezziStruct->Preventivo = 1000;
    // The raw addresses tell a kept object from a new one that happens to hold equal values.
    const TAnStruct* an = _AnStruct.get();
    const TPrezziStruct* prezzi = _PrezziStruct.get();

    IniziaVariabiliGlobali();
    EXPECT_EQ(_AnStruct.get(), an);
    EXPECT_EQ(_PrezziStruct.get(), prezzi);
    EXPECT_EQ(_AnStruct->Cognome, "ROSSI");
    EXPECT_EQ(_AnStructF->CognomeF, "BIANCHI");
    EXPECT_EQ(_PrezziStruct->Preventivo, 1000);
}

TEST_F(GlobaliTest, FillsOnlyWhatIsMissingAndLeavesThePrinter)
{
    // The fiscal record and the print settings exist before the call, which has to create the
    // other two objects around them and leave their texts alone.
    _AnStructF = std::make_unique<TAnStructFiscale>();
    _AnStructF->Parentela = "PADRE";
    _Printer = std::make_unique<ui::PrintSettings>();
    _Printer->printer = "Ufficio";

    IniziaVariabiliGlobali();
    EXPECT_TRUE(_AnStruct);
    EXPECT_TRUE(_PrezziStruct);
    EXPECT_EQ(_AnStructF->Parentela, "PADRE");
    ASSERT_TRUE(_Printer);
    EXPECT_EQ(_Printer->printer, "Ufficio");
}

// With a settings object, the letterhead comes from the letterhead folder of the settings.
class LetterheadTest : public clinora::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        clear();
    }
    void TearDown() override
    {
        // The globals go while the settings are still up, the reverse of the order in SetUp.
        clear();
        SettingsFixture::TearDown();
    }
};

TEST_F(LetterheadTest, WaitsForTheSettingsObject)
{
    IniziaVariabiliGlobali();
    EXPECT_FALSE(_intestazione); // nowhere to read it from yet
    _AnStruct->Cognome = "ROSSI";

    writeSettings("[Rete]\r\nAttiva=0\r\n");
    // The first line of the file holds three figures; here the 1 in second place gives Centrato.
    // The text line after it becomes riga(0).
    write("intest.txt", "0 1 0\nSTUDIO DENTISTICO BIANCHI\nVIA ROMA 1\n\n\n\n\n\n\n\n\n");
    startSettings();
    // The second call finds the patient record in place and the letterhead missing, so it fills
    // that gap and ROSSI survives.
    IniziaVariabiliGlobali();
    ASSERT_TRUE(_intestazione);
    EXPECT_EQ(_intestazione->nome(), "intest");
    EXPECT_EQ(_intestazione->riga(0), "STUDIO DENTISTICO BIANCHI");
    EXPECT_EQ(_intestazione->allineamento(), dbkit::TIntestazione::Allineamento::Centrato);
    EXPECT_EQ(_AnStruct->Cognome, "ROSSI");
    // The user's file now names the default letterhead.
    EXPECT_EQ(profile::IniFile(studio() / "ordiva.ini").readString("Intestazione default", "File"), "intest");

    const dbkit::TIntestazione* prima = _intestazione.get();
    IniziaVariabiliGlobali();
    EXPECT_EQ(_intestazione.get(), prima);
}

TEST_F(LetterheadTest, PrintsThroughTheSharedLetterhead)
{
    gdi::RecordingCanvas dc;
    gdi::Point punto{10, 20};
    EXPECT_EQ(StampaIntesStudio1linea(dc, punto, 30, nullptr, nullptr), 0); // no letterhead: nothing
    int y = 0;
    StampaIntesStudio(dc, gdi::Size{10, 10}, y, nullptr);
    EXPECT_TRUE(dc.records().empty());
    EXPECT_EQ(y, 0);
    EXPECT_EQ(punto, (gdi::Point{10, 20}));

    writeSettings("[Rete]\r\nAttiva=0\r\n");
    write("intest.txt", "1 0 0\nSTUDIO DENTISTICO BIANCHI\nVIA ROMA 1\n\n\n\n\n\n\n\n\n");
    startSettings();
    IniziaVariabiliGlobali();

    // The return value is the height passed in, 30, and the point moves down by the same amount:
    // 20 + 30 = 50.
    EXPECT_EQ(StampaIntesStudio1linea(dc, punto, 30, nullptr, nullptr), 30);
    EXPECT_EQ(punto.y, 50);
    auto testi = dc.texts();
    EXPECT_NE(std::find(testi.begin(), testi.end(), "STUDIO DENTISTICO BIANCHI"), testi.end());

    // Without this the search below could find text recorded by the one-line print instead of by
    // the full letterhead.
    dc.clearRecords();
    StampaIntesStudio(dc, gdi::Size{10, 10}, y, nullptr);
    testi = dc.texts();
    EXPECT_NE(std::find(testi.begin(), testi.end(), "VIA ROMA 1"), testi.end());
    // y was still 0 after the call without a letterhead, so a positive value shows that this print
    // moved it.
    EXPECT_GT(y, 0);
}

} // namespace
