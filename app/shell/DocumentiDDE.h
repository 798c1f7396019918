// The link to the outside documents program (Module). It is not a conversation: each request starts
// the program with its arguments (an argument vector, never a shell, so a path with blanks or quotes
// stays one argument), waits a bounded time for its window "TAutoBarForm", and asks that window
// whether the program is still busy (WM_USER + 2).
#pragma once

#include "app/shell/ConnessioneDDE.h"
#include "app/shell/Servizi.h"
#include "platform/ipc/Window.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::shell {

class DocumentiDDE final : public CollegamentoEsterno
{
public:
    static constexpr std::string_view kChiave = "SOFTWARE\\Morvane Software\\Module";
    static constexpr std::string_view kClasse = "TAutoBarForm";
    static constexpr unsigned kOccupato = 1026; // WM_USER + 2
    // The number under which the documents program keeps this program's data.
    static constexpr std::string_view kNumero = "2001";

    // Enabled when "App" of kChiave names a program. `fileIni`: the local settings file.
    explicit DocumentiDDE(std::string fileIni);
    ~DocumentiDDE() override; // the program is asked to close

    TempiCollegamento& Tempi() { return tempi_; }
    bool Abilitato() const override { return abilitato_; }

    // Starts the program with `coda` after its path, in the program's own folder, and looks its window up.
    // A program that cannot be started is not reported.
    void Avvia(const std::vector<std::string>& coda);
    void MostraDocumenti(std::string_view archivio, int codice);
    void CancellaDati(std::string_view archivio, int codice);
    void CopiaDati(std::string_view origine, std::string_view destinazione, int vecchioCodice,
                   int nuovoCodice, bool copia);
    // Kinds 0 copy, 1 delete, 2 rename, 3 rebuild; any other does nothing.
    void OperazioneFile(std::string_view percorso1, std::string_view percorso2, unsigned tipo);
    // True when the program's window answers the busy query with a value other than 0 in time.
    bool Occupato() const;
    void ChiudiProgramma();

    // The arguments after the program's path.
    static std::vector<std::string> CodaMostra(std::string_view archivio, int codice);
    static std::vector<std::string> CodaCancella(std::string_view archivio, int codice);
    static std::vector<std::string> CodaCopia(std::string_view origine, std::string_view destinazione,
                                              int vecchioCodice, int nuovoCodice, bool copia);
    static std::optional<std::vector<std::string>> CodaOperazione(std::string_view percorso1,
                                                                  std::string_view percorso2, unsigned tipo);

private:
    std::string fileIni_;
    bool abilitato_ = false;
    std::optional<ipc::Window> finestra_;
    TempiCollegamento tempi_{.comando = std::chrono::milliseconds(3000)};
};

} // namespace clinora::shell
