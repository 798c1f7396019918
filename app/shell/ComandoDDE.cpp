// Command texts for the outside programs.
#include "app/shell/ComandoDDE.h"

#include "core/AnStruct.h"

namespace clinora::shell {

// Builds the texts sent to outside programs from a verb and its arguments, and prepares the
// numbers, paths and verbs that go into them. ComandoDDE passes each argument through the quoting
// done here: Rossi "Gino" becomes "Rossi ""Gino""", while text without a comma, parenthesis or
// quote stays unchanged. The functions share no state.
std::string ArgomentoDDE(std::string_view argomento)
{
    if (argomento.find_first_of(",()\"") == std::string_view::npos) return std::string(argomento);
    std::string s = "\"";
    for (const char c : argomento) {
        if (c == '"') s += '"';
        s += c;
    }
    s += '"';
    return s;
}

std::optional<std::string> ComandoDDE(std::string_view verbo, const std::vector<std::string>& argomenti,
                                      std::size_t limite)
{
    std::string testo(verbo);
    testo += '(';
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        if (i > 0) testo += ',';
        testo += ArgomentoDDE(argomenti[i]);
    }
    testo += ')';
    // The cut serves only as a measure: if keeping the first `limite` characters loses anything,
    // the whole command is refused.
    if (core::primiCaratteri(testo, limite).size() < testo.size()) return std::nullopt;
    return testo;
}

std::string NumeriPiuUno(const std::vector<int>& numeri)
{
    std::string s;
    for (const int n : numeri) {
        if (!s.empty()) s += ' ';
        // Widened before adding, so the largest int does not overflow.
        s += std::to_string(static_cast<long long>(n) + 1);
    }
    return s;
}

std::string PercorsoInSottocartella(std::string_view percorso, std::string_view sottocartella)
{
    const std::size_t taglio = percorso.find_last_of("\\/");
    if (taglio == std::string_view::npos) return std::string(sottocartella) + "\\" + std::string(percorso);
    // The separator found is used on both sides, so "/a/b.db" with "X" gives "/a/X/b.db".
    return std::string(percorso.substr(0, taglio + 1)) + std::string(sottocartella) +
           std::string(percorso.substr(taglio));
}

std::optional<std::string_view> VerboOperazioneFile(unsigned tipo)
{
    static constexpr std::string_view verbi[] = {"CopiaFile", "CancellaFile", "RinominaFile", "RiparaFile"};
    if (tipo > 3) return std::nullopt;
    return verbi[tipo];
}

std::string TestoComandoTroppoLungo(std::string_view programma, std::size_t limite)
{
    return "Il comando per " + std::string(programma) + " supera i " + std::to_string(limite) +
           " caratteri e non è stato inviato.\n\nAccorciare il percorso dell'archivio o il nominativo.";
}

} // namespace clinora::shell
