// The application's commands: the catalogue of work areas (folders, appointment book, summaries,
// statistics, price list, maintenance, back to the desktop, suppliers, doctor's book), the archive
// files, the letterhead, operators, treatment kinds, the printer, the backgrounds from the web; and
// the user's programs of [Exec] that the folder window's menu carries.
#pragma once

#include "app/shell/MenuArea.h"
#include "platform/process/Process.h"
#include "rtfedit/CommandTable.h"

#include <vector>

namespace clinora::shell {

class liteApp;

inline constexpr int CmCartelleCliniche = 201, CmAgenda = 202, CmRiepiloghi = 203, CmStatistiche = 204,
                     CmElencoPrestazioni = 205, CmManutenzione = 206, CmCatalogo = 207, CmFornitori = 208,
                     CmAgendaMedico = 209;
inline constexpr int CmNuovoArchivio = 24331, CmApriArchivio = 24332, CmChiudiArchivio = 24339,
                     CmImpostaFileStandard = 24333, CmIntestazione = 24336, CmNomiOperatori = 24343,
                     CmTipologie = 314, CmConvertiFileEuro = 11845, CmSfondiWeb = 11846,
                     CmImpostaStampante = 24338, CmStampa = 24337, CmAnteprima = 24340;
inline constexpr int CmContiCostoRicavo = 315, CmCasseBanche = 316;

// Adds the commands to the frame's table; they run on `app`.
void AggiungiComandiApplicazione(rtfedit::CommandTable& comandi, liteApp& app);

// The user's programs: for "Exec", then "Exec1", "Exec2", ... of the workstation's settings (kind 0),
// while the section's "Modulo" (at most 29 characters) is not empty, an item 15000 + n with that text;
// at most the eleven the commands 15000 to 15010 run.
std::vector<VoceMenu> ProgrammiUtente();

// The program that fetches background pictures: "WebBackdrops" in the program's folder, no arguments,
// started there.
process::Command ComandoSfondiWeb();

} // namespace clinora::shell
