// The account's use cases (see ContoCartella.h).
#include "core/ContoCartella.h"

#include "core/AcctEntries.h"
#include "core/AnStruct.h"
#include "core/ArrayOfItem.h"
#include "core/DatabaseCartelle.h"
#include "core/Importo.h"
#include "core/Item.h"
#include "core/Pagamenti.h"
#include "core/PassiConto.h"
#include "dbkit/RaccoltaErrori.h"
#include "platform/engine/Engine.h"
#include "platform/text/Text.h"

#include <utility>

namespace clinora::core {

namespace rc = engine::rc;
using dbkit::TData;
using namespace passi;

namespace {

// A field of the summary (a double, in the summary's currency) moved by movement `rec`: read once,
// summed in whole units, written back once.
void muovi(double& campo, const TPrezziStruct& p, const TContabRec& rec, int segno)
{
    // The movement is converted to the summary's currency before the sum, as the two may differ. A
    // negative `segno` takes the movement out again; any other value adds it.
    const Importo m = ImportoMovimento(rec).In(p.Valuta);
    campo = (Importo::Da(campo, p.Valuta) + (segno < 0 ? -m : m)).Valore();
}

// Due dates of today or earlier count in the treatments done when the matured amount follows them.
void muoviCureFatte(TPrezziStruct& p, const TContabRec& rec, int segno)
{
    const TData d = TData::fromText(rec.Data);
    // The empty text needs its own test because it reads as today and would otherwise count as
    // matured.
    if (p.Clin_Scad != 1 || text::trim(rec.Data).empty() || !d.isValid() || d > TData::today()) return;
    muovi(p.CureFatte, p, rec, segno);
}

} // namespace

namespace passi {

std::string Messaggio(std::string_view testa, const dbkit::RaccoltaErrori& raccolta, std::string_view motivo)
{
    // The reports gathered by the collector win over `motivo`, which is used only when there are
    // none; with neither, the heading stands alone.
    std::string messaggio(testa);
    std::string dettagli = raccolta.Testo();
    if (dettagli.empty()) dettagli = motivo;
    if (!dettagli.empty()) messaggio += "\n\n" + dettagli;
    return messaggio;
}

// Runs `scrivi` as one unit: every write goes through or the call fails with the reason in
// `errore`. When the session already has a transaction open, the writes join it and nothing is
// committed here, so whoever opened it must still commit, or undo it on a false result.
bool inUnaTransazione(ContoCartella& conto, const std::function<bool()>& scrivi, std::string& errore,
                      std::string_view testa)
{
    // The engine's report of a refused write becomes part of the message, not a box of its own.
    const dbkit::RaccoltaErrori raccolta;
    const auto fallito = [&](std::string_view motivo = {}) {
        errore = Messaggio(testa, raccolta, motivo);
        return false;
    };
    engine::Session* s = conto.contab.Sessione();
    engine::Cursor* libro = conto.contab.CursoreLegato();
    if (!s || !libro) return fallito("archivio non aperto");
    // The folder archive's cursor takes part too when it is bound, since the summary is written in
    // the same unit as the ledger.
    std::vector<engine::Cursor*> cursori{libro};
    if (conto.cartelle && conto.cartelle->CursoreLegato()) cursori.push_back(conto.cartelle->CursoreLegato());
    std::optional<engine::Transaction> t;
    if (!s->inTransaction()) {
        t.emplace(*s, cursori);
        if (t->result() != rc::Ok) return fallito(engine::lastError().text);
    }
    // A write refused by the engine was reported into the collector; one its caller refused has no
    // report, and the engine's last error would be an older one.
    if (!scrivi()) return fallito();
    if (t && t->commit() != rc::Ok) return fallito(engine::lastError().text);
    errore.clear();
    return true;
}

// Without a folder archive there is nothing to write and the step counts as done, so the ledger's
// writes still go through and the summary changes in memory only.
bool scriviAcconti(ContoCartella& conto, const TPrezziStruct& dopo)
{
    return !conto.cartelle || conto.cartelle->SalvaAcconti(dopo, conto.cartella);
}

// Payments move the advances and due dates may move the treatments done; other types, the
// operators' shares among them, leave the summary alone. Calling it with -1 undoes what a call
// with 1 did for the same record and day.
void conta(TPrezziStruct& p, const TContabRec& rec, int segno)
{
    if (rec.Tipo == DatabaseContab::Pagamento)
        muovi(p.Acconti, p, rec, segno);
    else if (rec.Tipo == DatabaseContab::Scadenza)
        muoviCureFatte(p, rec, segno);
}

// Compares amounts in the currency's units rather than raw doubles, so a tiny binary remainder
// does not cause a needless write of the summary.
bool cambiaAcconti(const TPrezziStruct& prima, const TPrezziStruct& dopo)
{
    const auto importo = [](const TPrezziStruct& p, double campo) { return Importo::Da(campo, p.Valuta); };
    return importo(prima, prima.Acconti) != importo(dopo, dopo.Acconti) ||
           importo(prima, prima.CureFatte) != importo(dopo, dopo.CureFatte);
}

// Takes over just the two fields that `conta` moves. Callers work on a copy and call this only
// after the writes succeeded, so a refused write leaves the summary in memory as it was.
void prendi(TPrezziStruct& p, const TPrezziStruct& dopo)
{
    p.Acconti = dopo.Acconti;
    p.CureFatte = dopo.CureFatte;
}

} // namespace passi

module::Module LibreriaContabilita(const CaricaLibreria& carica)
{
    const std::string nome(kLibreriaContabilita);
    return carica ? carica(nome) : module::Module::load(nome);
}

DialogoMovimento DialogoPagamento(CaricaLibreria carica, ui::Owner parent, std::vector<std::string> operatori,
                                  short disattiva)
{
    // The closure owns its loader and the operators' names, so it can outlive the call that made
    // it; the parent window is only referred to.
    return [carica = std::move(carica), parent, operatori = std::move(operatori), disattiva](TContabRec& rec,
                                                                                             bool nuovo) {
        // The library is loaded at each call and must stay loaded until the reply has been copied
        // back, hence the local that lives to the end of the call.
        const module::Module lib = LibreriaContabilita(carica);
        auto* entrata = lib.entry<ClAcctPagamento>(CLACCT_PAGAMENTO);
        std::vector<const char*> voci;
        // These pointers refer to the closure's own strings, which stay unchanged while the dialog
        // runs.
        for (const std::string& s : operatori)
            voci.push_back(s.c_str());
        const ClAcctOperatori elenco{voci.data(), static_cast<std::int32_t>(voci.size())};
        ClAcctMovimento m = MovimentoPerLibreria(rec);
        // The dialog works on a converted copy: a zero reply leaves `rec` untouched.
        if (entrata(parent.widget, &m, &elenco, nuovo ? 1 : 0, disattiva) == 0) return false;
        MovimentoDaLibreria(m, rec);
        return true;
    };
}

Importo ImportoMovimento(const TContabRec& rec)
{
    return Importo::Da(TotaleMovimento(rec), rec.Valuta);
}

// Brings the amounts to the currency's units right after the dialog, before they are counted and
// saved, so that ledger and summary use the same figures. An empty text stays empty instead of
// becoming a zero.
void ArrotondaImporti(TContabRec& rec)
{
    const auto testo = [&](std::string& t) {
        if (!text::trim(t).empty()) t = Importo::Leggi(t, rec.Valuta).Campo();
    };
    testo(rec.Importo);
    testo(rec.ImportoTasse);
    rec.ImportoIva = Importo::Da(rec.ImportoIva, rec.Valuta).Valore();
    rec.ImportoRA = Importo::Da(rec.ImportoRA, rec.Valuta).Valore();
}

// Shares a payment among the operators who did the treatments it covers. Each treatment done by
// someone other than the payment's operator gives that person a positive entry, and one closing
// entry takes the total from the payment's operator, so the entries add up to zero.
std::vector<TContabRec> QuoteOperatori(const TContabRec& pag, const std::vector<TContabRec>& pagamenti,
                                       const ArrayOfItem& cartella, const TPrezziStruct& p,
                                       const RegoleQuote& regole, const TData& oggi)
{
    const TData fine = TData::fromText(pag.Data);
    TData inizio = oggi;
    std::vector<const Item*> voci;
    for (const auto& dente : cartella.Denti())
        for (const auto& t : dente->Figli()) {
            // Skipping a cancelled treatment also skips its children, whatever their own state.
            if (t->Azione() == Item::Cancellato) continue;
            voci.push_back(t.get());
            for (const auto& e : t->Figli())
                if (e->Azione() != Item::Cancellato) voci.push_back(e.get());
        }
    // With a single payment the period opens at the earliest valid treatment date, or today if
    // none is earlier.
    if (pagamenti.size() == 1) {
        for (const Item* v : voci) {
            const TData d = TData::fromText(v->Rec.Data);
            if (d.isValid() && d < inizio) inizio = d;
        }
    } else if (pagamenti.size() >= 2) {
        // From two payments on, the period opens at the date of the last but one, so the list must
        // be in date order with `pag` as its last.
        inizio = TData::fromText(pagamenti[pagamenti.size() - 2].Data);
    }
    // The test below excludes the start, so one day back makes the opening day count: payments of
    // 10 and 20 March cover treatments from 10 to 20 March.
    inizio -= 1;
    // Spreads the difference between estimate and final price over the treatments: 900 on an
    // estimate of 1000 gives 0.9. A zero estimate gives 0, hence no shares.
    const double rapporto =
        !Importo::Da(p.Preventivo, p.Valuta).IsZero() ? p.PrezzoFinale() / p.Preventivo : 0;
    const std::string descrizione(primiCaratteri("% " + pag.Descrizione, kTestaDescrizione));
    // Rule 1 asks for the payment's date and rule 0 for the treatment's; another rule, or a date
    // that is empty or invalid, gives today.
    const auto data = [&](const std::string& dataPrestazione) {
        if (regole.data == 1 && !text::trim(pag.Data).empty() && TData::fromText(pag.Data).isValid())
            return pag.Data;
        // An empty text reads as today, so it is no date of its own.
        if (regole.data == 0 && !text::trim(dataPrestazione).empty() &&
            TData::fromText(dataPrestazione).isValid())
            return dataPrestazione;
        return oggi.text();
    };

    std::vector<TContabRec> quote;
    Importo somma = Importo::Zero(p.Valuta);
    for (const Item* v : voci) {
        const TData d = TData::fromText(v->Rec.Data);
        if (!d.isValid() || !(inizio < d && d <= fine) || v->Rec.Fatto != 1) continue;
        // The price is a Part's double in the summary's currency; the share is a product, rounded once.
        const double prezzo = GetPrezzo(v, p.Valuta);
        if (Importo::Da(prezzo, p.Valuta).IsZero() || v->Rec.Dottore == pag.Dottore) continue;
        double parte = rapporto * prezzo;
        const int percentuale = regole.percentuale ? regole.percentuale(v->Rec.Dottore) : 0;
        // A percentage of 0 means no reduction, not no share. With ratio 0.9, price 200 and 40
        // percent the share is 72; with 0 percent it is 180.
        if (percentuale != 0) parte = parte * percentuale / 100;
        const Importo quota = Importo::Da(parte, p.Valuta);
        if (quota.IsZero()) continue;
        TContabRec q;
        q.Tipo = kTipoCompetenza;
        q.Valuta = p.Valuta;
        q.Importo = quota.Campo();
        q.Dottore = v->Rec.Dottore;
        q.Descrizione = descrizione;
        q.Data = data(v->Rec.Data);
        quote.push_back(q);
        somma += quota;
    }
    if (somma.IsZero()) return {};
    TContabRec q;
    q.Tipo = kTipoCompetenza;
    q.Valuta = p.Valuta;
    // Negates the sum of the shares already rounded, so the entries cancel out to the last unit.
    q.Importo = (-somma).Campo();
    q.Dottore = pag.Dottore;
    q.Descrizione = descrizione;
    // The closing entry belongs to no single treatment, so under rule 0 it is dated today.
    q.Data = data({});
    quote.push_back(q);
    return quote;
}

EsitoConto CancellaConto(ContoCartella& conto)
{
    EsitoConto e;
    TPrezziStruct dopo = conto.prezzi;
    // Only the advances are cleared; the treatments done keep their value.
    dopo.Acconti = 0;
    e.salvato = inUnaTransazione(
        conto,
        [&] {
            return conto.contab.CancellaCartella(conto.contab.Codice(), conto.contab.Cartella()) &&
                   scriviAcconti(conto, dopo);
        },
        e.errore);
    if (e.salvato) prendi(conto.prezzi, dopo);
    return e;
}

EsitoConto RegistraQuote(ContoCartella& conto, std::vector<TContabRec> quote)
{
    EsitoConto e;
    // An empty list returns before any transaction is opened.
    if (quote.empty()) return e;
    e.salvato = inUnaTransazione(
        conto,
        [&] {
            for (TContabRec& q : quote)
                if (!conto.contab.Salva(&q, true)) return false;
            return true;
        },
        e.errore);
    // The records are handed over after saving, so they carry whatever `Salva` wrote into them.
    if (e.salvato) e.movimenti = std::move(quote);
    return e;
}

EsitoConto SostituisciQuote(ContoCartella& conto, std::vector<TContabRec> quote, std::string_view testa,
                            const DatabaseContab::SalvaMovimento& salva)
{
    EsitoConto e;
    e.salvato = inUnaTransazione(
        conto,
        [&] {
            // Old shares are deleted and new ones written in the same unit, so a refused write
            // does not leave the account without either. An empty `quote` is valid here and simply
            // removes the old shares.
            if (!conto.contab.Cerca() ||
                !conto.contab.CancellaTipoMov(static_cast<DatabaseContab::tipo_doc>(kTipoCompetenza)))
                return false;
            for (TContabRec& q : quote)
                if (!(salva ? salva(conto.contab, q) : conto.contab.Salva(&q, true))) return false;
            return true;
        },
        e.errore, testa);
    if (e.salvato) e.movimenti = std::move(quote);
    return e;
}

EsitoConto RegistraPagamento(ContoCartella& conto, const DialogoMovimento& dialogo, TContabRec& rec,
                             const CalcoloQuote& quote)
{
    EsitoConto e;
    // Set before the dialog opens, so that the dialog already sees a payment.
    rec.Tipo = DatabaseContab::Pagamento;
    if (!dialogo || !dialogo(rec, true)) return e;
    ArrotondaImporti(rec);
    // The payment goes first, because its number is read back from the front of the list after
    // saving.
    std::vector<TContabRec> movimenti{rec};
    if (rec.QuoteOperatori != 0 && quote)
        for (TContabRec& q : quote(rec))
            movimenti.push_back(std::move(q));
    TPrezziStruct dopo = conto.prezzi;
    conta(dopo, rec, 1);
    e.salvato = inUnaTransazione(
        conto,
        [&] {
            for (TContabRec& m : movimenti)
                if (!conto.contab.Salva(&m, true)) return false;
            return scriviAcconti(conto, dopo);
        },
        e.errore);
    if (!e.salvato) return e;
    // The list holds a copy of `rec`, so the number given on saving has to be brought back to the
    // caller's record.
    rec.Auto = movimenti.front().Auto;
    prendi(conto.prezzi, dopo);
    e.movimenti = std::move(movimenti);
    return e;
}

EsitoConto NuovoMovimento(ContoCartella& conto, const DialogoMovimento& dialogo, TContabRec& rec)
{
    EsitoConto e;
    if (!dialogo || !dialogo(rec, true)) return e;
    ArrotondaImporti(rec);
    TPrezziStruct dopo = conto.prezzi;
    conta(dopo, rec, 1);
    // The summary is written only if this movement changes it, unlike in RegistraPagamento, which
    // writes it every time.
    const bool acconti = cambiaAcconti(conto.prezzi, dopo);
    e.salvato = inUnaTransazione(
        conto, [&] { return conto.contab.Salva(&rec, true) && (!acconti || scriviAcconti(conto, dopo)); },
        e.errore);
    if (!e.salvato) return e;
    prendi(conto.prezzi, dopo);
    e.movimenti = {rec};
    return e;
}

EsitoConto ModificaMovimento(ContoCartella& conto, const DialogoMovimento& dialogo, TContabRec& rec,
                             const std::string& descrizione, const CalcoloQuote& quote,
                             const std::optional<TContabRec>& ultimoPagamento)
{
    EsitoConto e;
    // The values before the dialog are needed later to take the old movement out of the summary.
    const TContabRec prima = rec;
    if (!dialogo || !dialogo(rec, false)) return e;
    ArrotondaImporti(rec);
    // The dialog edits the description's head: a head left as it was keeps the whole memo.
    const bool stessa = rec.Descrizione == prima.Descrizione;
    std::vector<TContabRec> quoteNuove;
    // The shares follow the latest payment. If that is the movement being edited, the edited
    // record is used, since `ultimoPagamento` still holds the old values. An edited share does not
    // produce further shares.
    if (rec.Tipo != kTipoCompetenza && rec.QuoteOperatori != 0 && quote && ultimoPagamento)
        quoteNuove = quote(ultimoPagamento->Auto == rec.Auto ? rec : *ultimoPagamento);
    TPrezziStruct dopo = conto.prezzi;
    // Taking the old record out and putting the new one in also covers a changed type, date or
    // currency. A payment corrected from 100 to 80 moves advances of 500 to 400 and then to 480.
    conta(dopo, prima, -1);
    conta(dopo, rec, 1);
    const bool acconti = cambiaAcconti(conto.prezzi, dopo);
    e.salvato = inUnaTransazione(
        conto,
        [&] {
            // The ledger must stand on the edited movement before `Salva` is called with false,
            // which updates instead of adding.
            if (!conto.contab.Posiziona(rec.Auto, nullptr) ||
                !conto.contab.Salva(&rec, false, stessa ? &descrizione : nullptr))
                return false;
            for (TContabRec& q : quoteNuove)
                if (!conto.contab.Salva(&q, true)) return false;
            return !acconti || scriviAcconti(conto, dopo);
        },
        e.errore);
    if (!e.salvato) return e;
    prendi(conto.prezzi, dopo);
    e.movimenti.push_back(rec);
    for (TContabRec& q : quoteNuove)
        e.movimenti.push_back(std::move(q));
    return e;
}

EsitoConto CancellaMovimento(ContoCartella& conto, std::uint32_t numero)
{
    EsitoConto e;
    TContabRec rec;
    TPrezziStruct dopo = conto.prezzi;
    e.salvato = inUnaTransazione(
        conto,
        [&] {
            // The deletion fills `rec`, and only then is it known what to take out of the summary;
            // that is why the count happens inside the transaction here and not before it.
            if (!conto.contab.CancellaProgressivo(numero, &rec)) return false;
            conta(dopo, rec, -1);
            return !cambiaAcconti(conto.prezzi, dopo) || scriviAcconti(conto, dopo);
        },
        e.errore);
    if (!e.salvato) return e;
    prendi(conto.prezzi, dopo);
    e.movimenti = {rec};
    return e;
}

} // namespace clinora::core
