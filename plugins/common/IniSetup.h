// The plug-ins' reader of the suite's settings: the plug-in's base folder (the host program's folder,
// or outside a host the registry's "Common Resources" RootDir, cut before a "report" folder), the local
// ordiva.ini there and, in network mode, the common one in the common folder. Which of the two a kind
// of data lives in is the kind's flag in [Risorse comuni] of the local file.
#pragma once

#include "platform/profile/IniFile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace clinora::plugins {

// A folder text cut before its first component named "report" (ignoring case, either separator):
// "C:\Suite\report\old" gives "C:\Suite"; "C:\Prog\reportistica\S" stays as it is.
std::string TagliaReport(std::string_view cartella);

class TClIniSetup
{
public:
    // Where the reader looks when it is not told: the host's folder and the current one. The host's
    // folder is the running program's, unless the settings file "ordiva.ini" is not there but in the
    // folder the program runs in (a build started beside its working folder, as `make run` does).
    struct Cartelle
    {
        std::filesystem::path programma;
        std::filesystem::path corrente;
        static Cartelle diQuestoProgramma();
    };

    explicit TClIniSetup(bool ospitato);
    TClIniSetup(bool ospitato, Cartelle cartelle);

    // The suppliers' reader: the base is always the host's folder as it stands (no registry, no cut
    // before "report"), and networked with an empty "Common Path" there is no common file at all
    // (reads give their defaults), never a file in the root of the drive.
    struct Fornitori
    {
    };
    TClIniSetup(Fornitori, const std::filesystem::path& cartellaOspite);

    profile::IniFile IniLocale;
    // Outside network mode a file with no name: every read gives its default, every write does nothing.
    profile::IniFile IniComune;
    // The base folder (stored text); in network mode the common folder.
    std::string RootDir;

    bool Rete() const { return rete_; }
    // The file for the data of `flag` ("Fatture", "Operatori", "Prestazioni", "Centralizza file",
    // "Report", "Intestazioni"): the local one when the flag is 0 or missing, else the common one.
    const profile::IniFile& FilePer(std::string_view flag) const;
    profile::IniFile& FilePer(std::string_view flag);

private:
    bool rete_ = false;
};

// The ordiva.ini of a folder given as stored text (one separator between them).
std::filesystem::path OrdivaIn(std::string_view cartella);

} // namespace clinora::plugins
