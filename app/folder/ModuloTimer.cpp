// The countdown-timer library, loaded on first use.
#include "app/folder/ModuloTimer.h"

namespace clinora::folder {

ModuloTimer::ModuloTimer(Caricatore caricatore) : caricatore_(std::move(caricatore))
{
    // An empty loader is replaced here, so MostraTimer can call caricatore_ without testing it.
    if (!caricatore_) caricatore_ = [](const std::string& nome) { return module::Module::load(nome); };
}

void ModuloTimer::MostraTimer(int minuti, bool avvia)
{
    // If loading throws, modulo_ stays null and the next call tries again.
    if (!modulo_) modulo_ = std::make_unique<module::Module>(caricatore_(kLibreriaTimer));
    modulo_->entry<void(int, bool)>("MOSTRATIMER")(minuti, avvia);
}

void ModuloTimer::ChiudiTimer()
{
    if (modulo_) modulo_->entry<void()>("CHIUDITIMER")();
}

} // namespace clinora::folder
