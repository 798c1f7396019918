// What the main program uses of its neighbours that are built apart: the appointment book (its entry
// point GETAGENDA and the messages to its frame), the maintenance library (RISTRUTTURAFILE and
// MANUTWINDOW) and the four links to the outside programs. Each neighbour installs its side here when
// it is linked in; until then the program works with the least each one must do: no book opens, a
// table is rebuilt by packing it, and the links are inert.
#pragma once

#include "app/shell/AreaLavoro.h"
#include "core/ListBoxData.h"
#include "platform/engine/Session.h"
#include "platform/ipc/Window.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QPrinter;

namespace clinora::shell {

// ---- Appointment book ----

struct ServizioAgenda
{
    // GETAGENDA(main window, address of the database handle, printer, close) -> int: with close false
    // it creates the book's frame (window class "MORVANE_AGENDA") or brings it to the front.
    std::function<int(ui::Owner, engine::Session**, QPrinter*, bool)> GetAgenda;
    // "SELECTAGENDA" to the book's frame in this process: the book selects the agendas of the doctor.
    // In-process the code is handed over as text; no address crosses a socket.
    std::function<void(std::string_view codiceDottore)> SelectAgenda;
};
// Installs the book's side and returns the one it replaces.
ServizioAgenda InstallaServizioAgenda(ServizioAgenda servizio);
const ServizioAgenda& servizioAgenda();

// Finds the book's frame by the agenda window class (Programma). With `chiudi`: the book of this
// process is closed through GETAGENDA, a frame still found is asked to close; answers true. Found: brings it
// to the front, gives it back in `finestra`, true. Not found: opens it (the alternative book's program, or
// GETAGENDA) under the wait cursor, gives back the frame found then (none when still missing), false.
bool MostraAgenda(ui::Owner owner, bool chiudi, std::optional<ipc::Window>* finestra = nullptr);

// "SELECTAGENDA" for the doctor code `codice` (two characters): posted to the alternative book's
// window with the two characters packed in lParam (first in the low word), or handed to the book of
// this process. False when there is nobody to tell.
bool InviaSelectAgenda(std::string_view codice, const std::optional<ipc::Window>& finestra);

// "CERCAAPPUNTPAZIENTE" sent to the book's frame, no arguments: the book reads the patient's name from
// the clipboard. False when the frame is not there.
bool InviaCercaAppuntPaziente();

// ---- Maintenance ----

struct ServizioManutenzione
{
    // RISTRUTTURAFILE(table path, only this file, frame, status list or none) -> bool (false = stop).
    std::function<bool(const std::string&, bool, ui::Owner, core::TListBox*)> RistrutturaFile;
    // MANUTWINDOW() -> the maintenance work area.
    std::function<std::unique_ptr<AreaLavoro>()> ManutWindow;
};
// Installs the maintenance library's side (an empty member keeps the current one).
ServizioManutenzione InstallaServizioManutenzione(ServizioManutenzione servizio);
const ServizioManutenzione& servizioManutenzione();

// The rebuild used until the maintenance library is linked: a path that does not exist answers true
// at once; otherwise the path goes to the list, the table is packed and the result text follows it;
// unless `soloQuesto`, the tables of the same name in the sub-folders "cartelle", "clinica" and
// "contab" follow in the same way while every rebuild succeeds. The answer is the last result.
bool RistrutturaFileMinimo(const std::string& percorso, bool soloQuesto, ui::Owner finestra,
                           core::TListBox* stato);

// ---- Links to the outside programs ----

// One link (photo archive, frame program, imaging program, documents program). Inert by default.
class CollegamentoEsterno
{
public:
    virtual ~CollegamentoEsterno() = default;
    virtual void Inizializza() {}
    virtual void Termina() {}
    virtual bool Abilitato() const { return false; }
};

struct Collegamenti
{
    std::unique_ptr<CollegamentoEsterno> VistelDDE, FotoDDE, GenericDDE, DocumentiDDE;
};

// Makes the four links over the local settings file (stored path); installed by the links' code.
using CreaCollegamenti = std::function<Collegamenti(const std::string& fileIniLocale)>;
CreaCollegamenti InstallaCreaCollegamenti(CreaCollegamenti crea);
// The four links: those of the installed maker, inert ones for any it leaves empty.
Collegamenti NuoviCollegamenti(const std::string& fileIniLocale);

} // namespace clinora::shell
