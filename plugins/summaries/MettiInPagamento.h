// "Metti in pagamento" of the invoice list and of the due-date schedule: the supplier invoice is found
// among the supplier's documents (kind 9 to pay, 7 paid), the instalments already paid are reckoned, a
// payment movement (kind 8) is prepared from the invoice for the user to complete, and then, in one
// transaction, the payment is written and the invoice settled: the whole invoice (kind 7, its
// instalments deleted) or, from the schedule, one instalment (marked paid while others stay open). The
// steps are the plug-ins' common ones (plugins/common/PagamentoFornitore.h); a failure writes none of
// it and is told.
#pragma once

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/engine/Session.h"
#include "platform/report/MemTable.h"
#include "platform/report/Money.h"
#include "platform/ui/Ui.h"
#include "plugins/common/PagamentoFornitore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace clinora::summaries {

// The supplier invoice to pay, as a list shows it.
struct FatturaFornitore
{
    std::string archivio; // the archive's patients table
    std::int32_t id = 0;  // the invoice's Auto
    int codice = 0;       // the supplier's Codice Cliente (below 0)
    std::string conto;    // the supplier's usual account (its registry's Conto), maybe empty
    std::string grafico;  // its usual cash or bank account (its registry's Grafico), maybe empty
};

struct ListeSigle;

// The payment dialog "Registrazione movimento contabile" on the prepared row, with the lists of codes:
// true once the user confirmed and the row took what was typed.
std::function<bool(engine::Record&)> ConfermaSuRegPagDlg(const ListeSigle& sigle, ui::Owner owner);

class TMettiInPagamento
{
public:
    static constexpr const char* kNonRintracciabile = "Documento da pagare non rintracciabile";
    static constexpr const char* kRataPagata = "La scadenza selezionata non è più da pagare";

    TMettiInPagamento(engine::Session& sessione, FatturaFornitore fattura, ui::Owner owner = {});
    ~TMettiInPagamento();
    TMettiInPagamento(const TMettiInPagamento&) = delete;
    TMettiInPagamento& operator=(const TMettiInPagamento&) = delete;

    // The invoice among the supplier's documents of kind 7 or 9 (with `soloDaPagare`, 9 alone); false,
    // told, when it is not there.
    bool Trova(bool soloDaPagare = false);
    // The whole amount of the instalments already paid; when there are any, the warning is shown.
    report::Money RatePagate();
    // The payment row, not yet written: the supplier, today, kind 8, the invoice's four amounts (less
    // `pagate`) and currency, "Pag. fattura <Numero> del <dd/mm/yyyy>", the supplier's account and cash
    // or bank account, else `primoConto` and `primaCassa`.
    engine::Record PreparaPagamento(report::Date oggi, report::Money pagate, const std::string& primoConto,
                                    const std::string& primaCassa);
    // Writes `pagamento`, turns the invoice to kind 7 and deletes its instalments, in one transaction;
    // false, told, when anything fails (nothing is then written).
    bool Registra(const engine::Record& pagamento);

    // The steps in their order: the payment row goes to `conferma` (the payment dialog on it), and is
    // written when it answers true. True once the invoice is paid.
    bool Paga(report::Date oggi, const std::string& primoConto, const std::string& primaCassa,
              const std::function<bool(engine::Record&)>& conferma);

    // The payment of one open instalment of the invoice (still to pay), the row `idRata` of
    // `importoRata`: a single instalment or the last open one pays what the invoice still owes and
    // settles it, its instalments deleted; any other is paid alone and marked paid. True once written;
    // false when cancelled, or refused or failed (told).
    bool PagaRata(std::int32_t idRata, report::Money importoRata, report::Date oggi,
                  const std::string& primoConto, const std::string& primaCassa,
                  const std::function<bool(engine::Record&)>& conferma);

    bool InScadenza() const { return inScadenza_; }

private:
    bool registra(const engine::Record& pagamento, plugins::Chiusura chiusura,
                  std::optional<engine::Bookmark> rata = std::nullopt);
    // The cursor on the supplier's rows alone.
    bool soloDelFornitore();

    engine::Session& sessione_;
    FatturaFornitore fattura_;
    ui::Owner owner_;
    std::unique_ptr<engine::Cursor> cursore_;
    engine::Record fatturaLetta_;
    int numeroCartella_ = 0;
    bool inScadenza_ = false;
};

} // namespace clinora::summaries
