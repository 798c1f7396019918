// The link to the outside photo archive (Imagora): its server program is found from the registry,
// checked for a recent enough version, started when its window is missing, and driven over a
// conversation by command texts (ComandoDDE.h): show a patient's pictures, follow the folder window's
// patient with a notice loop on "VarImg" whose notices go to the work area, the point of a clicked
// picture icon, merging folders, deleting, copying or moving a patient's pictures, operations on
// archive files. Long jobs are sent without waiting; each one is tracked until its answer or its time
// limit, so a caller waiting for them (Occupato) never waits without end.
//
// The main window reaches the server only as a window address (the sender of message 1111), never as
// a number to be taken for a handle.
#pragma once

#include "app/shell/ConnessioneDDE.h"
#include "app/shell/Servizi.h"
#include "platform/ipc/DdeConversation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::shell {

class liteApp;

class FotoDDE final : public CollegamentoEsterno
{
public:
    static constexpr std::string_view kChiave = "SOFTWARE\\Morvane Software\\Imagora";
    static constexpr std::string_view kClasse = "MORVANE_FOTO_SERVER";
    static constexpr std::string_view kServizio = "Morvane_DDE_Server";
    static constexpr std::string_view kArgomento = "Morvane_DDE_Server";
    static constexpr std::string_view kVoce = "VarImg";
    static constexpr std::string_view kSottocartella = "IMMAGINI";
    static constexpr unsigned kMessaggioFinestra = 1111; // WM_USER + 87: the server learns our window
    static constexpr int kComandoEsci = 24310;           // the server's exit command
    static constexpr unsigned kWmCommand = 0x0111;
    static constexpr std::size_t kLimiteTesto = 511;
    static constexpr std::size_t kLimiteOperazione = 779;
    static constexpr std::size_t kLimitePunto = 119;
    // The largest notice taken: the flags of a chart's zones are a few hundred bytes.
    static constexpr std::size_t kLimiteAvviso = 64 * 1024;

    // Reads the server program from the registry ("App" of kChiave) and its version ("Version" beside
    // it): enabled when the file exists and the version is at least 2.1; an older one is told in a
    // box and the link stays disabled for the run. `fileIni` is the local settings file (stored path).
    explicit FotoDDE(std::string fileIni, liteApp* applicazione = nullptr);
    ~FotoDDE() override; // Termina, then the server is asked to exit

    // The application whose main window and work area the link serves (set by the frame).
    void Applicazione(liteApp* applicazione) { app_ = applicazione; }
    TempiCollegamento& Tempi() { return tempi_; }

    // CollegamentoEsterno
    void Inizializza() override;
    void Termina() override;
    bool Abilitato() const override { return abilitato_; }

    // Finds or starts the server and connects; false when it cannot be reached (told in a box).
    bool Connetti(process::Show mostra);
    bool Connesso() const { return canale_.Connessa(); }
    bool AvvisiAttivi() const { return avvisi_; }
    // True while a request sent without waiting has neither its answer nor its time limit.
    bool Occupato() const;

    void MostraDati(std::string_view archivio, std::string_view cognome, std::string_view nome, int codice,
                    std::string_view fileZone, int cartella, std::string_view testoCartella);
    // Hands the folder window's patient over and starts the notice loop; nothing while the loop runs.
    void CaricaDati(std::string_view archivio, std::string_view cognome, std::string_view nome, int codice,
                    std::string_view fileZone, int cartella);
    void Fondi(std::string_view archivio, std::string_view cognome, std::string_view nome, int codice,
               const std::vector<int>& cartelle);
    void CancellaDati(std::string_view archivio, std::string_view cognome, std::string_view nome, int codice,
                      int cartella);
    // `parziale`: only some folders were chosen (`cartelle`); `destinazioni`: the folders they become.
    void CopiaDati(std::string_view origine, std::string_view destinazione, std::string_view cognome,
                   std::string_view nome, int vecchioCodice, int nuovoCodice, bool copia, bool perCartella,
                   bool parziale, const std::vector<int>& cartelle, const std::vector<int>& destinazioni);
    // Kinds 0 copy, 1 delete, 2 rename, 3 repair; any other sends nothing.
    void OperazioneFile(std::string_view percorso1, std::string_view percorso2, unsigned tipo);
    // Pokes the point on the current conversation (the patient was handed over first).
    void InviaPunto(int icona, int x, int y, int cartella);
    void FermaAvvisi();
    // A notice of the loop: its data go to the work area (empty or over kLimiteAvviso: dropped).
    void RiceviImmagini(std::string_view dati);
    void ChiudiProgramma();

    // The command texts, as sent (without the terminating zero); nothing when over the limit.
    static std::optional<std::string> TestoMostraDati(std::string_view archivio, std::string_view cognome,
                                                      std::string_view nome, int codice,
                                                      std::string_view fileZone, int cartella,
                                                      std::string_view testoCartella);
    static std::optional<std::string> TestoCaricaDati(std::string_view archivio, std::string_view cognome,
                                                      std::string_view nome, int codice,
                                                      std::string_view fileZone, int cartella);
    static std::optional<std::string> TestoFondi(std::string_view archivio, std::string_view cognome,
                                                 std::string_view nome, int codice,
                                                 const std::vector<int>& cartelle);
    static std::optional<std::string> TestoCancellaDati(std::string_view archivio, std::string_view cognome,
                                                        std::string_view nome, int codice, int cartella);
    static std::optional<std::string>
    TestoCopiaDati(std::string_view origine, std::string_view destinazione, std::string_view cognome,
                   std::string_view nome, int vecchioCodice, int nuovoCodice, bool copia, bool perCartella,
                   bool parziale, const std::vector<int>& cartelle, const std::vector<int>& destinazioni);
    static std::optional<std::string> TestoOperazioneFile(std::string_view percorso1,
                                                          std::string_view percorso2, unsigned tipo);
    static std::optional<std::string> TestoPunto(int icona, int x, int y, int cartella);
    // The version text read as a number, as the old check did ("2.1.0" -> 2.1, "" -> 0).
    static double NumeroVersione(std::string_view versione);

private:
    bool invia(const std::optional<std::string>& testo, std::size_t limite, bool asincrono);
    ui::Owner owner() const;

    std::string fileIni_;
    liteApp* app_ = nullptr;
    std::string programma_;
    bool abilitato_ = false;
    bool inizializzato_ = false;
    bool avvisi_ = false;
    ConversazioneLink canale_;
    TempiCollegamento tempi_;
};

} // namespace clinora::shell
