/*
 * Opens the suppliers' window for the host through a C entry point and owns the engine session
 * behind it. The first call starts the session and builds the window; later calls find the window
 * and bring it forward. The session must outlive the window, whose cursors depend on it, so it is
 * closed from the window's destruction.
 */
#include "plugins/suppliers/Exports.h"

#include "dbkit/ChkRslt.h"
#include "dbkit/FileIni.h"
#include "dbkit/MotoreDB.h"
#include "platform/module/Module.h"
#include "platform/path/Path.h"
#include "platform/ui/Ui.h"
#include "plugins/suppliers/views/ClFornMainView.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>
#include <string>

namespace clinora::suppliers {

namespace {

struct Stato
{
    // Becomes null by itself when the window is deleted, which is how ShowForm() knows it must
    // build a new one.
    QPointer<ClFornMainView> finestra;
    std::unique_ptr<engine::Session> sessione;
    // Records that the engine was opened here, so that each opening is matched by one closing.
    bool motore = false;
};

Stato& stato()
{
    static Stato s;
    return s;
}

// The host's folder: where its settings object reads the local ordiva.ini, else the program's own.
std::filesystem::path cartellaOspite()
{
    if (const dbkit::CFileIni* ini = dbkit::cFileIni()) return path::toNative(ini->currentFolder());
    return module::programFolder();
}

bool apriSessione()
{
    Stato& s = stato();
    if (s.sessione) return true;
    if (dbkit::ChkRslt(engine::Engine::open(300), "Init") != 0) return false;
    s.motore = true;
    engine::SessionOptions opzioni;
    // the host's lock folder and names, so that another workstation sees who holds a row
    if (engine::Session* host = *dbkit::GetphDb()) {
        opzioni.lockFolder = host->lockFolder();
        opzioni.user = host->userName();
        opzioni.host = host->hostName();
        opzioni.readOnly = host->isReadOnly();
    }
    engine::Result esito = engine::rc::Ok;
    s.sessione = engine::Session::start(opzioni, &esito);
    if (!s.sessione || dbkit::ChkRslt(s.sessione->openDatabase(), "OpenDatabase") != 0) {
        // Without a session the reason is in `esito`; otherwise ChkRslt() has already been given
        // the failure of openDatabase(). Either way the engine is closed again, so a later call
        // can start afresh.
        if (!s.sessione) dbkit::ChkRslt(esito, "Start Session");
        s.sessione.reset();
        engine::Engine::close();
        s.motore = false;
        return false;
    }
    return true;
}

void chiudiSessione()
{
    Stato& s = stato();
    s.sessione.reset();
    if (s.motore) engine::Engine::close();
    s.motore = false;
}

} // namespace

ClFornMainView* FinestraFornitori()
{
    return stato().finestra;
}

} // namespace clinora::suppliers

using namespace clinora::suppliers;

// Returns -1 in every case, so the host learns nothing from the result. Exceptions are caught
// inside because none may cross the C boundary, and noexcept would end the program.
extern "C" int ShowForm(const char* elenco) noexcept
{
    try {
        // the host frees its text when the call returns
        const bool conLista = elenco != nullptr;
        const std::string lista = conLista ? std::string(elenco) : std::string();
        Stato& s = stato();
        if (!s.finestra) {
            if (!apriSessione()) return -1;
            auto* f = new ClFornMainView(TClFornMain::Ambiente{cartellaOspite(), s.sessione.get(), {}});
            f->setAttribute(Qt::WA_DeleteOnClose);
            // the session goes once the window and its cursors are gone
            QObject::connect(f, &QObject::destroyed, [] { chiudiSessione(); });
            if (QCoreApplication* app = QCoreApplication::instance())
                QObject::connect(app, &QCoreApplication::aboutToQuit, f, [f] { delete f; });
            s.finestra = f;
            if (conLista)
                f->logica().CaricaArchivi(lista);
            else
                f->logica().CambioArchivio();
            f->showMaximized();
        } else if (conLista) {
            s.finestra->logica().CaricaArchivi(lista);
        }
        s.finestra->show();
        s.finestra->raise();
        s.finestra->activateWindow();
    } catch (...) {
        clinora::ui::reportCaught("ShowForm", "Schede Fornitori");
    }
    return -1;
}
