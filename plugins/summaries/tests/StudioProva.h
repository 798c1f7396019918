// What the summaries' tests stand on: a host folder with its ordiva.ini and report tables, a user
// registry of its own and a clock.
#pragma once

#include "plugins/summaries/DatiGenForm.h"

#include "platform/registry/Registry.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace clinora::summaries::prova {

inline Date d(int dd, int mm, int yyyy)
{
    return Date{std::chrono::year(yyyy), std::chrono::month(mm), std::chrono::day(dd)};
}

inline void scrivi(const std::filesystem::path& file, const std::string& testo)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << testo;
}

struct Studio
{
    test::TempFolder tmp;
    test::ScopedEnv config{"XDG_CONFIG_HOME", (tmp / "config").string()};
    std::filesystem::path host = tmp / "Suite";
    Date oggi = d(23, 12, 2026);
    registry::Registry utente{registry::Hive::CurrentUser};

    // `tabelle`: empty files in place of the two report tables, enough for the window to find them.
    explicit Studio(const std::string& ini = "[Valuta]\nlire=0\n[File]\n0=ROSSI.db\n1=" +
                                             std::string("/srv/VERDI.db") + "\n",
                    bool tabelle = true)
    {
        scrivi(host / "ordiva.ini", ini);
        if (tabelle) {
            scrivi(host / "report" / "riepcont.DB", "");
            scrivi(host / "report" / "IntestRiep.db", "");
        }
    }
    TDatiGenForm::Ambiente ambiente()
    {
        return {[this] { return oggi; }, {host, tmp}};
    }
};

} // namespace clinora::summaries::prova
