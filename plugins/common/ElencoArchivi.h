// The archive list that the host hands to a plug-in's ShowForm: one "i=path" line per open archive
// (ended by CR LF, CR or LF), the path that of the archive's registry table. Both plug-ins keep it the
// same way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace clinora::plugins {

// The items of `elenco`: one per line that is not blank, renumbered by its place in the list, each
// keeping its own path; a path without a folder is put in the "dati" folder of `base` (stored text).
std::vector<std::string> RigheArchivi(std::string_view elenco, std::string_view base);

// The path of an item: the text after its first "=" (the whole text when it has none).
std::string PercorsoArchivio(std::string_view riga);

// Whether a stored path names a folder (a separator or a drive letter).
bool HaCartella(std::string_view percorso);

} // namespace clinora::plugins
