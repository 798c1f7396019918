// The link to the outside imaging program (Pictavo): the program named by [Moduli] "Pictavo" of the
// local settings, started when its window is missing, and handed the current patient's surname and
// name in fixed-size data blocks over conversations on four topics. No request of this link waits in
// the background: each one waits for its answer with a time limit.
#pragma once

#include "app/shell/ConnessioneDDE.h"
#include "app/shell/Servizi.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::shell {

class GenericDDE final : public CollegamentoEsterno
{
public:
    static constexpr std::string_view kClasse = "PICTAVO";
    static constexpr std::string_view kServizio = "PICTAVO";
    static constexpr std::array<std::string_view, 4> kArgomenti = {"RECORD", "PATIENT", "IMAGE", "INTERFACE"};
    static constexpr std::string_view kVocePaziente = "SysItems";
    static constexpr std::string_view kFormato = "CF_MLDATA";
    static constexpr std::size_t kDimensionePaziente = 8789;
    static constexpr std::size_t kInizioNome = 31;
    static constexpr std::size_t kDimensioneInterfaccia = 132;

    // Enabled when [Moduli] "Pictavo" of `fileIni` (the local settings file, stored path) names an
    // existing file.
    explicit GenericDDE(std::string fileIni);
    ~GenericDDE() override;

    TempiCollegamento& Tempi() { return tempi_; }

    // CollegamentoEsterno
    void Inizializza() override;
    void Termina() override;
    bool Abilitato() const override { return abilitato_; }

    // Finds or starts the program and connects the four topics; true when the first ("RECORD") is.
    bool Connetti(process::Show mostra);
    bool Connesso() const { return canali_[0].Connessa(); }

    // Pokes the patient block; when the program takes it, executes the interface block. The archive
    // and the code are not sent (the program knows the patient by name).
    void InviaPaziente(std::string_view archivio, std::string_view cognome, std::string_view nome,
                       int codice);
    // The imaging program stays open.
    void ChiudiProgramma() {}

    // The patient block: the surname from byte 0, the name from byte 31, each zero-terminated, in the
    // program's Windows-1252; nothing when the surname takes more than 30 bytes or the name does not fit.
    static std::optional<std::string> BloccoPaziente(std::string_view cognome, std::string_view nome);
    // 33 little-endian 32-bit integers: 1, then 32 zeros.
    static std::string BloccoInterfaccia();

private:
    std::string programma_;
    bool abilitato_ = false;
    bool inizializzato_ = false;
    std::array<ConversazioneLink, 4> canali_;
    TempiCollegamento tempi_{.comando = std::chrono::milliseconds(10000)};
};

} // namespace clinora::shell
