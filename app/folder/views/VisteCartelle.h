// The windows of the patient folder: the folder window as the maker of the clinical folders work area,
// and the views of its dialogs, installed in one place by the program.
#pragma once

namespace clinora::folder {

// Installs the folder window's maker (shell::finestre().cartelle) over the process's objects, and the
// views of the "Vai alla cartella" dialog, of the registry sheet, of the folder dialogs and of the tills and
// accounts dialogs.
void InstallaVisteCartelle();

} // namespace clinora::folder
