// How the book's frame shows its real client: the client window's widget with the grid window's widget
// in it, and the list windows the grid's searches open.
#pragma once

namespace clinora::agenda {

// Installs the real client (ClienteLibro) and its views for the frames built from now on, where no
// other way is installed (a test's own client stays).
void InstallaLibroViste();

} // namespace clinora::agenda
