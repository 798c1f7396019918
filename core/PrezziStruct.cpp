// The money summary of a clinical folder: final prices, matured values and the money line.
#include "core/PrezziStruct.h"

#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>

namespace clinora::core {

namespace {

// A setting of [Cure Fatte] in the accounts settings, taken as a 16-bit signed number as it was always
// stored; 0 when there is no settings object yet or no such key.
int leggiCureFatte(std::string_view chiave)
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return 0;
    const profile::IniFile file(path::toNative(ini->GetFileIni(dbkit::e_sec_type::Fatture)));
    // The cast wraps what does not fit in 16 bits: a stored 65537 is read as 1.
    return static_cast<std::int16_t>(file.readInt(kSezioneCureFatte, chiave, 0));
}

} // namespace

double ArrotondaEuro(double importo, int codicePasso)
{
    if (codicePasso == 0 || importo == 0) return importo;
    double passo = 0;
    switch (codicePasso) {
    case 1:
        passo = 1;
        break;
    case 2:
        passo = 5;
        break;
    case 3:
        passo = 10;
        break;
    case 4:
        passo = 50;
        break;
    default:
        return 0;
    }
    // An amount already on a multiple stays where it is; the tolerance keeps an amount that sits on a
    // multiple but carries the noise of earlier sums (30.000000000000004) from going up a whole step.
    const double passi = importo / passo;
    const double vicino = std::round(passi);
    // The tolerance is relative and counted in steps: with step 5, 30.000000000000004 is about
    // 6.000000000000001 steps, so the nearest whole number, 6, gives back exactly 30.
    if (std::fabs(passi - vicino) <= 1e-9 * std::max(1.0, std::fabs(passi))) return vicino * passo;
    // For a negative amount the ceiling goes towards zero: -112 with step 5 is -22.4 steps and
    // gives -110.
    return passo * std::ceil(passi);
}

TPrezziStruct::TPrezziStruct()
    : TPrezziStruct(leggiCureFatte(kChiaveCalcolo), leggiCureFatte(kChiaveArrotondamento))
{
}

TPrezziStruct::TPrezziStruct(int calcolo, int arrotondamentoE)
    : Calcolo(calcolo), ArrotondamentoE(arrotondamentoE)
{
}

bool TPrezziStruct::isEuro() const
{
    return dbkit::isEuro(Valuta);
}

void TPrezziStruct::AzzeraPrezzi()
{
    Preventivo = 0;
    PrevConv = 0;
    CureFatte = 0;
    Acconti = 0;
    ScontoImporto = 0;
    Sconto = 0;
    Cambiato = false;
}

void TPrezziStruct::CambiaValuta(std::string_view valuta)
{
    // Valuta is still the source currency here, so it may change only after the loop. Sconto is a
    // percentage and needs no conversion.
    for (double* importo : {&Preventivo, &CureFatte, &Acconti, &ScontoImporto, &PrevConv})
        dbkit::ConvertiPrezzo(*importo, valuta, Valuta);
    Valuta = dbkit::isEuro(valuta) ? "E" : "";
    Cambiato = true;
}

double TPrezziStruct::PrezzoFinale() const
{
    // Both discounts start from the full estimate: 1000 with 10 percent and 50 off gives 1000 -
    // 100 - 50 = 850. Nothing stops the result at 0.
    const double r = Preventivo - Preventivo * Sconto * 0.01 - ScontoImporto;
    return isEuro() ? dbkit::RoundTo(r) : r;
}

double TPrezziStruct::PrezzoFinaleConv() const
{
    const double r = PrevConv - PrevConv * Sconto * 0.01 - ScontoImporto;
    return isEuro() ? dbkit::RoundTo(r) : r;
}

double TPrezziStruct::maturato(double preventivo, double fatte, double prezzoFinale) const
{
    // Comes first because rule 1 divides by the estimate; it also makes the result 0 when due
    // dates are followed.
    if (preventivo == 0) return 0;
    if (Clin_Scad == 1) return fatte;
    switch (Calcolo) {
    case 0: {
        // The discounts come off whole, whatever part is done: with estimate 1000, 10 percent and
        // 50 off, 400 done gives 250, while 100 done gives -50, returned as 0.
        double r = fatte - preventivo * Sconto * 0.01 - ScontoImporto;
        if (isEuro()) r = dbkit::RoundTo(r);
        return r < 0 ? 0 : r;
    }
    case 1: {
        if (fatte == 0) return 0;
        // Finished work owes exactly the final price; the step rounding below could raise it, as
        // 112 with step 5 becomes 115.
        if (fatte == preventivo) return prezzoFinale;
        // With estimate 1000 and final price 850, 400 done gives 0.85 * 400 = 340, which step code
        // 4 then raises to 350.
        const double r = prezzoFinale / preventivo * fatte;
        if (!isEuro()) return r;
        return ArrotondaEuro(dbkit::RoundTo(r), ArrotondamentoE);
    }
    case 2:
        return std::min(fatte, prezzoFinale);
    default:
        return 0;
    }
}

double TPrezziStruct::CureMaturate() const
{
    return maturato(Preventivo, CureFatte, PrezzoFinale());
}

double TPrezziStruct::CureMaturateConv(double cureFatteConv) const
{
    return maturato(PrevConv, cureFatteConv, PrezzoFinaleConv());
}

void TPrezziStruct::SetMessageBar() const
{
    if (!MessageBar) return;
    if (!Visibile) {
        // Blanks all three fields, or the line written earlier would stay on view.
        for (auto campo : {ui::StatusField::Message, ui::StatusField::Text1, ui::StatusField::Text2})
            MessageBar->setStatus(campo, "");
        return;
    }
    const auto importo = [this](double valore) { return dbkit::Punteggia(valore, Valuta); };
    const double maturato = CureMaturate();

    std::string riga(dbkit::currencyMark(Valuta, dbkit::MarkStyle::Total));
    riga += "P.vo " + importo(PrezzoFinale());
    if (PrevConv != 0) riga += " P.vo Conv. " + importo(PrezzoFinaleConv());
    // Only the label depends on the flag; the amount after it is the matured value in both cases.
    riga += Clin_Scad == 0 ? "  -  F.te " : "  -  M.te ";
    riga += importo(maturato);
    MessageBar->setStatus(ui::StatusField::Message, riga);
    MessageBar->setStatus(ui::StatusField::Text1, "A.ti " + importo(Acconti));
    // The balance goes negative when the advances exceed the matured value: 340 matured and 400
    // paid shows -60.
    MessageBar->setStatus(ui::StatusField::Text2, "S.do " + importo(maturato - Acconti));
}

} // namespace clinora::core
