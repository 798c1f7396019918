// The application's commands.
#include "app/shell/ComandiApplicazione.h"

#include "app/shell/LanciaProgramma.h"
#include "app/shell/LiteApp.h"
#include "app/shell/Moduli.h"
#include "app/shell/Password.h"
#include "app/shell/Programma.h"
#include "app/shell/ProgrammiEsterni.h"
#include "core/AnStruct.h"
#include "core/Globali.h"
#include "core/ImpostaArchivi.h"
#include "core/OperatorDialog.h"
#include "dbkit/Intestazione.h"
#include "platform/gdi/PrinterSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Ui.h"

#include <QPrinter>

namespace clinora::shell {

using rtfedit::CommandState;

namespace {

// Fills the frame's command table with handlers that act on the application object passed in: some
// switch the work area, some open a module, others run a dialog on the program-wide state behind
// programma(). A command may carry a second function giving its state, computed from the current
// area, printer or archives whenever it is called. Handlers keep a reference to the application,
// so it must outlive the table. Two helpers stand apart: one reads the user's programs from the
// settings, the other describes how to start the backdrop fetcher.
constexpr std::size_t kMaxModulo = 29;
// Both ends of the id range are included, hence the + 1: 15000 to 15010 gives eleven programs.
constexpr int kProgrammiUtente = ProgrammiEsterni::CmUltimoProgramma - ProgrammiEsterni::CmPrimoProgramma + 1;

// The first section has no number, so 0 gives "Exec", 1 gives "Exec1" and 10 gives "Exec10";
// "Exec0" is never read.
std::string sezioneExec(int n)
{
    return n == 0 ? std::string("Exec") : "Exec" + std::to_string(n);
}

} // namespace

std::vector<VoceMenu> ProgrammiUtente()
{
    std::vector<VoceMenu> voci;
    const profile::IniFile locale = Impostazioni(dbkit::e_sec_type::Locale);
    for (int n = 0; n < kProgrammiUtente; ++n) {
        const std::string modulo(
            core::primiCaratteri(locale.readString(sezioneExec(n), "Modulo"), kMaxModulo));
        // The first empty name ends the list even when later sections are filled: with "Exec" and
        // "Exec2" set but "Exec1" empty, only the first program is listed.
        if (modulo.empty()) break;
        // The id carries the section number, so the item read from "Exec2" gets the first id + 2.
        voci.push_back({modulo, ProgrammiEsterni::CmPrimoProgramma + n});
    }
    return voci;
}

process::Command ComandoSfondiWeb()
{
    process::Command c;
    const std::filesystem::path cartella = programma().cartellaProgramma;
    // The first entry of the argument vector is the program itself; nothing follows it, so it
    // starts without arguments.
    c.arguments = {(cartella / "WebBackdrops").string()};
    c.folder = cartella;
    return c;
}

void AggiungiComandiApplicazione(rtfedit::CommandTable& comandi, liteApp& app)
{
    // The state functions look at the area when they are called, not when the command is added, so
    // they follow each change of work area.
    const auto conArea = [&app] { return CommandState{app.Area() != nullptr}; };
    const auto conStampante = [&app] { return CommandState{programma().stampante && app.Area()}; };

    comandi.add(CmCartelleCliniche, [&app] { app.CmCartelle(); });
    comandi.add(CmAgenda, [&app] { app.CmAgenda(false); });
    comandi.add(CmAgendaMedico, [&app] { app.CmAgenda(true); });
    comandi.add(CmRiepiloghi, [&app] {
        if (ChiediPassword(app.Owner(), "2")) app.ApriModulo(Modulo::Riepiloghi);
    });
    comandi.add(CmStatistiche, [&app] { app.ApriModulo(Modulo::Statistiche); });
    comandi.add(CmFornitori, [&app] { app.ApriModulo(Modulo::Fornitori); });
    comandi.add(CmElencoPrestazioni, [&app] { app.CmPrezzi(); });
    comandi.add(CmManutenzione, [&app] { app.CmManutenzione(); });
    comandi.add(
        CmCatalogo, [&app] { app.CmCatalogo(); }, conArea);

    comandi.add(CmNuovoArchivio, [&app] { programma().fileDB.Nuovo(app.Owner()); });
    comandi.add(CmApriArchivio, [&app] { programma().fileDB.Apri(app.Owner()); });
    comandi.add(
        CmChiudiArchivio,
        [&app] {
            // The area has to go before the archives it may be showing; when it refuses to close,
            // the archives stay open and nothing changes.
            if (!app.ChiudiArea()) return;
            programma().fileDB.Chiudi();
            app.CmCatalogo(); // the work area went; the desktop stands in
        },
        [] { return CommandState{!programma().fileDB.Archivi.empty()}; });
    comandi.add(CmImpostaFileStandard, [&app] {
        core::TImpostaArchivi d(app.Owner(), &programma().fileDB);
        (void)ui::dialogs().run(d); // OK writes the list into the settings itself
    });
    comandi.add(CmIntestazione, [&app] {
        if (core::_intestazione) core::_intestazione->Modifica(app.Owner(), programma().stampante.get());
    });
    comandi.add(CmNomiOperatori, [&app] {
        if (!ChiediPassword(app.Owner(), "2")) return;
        core::TOperatorDialog d(app.Owner(), &programma().operatori);
        (void)ui::dialogs().run(d); // the dialog writes the operators itself
    });
    comandi.add(CmTipologie, [&app] {
        if (programma().fontClinica)
            (void)programma().fontClinica->Imposta(app.Owner()); // the windows read the kinds afresh
    });
    // The files are converted elsewhere (a price list from its own window): the command only beeps.
    comandi.add(CmConvertiFileEuro, [] { ui::current().beep(); });
    comandi.add(CmSfondiWeb, [&app] { (void)AvviaComando(ComandoSfondiWeb(), false, app.Owner()); });
    comandi.add(
        CmImpostaStampante,
        [&app] {
            // The handler tests the printer itself, because the state function below is separate
            // and the next lines dereference the pointer.
            if (!programma().stampante) return;
            ui::PrintRequest r;
            r.settings = gdi::readPrintSettings(*programma().stampante);
            r.owner = app.Owner();
            // Without a choice from the page setup the printer keeps the settings it had.
            if (const auto scelta = ui::current().pageSetup(r))
                gdi::applyPrintSettings(*scelta, *programma().stampante);
        },
        [] { return CommandState{programma().stampante != nullptr}; });
    // The accounting lists are set from the desktop only, behind the password of area "2".
    const auto dalDesktop = [&app] {
        return CommandState{!app.Area() || app.Area()->Tipo() == TipoArea::Desktop};
    };
    // Each id is paired with a pointer to a member of Finestre, so one handler body serves both
    // commands; the lambda copies that pointer because the loop's list is gone when the command
    // runs.
    for (const auto& [id, dialogo] :
         {std::pair{CmContiCostoRicavo, &Finestre::conti}, std::pair{CmCasseBanche, &Finestre::casse}})
        comandi.add(
            id,
            [&app, dialogo] {
                // The window function is tested first, so no password is asked when there is
                // nothing to open.
                if ((finestre().*dialogo) && ChiediPassword(app.Owner(), "2"))
                    (finestre().*dialogo)(app.Owner());
            },
            dalDesktop);
    // Printing itself is the work area's; without one these stay off.
    comandi.add(
        CmStampa, [] {}, conStampante);
    comandi.add(
        CmAnteprima, [] {}, conStampante);
}

} // namespace clinora::shell
