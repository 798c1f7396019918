// The link to the main program (see CollegamentoPrincipale.h).
#include "agenda/CollegamentoPrincipale.h"

#include <string>

namespace clinora::agenda {

namespace {

CollegamentoPrincipale* gCollegamento = nullptr;

} // namespace

CollegamentoPrincipale* InstallaCollegamentoPrincipale(CollegamentoPrincipale* collegamento)
{
    CollegamentoPrincipale* precedente = gCollegamento;
    gCollegamento = collegamento;
    return precedente;
}

CollegamentoPrincipale* Principale()
{
    return gCollegamento;
}

bool InviaAPrincipale(std::int64_t tipo, std::string_view dati)
{
    if (gCollegamento == nullptr) return false;
    const std::string copia(dati); // the receiver may rely on the NUL after the bytes
    return gCollegamento->CopiaDati(tipo, std::string_view(copia.data(), copia.size()));
}

} // namespace clinora::agenda
