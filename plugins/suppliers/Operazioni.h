// The suppliers window's operations on documents, payments and due dates: a new document (paid at once,
// to pay, or split), editing it, paying it (whole, or what its paid instalments leave), a new payment,
// deleting a row with the instalments of its document, the due dates of a document ("Salva e
// Continua") or on their own, listing a document's due dates, and paying one instalment. Each dialog runs on
// the ledger's row; its runner stores the row after OK and cancels it otherwise. Paying stores the payment
// and settles the document or the instalment in one transaction.
#pragma once

#include "plugins/suppliers/ClFornMain.h"
#include "plugins/suppliers/DocumentoDlg.h"

namespace clinora::suppliers {

class TOperazioniFornitori
{
public:
    explicit TOperazioniFornitori(TClFornMain& finestra) : f_(finestra) {}

    void ActionNewDoc();
    void ActionModDoc();
    void ActionRegPagato();
    void ActionNewPag();
    void ActionDelete();
    void ActionRegScad();
    void ActionNewSca();
    void ActionPagaDocdaScad();
    // "Mostra Scadenze": the due dates of the current document, each open one payable from the list.
    void ActionMostraScad();
    // "Cambia Conto": every payment in view to the account chosen.
    void CambiaConto();

    // The runners: true when the dialog was confirmed and its row stored.
    bool ApriNewDoc();
    bool ApriPagaDoc();
    bool ApriScadDoc(std::optional<std::int64_t> documento);

private:
    VistaCorrente vista() const;
    TPagaDocDlg::Voci voci(const report::MemTable& lista) const;
    // Prepares a payment of `documento` in the ledger's buffer (the supplier's account and cash or bank,
    // else the first of each list).
    bool preparaPagamento(const engine::Record& documento);
    // Pays the instalment `rata` (as read from the table): the instalment alone, or the document with
    // its last open one.
    void pagaRata(const engine::Record& rata);
    // Brings `pagina` to the front.
    void pagina(Pagina p);
    // Runs a dialog and stores its row after OK; cancels a change still pending.
    template <class Dlg> bool esegui(Dlg& dialogo);

    TClFornMain& f_;
};

} // namespace clinora::suppliers
