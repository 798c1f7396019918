// The application's commands: the catalogue of work areas (folders, appointment book, summaries,
// statistics, price list, maintenance, back to the desktop, suppliers, doctor's book), the archive
// files, the letterhead, operators, treatment kinds, the printer, the backgrounds from the web; and
// the user's programs of [Exec] that the folder window's menu carries.
#pragma once

#include "app/shell/IdComandi.h"
#include "app/shell/MenuArea.h"
#include "platform/process/Process.h"
#include "rtfedit/CommandTable.h"

#include <vector>

namespace clinora::shell {

class liteApp;

inline constexpr int CmCartelleCliniche = id::CartelleCliniche, CmAgenda = id::Agenda,
                     CmRiepiloghi = id::Riepiloghi, CmStatistiche = id::Statistiche,
                     CmElencoPrestazioni = id::ElencoPrestazioni, CmManutenzione = id::Manutenzione,
                     CmCatalogo = id::Catalogo, CmFornitori = id::Fornitori,
                     CmAgendaMedico = id::AgendaMedico;
inline constexpr int CmNuovoArchivio = id::NuovoArchivio, CmApriArchivio = id::ApriArchivio,
                     CmChiudiArchivio = id::ChiudiArchivio, CmImpostaFileStandard = id::ImpostaFileStandard,
                     CmIntestazione = id::Intestazione, CmNomiOperatori = id::NomiOperatori,
                     CmTipologie = id::Tipologie, CmConvertiFileEuro = id::ConvertiFileEuro,
                     CmSfondiWeb = id::SfondiWeb, CmImpostaStampante = id::ImpostaStampante,
                     CmStampa = id::Stampa, CmAnteprima = id::Anteprima;
inline constexpr int CmContiCostoRicavo = id::ContiCostoRicavo, CmCasseBanche = id::CasseBanche;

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
