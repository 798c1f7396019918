// The print settings' places from the process's settings object.
#include "dbkit/LuoghiStampa.h"

#include "dbkit/Preview.h"
#include "platform/path/Path.h"

namespace clinora::dbkit {

// Turns the files and folders that the settings object gives for each kind into native paths,
// asking it again on every call, and reads the print margins from the user's file among them.
std::filesystem::path FileImpostazioni(const CFileIni& ini, e_sec_type kind)
{
    return path::toNative(ini.GetFileIni(kind));
}

LuoghiIntestazione LuoghiIntestazioneDi(const CFileIni& ini)
{
    LuoghiIntestazione l;
    l.cartella = path::toNative(ini.GetDefaultDir(e_sec_type::Intestazioni));
    l.fileElenco = FileImpostazioni(ini, e_sec_type::Intestazioni);
    l.fileUtente = FileImpostazioni(ini, e_sec_type::Utente);
    l.fileLocale = FileImpostazioni(ini, e_sec_type::Locale);
    return l;
}

void GetPrintMargin(gdi::Size& margine1, gdi::Size& margine2)
{
    // With no settings object the margins come from the text kMarginiPredefiniti.
    if (const CFileIni* ini = cFileIni())
        GetPrintMargin(margine1, margine2, FileImpostazioni(*ini, e_sec_type::Utente));
    else
        LeggiTestoMargini(kMarginiPredefiniti, margine1, margine2);
}

} // namespace clinora::dbkit
