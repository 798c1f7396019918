// "Scadenze": the due dates of one supplier document, as they stand in the accounting table, with
// "Metti in pagamento" on an instalment still open. The payment itself is the window's (the one of the
// due-dates page); after it the list is read again.
#pragma once

#include "platform/engine/Cursor.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"

#include <cstdint>
#include <functional>
#include <string>

namespace clinora::suppliers {

class TMostraScadDlg
{
public:
    static constexpr const char* kCaption = "Scadenze";
    // Pays the instalment of this `Auto`.
    using Paga = std::function<void(std::int64_t rata)>;

    // `contab`: the supplier's rows (the ledger's cursor); both must outlive this.
    TMostraScadDlg(engine::Cursor& contab, std::int64_t documento, Paga paga);

    // Data, Descrizione, Importo, Pagato, Numero, Valuta, ID (the instalment's Auto), by date.
    report::MemTable Scadenze;
    // Each amount in its own row's currency.
    std::string TestoImporto(int pos) const;

    // The document's instalments read again; the one of `tieni` (an Auto) current when still there,
    // else the first. False when the table could not be walked (what was read stays).
    bool Carica(std::int64_t tieni = 0);
    // "Metti in pagamento" is offered on an instalment not paid yet.
    bool PagamentoPossibile() const;
    // Pays the current instalment, then shows the list as it is now.
    void MettiInPagamento();

    std::int64_t Documento() const { return documento_; }

private:
    engine::Cursor& contab_;
    std::int64_t documento_;
    Paga paga_;
    report::TEuroFieldCvt formato_;
};

} // namespace clinora::suppliers
