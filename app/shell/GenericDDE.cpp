// The imaging program's link.
#include "app/shell/GenericDDE.h"

#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"

#include <filesystem>

namespace clinora::shell {

// Keeps the link to the imaging program, from finding it in the settings to handing over a
// patient. The constructor decides once whether the link is enabled, and Inizializza must then
// succeed before Connetti will do anything. InviaPaziente builds its block, has Connetti bring up
// the program and the conversations in canali_, then pokes the block on the second one and
// executes on the fourth. Those positions follow the order of kArgomenti, so the two arrays must
// stay in step.
GenericDDE::GenericDDE(std::string fileIni)
{
    if (fileIni.empty()) return;
    programma_ = profile::IniFile(path::toNative(fileIni)).readString("Moduli", "Pictavo");
    std::error_code ec;
    // The error code overload makes an unreadable path count as a missing program instead of
    // throwing.
    abilitato_ = !programma_.empty() && std::filesystem::is_regular_file(path::toNative(programma_), ec);
    if (!abilitato_) programma_.clear();
}

GenericDDE::~GenericDDE()
{
    if (inizializzato_) Termina();
    ChiudiProgramma();
}

void GenericDDE::Inizializza()
{
    if (abilitato_) inizializzato_ = InizializzaCollegamento("DDEML Client");
}

void GenericDDE::Termina()
{
    for (ConversazioneLink& c : canali_)
        c.Chiudi();
    // abilitato_ stays as it was, so a later Inizializza can bring the link up again.
    inizializzato_ = false;
}

bool GenericDDE::Connetti(process::Show mostra)
{
    if (!abilitato_ || !inizializzato_) return false;
    const Avvio avvio =
        AvviaSeManca(kClasse, path::toNative(programma_), {}, mostra,
                     {"Impossibile Avviare Pictavo", "Errore nell'avvio dell'Applicativo"}, tempi_.avvio);
    if (avvio == Avvio::Fallito) return false;
    if (!canali_[0].Connessa()) {
        // A program started just now gets the longer start-up allowance for its first answer; one
        // already running gets the plain connection limit.
        const auto limite = avvio == Avvio::Avviato ? tempi_.avvio : tempi_.connessione;
        // The other topics are worth asking only once the first answered.
        if (canali_[0].Apri(kServizio, kArgomenti[0], limite))
            for (std::size_t i = 1; i < canali_.size(); ++i)
                canali_[i].Apri(kServizio, kArgomenti[i], tempi_.connessione);
    }
    if (!canali_[0].Connessa()) {
        MessaggioCollegamento("Timeout nell'avvio dell'applicazione\n\nRitentare l'avvio", "Errore",
                              ui::Icon::None);
        return false;
    }
    return true;
}

std::optional<std::string> GenericDDE::BloccoPaziente(std::string_view cognome, std::string_view nome)
{
    const std::string c = text::toWindows1252(cognome);
    const std::string n = text::toWindows1252(nome);
    // Sizes are bytes after conversion. A surname of 30 bytes fills 0 to 29 and leaves byte 30 as
    // its zero; 31 bytes would run into the name, so it is refused.
    if (c.size() >= kInizioNome || n.size() >= kDimensionePaziente - kInizioNome) return std::nullopt;
    std::string blocco(kDimensionePaziente, '\0');
    blocco.replace(0, c.size(), c);
    blocco.replace(kInizioNome, n.size(), n);
    return blocco;
}

std::string GenericDDE::BloccoInterfaccia()
{
    std::string blocco(kDimensioneInterfaccia, '\0');
    blocco[0] = 1; // little endian: the first integer is 1
    return blocco;
}

void GenericDDE::InviaPaziente(std::string_view, std::string_view cognome, std::string_view nome, int)
{
    // Built before connecting, so a patient that does not fit never starts the program.
    const std::optional<std::string> paziente = BloccoPaziente(cognome, nome);
    if (!paziente) {
        MessaggioCollegamento("Il cognome supera i 30 caratteri che Pictavo accetta: il paziente non è stato "
                              "inviato.",
                              "Pictavo", ui::Icon::Warning);
        return;
    }
    if (!Connetti(process::Show::Normal)) return;
    ipc::DdeConversation* p = canali_[1].Conversazione();
    // Connetti vouches for the first topic only, so this conversation can still be null.
    if (!p || p->poke(kVocePaziente, *paziente, kFormato, tempi_.comando) != ipc::DdeStatus::Ok) return;
    if (ipc::DdeConversation* i = canali_[3].Conversazione())
        (void)i->execute(BloccoInterfaccia(), tempi_.comando);
}

} // namespace clinora::shell
