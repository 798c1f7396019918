// The main frame: placement, start-up rebuild, standard files and the messages of other programs.
#include "app/shell/SDIDecFrame.h"
#include "platform/ui/Dialogs.h"

#include "app/shell/ComandiApplicazione.h"
#include "app/shell/ComandiImpostazioni.h"
#include "app/shell/LanciaProgramma.h"
#include "app/shell/LiteApp.h"
#include "app/shell/Messaggi.h"
#include "app/shell/OwlMain.h"
#include "app/shell/Programma.h"
#include "app/shell/ProgrammiEsterni.h"
#include "app/shell/Scambi.h"
#include "app/shell/Servizi.h"
#include "core/DatabaseAn.h"
#include "core/Ricerca.h"
#include "core/RicercaDialog.h"
#include "core/TestiPaziente.h"
#include "maintenance/maint/Manutenzione.h"
#include "platform/ipc/IpcError.h"
#include "platform/ipc/MessageRegistry.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"

#include <QObject>
#include <QTimer>
#include <exception>

namespace clinora::shell {

using dbkit::e_sec_type;

namespace {

// Limit that DatiPaziente puts on the badge taken from the clipboard.
constexpr std::size_t kMaxBadge = 31;
// Limit on the patient's name returned by the search; the terminator added when it is sent to
// another program comes on top of it.
constexpr std::size_t kMaxNomeRicercato = 255;

// A path of either separator, as the archives' readers take it; a bare name has none.
bool contieneBarra(std::string_view s)
{
    return s.find_first_of("\\/") != std::string_view::npos;
}

// A bare file name in `sottocartella` of the archives' folder (kind 7); a path stays as it is.
std::string inCartellaArchivi(const std::string& valore, std::string_view sottocartella)
{
    if (contieneBarra(valore)) return valore;
    std::string cartella = dbkit::cFileIni()->GetDefaultDir(e_sec_type::ApriFile);
    if (!cartella.empty() && cartella.back() != '\\') cartella += '\\';
    return cartella + std::string(sottocartella) + "\\" + valore;
}

// The settings file of kind 7 when [Risorse comuni] `chiave` of the local file is set, else the local one.
std::string fileCentralizzato(std::string_view chiave)
{
    // The switch is read from the local file in every case, since it decides which of the two
    // files the caller gets. A missing key counts as 0, hence the local file.
    const bool centralizza = Impostazioni(e_sec_type::Locale).readInt("Risorse comuni", chiave, 0) != 0;
    return dbkit::cFileIni()->GetFileIni(centralizza ? e_sec_type::ApriFile : e_sec_type::Locale);
}

// The settings file's path with its name "ordiva.ini" replaced by "agenda.ini".
std::string fileAgende(std::string fileIni)
{
    // Only the tail is compared, without regard to case: "C:\Studio\ORDIVA.INI" becomes
    // "C:\Studio\agenda.ini". A path that ends otherwise, or is shorter than the name, is returned
    // as it came.
    const std::size_t n = dbkit::kOrdivaIni.size();
    if (fileIni.size() >= n &&
        text::equalsNoCase(std::string_view(fileIni).substr(fileIni.size() - n), dbkit::kOrdivaIni))
        fileIni.replace(fileIni.size() - n, n, "agenda.ini");
    return fileIni;
}

bool stessaFinestra(const std::optional<ipc::Window>& a, const ipc::Window& b)
{
    return a && *a == b;
}

} // namespace

// ---- SDIDecFrame ----

SDIDecFrame::SDIDecFrame(liteApp& app, bool ripara)
    : app_(app), ripara_(ripara), rinvii_(std::make_unique<QObject>())
{
    RegistraMessaggi();
    // Read before the outside programs' object is built, because its constructor takes the value.
    // A missing key counts as 1.
    fotoAdvise_ = Impostazioni(e_sec_type::Utente).readInt("Foto", "Advise", 1);
    // The table is filled before SetupWindow supplies the window, so the command tests the pointer
    // when it runs.
    comandi_.add(CmEsci, [this] {
        if (finestra_) finestra_->Chiudi();
    });
    comandi_.add(CmSfondiZone, [this] { CmEditorZone(); });
    esterni_ = std::make_unique<ProgrammiEsterni>(app_, fotoAdvise_);
    esterni_->AggiungiComandi(comandi_);
    // The owner is passed as a function and asked for when a command needs it, as no window has
    // been set up at this point.
    AggiungiComandiImpostazioni(comandi_, [this] { return app_.Owner(); });
    AggiungiComandiApplicazione(comandi_, app_);
}

// Defined here, where the types held by the unique_ptr members are complete. Members go in reverse
// order of declaration, so rinvii_ cancels the pending work before the address and the outside
// programs' object are destroyed.
SDIDecFrame::~SDIDecFrame() = default;

void SDIDecFrame::SetupWindow(FinestraPrincipale& finestra)
{
    finestra_ = &finestra;
    const profile::IniFile utente = Impostazioni(e_sec_type::Utente);
    // The saved position is used only when "Massimizza" is 0; a missing key counts as 1. A
    // position that Leggi cannot make out leaves the window where it is.
    if (utente.readInt("Avvio", "Massimizza", 1) == 0)
        if (const auto pos = PosizioneFinestra::Leggi(utente.readString("Avvio", "Pos")))
            finestra.ImpostaPosizione(*pos);
    // Archive changes of a maintenance command killed half-way are put right before any archive opens.
    (void)manut::RiprendiLavoriInterrotti(); // what it could not put right waits for the next start
    // Without the rebuild request the standard files are opened straight away; with it, they are
    // opened only after every rebuild has succeeded, so a failed one leaves both closed.
    if (!ripara_ || RistrutturaArchivi()) {
        StatoProgramma& p = programma();
        p.fileDBCod.ApriStandard();
        p.fileDB.ApriStandard(finestra.Owner());
    }
    // Last, so that other programs' requests find the standard files already dealt with. It runs
    // even after a failed rebuild.
    apriIndirizzo();
}

void SDIDecFrame::CleanupWindow()
{
    if (!finestra_) return;
    Impostazioni(e_sec_type::Utente).writeString("Avvio", "Pos", finestra_->Posizione().Testo());
}

bool SDIDecFrame::Chiusura()
{
    // Once agreed, a repeated close neither asks the application again nor saves the placement
    // twice.
    if (chiuso_) return true;
    // A refusal leaves everything as it was: no placement written, the address still open, the
    // loop still running.
    if (!app_.CanClose()) return false;
    CleanupWindow();
    chiuso_ = true;
    // Nobody finds a frame that is going. Dropped once the request in hand (a close asked through
    // the address itself) is done with.
    QTimer::singleShot(0, rinvii_.get(), [this] { indirizzo_.reset(); });
    app_.FineCiclo();
    return true;
}

bool SDIDecFrame::EseguiComando(int id) const
{
    try {
        AreaLavoro* area = app_.Area();
        if (area) {
            // A command the work area reports as disabled stops here, even if the frame's table
            // has an entry for it. One the area merely does not take goes on to the table.
            if (const auto stato = area->StatoComando(id); stato && !stato->enabled) return false;
            if (area->Comando(id)) return true;
        }
        return comandi_.execute(id);
    } catch (const std::exception& e) {
        // The error ends here and the caller sees false, the same result as for a command nobody
        // took.
        GestioneErrori(e.what());
        return false;
    }
}

std::optional<rtfedit::CommandState> SDIDecFrame::StatoComando(int id) const
{
    // The same precedence as EseguiComando, so the state shown belongs to the handler that would
    // run.
    if (AreaLavoro* area = app_.Area())
        if (auto stato = area->StatoComando(id)) return stato;
    return comandi_.state(id);
}

bool SDIDecFrame::RistrutturaArchivi()
{
    const ServizioManutenzione& manutenzione = servizioManutenzione();
    // Without a window the rebuild still runs, with no progress list and an empty owner.
    std::unique_ptr<core::TListBox> elenco = finestra_ ? finestra_->FinestraRistruttura() : nullptr;
    const ui::Owner owner = finestra_ ? finestra_->Owner() : ui::Owner{};
    try {
        const profile::IniFile archivi(path::toNative(fileCentralizzato("Centralizza file")));
        // Keys are "0", "1", "2" and so on, and the first missing number ends the list: with 0, 1
        // and 3 present, 3 is never reached. The first rebuild that fails ends the whole run,
        // appointment books included.
        for (int i = 0;; ++i) {
            const std::optional<std::string> valore = archivi.find("File", std::to_string(i));
            if (!valore) break;
            if (!manutenzione.RistrutturaFile(inCartellaArchivi(*valore, "dati"), false, owner, elenco.get()))
                return false;
        }
        const profile::IniFile agende(path::toNative(fileAgende(fileCentralizzato("Centralizza agende"))));
        // Unlike the archives, the books are taken under whatever key they have, so gaps do not
        // matter and empty values are skipped. The true passed below marks an appointment book,
        // where archives pass false.
        for (const auto& [chiave, valore] : agende.entries("Agenda")) {
            if (valore.empty()) continue;
            if (!manutenzione.RistrutturaFile(inCartellaArchivi(valore, "agenda"), true, owner, elenco.get()))
                return false;
        }
        return true;
    } catch (const std::exception& e) {
        // An error becomes a box and a false result, so SetupWindow treats it like a failed
        // rebuild and opens no standard file.
        ui::Box box;
        box.text = e.what();
        box.caption = "Errore";
        box.icon = ui::Icon::Error;
        box.toFront = true;
        ui::current().messageBox(box);
        return false;
    }
}

// ---- The address for other programs ----

void SDIDecFrame::apriIndirizzo()
{
    try {
        // If this throws, indirizzo_ stays null and the handlers below are not attached. Later
        // copy-data is then sent with a null "from".
        indirizzo_ = std::make_unique<ipc::Endpoint>(std::string(kClasseFrame));
    } catch (const ipc::IpcError& e) {
        ui::messageBox(std::string(e.what()) + "\n\nGli altri programmi non potranno comunicare con Clinora.",
                       "Avvertenza", ui::Icon::Warning, ui::Buttons::Ok,
                       finestra_ ? finestra_->Owner() : ui::Owner{});
        return;
    }
    indirizzo_->onMessage([this](const ipc::Message& m) { return messaggio(m); });
    indirizzo_->onCopyData([this](const ipc::CopyData& c) -> std::int64_t {
        if (!CopyData(c.dwData, c.bytes)) throw std::invalid_argument("payload refused"); // not handled
        return 0;
    });
    indirizzo_->onClose([this] {
        if (finestra_) finestra_->Chiudi();
    });
    indirizzo_->onFront([this](const std::string& token) {
        if (finestra_) finestra_->PortaInPrimoPiano(token);
    });
}

std::int64_t SDIDecFrame::messaggio(const ipc::Message& m)
{
    // The numbers of registered messages are looked up by name at run time, so they are compared
    // one by one instead of in a switch. A request that is not taken leaves by an exception;
    // returning 0 means it was handled.
    const auto e = [&](std::string_view nome) { return ipc::registeredMessage(nome) == m.number; };
    if (e(kChangeLayout)) {
        ChangeLayout();
    } else if (e(kClareasExit)) {
        ClareasExit();
    } else if (e(kCercaPazienteNom)) {
        if (!m.sender) throw std::invalid_argument("no requester"); // nobody to answer
        CercaPazienteNom(*m.sender);
    } else if (e(kDatiPaziente)) {
        if (!m.sender || !DatiPaziente(*m.sender)) throw std::invalid_argument("not a companion");
    } else if (m.number >= ProgrammiEsterni::kPrimaOperazioneFile &&
               m.number <= ProgrammiEsterni::kUltimaOperazioneFile) {
        throw std::invalid_argument("an address from another process"); // its record is not ours to read
    } else {
        // Among them "CERCAPAZIENTE" and "RICERCACODICE": their lParam is an address in the sender's
        // process, which means nothing here.
        throw std::invalid_argument("not handled");
    }
    return 0;
}

// ---- Handlers ----

void SDIDecFrame::ChangeLayout()
{
    app_.CambiaLayout();
}

void SDIDecFrame::ClareasExit()
{
    AreaLavoro* area = app_.Area();
    // Only the folder work area has zones to reload; with another area, or none, the message is
    // accepted without effect.
    if (area && area->Tipo() == TipoArea::Cartelle) area->RicaricaZone();
}

bool SDIDecFrame::CopyData(std::int64_t dwData, std::string_view dati)
{
    if (dwData == kCopiaAppuntamento) {
        // The form is checked before the work area is looked at: a malformed text is refused in
        // any case, while a valid one is accepted but dropped when no folder area is showing.
        std::optional<std::string> testo = LeggiTestoAppuntamento(dati);
        if (!testo) return false;
        AreaLavoro* area = app_.Area();
        if (area && area->Tipo() == TipoArea::Cartelle)
            QTimer::singleShot(0, rinvii_.get(), [this, t = std::move(*testo)] { app_.CercaPaziente(t); });
        return true;
    }
    // Parsed here only to decide on refusal. The rows are views into the sender's payload, so the
    // delayed call gets its own copy of the text and splits it again.
    if (!RigheListaNomi(dati)) return false;
    QTimer::singleShot(0, rinvii_.get(), [this, t = std::string(dati)] { ListaNomi(t); });
    return true;
}

void SDIDecFrame::ListaNomi(std::string testo)
{
    // The rows point into testo, which is held by value and so outlives them.
    const std::optional<std::vector<std::string_view>> righe = RigheListaNomi(testo);
    if (!righe) return;
    StatoProgramma& p = programma();
    core::TFileDB& fileDB = p.fileDB;
    core::TRicerca ricerca(fileDB);
    // The clones stay open for the whole list and are closed at the end, after the boxes and the
    // sending.
    fileDB.ApriCloniAn();
    std::vector<std::string> nonTrovati, rifiutati, invio;
    for (std::string_view riga : *righe) {
        const std::optional<NomeAgenda> nome = LeggiNomeAgenda(riga);
        // A row that does not read as a name is skipped and appears in neither box.
        if (!nome) continue;
        bool trovato = false;
        // Archives are tried in order and the first match wins: a patient present in archives 0
        // and 2 is taken from 0.
        for (short n = 0; n < static_cast<short>(fileDB.Archivi.size()) && !trovato; ++n) {
            core::TAnStruct an;
            if (!ricerca.ExistConClona(n, nome->cognome, nome->nome, nome->badge, &an)) continue;
            trovato = true;
            std::string sms = RigaSms(an);
            // Needs both consent and a mobile number. Identical rows are sent once, so a patient
            // with two appointments in the list gets a single entry; the refused list keeps its
            // repeats.
            if (an.SMS == 0 || an.TelCell.empty())
                rifiutati.push_back(std::move(sms));
            else if (std::find(invio.begin(), invio.end(), sms) == invio.end())
                invio.push_back(std::move(sms));
        }
        if (!trovato) nonTrovati.push_back(nome->cognome + " " + nome->nome);
    }
    const ui::Owner owner = app_.Owner();
    if (!nonTrovati.empty())
        ui::messageBox(TestoRighe(nonTrovati), "Nominativi non trovati fra i pazienti", ui::Icon::None,
                       ui::Buttons::Ok, owner);
    if (!rifiutati.empty())
        ui::messageBox(TestoRighe(rifiutati), "Nominativi che non accettano SMS o non hanno cellulare",
                       ui::Icon::None, ui::Buttons::Ok, owner);
    // The SMS program is started only when there is something to send. The copy-data number
    // carries the count of rows: three recipients travel as 3 with a text of three rows.
    if (!invio.empty())
        if (const std::optional<ipc::Window> sms = AvviaProgrammaSms(owner))
            ipc::sendCopyData(*sms, static_cast<std::int64_t>(invio.size()), TestoRighe(invio),
                              {.from = indirizzo_.get()});
    fileDB.ChiudiCloniAn();
}

std::optional<std::string> SDIDecFrame::CercaPazienteNom()
{
    StatoProgramma& p = programma();
    // The dialog fills in the archive index and the chosen patient; -1 stands until it does.
    short archivio = -1;
    core::TRicercaStruct scelto;
    core::TRicercaDialog dialogo({}, archivio, scelto, &p.fileDB);
    if (!ui::dialogs().run(dialogo)) return std::nullopt;
    core::Cursore clone = p.fileDB.ClonaAnagrafica(archivio, nullptr, false);
    if (!clone) return std::nullopt;
    engine::Record riga = clone->makeRecord();
    core::TAnStruct an;
    core::TAnStructFiscale anF;
    std::optional<std::string> nome;
    {
        core::DatabaseAn accesso(&an, &anF, &clone, &riga);
        accesso.SetCodice(scelto.Codice);
        // Both positioning and loading must succeed; otherwise the name stays empty and the caller
        // gets nothing, as after a cancelled search.
        if (accesso.PosizionaAnagrafica(scelto) && accesso.CaricaAnagrafica())
            nome = std::string(core::primiCaratteri(core::NomePerClipboard(an), kMaxNomeRicercato));
    }
    core::ChiudiCursore(&clone);
    return nome;
}

void SDIDecFrame::CercaPazienteNom(const ipc::Window& richiedente)
{
    // The frame is out of sight while the search runs and comes back whether or not a patient was
    // chosen.
    if (finestra_) finestra_->Nascondi();
    if (const std::optional<std::string> nome = CercaPazienteNom()) {
        // The terminator travels with the name, as the requester copies up to it.
        ipc::sendCopyData(richiedente, kCopiaNomeRicercato, std::string(*nome) + '\0',
                          {.from = indirizzo_.get()});
        ipc::bringToFront(richiedente);
    }
    if (finestra_) finestra_->Ripristina();
    // The agenda is raised before the requester so that the requester ends up in front, and it is
    // skipped when it is the requester itself. This happens after a cancelled search too.
    const std::optional<ipc::Window> agenda = ipc::findWindow(programma().classeAgenda);
    if (agenda && !stessaFinestra(agenda, richiedente)) ipc::bringToFront(*agenda);
    ipc::bringToFront(richiedente);
}

bool SDIDecFrame::DatiPaziente(const ipc::Window& richiedente)
{
    // The only case that answers false. An empty clipboard or an unknown badge answers true
    // although no data is sent.
    if (!ProgrammaCompagno(richiedente.windowClass)) return false;
    const std::optional<std::string> appunti = ui::current().clipboardText();
    if (!appunti) return true;
    const std::string badge(core::primiCaratteri(text::trim(*appunti), kMaxBadge));
    if (badge.empty()) return true;
    core::TFileDB& fileDB = programma().fileDB;
    core::TRicerca ricerca(fileDB);
    short n = -1;
    core::TRicercaStruct trovato;
    // Finds the archive index and the patient's name from the badge; ExistConClona below then uses
    // all of them to load the full record to be sent.
    if (!ricerca.RicercaBadge(n, trovato, badge)) {
        ui::Box box;
        box.text = "Nominativo non trovato fra i file aperti";
        box.caption = "Avvertenza";
        box.icon = ui::Icon::Information;
        box.toFront = true;
        ui::current().messageBox(box);
        return true;
    }
    fileDB.ApriCloniAn();
    core::TAnStruct an;
    if (ricerca.ExistConClona(n, trovato.Cognome, trovato.Nome, badge, &an))
        ipc::sendCopyData(richiedente, kCopiaDatiPaziente, DatiPazienteTesto(an), {.from = indirizzo_.get()});
    // Reached whether or not the record was found, so the clones opened above are closed in both
    // cases.
    fileDB.ChiudiCloniAn();
    return true;
}

void SDIDecFrame::CercaPaziente(std::string_view testoAppuntamento)
{
    app_.CercaPaziente(testoAppuntamento);
}

bool SDIDecFrame::RicercaCodice(std::string_view badge)
{
    return app_.RicercaCodice(badge);
}

void SDIDecFrame::CmEditorZone()
{
    AreaLavoro* area = app_.Area();
    // Stays empty unless the folder area is showing and has a chart background; the editor is
    // started either way.
    std::optional<std::string> sfondo;
    if (area && area->Tipo() == TipoArea::Cartelle) sfondo = area->SfondoGrafico();
    AvviaEditorZone(sfondo, app_.Owner());
}

} // namespace clinora::shell
