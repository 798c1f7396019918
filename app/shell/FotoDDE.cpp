// The photo archive's link.
#include "app/shell/FotoDDE.h"

#include "app/shell/ComandoDDE.h"
#include "app/shell/LiteApp.h"
#include "app/shell/SDIDecFrame.h"
#include "dbkit/FileIni.h"
#include "platform/ipc/Window.h"
#include "platform/path/Path.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <cstdlib>
#include <filesystem>

namespace clinora::shell {

namespace {

using namespace std::chrono_literals;

// Drives the photo server over a DDE conversation. Static Testo functions build each command as
// text, or nothing when it cannot be built; the operations connect through Connetti, which starts
// the server if needed, and hand the text to invia. Inizializza must have succeeded before
// Connetti will do anything. CaricaDati also opens an advise loop, whose notices come back through
// RiceviImmagini to the current work area. The flag avvisi_ records that this loop is on and is
// cleared whenever the loop or the conversation ends.
constexpr std::string_view kNomeProgramma = "Imagora";

// Joins both names into one argument: Rossi and Mario give Rossi_Mario.
std::string paziente(std::string_view cognome, std::string_view nome)
{
    return std::string(cognome) + "_" + std::string(nome);
}

bool esiste(const std::string& percorso)
{
    // With an error code, a path that cannot be examined counts as not existing instead of
    // throwing.
    std::error_code ec;
    return !percorso.empty() && std::filesystem::is_regular_file(path::toNative(percorso), ec);
}

// The version of the server as its installer records it beside "App".
std::string versione(std::string_view chiave)
{
    // The hive is chosen by whether the key opens, not by whether the value is there: a machine
    // key without Version gives "0" and the user's key is not tried.
    const bool macchina = registry::Registry(registry::Hive::LocalMachine).openKey(chiave);
    return registry::Registry(macchina ? registry::Hive::LocalMachine : registry::Hive::CurrentUser)
        .readString(chiave, "Version")
        .value_or("0");
}

} // namespace

double FotoDDE::NumeroVersione(std::string_view v)
{
    // As atof read it: the leading digits with at most one decimal point; anything else ends it.
    std::string numero;
    // Set at the first point so that a second one ends the number: "2.1.5" is read as 2.1, while
    // "v2" stops at once and gives 0.
    bool punto = false;
    for (const char c : v) {
        if (c >= '0' && c <= '9') {
            numero += c;
        } else if (c == '.' && !punto) {
            punto = true;
            numero += c;
        } else {
            break;
        }
    }
    // Covers text with no digit before the scan stopped, including a lone point.
    if (numero.empty() || numero == ".") return 0;
    return std::strtod(numero.c_str(), nullptr);
}

FotoDDE::FotoDDE(std::string fileIni, liteApp* applicazione)
    : fileIni_(std::move(fileIni)), app_(applicazione)
{
    programma_ = ProgrammaRegistrato(kChiave);
    // Needs both a registered path and a regular file at that path; a stale registration leaves
    // the link disabled.
    abilitato_ = programma_.size() > 0 && esiste(programma_);
    // A missing version reads as "0" and so falls under the limit too; exactly 2.1 is accepted.
    // The test runs only for an installed server, so a machine without one gets no message.
    if (abilitato_ && NumeroVersione(versione(kChiave)) < 2.1) {
        abilitato_ = false;
        MessaggioCollegamento("L'attuale versione di Imagora Elite 32 non è compatibile\rcon la versione del "
                              "gestionale.\r\rViene disabilitato il supporto immagini",
                              "Informazioni", ui::Icon::Information, {}, true);
    }
}

FotoDDE::~FotoDDE()
{
    // The conversation is closed first, and only then is the server asked to exit.
    if (inizializzato_) Termina();
    ChiudiProgramma();
}

ui::Owner FotoDDE::owner() const
{
    return app_ ? app_->Owner() : ui::Owner{};
}

void FotoDDE::Inizializza()
{
    // When the link is disabled inizializzato_ stays as it was, false at first, and each later
    // Connetti returns false without a message.
    if (abilitato_) inizializzato_ = InizializzaCollegamento("DDEML Client");
}

void FotoDDE::Termina()
{
    canale_.Chiudi();
    // Must go with the channel: notices do not outlive the conversation, and the next CaricaDati
    // has to ask for them again.
    avvisi_ = false;
    inizializzato_ = false;
}

bool FotoDDE::Connetti(process::Show mostra)
{
    // A silent refusal, unlike the failures further down, so callers can try on a machine without
    // the server.
    if (!abilitato_ || !inizializzato_) return false;
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    const std::string cartella = ini ? ini->GetDefaultDir(dbkit::e_sec_type::Locale) : std::string();
    std::string programma = ProgrammaRegistrato(kChiave);
    // The constructor found a registered program, so this fallback to the local folder serves only
    // when the registration has gone since.
    if (programma.empty()) programma = cartella + "\\Imagorad.exe";
    const Avvio avvio =
        AvviaSeManca(kClasse, path::toNative(programma),
                     cartella.empty() ? std::filesystem::path() : path::toNative(cartella), mostra,
                     {"Impossibile Avviare Imagora Server", "Errore nell'avvio del processo Imagora Server"},
                     tempi_.avvio, owner());
    if (avvio == Avvio::Fallito) return false;
    // A server started just now gets the start-up time to begin answering; one already running
    // gets the connection time.
    const bool aperta = canale_.Apri(
        kServizio, kArgomento, avvio == Avvio::Avviato ? tempi_.avvio : tempi_.connessione,
        [this](const ipc::DdeNotice& n) {
            // Only notices that carry data for the item kVoce, in any letter case, are passed on;
            // others are dropped.
            if (n.hasData && text::equalsNoCase(n.item, kVoce)) RiceviImmagini(n.data);
        },
        [this] { avvisi_ = false; });
    if (!aperta) {
        MessaggioCollegamento("Timeout nell'avvio di Imagora Server\n\nRitentare l'avvio", "Errore",
                              ui::Icon::None, owner());
        return false;
    }
    // Sent only to a server started by this call. With no application or no frame the sender is
    // null and the message still goes out.
    if (avvio == Avvio::Avviato) {
        // The server learns the main window as the sender of the message, not as a number.
        const ipc::Endpoint* finestra = app_ && app_->Frame() ? app_->Frame()->Indirizzo() : nullptr;
        ipc::sendMessage(ipc::Target(kClasse), kMessaggioFinestra, 0, 0, {.from = finestra});
    }
    return true;
}

bool FotoDDE::Occupato() const
{
    return canale_.Occupata();
}

bool FotoDDE::invia(const std::optional<std::string>& testo, std::size_t limite, bool asincrono)
{
    // An empty optional is taken to mean "too long", whatever the reason, so callers must rule out
    // other causes first. limite serves only the message; the length check itself belongs to the
    // text builders.
    if (!testo) {
        MessaggioCollegamento(TestoComandoTroppoLungo(kNomeProgramma, limite), "Foto", ui::Icon::Warning,
                              owner());
        return false;
    }
    // The terminator is added explicitly because a DDE execute command is a null-terminated string
    // and std::string does not count its own in size().
    return canale_.Esegui(*testo + '\0', asincrono, tempi_);
}

// ---- Texts ----

std::optional<std::string> FotoDDE::TestoMostraDati(std::string_view archivio, std::string_view cognome,
                                                    std::string_view nome, int codice,
                                                    std::string_view fileZone, int cartella,
                                                    std::string_view testoCartella)
{
    // Folder numbers are counted from 0 here and from 1 in the command, so cartella 0 is sent as
    // 1. The other builders shift them in the same way.
    return ComandoDDE("MostraDati",
                      {std::string(archivio), paziente(cognome, nome), std::to_string(codice),
                       std::string(fileZone), std::to_string(cartella + 1), std::string(testoCartella)},
                      kLimiteTesto);
}

std::optional<std::string> FotoDDE::TestoCaricaDati(std::string_view archivio, std::string_view cognome,
                                                    std::string_view nome, int codice,
                                                    std::string_view fileZone, int cartella)
{
    return ComandoDDE("CaricaDati",
                      {std::string(archivio), paziente(cognome, nome), std::to_string(codice),
                       std::string(fileZone), std::to_string(cartella + 1)},
                      kLimiteTesto);
}

std::optional<std::string> FotoDDE::TestoFondi(std::string_view archivio, std::string_view cognome,
                                               std::string_view nome, int codice,
                                               const std::vector<int>& cartelle)
{
    return ComandoDDE(
        "Fondi",
        {std::string(archivio), paziente(cognome, nome), std::to_string(codice), NumeriPiuUno(cartelle)},
        kLimiteTesto);
}

std::optional<std::string> FotoDDE::TestoCancellaDati(std::string_view archivio, std::string_view cognome,
                                                      std::string_view nome, int codice, int cartella)
{
    // An empty first name is replaced by one blank, so Rossi alone is sent as "Rossi_ " with a
    // trailing blank.
    return ComandoDDE("CancellaDati",
                      {std::string(archivio), paziente(cognome, nome.empty() ? " " : nome),
                       std::to_string(codice), std::to_string(cartella + 1)},
                      kLimiteTesto);
}

std::optional<std::string> FotoDDE::TestoCopiaDati(std::string_view origine, std::string_view destinazione,
                                                   std::string_view cognome, std::string_view nome,
                                                   int vecchioCodice, int nuovoCodice, bool copia,
                                                   bool perCartella, bool parziale,
                                                   const std::vector<int>& cartelle,
                                                   const std::vector<int>& destinazioni)
{
    // Either flag selects the folder verbs. For example, parziale with copia false gives
    // SpostaCartella, while both flags false with copia true give CopiaDati.
    const bool perCartelle = parziale || perCartella;
    const std::string verbo =
        perCartelle ? (copia ? "CopiaCartella" : "SpostaCartella") : (copia ? "CopiaDati" : "SpostaDati");
    // The patient's name is the same on both sides; only the archive and the code differ between
    // source and destination.
    std::vector<std::string> argomenti{std::string(origine),          paziente(cognome, nome),
                                       std::to_string(vecchioCodice), std::string(destinazione),
                                       paziente(cognome, nome),       std::to_string(nuovoCodice)};
    if (perCartelle) {
        argomenti.push_back(NumeriPiuUno(cartelle));
        // Destination folders are sent only with perCartella; when parziale alone is set the list
        // is ignored, even if filled. Without them the command ends at the source folders.
        if (perCartella && !destinazioni.empty()) argomenti.push_back(NumeriPiuUno(destinazioni));
    }
    return ComandoDDE(verbo, argomenti, kLimiteTesto);
}

std::optional<std::string> FotoDDE::TestoOperazioneFile(std::string_view percorso1,
                                                        std::string_view percorso2, unsigned tipo)
{
    const std::optional<std::string_view> verbo = VerboOperazioneFile(tipo);
    if (!verbo) return std::nullopt;
    std::vector<std::string> argomenti{PercorsoInSottocartella(percorso1, kSottocartella)};
    // Only kinds 0 and 2 use the second path, and an empty one is left out rather than sent as an
    // empty argument.
    if ((tipo == 0 || tipo == 2) && !percorso2.empty())
        argomenti.push_back(PercorsoInSottocartella(percorso2, kSottocartella));
    return ComandoDDE(*verbo, argomenti, kLimiteOperazione);
}

std::optional<std::string> FotoDDE::TestoPunto(int icona, int x, int y, int cartella)
{
    // Plain numbers separated by blanks, without the verb of the other texts, because this goes
    // out as poked data and not as a command: icon 3 at 100, 200 in folder 0 gives "3 100 200 1".
    std::string testo = std::to_string(icona) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(cartella + 1);
    if (testo.size() > kLimitePunto) return std::nullopt;
    return testo;
}

// ---- Operations ----

void FotoDDE::MostraDati(std::string_view archivio, std::string_view cognome, std::string_view nome,
                         int codice, std::string_view fileZone, int cartella, std::string_view testoCartella)
{
    // Started in a normal window because the user is to look at it; the other operations start the
    // server minimised.
    if (!Connetti(process::Show::Normal)) return;
    invia(TestoMostraDati(archivio, cognome, nome, codice, fileZone, cartella, testoCartella), kLimiteTesto,
          false);
}

void FotoDDE::CaricaDati(std::string_view archivio, std::string_view cognome, std::string_view nome,
                         int codice, std::string_view fileZone, int cartella)
{
    // While notices are on, a further call does nothing, even with other arguments; FermaAvvisi
    // has to come first for a new load.
    if (Connesso() && avvisi_) return;
    // Built before connecting, so that a command that is too long is reported without starting the
    // server or opening an advise loop.
    const std::optional<std::string> testo =
        TestoCaricaDati(archivio, cognome, nome, codice, fileZone, cartella);
    if (!testo) {
        invia(testo, kLimiteTesto, false); // tells that it is too long
        return;
    }
    if (!Connetti(process::Show::Minimised)) return;
    // The advise loop comes before the command, so that notices the command sets off find it
    // already in place.
    if (canale_.Conversazione()->startAdvise(kVoce, ipc::kTextFormat, true, tempi_.comando) !=
        ipc::DdeStatus::Ok) {
        MessaggioCollegamento("Imagora Elite32 ha rifiutato la connessione alle cartelle cliniche",
                              kNomeApplicazione, ui::Icon::None, owner());
        // The conversation itself stays open after a refusal; only the load is given up.
        avvisi_ = false;
        return;
    }
    // Set before sending, so that a conversation lost during the send can clear the flag without
    // it being set again afterwards.
    avvisi_ = true;
    invia(testo, kLimiteTesto, false);
}

void FotoDDE::Fondi(std::string_view archivio, std::string_view cognome, std::string_view nome, int codice,
                    const std::vector<int>& cartelle)
{
    if (!Connetti(process::Show::Minimised)) return;
    invia(TestoFondi(archivio, cognome, nome, codice, cartelle), kLimiteTesto, false);
}

void FotoDDE::CancellaDati(std::string_view archivio, std::string_view cognome, std::string_view nome,
                           int codice, int cartella)
{
    if (!Connetti(process::Show::Minimised)) return;
    invia(TestoCancellaDati(archivio, cognome, nome, codice, cartella), kLimiteTesto, true);
}

void FotoDDE::CopiaDati(std::string_view origine, std::string_view destinazione, std::string_view cognome,
                        std::string_view nome, int vecchioCodice, int nuovoCodice, bool copia,
                        bool perCartella, bool parziale, const std::vector<int>& cartelle,
                        const std::vector<int>& destinazioni)
{
    if (!Connetti(process::Show::Minimised)) return;
    invia(TestoCopiaDati(origine, destinazione, cognome, nome, vecchioCodice, nuovoCodice, copia, perCartella,
                         parziale, cartelle, destinazioni),
          kLimiteTesto, true);
}

void FotoDDE::OperazioneFile(std::string_view percorso1, std::string_view percorso2, unsigned tipo)
{
    // Kinds above 3 leave here, before any server is started; past this point invia would report
    // their missing text as a command that is too long.
    if (tipo > 3 || !Connetti(process::Show::Minimised)) return;
    invia(TestoOperazioneFile(percorso1, percorso2, tipo), kLimiteOperazione, true);
}

void FotoDDE::InviaPunto(int icona, int x, int y, int cartella)
{
    // A point is sent only over a conversation already open: unlike the commands, this never
    // starts the server or shows a message.
    if (!Connesso()) return;
    const std::optional<std::string> testo = TestoPunto(icona, x, y, cartella);
    if (!testo) return; // four numbers always fit
    (void)canale_.Conversazione()->poke(kVoce, *testo + '\0', ipc::kTextFormat,
                                        tempi_.comando); // not reported
}

void FotoDDE::FermaAvvisi()
{
    if (!Connesso() || !avvisi_) return;
    (void)canale_.Conversazione()->stopAdvise(kVoce, ipc::kTextFormat, tempi_.comando); // off either way
    // Cleared whatever the server answered, so the next CaricaDati is free to start again.
    avvisi_ = false;
}

void FotoDDE::RiceviImmagini(std::string_view dati)
{
    // Empty or oversized data is dropped whole, never cut, and without an application there is no
    // area to receive it.
    if (dati.empty() || dati.size() > kLimiteAvviso || !app_) return;
    if (AreaLavoro* area = app_->Area()) area->AvvisoImmagini(dati);
}

void FotoDDE::ChiudiProgramma()
{
    if (!abilitato_) return;
    // Posted rather than sent, so closing does not wait for the server to handle it. The server is
    // found by window class, so one that was already running before this link is asked to exit as
    // well.
    if (ipc::findWindow(kClasse)) ipc::postMessage(ipc::Target(kClasse), kWmCommand, kComandoEsci, 0);
}

} // namespace clinora::shell
