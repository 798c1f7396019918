// The capture dialog's logic.
#include "imaging/acquire/OKBottomDlg1.h"

#include "platform/registry/Registry.h"

#include <utility>

namespace clinora::imaging {

TOKBottomDlg1::TOKBottomDlg1(Telecamera& camera) : camera_(camera)
{
    const PosizioneVideo p = LeggiPosizione();
    // The two scaling choices come last in the stored order, so if any earlier value is missing
    // they keep their default, false.
    if (p.adatta) adatta_ = *p.adatta;
    if (p.proporzionale) proporzionale_ = *p.proporzionale;
    camera_.onStato = [this](const std::string& text) { stato(text); };
}

TOKBottomDlg1::~TOKBottomDlg1()
{
    // The callback holds `this` and the camera outlives the dialog; left in place, it would call
    // into a destroyed object.
    camera_.onStato = nullptr;
}

void TOKBottomDlg1::stato(std::string text)
{
    // Stored before the call, so a listener that asks Stato() already gets the new text.
    stato_ = std::move(text);
    if (onStato) onStato(stato_);
}

PosizioneVideo TOKBottomDlg1::LeggiPosizione()
{
    PosizioneVideo p;
    const registry::Registry reg(registry::Hive::CurrentUser);
    if (!reg.openKey(kChiaveVcapForm)) return p;
    // Keeps "missing" apart from "off": a stored 0 gives false, any other number true, and no
    // value gives nullopt, which ends the reading.
    const auto flag = [&](const char* name) -> std::optional<bool> {
        if (const std::optional<int> v = reg.readInt(kChiaveVcapForm, name)) return *v != 0;
        return std::nullopt;
    };
    if (!(p.top = reg.readInt(kChiaveVcapForm, "Top"))) return p;
    if (!(p.left = reg.readInt(kChiaveVcapForm, "Left"))) return p;
    if (!(p.width = reg.readInt(kChiaveVcapForm, "Width"))) return p;
    if (!(p.height = reg.readInt(kChiaveVcapForm, "Height"))) return p;
    if (!(p.initMax = flag("InitMax"))) return p;
    if (!(p.adatta = flag("Adatta"))) return p;
    p.proporzionale = flag("Proporzionale");
    return p;
}

bool TOKBottomDlg1::FormShow()
{
    const registry::Registry reg(registry::Hive::CurrentUser);
    // True is returned only when the key itself is missing. A key without "index" gives -1 and
    // false, with the status saying that no camera is chosen.
    if (!reg.openKey(kChiaveVcap)) return true;
    indice_ = reg.readInt(kChiaveVcap, "index").value_or(-1);
    avviaLive();
    if (indice_ < 0) stato("Nessuna telecamera scelta");
    return false;
}

void TOKBottomDlg1::Driver1Click(std::optional<int> scelto)
{
    // Closed even when the chooser was cancelled; avviaLive then opens the kept index again, so
    // both answers end the same way.
    camera_.chiudi();
    preview_ = false;
    if (scelto) indice_ = *scelto;
    avviaLive();
    if (indice_ < 0) stato("Nessuna telecamera scelta");
}

void TOKBottomDlg1::avviaLive()
{
    // With no camera chosen it returns without a word; FormShow and Driver1Click set the status
    // for that case themselves.
    if (indice_ < 0) return;
    preview_ = camera_.apri(indice_);
    if (!preview_) {
        stato("La telecamera non si può aprire");
        return;
    }
    const std::vector<std::string> names = camera_.dispositivi();
    const auto at = static_cast<std::size_t>(indice_);
    // A negative index was ruled out above, so the cast holds. If the list is now shorter than the
    // index, the text goes without a name.
    stato(at < names.size() ? "Anteprima: " + names[at] : std::string("Anteprima"));
}

void TOKBottomDlg1::SetPreview(bool on)
{
    if (on == preview_) return;
    if (!on) {
        camera_.chiudi();
        preview_ = false;
        stato("Anteprima sospesa");
        return;
    }
    // preview_ is not set here: it becomes true only if the camera opens, so Preview() can still
    // be false after SetPreview(true).
    avviaLive();
}

void TOKBottomDlg1::BtStartStopClick()
{
    if (!preview_) return;
    // The frame is taken before the camera is closed, while the live picture is still on. If it is
    // null, an earlier capture and its permission to save are left as they were.
    const QImage frame = camera_.fotogramma();
    camera_.chiudi();
    preview_ = false;
    if (frame.isNull()) {
        stato("Nessun fotogramma da catturare");
        return;
    }
    catturato_ = frame;
    salva_ = true;
    stato("Fotogramma catturato");
}

QImage TOKBottomDlg1::FormClose(bool ok, int top, int left, int width, int height, bool maximised)
{
    camera_.chiudi();
    preview_ = false;
    registry::Registry reg(registry::Hive::CurrentUser);
    // A hive that cannot be written only loses the settings.
    if (reg.createKey(kChiaveVcapForm)) {
        (void)reg.writeInt(kChiaveVcap, "index", indice_);
        (void)reg.writeInt(kChiaveVcapForm, "Top", top);
        (void)reg.writeInt(kChiaveVcapForm, "Left", left);
        (void)reg.writeInt(kChiaveVcapForm, "Width", width);
        (void)reg.writeInt(kChiaveVcapForm, "Height", height);
        (void)reg.writeInt(kChiaveVcapForm, "InitMax", maximised ? 1 : 0);
        (void)reg.writeInt(kChiaveVcapForm, "Adatta", adatta_ ? 1 : 0);
        (void)reg.writeInt(kChiaveVcapForm, "Proporzionale", proporzionale_ ? 1 : 0);
    }
    // Replaced at every close: OK without a capture gives a null image just as Cancel does, and a
    // captured frame is handed back only when both `ok` and salva_ hold.
    risultato_ = ok && salva_ ? catturato_ : QImage();
    return risultato_;
}

} // namespace clinora::imaging
