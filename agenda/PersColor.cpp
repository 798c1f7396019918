// Dialog 207, the colours and the cell height (see PersColor.h).
#include "agenda/PersColor.h"

#include "agenda/AgendaIni.h"
#include "agenda/Globali.h"
#include "core/AnStruct.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdlib>

namespace clinora::agenda {

// Edits the agenda colours one group at a time in swatches, holding references to the caller's
// tables and height, which must outlive the dialog. carica brings a group's colours into the
// swatches and salva writes them back, both finding the section through Gruppo. Ok saves the group
// shown and passes on the remaining values, while Annulla restores the sections that salva noted.
TPersColor::TPersColor(Colori& agende, Colori& appuntamenti, int& altezza, ui::Owner owner)
    : SwatchAgende(agende), SwatchAppuntamenti(appuntamenti), agende_(agende), appuntamenti_(appuntamenti),
      altezza_(altezza), owner_(owner)
{
}

void TPersColor::SetupWindow()
{
    Altezza = std::to_string(altezza_);
    Gruppo.clear();
    Gruppi = profile::IniFile(path::toNative(FileDefinizioniAgende())).keys(kSezioneGruppi);
    std::stable_sort(Gruppi.begin(), Gruppi.end(), [](const std::string& a, const std::string& b) {
        return text::compareNoCase(a, b) < 0;
    });
    GruppoAbilitato = Gruppi.size() > 1;
    GruppoSelezionato = Gruppi.empty() ? -1 : 0;
    // Gruppi keeps the full names and only Gruppo is cut. With no groups it stays empty, and
    // carica uses the section built from that.
    if (!Gruppi.empty()) Gruppo = std::string(core::primiCaratteri(Gruppi.front(), kLunghezzaGruppo));
    carica();
}

void TPersColor::carica()
{
    // A group without colours of its own shows the built-in ones, not those of the group before it.
    agende_ = kColoriPredefiniti;
    LeggiColori(SezioneGruppo("Barra Agende", Gruppo), agende_);
    SwatchAgende = agende_;
}

void TPersColor::salva()
{
    agende_ = SwatchAgende;
    const std::string sezione = SezioneGruppo("Barra Agende", Gruppo);
    // Noted before the write, while the file still holds the earlier colours.
    copia_.Annota(FileAgendaIni(true), sezione);
    (void)ScriviColori(sezione, agende_); // a common file that cannot be written is not reported
}

void TPersColor::CambiaGruppo(int indice)
{
    // Must run before Gruppo changes, or the colours shown would be written under the new group.
    // It also runs when the index turns out to be invalid.
    salva();
    if (indice < 0 || indice >= static_cast<int>(Gruppi.size())) return;
    GruppoSelezionato = indice;
    Gruppo = std::string(core::primiCaratteri(Gruppi[static_cast<std::size_t>(indice)], kLunghezzaGruppo));
    carica();
}

bool TPersColor::Ok()
{
    salva();
    appuntamenti_ = SwatchAppuntamenti;
    const std::string testo(Altezza.substr(0, std::min<std::size_t>(Altezza.size(), 4)));
    // Reading stops at the first character that is not a digit, so "12a" gives 12; four characters
    // cannot exceed an int.
    altezza_ = static_cast<int>(std::strtol(testo.c_str(), nullptr, 10));
    copia_.Dimentica();
    return true;
}

void TPersColor::Annulla()
{
    (void)copia_.Ripristina(); // not reported
}

} // namespace clinora::agenda
