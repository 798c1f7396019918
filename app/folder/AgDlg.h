// The logic of the dialog "Vai alla cartella" (IDD_VAI_A_CARTELLA): the question whether to go to the
// folder of an appointment's patient, the check box "A&ttiva timer" and the minutes for the countdown
// timer. Its view centres it in the desktop's work area.
#pragma once

#include "platform/ui/Ui.h"

#include <string>

namespace clinora::folder {

class TAgDlg
{
public:
    static constexpr const char* kCaption = "Vai alla cartella";
    static constexpr const char* kEtichettaTimer = "A&ttiva timer";
    static constexpr const char* kEtichettaMinuti = "Minuti";
    static constexpr int IdTesto = 101, IdTimer = 102, IdMinuti = 103;
    static constexpr std::size_t kMaxMinuti = 5; // the edit holds 6 characters with its terminator

    TAgDlg(ui::Owner owner, std::string testo, bool attivaTimer, std::string minuti);

    ui::Owner owner() const { return owner_; }
    // The minutes as a whole number (0 when the text does not begin with one).
    int MinutiInteri() const;

    std::string Testo; // the question, static 101 (at most 100 characters)
    bool AttivaTimer;  // check box 102
    std::string Minuti;

private:
    ui::Owner owner_;
};

} // namespace clinora::folder
