// The summaries' currency converter, one per window: it shows the amounts of rows stored in lire or in
// euro (each row's currency in its field `FieldTipoValuta`, "E" euro, empty or "L" lire) in one display
// currency, converting each amount at the window's own rate, and formats them with the display or edit
// masks of that currency.
#pragma once

#include "platform/report/Money.h"

#include <string>
#include <string_view>

namespace clinora::report {

class MemTable;

class TEuroFieldCvt
{
public:
    enum class Valuta
    {
        Lire,
        Euro
    };

    // Rate 1936,27 lire per euro, two decimals, euro shown, active, the masks below.
    TEuroFieldCvt();

    std::string FieldTipoValuta = "Valuta";
    std::string FormatoEuro = "€ #,.00;-€ #,.00;€ 0";
    std::string FormatoEditEuro = "#.00;;0";
    std::string FormatoLire = "'L.' #,##;-'L.' #,##;'L.' 0";
    std::string FormatoEditLire = "#;;0";

    void SetCurrentFormat(Valuta valuta) { corrente_ = valuta; }
    Valuta CurrentFormat() const { return corrente_; }
    // Off: every amount stays in its own currency and is shown with that currency's masks.
    void SetActive(bool attivo) { attivo_ = attivo; }
    bool Active() const { return attivo_; }
    // Lire per euro. A rate of 0 or below (an empty or unreadable text) is kept, and converts nothing:
    // the amounts stay as stored until a usable rate is set.
    void SetRate(Money lirePerEuro) { cambio_ = lirePerEuro; }
    Money Rate() const { return cambio_; }
    // Places a converted amount is rounded to (0 to 4).
    void SetDecimals(int decimali);
    int Decimals() const { return decimali_; }
    // True only while a report is being produced from the window's data.
    void SetPrintMode(bool stampa) { stampa_ = stampa; }
    bool PrintMode() const { return stampa_; }

    // The letter of the display currency: 'E' or 'L'.
    char GetSiglaCurFormat() const { return corrente_ == Valuta::Euro ? 'E' : 'L'; }
    // `importo` in currency `valuta` (its letter, as stored in a row) in the display currency.
    Money ConvertiSingolPrezzo(Money importo, std::string_view valuta) const;
    // Display and edit texts of a stored amount: converted, then by the mask of the currency it is in.
    std::string Testo(Money importo, std::string_view valuta) const;
    std::string TestoEdit(Money importo, std::string_view valuta) const;
    // The display text of the money field `campo` of `tabella`'s row at `pos`, in the currency of the row's
    // FieldTipoValuta field; a blank amount shows its zero.
    std::string TestoCampo(const MemTable& tabella, int pos, std::string_view campo) const;

    static bool isEuro(std::string_view valuta)
    {
        return !valuta.empty() && (valuta[0] == 'E' || valuta[0] == 'e');
    }

private:
    // The currency an amount of `valuta` is shown in.
    bool mostraInEuro(std::string_view valuta) const;

    Valuta corrente_ = Valuta::Euro;
    bool attivo_ = true;
    bool stampa_ = false;
    Money cambio_ = Money::fromUnits(19362700);
    int decimali_ = 2;
};

} // namespace clinora::report
