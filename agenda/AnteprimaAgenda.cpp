// The book's print preview and print (see AnteprimaAgenda.h).
#include "agenda/AnteprimaAgenda.h"

#include "agenda/AgendaIni.h"
#include "platform/path/Path.h"

namespace clinora::agenda {

// The request holds pointers to the printout, printer and margins, not copies, so the caller's
// objects must outlive it.
dbkit::RichiestaAnteprima RichiestaAnteprimaAgenda(gdi::Printout& printout, QPrinter& stampante,
                                                   gdi::Size& margine1, gdi::Size& margine2, ui::Owner owner)
{
    dbkit::RichiestaAnteprima r;
    r.printout = &printout;
    r.stampante = &stampante;
    r.margine1 = &margine1;
    r.margine2 = &margine2;
    r.titolo = "Print Preview";
    // LeggiMarginiStampa reads this same local file, which is how margins changed in one preview
    // come back in the next.
    r.fileUtente = path::toNative(FileAgendaIni(false));
    r.owner = owner;
    r.adattamento = dbkit::Adattamento::Aspetto;
    return r;
}

bool AnteprimaAgenda(gdi::Printout& printout, QPrinter& stampante, gdi::Size& margine1, gdi::Size& margine2,
                     ui::Owner owner)
{
    return dbkit::MostraAnteprima(RichiestaAnteprimaAgenda(printout, stampante, margine1, margine2, owner));
}

bool StampaAgenda(gdi::Printout& printout, QPrinter& stampante, ui::Owner owner)
{
    // No margins are passed here: the printout must already have been built with them.
    return dbkit::StampaConDialogo(printout, stampante, owner);
}

} // namespace clinora::agenda
