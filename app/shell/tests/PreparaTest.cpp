// The working folder of `make run`: a practice of today (euro, one operator, the treatment kinds, a
// letterhead, a chart background with its zone files, a starter price list, one agenda with working
// hours, the desktop's pictures), kept as it is when prepared again, and the machine's registry hive
// left alone both by the preparer and by the script that starts the suite.
#include "agenda/AgendaIni.h"
#include "agenda/OrariNonAttivi.h"
#include "app/shell/ListinoIniziale.h"
#include "app/shell/PreparaDati.h"
#include "core/Casse.h"
#include "core/CodiciRec.h"
#include "core/FileDBCod.h"
#include "dbkit/FileIni.h"
#include "dbkit/FontClinica.h"
#include "dbkit/MotoreDB.h"
#include "platform/gdi/Picture.h"
#include "platform/path/Path.h"
#include "platform/process/Process.h"
#include "platform/profile/IniFile.h"
#include "platform/registry/Registry.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSession.h"
#include "tools/zones/FileNomiZone.h"
#include "tools/zones/FileZone.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace clinora::shell::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kChiaveRisorse = "Software\\Morvane Software\\Common Resources";

class PreparaTest : public ::testing::Test
{
protected:
    PreparaTest()
        : hives_(root_ / "config", root_ / "machine.ini"),
          motore_("CLINORA_ENGINE_CONFIG", (root_ / "engine.cfg").string())
    {
    }
    void TearDown() override
    {
        dbkit::DestroyMotoreDB();
        dbkit::dropFileIni();
    }
    fs::path studio() const { return root_ / "studio"; }
    profile::IniFile ini() const { return profile::IniFile(studio() / "ordiva.ini"); }
    void prepara()
    {
        const EsitoPreparazione esito = PreparaCartellaDati(studio());
        ASSERT_TRUE(esito.ok) << esito.errore;
    }
    // Every file of the folder but the engine's lock folder, with its bytes.
    std::map<fs::path, std::string> fotografia() const
    {
        std::map<fs::path, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(studio()))
            if (e.is_regular_file() && fs::relative(e.path(), studio()).begin()->string() != kCartellaLock)
                out[fs::relative(e.path(), studio())] = clinora::test::readFile(e.path());
        return out;
    }

    clinora::test::TempFolder root_{"clinora-prepara"};
    clinora::test::RedirectedRegistry hives_;
    clinora::test::ScopedEnv motore_;
};

TEST_F(PreparaTest, APracticeOfTodayInEuroWithOneOperatorKindsAndALetterhead)
{
    prepara();
    const profile::IniFile f = ini();
    EXPECT_EQ(f.readInt("Valuta", "Euro", 0), 1); // the readers ask in this case
    EXPECT_EQ(f.readInt("Valuta", "lire", 1), 0);
    EXPECT_EQ(f.readString("Operatori", "0"), "00 - Medico 1");
    EXPECT_EQ(f.readString("Operatori", "1"), "");
    EXPECT_EQ(f.readString("Intestazione default", "File"), "intest");
    EXPECT_EQ(f.readString("DeskTop", "Grafico clinica"), "sc1.bmp");
    // the tills and the accounts that the suppliers' window lists
    EXPECT_EQ(f.entries("Descrizione casse"), core::CassePredefinite());
    EXPECT_EQ(f.entries("Conti Costo"), core::ContiCostoPredefiniti());
    EXPECT_EQ(f.entries("Conti ricavo"), core::ContiRicavoPredefiniti());

    // The kinds the price list's codes carry, as the chart's fonts read them.
    const dbkit::TFontClinica tipi(studio() / "ordiva.ini", 96);
    ASSERT_EQ(tipi.size(), TipologieIniziali().size());
    EXPECT_NE(tipi.trova("CO"), nullptr);
    EXPECT_NE(tipi.trova("EN"), nullptr);

    // The letterhead: left aligned, the practice's name first, ten lines.
    const std::string intestazione = clinora::test::readFile(studio() / "intest.txt");
    EXPECT_TRUE(intestazione.starts_with("1 0 0\nStudio Odontoiatrico")) << intestazione;
    EXPECT_EQ(std::count(intestazione.begin(), intestazione.end(), '\n'), 11);

    // The desktop's background (named with its full path) and the logo are pictures.
    const fs::path sfondo = path::toNative(f.readString("Desktop", "Sfondo"));
    EXPECT_EQ(sfondo, studio() / kSfondoDesktopIniziale);
    EXPECT_GT(gdi::Picture::load(sfondo).width(), 1000);
    EXPECT_GT(gdi::Picture::load(studio() / kLogoIniziale).width(), 0);
}

