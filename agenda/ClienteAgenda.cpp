// The frame's client as the frame sees it, and the empty work area (see ClienteAgenda.h).
#include "agenda/ClienteAgenda.h"

#include "agenda/FileDBAg.h"
#include "agenda/Globali.h"

namespace clinora::agenda {

namespace {

CreatoreCliente& creatore()
{
    static CreatoreCliente c;
    return c;
}

} // namespace

ClienteVuoto::ClienteVuoto()
{
    Agende().ApriGruppo(GruppoCorrente);
    RipristinaUnitaIniziale();
}

unsigned ClienteVuoto::NumeroAgende() const
{
    return static_cast<unsigned>(Agende().Aperte.size());
}

CreatoreCliente InstallaCreatoreCliente(CreatoreCliente c)
{
    CreatoreCliente precedente = std::move(creatore());
    creatore() = std::move(c);
    return precedente;
}

std::unique_ptr<ClienteAgenda> CreaCliente(SDIDecFrame& cornice)
{
    if (creatore())
        if (std::unique_ptr<ClienteAgenda> c = creatore()(cornice)) return c;
    return std::make_unique<ClienteVuoto>();
}

} // namespace clinora::agenda
