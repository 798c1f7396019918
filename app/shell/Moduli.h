// The three plug-ins of the main program (accounting summaries, suppliers, statistics), loaded by name
// from the program's folder and shown through their entry point ShowForm(text or null) with the list of
// the open archives. At most one is loaded at a time: opening one frees the others, and a plug-in
// once loaded stays loaded until another is opened or the program ends.
#pragma once

#include "core/FileDB.h"
#include "platform/module/Module.h"
#include "platform/ui/Ui.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace clinora::shell {

// The entry point of a plug-in: shows its window (modeless) and returns at once; the text is copied by
// the plug-in before it returns.
using ShowFormFn = int(const char*);
inline constexpr const char* kShowForm = "ShowForm";

enum class Modulo
{
    Riepiloghi,  // command 203, "ClSumDyn"
    Fornitori,   // command 208, "ClSupDyn"
    Statistiche, // command 204, "clstatdyn"
};

// `ElencoArchivi`: one line per open archive, in the set's order, "<index>=<registry table path>\r\n".
// Sized from what it holds, so that no path is cut; empty with no archive open.
std::string ElencoArchivi(const core::TFileDB& archivi);

class ModuliAggiuntivi
{
public:
    static const char* NomeLibreria(Modulo m);

    // ApriModulo: the other plug-ins are freed, this one is loaded from `cartella` unless it already
    // is, and its ShowForm is called with ElencoArchivi (null when no archive is open). A library that
    // does not load is told only for the summaries (box "Modulo non caricato" with the library's path);
    // a plug-in without ShowForm is left loaded and nothing more happens. False when nothing was shown.
    bool Apri(Modulo m, const std::filesystem::path& cartella, const core::TFileDB& archivi);
    bool Caricato(Modulo m) const { return moduli_[indice(m)].has_value(); }
    // Frees every plug-in (the program's end).
    void Libera();

private:
    static std::size_t indice(Modulo m) { return static_cast<std::size_t>(m); }
    std::array<std::optional<module::Module>, 3> moduli_;
};

} // namespace clinora::shell
