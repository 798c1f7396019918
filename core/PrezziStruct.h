// The money summary of one clinical folder: estimate, estimate under agreement, value of the treatments
// done, advances, discounts, the payment plan and the currency. From these it computes the final price
// and the matured value (the part of the final price the patient owes so far), and it writes the
// folder's money line into the main window's status line.
//
// Amounts are in the currency of `Valuta`: euro amounts carry cents, lire amounts are whole. The
// accounting library copies and assigns summaries freely, so the class stays a plain value type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace clinora::ui {
class Ui;
}

namespace clinora::core {

// Steps of the euro step rounding by step code: 1, 5, 10 and 50 currency units for codes 1 to 4.
// Rounds `importo` up to the next multiple of the step; an amount already on a multiple stays as it is
// (110 with step 5 stays 110; 112 gives 115). Code 0, or an amount of 0, returns the amount unchanged;
// any other code returns 0.
double ArrotondaEuro(double importo, int codicePasso);

// The settings of the matured value: section and keys in the accounts settings file (kind 1).
inline constexpr std::string_view kSezioneCureFatte = "Cure Fatte";
inline constexpr std::string_view kChiaveCalcolo = "Calcolo";
inline constexpr std::string_view kChiaveArrotondamento = "ArrotondamentoE";

class TPrezziStruct
{
public:
    // Everything 0 and the currency lire; the matured-value rule and the step code come from
    // [Cure Fatte] "Calcolo" and "ArrotondamentoE" of the accounts settings (0 when the settings object
    // does not exist yet, or the file or key is missing).
    TPrezziStruct();
    // Built with the given rule and step code, without reading the settings.
    TPrezziStruct(int calcolo, int arrotondamentoE);

    TPrezziStruct(const TPrezziStruct&) = default;
    TPrezziStruct& operator=(const TPrezziStruct&) = default;
    // Copies every field of `altro`, status line and shown flag included.
    void copia(const TPrezziStruct& altro) { *this = altro; }

    // Sets the estimate, estimate under agreement, treatments done, advances, discount amount, discount
    // percentage and the changed flag to 0; the payment plan, the due-date flag, the currency and the
    // settings fields stay.
    void AzzeraPrezzi();

    // Converts the estimate, treatments done, advances, discount amount and estimate under agreement
    // from the current currency into `valuta` (euro to lire rounded to whole lire, lire to euro to
    // cents), then takes `valuta` as the currency and sets the changed flag. The payment-plan amounts
    // are not converted. A text whose first letter is "E" is euro; anything else is lire, kept as "".
    void CambiaValuta(std::string_view valuta);

    // Estimate less the discount percentage and the discount amount; rounded to cents in euro.
    double PrezzoFinale() const;
    // The same for the estimate under agreement (the same discounts are taken off).
    double PrezzoFinaleConv() const;
    // The matured value of the folder by the due-date flag and the rule `Calcolo`.
    double CureMaturate() const;
    // The matured value of the agreement part, given the value of agreement treatments done.
    double CureMaturateConv(double cureFatteConv) const;

    // Writes the money line into the status line of `MessageBar`: the final prices and the matured
    // value, the advances, the balance. Nothing without a status line; three empty texts when not shown.
    void SetMessageBar() const;

    bool isEuro() const;

    // The status line the money line goes to (the main program sets it once its status bar exists;
    // not owned). None after construction.
    ui::Ui* MessageBar = nullptr;
    // Payment plan: the amount due at once, the number of instalments, the months between them and the
    // amount of each.
    double Acconto = 0;
    std::int16_t NumRate = 0;
    std::int16_t MesiRata = 0;
    double ImportoRata = 0;
    double Preventivo = 0;      // estimate
    double PrevConv = 0;        // estimate under agreement; 0 when the folder has none
    double CureFatte = 0;       // treatments done (the matured amount itself when Clin_Scad is 1)
    double Acconti = 0;         // advances paid
    double ScontoImporto = 0;   // discount amount
    std::int16_t Sconto = 0;    // discount percentage, whole percent
    std::int16_t Clin_Scad = 0; // 1: the matured value is the sum of the due dates reached, in CureFatte
    bool Cambiato = false;      // an amount changed and is not yet written to the folder
    int Calcolo = 0;            // matured-value rule: 0 done less discounts, 1 pro rata, 2 done up to final
    int ArrotondamentoE = 0;    // euro step code of rule 1 (see ArrotondaEuro)
    std::string Valuta;         // "E" euro, "" lire
    bool Visibile = false;      // false: the status line shows no money line

private:
    // The matured value of an estimate by the rule, shared by CureMaturate and CureMaturateConv.
    double maturato(double preventivo, double fatte, double prezzoFinale) const;
};

} // namespace clinora::core
