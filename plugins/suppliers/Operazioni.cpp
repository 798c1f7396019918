/*
 * Drives the ledger through the window's operations: each one checks the current row, opens a new
 * or existing row in the ledger's buffer, lets a dialog edit it, then stores or cancels it. Plain
 * edits go through esegui, which stores the buffer itself. Payments of a document or instalment
 * skip it and call RegistraPagamento, so that the payment and the settlement are written together.
 * The ledger has one buffer and one current row, so a pending change has to be ended before the
 * next operation starts, and the row to return to is remembered by its Auto.
 */
#include "plugins/suppliers/Operazioni.h"

#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Ui.h"
#include "plugins/common/Contab.h"
#include "plugins/common/PagamentoFornitore.h"
#include "plugins/suppliers/MostraScadDlg.h"

namespace clinora::suppliers {

namespace {

using Stato = TLibroFornitori::Stato;

// An empty list gives an empty code, so a payment can start without an account or cash code.
std::string prima(const report::MemTable& lista)
{
    return lista.isEmpty() ? std::string() : lista.textAt(0, lista.fieldIndex("Sigla"));
}

} // namespace

VistaCorrente TOperazioniFornitori::vista() const
{
    return {f_.Periodo(), f_.MostraTutto(), f_.SoloDaPagare()};
}

// Keeps the order of the list, so an index chosen in a dialog is also an index into these pairs of
// Sigla and Descrizione.
TPagaDocDlg::Voci TOperazioniFornitori::voci(const report::MemTable& lista) const
{
    TPagaDocDlg::Voci v;
    for (int i = 0; i < lista.recordCount(); ++i)
        v.emplace_back(lista.textAt(i, lista.fieldIndex("Sigla")),
                       lista.textAt(i, lista.fieldIndex("Descrizione")));
    return v;
}

// Does nothing when the ledger already shows the page, so the row current there stays current.
void TOperazioniFornitori::pagina(Pagina p)
{
    if (f_.Libro.PaginaCorrente() != p) f_.CambiaPagina(p);
}

template <class Dlg> bool TOperazioniFornitori::esegui(Dlg& dialogo)
{
    TLibroFornitori& l = f_.Libro;
    const bool ok = ui::dialogs().run(dialogo);
    // A dialog may have stored the row itself: the state is then Browse already and a second
    // Registra is skipped.
    const bool registrato = ok && (l.StatoContab() == Stato::Browse || l.Registra());
    // Reached after Cancel and also after a refused Registra, which keeps the buffer. Without this
    // the ledger would stay in Insert or Edit when the operation ends.
    if (l.StatoContab() != Stato::Browse) l.Annulla();
    return registrato;
}

bool TOperazioniFornitori::ApriNewDoc()
{
    TNewDocDlg d(f_.Libro, vista());
    return esegui(d);
}

bool TOperazioniFornitori::ApriPagaDoc()
{
    TPagaDocDlg d(f_.Libro, voci(f_.dxMemDataCasse), voci(f_.dxMemConti), voci(f_.dxMemDataOp));
    return esegui(d);
}

bool TOperazioniFornitori::ApriScadDoc(std::optional<std::int64_t> documento)
{
    TScadDocDlg d(f_.Libro, documento);
    return esegui(d);
}

void TOperazioniFornitori::ActionNewDoc()
{
    TLibroFornitori& l = f_.Libro;
    pagina(Pagina::Documenti);
    // Remembered before Nuova, because the follow-up operations below make other rows current.
    const auto ricorda = l.AutoCorrente();
    if (!l.Nuova()) return;
    TNewDocDlg d(l, vista());
    d.ImpostaPagata(true); // a new document starts as paid
    (void)l.Imposta("DescrMov", std::string("Fattura"));
    if (!ui::dialogs().run(d)) {
        l.Annulla();
        return;
    }
    // A paid document is stored to pay and becomes paid together with its payment; a split one is
    // marked once its first due date is stored.
    const bool pagata = d.Pagata(), rate = !pagata && d.InScadenza();
    d.ImpostaPagata(false);
    // Both choices were read just above, before being cleared. ActionRegScad turns down a document
    // already marked InScadenza, so storing the mark here would keep the first due date from being
    // entered.
    d.ImpostaInScadenza(false);
    if (!l.Registra()) {
        l.Annulla();
        return;
    }
    const std::int64_t nuovo = l.UltimoAuto();
    // ActionRegPagato and ActionRegScad work on the current row, so the new document has to be
    // current before either is called.
    l.VaiAAuto(nuovo);
    if (pagata)
        ActionRegPagato();
    else if (rate)
        ActionRegScad();
    if (ricorda) l.VaiAAuto(*ricorda);
}

void TOperazioniFornitori::ActionModDoc()
{
    TLibroFornitori& l = f_.Libro;
    if (!l.RecordCorrente() || !l.Modifica()) return;
    (void)ApriNewDoc();
}

// Opens a new row and fills it as the payment of `documento`. After true the caller owes the
// ledger a RegistraPagamento or an Annulla; after false no row was opened and there is nothing to
// cancel.
bool TOperazioniFornitori::preparaPagamento(const engine::Record& documento)
{
    TLibroFornitori& l = f_.Libro;
    std::string conto = l.CampoFornitore("Conto"), cassa(text::trim(l.CampoFornitore("Grafico")));
    if (conto.empty()) conto = prima(f_.dxMemConti);
    if (cassa.empty()) cassa = prima(f_.dxMemDataCasse);
    f_.ImpostaValutaDocumento(plugins::TestoCampo(documento, "Valuta"));
    if (!l.Nuova()) return false;
    // Comes after Nuova, which puts the page's defaults into the buffer and would overwrite these
    // values.
    plugins::PreparaPagamento(documento, l.Buffer(), conto, cassa);
    return true;
}

// Pays the current document whole, less what its instalments have already paid. Both ways out of
// the dialog end the pending row: RegistraPagamento cancels the payment itself when it fails, so
// its result needs no handling here.
void TOperazioniFornitori::ActionRegPagato()
{
    TLibroFornitori& l = f_.Libro;
    const engine::Record* corrente = l.RecordCorrente();
    if (!corrente || plugins::InteroCampo(*corrente, "Tipo", -1) != tipo::DaPagare || !l.Contab()) return;
    // A copy, because `corrente` points into the ledger's rows, which can be read again while the
    // payment is prepared.
    const engine::Record documento = *corrente;
    const std::int64_t id = plugins::InteroCampo(documento, "Auto", -1);
    const bool conRate = plugins::LogicoCampo(documento, "InScadenza");
    Money pagato;
    if (conRate) {
        // Counted before the new row is opened, while the document's instalments are as stored.
        const plugins::StatoRate s = plugins::Rate(*l.Contab(), id);
        pagato = s.pagato;
        if (s.pagate > 0)
            ui::messageBox("La fattura è soggetta a rateizazione è risultano già pagate alcune rate.\n"
                           "Registrando il pagamento con questa funzione le rate successive già impostate "
                           "verrano eliminate.\n\n"
                           "L'importo del pagamento è stato comunque modificato in funzione delle rate già "
                           "pagate\n\n"
                           "Se non è sicuri controllare la rateizazione prima di continuare",
                           "Attenzione", ui::Icon::Warning);
    }
    if (!preparaPagamento(documento)) return;
    TCampiRiga campi(l);
    // Only Importo is reduced; the other amounts stay as prepared. With a prepared Importo of
    // 1000.00 and 300.00 already paid in instalments, the dialog opens on 700.00.
    if (conRate && !pagato.isZero()) campi.ImpostaImporto("Importo", campi.Importo("Importo") - pagato);
    TPagaDocDlg d(l, voci(f_.dxMemDataCasse), voci(f_.dxMemConti), voci(f_.dxMemDataOp));
    if (ui::dialogs().run(d))
        (void)l.RegistraPagamento(id, plugins::Chiusura::Documento);
    else
        l.Annulla();
    l.VaiAAuto(id);
}

void TOperazioniFornitori::ActionNewPag()
{
    TLibroFornitori& l = f_.Libro;
    pagina(Pagina::Pagamenti);
    if (!l.Nuova()) return;
    (void)ApriPagaDoc();
}

void TOperazioniFornitori::ActionDelete()
{
    TLibroFornitori& l = f_.Libro;
    const engine::Record* corrente = l.RecordCorrente();
    if (!corrente) return;
    // Only a document can take instalments with it; on the other pages the flag is ignored and the
    // row is deleted alone.
    const bool conRate =
        l.PaginaCorrente() == Pagina::Documenti && plugins::LogicoCampo(*corrente, "InScadenza");
    if (ui::messageBox("Eliminare il record selezionato?", "Conferma", ui::Icon::Question,
                       ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    (void)l.EliminaConRate(conRate);
}

// Enters the first due date of the current document, proposing its whole total as the amount. A
// document already split is refused, so its instalments are not started twice.
void TOperazioniFornitori::ActionRegScad()
{
    TLibroFornitori& l = f_.Libro;
    const engine::Record* corrente = l.RecordCorrente();
    if (!corrente || plugins::InteroCampo(*corrente, "Tipo", -1) != tipo::DaPagare ||
        plugins::LogicoCampo(*corrente, "InScadenza"))
        return;
    const engine::Record documento = *corrente;
    const std::int64_t id = plugins::InteroCampo(documento, "Auto", -1);
    f_.ImpostaValutaDocumento(plugins::TestoCampo(documento, "Valuta"));
    if (!l.Nuova()) return;
    TCampiRiga campi(l);
    (void)l.Imposta("Tipo", std::int64_t{tipo::Rata});
    campi.ImpostaImporto("Importo", plugins::TotaleRiga(documento));
    (void)campi.ImpostaTesto("Descrizione", "Scad. fattura " + plugins::EtichettaDocumento(documento));
    (void)campi.ImpostaTesto("Numero", std::to_string(id));
    campi.ImpostaValuta(plugins::TestoCampo(documento, "Valuta"));
    // The document is marked only after an instalment has been stored; a cancelled or refused one
    // leaves it unsplit.
    if (ApriScadDoc(id)) (void)l.SegnaInScadenza(id, true);
    l.VaiAAuto(id);
}

void TOperazioniFornitori::ActionNewSca()
{
    TLibroFornitori& l = f_.Libro;
    pagina(Pagina::Scadenze);
    if (!l.Nuova()) return;
    (void)l.Imposta("Tipo", std::int64_t{tipo::Rata});
    (void)ApriScadDoc(std::nullopt);
}

// No copy is needed here, since pagaRata makes its own before it touches the ledger.
void TOperazioniFornitori::ActionPagaDocdaScad()
{
    const engine::Record* corrente = f_.Libro.RecordCorrente();
    if (corrente) pagaRata(*corrente);
}

void TOperazioniFornitori::ActionMostraScad()
{
    TLibroFornitori& l = f_.Libro;
    const engine::Record* corrente = l.RecordCorrente();
    if (!corrente || !plugins::LogicoCampo(*corrente, "InScadenza") || !l.Contab()) return;
    // The dialog walks the ledger's own cursor and keeps a reference to it, so the archive has to
    // stay open while it runs.
    TMostraScadDlg d(*l.Contab(), plugins::InteroCampo(*corrente, "Auto", -1), [this](std::int64_t id) {
        // paid from the due-dates page, on the instalment as it stands now
        pagina(Pagina::Scadenze);
        if (const auto rata = f_.Libro.LeggiAuto(id)) pagaRata(*rata);
    });
    if (!d.Carica()) {
        ui::messageBox(plugins::ErroreMotore(engine::lastError().code), "Errore", ui::Icon::Error);
        return;
    }
    (void)ui::dialogs().run(d);
}

// Pays one instalment as a share of its document. Nothing is pending until preparaPagamento
// succeeds, so the checks before it can simply return.
void TOperazioniFornitori::pagaRata(const engine::Record& letta)
{
    TLibroFornitori& l = f_.Libro;
    if (plugins::InteroCampo(letta, "Tipo", -1) != tipo::Rata || plugins::LogicoCampo(letta, "Pagato") ||
        !l.Contab())
        return;
    const engine::Record rata = letta; // a copy: the ledger reads its rows again meanwhile
    const auto id = plugins::DocumentoDellaRata(rata);
    // No value means that Numero cannot be read as a document; 0, handled below, means a due date
    // entered on its own.
    if (!id) {
        ui::messageBox(
            "Il numero \"" + plugins::TestoCampo(rata, "Numero") +
                "\" della scadenza non indica un documento: la scadenza non può essere pagata da qui.",
            "Attenzione", ui::Icon::Warning);
        return;
    }
    if (*id == 0) {
        ui::messageBox("Nessun documento associato alla questa scadenza", "Attenzione",
                       ui::Icon::Information);
        return;
    }
    const std::int64_t idRata = plugins::InteroCampo(rata, "Auto", -1);
    engine::Bookmark segno;
    // Also fetches the bookmark that RegistraPagamento needs to settle this row; an instalment
    // deleted meanwhile ends the operation.
    if (!l.LeggiAuto(idRata, &segno)) return;
    const plugins::StatoRate s = plugins::Rate(*l.Contab(), *id);
    const auto documento = l.LeggiAuto(*id);
    if (!documento || plugins::InteroCampo(*documento, "Tipo", -1) != tipo::DaPagare) {
        ui::messageBox("Documento da pagare non rintracciabile", "Attenzione", ui::Icon::Warning);
        return;
    }
    if (!preparaPagamento(*documento)) return;
    // The proposed amounts depend on the document, this instalment's Importo and what was paid
    // before, so `s` has to be read before the new payment exists.
    const plugins::Importi importi =
        plugins::ImportiRata(*documento, plugins::ImportoCampo(rata, "Importo"), s);
    TCampiRiga campi(l);
    campi.ImpostaImporto("Importo", importi.importo);
    campi.ImpostaImporto("Importo Tasse", importi.tasse);
    campi.ImpostaImporto("ImportoIva", importi.iva);
    campi.ImpostaImporto("ImportoRA", importi.ra);
    TPagaDocDlg d(l, voci(f_.dxMemDataCasse), voci(f_.dxMemConti), voci(f_.dxMemDataOp));
    if (ui::dialogs().run(d))
        (void)l.RegistraPagamento(*id, plugins::ChiusuraRata(s), segno);
    else
        l.Annulla();
    l.VaiAAuto(idRata);
}

void TOperazioniFornitori::CambiaConto()
{
    TRiassociaContiDlg d(voci(f_.dxMemConti));
    // An empty list returns before the dialog runs, so Scelto is used as an index only when there
    // are accounts and one was confirmed.
    if (d.Conti.empty() || !ui::dialogs().run(d) || !d.Ok()) return;
    (void)f_.Libro.CambiaConto(d.Conti[static_cast<std::size_t>(d.Scelto)].first);
}

} // namespace clinora::suppliers
