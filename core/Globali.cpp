// The process-wide shared objects of the core library.
#include "core/Globali.h"

#include "dbkit/FileIni.h"
#include "platform/path/Path.h"

namespace clinora::core {

// Defined in this order so that static destruction frees them in the order the library always used.
std::unique_ptr<TAnStruct> _AnStruct;
std::unique_ptr<TAnStructFiscale> _AnStructF;
std::unique_ptr<dbkit::TIntestazione> _intestazione;
std::unique_ptr<ui::PrintSettings> _Printer;
std::unique_ptr<TPrezziStruct> _PrezziStruct;

void IniziaVariabiliGlobali()
{
    if (!_AnStruct) _AnStruct = std::make_unique<TAnStruct>();
    if (!_AnStructF) _AnStructF = std::make_unique<TAnStructFiscale>();
    if (!_PrezziStruct) _PrezziStruct = std::make_unique<TPrezziStruct>();
    if (!_intestazione)
        if (auto luoghi = luoghiIntestazione())
            _intestazione = std::make_unique<dbkit::TIntestazione>(*luoghi);
}

std::optional<dbkit::LuoghiIntestazione> luoghiIntestazione()
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return std::nullopt;
    using dbkit::e_sec_type;
    dbkit::LuoghiIntestazione luoghi;
    luoghi.cartella = path::toNative(ini->GetDefaultDir(e_sec_type::Intestazioni));
    luoghi.fileElenco = path::toNative(ini->GetFileIni(e_sec_type::Intestazioni));
    luoghi.fileUtente = path::toNative(ini->GetFileIni(e_sec_type::Utente));
    luoghi.fileLocale = path::toNative(ini->GetFileIni(e_sec_type::Locale));
    return luoghi;
}

} // namespace clinora::core
