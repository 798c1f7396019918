// The application object: start-up order, the work area, and the close.
#include "app/shell/LiteApp.h"

#include "app/shell/AboutDlg.h"
#include "app/shell/BarraMessaggi.h"
#include "app/shell/Barre.h"
#include "app/shell/CodTreeWin.h"
#include "app/shell/ComandiApplicazione.h"
#include "app/shell/Moduli.h"
#include "app/shell/Password.h"
#include "app/shell/Programma.h"
#include "app/shell/ProgrammiEsterni.h"
#include "app/shell/SDIDecFrame.h"
#include "core/AnStruct.h"
#include "core/Globali.h"
#include "core/TestiPaziente.h"
#include "dbkit/MotoreDB.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPrinter>
#include <charconv>

namespace clinora::shell {

using dbkit::e_sec_type;

namespace {

// A decimal number of a settings text; 0 when it is none.
long long numero(std::string_view s)
{
    // from_chars skips no leading blanks, hence the trim. It stops at the first character that is
    // not a digit, so "3 10 20" gives 3; an empty text, a leading plus sign or a value too large
    // gives 0.
    s = text::trim(s);
    long long v = 0;
    const auto [fine, errore] = std::from_chars(s.data(), s.data() + s.size(), v);
    return errore == std::errc{} ? v : 0;
}

} // namespace

void CaricaOperatori()
{
    core::TListBoxData& operatori = programma().operatori;
    operatori.Clear();
    // Operators are matched by the first two characters of their names alone, so "00 - Medico 1"
    // is known as "00" and can be renamed after that prefix.
    const std::string corrente(core::primiCaratteri(
        Impostazioni(e_sec_type::Utente).readString("DeskTop", "Operatore Corrente"), 2));
    profile::IniFile file = Impostazioni(e_sec_type::Operatori);
    // Keys run 0, 1, 2 and so on without gaps: the first empty name ends the list, so with keys 0,
    // 1 and 3 only two operators are loaded.
    for (int i = 0;; ++i) {
        const std::string chiave = std::to_string(i);
        const std::string nome = file.readString("Operatori", chiave);
        if (nome.empty()) break;
        const long long colore = numero(file.readString("Colore Operatori", chiave));
        operatori.AddString(nome, colore, core::primiCaratteri(nome, 2) == corrente);
    }
    if (operatori.GetCount() == 0) {
        // The default goes under key 0, the first one the loop reads, so the next load finds it.
        operatori.AddString("00 - Medico 1", 0, true);
        file.writeString("Operatori", "0", "00 - Medico 1");
        file.writeString("Colore Operatori", "0", "0");
    }
}

liteApp::liteApp(std::vector<std::string> argomenti)
    : argomenti_(std::move(argomenti)), moduli_(std::make_unique<ModuliAggiuntivi>())
{
    StatoProgramma& p = programma();
    // A refusal does not leave the constructor: the objects below are still made, and InitInstance
    // later reports it to Run by returning false.
    if (!ChiediPassword({}, "1")) {
        // No window is built; the engine is still opened and closed again on the way out.
        rifiutato_ = true;
        CanClose();
    } else if (Impostazioni(e_sec_type::Utente).readInt("Avvio", "Massimizza", 1) != 0) {
        // A missing setting counts as 1, so the window starts maximised; with 0, InitInstance
        // decides from the last position.
        massimizzata_ = true;
    }
    core::IniziaVariabiliGlobali();
    // These callbacks hold `this`, so the destructor clears them before it takes anything else
    // apart.
    scambioConto() = {[this](std::unique_ptr<AreaLavoro> conto) { MostraConto(std::move(conto)); },
                      [this] { TornaCartelle(); }, [this] { AggiornaToolbar(); }};

    p.operatori.Clear();
    p.nomiZone.Clear();
    p.fontClinica.reset();
    // Without the settings object the clinical font stays null, and the methods that use it test
    // for that.
    if (const dbkit::CFileIni* ini = dbkit::cFileIni())
        p.fontClinica =
            std::make_unique<dbkit::TFontClinica>(path::toNative(ini->GetFileIni(e_sec_type::Prestazioni)));
    CaricaOperatori();

    const profile::IniFile locale = Impostazioni(e_sec_type::Locale);
    p.hardLock = locale.readInt("Rete", "HardLock", 0) != 0;
    p.agendaAlternativa = locale.readInt("Agenda Sql", "Ok", 0) != 0;
    // The window class has to agree with the book in use, since the two books have different ones.
    p.classeAgenda = p.agendaAlternativa ? "TMORVANE_AGENDA" : "MORVANE_AGENDA";
    p.programmaAgenda.clear();
    p.cartellaAgenda.clear();
    if (p.agendaAlternativa) {
        p.programmaAgenda = locale.readString("Agenda Sql", "App");
        // The folder is what stands before the last backslash: "C:\Book\app.exe" gives "C:\Book",
        // and a bare file name gives an empty folder.
        const std::size_t taglio = p.programmaAgenda.find_last_of('\\');
        p.cartellaAgenda = taglio == std::string::npos ? std::string() : p.programmaAgenda.substr(0, taglio);
    }

    // Qt needs its application object before a QPrinter is made, so this constructor has to run
    // after that.
    p.stampante = std::make_unique<QPrinter>();
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    collegamenti_ = NuoviCollegamenti(ini ? ini->GetFileIni(e_sec_type::Locale) : std::string());
}

liteApp::~liteApp()
{
    // Goes first, so that no view being destroyed below can call back into this half-dismantled
    // object.
    scambioConto() = {};
    // The window lets go of the work area's window before either goes.
    if (finestra_) finestra_->ImpostaClient(nullptr);
    // The window was built on a reference to the frame, so it goes before the frame does.
    finestra_.reset();
    // This pointer leads into the frame object and must not outlive it.
    programma().esterni = nullptr;
    frame_.reset();
    area_.reset();
    accantonata_.reset();
    splash_.reset();
    moduli_->Libera();
    StatoProgramma& p = programma();
    p.operatori.Clear();
    p.stampante.reset();
    p.nomiZone.Clear();
    collegamenti_ = {};
}

bool liteApp::Ripara() const
{
    // Only the first argument after the program name counts, and only its first two characters:
    // "-r" and "-Rxyz" both ask for the rebuild, "/r" does not.
    if (argomenti_.size() < 2) return false;
    const std::string& a = argomenti_[1];
    return a.size() >= 2 && a[0] == '-' && (a[1] == 'r' || a[1] == 'R');
}

ui::Owner liteApp::Owner() const
{
    return finestra_ ? finestra_->Owner() : ui::Owner{};
}

int liteApp::Run()
{
    int esito = 0;
    // InitInstance runs first because it makes the window and the frame. The frame can be
    // dereferenced here since a window is only ever built after it. TermInstance follows even when
    // the loop is skipped.
    if (InitInstance() && finestra_ && !frame_->Chiuso() && QCoreApplication::instance()) {
        QEventLoop ciclo;
        // FineCiclo reaches the loop through this pointer, which refers to a local and is
        // therefore cleared once exec returns.
        ciclo_ = &ciclo;
        esito = ciclo.exec();
        ciclo_ = nullptr;
    }
    TermInstance();
    return esito;
}

void liteApp::FineCiclo()
{
    if (ciclo_) ciclo_->exit(0);
}

bool liteApp::InitInstance()
{
    const profile::IniFile utente = Impostazioni(e_sec_type::Utente);
    // Not maximised by setting, the window still is when the first number of "Pos" is 3, as in "3
    // 0 0"; a text without a space is read whole.
    if (utente.readInt("Avvio", "Massimizza", 1) == 0) {
        const std::string pos = utente.readString("Avvio", "Pos");
        if (!pos.empty() && numero(pos.substr(0, pos.find(' '))) == 3) massimizzata_ = true;
    }
    for (CollegamentoEsterno* l :
         {collegamenti_.VistelDDE.get(), collegamenti_.FotoDDE.get(), collegamenti_.GenericDDE.get()})
        l->Inizializza();
    // Called after a refusal too, because it also opens the engine.
    CreaFinestraPrincipale();
    if (!rifiutato_ && finestra_) {
        // The client is put in place and the frame set up before the window is shown; the splash
        // is released only afterwards.
        finestra_->ImpostaClient(area_.get());
        frame_->SetupWindow(*finestra_);
        finestra_->Mostra(massimizzata_);
    }
    splash_.reset();
    return !rifiutato_;
}

void liteApp::CreaFinestraPrincipale()
{
    StatoProgramma& p = programma();
    const profile::IniFile utente = Impostazioni(e_sec_type::Utente);
    barre_.toolbar = utente.readInt("DeskTop", "Toolbar", 1);
    barre_.visualizza = utente.readInt("DeskTop", "Visualizza Toolbar", 1);
    if (!rifiutato_) {
        // The splash appears only when the program was started without arguments.
        if (argomenti_.size() <= 1 && finestre().splash) splash_ = finestre().splash(TestoVersione());
        if (finestre().desktop) area_ = finestre().desktop();
        frame_ = std::make_unique<SDIDecFrame>(*this, Ripara());
        p.esterni = &frame_->Esterni();
        // With no window builder `finestra_` stays null, and Run then skips its loop.
        if (finestre().frame) finestra_ = finestre().frame(*frame_, barre_);
        if (finestra_) {
            finestra_->ImpostaTitolo(kTitoloSommario);
            BarreIniziali(*finestra_, barre_);
        }
        // The money line of the folder in hand goes to the status bar.
        if (core::_PrezziStruct) core::_PrezziStruct->MessageBar = &ui::current();
        p.tipiPrestazioni.clear();
        if (p.fontClinica)
            for (const dbkit::TipoPrestazione& t : p.fontClinica->tipi())
                p.tipiPrestazioni.push_back(t.codice);
        // The price list gets the address of this vector, not a copy, so the kinds are refilled in
        // place and the vector must live as long as it is used.
        p.fileDBCod.Tipi = &p.tipiPrestazioni;
        if (!p.cartellaAvvio.empty()) {
            std::error_code ec;
            // The error-code form does not throw: when the folder is gone, start-up goes on in the
            // present one.
            std::filesystem::current_path(p.cartellaAvvio, ec);
        }
        core::_AnStruct = std::make_unique<core::TAnStruct>();
        core::_AnStructF = std::make_unique<core::TAnStructFiscale>();
    }
    if (!dbkit::ApriMotoreDB(p.primaIstanza)) throw ErroreProgramma("Impossibile aprire l'ambiente database");
}

void liteApp::TermInstance()
{
    for (CollegamentoEsterno* l :
         {collegamenti_.VistelDDE.get(), collegamenti_.FotoDDE.get(), collegamenti_.GenericDDE.get()})
        if (l) l->Termina();
}

bool liteApp::CanClose()
{
    // The areas are asked while the archives are still open, because closing one may save and
    // unlock its patient; only after they agree are the files closed.
    if (area_) {
        if (!area_->CanClose()) return false;
        ImpostaArea(nullptr);
    }
    // The folder window behind the account view saves and unlocks its patient too.
    if (accantonata_) {
        if (!accantonata_->CanClose()) return false;
        accantonata_.reset();
    }
    StatoProgramma& p = programma();
    p.fileDB.Chiudi();
    p.fileDBCod.ApriFileDBCod(std::optional<std::string>{});
    MostraAgenda(Owner(), true);
    return true;
}

void liteApp::ImpostaArea(std::unique_ptr<AreaLavoro> area)
{
    // The window gets the new client before the assignment destroys the old area, so it is never
    // left pointing at a deleted one.
    if (finestra_) finestra_->ImpostaClient(area.get());
    area_ = std::move(area);
    if (finestra_ && area_) BarreArea(*finestra_, barre_, area_->Tipo());
}

void liteApp::AggiornaToolbar()
{
    // The `shell::` is needed: inside the class the plain name would find this member instead of
    // the free function.
    if (finestra_) shell::AggiornaToolbar(*finestra_, barre_, area_ ? area_->Tipo() : TipoArea::Desktop);
}

bool liteApp::ChiudiArea()
{
    if (!area_) return true;
    if (!area_->CanClose()) return false;
    ImpostaArea(nullptr);
    if (accantonata_) {
        // The account view went; the folder window behind it is asked in its turn.
        if (!accantonata_->CanClose()) {
            // The account view is already gone, so the folder window that refused becomes the work
            // area again and the caller's change is dropped.
            ImpostaArea(std::move(accantonata_));
            return false;
        }
        accantonata_.reset();
    }
    return true;
}

void liteApp::MostraConto(std::unique_ptr<AreaLavoro> conto)
{
    // When the guard fails, `conto` is destroyed on return and the current area stays as it was.
    if (!conto || !area_ || area_->Tipo() != TipoArea::Cartelle || accantonata_) return;
    if (finestra_) finestra_->ImpostaClient(conto.get()); // the folder window's own is hidden
    // ImpostaArea is not used here, since its assignment would delete the folder window that has
    // to come back later.
    accantonata_ = std::move(area_);
    area_ = std::move(conto);
    if (finestra_) BarreArea(*finestra_, barre_, TipoArea::Conto);
}

void liteApp::TornaCartelle()
{
    if (!accantonata_) return;
    // The move leaves `accantonata_` null, so a second call does nothing; the account view is
    // deleted without being asked.
    ImpostaArea(std::move(accantonata_));
    if (finestra_) finestra_->ProgrammiUtente(ProgrammiUtente());
    area_->RicaricaFoto();
}

void liteApp::CmCartelle()
{
    const ui::WaitCursor attesa;
    if (!ChiudiArea()) return;
    std::unique_ptr<AreaLavoro> cartelle;
    try {
        if (!finestre().cartelle) throw ErroreProgramma("Le cartelle cliniche non sono disponibili.");
        // Built before it is installed, so a failure leaves no half-made area. CmCatalogo can then
        // go straight to the desktop, as the old area is already closed.
        cartelle = finestre().cartelle();
    } catch (const std::exception& e) {
        ui::messageBox(e.what(), "Eccezione", ui::Icon::None, ui::Buttons::Ok, Owner());
        CmCatalogo();
        return;
    }
    ImpostaArea(std::move(cartelle));
    if (finestra_) finestra_->ImpostaTitolo(kTitoloCartelle);
    PulisciBarraMessaggi();
    if (finestra_) finestra_->ProgrammiUtente(ProgrammiUtente());
}

void liteApp::CmCatalogo()
{
    // The area goes first: a folder window saves and unlocks its patient before the archives reopen.
    if (!ChiudiArea()) return;
    StatoProgramma& p = programma();
    // True only after maintenance closed the files; otherwise the archives are left as they are.
    if (riapri_) {
        p.fileDBCod.ApriStandard();
        p.fileDB.ApriStandard(Owner());
        riapri_ = false;
        std::error_code ec;
        if (!p.cartellaAvvio.empty()) std::filesystem::current_path(p.cartellaAvvio, ec);
    }
    ImpostaArea(finestre().desktop ? finestre().desktop() : nullptr);
    if (finestra_) finestra_->ImpostaTitolo(kTitoloSommario);
}

void liteApp::CmPrezzi()
{
    if (!ChiudiArea()) return;
    StatoProgramma& p = programma();
    std::unique_ptr<TCodTreeWin> prezzi;
    try {
        std::vector<std::string> codici, nomi;
        if (p.fontClinica)
            for (const dbkit::TipoPrestazione& t : p.fontClinica->tipi()) {
                // The two lists run in parallel: the same index gives a kind's code and its
                // description.
                codici.push_back(t.codice);
                nomi.push_back(t.descrizione);
            }
        prezzi =
            std::make_unique<TCodTreeWin>(p.fileDBCod, std::move(codici), std::move(nomi), p.stampante.get());
        prezzi->AltriComandi = [this](int id) {
            if (frame_) (void)frame_->EseguiComando(id);
        };
    } catch (const std::exception&) {
        CmCatalogo(); // no message: the desktop stands in
        return;
    }
    ImpostaArea(std::move(prezzi));
    if (finestra_) finestra_->ImpostaTitolo(kTitoloPrezzi);
}

void liteApp::CmManutenzione()
{
    if (frame_) frame_->Esterni().ChiudiProgrammiEsterni();
    if (!ChiudiArea()) return;
    MostraAgenda(Owner(), true);
    const ServizioManutenzione& manutenzione = servizioManutenzione();
    // The maintenance area is made before the archives are closed, so that without one the desktop
    // returns with the files still open.
    std::unique_ptr<AreaLavoro> area = manutenzione.ManutWindow ? manutenzione.ManutWindow() : nullptr;
    if (!area) {
        CmCatalogo(); // no maintenance library: nothing is closed
        return;
    }
    StatoProgramma& p = programma();
    p.fileDB.Chiudi();
    (void)p.fileDBCod.ApriFileDBCod(std::optional<std::string>{}); // only closes
    riapri_ = true;
    ImpostaArea(std::move(area));
    if (finestra_) finestra_->ImpostaTitolo(kTitoloManutenzione);
}

void liteApp::CmAgenda(bool medico)
{
    StatoProgramma& p = programma();
    (void)core::NomeToClipboard(Owner()); // no patient: nothing to put there
    std::optional<ipc::Window> finestra;
    MostraAgenda(Owner(), false, &finestra);
    // The doctor is sent as the first two characters of the name, or as an empty text when there
    // is no record. Command 202 sends a message only to the alternative book.
    if (medico) {
        const std::string dottore =
            core::_AnStruct ? std::string(core::primiCaratteri(core::_AnStruct->Dottore, 2)) : std::string();
        (void)InviaSelectAgenda(dottore, finestra); // nobody to tell: nothing to do
    } else if (p.agendaAlternativa && finestra) {
        (void)InviaSelectAgenda({}, finestra);
    }
}

void liteApp::ApriModulo(Modulo m)
{
    StatoProgramma& p = programma();
    (void)moduli_->Apri(m, p.cartellaProgramma, p.fileDB); // failures are told (or not) as the plug-in asks
}

void liteApp::CambiaLayout()
{
    // The folder window is asked first, so that its patient is saved and unlocked before it goes.
    if (!ChiudiArea()) return;
    // The area is already closed, so the check inside CmCartelle passes at once.
    CmCartelle();
}

void liteApp::CercaPaziente(std::string_view testoAppuntamento)
{
    if (area_) area_->CercaPaziente(testoAppuntamento);
}

bool liteApp::RicercaCodice(std::string_view badge)
{
    return area_ && area_->RicercaCodice(badge);
}

} // namespace clinora::shell
