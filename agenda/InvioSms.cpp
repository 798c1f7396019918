// The text-message list (see InvioSms.h).
#include "agenda/InvioSms.h"

#include "agenda/CollegamentoPrincipale.h"
#include "agenda/FileDBAg.h"
#include "core/AnStruct.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

namespace clinora::agenda {

// Turns the choices of the dialog into one text and hands it to the main program. CmInviaSms runs
// the dialog and passes its groups and the two dates here. The groups are opened one after
// another, their appointments gathered in a single vector, and the lines joined at the end.
std::string ListaNomiAgenda(const std::vector<GruppoSms>& gruppi, const dbkit::TData& da,
                            const dbkit::TData& a, engine::Session* const* db)
{
    const std::string dal = dbkit::FormatDate(da.toEngineDate()), al = dbkit::FormatDate(a.toEngineDate());
    std::vector<std::string> nomi;
    for (const GruppoSms& g : gruppi) {
        TFileDBAg agende(db);
        agende.ApriGruppo(g.Nome);
        for (std::size_t j = 0; j < agende.Aperte.size(); ++j) {
            const std::string& aperta = agende.Aperte[j]->Nome;
            // The agendas a group opens may be fewer than it lists: matched by name, not by place.
            const bool scelta = std::any_of(g.Agende.begin(), g.Agende.end(), [&](const VoceAgendaSms& v) {
                // The listed name is cut to the length limit first: uncut, a longer one could not
                // equal a name kept at that length.
                return v.Scelta && core::primiCaratteri(v.Nome, TCursori::kLunghezzaNome) == aperta;
            });
            if (!scelta) continue;
            const int i = static_cast<int>(j);
            // The period has to be set before the appointments are listed; an agenda where this
            // fails adds nothing.
            if (agende.ImpostaPeriodo(i, dal, al)) agende.ElencoAppuntamenti(i, &nomi);
        }
    }
    std::string lista;
    for (const std::string& n : nomi)
        lista += n + "\n";
    return lista;
}

bool CmInviaSms(ui::Owner owner, engine::Session* const* db)
{
    dbkit::TData da = dbkit::TData::today() + 1, a = da;
    TSelectSMS dialogo(da, a, owner);
    if (!ui::dialogs().run(dialogo)) return false;
    const std::string lista = ListaNomiAgenda(dialogo.Gruppi, da, a, db);
    // An empty list is sent as well: a period without appointments does not stop the command.
    return InviaAPrincipale(kCopiaListaNomi, lista);
}

} // namespace clinora::agenda
