// The tooth boxes' positions and the one-tooth selection.
#include "core/SchemaDentiDialog.h"

#include <utility>

namespace clinora::core {

namespace caselleDenti {

// Converts between box ids and positions in the tooth strings, and turns the one-tooth choice into
// text. The dialog class relies on these mappings: Visibile checks an id's position against the
// names, Etichetta reads the name there, and CanClose writes the result to the caller's string.
std::vector<int> Denti()
{
    std::vector<int> ids;
    for (int id = PrimoPermanente; id <= UltimoPermanente; ++id)
        ids.push_back(id);
    for (int id = PrimoDeciduo; id <= UltimoDeciduo; ++id)
        ids.push_back(id);
    return ids;
}

bool IsDente(int id)
{
    return (id >= PrimoPermanente && id <= UltimoPermanente) || (id >= PrimoDeciduo && id <= UltimoDeciduo);
}

bool IsGruppo(int id)
{
    return id >= Globale && id <= ArcInf;
}

int PosizioneNome(int id)
{
    if (id >= PrimoPermanente && id <= ArcInf) return id - 101;
    // Deciduous positions follow straight on from the arches: 555 gives 35, 574 gives 54.
    if (id >= PrimoDeciduo && id <= UltimoDeciduo) return id - 520;
    return -1;
}

int PosizioneMancanti(int id)
{
    if (id >= PrimoPermanente && id <= UltimoPermanente) return id - 101;
    // Three less than in the names, as the group boxes have no place here: 555 gives 32.
    if (id >= PrimoDeciduo && id <= UltimoDeciduo) return id - 523;
    return -1;
}

int IdDaPosizioneNome(int posizione)
{
    if (posizione >= 0 && posizione <= 34) return posizione + 101;
    if (posizione >= 35 && posizione <= 54) return posizione + 520;
    return -1;
}

} // namespace caselleDenti

TSchemaDentiDialog::TSchemaDentiDialog(ui::Owner owner, std::string& denti,
                                       const std::vector<std::string>& nomi)
    : owner_(owner), denti_(denti), nomi_(nomi)
{
}

bool TSchemaDentiDialog::Visibile(int id) const
{
    if (id == caselleDenti::Globale) return true;
    if (!caselleDenti::IsDente(id)) return false;
    // With 40 names, box 559 (position 39) shows and 560 is hidden.
    return static_cast<std::size_t>(caselleDenti::PosizioneNome(id)) < nomi_.size();
}

std::string TSchemaDentiDialog::Etichetta(int id) const
{
    if (id == caselleDenti::Globale) return "Globale";
    if (!Visibile(id)) return {};
    return nomi_[static_cast<std::size_t>(caselleDenti::PosizioneNome(id))];
}

bool TSchemaDentiDialog::CanClose()
{
    if (Scelta == caselleDenti::Globale) {
        denti_.assign(1, '0');
        return true;
    }
    // A Scelta of 0 is no tooth box and ends here, with the caller's string untouched.
    if (!Visibile(Scelta)) return false;
    denti_ = Etichetta(Scelta);
    return true;
}

} // namespace clinora::core
