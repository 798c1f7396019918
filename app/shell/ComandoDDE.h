// The command texts sent to the outside programs' conversation services: a verb, "(", the arguments
// separated by commas, ")". An argument that holds a comma, a parenthesis or a double quote is put in
// double quotes with its quotes doubled, so a name or a path can never shift the arguments after it;
// every other argument travels exactly as it is. A text longer than the program's limit is refused,
// never cut: a cut command would name another patient or another file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::shell {

// One argument as it goes into a command text.
std::string ArgomentoDDE(std::string_view argomento);

// "verbo(a1,a2,...)" with each argument escaped; nothing when the text would be longer than
// `limite` characters (code points, the terminating zero not counted).
std::optional<std::string> ComandoDDE(std::string_view verbo, const std::vector<std::string>& argomenti,
                                      std::size_t limite);

// The numbers + 1, separated by one blank ("1 3 4"): folder numbers as the outside programs count them.
std::string NumeriPiuUno(const std::vector<int>& numeri);

// The stored path with `sottocartella` put before the backslash of its file name
// ("C:\dati\studio.db", "Vistel" -> "C:\dati\Vistel\studio.db"); a bare name goes into the sub-folder.
std::string PercorsoInSottocartella(std::string_view percorso, std::string_view sottocartella);

// The verb of an archive-file operation of kind 0 copy, 1 delete, 2 rename, 3 repair; nothing for
// another kind.
std::optional<std::string_view> VerboOperazioneFile(unsigned tipo);

// The text of the box that tells a command was too long to be sent.
std::string TestoComandoTroppoLungo(std::string_view programma, std::size_t limite);

} // namespace clinora::shell
