// The conversion dialog's logic and the process's currency answer.
#include "dbkit/DialConv.h"

#include <atomic>
#include <iostream>
#include <mutex>

namespace clinora::dbkit {

namespace {

std::atomic<bool> gRispostaLire{true};

std::mutex& mutexEsecutore()
{
    static std::mutex m;
    return m;
}

EsecutoreDialConv& esecutore()
{
    static EsecutoreDialConv e;
    return e;
}

} // namespace

TDialConv::TDialConv(std::string percorso) : percorso_(std::move(percorso)) {}

void TDialConv::ok()
{
    ImpostaRispostaLire(lire_);
}

bool RispostaLire()
{
    return gRispostaLire.load();
}

void ImpostaRispostaLire(bool lire)
{
    gRispostaLire.store(lire);
}

EsecutoreDialConv InstallaEsecutoreDialConv(EsecutoreDialConv nuovo)
{
    std::lock_guard lock(mutexEsecutore());
    EsecutoreDialConv vecchio = std::move(esecutore());
    esecutore() = std::move(nuovo);
    return vecchio;
}

bool EseguiDialConv(const std::string& percorso)
{
    EsecutoreDialConv e;
    {
        std::lock_guard lock(mutexEsecutore());
        e = esecutore();
    }
    TDialConv dialogo(percorso);
    if (!e) {
        std::cerr << TDialConv::kCaption << ": nessuna finestra per la scelta, conversione annullata ("
                  << percorso << ")\n";
        return false;
    }
    if (!e(dialogo)) return false;
    dialogo.ok();
    return true;
}

} // namespace clinora::dbkit
