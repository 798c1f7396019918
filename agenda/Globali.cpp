// The book-wide values of the appointment book (see Globali.h).
#include "agenda/Globali.h"

#include "agenda/AgendaIni.h"
#include "agenda/FileDBAg.h"
#include "core/AnStruct.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include <system_error>

namespace clinora::agenda {

// Holds the state the whole book shares and derives the settings section names from the current
// group. ImpostaGruppoIniziale picks a group from the definitions file and hands it to
// ImpostaSezioniGruppo, which sets the group and its three section names together so that they
// agree. Setting GruppoCorrente alone would leave the sections naming the former group.
void* FinestraPrincipale = nullptr;
engine::Session* DatabaseAgende = nullptr;
std::filesystem::path UnitaIniziale;

std::string GruppoCorrente;
std::string SezioneOrari;
std::string SezioneGiorni;
std::string SezioneBarraAgende;
std::array<std::uint32_t, 12> ColoriAgende = kColoriPredefiniti;
std::array<std::uint32_t, 12> ColoriAppuntamenti = kColoriPredefiniti;
int AltezzaCella = 0;

void RipristinaUnitaIniziale()
{
    if (UnitaIniziale.empty()) return;
    std::error_code ec;
    std::filesystem::current_path(UnitaIniziale, ec); // a folder gone meanwhile leaves the current one
}

std::string SezioneGruppo(std::string_view base, std::string_view gruppo)
{
    std::string sezione(base);
    // The comparison with "Agenda" is exact, case included: "Orari" with "Nord" gives "Orari
    // Nord", with "Agenda" it stays "Orari".
    if (!gruppo.empty() && gruppo != kGruppoAgenda) sezione += " " + std::string(gruppo);
    return sezione;
}

void ImpostaSezioniGruppo(std::string_view gruppo)
{
    GruppoCorrente = std::string(core::primiCaratteri(gruppo, kLunghezzaGruppo));
    SezioneOrari = SezioneGruppo("Orari", GruppoCorrente);
    SezioneGiorni = SezioneGruppo("Giorni", GruppoCorrente);
    SezioneBarraAgende = SezioneGruppo("Barra Agende", GruppoCorrente);
}

void ImpostaGruppoIniziale()
{
    const std::vector<std::string> gruppi =
        profile::IniFile(path::toNative(FileDefinizioniAgende())).keys(kSezioneGruppi);
    ImpostaSezioniGruppo(gruppi.empty() ? std::string(kGruppoAgenda) : gruppi.front());
}

TFileDBAg& Agende()
{
    // Takes the address of DatabaseAgende, not the session it holds at this moment.
    static TFileDBAg agende(&DatabaseAgende);
    return agende;
}

} // namespace clinora::agenda
