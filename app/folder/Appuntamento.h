// What the folder window reads of an appointment that another window or program hands it: the five
// lines of the appointment text ("CERCAPAZIENTE") and the patient's surname and name in its first line.
#pragma once

#include <string>
#include <string_view>

namespace clinora::folder {

// The lines of an appointment text, each ended by a line feed, read in order and cut to the room the
// folder window gives them; a missing line reads as empty.
struct TestoAppuntamento
{
    std::string testo;  // the appointment's text, surname and name first (at most 99 characters)
    std::string minuti; // the duration in minutes (at most 5)
    std::string data;   // d/m/y, or d-m-y (at most 99)
    std::string ora;    // not used (at most 99)
    std::string badge;  // at most 29
};

TestoAppuntamento LeggiAppuntamento(std::string_view testo);

// The first word of `riga` (up to a blank) as the surname and the next word, after any white space, as
// the name; an underscore stands for a blank inside a word; both upper-cased and cut to 30 characters.
void SeparaCognomeNome(std::string_view riga, std::string& cognome, std::string& nome);

// The question of the "Vai alla cartella" dialog: "Vai alla cartella clinica di " + surname, a blank and
// the name, at most 99 characters.
std::string DomandaAppuntamento(std::string_view cognome, std::string_view nome);

} // namespace clinora::folder
