// MOSTRAFOTO: the photo window over the database the host program opened.
#include "imaging/acquire/Exports.h"

#include "dbkit/MotoreDB.h"
#include "imaging/acquire/FotoPaziente.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Ui.h"

#include <QWidget>

#include <exception>
#include <string>

extern "C" bool MOSTRAFOTO(const char* tablePath, const char* blobField, int patientCode,
                           void* owner) noexcept
{
    using namespace clinora;
    try {
        engine::Session* const session = *dbkit::GetphDb();
        if (!session || !tablePath || !blobField) {
            (void)ui::messageBox("L'archivio dei pazienti non è aperto.", "Foto", ui::Icon::Error); // only OK
            return false;
        }
        imaging::FotoPaziente foto;
        if (!foto.Apri(*session, tablePath, blobField, patientCode)) {
            // No window on another patient: the reason is told and nothing opens.
            (void)ui::messageBox(foto.errore(), "Foto", ui::Icon::Error); // the only answer is OK
            return false;
        }
        if (!ui::dialogs().run(foto)) return false;
        if (!foto.Salva()) {
            (void)ui::messageBox(foto.errore(), "Foto", ui::Icon::Error); // the only answer is OK
            return false;
        }
        if (auto* w = static_cast<QWidget*>(owner)) {
            w->raise();
            w->activateWindow();
        }
        return true;
    } catch (...) {
        clinora::ui::reportCaught("MOSTRAFOTO", "Foto");
        return false;
    }
}
