// The conversion dialog: before an old table is upgraded, the user says whether its amounts are still
// in lire or already in euro. The answer is kept for the rest of the process, so the tables of one
// archive converted after its registry follow the answer given for the registry.
//
// TDialConv is the dialog's logic (transfer data, OK); the window that shows it lives in
// views/DialConvView. Which window runs is installed, so tests and headless runs choose the answer.
#pragma once

#include <string>

namespace clinora::dbkit {

class TDialConv
{
public:
    static constexpr int IdPercorso = 4091; // static line with the file's path
    static constexpr int IdLire = 111;      // "Attualmente il file contiene i prezzi in lire"
    static constexpr int IdEuro = 112;      // "I prezzi sono già espressi in Euro"

    static constexpr const char* kCaption = "Scelta modalità di conversione";
    static constexpr const char* kTesto =
        "Il file può essere già convertito all'euro: scegliere lo stato attuale del file";
    static constexpr const char* kTestoLire = "Attualmente il file contiene i prezzi in lire";
    static constexpr const char* kTestoEuro = "I prezzi sono già espressi in Euro";

    explicit TDialConv(std::string percorso);

    const std::string& percorso() const { return percorso_; }
    bool lire() const { return lire_; }
    bool euro() const { return !lire_; }
    // The radio buttons: choosing one clears the other.
    void scegliLire() { lire_ = true; }
    void scegliEuro() { lire_ = false; }

    // OK: the choice becomes the process's currency answer.
    void ok();

private:
    std::string percorso_;
    bool lire_ = true; // the lire button is selected at start
};

// The process's currency answer: true while the data being converted is in lire. True until a
// conversion dialog is confirmed.
bool RispostaLire();
void ImpostaRispostaLire(bool lire);

// Runs the conversion dialog (through ui::dialogs()) for the table at `percorso`; true on OK, and then the
// choice made is the process's currency answer. On cancel the answer is left as it was; with no window
// to show it the dialog is refused (as if cancelled), which is what a headless run needs.
bool EseguiDialConv(const std::string& percorso);

} // namespace clinora::dbkit
