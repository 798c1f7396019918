// The maintenance work area's logic (TManutWnd): its commands - rename (701), restructure (702), delete
// (703), copy (704) and centralise (705) - and the list of what each did. Every command but the
// restructure first asks the maintenance password. The commands of the main frame 201 to 206 and 208
// are disabled while this is the work area. The window (views/ManutWndView) shows the commands and the
// list; MANUTWINDOW makes both.
#pragma once

#include "maintenance/maint/Famiglie.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace clinora::manut {

class TManutWnd
{
public:
    TManutWnd() = default;
    ~TManutWnd();
    TManutWnd(const TManutWnd&) = delete;
    TManutWnd& operator=(const TManutWnd&) = delete;

    // The commands with their captions, in menu order.
    static const std::vector<std::pair<int, std::string>>& Comandi();
    // Runs command `id`; false for an id that is not the window's.
    bool Comando(int id);
    // The enabler of the frame's commands while this is the work area: false for 201-206 and 208.
    static bool CommandEnabled(int id);

    void CmRinomina();
    void CmRistruttura();
    void CmCancella();
    void CmCopia();
    void CmCentralizza();

    // The window that shows this area (set by the view), and how to destroy it with the area.
    ui::Owner Finestra() const { return finestra_; }
    void ImpostaFinestra(ui::Owner finestra, std::function<void()> distruggi);

    // What the commands did, last lines last; `versione` grows with every change.
    std::vector<std::string> elenco;
    unsigned versione = 0;

private:
    engine::Session* db() const;
    void riporta(const std::string& titolo, const Esito& esito);
    std::optional<std::string> scegliFile(const std::string& titolo, bool salva, const std::string& cartella);

    ui::Owner finestra_;
    std::function<void()> distruggi_;
};

} // namespace clinora::manut

extern "C" {
// A new maintenance work area (no parent, no title); the caller owns it and deletes it.
__attribute__((visibility("default"))) clinora::manut::TManutWnd* MANUTWINDOW();
}
