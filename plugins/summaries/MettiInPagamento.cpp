#include "plugins/summaries/MettiInPagamento.h"

#include "plugins/common/PagamentoFornitore.h"

#include "plugins/summaries/Movimento.h"

namespace clinora::summaries {

namespace {

using report::Money;

} // namespace

TMettiInPagamento::TMettiInPagamento(engine::Session& sessione, FatturaFornitore fattura, ui::Owner owner)
    : sessione_(sessione), fattura_(std::move(fattura)), owner_(owner)
{
}

TMettiInPagamento::~TMettiInPagamento() = default;

bool TMettiInPagamento::Trova()
{
    const std::string tabella = TabellaContab(fattura_.archivio);
    engine::Result r = sessione_.openTable(tabella, &cursore_);
    std::optional<std::pair<int, int>> chiave;
    if (r == 0)
        chiave = ChiaveDi(sessione_, cursore_->fileName(), fattura_.id,
                          "Tipo IN (7, 9) AND \"Codice Cliente\" = " + std::to_string(fattura_.codice));
    if (r == 0 && chiave) {
        numeroCartella_ = chiave->second;
        r = CercaRiga(*cursore_, chiave->first, chiave->second, fattura_.id);
        fatturaLetta_ = cursore_->makeRecord();
        if (r == 0) r = cursore_->getRecord(&fatturaLetta_);
    }
    if (r != 0 || !chiave) {
        if (r != 0 && r != engine::rc::RecordNotFound)
            ui::messageBox(ErroreMotore(r), "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
        else
            ui::messageBox(kNonRintracciabile, "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner_);
        cursore_.reset();
        return false;
    }
    bool scadenze = false;
    if (const int n = fatturaLetta_.fieldNumber("InScadenza"); n > 0)
        (void)fatturaLetta_.getBool(n, &scadenze);
    inScadenza_ = scadenze;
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
    plugins::PreparaPagamento(fatturaLetta_, p, fattura_.conto.empty() ? primoConto : fattura_.conto,
                              fattura_.grafico.empty() ? primaCassa : fattura_.grafico);
    if (inScadenza_ && !pagate.isZero())
        (void)plugins::ScriviImporto(p, "Importo", plugins::ImportoCampo(fatturaLetta_, "Importo") - pagate);
    return p;
}

bool TMettiInPagamento::Registra(const engine::Record& pagamento)
{
    if (!cursore_) return false;
    const engine::Result r = plugins::ConfermaPagamento(sessione_, *cursore_, pagamento, fattura_.id,
                                                        plugins::Chiusura::Documento);
    if (r != 0) {
        ui::messageBox("Il pagamento non è stato registrato\n" + ErroreMotore(r), "Errore", ui::Icon::Error,
                       ui::Buttons::Ok, owner_);
        return false;
    }
    return true;
}

bool TMettiInPagamento::Paga(report::Date oggi, const std::string& primoConto, const std::string& primaCassa,
                             const std::function<bool(engine::Record&)>& conferma)
{
    if (!Trova()) return false;
    const Money pagate = inScadenza_ ? RatePagate() : Money{};
    engine::Record pagamento = PreparaPagamento(oggi, pagate, primoConto, primaCassa);
    if (!conferma || !conferma(pagamento)) return false;
    return Registra(pagamento);
}

} // namespace clinora::summaries
