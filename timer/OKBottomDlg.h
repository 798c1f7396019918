// The logic of the dialog "Impostazioni Timer": whether to play a sound at the end, which sound (with
// a file dialog and a trial), the display style and whether the window stays on top. Its view is
// views/OKBottomDlgView; the timer window runs it through ui::dialogs().
#pragma once

#include <string>

namespace clinora::timer {

class TOKBottomDlg
{
public:
    static constexpr const char* kCaption = "Impostazioni Timer";
    // The entries of "Forma del timer", in list order, and the styles they stand for.
    static constexpr const char* kForme[] = {"Avvolgente", "Digitale", "Testo"};

    bool Suona = true; // "Suona al termine del tempo"
    std::string Suono; // the sound file as typed; empty: the suite's own sound
    int Forma = -1;    // the entry of "Forma del timer" chosen, -1 none
    bool InPrimoPiano = true;

    // The entry that shows a display style (TdxfTimerStyle), -1 for a style the list does not hold.
    static int FormaDiStile(int style);
    // The display style of an entry; -1 for no entry.
    static int StileDiForma(int forma);

    // "...": a file dialog on "Suono|*.wav"; the file chosen goes into Suono.
    void Sfoglia();
    // "Testa suono": plays the sound in the field.
    void TestaSuono() const;
};

} // namespace clinora::timer
