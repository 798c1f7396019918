// The repair library's entry points over TTUtility32 and one engine connection kept between calls.
#include "maintenance/repair/TblFix.h"

#include "maintenance/repair/TUtility32.h"
#include "platform/ui/Dialogs.h"

#include <cstring>
#include <memory>

namespace clinora::tblfix {

namespace {

std::unique_ptr<TBDE>& connessione()
{
    static std::unique_ptr<TBDE> bde;
    return bde;
}

TBDE& bde()
{
    if (!connessione()) connessione() = std::make_unique<TBDE>();
    return *connessione();
}

// `testo` into `out` of `size` bytes, cut before a character that does not fit whole.
void copiaTesto(const std::string& testo, char* out, int size)
{
    if (!out || size <= 0) return;
    std::size_t n = std::min(testo.size(), std::size_t(size - 1));
    while (n > 0 && n < testo.size() && (static_cast<unsigned char>(testo[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(out, testo.data(), n);
    out[n] = '\0';
}

} // namespace

EsitoRistrutturazione Ristruttura(const std::string& percorso)
{
    TTUtility32 dialogo(bde(), percorso, false);
    dialogo.SetupWindow();
    dialogo.fallito = false;
    dialogo.Ricostruisci();
    return {!dialogo.fallito, dialogo.messaggio, dialogo.note};
}

void Rilascia()
{
    connessione().reset();
}

} // namespace clinora::tblfix

using namespace clinora;

void DIALRESTRUCTURE(ui::Owner parent, const char* percorso)
{
    tblfix::TTUtility32 dialogo(tblfix::bde(), percorso ? percorso : "", true, parent);
    (void)ui::dialogs().run(dialogo); // closed by "&Esci": nothing to answer
}

void DORESTRUCTURE(const char* percorso)
{
    if (percorso && *percorso) (void)tblfix::Ristruttura(percorso); // nobody asks for the outcome
}

bool DORESTRUCTUREMSG(const char* percorso, char* stato, int dimensione)
{
    if (!percorso) {
        tblfix::Rilascia();
        return true;
    }
    const tblfix::EsitoRistrutturazione esito = tblfix::Ristruttura(percorso);
    tblfix::copiaTesto(esito.messaggio, stato, dimensione);
    return esito.riuscita;
}
