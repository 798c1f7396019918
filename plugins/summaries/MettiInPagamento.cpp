/*
 * Takes one supplier invoice from its search to a written payment. Trova puts the cursor on the
 * invoice and fills fatturaLetta_ and inScadenza_, which the later steps use, so it has to succeed
 * first. PreparaPagamento then builds a row in memory, the caller's function lets the user
 * complete or refuse it, and registra passes it to the common ConfermaPagamento with the way the
 * invoice is to be closed. Paga and PagaRata run this sequence for the whole invoice and for a
 * single instalment.
 */
#include "plugins/summaries/MettiInPagamento.h"

#include "plugins/common/PagamentoFornitore.h"

#include "platform/ui/Dialogs.h"
#include "plugins/summaries/Movimento.h"
#include "plugins/summaries/RegPagDlg.h"

namespace clinora::summaries {

namespace {

using report::Money;

void avvisa(const std::string& testo, ui::Owner owner)
{
    ui::messageBox(testo, "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner);
}

} // namespace

// The returned function holds `sigle` by reference, so the lists must outlive it; the owner is
// copied.
std::function<bool(engine::Record&)> ConfermaSuRegPagDlg(const ListeSigle& sigle, ui::Owner owner)
{
    return [&sigle, owner](engine::Record& riga) {
        Movimento m = LeggiMovimento(riga);
        TRegPagDlg dlg(m);
        sigle.Associa(dlg);
        dlg.setOwner(owner);
        // The row is rewritten only after the dialog is confirmed, so cancelling leaves it as
        // prepared. A value that does not fit its field also answers false.
        return ui::dialogs().run(dlg) && ScriviMovimento(m, riga);
    };
}

TMettiInPagamento::TMettiInPagamento(engine::Session& sessione, FatturaFornitore fattura, ui::Owner owner)
    : sessione_(sessione), fattura_(std::move(fattura)), owner_(owner)
{
}

TMettiInPagamento::~TMettiInPagamento() = default;

bool TMettiInPagamento::Trova(bool soloDaPagare)
{
    const std::string tabella = TabellaContab(fattura_.archivio);
    engine::Result r = sessione_.openTable(tabella, &cursore_);
    std::optional<std::pair<int, int>> chiave;
    // The invoice's id is looked up together with the supplier's code, so a row with that id under
    // another supplier is not accepted. The pair found is the key by which CercaRiga places the
    // cursor.
    if (r == 0)
        chiave = ChiaveDi(sessione_, cursore_->fileName(), fattura_.id,
                          "\"Codice Cliente\" = " + std::to_string(fattura_.codice));
    if (r == 0 && chiave) {
        numeroCartella_ = chiave->second;
        r = CercaRiga(*cursore_, chiave->first, chiave->second, fattura_.id);
        // This copy of the invoice is what the payment is prepared from, wherever the cursor moves
        // afterwards.
        fatturaLetta_ = cursore_->makeRecord();
        if (r == 0) r = cursore_->getRecord(&fatturaLetta_);
    }
    // Any failure so far, or an unreadable kind, gives −1, which matches neither kind accepted
    // below.
    const std::int64_t tipo = r == 0 && chiave ? plugins::InteroCampo(fatturaLetta_, "Tipo", -1) : -1;
    const bool documento =
        tipo == plugins::contab::DaPagare || (!soloDaPagare && tipo == plugins::contab::Pagata);
    if (r != 0 || !chiave || !documento) {
        // A missing row, no key and a document of the wrong kind get the same "not traceable"
        // warning; only other engine errors are shown as such.
        if (r != 0 && r != engine::rc::RecordNotFound)
            ui::messageBox(ErroreMotore(r), "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
        else
            avvisa(kNonRintracciabile, owner_);
        // Without a cursor, RatePagate answers zero and registra refuses, so a failed search
        // cannot lead to a payment.
        cursore_.reset();
        return false;
    }
    inScadenza_ = plugins::LogicoCampo(fatturaLetta_, "InScadenza");
    return true;
}

Money TMettiInPagamento::RatePagate()
{
    if (!cursore_) return {};
    const plugins::StatoRate rate = plugins::Rate(*cursore_, fattura_.id);
    if (rate.pagate > 0)
        ui::messageBox(
            "La fattura è soggetta a rateizazione è risultano già pagate alcune rate.\n"
            "Registrando il pagamento con questa funzione le rate successive già impostate verrano "
            "eliminate.\n\n"
            "L'importo del pagamento è stato comunque modificato in funzione delle rate già pagate\n\n"
            "Se non è sicuri controllare la rateizazione prima di continuare",
            "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner_);
    return rate.pagato;
}

// Call it only after a successful Trova, since it uses the cursor and the invoice read there.
// Nothing is written to the table here.
engine::Record TMettiInPagamento::PreparaPagamento(report::Date oggi, Money pagate,
                                                   const std::string& primoConto,
                                                   const std::string& primaCassa)
{
    engine::Record p = cursore_->makeRecord();
    p.clear();
    // Every value fits its field: the supplier's code, a day number.
    (void)p.putInt(p.fieldNumber("Codice Cliente"), fattura_.codice);
    (void)p.putInt(p.fieldNumber("Numero Cartella"), 0);
    (void)p.putDate(p.fieldNumber("Data"), GiornoMotore(oggi));
    // The supplier's own accounts come first; the caller's defaults stand in for whichever of the
    // two is empty.
    plugins::PreparaPagamento(fatturaLetta_, p, fattura_.conto.empty() ? primoConto : fattura_.conto,
                              fattura_.grafico.empty() ? primaCassa : fattura_.grafico);
    // The instalments already paid are deducted from Importo alone: 1000.00 with 300.00 paid
    // leaves 700.00. An invoice not flagged InScadenza keeps its full amount, whatever `pagate`
    // holds.
    if (inScadenza_ && !pagate.isZero())
        (void)plugins::ScriviImporto(p, "Importo", plugins::ImportoCampo(fatturaLetta_, "Importo") - pagate);
    return p;
}

bool TMettiInPagamento::Registra(const engine::Record& pagamento)
{
    return registra(pagamento, plugins::Chiusura::Documento);
}

// `rata` marks the instalment's row when a single one is being paid; it is empty when Registra
// settles the whole document.
bool TMettiInPagamento::registra(const engine::Record& pagamento, plugins::Chiusura chiusura,
                                 std::optional<engine::Bookmark> rata)
{
    if (!cursore_) return false;
    const engine::Result r =
        plugins::ConfermaPagamento(sessione_, *cursore_, pagamento, fattura_.id, chiusura, rata);
    if (r != 0) {
        ui::messageBox("Il pagamento non è stato registrato\n" + ErroreMotore(r), "Errore", ui::Icon::Error,
                       ui::Buttons::Ok, owner_);
        return false;
    }
    return true;
}

bool TMettiInPagamento::soloDelFornitore()
{
    engine::Record chiave = cursore_->makeRecord();
    engine::Result r = chiave.putInt(chiave.fieldNumber("Codice Cliente"), fattura_.codice);
    // The same one-field key is both the lower and the upper bound, each included, so the cursor
    // then sees just the rows with this supplier's code.
    if (r == 0) r = cursore_->setRange(&chiave, 1, true, &chiave, 1, true);
    if (r != 0) ui::messageBox(ErroreMotore(r), "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
    return r == 0;
}

bool TMettiInPagamento::Paga(report::Date oggi, const std::string& primoConto, const std::string& primaCassa,
                             const std::function<bool(engine::Record&)>& conferma)
{
    if (!Trova()) return false;
    // Instalments are looked for, and their warning shown, only on an invoice flagged InScadenza.
    const Money pagate = inScadenza_ ? RatePagate() : Money{};
    engine::Record pagamento = PreparaPagamento(oggi, pagate, primoConto, primaCassa);
    // An empty function counts as a refusal, so no payment is written without a confirmation.
    if (!conferma || !conferma(pagamento)) return false;
    return Registra(pagamento);
}

bool TMettiInPagamento::PagaRata(std::int32_t idRata, Money importoRata, report::Date oggi,
                                 const std::string& primoConto, const std::string& primaCassa,
                                 const std::function<bool(engine::Record&)>& conferma)
{
    // Unlike Paga, this accepts only an invoice still to pay. The range is set after Trova because
    // it is set on the cursor that Trova opens.
    if (!Trova(true) || !soloDelFornitore()) return false;
    const plugins::StatoRate rate = plugins::Rate(*cursore_, fattura_.id);
    // The instalment as it stands now: one another workstation paid meanwhile is not paid again.
    std::optional<engine::Bookmark> segno;
    engine::Record r = cursore_->makeRecord();
    // If the instalments could not be read, the engine's last error takes the place of the scan's
    // result: the loop is skipped and the error is told below.
    engine::Result esito = rate.letto ? cursore_->setToBegin() : engine::lastError().code;
    while (esito == engine::rc::Ok && (esito = cursore_->next(&r)) == engine::rc::Ok) {
        if (plugins::InteroCampo(r, "Auto", -1) != idRata) continue;
        // The row must still be an unpaid instalment of this very invoice. The scan stops at the
        // matching Auto even when it is not, leaving `segno` empty.
        if (plugins::InteroCampo(r, "Tipo", -1) == plugins::contab::Rata &&
            plugins::DocumentoDellaRata(r) == fattura_.id && !plugins::LogicoCampo(r, "Pagato")) {
            engine::Bookmark b;
            if ((esito = cursore_->getBookmark(&b)) == engine::rc::Ok) segno = b;
        }
        break;
    }
    // Reaching the end of the table only means that the instalment is gone, which the next check
    // tells as no longer to pay.
    if (esito != engine::rc::Ok && esito != engine::rc::EndOfTable) {
        ui::messageBox(ErroreMotore(esito), "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
        return false;
    }
    if (!segno) {
        avvisa(kRataPagata, owner_);
        return false;
    }
    // No paid amount is deducted here, because the four amounts are overwritten just below with
    // the instalment's share. That comes before the confirmation, so the user sees the figures of
    // this payment.
    engine::Record pagamento = PreparaPagamento(oggi, {}, primoConto, primaCassa);
    const plugins::Importi importi = plugins::ImportiRata(fatturaLetta_, importoRata, rate);
    for (const auto& [campo, importo] : {std::pair{"Importo", importi.importo},
                                         {"Importo Tasse", importi.tasse},
                                         {"ImportoIva", importi.iva},
                                         {"ImportoRA", importi.ra}})
        (void)plugins::ScriviImporto(pagamento, campo, importo); // a money field takes any amount
    if (!conferma || !conferma(pagamento)) return false;
    return registra(pagamento, plugins::ChiusuraRata(rate), segno);
}

} // namespace clinora::summaries
