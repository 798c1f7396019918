// A summary's report: its type (which summary's stored reports it is listed with), the name it was
// loaded or saved under, and its definition as kept in the `Report` BLOB of "riepcont.DB". An empty
// definition is the type's own default one.
#pragma once

#include <string>

namespace clinora::summaries {

class TRiepReport
{
public:
    explicit TRiepReport(std::string tipo) : Tipo(std::move(tipo)) {}

    std::string Tipo;
    std::string Nome;
    std::string Definizione;

    // The stored bytes into the report (a row of the store loaded).
    void Carica(std::string nome, std::string definizione)
    {
        Nome = std::move(nome);
        Definizione = std::move(definizione);
    }
};

} // namespace clinora::summaries
