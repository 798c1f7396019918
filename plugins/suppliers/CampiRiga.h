// What the entry dialogs of the suppliers' window share: the fields of the accounting row being
// entered (the ledger's buffer) as the dialog's controls show and take them. Dates as dd/mm/yyyy,
// amounts with two decimals in the row's own currency (the dialogs show stored values, never converted,
// so the window's conversion rate is left alone), the currency "" (lire) or "E".
#pragma once

#include "plugins/suppliers/LibroFornitori.h"

#include <string>
#include <string_view>

namespace clinora::suppliers {

class TCampiRiga
{
public:
    explicit TCampiRiga(TLibroFornitori& libro) : libro_(libro) {}

    std::string Testo(std::string_view campo) const;
    // The typed text into the field; false, and the field as it was, for a date or an amount that does
    // not read (told in a box).
    bool ImpostaTesto(std::string_view campo, std::string_view testo);
    Money Importo(std::string_view campo) const;
    void ImpostaImporto(std::string_view campo, Money importo);
    // Importo + Importo Tasse + ImportoIva + ImportoRA.
    Money Totale() const;
    std::string Valuta() const { return Testo("Valuta"); }
    // "" or "E"; the window shows the row's currency.
    void ImpostaValuta(std::string_view valuta);
    bool Logico(std::string_view campo) const;
    void ImpostaLogico(std::string_view campo, bool valore);
    int Tipo() const;

    TLibroFornitori& Libro() { return libro_; }

protected:
    TLibroFornitori& libro_;
};

} // namespace clinora::suppliers
