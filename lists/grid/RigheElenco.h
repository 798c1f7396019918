// What a list printout reads of a grid list: its rows (tab-column texts) and its columns. The list box
// widget answers it; so can any other holder of rows, which keeps the printout free of widgets.
#pragma once

#include "lists/grid/GridLayout.h"

#include <string>

namespace clinora::grid {

class RigheElenco
{
public:
    virtual ~RigheElenco() = default;
    virtual int ContaRighe() const = 0;
    // Row `indice` (0 to ContaRighe() - 1).
    virtual std::string Riga(int indice) const = 0;
    virtual const GridLayout& Colonne() const = 0;
};

} // namespace clinora::grid
