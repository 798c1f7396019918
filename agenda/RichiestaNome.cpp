// The appointment dialog's look-up of a patient in the main program (see RichiestaNome.h).
#include "agenda/RichiestaNome.h"

#include "platform/ipc/Endpoint.h"
#include "platform/ipc/IpcError.h"
#include "platform/ipc/MessageRegistry.h"

#include <atomic>
#include <unistd.h>

namespace clinora::agenda {

namespace {

// Each dialog's address is a class of its own, so that a reply meant for one dialog never reaches
// another.
std::string classeDialogo()
{
    static std::atomic<unsigned> n{0};
    return "TAppDlg." + std::to_string(::getpid()) + "." + std::to_string(++n);
}

} // namespace

RichiestaNome::RichiestaNome(std::function<void(const std::string&)> risposta)
    : risposta_(std::move(risposta))
{
}

RichiestaNome::~RichiestaNome() = default;

bool RichiestaNome::Chiedi()
{
    const std::optional<ipc::Window> principale = ipc::findWindow(kClassePrincipale);
    if (!principale) return false;
    if (!indirizzo_) {
        try {
            indirizzo_ = std::make_unique<ipc::Endpoint>(classeDialogo());
        } catch (const ipc::IpcError&) {
            return false;
        }
        indirizzo_->onCopyData([this](const ipc::CopyData& c) -> std::int64_t {
            Ricevi(c);
            return 0;
        });
    }
    ipc::registerMessage(kMessaggio);
    chiesto_ = std::make_unique<ipc::Window>(*principale);
    if (ipc::postMessage(*principale, kMessaggio, 0, 0, {.from = indirizzo_.get()})) return true;
    chiesto_.reset();
    return false;
}

bool RichiestaNome::Ricevi(const ipc::CopyData& c)
{
    if (!chiesto_ || c.dwData != 0 || !c.sender || !(*c.sender == *chiesto_)) return false;
    if (c.bytes.size() > kMassimoRisposta) return false;
    const std::size_t fine = c.bytes.find('\0');
    const std::string testo = c.bytes.substr(0, fine);
    chiesto_.reset(); // one reply per question
    if (risposta_) risposta_(testo);
    return true;
}

NomePaziente DividiNomePaziente(std::string_view testo)
{
    const std::size_t virgola = testo.rfind(',');
    if (virgola == std::string_view::npos) return {std::string(testo), {}};
    return {std::string(testo.substr(0, virgola)), std::string(testo.substr(virgola + 1))};
}

} // namespace clinora::agenda
