// "Sostituzione tipologia": gives every treatment of one code done within a range of days, in the
// ticked archives, a new treatment kind. The only place where the summaries write clinical data: all
// the archives change in one transaction, so a failure in one leaves every archive as it was.
#pragma once

#include "platform/engine/Session.h"
#include "platform/ui/Ui.h"
#include "plugins/common/IniSetup.h"
#include "plugins/summaries/DatiGenForm.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace clinora::summaries {

class TCambiaTipolgiaDlg
{
public:
    static constexpr const char* kCaption = "Sostituzione tipologia";
    static constexpr const char* kSpiegazione =
        "Permette di sostituire ad una prestazione la Tipologia associata. ";

    // The archives of the period window, all ticked; the kinds of [Tipologie] (the file the flag
    // "Prestazioni" names); both dates today. `sessione` outlives the dialog.
    TCambiaTipolgiaDlg(engine::Session& sessione, const std::vector<Archivio>& archivi,
                       const plugins::TClIniSetup& ini, report::Date oggi);

    std::vector<Archivio> Archivi;
    std::string EditSigla;
    // The lines of [Tipologie] as the list shows them ("kind=description") and their keys.
    std::vector<std::string> VociTipo;
    std::vector<std::string> ChiaviTipo;
    int ComboBoxTipo = -1; // the chosen kind, -1 for none
    report::Date Dal, Al;  // whole days, both included

    // True once a change has run to its end.
    bool Modificato = false;
    // How many treatments the last change gave the new kind.
    std::int64_t Cambiate = 0;

    // "&Sostituisci": nothing without a code or a kind; a start after the end is refused; then, once
    // the user confirms, the change over every ticked archive in one transaction, and the outcome in a
    // box (how many treatments changed, or which archive failed and that none changed). The dialog
    // stays open. True when the change was made.
    bool Sostituisci();

    // The window the dialog is shown over (the statistics window).
    ui::Owner owner() const { return owner_; }
    void ImpostaOwner(ui::Owner owner) { owner_ = owner; }

private:
    engine::Session& sessione_;
    ui::Owner owner_;
};

} // namespace clinora::summaries
