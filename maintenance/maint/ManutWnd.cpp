// The maintenance work area's commands.
#include "maintenance/maint/ManutWnd.h"

#include "dbkit/MotoreDB.h"
#include "maintenance/maint/Dialoghi.h"
#include "maintenance/maint/Manutenzione.h"
#include "platform/path/Path.h"
#include "platform/ui/Dialogs.h"

#include <filesystem>

namespace clinora::manut {

namespace fs = std::filesystem;

namespace {

// The text must hold two "%s" markers: each find takes the leftmost one still there, so a goes in
// first and b second. With fewer markers find gives npos and replace throws std::out_of_range.
std::string conDue(std::string testo, const std::string& a, const std::string& b)
{
    testo.replace(testo.find("%s"), 2, a);
    testo.replace(testo.find("%s"), 2, b);
    return testo;
}

// Joins with one newline between lines and none after the last, so a single line comes back
// unchanged and an empty list gives an empty text.
std::string unite(const std::vector<std::string>& righe)
{
    std::string t;
    for (const auto& r : righe)
        t += (t.empty() ? "" : "\n") + r;
    return t;
}

} // namespace

// The callback is optional: an area that was never given a window has nothing to destroy here.
TManutWnd::~TManutWnd()
{
    if (distruggi_) distruggi_();
}

// Replaces both values without calling an earlier callback; the destructor is the one place that
// runs it.
void TManutWnd::ImpostaFinestra(ui::Owner finestra, std::function<void()> distruggi)
{
    finestra_ = finestra;
    distruggi_ = std::move(distruggi);
}

// Built on the first call and kept until the program ends, so the reference may be held. Comando
// dispatches on the id, so the order here need not follow the numbers.
const std::vector<std::pair<int, std::string>>& TManutWnd::Comandi()
{
    static const std::vector<std::pair<int, std::string>> c = {
        {702, "&Ristruttura archivi..."}, {704, "&Copia archivio..."},      {701, "R&inomina archivio..."},
        {703, "C&ancella archivio..."},   {705, "Ce&ntralizza archivi..."},
    };
    return c;
}

// True means that the id was recognised, not that the work was done: a cancelled dialog or a
// failed change also answers true.
bool TManutWnd::Comando(int id)
{
    if (id >= 701 && id <= 705) {
        // A command killed half-way on this or another workstation: put right before any list is shown.
        const Esito e = RiprendiLavoriInterrotti();
        // With no lines to tell, the list and its version number stay as they were.
        if (!e.righe.empty()) riporta("Lavori interrotti", e);
    }
    switch (id) {
    case 701:
        CmRinomina();
        return true;
    case 702:
        CmRistruttura();
        return true;
    case 703:
        CmCancella();
        return true;
    case 704:
        CmCopia();
        return true;
    case 705:
        CmCentralizza();
        return true;
    default:
        return false;
    }
}

bool TManutWnd::CommandEnabled(int id)
{
    // 207 falls between the two tests and stays enabled, as does every id outside them.
    return !((id >= 201 && id <= 206) || id == 208);
}

// Either level of the handle can be null, and it is read afresh on each call, so the commands test
// the result before they dereference it.
engine::Session* TManutWnd::db() const
{
    engine::Session** h = dbkit::GetphDb();
    return h ? *h : nullptr;
}

// Adds the title with its outcome, then the indented details. The version number goes up once,
// after the last line is in: an outcome with two lines adds three entries but raises it by one.
void TManutWnd::riporta(const std::string& titolo, const Esito& esito)
{
    elenco.push_back(titolo + (esito.ok ? ": fatto" : ": non riuscito"));
    for (const auto& r : esito.righe)
        elenco.push_back("  " + r);
    ++versione;
}

// One request serves both choosers, and a cancel gives nullopt. The starting folder may be in
// stored form, hence the conversion to a native path.
std::optional<std::string> TManutWnd::scegliFile(const std::string& titolo, bool salva,
                                                 const std::string& cartella)
{
    ui::FileRequest r;
    r.caption = titolo;
    r.folder = path::toNative(cartella);
    r.filters = {{"File Paradox", {"*.db"}}};
    r.defaultSuffix = "db";
    r.confirmOverwrite = true;
    r.owner = finestra_;
    const auto scelta = salva ? ui::current().saveFile(r) : ui::current().openFile(r);
    if (!scelta) return std::nullopt;
    return scelta->path.string();
}

// Each cancel or refusal returns before any file is touched; the password comes first, so without
// it no chooser opens.
void TManutWnd::CmRinomina()
{
    if (!ChiediPasswordManutenzione(finestra_)) return;
    const auto vecchio = scegliFile("File da rinominare", false, CartellaArchivi());
    if (!vecchio) return;
    // The second chooser starts in the folder of the chosen file, so by default the archive keeps
    // its place and changes only its name.
    const auto nuovo = scegliFile("File da rinominare", true, fs::path(*vecchio).parent_path().string());
    if (!nuovo) return;
    if (ui::messageBox(conDue("Rinominare il file %s\n\ncon il nome %s", *vecchio, *nuovo), "Attenzione",
                       ui::Icon::Question, ui::Buttons::YesNo, finestra_) != ui::Answer::Yes)
        return;
    // Tested before the wait begins, so that no early return can leave beginWait without its
    // endWait.
    if (!db()) return;
    ui::current().beginWait();
    // The last argument is soloTabella: false asks for the whole archive, sub-folder tables
    // included.
    const Esito e = RinominaArchivio(*db(), *vecchio, *nuovo, false);
    ui::current().endWait();
    riporta("Rinomina di " + *vecchio, e);
    if (!e.ok)
        (void)ui::messageBox(unite(e.righe), "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, finestra_);
}

void TManutWnd::CmCancella()
{
    if (!ChiediPasswordManutenzione(finestra_)) return;
    const auto scelto = scegliFile("File da cancellare", false, CartellaArchivi());
    if (!scelto) return;
    std::string domanda = "Confermi la cancellazione del file\n\n%s";
    domanda.replace(domanda.find("%s"), 2, *scelto);
    if (ui::messageBox(domanda, "Attenzione", ui::Icon::Question, ui::Buttons::YesNo, finestra_) !=
        ui::Answer::Yes)
        return;
    if (!db()) return;
    ui::current().beginWait();
    const Esito e = CancellaArchivio(*db(), *scelto, false);
    ui::current().endWait();
    riporta("Cancellazione di " + *scelto, e);
    // A success is told in the list alone; a failure is also shown in a box.
    if (!e.ok)
        (void)ui::messageBox(unite(e.righe), "", ui::Icon::Error, ui::Buttons::Ok, finestra_); // Ok only
}

void TManutWnd::CmCopia()
{
    if (!ChiediPasswordManutenzione(finestra_)) return;
    (void)CreaCartella(CartellaArchivi()); // the chooser lists it even when it cannot be made
    TCopiaFileDial d(finestra_);
    // The dialog holds the choices that the copy reads below, so it must stay alive until the
    // outcome is reported.
    if (!ui::dialogs().run(d) || !db()) return;
    ui::current().beginWait();
    const Esito e = CopiaArchivio(*db(), d.tipo, d.cartella, d.destinazione, d.nomeFile);
    ui::current().endWait();
    riporta("Copia di " + d.scelto + " in " + d.destinazione, e);
    (void)ui::messageBox(e.ok ? "Copia effettuata con successo" : "Copia Fallita\n\n" + unite(e.righe), "",
                         e.ok ? ui::Icon::Information : ui::Icon::Error, ui::Buttons::Ok,
                         finestra_); // Ok only
}

void TManutWnd::CmCentralizza()
{
    if (!ChiediPasswordManutenzione(finestra_)) return;
    ui::FolderRequest r;
    r.owner = finestra_;
    const auto scelta = ui::current().chooseFolder(r);
    if (!scelta || !db()) return;
    std::string destinazione = scelta->string();
    // Trailing separators are dropped before the sub-folder names are added: "/srv/comune//"
    // becomes "/srv/comune". The size test keeps a lone "/" from becoming empty.
    while (destinazione.size() > 1 && (destinazione.back() == '\\' || destinazione.back() == '/'))
        destinazione.pop_back();
    ui::current().beginWait();
    // Both lists are read from the settings at this moment, so they reflect the current
    // configuration.
    const Esito e = Centralizza(*db(), ArchiviAutomatici(), AgendeAutomatiche(), destinazione);
    ui::current().endWait();
    riporta("Centralizzazione in " + destinazione, e);
    (void)ui::messageBox(e.ok ? "Copia effettuata con successo" : "Copia Fallita\n\n" + unite(e.righe), "",
                         e.ok ? ui::Icon::Information : ui::Icon::Error, ui::Buttons::Ok,
                         finestra_); // Ok only
}

void TManutWnd::CmRistruttura()
{
    (void)CreaCartella(CartellaArchivi()); // as for the copy
    TFileRiparaDial d(finestra_);
    (void)ui::dialogs().run(d); // runs until "&Esci"; each run's outcome is in its list
    // A dialog closed without any status line leaves no heading behind and does not raise the
    // version number.
    if (!d.stato.righe.empty()) {
        elenco.push_back("Ristruttura:");
        for (const auto& r : d.stato.righe)
            elenco.push_back("  " + r);
        ++versione;
    }
}

} // namespace clinora::manut
