// The operators' fees: dialog "Calcolo competenze operatori" (dialog 180, TCompDialog), which computes the
// fee movements (kind 10) of a folder from its chart and its payments, shows them, and on OK replaces the
// folder's fee movements with them; and dialog "Data di assegnazione delle competenze " (dialog 181,
// TDataCompDial), which sets the date the fee movements carry.
//
// A done treatment (or sub-entry) with a price counts for the period that ends with the first payment
// dated on or after it. Payments are taken in date order (list order for equal dates), so that no
// treatment counts for two payments. The share of an operator is the treatment's price in the folder's
// currency times the ratio of the final price to the estimate, times the operator's [Perc Operatori]
// percentage (operators' settings) when he has one; without an estimate the share is the whole price. The
// payment's own operator gets the total of the others' shares.
//
// Settings: [Quote operatori] "Data" of the accounts settings (0 the treatment's date, 1 the payment's,
// 2 today; 1 when missing).
#pragma once

#include "core/ArrayOfItem.h"
#include "core/DatabaseContab.h"
#include "dbkit/Data.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {
struct TPrezziStruct;
}

namespace clinora::accounting {

inline constexpr std::string_view kSezioneQuote = "Quote operatori";
inline constexpr std::string_view kChiaveDataQuote = "Data";
inline constexpr std::string_view kSezionePercOperatori = "Perc Operatori";
inline constexpr std::int16_t kTipoCompetenza = 10;

// The date basis of the fee movements: the button ids of both dialogs.
enum class BaseData : int
{
    Prestazione = 104, // "Data della prestazione"
    Pagamento = 103,   // "Data del pagamento"
    Odierna = 102,     // "Data odierna"
};

// One payment as the account view lists it.
struct VocePagamento
{
    std::string Data; // dd/mm/yyyy
    std::uint32_t Auto = 0;
};

// The folder's final price divided by its estimate, in double precision; 0 without an estimate or
// without a money summary.
double RapportoPrezzoFinale(const core::TPrezziStruct* prezzi);
// An operator's share of a price: the price when `rapporto` is 0 (no estimate); else rapporto x price,
// times the operator's [Perc Operatori] percentage / 100 when he has one that is not 0.
double QuotaOperatore(double rapporto, double prezzo, std::string_view operatore);
// [Perc Operatori] <operatore> of the process's operators' settings; 0 when missing.
int PercentualeOperatore(std::string_view operatore);

class TCompDialog
{
public:
    static constexpr int Risorsa = 180;
    static constexpr int IdCompetenze = 101, IdPagamenti = 106, IdCartella = 107;
    static constexpr const char* kCaption = "Calcolo competenze operatori";
    // Told when the fees could not be stored (the engine's report follows).
    static constexpr const char* kQuoteNonSalvate =
        "Impossibile salvare le competenze: quelle registrate prima restano come erano";

    // Saves one fee movement as new; the dialog's default is the accessor's Salva. Tests put their own.
    using Salvataggio = std::function<bool(core::DatabaseContab&, core::TContabRec&)>;

    // `conto` is the folder's ledger accessor; `prezzi` its money summary (null: the shared one);
    // `oggi` the day the computation takes as today.
    TCompDialog(ui::Owner owner, const core::ArrayOfItem* cartella, std::vector<VocePagamento> pagamenti,
                core::DatabaseContab* conto, const core::TPrezziStruct* prezzi = nullptr,
                dbkit::TData oggi = dbkit::TData::today());

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }
    void setSalvataggio(Salvataggio s) { salva_ = std::move(s); }

    // ---- What the view shows ----
    BaseData Base = BaseData::Pagamento;
    bool RispettoPagamenti = true; // 106 on (else 107)
    bool PagamentiAbilitato = true;
    bool DateAbilitate = true;
    std::vector<std::string> Righe; // list 101

    // Reads the date basis, sets the mode from the payments and shows the computed fees.
    void SetupWindow();
    void CmRispettoPagamenti();
    void CmRispettoCartella();
    void CmCambioData(BaseData base);

    // The fee movements of the mode and date basis shown.
    std::vector<core::TContabRec> CalcolaCompetenze() const;
    // The start date: the day before the earliest chart date, and never after yesterday.
    dbkit::TData DataIniziale() const { return inizio_; }
    // The fees of one payment over the period (da, a]: one per entry of another operator, then the
    // payment operator's total when it is not 0.
    void QuotePerPagamento(const dbkit::TData& da, const dbkit::TData& a, const core::TContabRec& pagamento,
                           std::vector<core::TContabRec>& quote) const;
    // The fees of the folder over (da, a]: one per entry, whatever its operator.
    void QuotePerCartella(const dbkit::TData& da, const dbkit::TData& a,
                          std::vector<core::TContabRec>& quote) const;
    // The line of list 101 for a fee movement.
    static std::string MostraQuota(const core::TContabRec& quota);
    // The date of a fee movement from a payment and a treatment date (either may be absent).
    std::string ScegliDataQuota(const core::TContabRec* pagamento, const std::string* dataPrestazione) const;

    // OK: in one transaction deletes every fee movement of the folder and stores the computed ones. A
    // failure rolls all of it back, is told in a box and keeps the dialog open. Then stores the date
    // basis ("Data odierna" is never stored).
    bool CanClose();

private:
    void mostra();
    std::string valuta() const;
    core::TContabRec quota(std::string_view operatore, double importo, std::string_view descrizione,
                           std::string data) const;

    ui::Owner owner_;
    const core::ArrayOfItem* cartella_;
    std::vector<VocePagamento> pagamenti_; // in date order
    core::DatabaseContab* conto_;
    const core::TPrezziStruct* prezzi_;
    dbkit::TData oggi_;
    dbkit::TData inizio_;
    Salvataggio salva_;
};

class TDataCompDial
{
public:
    static constexpr int Risorsa = 181;
    static constexpr const char* kCaption = "Data di assegnazione delle competenze ";

    explicit TDataCompDial(ui::Owner owner);
    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    // 104 "Data della prestazione effettuata" or 103 "Data dell'incasso paziente".
    BaseData Base = BaseData::Pagamento;

    // OK: stores the choice; false after a box when the settings cannot be written.
    bool CanClose();

private:
    ui::Owner owner_;
};

} // namespace clinora::accounting
