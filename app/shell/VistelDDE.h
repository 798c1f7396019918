// The link to the outside picture-frame program (Vistel), which keeps the patients' periodontal
// charts: found from the registry, started when its window is missing, and driven over a conversation
// by command texts naming the archive in the program's own sub-folder "Vistel" (ComandoDDE.h): show a
// patient, delete, copy or move a patient's data, operations on archive files. Long jobs are sent
// without waiting and tracked until their answer or their time limit.
#pragma once

#include "app/shell/ConnessioneDDE.h"
#include "app/shell/Servizi.h"

#include <optional>
#include <string>
#include <string_view>

namespace clinora::shell {

class VistelDDE final : public CollegamentoEsterno
{
public:
    static constexpr std::string_view kChiave = "SOFTWARE\\Morvane Software\\Vistel";
    static constexpr std::string_view kClasse = "VISTEL_MAIN";
    static constexpr std::string_view kServizio = "Vistel_DDE_Server";
    static constexpr std::string_view kArgomento = "Vistel_DDE_Server";
    static constexpr std::string_view kSottocartella = "Vistel";
    static constexpr std::size_t kLimiteTesto = 519;
    static constexpr std::size_t kLimiteLungo = 779; // CopiaDati and OperazioneFile

    // Enabled when "App" of kChiave names a program. `fileIni`: the local settings file.
    explicit VistelDDE(std::string fileIni);
    ~VistelDDE() override; // Termina, then the program is asked to close

    TempiCollegamento& Tempi() { return tempi_; }

    // CollegamentoEsterno
    void Inizializza() override;
    void Termina() override;
    bool Abilitato() const override { return abilitato_; }

    bool Connetti(process::Show mostra);
    bool Connesso() const { return canale_.Connessa(); }
    bool Occupato() const { return canale_.Occupata(); }

    void MostraDati(std::string_view archivio, std::string_view cognome, std::string_view nome, int codice);
    void CancellaDati(std::string_view archivio, std::string_view cognome, std::string_view nome, int codice);
    void CopiaDati(std::string_view origine, std::string_view destinazione, std::string_view cognome,
                   std::string_view nome, int vecchioCodice, int nuovoCodice, bool copia);
    // Kinds 0 copy, 1 delete, 2 rename, 3 repair; any other sends nothing.
    void OperazioneFile(std::string_view percorso1, std::string_view percorso2, unsigned tipo);
    void ChiudiProgramma();

    // The command texts as sent (without the terminating zero); nothing when over the limit.
    static std::optional<std::string> TestoMostraDati(std::string_view archivio, std::string_view cognome,
                                                      std::string_view nome, int codice);
    static std::optional<std::string> TestoCancellaDati(std::string_view archivio, std::string_view cognome,
                                                        std::string_view nome, int codice);
    static std::optional<std::string> TestoCopiaDati(std::string_view origine, std::string_view destinazione,
                                                     std::string_view cognome, std::string_view nome,
                                                     int vecchioCodice, int nuovoCodice, bool copia);
    static std::optional<std::string> TestoOperazioneFile(std::string_view percorso1,
                                                          std::string_view percorso2, unsigned tipo);

private:
    bool invia(const std::optional<std::string>& testo, std::size_t limite, bool asincrono);

    std::string fileIni_;
    bool abilitato_ = false;
    bool inizializzato_ = false;
    ConversazioneLink canale_;
    TempiCollegamento tempi_{.comando = std::chrono::milliseconds(5000)};
};

} // namespace clinora::shell
