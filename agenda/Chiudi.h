// Dialog 206 "Chiudi Agenda": one line per open agenda; OK (or a double click) closes the agenda of the
// selected line. The lines keep the agendas' table paths, so OK closes the agenda the user saw.
#pragma once

#include "platform/ui/Ui.h"

#include <string>
#include <vector>

namespace clinora::agenda {

class TChiudi
{
public:
    static constexpr int Risorsa = 206;
    static constexpr const char* kCaption = "Chiudi Agenda";
    static constexpr int IdOk = 1, IdAnnulla = 2, IdLista = 101;

    explicit TChiudi(ui::Owner owner = {}) : owner_(owner) {}
    void setOwner(ui::Owner owner) { owner_ = owner; }

    // The open agendas in opening order (RigaAgenda lines with no doctor), the first selected.
    void SetupWindow();
    // Closes the agenda of the selected line: true when one was closed, false (the dialog ends as
    // cancelled) without a selection.
    bool Ok();

    std::vector<std::string> Righe;
    int Selezione = -1;

private:
    ui::Owner owner_;
    std::vector<std::string> percorsi_;
};

} // namespace clinora::agenda
