// The list of fiscal headers of the invoice and quote dialogs ("Elenco intestazioni fiscali"): the
// names of the letterheads the surgery keeps, with the user's default one selected. The names are the
// keys of [Intestazioni] in the invoices' settings file, in file order; the default is [Intestazione
// default] "File" of the user's own file ("intest" when unset). A section that is missing lists
// "intest" alone. A name that cannot be a letterhead's file name (a path separator, "." or "..") is
// left out, so that the list never offers a file outside the letterhead folder.
#pragma once

#include "core/ListBoxData.h"

#include <filesystem>

namespace clinora::accounting {

// Appends the names to `lista`, unselected, then selects the one equal to the default (case aside);
// nothing is selected when the default is not listed.
void RiempiIntestazioni(core::TListBoxData& lista, const std::filesystem::path& fileFatture,
                        const std::filesystem::path& fileUtente);
// The same over the process's settings files of kinds 1 and 12 (none: "intest", selected).
void RiempiIntestazioni(core::TListBoxData& lista);

} // namespace clinora::accounting
