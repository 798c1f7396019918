// Test main for suites that need widgets: one QApplication for the whole run, offscreen on a screen of
// 1366 x 768 (the smallest a surgery's front desk has), with Qt's own texts in Italian as the programs
// show them, and only the fonts of cmake/fonts.conf (also when the program is run without CTest).
#include "platform/ui/qt/ItalianTexts.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv)
{
    const char* piattaforma = std::getenv("QT_QPA_PLATFORM");
    if (!piattaforma || std::string(piattaforma) == "offscreen")
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" CLINORA_OFFSCREEN_SCREEN, 1);
    // The fonts' configuration sits beside the screen's.
    const std::string schermo = CLINORA_OFFSCREEN_SCREEN;
    setenv("FONTCONFIG_FILE", (schermo.substr(0, schermo.rfind('/') + 1) + "fonts.conf").c_str(), 1);
    QApplication app(argc, argv);
    clinora::ui::installItalianTexts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
