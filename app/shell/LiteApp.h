// The application object of the main program: the general password, the process-wide objects every
// work area uses (shared records, operators, clinical fonts, printer, the links to the outside
// programs), the main window (splash, desktop, frame with its bars, status bar and menu), the database
// engine, and the orderly close. It owns the current work area and swaps it.
#pragma once

#include "app/shell/AreaLavoro.h"
#include "app/shell/Finestre.h"
#include "app/shell/Servizi.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QEventLoop;

namespace clinora::shell {

class SDIDecFrame;
class ModuliAggiuntivi;
enum class Modulo;

// An error that ends the program's run, shown in the box "Gestione Errori".
class ErroreProgramma : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kNomeApplicazione = "Clinora 2001";
inline constexpr const char* kTitoloSommario = "Clinora 2001 - Sommario";
inline constexpr const char* kTitoloCartelle = "Clinora 2001 - Cartelle Cliniche";
inline constexpr const char* kTitoloPrezzi = "Clinora 2001 - Elenco Prestazioni";
inline constexpr const char* kTitoloManutenzione = "Clinora 2001 - Manutenzione Dati";

// Fills the operators list of the process from [Operatori] and [Colore Operatori] (kind 3), the current
// one from [DeskTop] "Operatore Corrente" (kind 12). With none, "00 - Medico 1" (colour 0, current) is
// added and written.
void CaricaOperatori();

class liteApp
{
public:
    // `argomenti`: the command line, program first. Asks the general password and makes the process's
    // objects (see the .cpp for the order). A refused password leaves the object refused: it builds no
    // window and its run ends at once.
    explicit liteApp(std::vector<std::string> argomenti);
    ~liteApp();
    liteApp(const liteApp&) = delete;
    liteApp& operator=(const liteApp&) = delete;

    // InitInstance, the message loop until the frame closes, TermInstance. The exit code.
    // Throws ErroreProgramma (engine not opened) and whatever escapes the loop.
    int Run();

    // Links, main window, engine, standard files; the frame is shown. False when refused.
    bool InitInstance();
    // Builds the main window and opens the engine; throws ErroreProgramma when the engine fails.
    void CreaFinestraPrincipale();
    void TermInstance();
    // Asked before the frame closes: the work area first (it may refuse), then every archive, the price
    // list and the appointment book are closed.
    bool CanClose();

    // Ends the message loop of Run (the frame has closed); nothing outside it.
    void FineCiclo();

    bool Rifiutato() const { return rifiutato_; }
    bool Massimizzata() const { return massimizzata_; }
    const std::vector<std::string>& Argomenti() const { return argomenti_; }
    // With a minus sign and r or R as first argument: every archive is rebuilt at start.
    bool Ripara() const;
    const OpzioniBarre& Barre() const { return barre_; }
    Collegamenti& Links() { return collegamenti_; }

    SDIDecFrame* Frame() const { return frame_.get(); }
    FinestraPrincipale* Finestra() const { return finestra_.get(); }
    ui::Owner Owner() const;

    // ---- The work area ----
    AreaLavoro* Area() const { return area_.get(); }
    // Makes `area` the work area and the frame's client; the previous one is dropped unasked.
    void ImpostaArea(std::unique_ptr<AreaLavoro> area);
    // The first step of changing the work area: asks the current one; when it agrees, it is detached
    // and deleted. False when it refused (it keeps its place).
    bool ChiudiArea();
    // Command 201: the clinical folders work area. Without the folder window, or when it fails to
    // open, the box "Eccezione" and back to the desktop.
    void CmCartelle();
    // Command 207: back to the desktop. Nothing when the work area refuses to close; it is asked
    // before the archives closed by the maintenance are opened again.
    void CmCatalogo();
    // Command 205: the price-list work area over the open price list; when it cannot be made, the
    // desktop.
    void CmPrezzi();
    // Command 206: the maintenance work area; the outside programs, the appointment book, every archive
    // and the price list are closed first, and opened again by the next command 207. Without the
    // maintenance library, the desktop.
    void CmManutenzione();
    // Commands 202 and 209 (`medico`): the current patient's name on the clipboard, the appointment
    // book opened or brought up, and told the doctor (209) or, for the alternative book, nobody (202).
    void CmAgenda(bool medico);
    // Commands 203, 208, 204 (ModuliAggiuntivi::Apri from the program's folder).
    void ApriModulo(Modulo m);
    ModuliAggiuntivi& Moduli() { return *moduli_; }
    // Set by the maintenance command until the next command 207.
    bool Riapri() const { return riapri_; }
    // WM_USER+7 with 0: the account view `conto` stands in for the folder window, which is hidden and
    // set aside (nothing when the work area is not the folder window).
    void MostraConto(std::unique_ptr<AreaLavoro> conto);
    // WM_USER+7 with 1: the account view goes and the folder window set aside is the work area again,
    // with its bar, menu and user programs; it reloads its patient's pictures when it asked to.
    void TornaCartelle();
    // The folder window while the account view stands in for it; null otherwise.
    AreaLavoro* Accantonata() const { return accantonata_.get(); }
    // "CHANGELAYOUT": the folder work area anew, once the current area agreed to close (and saved).
    void CambiaLayout();
    // After the toolbar options: the bars follow the settings now in force (Barre.h).
    void AggiornaToolbar();
    // "CERCAPAZIENTE" and "RICERCACODICE", passed on to the work area.
    void CercaPaziente(std::string_view testoAppuntamento);
    bool RicercaCodice(std::string_view badge);

private:
    std::vector<std::string> argomenti_;
    std::unique_ptr<AreaLavoro> area_;
    std::unique_ptr<AreaLavoro> accantonata_; // the folder window behind the account view
    Collegamenti collegamenti_;
    OpzioniBarre barre_;
    bool rifiutato_ = false;
    bool massimizzata_ = false;
    bool riapri_ = false;
    std::unique_ptr<ModuliAggiuntivi> moduli_;
    std::shared_ptr<void> splash_;
    std::unique_ptr<SDIDecFrame> frame_;
    std::unique_ptr<FinestraPrincipale> finestra_;
    // The message loop while Run turns it. A loop of our own rather than the application's, whose end
    // would also end every later local loop (the waits for other programs on the way out).
    QEventLoop* ciclo_ = nullptr;
};

} // namespace clinora::shell