TEST_F(PreparaTest, TheChartBackgroundHasItsZoneAndNamesFiles)
{
    prepara();
    const fs::path sfondo = studio() / "sc1.bmp";
    EXPECT_GT(gdi::Picture::load(sfondo).width(), 0);
    const zones::FileZone z = zones::CaricaZone(zones::PercorsoZone(sfondo));
    EXPECT_EQ(z.zone.size(), zones::kNomiZone);
    EXPECT_EQ(z.righeErrate, 0u);
    const zones::FileNomiZone n = zones::LeggiNomiZone(zones::PercorsoNomi(sfondo));
    EXPECT_TRUE(n.esiste);
    EXPECT_EQ(n.nomi, zones::NomiPredefiniti().nomi);
    // Written as the editor writes them: CR LF.
    EXPECT_NE(clinora::test::readFile(zones::PercorsoZone(sfondo)).find("\r\n"), std::string::npos);
}

TEST_F(PreparaTest, ThePlugInsFindTheirReportTablesEmpty)
{
    prepara();
    auto sessione = clinora::test::startTestSession(root_ / "lock", root_ / "priv");
    ASSERT_TRUE(sessione);
    const std::pair<const char*, std::vector<std::string>> tabelle[] = {
        {"riepcont.DB", {"Tipo", "Nome", "Report"}},
        {"IntestRiep.db", {"Nome", "Intestazione"}},
        {"fornitori.db", {"Tipo", "Nome", "Report"}}};
    for (const auto& [nome, campi] : tabelle) {
        const fs::path file = studio() / "report" / nome;
        std::vector<engine::FieldDesc> descrittori;
        ASSERT_EQ(sessione->fieldDescriptors(file.string(), &descrittori), 0) << file;
        std::vector<std::string> nomi;
        for (const auto& d : descrittori)
            nomi.push_back(d.name);
        EXPECT_EQ(nomi, campi) << nome;
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(sessione->openTable(file.string(), &c), 0);
        std::int64_t righe = -1;
        ASSERT_EQ(c->recordCount(&righe), 0);
        EXPECT_EQ(righe, 0) << nome;
    }
    clinora::test::stopTestSession(sessione);
}

TEST_F(PreparaTest, TheStarterPriceListHoldsExampleCodesInEuro)
{
    prepara();
    dbkit::IniziaFileIni(studio().string(), dbkit::HiveRootDir::SoloUtente);
    ASSERT_TRUE(dbkit::ApriMotoreDB(false));
    core::TFileDBCod listino(dbkit::GetphDb());
    ASSERT_TRUE(listino.ApriFileDBCod((studio() / "codici" / kListinoIniziale).string()));
    std::set<std::string> tipi;
    for (const auto& [codice, descrizione] : TipologieIniziali())
        tipi.insert(codice);
    std::set<std::string> letti;
    ASSERT_TRUE(listino.gotoBegin());
    core::TCodiciRec r;
    while (listino.IsRecord(r, "CO")) {
        SCOPED_TRACE(r.Terapia);
        letti.insert(r.Terapia);
        EXPECT_EQ(r.Valuta, "E");
        EXPECT_EQ(core::ErrorePrezzo(r.Prezzo, r.Valuta), std::nullopt) << r.Prezzo;
        EXPECT_FALSE(r.Descrizione.empty());
        EXPECT_FALSE(r.Tempo.empty());
        EXPECT_TRUE(tipi.contains(r.Tipo)) << r.Tipo;
        EXPECT_EQ(r.Progressivo, 0);
    }
    EXPECT_GE(letti.size(), 40u);
    EXPECT_EQ(letti.size(), CodiciIniziali().size());
    EXPECT_TRUE(letti.contains("ESEMP")); // the list says its prices are examples
}

