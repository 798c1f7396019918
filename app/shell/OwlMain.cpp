// The entry point's steps.
#include "app/shell/OwlMain.h"

#include "app/shell/IstanzaUnica.h"
#include "app/shell/LiteApp.h"
#include "app/shell/Messaggi.h"
#include "app/shell/Programma.h"
#include "dbkit/FileIni.h"
#include "dbkit/MotoreDB.h"
#include "platform/ipc/ProcessHooks.h"

#include <exception>
#include <filesystem>
#include <unistd.h>

namespace clinora::shell {

namespace {

// The link names the running executable whatever the current folder is. If it cannot be read, the
// first argument is made absolute against the current folder; with no arguments the path is empty.
std::filesystem::path cartellaDelProgramma(const std::vector<std::string>& argomenti)
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
    if (!argomenti.empty()) return std::filesystem::absolute(argomenti.front(), ec).parent_path();
    return {};
}

} // namespace

void MostraGestioneErrori(const std::string& testo)
{
    ui::Box box;
    box.text = testo;
    box.caption = "Gestione Errori";
    box.icon = ui::Icon::Error;
    box.toFront = true;
    ui::current().messageBox(box);
}

int OwlMain(const std::vector<std::string>& argomenti)
{
    RegistraMessaggi();
    ipc::installProcessHooks(); // so that [Close] can ask the windows it names to close
    StatoProgramma& p = programma();
    p.argomenti = argomenti;
    p.cartellaProgramma = cartellaDelProgramma(argomenti);

    dbkit::IniziaFileIni();

    // Held until OwlMain returns, so it also covers the closing of the engine below.
    const IstanzaUnica istanza;
    if (Impostazioni(dbkit::e_sec_type::Utente).readInt("Avvio", "Multiple", 0) == 0) {
        // Past the test that follows, this process is the first one, so the flag can be set
        // beforehand.
        p.primaIstanza = true;
        if (!istanza.Prima()) {
            PortaAvantiPrimaIstanza(kAttesaPrimaIstanza);
            return -1;
        }
    } else {
        // Several instances may run here; the flag only records whether this is the first.
        p.primaIstanza = istanza.Prima();
    }

    std::error_code ec;
    p.cartellaAvvio = std::filesystem::current_path(ec);

    int esito = 0;
    try {
        // Declared inside the try so that the application object is destroyed, even after an
        // exception, before the engine is closed below. Both closing calls run after a normal end
        // and after a caught error alike.
        liteApp app(argomenti);
        esito = app.Run();
    } catch (const std::exception& e) {
        MostraGestioneErrori(e.what());
        esito = 1;
    } catch (...) {
        esito = 1;
    }

    dbkit::DestroyMotoreDB();
    dbkit::CloseOpenProcess();
    return esito;
}

} // namespace clinora::shell
