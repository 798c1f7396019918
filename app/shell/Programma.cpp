// The process-wide objects of the main program.
#include "app/shell/Programma.h"

#include "dbkit/MotoreDB.h"
#include "platform/path/Path.h"

#include <QPrinter>

namespace clinora::shell {

namespace {

std::unique_ptr<StatoProgramma>& istanza()
{
    static std::unique_ptr<StatoProgramma> p;
    return p;
}

} // namespace

StatoProgramma::StatoProgramma()
    : fileDB(dbkit::GetphDb()), fileDBCod(dbkit::GetphDb()), classeAgenda("MORVANE_AGENDA")
{
}

// The fonts go first, then the price list, then the archive set (members in reverse order).
StatoProgramma::~StatoProgramma() = default;

StatoProgramma& programma()
{
    auto& p = istanza();
    if (!p) p = std::make_unique<StatoProgramma>();
    return *p;
}

profile::IniFile Impostazioni(dbkit::e_sec_type tipo)
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    return profile::IniFile(ini ? path::toNative(ini->GetFileIni(tipo)) : std::filesystem::path{});
}

void azzeraProgramma()
{
    istanza().reset();
}

} // namespace clinora::shell