TEST_F(PreparaTest, OneAgendaWorksMondayToFridayNineToOneAndTwoToSeven)
{
    prepara();
    agenda::AzzeraCartelleAgende(studio().string());
    const profile::IniFile definizioni(path::toNative(agenda::FileDefinizioniAgende()));
    EXPECT_EQ(path::toNative(agenda::FileDefinizioniAgende()), studio() / "agenda.ini");
    EXPECT_EQ(
        path::toNative(agenda::PercorsoTabellaAgenda(definizioni.readString("Agenda", kAgendaIniziale))),
        studio() / "agenda" / kTabellaAgendaIniziale);
    EXPECT_TRUE(fs::is_regular_file(studio() / "agenda" / kTabellaAgendaIniziale));
    EXPECT_EQ(definizioni.readString("Orari", "Ora Iniziale"), "09:00");
    EXPECT_EQ(definizioni.readString("Orari", "Ora Finale"), "19:00");
    for (int g = 0; g < 7; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(definizioni.readInt("Giorni", std::to_string(g), 1), g < 5 ? 1 : 0);
        const agenda::OrariNonAttivi chiusi =
            agenda::OrariNonAttivi::Leggi(definizioni.readString(std::to_string(g), kAgendaIniziale), {}, 30);
        EXPECT_EQ(chiusi.NonAttivo(13 * 60 + 30), g < 5);
        EXPECT_FALSE(chiusi.NonAttivo(12 * 60 + 30));
        EXPECT_FALSE(chiusi.NonAttivo(14 * 60));
    }
    agenda::AzzeraCartelleAgende();
}

TEST_F(PreparaTest, PreparingTwiceLeavesTheFirstOnesDataAsItWas)
{
    prepara();
    // The user's own changes after the first start: a setting, the zones, a picture removed.
    ASSERT_TRUE(ini().writeString("Valuta", "Convert", "1936,3"));
    clinora::test::writeFile(zones::PercorsoZone(studio() / "sc1.bmp"), "; zone mie\r\n");
    fs::remove(studio() / kLogoIniziale);
    const auto prima = fotografia();
    const EsitoPreparazione seconda = PreparaCartellaDati(studio());
    ASSERT_TRUE(seconda.ok) << seconda.errore;
    EXPECT_TRUE(seconda.creati.empty());
    EXPECT_EQ(fotografia(), prima);
}

TEST_F(PreparaTest, PreparingWritesRootDirToTheUserHiveAloneNeverTheMachines)
{
    // The machine hive can be written here, as it can when the preparer runs as root.
    registry::Registry(registry::Hive::LocalMachine).writeString("Software\\Altro", "x", "1");
    prepara();
    EXPECT_EQ(registry::Registry(registry::Hive::LocalMachine).readString(kChiaveRisorse, "RootDir"),
              std::nullopt);
    EXPECT_EQ(registry::Registry(registry::Hive::CurrentUser).readString(kChiaveRisorse, "RootDir"),
              studio().string());
}

// `make run` starts the program with the machine hive kept in the working folder, unless the caller
// names one: a program stand-in tells which file it was given.
TEST_F(PreparaTest, MakeRunKeepsTheMachineHiveInTheWorkingFolder)
{
    const fs::path bin = root_ / "build" / "bin";
    fs::create_directories(bin);
    clinora::test::writeFile(bin / "clinora-prepara", "#!/bin/sh\nexit 0\n");
    clinora::test::writeFile(bin / "Clinora",
                             "#!/bin/sh\nprintf '%s' \"$CLINORA_MACHINE_REGISTRY\" > hive\n");
    for (const char* p : {"clinora-prepara", "Clinora"})
        fs::permissions(bin / p, fs::perms::owner_all);
    const fs::path var = root_ / "var";
    for (const std::optional<std::string>& dato :
         {std::optional<std::string>{}, std::optional<std::string>{"/x/y.ini"}}) {
        const clinora::test::ScopedEnv macchina("CLINORA_MACHINE_REGISTRY", dato);
        process::Command c;
        c.arguments = {std::string(CLINORA_SORGENTI) + "/scripts/run", (root_ / "build").string(),
                       var.string()};
        process::Process run = process::Process::start(c);
        const auto fine = run.wait(60s);
        ASSERT_TRUE(fine);
        ASSERT_EQ(fine->code, 0);
        EXPECT_EQ(clinora::test::readFile(var / "hive"),
                  dato ? *dato : (var / "registro-macchina.ini").string());
    }
}

} // namespace
} // namespace clinora::shell::test
