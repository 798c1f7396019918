#include "plugins/summaries/MettiInPagamento.h"

#include "plugins/summaries/Movimento.h"

#include <vector>

namespace clinora::summaries {

namespace {

using report::Money;

struct Chiave
{
    int codiceCliente = 0, numeroCartella = 0;
    std::int32_t id = 0;
    bool pagata = false;
    Money totale;
};

Money importo(const engine::Record& r, const char* campo)
{
    double v = 0;
    const int n = r.fieldNumber(campo);
    if (n <= 0 || r.getDouble(n, &v) != 0) return {};
    return Money::fromDouble(v);
}

Money totale(const engine::Record& r)
{
    return importo(r, "Importo") + importo(r, "Importo Tasse") + importo(r, "ImportoIva") +
           importo(r, "ImportoRA");
}

std::string testo(const engine::Record& r, const char* campo)
{
    std::string v;
    const int n = r.fieldNumber(campo);
    if (n > 0) (void)r.getString(n, &v); // a field that reads no text is empty here
    return v;
}

// The instalments of invoice `id` of supplier `codice`.
engine::Result rate(engine::Session& sessione, const std::string& tabella, int codice, std::int32_t id,
                    std::vector<Chiave>* out)
{
    out->clear();
    std::unique_ptr<engine::Cursor> righe;
    const engine::Result r = sessione.executeDirect(
        "SELECT \"Codice Cliente\", \"Numero Cartella\", Auto, Pagato, Importo, \"Importo Tasse\", "
        "ImportoIva, "
        "ImportoRA FROM " +
            TraVirgolette(tabella) + " WHERE \"Codice Cliente\" = ? AND Tipo = 2 AND Numero = ?",
        {engine::Value{std::int64_t{codice}}, engine::Value{std::to_string(id)}}, &righe);
    if (r != 0 || !righe) return r;
    engine::Record rec = righe->makeRecord();
    while (righe->next(&rec) == 0) {
        Chiave k;
        std::int32_t cc = 0, nc = 0;
        bool pagata = false;
        if (rec.getInt(1, &cc) != 0 || rec.getInt(2, &nc) != 0 || rec.getInt(3, &k.id) != 0) continue;
        (void)rec.getBool(4, &pagata); // a blank flag is not paid
        k.codiceCliente = cc;
        k.numeroCartella = nc;
        k.pagata = pagata;
        k.totale = totale(rec);
        out->push_back(k);
    }
    return engine::rc::Ok;
}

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
    std::vector<Chiave> tutte;
    if (rate(sessione_, cursore_->fileName(), fattura_.codice, fattura_.id, &tutte) != 0) return {};
    Money pagate;
    int quante = 0;
    for (const Chiave& k : tutte)
        if (k.pagata) {
            pagate += k.totale;
            ++quante;
        }
    if (quante > 0)
        ui::messageBox(
            "La fattura è soggetta a rateizazione è risultano già pagate alcune rate.\n"
            "Registrando il pagamento con questa funzione le rate successive già impostate verrano "
            "eliminate.\n\n"
            "L'importo del pagamento è stato comunque modificato in funzione delle rate già pagate\n\n"
            "Se non è sicuri controllare la rateizazione prima di continuare",
            "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner_);
    return pagate;
}

engine::Record TMettiInPagamento::PreparaPagamento(report::Date oggi, Money pagate,
                                                   const std::string& primoConto,
                                                   const std::string& primaCassa)
{
    engine::Record p = cursore_->makeRecord();
    const auto metti = [&p](const char* campo, const engine::Value& v) {
        if (const int n = p.fieldNumber(campo); n > 0) (void)p.put(n, v); // every value fits its field
    };
    const auto copia = [&](const char* campo) {
        if (const int n = fatturaLetta_.fieldNumber(campo); n > 0) metti(campo, fatturaLetta_.value(n));
    };
    metti("Codice Cliente", std::int64_t{fattura_.codice});
    metti("Numero Cartella", std::int64_t{0});
    if (const int n = p.fieldNumber("Data"); n > 0) (void)p.putDate(n, GiornoMotore(oggi));
    metti("Tipo", std::int64_t{8});
    for (const char* campo : {"Importo", "Importo Tasse", "ImportoIva", "ImportoRA", "Valuta"})
        copia(campo);
    if (inScadenza_ && !pagate.isZero())
        metti("Importo", (importo(fatturaLetta_, "Importo") - pagate).toDouble());
    std::string data;
    if (const int n = fatturaLetta_.fieldNumber("Data"); n > 0) {
        std::int32_t g = 0;
        bool vuota = true;
        if (fatturaLetta_.getDate(n, &g, &vuota) == 0 && !vuota)
            data = report::MemTable::format(report::FieldDef("Data", report::FieldType::Date), DataMotore(g));
    }
    metti("Descrizione", "Pag. fattura " + testo(fatturaLetta_, "Numero") + " del " + data);
    metti("Conto", fattura_.conto.empty() ? primoConto : fattura_.conto);
    const std::string& cassa = fattura_.grafico.empty() ? primaCassa : fattura_.grafico;
    metti("Cassa Banca", cassa.empty() ? engine::Value{} : engine::Value{cassa});
    return p;
}

bool TMettiInPagamento::Registra(const engine::Record& pagamento)
{
    if (!cursore_) return false;
    engine::Result r = 0;
    {
        engine::Transaction t(sessione_, {cursore_.get()});
        r = t.result();
        // The invoice as it stands now, held while it changes.
        if (r == 0) r = CercaRiga(*cursore_, fattura_.codice, numeroCartella_, fattura_.id);
        engine::Record f = cursore_->makeRecord();
        if (r == 0) r = cursore_->getRecord(&f, engine::LockType::Write);
        if (r == engine::rc::AlreadyLocked) r = 0;
        std::vector<Chiave> daEliminare;
        if (r == 0) r = rate(sessione_, cursore_->fileName(), fattura_.codice, fattura_.id, &daEliminare);
        if (r == 0) r = cursore_->append(pagamento);
        if (r == 0) r = CercaRiga(*cursore_, fattura_.codice, numeroCartella_, fattura_.id);
        if (r == 0) {
            const int tipo = f.fieldNumber("Tipo"), scadenze = f.fieldNumber("InScadenza");
            if (tipo > 0) r = f.putInt(tipo, 7);
            if (r == 0 && scadenze > 0) r = f.putBool(scadenze, false);
            if (r == 0) r = cursore_->modify(f);
        }
        for (std::size_t i = 0; r == 0 && i < daEliminare.size(); ++i) {
            r = CercaRiga(*cursore_, daEliminare[i].codiceCliente, daEliminare[i].numeroCartella,
                          daEliminare[i].id);
            if (r == 0) r = cursore_->remove();
        }
        if (r == 0) r = t.commit();
    }
    if (r != 0) {
        (void)cursore_->releaseLock(); // the invoice's, when it was taken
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
