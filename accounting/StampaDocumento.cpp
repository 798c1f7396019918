// The print steps that the document dialogs share.
#include "accounting/StampaDocumento.h"

#include "dbkit/FileIni.h"
#include "dbkit/LuoghiStampa.h"
#include "dbkit/Preview.h"
#include "platform/gdi/PrinterSettings.h"
#include "platform/profile/IniFile.h"

#include <QPrinter>
#include <QThread>

namespace clinora::accounting::stampa {

// ChiediCopie leaves the user's choices on the printer and returns a count, so it has to run
// before the jobs that depend on both. That count suits StampaCopie, which makes one job per copy
// through a callback; StampaCopia, with its printer bound, and Attendi have the shape of its two
// callbacks.
std::optional<int> ChiediCopie(QPrinter* stampante, int copie, ui::Owner owner)
{
    ui::PrintRequest richiesta;
    if (stampante) richiesta.settings = gdi::readPrintSettings(*stampante);
    // Set after the printer's settings are read, since that assignment would overwrite the
    // proposed count.
    richiesta.settings.copies = copie < 1 ? 1 : copie;
    richiesta.allowPageRange = false;
    richiesta.allowSelection = false;
    richiesta.owner = owner;
    std::optional<ui::PrintSettings> scelte = ui::current().printDialog(richiesta);
    if (!scelte) return std::nullopt;
    const int n = scelte->copies < 1 ? 1 : scelte->copies;
    // The count is taken out first: with 3 asked, a printer left at 3 would turn 3 jobs into 9
    // copies.
    scelte->copies = 1;
    if (stampante) gdi::applyPrintSettings(*scelte, *stampante);
    return n;
}

gdi::PrintResult StampaCopia(gdi::Printout& p, QPrinter* stampante)
{
    if (!stampante) return gdi::PrintResult{false, 0, "Nessuna stampante"};
    return gdi::PrintJob::print(p, *stampante);
}

int Ritardo()
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return kRitardoPredefinito;
    return profile::IniFile(dbkit::FileImpostazioni(*ini, dbkit::e_sec_type::Locale))
        .readInt("Printer", "Delay", kRitardoPredefinito);
}

void Attendi(int millisecondi)
{
    // The clamp comes before the cast, which would turn -1 into an enormous wait.
    QThread::msleep(static_cast<unsigned long>(millisecondi < 0 ? 0 : millisecondi));
}

bool StampaCopie(gdi::Printout& p, int copie,
                 const std::function<gdi::PrintResult(gdi::Printout&)>& stampaCopia,
                 const std::function<void(int)>& attendi, std::string_view caption, ui::Owner owner)
{
    // Read once, so the same pause holds for the whole run.
    const int ritardo = Ritardo();
    for (int i = 0; i < copie; ++i) {
        // Waiting before every copy but the first gives 3 copies two pauses and a single copy
        // none. With `copie` at 0 or below the loop is skipped and the result is true.
        if (i > 0) attendi(ritardo);
        const gdi::PrintResult esito = stampaCopia(p);
        if (!esito.ok) {
            ui::messageBox(esito.error.empty() ? "Stampa non riuscita" : esito.error, caption,
                           ui::Icon::Error, ui::Buttons::Ok, owner);
            return false;
        }
    }
    return true;
}

bool Anteprima(gdi::Printout& p, QPrinter* stampante, gdi::Size& margine1, gdi::Size& margine2,
               ui::Owner owner)
{
    return dbkit::MostraAnteprima(
        dbkit::RichiestaAnteprimaUtente(p, stampante, margine1, margine2, "Anteprima di stampa", owner));
}

} // namespace clinora::accounting::stampa
