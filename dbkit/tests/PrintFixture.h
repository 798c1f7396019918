// The fixture of the letterhead, font and preview tests: a temporary folder with the settings files the
// code reads; the shared test support in this namespace.
#pragma once

#include "dbkit/Intestazione.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace clinora::dbkit::prova {

namespace fs = std::filesystem;

using clinora::test::box;
using clinora::test::boxContaining;
using clinora::test::countPdfPages;
using clinora::test::readFile;
using clinora::test::TempFolder;
using clinora::test::writeFile;

// A practice's settings in a temporary folder: letterheads in "intestazioni", the three settings files.
class ImpiantoStampa : public ::testing::Test
{
protected:
    ImpiantoStampa()
    {
        luoghi.cartella = tmp.path() / "intestazioni";
        fs::create_directories(luoghi.cartella);
        luoghi.fileElenco = tmp.path() / "comune.ini";
        luoghi.fileUtente = tmp.path() / "utente.ini";
        luoghi.fileLocale = tmp.path() / "ordiva.ini";
    }

    TempFolder tmp{"clinora-print"};
    LuoghiIntestazione luoghi;
    ui::ScriptedUi ui;
};

} // namespace clinora::dbkit::prova
