// The data of a workstation of the old program, as a surgery brings it: drive C: holding
// "CLINORA\DATI\ROSSI.DB" with its clinical, folders and accounting tables, and the price list
// "CLINORA\CODICI\STANDARD.DB", all Paradox tables with names in upper case and a row or two of
// Windows-1252 texts each, and the settings that name them with backslash paths. Tests of the
// archive set and of the program's start on a copied folder share it.
#pragma once

#include "tests/support/ParadoxWriter.h"
#include "tests/support/TabelleFixture.h"

#include <filesystem>
#include <string>

namespace clinora::test {

struct OldWorkstation
{
    // The RTF note of the folders table's memo field, with its terminating NUL as the old program kept it.
    std::string nota;
    // The "ordiva.ini" text that names the tables.
    std::string impostazioni;
};

// Writes the tables under `disco` (the folder that stands for drive C:). Fails the test on a write error.
inline OldWorkstation writeOldWorkstation(const std::filesystem::path& disco)
{
    using namespace std::string_literals;
    namespace px = engine::test;
    namespace tab = dbkit::test;
    const std::filesystem::path dati = disco / "CLINORA" / "DATI";
    for (const char* sotto : {"CLINICA", "CARTELLE", "CONTAB"})
        std::filesystem::create_directories(dati / sotto);
    std::filesystem::create_directories(disco / "CLINORA" / "CODICI");

    // Tables of the current layouts, keyed as the old program keyed them.
    auto tabella = [](const std::vector<tab::CampoAtteso>& campi, int chiavi,
                      std::vector<std::vector<std::pair<int, engine::Value>>> righe) {
        px::ParadoxTable t;
        for (const auto& c : campi)
            t.fields.push_back({0, c.nome, c.tipo, c.larghezza, {}});
        t.keyFields = chiavi;
        for (const auto& r : righe) {
            t.rows.emplace_back(campi.size());
            for (const auto& [campo, v] : r)
                t.rows.back()[std::size_t(campo - 1)] = v;
        }
        return t;
    };
    OldWorkstation w;
    w.nota = "{\\rtf1\\ansi\\ansicpg1252 Carie distale su 2.6, paziente \xe8 ansiosa}\0"s;
    px::ParadoxTable an =
        tabella(tab::kAnagraficaAttesa, 3,
                {{{1, "Ferrè"s}, {2, "Niccolò"s}, {3, std::int64_t(1)}, {5, "Forlì"s}},
                 {{1, "Sànchez"s}, {2, "Inés"s}, {3, std::int64_t(2)}, {33, "333 1234567"s}}});
    an.indexFiles = {3};
    EXPECT_TRUE(px::writeParadox(dati / "ROSSI.DB", an));
    EXPECT_TRUE(px::writeParadox(dati / "CLINICA" / "ROSSI.DB", tabella(tab::kClinicaAttesa, 5,
                                                                        {{{1, std::int64_t(1)},
                                                                          {2, std::int64_t(0)},
                                                                          {3, "26"s},
                                                                          {4, "OTT"s},
                                                                          {5, std::int64_t(1)},
                                                                          {7, "Otturazione"s},
                                                                          {9, 90.0}}})));
    EXPECT_TRUE(px::writeParadox(dati / "CARTELLE" / "ROSSI.DB", tabella(tab::kCartelleAttese, 2,
                                                                         {{{1, std::int64_t(1)},
                                                                           {2, std::int64_t(0)},
                                                                           {3, "Conservativa"s},
                                                                           {18, engine::Bytes{w.nota}}}})));
    EXPECT_TRUE(px::writeParadox(dati / "CONTAB" / "ROSSI.DB", tabella(tab::kContabilitaAttesa, 3,
                                                                       {{{1, std::int64_t(1)},
                                                                         {2, std::int64_t(0)},
                                                                         {3, std::int64_t(1)},
                                                                         {4, std::int64_t(1)},
                                                                         {7, 150.5},
                                                                         {8, "Acconto \xe8 saldo"s}}})));
    EXPECT_TRUE(px::writeParadox(
        disco / "CLINORA" / "CODICI" / "STANDARD.DB",
        tabella(
            tab::kCodiciAttesi, 2,
            {{{1, "OTT"s}, {2, std::int64_t(1)}, {3, "Otturazione in composito"s}, {4, 90.0}, {8, "E"s}}})));
    w.impostazioni = "[Rete]\r\nAttiva=0\r\n[File]\r\n0=C:\\CLINORA\\DATI\\ROSSI.DB\r\n"
                     "[Codici]\r\nFile=C:\\CLINORA\\CODICI\\STANDARD.DB\r\n";
    return w;
}

} // namespace clinora::test
