/*
 * Turns an amount stored in lire or euro into the display currency and formats it with the mask of
 * the currency it ends up in. The text methods pick the mask through mostraInEuro and the figure
 * through ConvertiSingolPrezzo, so the two must keep the same test for when conversion is off.
 */
#include "platform/report/EuroFieldCvt.h"

#include "platform/report/Mask.h"
#include "platform/report/MemTable.h"

#include <algorithm>

namespace clinora::report {

TEuroFieldCvt::TEuroFieldCvt() = default;

void TEuroFieldCvt::SetDecimals(int decimali)
{
    decimali_ = std::clamp(decimali, 0, 4);
}

bool TEuroFieldCvt::mostraInEuro(std::string_view valuta) const
{
    if (!attivo_ || cambio_.units() <= 0) return isEuro(valuta);
    return corrente_ == Valuta::Euro;
}

// At the default rate 1936,27 lire shown in euro give 1,00, and 1 euro shown in lire gives
// 1936,27.
Money TEuroFieldCvt::ConvertiSingolPrezzo(Money importo, std::string_view valuta) const
{
    if (!attivo_ || cambio_.units() <= 0 || importo.isZero()) return importo;
    const bool daEuro = isEuro(valuta);
    const bool aEuro = corrente_ == Valuta::Euro;
    // An amount already in the display currency returns unrounded; only converted ones are rounded
    // below.
    if (daEuro == aEuro) return importo;
    const Money convertito = aEuro ? importo.dividedBy(cambio_).value_or(importo) : importo.times(cambio_);
    return convertito.rounded(decimali_);
}

std::string TEuroFieldCvt::Testo(Money importo, std::string_view valuta) const
{
    return FormatMask(mostraInEuro(valuta) ? FormatoEuro : FormatoLire,
                      ConvertiSingolPrezzo(importo, valuta));
}

std::string TEuroFieldCvt::TestoCampo(const MemTable& tabella, int pos, std::string_view campo) const
{
    const Value v = tabella.valueAt(pos, tabella.fieldIndex(campo));
    const auto* importo = std::get_if<Money>(&v);
    return Testo(importo ? *importo : Money{}, tabella.textAt(pos, tabella.fieldIndex(FieldTipoValuta)));
}

std::string TEuroFieldCvt::TestoEdit(Money importo, std::string_view valuta) const
{
    return FormatMask(mostraInEuro(valuta) ? FormatoEditEuro : FormatoEditLire,
                      ConvertiSingolPrezzo(importo, valuta));
}

} // namespace clinora::report
