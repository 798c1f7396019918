// The text-message dialog (see SelectSMS.h).
#include "agenda/SelectSMS.h"

#include "agenda/AgendaIni.h"
#include "agenda/Globali.h"
#include "agenda/OrariGruppo.h"
#include "agenda/PeriodoDialog.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include <algorithm>

namespace clinora::agenda {

// Builds a list of groups and their agendas from the definitions file, all marked at first, and
// holds it with two date texts while the user edits. The constructor fills Gruppi, SetupWindow
// then sets the starting state, and CanClose checks and commits. The caller's two dates are held
// by reference and written only when CanClose succeeds, so they must outlive this object.
TSelectSMS::TSelectSMS(dbkit::TData& da, dbkit::TData& a, ui::Owner owner) : da_(da), a_(a), owner_(owner)
{
    const std::string fileIni = FileDefinizioniAgende();
    const profile::IniFile ini(path::toNative(fileIni));
    std::vector<std::string> gruppi = GruppiDefinizioni(fileIni);
    // AgendeMostrate indexes Gruppi unchecked, so even an empty file must yield one group.
    if (gruppi.empty()) gruppi.emplace_back(kGruppoAgenda);
    for (const std::string& g : gruppi) {
        GruppoSms gruppo{g, true, {}};
        for (const std::string& agenda : ini.keys(g))
            gruppo.Agende.push_back({agenda, true});
        if (gruppo.Agende.empty()) gruppo.Agende.push_back({kGruppoAgenda, true});
        Gruppi.push_back(std::move(gruppo));
    }
}

void TSelectSMS::SetupWindow()
{
    TestoDal = TestoAl = da_.text();
    GruppoAttivo = Gruppi.size() > 1;
    EvGruppo(0);
}

void TSelectSMS::EvGruppo(int indice)
{
    // An index out of range, such as -1, keeps the group already shown.
    if (indice >= 0 && indice < static_cast<int>(Gruppi.size())) GruppoMostrato = indice;
}

bool TSelectSMS::CanClose()
{
    if (!dbkit::ControllaData(TestoDal, owner_) || !dbkit::ControllaData(TestoAl, owner_)) return false;
    const dbkit::TData da(TestoDal, owner_), a(TestoAl, owner_);
    // Equal dates pass, giving a one-day period.
    if (a < da) {
        ui::messageBox(TPeriodoDialog::kPeriodoRovesciato, kCaptionAgenda, ui::Icon::None, ui::Buttons::Ok,
                       owner_);
        return false;
    }
    // Erasing shifts the positions: if only the third group was chosen, index 2 would now be past
    // the end, hence the reset to 0.
    std::erase_if(Gruppi, [](const GruppoSms& g) { return !g.Scelto; });
    GruppoMostrato = 0;
    da_ = da;
    a_ = a;
    return true;
}

} // namespace clinora::agenda
