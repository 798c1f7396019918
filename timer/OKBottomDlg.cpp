// The settings dialog's logic.
#include "timer/OKBottomDlg.h"

#include "platform/path/Path.h"
#include "platform/ui/Ui.h"
#include "timer/DxfTimer.h"
#include "timer/Suono.h"

namespace clinora::timer {

// Translates between display styles and list positions, and serves the sound field's browse and
// trial actions. The two switches must stay inverses: tsRevolvingDrum (2) gives entry 0, and entry
// 0 gives 2 back. The hour glass has no entry and yields -1.
int TOKBottomDlg::FormaDiStile(int style)
{
    switch (style) {
    case tsRevolvingDrum:
        return 0;
    case tsIndicator:
        return 1;
    case tsText:
        return 2;
    default:
        return -1;
    }
}

int TOKBottomDlg::StileDiForma(int forma)
{
    switch (forma) {
    case 0:
        return tsRevolvingDrum;
    case 1:
        return tsIndicator;
    case 2:
        return tsText;
    default:
        return -1;
    }
}

void TOKBottomDlg::Sfoglia()
{
    ui::FileRequest request;
    request.caption = "Suono";
    request.filters = {{"Suono", {"*.wav"}}};
    if (!Suono.empty()) {
        const std::filesystem::path attuale = fileSuono(Suono);
        request.folder = attuale.parent_path();
        request.fileName = attuale.filename().string();
    }
    // An empty result leaves Suono as it was; only a chosen file replaces it.
    if (const auto scelta = ui::current().openFile(request)) Suono = scelta->path.string();
}

void TOKBottomDlg::TestaSuono() const
{
    lettoreSuoni().Suona(fileSuono(Suono));
}

} // namespace clinora::timer
