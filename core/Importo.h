// An amount of money inside the account's logic: a whole number of its currency's smallest units (lire,
// or euro cents) and the currency. A figure from a text or from a stored double is read once and
// rounded to its currency on the way in, with the rounding the program uses everywhere (to the
// nearest, halves away from zero, as the shortest decimal form reads: dbkit::RoundToCurrency), so
// that sums of any length are exact and two amounts compare equal exactly when they read the same.
// Lire and euro never mix silently: adding, subtracting or ordering two amounts of different
// currencies is a programming error (std::logic_error); `In` converts at the fixed rate, explicitly.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace clinora::core {

class Importo
{
public:
    enum class Valuta : char
    {
        Lire = 'L',
        Euro = 'E'
    };

    // 0 lire.
    constexpr Importo() = default;
    static constexpr Importo Unita(std::int64_t unita, Valuta valuta)
    {
        Importo i;
        i.unita_ = unita;
        i.valuta_ = valuta;
        return i;
    }
    // The kind of a currency text: "E..." is euro, anything else lire (as dbkit::isEuro).
    static Valuta Di(std::string_view valuta);
    static Importo Zero(std::string_view valuta) { return Unita(0, Di(valuta)); }
    // A double of a stored field or of the accounting library, rounded to the currency. NaN,
    // infinities and figures beyond about 9e15 units read as 0.
    static Importo Da(double valore, std::string_view valuta);
    // A typed or stored amount text, read as dbkit::atolE reads it (an empty text is 0), rounded.
    static Importo Leggi(std::string_view testo, std::string_view valuta);

    constexpr std::int64_t Unita() const { return unita_; }
    constexpr Valuta ValutaDi() const { return valuta_; }
    constexpr bool IsEuro() const { return valuta_ == Valuta::Euro; }
    // "E" or "L", for what takes a currency text.
    const char* Sigla() const { return IsEuro() ? "E" : "L"; }
    constexpr bool IsZero() const { return unita_ == 0; }
    // Back to a double for a stored field or the library: the double nearest to the figure.
    double Valore() const;
    // The amount in `valuta`, converted at the fixed rate when the kind differs (euro into lire to a
    // whole number, lire into euro to cents, as dbkit::ConvertiPrezzo).
    Importo In(std::string_view valuta) const;
    // Display text with thousands points ("1.234,50", "1.235"), and the plain text the edit fields and
    // the ledger's text fields take ("1234,50", "1235").
    std::string Testo() const;
    std::string Campo() const;

    constexpr Importo operator-() const { return Unita(-unita_, valuta_); }
    Importo& operator+=(Importo o);
    Importo& operator-=(Importo o);
    friend Importo operator+(Importo a, Importo b) { return a += b; }
    friend Importo operator-(Importo a, Importo b) { return a -= b; }
    // Equal: the same currency and the same units. Ordering needs one currency.
    friend constexpr bool operator==(Importo, Importo) = default;
    friend std::strong_ordering operator<=>(Importo a, Importo b);

private:
    std::int64_t unita_ = 0;
    Valuta valuta_ = Valuta::Lire;
};

} // namespace clinora::core
