#include "plugins/summaries/views/Plugin.h"

#include "plugins/summaries/ArchivioReport.h"
#include "plugins/summaries/Intestazioni.h"
#include "plugins/summaries/views/DatiGenFormView.h"
#include "plugins/summaries/views/DialogViews.h"
#include "plugins/summaries/views/FormMain.h"

#include "platform/engine/Engine.h"
#include "platform/path/Path.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <memory>
#include <optional>

namespace clinora::summaries {

namespace {

// The period window with what lives as long as it: the plug-in's own engine connection, the
// settings, the report headers and the stored reports.
struct Periodo
{
    bool motoreAperto = false;
    std::unique_ptr<engine::Session> sessione;
    std::unique_ptr<TDatiGenForm> logica;
    std::unique_ptr<TIntestazioni> intestazioni;
    std::unique_ptr<TArchivioReport> reports;
    std::unique_ptr<DatiGenFormView> vista;

    ~Periodo()
    {
        vista.reset();
        reports.reset();
        intestazioni.reset();
        logica.reset();
        sessione.reset();
        if (motoreAperto) engine::Engine::close();
    }
};

bool ospitato = false;
TFormMain* formMain = nullptr;
std::unique_ptr<Periodo> periodo;
std::optional<TDatiGenForm::Ambiente> ambienteProva;

// The plug-in reaches the tables through a session of its own, whose record locks the host and the
// other workstations see: the engine's lock folder ("NET DIR") when it has one.
std::unique_ptr<Periodo> creaPeriodo()
{
    auto p = std::make_unique<Periodo>();
    if (engine::Engine::open() != 0) {
        ui::messageBox("Impossibile aprire l'ambiente database", kTitoloRiepiloghi, ui::Icon::Error);
        return nullptr;
    }
    p->motoreAperto = true;
    engine::SessionOptions opzioni;
    std::string netDir;
    if (engine::Engine::getConfig("\\DRIVERS\\PARADOX\\INIT", "NET DIR", &netDir) == 0 && !netDir.empty())
        opzioni.lockFolder = path::toNative(netDir);
    engine::Result esito = 0;
    p->sessione = engine::Session::start(opzioni, &esito);
    if (!p->sessione || p->sessione->openDatabase() != 0) {
        ui::messageBox("Impossibile aprire l'ambiente database", kTitoloRiepiloghi, ui::Icon::Error);
        return nullptr;
    }
    p->logica = ambienteProva ? std::make_unique<TDatiGenForm>(ospitato, *ambienteProva)
                              : std::make_unique<TDatiGenForm>(ospitato);
    if (p->logica->TabellaIntest)
        p->intestazioni = std::make_unique<TIntestazioni>(*p->sessione, p->logica->DirIntest);
    if (p->logica->TabellaReport)
        p->reports = std::make_unique<TArchivioReport>(*p->sessione, p->logica->DirReport);
    p->vista = std::make_unique<DatiGenFormView>(*p->logica, p->intestazioni.get());
    return p;
}

} // namespace

bool Ospitato()
{
    return ospitato;
}

TFormMain* FormMain()
{
    return formMain;
}

DatiGenFormView* DatiGenForm()
{
    return periodo ? periodo->vista.get() : nullptr;
}

TDatiGenForm* DatiGen()
{
    return periodo ? periodo->logica.get() : nullptr;
}

void AmbientePeriodo(TDatiGenForm::Ambiente ambiente)
{
    ambienteProva = std::move(ambiente);
}

void CaricaArchivi(std::string_view elenco)
{
    if (!periodo) return;
    periodo->logica->CaricaArchivi(elenco);
    periodo->vista->aggiorna();
}

int ShowForm(const char* elenco) noexcept
{
    try {
        ospitato = true;
        RegistraDialoghi();
        if (!periodo) {
            periodo = creaPeriodo();
            if (!periodo) return -1;
        }
        if (!formMain) {
            const std::filesystem::path host =
                ambienteProva ? ambienteProva->cartelle.programma
                              : plugins::TClIniSetup::Cartelle::diQuestoProgramma().programma;
            TAmbienteFormMain ambiente{{*periodo->logica, *periodo->sessione, periodo->reports.get()},
                                       periodo->vista.get(),
                                       path::toStored(host),
                                       RiepiloghiDelPlugin(),
                                       {}};
            formMain = new TFormMain(std::move(ambiente));
            formMain->setAttribute(Qt::WA_DeleteOnClose);
            // closing the main window frees it, and the period window with it
            QObject::connect(formMain, &QObject::destroyed, [] {
                formMain = nullptr;
                periodo.reset();
            });
        } else {
            formMain->Home();
        }
        // the host frees its text when this returns: the list is copied here
        if (elenco) CaricaArchivi(elenco);
        formMain->showMaximized();
        formMain->raise();
        formMain->activateWindow();
    } catch (...) {
        ui::reportCaught("ShowForm", kTitoloRiepiloghi);
    }
    return -1;
}

void Scarica() noexcept
{
    try {
        if (ospitato) {
            // without the application the windows are gone with it: nothing is left to free
            if (formMain && QApplication::instance()) delete formMain;
            formMain = nullptr;
            if (QApplication::instance())
                periodo.reset();
            else
                (void)periodo.release();
        }
        TogliDialoghi();
    } catch (...) {
        // the library is going: nobody to tell
    }
}

} // namespace clinora::summaries
