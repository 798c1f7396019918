// The payment entry dialog "Registrazione movimento contabile": date, currency, the amounts, description,
// cash or bank, account and operator of one accounting row. It opens on a row of its own query (one row
// chosen by its Auto number, or a new one with the defaults), or on a row the caller prepared of its own
// (the invoices, the due dates, the suppliers): then only the controls and the checks act on it.
#pragma once

#include "plugins/summaries/RegistrazioneDlg.h"

namespace clinora::summaries {

class TRegPagDlg : public TRegistrazioneDlg
{
public:
    // On the dialog's own query (ApriArchivio, then Nuovo or Leggi); `orologio` gives the moment a new
    // row is made (the workstation's clock when empty).
    explicit TRegPagDlg(engine::Session& sessione, Orologio orologio = {});
    // On the caller's row: the caller reads `riga` back after an OK close and posts it itself.
    explicit TRegPagDlg(Movimento& riga);

    // Missing date, amount, cash or bank, account, in that order; an amount of 0 is a payment too.
    EsitoControlli Controlli() const override;
};

} // namespace clinora::summaries
