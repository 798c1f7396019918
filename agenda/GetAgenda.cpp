// The entry points of the appointment book (see GetAgenda.h).
#include "agenda/GetAgenda.h"

#include "agenda/FileDBAg.h"
#include "agenda/Globali.h"

#include <filesystem>
#include <system_error>

namespace clinora::agenda {

namespace {

// Keeps the book's single frame and the function that builds it, and drives both from the exported
// entry points. GETAGENDA either closes the frame, if it consents, or records the caller's context
// and then shows the living frame or builds another. The builder has to be installed before an
// open can show anything.
struct Libro
{
    CreatoreCornice creatore;
    std::unique_ptr<CorniceAgenda> cornice;
};

Libro& libro()
{
    static Libro l;
    return l;
}

} // namespace

CreatoreCornice InstallaCreatoreCornice(CreatoreCornice creatore)
{
    CreatoreCornice precedente = std::move(libro().creatore);
    libro().creatore = std::move(creatore);
    return precedente;
}

CorniceAgenda* Cornice()
{
    return libro().cornice.get();
}

} // namespace clinora::agenda

using namespace clinora::agenda;

bool GETAGENDA(void* finestraPrincipale, clinora::engine::Session** database, std::int32_t, bool chiudi)
{
    Libro& l = libro();
    if (chiudi) {
        if (!l.cornice) return true;
        if (!l.cornice->CanClose()) return false;
        l.cornice.reset();
        return true;
    }
    FinestraPrincipale = finestraPrincipale;
    // The session is taken anew at each open, also when the frame already exists; a null address
    // leaves no session.
    DatabaseAgende = database != nullptr ? *database : nullptr;
    std::error_code ec;
    // With the error code a failing lookup yields an empty path instead of throwing out of the C
    // entry point.
    UnitaIniziale = std::filesystem::current_path(ec);
    if (l.cornice && l.cornice->Esiste()) {
        l.cornice->MostraMassimizzata();
        l.cornice->Rileggi();
        return false;
    }
    // A frame whose window was closed is gone for good: a new one takes its place.
    l.cornice.reset();
    ImpostaGruppoIniziale();
    if (!l.creatore) return false;
    l.cornice = l.creatore();
    if (l.cornice && l.cornice->Crea()) l.cornice->MostraMassimizzata();
    return false;
}

void AGCHIUDIDATI()
{
    Agende().ChiudiTutto();
}
