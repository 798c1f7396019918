// The client window of the book's frame, as the frame sees it: the work area that shows the views of
// the open agendas and answers most commands of the menus and the tool bar. A client lives as long as
// one group is shown: the frame builds a new one, for GruppoCorrente, whenever the group changes, and
// building one opens that group's agendas.
//
// The views install how clients are built (InstallaCreatoreCliente); without them the frame has an
// empty work area (ClienteVuoto) that opens the group's agendas and shows nothing, so the frame, its
// bars, menu and dialogs work on their own.
#pragma once

#include "rtfedit/CommandTable.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace clinora::agenda {

class SDIDecFrame;
class TAppWin;

class ClienteAgenda
{
public:
    virtual ~ClienteAgenda() = default;
    // The number of open agendas.
    virtual unsigned NumeroAgende() const = 0;
    // Reloads the views after the set of open agendas changed.
    virtual void AggiornaAgende() = 0;
    // Searches the appointments of the patient whose name is on the clipboard ("CERCAAPPUNTPAZIENTE").
    virtual void CercaAppuntPaziente(std::int64_t wParam, std::int64_t lParam) = 0;
    // The grid window, null when the client has none.
    virtual TAppWin* Griglia() const = 0;
    // True when the grid shows the week view.
    virtual bool VistaSettimanale() const = 0;
    // The commands the client answers (views, colours, printing, the agendas 301..312 ...).
    virtual const rtfedit::CommandTable& Comandi() const = 0;
    // Asks for a repaint of the whole client.
    virtual void Invalida() {}
};

// The work area while no views are installed: it opens the group's agendas, as every client does when
// built, and answers no command.
class ClienteVuoto : public ClienteAgenda
{
public:
    // Opens the agendas of GruppoCorrente and gives the current folder back.
    ClienteVuoto();
    unsigned NumeroAgende() const override;
    void AggiornaAgende() override {}
    void CercaAppuntPaziente(std::int64_t, std::int64_t) override {}
    TAppWin* Griglia() const override { return nullptr; }
    bool VistaSettimanale() const override { return true; }
    const rtfedit::CommandTable& Comandi() const override { return comandi_; }

private:
    rtfedit::CommandTable comandi_;
};

// Builds the client of a frame for GruppoCorrente.
using CreatoreCliente = std::function<std::unique_ptr<ClienteAgenda>(SDIDecFrame& cornice)>;
// Installs how clients are built and returns the previous way (empty: ClienteVuoto).
CreatoreCliente InstallaCreatoreCliente(CreatoreCliente creatore);
// A new client for `cornice`, by the installed way.
std::unique_ptr<ClienteAgenda> CreaCliente(SDIDecFrame& cornice);

} // namespace clinora::agenda
