// The suppliers' ledger of one archive: the suppliers (registry rows with a negative code) and the
// accounting rows of the current supplier from a start date on, split over three pages by their kind
// (documents 7 and 9, payments 8, due dates 2). Both are engine cursors: the suppliers walked on the
// code index below 0, the accounting rows on the primary key range of the supplier, with the date and
// the page tested in code. The rows of the page are copied into a table for the grids; an edit always
// goes back to the engine row, under its record lock.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "plugins/common/PagamentoFornitore.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::suppliers {

using report::Date;
using report::Money;

enum class Pagina
{
    Documenti, // "Documenti e Fatture"
    Pagamenti, // "Pagamenti"
    Scadenze   // "Scadenze di pagamento"
};

// The kind a new row of the page gets (the page's tag): 9, 8, 2.
int TagPagina(Pagina pagina);

// The kinds of accounting row this window shows.
namespace tipo = plugins::contab;

// The moment the display and new rows turn to euro: later than the first instant of 31 December 2001,
// local time.
bool DopoIlCambioEuro(std::chrono::system_clock::time_point adesso);

// The holder of the lock that the engine's last call found taken: "user (host)".
std::string ChiLoTiene();

// engine day numbers and dates
std::int32_t GiornoMotore(Date data);
std::optional<Date> DataMotore(std::int32_t giorno);

class TLibroFornitori
{
public:
    enum class Stato
    {
        Browse,
        Insert,
        Edit
    };

    struct Ambiente
    {
        engine::Session* sessione = nullptr;
        const report::TEuroFieldCvt* cvt = nullptr; // the window's converter
        std::function<std::chrono::system_clock::time_point()> adesso;
        // The lookup lists (fields "Sigla", "Descrizione"); may be null.
        const report::MemTable* casse = nullptr;
        const report::MemTable* conti = nullptr;
        const report::MemTable* operatori = nullptr;
        // ImpostaValutaDocumento of the window: a new row's currency sets the display currency.
        std::function<void(std::string_view)> valutaDocumento;
    };

    explicit TLibroFornitori(Ambiente ambiente);
    ~TLibroFornitori();
    TLibroFornitori(const TLibroFornitori&) = delete;
    TLibroFornitori& operator=(const TLibroFornitori&) = delete;

    // The archive change: closes what was open, opens the registry table `percorso` (its path as
    // stored) on its suppliers and its "contab" table on the rows from `d1` on, works out the totals and
    // stands on the last row. false, with the engine's error told, when a table cannot be opened (the
    // view then stays empty).
    bool Apri(const std::string& percorso, Date d1);
    void Chiudi();
    bool AnOpen() const { return anagrafica_ != nullptr; }
    bool ContabOpen() const { return contab_ != nullptr; }
    const std::string& Percorso() const { return percorso_; }
    // The accounting table of the archive open ("contab" beside its registry), empty when none.
    std::string PercorsoContab() const;
    Date D1() const { return d1_; }
    // Another start of the period on the archive open: the rows and totals again.
    void ImpostaD1(Date d1);

    // --- suppliers (by company name, then the rest of it) ---
    int NumeroFornitori() const { return static_cast<int>(fornitori_.size()); }
    int FornitoreCorrente() const { return fornitore_; } // -1 when none
    // Moves to the supplier at `indice` of the list: totals again, last row of the page.
    bool VaiAFornitore(int indice);
    bool VaiACodice(int codice);
    void Primo() { VaiAFornitore(0); }
    void Precedente() { VaiAFornitore(fornitore_ - 1); }
    void Successivo() { VaiAFornitore(fornitore_ + 1); }
    void Ultimo() { VaiAFornitore(NumeroFornitori() - 1); }
    int Codice() const; // 0 when none
    // A field of the current supplier as text ("" when none or blank).
    std::string CampoFornitore(std::string_view campo) const;
    // The supplier's registry row as last read (blank when none) and where it stands.
    const engine::Record& RecordFornitore() const { return recFornitore_; }
    std::optional<engine::Bookmark> BookmarkFornitore() const;
    // The registry's suppliers listed again (after a supplier was added, changed or deleted), the
    // supplier `codice` current, else the one at the same place of the list.
    void RileggiFornitori(int codice);

    // --- pages ---
    Pagina PaginaCorrente() const { return pagina_; }
    // Posts a pending row, then shows the page's rows, the last one current.
    void ImpostaPagina(Pagina pagina);
    bool SoloDaPagare() const { return soloDaPagare_; }
    void ImpostaSoloDaPagare(bool solo);
    // Whether an accounting row belongs to the page in view (its kind, "Solo da pagare").
    bool NellaPagina(int tipoRiga) const;

    // While a report walks the rows: the kinds of `pagina` in place of the page's ("Solo da pagare"
    // aside), set only when it differs; nullopt gives the page's own rows back, the row that was current
    // current again. A pending row is posted first, as a change of page does.
    void ImpostaFiltroReport(std::optional<Pagina> pagina);
    std::optional<Pagina> FiltroReport() const { return filtroReport_; }

    // The rows of the page, newest first, amounts in the display currency (for the grids). Made anew
    // when the display currency changes: ask again after onRighe.
    report::MemTable& Righe() { return *righe_; }
    int RigaCorrente() const { return righe_->recNo(); }
    void VaiARiga(int pos);
    // The fields of the current row, as the view shows them.
    std::optional<int> TipoCorrente() const;
    bool CorrentePagato() const;
    bool CorrenteInScadenza() const;
    std::string NumeroCorrente() const;
    // Shows the rows again (after a change of the display currency or of another workstation).
    void Aggiorna();

