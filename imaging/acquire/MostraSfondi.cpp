// The entry of the background chooser.
#include "imaging/acquire/MostraSfondi.h"

#include "imaging/acquire/Selectsfondodlg.h"
#include "platform/log/Log.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Ui.h"

#include <QWidget>

#include <cstring>
#include <exception>
#include <string>

namespace clinora::imaging {

namespace {

constexpr const char* kTitolo = "Seleziona Sfondo";

// The cast from void* is right only if the caller passed the address of the QWidget itself. A null
// owner is ignored.
void inPrimoPiano(void* owner)
{
    if (auto* w = static_cast<QWidget*>(owner)) {
        w->raise();
        w->activateWindow();
    }
}

int mostra(char* buffer, void* owner)
{
    TForm2 logic;
    // At most 259 characters are read, so a buffer with no terminating NUL is not read past its
    // end.
    logic.Cartella.assign(buffer, strnlen(buffer, kBufferSfondo - 1));
    logic.FormShow();
    const bool ok = ui::dialogs().run(logic);
    // Done before the answer is looked at, so the owner comes forward on Cancel too.
    inPrimoPiano(owner);
    if (!ok) return 0;
    const std::string nome = logic.Risultato();
    if (nome.empty()) return 0; // no picture chosen: the caller keeps what it had
    // The length is in bytes and the NUL needs one: 259 bytes fit, 260 are refused.
    if (nome.size() >= kBufferSfondo) {
        // Cutting it would name another file.
        (void)ui::messageBox("Il nome del file \"" + nome + "\" è troppo lungo: non può essere usato.",
                             kTitolo,
                             ui::Icon::Warning); // the only answer is OK
        return 0;
    }
    std::memcpy(buffer, nome.c_str(), nome.size() + 1);
    return 1;
}

} // namespace

} // namespace clinora::imaging

extern "C" int MOSTRASFONDI(char* buffer, void* owner) noexcept
{
    using namespace clinora::imaging;
    if (!buffer) return 0;
    try {
        return mostra(buffer, owner);
    } catch (...) {
        clinora::ui::reportCaught("MOSTRASFONDI", kTitolo);
    }
    // An exception may have skipped the call in mostra, so the owner is raised here. It has its
    // own guard because anything escaping a noexcept function ends the process.
    try {
        inPrimoPiano(owner);
    } catch (...) {
        clinora::log::caught("MOSTRASFONDI");
    }
    return 0;
}
