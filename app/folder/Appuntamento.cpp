// Reading an appointment text.
#include "app/folder/Appuntamento.h"

#include "core/AnStruct.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace clinora::folder {

namespace {

// Splits an appointment text into five bounded fields, separates a surname and a name from a line,
// and words the question put to the user. The functions share no state, and their results are
// copies, so the caller's text need not outlive the call.
bool bianco(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string parola(std::string_view s)
{
    std::string p(s);
    std::replace(p.begin(), p.end(), '_', ' ');
    return std::string(core::primiCaratteri(text::toUpper(p), 30));
}

} // namespace

TestoAppuntamento LeggiAppuntamento(std::string_view testo)
{
    TestoAppuntamento a;
    // Both arrays follow the order of the lines: the limit at i belongs to the field at i.
    std::string* righe[] = {&a.testo, &a.minuti, &a.data, &a.ora, &a.badge};
    const std::size_t massimi[] = {99, 5, 99, 99, 29};
    for (std::size_t i = 0; i < 5 && !testo.empty(); ++i) {
        const std::size_t fine = testo.find('\n');
        // Without a line feed `fine` is npos and the rest is the last line. A NUL ends the field,
        // but the next line still starts after the line feed.
        const std::string_view riga = testo.substr(0, fine);
        *righe[i] = std::string(core::primiCaratteri(riga.substr(0, riga.find('\0')), massimi[i]));
        if (fine == std::string_view::npos) break;
        testo.remove_prefix(fine + 1);
    }
    return a;
}

void SeparaCognomeNome(std::string_view riga, std::string& cognome, std::string& nome)
{
    // Only a blank ends the surname, while a tab also ends the name: "DE_ROSSI ANNA\tX" gives "DE
    // ROSSI" and "ANNA". A leading blank gives an empty surname.
    const std::size_t blank = riga.find(' ');
    cognome = parola(riga.substr(0, blank));
    nome.clear();
    if (blank == std::string_view::npos) return;
    std::string_view resto = riga.substr(blank);
    while (!resto.empty() && bianco(resto.front()))
        resto.remove_prefix(1);
    std::size_t n = 0;
    while (n < resto.size() && !bianco(resto[n]))
        ++n;
    nome = parola(resto.substr(0, n));
}

std::string DomandaAppuntamento(std::string_view cognome, std::string_view nome)
{
    const std::string d = "Vai alla cartella clinica di " + std::string(cognome) + " " + std::string(nome);
    return std::string(core::primiCaratteri(d, 99));
}

} // namespace clinora::folder
