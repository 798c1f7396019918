// The documents program's link.
#include "app/shell/DocumentiDDE.h"

#include "dbkit/CommandLine.h"
#include "platform/log/Log.h"
#include "platform/path/Path.h"

#include <QCoreApplication>

namespace clinora::shell {

namespace {

// Builds argument vectors for the documents program and starts it once per request; no
// conversation is kept between requests. Public requests stop early when the link is disabled, get
// their arguments from a static Coda function and pass them to Avvia, which waits for the program
// and stores its window in finestra_. Occupato later queries that stored window, so its answer
// depends on an earlier lookup having succeeded.
std::string numero()
{
    return "-t" + std::string(DocumentiDDE::kNumero);
}

} // namespace

DocumentiDDE::DocumentiDDE(std::string fileIni) : fileIni_(std::move(fileIni))
{
    // Decided once, at construction; Avvia reads the registration again at each start, so a
    // changed path is followed and a removed one makes the start a silent no-op.
    abilitato_ = !ProgrammaRegistrato(kChiave).empty();
}

DocumentiDDE::~DocumentiDDE()
{
    ChiudiProgramma();
}

std::vector<std::string> DocumentiDDE::CodaMostra(std::string_view archivio, int codice)
{
    return {"-f" + std::string(archivio), "-c" + std::to_string(codice), numero()};
}

std::vector<std::string> DocumentiDDE::CodaCancella(std::string_view archivio, int codice)
{
    return {"-adelete", "-fo" + std::string(archivio), "-co" + std::to_string(codice), numero()};
}

std::vector<std::string> DocumentiDDE::CodaCopia(std::string_view origine, std::string_view destinazione,
                                                 int vecchioCodice, int nuovoCodice, bool copia)
{
    // For example, origin A, destination B, codes 12 and 34 with copia true give -acopy -foA -fdB
    // -co12 -cd34 -t2001; with copia false only the first becomes -amove.
    return {copia ? "-acopy" : "-amove",         "-fo" + std::string(origine),
            "-fd" + std::string(destinazione),   "-co" + std::to_string(vecchioCodice),
            "-cd" + std::to_string(nuovoCodice), numero()};
}

std::optional<std::vector<std::string>>
DocumentiDDE::CodaOperazione(std::string_view percorso1, std::string_view percorso2, unsigned tipo)
{
    static constexpr std::string_view azioni[] = {"-acopyfile", "-adeletefile", "-arenamefile",
                                                  "-arebuildfile"};
    // Bounds check for the table above, whose order is the meaning of tipo: a new action needs
    // both changed together.
    if (tipo > 3) return std::nullopt;
    return std::vector<std::string>{std::string(azioni[tipo]), "-fo" + std::string(percorso1),
                                    "-fd" + std::string(percorso2), numero()};
}

void DocumentiDDE::Avvia(const std::vector<std::string>& coda)
{
    if (!abilitato_) return;
    const ui::WaitCursor attesa;
    const std::string programma = ProgrammaRegistrato(kChiave);
    if (programma.empty()) return;
    process::Command comando;
    comando.arguments = {path::toNative(programma).string()};
    comando.arguments.insert(comando.arguments.end(), coda.begin(), coda.end());
    // The folder is what precedes the last separator of either kind: C:\Mod\prog.exe runs in
    // C:\Mod. A bare file name leaves the folder unset.
    const std::size_t taglio = programma.find_last_of("\\/");
    if (taglio != std::string::npos) comando.folder = path::toNative(programma.substr(0, taglio));
    try {
        process::Process p = process::Process::start(comando);
        // Until the new process is idle for input; one that hands its job to the program already
        // running and ends counts as done.
        const std::function<bool()> pronto = [inattivo = dbkit::readyForInput(p.pid())] {
            // Pending events are handled so that windows keep repainting during the wait, but user
            // input is held back, or a click could start a second request inside this one.
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return inattivo();
        };
        (void)p.waitUntilReady(pronto, tempi_.avvio); // the window is looked up below either way
        p.release();
    } catch (const process::ProcessError&) {
        // finestra_ keeps its earlier value here, since the lookup below is skipped.
        log::caught("shell: DocumentiDDE::Avvia");
        return;
    }
    finestra_ = ipc::findWindow(kClasse);
}

void DocumentiDDE::MostraDocumenti(std::string_view archivio, int codice)
{
    if (!abilitato_) return;
    // Must be read before Avvia, which may itself create the window: only a window that was
    // already open is raised.
    const bool cera = ipc::findWindow(kClasse).has_value();
    Avvia(CodaMostra(archivio, codice));
    if (cera && finestra_) ipc::bringToFront(*finestra_);
}

void DocumentiDDE::CancellaDati(std::string_view archivio, int codice)
{
    if (!abilitato_) return;
    Avvia(CodaCancella(archivio, codice));
    finestra_ = ipc::findWindow(kClasse);
}

void DocumentiDDE::CopiaDati(std::string_view origine, std::string_view destinazione, int vecchioCodice,
                             int nuovoCodice, bool copia)
{
    if (!abilitato_) return;
    Avvia(CodaCopia(origine, destinazione, vecchioCodice, nuovoCodice, copia));
}

void DocumentiDDE::OperazioneFile(std::string_view percorso1, std::string_view percorso2, unsigned tipo)
{
    if (!abilitato_) return;
    // An unknown kind yields no arguments, so nothing is started.
    if (const auto coda = CodaOperazione(percorso1, percorso2, tipo)) Avvia(*coda);
}

bool DocumentiDDE::Occupato() const
{
    if (!abilitato_ || !finestra_) return false;
    // The wait is bounded by tempi_.comando, 3000 ms unless changed through Tempi(); no answer in
    // that time counts as not busy.
    const std::optional<std::int64_t> risposta =
        ipc::sendMessage(*finestra_, kOccupato, 0, 0, {.timeout = tempi_.comando});
    return risposta && *risposta != 0;
}

void DocumentiDDE::ChiudiProgramma()
{
    // The window is looked up afresh by class rather than through finestra_, so an instance that
    // this object did not start is asked to close too.
    if (abilitato_ && ipc::findWindow(kClasse)) ipc::requestClose(ipc::Target(kClasse));
}

} // namespace clinora::shell
