// The account's amounts (see Importo.h).
#include "core/Importo.h"

#include "dbkit/Money.h"

#include <cmath>
#include <stdexcept>

namespace clinora::core {

namespace {

// Units that a double still carries exactly, with room for the sums of a ledger.
constexpr double kLimite = 9e15;

void stessaValuta(Importo a, Importo b)
{
    if (a.ValutaDi() != b.ValutaDi()) throw std::logic_error("Importi in valute diverse");
}

} // namespace

Importo::Valuta Importo::Di(std::string_view valuta)
{
    return dbkit::isEuro(valuta) ? Valuta::Euro : Valuta::Lire;
}

Importo Importo::Da(double valore, std::string_view valuta)
{
    const Valuta v = Di(valuta);
    const double scala = v == Valuta::Euro ? 100.0 : 1.0;
    const double arrotondato = dbkit::RoundToCurrency(valore, valuta);
    if (!std::isfinite(arrotondato) || std::fabs(arrotondato) * scala >= kLimite) return Unita(0, v);
    // The rounded figure is within half a unit's hair of a whole number of units.
    return Unita(std::llround(arrotondato * scala), v);
}

Importo Importo::Leggi(std::string_view testo, std::string_view valuta)
{
    return Da(dbkit::atolE(testo), valuta);
}

double Importo::Valore() const
{
    return IsEuro() ? static_cast<double>(unita_) / 100.0 : static_cast<double>(unita_);
}

Importo Importo::In(std::string_view valuta) const
{
    if (Di(valuta) == valuta_) return *this;
    double v = Valore();
    return Da(dbkit::ConvertiPrezzo(v, valuta, Sigla()), valuta);
}

std::string Importo::Testo() const
{
    return dbkit::Punteggia(Valore(), Sigla());
}

std::string Importo::Campo() const
{
    return dbkit::ltoaE(Valore(), Sigla());
}

Importo& Importo::operator+=(Importo o)
{
    stessaValuta(*this, o);
    unita_ += o.unita_;
    return *this;
}

Importo& Importo::operator-=(Importo o)
{
    stessaValuta(*this, o);
    unita_ -= o.unita_;
    return *this;
}

std::strong_ordering operator<=>(Importo a, Importo b)
{
    stessaValuta(a, b);
    return a.unita_ <=> b.unita_;
}

} // namespace clinora::core
