// The picture-frame program's link.
#include "app/shell/VistelDDE.h"

#include "app/shell/ComandoDDE.h"
#include "platform/ipc/Window.h"
#include "platform/path/Path.h"

namespace clinora::shell {

namespace {

std::string inVistel(std::string_view percorso)
{
    return PercorsoInSottocartella(percorso, VistelDDE::kSottocartella);
}

} // namespace

VistelDDE::VistelDDE(std::string fileIni) : fileIni_(std::move(fileIni))
{
    // The registry is read here only to set the flag, which nothing later changes: a program
    // registered after this object is built stays disabled for its lifetime. Connetti reads the
    // entry again for the path to start.
    abilitato_ = !ProgrammaRegistrato(kChiave).empty();
}

VistelDDE::~VistelDDE()
{
    // The conversation is closed before the program at its other end is asked to close its window.
    if (inizializzato_) Termina();
    ChiudiProgramma();
}

void VistelDDE::Inizializza()
{
    // Without a registered program the flag stays false, and Connetti then refuses before it
    // starts or opens anything.
    if (abilitato_) inizializzato_ = InizializzaCollegamento("DDEML Vistel Client");
}

void VistelDDE::Termina()
{
    canale_.Chiudi();
    inizializzato_ = false;
}

bool VistelDDE::Connetti(process::Show mostra)
{
    if (!abilitato_ || !inizializzato_) return false;
    const std::string programma = ProgrammaRegistrato(kChiave);
    const Avvio avvio =
        AvviaSeManca(kClasse, path::toNative(programma), {}, mostra,
                     {"Impossibile Avviare Vistel", "Errore nell'avvio del processo Vistel"}, tempi_.avvio);
    if (avvio == Avvio::Fallito) return false;
    // A program just started gets the start-up time limit here too, since its window can exist
    // before it answers conversations; one already running gets the connection limit.
    if (!canale_.Apri(kServizio, kArgomento, avvio == Avvio::Avviato ? tempi_.avvio : tempi_.connessione)) {
        MessaggioCollegamento("Timeout nell'avvio di Vistel", "Errore", ui::Icon::None);
        return false;
    }
    return true;
}

// Takes the result of a Testo function. The length was already checked there, so `limite` serves
// only the message and must be the same constant that function used, or the user reads a wrong
// figure.
bool VistelDDE::invia(const std::optional<std::string>& testo, std::size_t limite, bool asincrono)
{
    if (!testo) {
        MessaggioCollegamento(TestoComandoTroppoLungo("Vistel", limite), "Vistel", ui::Icon::Warning);
        return false;
    }
    // The zero is added as a real character, so it counts in the length sent: a text of 519
    // characters goes out as 520.
    return canale_.Esegui(*testo + '\0', asincrono, tempi_);
}

std::optional<std::string> VistelDDE::TestoMostraDati(std::string_view archivio, std::string_view cognome,
                                                      std::string_view nome, int codice)
{
    return ComandoDDE("MostraDati",
                      {inVistel(archivio), std::string(cognome), std::string(nome), std::to_string(codice)},
                      kLimiteTesto);
}

std::optional<std::string> VistelDDE::TestoCancellaDati(std::string_view archivio, std::string_view cognome,
                                                        std::string_view nome, int codice)
{
    return ComandoDDE("CancellaDati",
                      {inVistel(archivio), std::string(cognome), std::string(nome), std::to_string(codice)},
                      kLimiteTesto);
}

std::optional<std::string> VistelDDE::TestoCopiaDati(std::string_view origine, std::string_view destinazione,
                                                     std::string_view cognome, std::string_view nome,
                                                     int vecchioCodice, int nuovoCodice, bool copia)
{
    // The order sent differs from the parameters: source, surname, name and old code first, then
    // destination and new code.
    return ComandoDDE(copia ? "CopiaDati" : "SpostaDati",
                      {inVistel(origine), std::string(cognome), std::string(nome),
                       std::to_string(vecchioCodice), inVistel(destinazione), std::to_string(nuovoCodice)},
                      kLimiteLungo);
}

std::optional<std::string> VistelDDE::TestoOperazioneFile(std::string_view percorso1,
                                                          std::string_view percorso2, unsigned tipo)
{
    const std::optional<std::string_view> verbo = VerboOperazioneFile(tipo);
    if (!verbo) return std::nullopt;
    std::vector<std::string> argomenti{inVistel(percorso1)};
    // Only copy (0) and rename (2) have a second path. Delete (1) given two paths still sends one
    // argument, and an empty second path is left out rather than sent as an empty argument.
    if ((tipo == 0 || tipo == 2) && !percorso2.empty()) argomenti.push_back(inVistel(percorso2));
    return ComandoDDE(*verbo, argomenti, kLimiteLungo);
}

void VistelDDE::MostraDati(std::string_view archivio, std::string_view cognome, std::string_view nome,
                           int codice)
{
    if (!Connetti(process::Show::Normal)) return;
    // The only command that waits for its answer, and the only one that starts the program in a
    // normal window; the others start it minimised and are sent asynchronously.
    invia(TestoMostraDati(archivio, cognome, nome, codice), kLimiteTesto, false);
}

void VistelDDE::CancellaDati(std::string_view archivio, std::string_view cognome, std::string_view nome,
                             int codice)
{
    if (!Connetti(process::Show::Minimised)) return;
    invia(TestoCancellaDati(archivio, cognome, nome, codice), kLimiteTesto, true);
}

void VistelDDE::CopiaDati(std::string_view origine, std::string_view destinazione, std::string_view cognome,
                          std::string_view nome, int vecchioCodice, int nuovoCodice, bool copia)
{
    if (!Connetti(process::Show::Minimised)) return;
    invia(TestoCopiaDati(origine, destinazione, cognome, nome, vecchioCodice, nuovoCodice, copia),
          kLimiteLungo, true);
}

void VistelDDE::OperazioneFile(std::string_view percorso1, std::string_view percorso2, unsigned tipo)
{
    // The kind is tested first, so an unknown one, such as 4, returns without starting the
    // program.
    if (tipo > 3 || !Connetti(process::Show::Minimised)) return;
    invia(TestoOperazioneFile(percorso1, percorso2, tipo), kLimiteLungo, true);
}

void VistelDDE::ChiudiProgramma()
{
    // The window is found by its class alone, so a program that was already running before this
    // link used it is asked to close as well.
    if (abilitato_ && ipc::findWindow(kClasse)) ipc::requestClose(ipc::Target(kClasse));
}

} // namespace clinora::shell
