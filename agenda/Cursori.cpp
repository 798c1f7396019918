// One agenda of the book (see Cursori.h).
#include "agenda/Cursori.h"

#include "agenda/AgendaIni.h"
#include "agenda/Globali.h"
#include "agenda/OrariGruppo.h"
#include "agenda/OrariNonAttivi.h"
#include "agenda/TabellaAgenda.h"
#include "core/AnStruct.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

namespace clinora::agenda {

// Opens one agenda's table, holds the buffers and clones used to read it, and loads its weekday
// masks. Imposta and Riapri both drop what was read before they open the table, so no row or
// bookmark of an earlier cursor outlives it. LeggiGiorni works from the definitions file alone and
// finds its keys by the Nome and Gruppo that Imposta stored, so it must run after it.
TCursori::TCursori(engine::Session* const* db) : db_(db) {}

TCursori::~TCursori()
{
    Chiudi();
}

void TCursori::dimenticaLettura()
{
    riga_.reset();
    limite_.reset();
    rigaValida_ = false;
    letta_.reset();
    segnoLetta_ = {};
    controllo_.reset();
    perBadge_.reset();
    perTesto_.reset();
}

bool TCursori::Imposta(std::string_view percorso, std::string_view nome, std::string_view gruppo, bool apri)
{
    Chiudi();
    Percorso = std::string(percorso);
    Nome = std::string(core::primiCaratteri(nome, kLunghezzaNome));
    Gruppo = std::string(core::primiCaratteri(gruppo, kLunghezzaGruppo));
    if (!apri) return true;
    return ApriTabellaAgenda(Percorso, Cursore, *db_);
}

bool TCursori::Riapri()
{
    // The day masks stay as they are, unlike in Chiudi.
    Cursore.reset();
    dimenticaLettura();
    return ApriTabellaAgenda(Percorso, Cursore, *db_);
}

void TCursori::LeggiGiorni(int n)
{
    const std::size_t posti = n > 0 ? static_cast<std::size_t>(n) : 0;
    const std::string fileIni = FileDefinizioniAgende();
    const profile::IniFile definizioni(path::toNative(fileIni));
    std::optional<OrariGruppo> orari; // read only for values kept by time of day
    for (int d = 0; d < 7; ++d) {
        std::string maschera = definizioni.readString(std::to_string(d), Nome);
        if (maschera.empty()) {
            maschera.assign(posti, '1');
        } else if (OrariNonAttivi::FormaVecchia(maschera)) {
            maschera.resize(posti, '0');
        } else {
            if (!orari) orari = LeggiOrariGruppo(fileIni, Gruppo);
            const std::vector<OraMinuto> slot = orari->Posti();
            maschera = OrariNonAttivi::Leggi(maschera, slot, orari->Intervallo).Maschera(slot);
            // Slots beyond the group's hours count as working, where the old form above fills with
            // '0': a 16-character mask with n = 20 gains four '1'.
            maschera.resize(posti, '1');
        }
        Giorni[static_cast<std::size_t>(d)] = std::move(maschera);
    }
}

bool TCursori::Chiudi()
{
    dimenticaLettura();
    Cursore.reset();
    for (std::string& g : Giorni)
        g.clear();
    return true;
}

} // namespace clinora::agenda
