// The pieces of the shipped program, put together in one place.
#include "app/shell/InstallaProgramma.h"

#include "agenda/GetAgenda.h"
#include "agenda/SDIDecFrame.h"
#include "app/folder/views/VisteCartelle.h"
#include "app/shell/AreaManutenzione.h"
#include "app/shell/Messaggi.h"
#include "app/shell/ProgrammiEsterni.h"
#include "app/shell/Servizi.h"
#include "app/shell/views/Viste.h"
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
    InstallaViste();
    folder::InstallaVisteCartelle();
    InstallaManutenzioneArchivi();
    (void)InstallaCreaCollegamenti(CreaCollegamentiEsterni);
    (void)InstallaServizioAgenda(agendaCollegata());
}

} // namespace clinora::shell