    // --- totals ---
    void CalcolaTotali();
    // Importo + Importo Tasse + ImportoRA + ImportoIva of the row at `pos` of Righe(), converted to the
    // display currency as the totals are; nullopt for no such row.
    std::optional<Money> TotImporto(int pos) const;
    Money TotFatturato, TotPagato, TotInScadenza;
    report::MemTable dxMemDataTot; // "Fatturato", "Pagato", "Saldo", "InScadenza", "Valuta"

    // --- row changes (the data-set states of the accounting query) ---
    Stato StatoContab() const { return stato_; }
    // A new row with the defaults of the page; false when no supplier is current.
    bool Nuova();
    // The current row into the buffer under its record lock, read afresh. A row that another
    // workstation holds is refused, told with the holder; one deleted meanwhile is told and leaves the
    // view; one changed meanwhile is told, and the edit goes on from the row as it is now.
    bool Modifica();
    // Sets a field of the buffer by name; false for a field the table lacks or a value that does not fit.
    bool Imposta(std::string_view campo, const engine::Value& valore);
    engine::Value Valore(std::string_view campo) const;
    const engine::Record& Buffer() const { return buffer_; }
    // Stores the buffer (a "L" currency is stored empty), then totals and rows again, the row current.
    // false, told, when the engine refuses it (the buffer stays for another try or Cancel).
    bool Registra();
    void Annulla();
    // Deletes the current row (its lock first). false, told, when it cannot.
    bool Elimina();

    // --- for the operations on documents, payments and due dates ---
    engine::Session* Sessione() const { return ambiente_.sessione; }
    engine::Cursor* Contab() { return contab_.get(); }
    engine::Cursor* Anagrafica() { return anagrafica_.get(); }
    // The current supplier's accounting rows of the period in view, every kind, oldest first.
    struct RigaContab
    {
        engine::Record record;
        engine::Bookmark bookmark;
    };
    std::vector<RigaContab> RigheNelPeriodo();
    engine::Record& Buffer() { return buffer_; }
    // The stored row being edited (its bookmark), nothing while browsing or inserting.
    const std::optional<engine::Bookmark>& RigaInModifica() const { return inModifica_; }
    // The engine row behind the view's current row, as read; null when none.
    const engine::Record* RecordCorrente() const;
    std::optional<std::int64_t> AutoCorrente() const;
    // Makes the row with this `Auto` current when the page shows it.
    bool VaiAAuto(std::int64_t id);
    // The supplier's row with this `Auto`, read afresh (any page); nothing when it is gone.
    std::optional<engine::Record> LeggiAuto(std::int64_t id, engine::Bookmark* bookmark = nullptr);
    // The `Auto` the last stored new row got.
    std::int64_t UltimoAuto() const { return ultimoAuto_; }
    // Stores the buffer, a new payment, and settles the document `idDocumento` (or the instalment at
    // `rata`) with it in one transaction. false, told, when any of it fails: nothing is then written
    // and the payment is cancelled.
    bool RegistraPagamento(std::int64_t idDocumento, plugins::Chiusura chiusura,
                           std::optional<engine::Bookmark> rata = std::nullopt);
    // Deletes the current row and, with `conRate`, the instalments of the document it is, in one
    // transaction. false, told, when it cannot.
    bool EliminaConRate(bool conRate);
    // Gives every row in view the account `conto`, in one transaction. false, told, when it cannot
    // (nothing changed then).
    bool CambiaConto(const std::string& conto);
    // Sets `InScadenza` of the document `id` (under its lock). false, told, when it cannot.
    bool SegnaInScadenza(std::int64_t id, bool inScadenza);

    // Told after the rows, the totals or the current row changed.
    std::function<void()> onRighe;

private:
    struct Fornitore
    {
        engine::Bookmark bookmark;
        std::string cognome, nome;
        int codice = 0;
    };

    bool leggiFornitore();
    void elencaFornitori();
    void caricaRighe(std::int64_t rigaDaTenere = 0);
    // The supplier's rows again: totals, the page with the row `riga` (0: the last one) current.
    void ricarica(std::int64_t riga = 0);
    void nuovaTabellaRighe();
    bool rangeFornitore();
    bool nelPeriodo(const engine::Record& r) const;
    Money importoInVista(const engine::Record& r, int campo) const;
    // An amount of the row's currency in the display currency, as the totals convert it.
    Money totaleInVista(Money importo, const engine::Record& r) const;
    bool nelFiltro(int tipoRiga) const;
    std::string valutaDi(const engine::Record& r) const;
    int campo(std::string_view nome) const;
    void cambiato();

    Ambiente ambiente_;
    std::string percorso_;
    Date d1_{};
    std::unique_ptr<engine::Cursor> anagrafica_;
    std::unique_ptr<engine::Cursor> contab_;
    std::vector<Fornitore> fornitori_;
    int fornitore_ = -1;
    engine::Record recFornitore_;
    Pagina pagina_ = Pagina::Documenti;
    bool soloDaPagare_ = false;
    std::optional<Pagina> filtroReport_;
    std::int64_t rigaPrimaDelReport_ = 0;
    std::unique_ptr<report::MemTable> righe_;
    report::TEuroFieldCvt::Valuta valutaRighe_ = report::TEuroFieldCvt::Valuta::Euro;
    std::vector<engine::Record> lette_; // the engine rows behind Righe(), by position
    Stato stato_ = Stato::Browse;
    engine::Record buffer_;
    std::optional<engine::Bookmark> inModifica_;
    std::int64_t ultimoAuto_ = 0;
};

} // namespace clinora::suppliers
