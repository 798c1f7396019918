// What the links to the outside programs share: the program path an outside program's installer
// leaves in the registry, starting a program that serves conversations when its window is missing
// (argument vector, bounded wait for its window, the windows painting but taking no input meanwhile),
// connecting to its service, and the time limits of all of it.
#pragma once

#include "app/shell/LanciaProgramma.h"
#include "platform/ipc/DdeConversation.h"
#include "platform/process/Process.h"
#include "platform/ui/Ui.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace clinora::shell {

// The time limits of a link. Every wait of a link is bounded by one of them.
struct TempiCollegamento
{
    std::chrono::milliseconds avvio = kAttesaProgramma; // a started program until its window answers
    std::chrono::milliseconds connessione{3000};        // the service accepting the conversation
    std::chrono::milliseconds comando{15000};           // a transaction the link waits for
    std::chrono::milliseconds asincrono = ipc::kDefaultAsyncLimit; // a long job's completion
};

// The value "App" of `chiave` under HKEY_LOCAL_MACHINE, or, only when that key cannot be opened, under
// HKEY_CURRENT_USER; empty when missing.
std::string ProgrammaRegistrato(std::string_view chiave);

// What stands in place of opening a link's DDE instance: the runtime folder the conversations live in
// must be usable. False, told in the box "Initialization failed." captioned `titolo`, when it is not.
bool InizializzaCollegamento(std::string_view titolo);

// The boxes of a start that went wrong.
struct TestiAvvio
{
    std::string nonAvviato; // captioned with the program path
    std::string nonPronto;  // captioned "Errore"
};

enum class Avvio
{
    GiaAperto, // the window was there: nothing started
    Avviato,   // started now (its window may still be missing when it was slow)
    Fallito    // not started, or ended before showing its window: told in a box
};

// When no window of `classe` listens: starts `programma` with no arguments in `cartella` (empty: this
// program's current folder) shown as `mostra`, under the wait cursor, and waits at most `limite` for
// its window.
Avvio AvviaSeManca(std::string_view classe, const std::filesystem::path& programma,
                   const std::filesystem::path& cartella, process::Show mostra, const TestiAvvio& testi,
                   std::chrono::milliseconds limite, ui::Owner owner = {});

// Connects to `servizio` and `argomento`, trying again until `limite` has passed (a program registers
// its service just after its window). Nothing when nobody accepted.
std::unique_ptr<ipc::DdeConversation> ConnettiEntro(std::string_view servizio, std::string_view argomento,
                                                    std::chrono::milliseconds limite);

// One conversation of a link, with the requests it sent without waiting: each is tracked until its
// answer or its time limit. A conversation the program ended is forgotten at the next use.
class ConversazioneLink
{
public:
    ConversazioneLink() = default;
    ConversazioneLink(const ConversazioneLink&) = delete; // its callbacks hold its address
    ConversazioneLink& operator=(const ConversazioneLink&) = delete;

    // Connects when not connected (see ConnettiEntro); true when connected. `avviso` receives the
    // notices, `fine` is told when the program ends the conversation.
    bool Apri(std::string_view servizio, std::string_view argomento, std::chrono::milliseconds limite,
              std::function<void(const ipc::DdeNotice&)> avviso = {}, std::function<void()> fine = {});
    bool Connessa() const { return c_ && c_->connected(); }
    // True while a request sent without waiting has neither its answer nor its time limit.
    bool Occupata() const;
    // Executes `dati`: waiting at most `tempi.comando` for the answer (true when accepted), or with
    // `asincrono` tracked until its answer or `tempi.asincrono` (true when sent).
    bool Esegui(std::string_view dati, bool asincrono, const TempiCollegamento& tempi);
    // The conversation for the other transactions; null when none.
    ipc::DdeConversation* Conversazione() const { return Connessa() ? c_.get() : nullptr; }
    void Chiudi();

private:
    std::unique_ptr<ipc::DdeConversation> c_;
    std::set<std::uint32_t> inCorso_;
};

// A box of a link: `testo`, `titolo`, `icona`, owned by `owner`.
void MessaggioCollegamento(std::string_view testo, std::string_view titolo, ui::Icon icona,
                           ui::Owner owner = {}, bool davanti = false);

} // namespace clinora::shell
