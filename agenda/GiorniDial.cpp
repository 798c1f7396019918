// The working-days dialog (see GiorniDial.h).
#include "agenda/GiorniDial.h"

#include "agenda/AgendaIni.h"
#include "agenda/Globali.h"
#include "agenda/OrariGruppo.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include <algorithm>

namespace clinora::agenda {

// Edits the working week of one group at a time, in an ini file chosen once at construction.
// SetupWindow lists the groups and loads the first; carica fills the seven marks from the file and
// salva writes them back. Both work on the group named in Gruppo, so EvGruppo changes that name
// only between the save and the load.
TGiorniDial::TGiorniDial(ui::Owner owner) : owner_(owner), fileIni_(FileAgendaIni(CentralizzaAgende())) {}

void TGiorniDial::SetupWindow()
{
    Gruppi = GruppiOrdinati(fileIni_);
    GruppoScelto = 0;
    Gruppo = Gruppi.empty() ? std::string() : Gruppi.front();
    GruppoAttivo = Gruppi.size() > 1;
    carica();
}

void TGiorniDial::carica()
{
    Giorni = LeggiGiorniGruppo(fileIni_, Gruppo);
}

bool TGiorniDial::salva()
{
    // Checked before the file is opened, so a refused week leaves the stored one unchanged.
    if (std::none_of(Giorni.begin(), Giorni.end(), [](bool g) { return g; })) {
        ui::messageBox(kNessunGiorno, "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    const std::string sezione = SezioneGruppo("Giorni", Gruppo);
    profile::IniFile ini(path::toNative(fileIni_));
    const bool scritto = ini.update([&](profile::IniDocument& doc) -> profile::Error {
        for (int d = 0; d < 7; ++d)
            if (profile::Error e =
                    doc.set(sezione, std::to_string(d), Giorni[static_cast<std::size_t>(d)] ? "1" : "0"))
                return e;
        return std::nullopt;
    });
    if (!scritto)
        ui::messageBox("Impossibile scrivere i giorni lavorativi in " + fileIni_ + ".", "Errore",
                       ui::Icon::Error, ui::Buttons::Ok, owner_);
    return scritto;
}

bool TGiorniDial::EvGruppo(int indice)
{
    // An index out of range or the group already shown counts as success, with nothing saved or
    // reloaded, so pending marks survive.
    if (indice < 0 || indice >= static_cast<int>(Gruppi.size()) || indice == GruppoScelto) return true;
    // A failed write also stops the change of group, which keeps the unsaved marks on screen.
    if (!salva()) return false;
    GruppoScelto = indice;
    Gruppo = Gruppi[static_cast<std::size_t>(indice)];
    carica();
    return true;
}

bool TGiorniDial::CanClose()
{
    return salva();
}

} // namespace clinora::agenda
