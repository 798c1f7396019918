// Where the letterheads, the fonts, the treatment types and the print margins live, as the process's
// settings object says: letterheads in the kind-6 folder and file, the default letterhead and the
// margins in the user's file (kind 12), the fonts in the workstation's (kind 0), the types in kind 4.
#pragma once

#include "dbkit/FileIni.h"
#include "dbkit/Intestazione.h"

#include <filesystem>

namespace clinora::dbkit {

// The settings file of a kind as a native path.
std::filesystem::path FileImpostazioni(const CFileIni& ini, e_sec_type kind);
LuoghiIntestazione LuoghiIntestazioneDi(const CFileIni& ini);
// The margins of the process's user settings file; 50 on every side before IniziaFileIni.
void GetPrintMargin(gdi::Size& margine1, gdi::Size& margine2);

} // namespace clinora::dbkit
