// The pieces of the shipped program, put together in one place.
#include "app/shell/InstallaProgramma.h"

#include "agenda/GetAgenda.h"
#include "agenda/SDIDecFrame.h"
#include "agenda/views/DialogViews.h"
#include "app/folder/views/VisteCartelle.h"
#include "app/shell/AreaManutenzione.h"
#include "app/shell/DescrittoriComandi.h"
#include "app/shell/Messaggi.h"
#include "app/shell/ProgrammiEsterni.h"
#include "app/shell/Servizi.h"
#include "app/shell/views/Viste.h"
#include "core/views/DialogViews.h"
#include "dbkit/views/DialogViews.h"
#include "letters/views/DialogViews.h"
#include "maintenance/maint/views/DialogViews.h"
#include "maintenance/repair/views/DialogViews.h"
#include "platform/ipc/Window.h"

namespace clinora::shell {

namespace {

// The appointment book runs in this process: GETAGENDA builds its frame, which other windows then find
// by its window class; the doctor's code travels by value in "SELECTAGENDA" (never an address).
ServizioAgenda agendaCollegata()
{
    ServizioAgenda s;
    s.GetAgenda = [](ui::Owner owner, engine::Session** db, QPrinter*, bool chiudi) {
        return GETAGENDA(owner.widget, db, 0, chiudi) ? 1 : 0;
    };
    s.SelectAgenda = [](std::string_view codice) {
        if (const auto finestra = ipc::findWindow(agenda::SDIDecFrame::kClasse))
            (void)ipc::postMessage(*finestra, kSelectAgenda, 0, agenda::ValoreSigla(codice));
    };
    return s;
}

} // namespace

void InstallaProgramma()
{
    // The dialog views of the libraries the program links, in one place; those loaded by name register
    // theirs as they load, before their entry point runs.
    dbkit::RegistraViste();
    core::RegistraViste();
    letters::RegistraViste();
    agenda::RegistraViste();
    tblfix::RegistraViste();
    manut::RegistraViste();
    InstallaDescrittoriComandi();
    InstallaViste();
    folder::InstallaVisteCartelle();
    InstallaManutenzioneArchivi();
    (void)InstallaCreaCollegamenti(CreaCollegamentiEsterni);
    (void)InstallaServizioAgenda(agendaCollegata());
}

} // namespace clinora::shell
