// The book's real client: the client window (TAgWin) with its grid window (TAppWin), their command
// table as the frame sees it, and the commands that run the settings dialogs (working hours, working
// days, deletion of a period, font, copy of a day, text messages). The frame builds one per group
// (InstallaLibro installs it), and the views show it (views/ClienteLibroView.h).
//
// User-interface thread only.
#pragma once

#include "agenda/AgWin.h"
#include "agenda/AppWin.h"
#include "agenda/ClienteAgenda.h"

#include <functional>
#include <memory>

namespace clinora::agenda {

class ClienteLibro : public ClienteAgenda
{
public:
    // Opens the agendas of GruppoCorrente on the book's TFileDBAg. `cornice` null: a client without
    // frame (agendas of other groups cannot be shown from a list). `timer` null: the event loop's.
    explicit ClienteLibro(SDIDecFrame* cornice, std::unique_ptr<TimerAgenda> timer = nullptr);
    ~ClienteLibro() override;

    unsigned NumeroAgende() const override { return agwin_.NumeroAgende(); }
    void AggiornaAgende() override;
    void CercaAppuntPaziente(std::int64_t wParam, std::int64_t lParam) override;
    TAppWin* Griglia() const override { return griglia_.get(); }
    bool VistaSettimanale() const override;
    const rtfedit::CommandTable& Comandi() const override { return comandi_; }
    void Invalida() override
    {
        if (invalida) invalida();
    }

    TAgWin& Finestra() { return agwin_; }
    const std::shared_ptr<TAppWin>& GrigliaCondivisa() const { return griglia_; }

    // Set by the view: repaint the client, and measure the book's font after the font dialog.
    std::function<void()> invalida;
    std::function<void(const gdi::LogFont&)> nuovoCarattere;

private:
    void dopoDialogo();

    TAgWin agwin_;
    std::shared_ptr<TAppWin> griglia_;
    rtfedit::CommandTable comandi_;
};

// Installs the real client for the book's frames, and dialog 204 (inactive hours) for the settings
// dialog, where none is installed yet.
void InstallaLibro();

} // namespace clinora::agenda
