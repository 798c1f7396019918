// Where the rows of a cursor go when they are shown: a list that takes a tab-column line and the number
// the line stands for (a row's automatic number, 0 for none). The grid list box is one.
#pragma once

#include <cstdint>
#include <string>

namespace clinora::grid {

class ListaRighe
{
public:
    virtual ~ListaRighe() = default;
    virtual void AggiungiRiga(const std::string& riga, std::int32_t dati) = 0;
};

} // namespace clinora::grid
