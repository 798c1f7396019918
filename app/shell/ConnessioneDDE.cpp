// Starting and connecting to the outside programs.
#include "app/shell/ConnessioneDDE.h"

#include "platform/ipc/IpcError.h"
#include "platform/ipc/ProcessHooks.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/ipc/Window.h"
#include "platform/log/Log.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QThread>

namespace clinora::shell {

// Finds, starts and talks to outside programs that serve DDE conversations. A link usually goes
// from the registered path through AvviaSeManca, which waits for the program's window, to
// ConversazioneLink::Apri, which retries the connection until its limit. Requests sent without
// waiting are remembered by id in the conversation object until their completion or a
// disconnection removes them. Failures to prepare or start are told in a box, while a failed
// connection only shows in the returned value.
std::string ProgrammaRegistrato(std::string_view chiave)
{
    // The choice depends on the key, not on the value: when the machine key opens but holds no
    // "App", the result is empty and the user's key is not tried.
    const bool macchina = registry::Registry(registry::Hive::LocalMachine).openKey(chiave);
    return registry::Registry(macchina ? registry::Hive::LocalMachine : registry::Hive::CurrentUser)
        .readString(chiave, "App")
        .value_or("");
}

bool InizializzaCollegamento(std::string_view titolo)
{
    try {
        ipc::ensureRuntimeFolder();
        return true;
    } catch (const ipc::IpcError&) {
        log::caught("shell: InizializzaCollegamento");
        MessaggioCollegamento("Initialization failed.", titolo, ui::Icon::Error);
        return false;
    }
}

Avvio AvviaSeManca(std::string_view classe, const std::filesystem::path& programma,
                   const std::filesystem::path& cartella, process::Show mostra, const TestiAvvio& testi,
                   std::chrono::milliseconds limite, ui::Owner owner)
{
    if (ipc::findWindow(classe)) return Avvio::GiaAperto;
    const ui::WaitCursor attesa;
    process::Command comando;
    comando.arguments = {programma.string()};
    comando.folder = cartella;
    comando.show = mostra;
    // The windows keep painting meanwhile, but take no input: nothing is asked twice.
    const std::function<bool()> finestra = [risponde = ipc::windowAnswers(std::string(classe))] {
        // Runs at each check of the wait, so the windows repaint; user input is left out, or a
        // second command could start during the wait.
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return risponde();
    };
    try {
        const process::Launched avviato = process::launch(comando, finestra, limite);
        // Only a program that ended early counts as failed; one that is merely slow to show its
        // window is reported as started, and the connection retries can still reach it.
        if (avviato.readiness == process::Readiness::Exited) {
            MessaggioCollegamento(testi.nonPronto, "Errore", ui::Icon::Error, owner);
            return Avvio::Fallito;
        }
        return Avvio::Avviato;
    } catch (const process::ProcessError&) {
        log::caught("shell: AvviaSeManca");
        MessaggioCollegamento(testi.nonAvviato, programma.string(), ui::Icon::Error, owner);
        return Avvio::Fallito;
    }
}

std::unique_ptr<ipc::DdeConversation> ConnettiEntro(std::string_view servizio, std::string_view argomento,
                                                    std::chrono::milliseconds limite)
{
    const auto fine = std::chrono::steady_clock::now() + limite;
    for (;;) {
        const auto resta =
            std::chrono::duration_cast<std::chrono::milliseconds>(fine - std::chrono::steady_clock::now());
        // Each attempt gets at least 100 ms, even when less is left: with 30 ms to go the call may
        // overrun the limit by about 70 ms.
        if (auto c = ipc::DdeConversation::connect(servizio, argomento,
                                                   std::max(resta, std::chrono::milliseconds(100))))
            return c;
        // Tested after the attempt, so even a zero limit tries once.
        if (std::chrono::steady_clock::now() >= fine) return nullptr;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(20);
    }
}

bool ConversazioneLink::Apri(std::string_view servizio, std::string_view argomento,
                             std::chrono::milliseconds limite,
                             std::function<void(const ipc::DdeNotice&)> avviso, std::function<void()> fine)
{
    if (Connessa()) return true;
    Chiudi(); // one the program ended, forgotten here, outside its own callbacks
    c_ = ConnettiEntro(servizio, argomento, limite);
    if (!c_) return false;
    if (avviso) c_->onAdvise(std::move(avviso));
    c_->onComplete([this](std::uint32_t id, ipc::DdeStatus esito) {
        // Only ids still in the set are reported, so a request already forgotten logs nothing;
        // other outcomes just end the tracking.
        if (inCorso_.erase(id) > 0 && esito == ipc::DdeStatus::TimedOut)
            log::warning("shell: ConversazioneLink",
                         "a request to " + c_->service() + " got no answer in time");
    });
    c_->onDisconnect([this, fine = std::move(fine)] {
        // Only the ids are dropped here: destroying the conversation would free it while its own
        // callback is running.
        inCorso_.clear();
        if (fine) fine();
    });
    return true;
}

bool ConversazioneLink::Occupata() const
{
    if (!c_) return false;
    // The conversation is asked about each id, so one still in the set but already finished does
    // not count as busy.
    for (const std::uint32_t id : inCorso_)
        if (c_->pending(id)) return true;
    return false;
}

bool ConversazioneLink::Esegui(std::string_view dati, bool asincrono, const TempiCollegamento& tempi)
{
    if (!Connessa()) return false;
    if (!asincrono) return c_->execute(dati, tempi.comando) == ipc::DdeStatus::Ok;
    const std::uint32_t id = c_->executeAsync(dati, tempi.asincrono);
    // Id 0 means nothing was sent, so it is never tracked.
    if (id != 0) inCorso_.insert(id);
    return id != 0;
}

void ConversazioneLink::Chiudi()
{
    c_.reset();
    inCorso_.clear();
}

void MessaggioCollegamento(std::string_view testo, std::string_view titolo, ui::Icon icona, ui::Owner owner,
                           bool davanti)
{
    ui::Box box;
    box.text = std::string(testo);
    box.caption = std::string(titolo);
    box.icon = icona;
    box.owner = owner;
    box.toFront = davanti;
    ui::current().messageBox(box);
}

} // namespace clinora::shell
