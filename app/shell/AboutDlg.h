// The about box (command 24389): the program's picture with the logo over it and the version text,
// centred on the screen.
#pragma once

#include "platform/ui/Ui.h"

#include <string>

namespace clinora::shell {

// "Versione: " and the program's version, or "N/A" when it has none.
std::string TestoVersione();

class AboutDlg
{
public:
    static constexpr const char* kCaption = "Informazioni su Clinora 2001";
    static constexpr int IdImmagine = 100, IdTesto = 200;

    explicit AboutDlg(ui::Owner owner) : owner_(owner), testo(TestoVersione()) {}
    void setOwner(ui::Owner o) { owner_ = o; }
    ui::Owner owner() const { return owner_; }

private:
    ui::Owner owner_;

public:
    std::string testo;
};

// Command 24389: the about box, modal.
void CmAbout(ui::Owner owner);

} // namespace clinora::shell
