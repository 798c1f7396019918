// The process-wide objects of the main program: the archive set and the price list every work area
// uses, the operators and zone-name lists, the clinical fonts and their kind codes, the printer, the
// appointment-book choice read at start, the first-instance flag, the start folder and the command
// line. One instance per process, made at first use (before the entry point runs its first step) and
// gone at exit; the application object fills it in the order of its start-up.
//
// User-interface thread only.
#pragma once

#include "core/FileDB.h"
#include "core/FileDBCod.h"
#include "core/ListBoxData.h"
#include "dbkit/FileIni.h"
#include "dbkit/FontClinica.h"
#include "platform/profile/IniFile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QPrinter;

namespace clinora::shell {

class ProgrammiEsterni;

struct StatoProgramma
{
    StatoProgramma();
    ~StatoProgramma();
    StatoProgramma(const StatoProgramma&) = delete;
    StatoProgramma& operator=(const StatoProgramma&) = delete;

    // Both over the process's database handle (GetphDb), so they follow the engine's opening.
    core::TFileDB fileDB;
    core::TFileDBCod fileDBCod;

    // One item per operator: "<code> - <name>", item data the colour (COLORREF), selected = current.
    core::TListBoxData operatori;
    // Names of the chart's sensitive zones, filled by the chart.
    core::TListBoxData nomiZone;
    // The treatment kinds with their fonts; null until the application object makes it.
    std::unique_ptr<dbkit::TFontClinica> fontClinica;
    // The kind codes the price list is given (TFileDBCod::Tipi points here).
    std::vector<std::string> tipiPrestazioni;
    // The one printer of the program, handed to every printout; null until the application makes it.
    std::unique_ptr<QPrinter> stampante;

    bool hardLock = false;          // [Rete] "HardLock"
    bool agendaAlternativa = false; // [Agenda Sql] "Ok"
    std::string classeAgenda;       // "MORVANE_AGENDA", or "TMORVANE_AGENDA" with the alternative book
    std::string programmaAgenda;    // [Agenda Sql] "App", with the alternative book
    std::string cartellaAgenda;     // that program's folder (cut at its last backslash)
    bool primaIstanza = true;

    std::filesystem::path cartellaAvvio;     // the current folder at start, made current again later
    std::filesystem::path cartellaProgramma; // the folder of the program file (its companions live there)
    std::vector<std::string> argomenti;      // the command line, program first
    // The frame's outside programs while the frame lives (null before and after it, and headless).
    ProgrammiEsterni* esterni = nullptr;
};

// The process's objects (made at the first call).
StatoProgramma& programma();

// The settings file of a kind, as the settings object resolves it (an empty file before it exists).
profile::IniFile Impostazioni(dbkit::e_sec_type tipo);

// Drops the process's objects so that the next programma() makes new ones (tests).
void azzeraProgramma();

} // namespace clinora::shell
