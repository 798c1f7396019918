// The book's link to the main program inside the process, in place of the messages the book sent to
// the main window: the main program installs its side when it opens the book, and the book hands it
// what the old copy-data carried (the list of names for text messages, ListaNomiAgenda, with kind 0).
// Without a link the book works alone and what it sends goes nowhere.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string_view>

namespace clinora::agenda {

class CollegamentoPrincipale
{
public:
    virtual ~CollegamentoPrincipale() = default;
    // Copy-data for the main window: `tipo` its kind, `dati` its bytes (a NUL follows them in memory).
    // The main program has handled them when this returns; false when it refused them.
    virtual bool CopiaDati(std::int64_t tipo, std::string_view dati) = 0;
};

// The copy-data kind of ListaNomiAgenda.
inline constexpr std::int64_t kCopiaListaNomi = 0;

// Installs the main program's side (not owned; null removes it) and returns the one it replaces.
CollegamentoPrincipale* InstallaCollegamentoPrincipale(CollegamentoPrincipale* collegamento);
// The link installed, or null.
CollegamentoPrincipale* Principale();
// Hands copy-data to the main program; false when there is none or it refused them.
bool InviaAPrincipale(std::int64_t tipo, std::string_view dati);

} // namespace clinora::agenda
