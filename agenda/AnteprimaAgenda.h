// The book's print preview and print: the toolkit's preview with the book's margins file (the local
// agenda.ini, where the book also reads them) and the book's way of fitting the page (by aspect).
#pragma once

#include "dbkit/Preview.h"

class QPrinter;

namespace clinora::agenda {

// The preview request for `printout` on `stampante`, with the caller's margins (read by
// LeggiMarginiStampa; changed in the preview in place and written to the local agenda.ini).
dbkit::RichiestaAnteprima RichiestaAnteprimaAgenda(gdi::Printout& printout, QPrinter& stampante,
                                                   gdi::Size& margine1, gdi::Size& margine2,
                                                   ui::Owner owner = {});
// Shows the preview modally; false when nothing could show it.
bool AnteprimaAgenda(gdi::Printout& printout, QPrinter& stampante, gdi::Size& margine1, gdi::Size& margine2,
                     ui::Owner owner = {});
// Prints after the print dialog; true when the pages were printed.
bool StampaAgenda(gdi::Printout& printout, QPrinter& stampante, ui::Owner owner = {});

} // namespace clinora::agenda
