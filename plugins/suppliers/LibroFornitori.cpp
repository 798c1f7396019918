/*
 * Keeps one supplier at a time in view from an archive and its "contab" subtable: the ledger rows
 * from a starting day on, their totals, and the row being edited. Choosing a supplier narrows the
 * contab_ cursor to its code; totals and grid rows are then read through that range, so the range
 * must be set first. righe_ feeds the grid, while lette_ holds the same rows as read, position for
 * position. Edits live in buffer_ under stato_, from Nuova or Modifica until Registra,
 * RegistraPagamento or Annulla ends them. The shared cursor moves with every read, so writes to
 * existing rows go back to a bookmark first.
 */
#include "plugins/suppliers/LibroFornitori.h"

#include "dbkit/ChkRslt.h"
#include "dbkit/CreaTabelle.h"
#include "dbkit/Data.h"
#include "platform/text/Text.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <ctime>

namespace clinora::suppliers {

namespace {

using report::FieldDef;
using report::FieldType;

// Fields of the accounting table, by the names of its layout.
constexpr std::string_view kCodice = "Codice Cliente";
constexpr std::string_view kCartella = "Numero Cartella";
constexpr std::string_view kAuto = "Auto";
constexpr std::string_view kTipo = "Tipo";
constexpr std::string_view kNumero = "Numero";
constexpr std::string_view kData = "Data";
constexpr std::string_view kImporto = "Importo";
constexpr std::string_view kTasse = "Importo Tasse";
constexpr std::string_view kIva = "ImportoIva";
constexpr std::string_view kRA = "ImportoRA";
constexpr std::string_view kPagato = "Pagato";
constexpr std::string_view kInScadenza = "InScadenza";
constexpr std::string_view kValuta = "Valuta";

// What the grids show of a row, besides the amounts.
struct CampoVista
{
    std::string_view nome;
    FieldType tipo;
};
// Each name serves twice in caricaRighe: as the field read from the ledger record and as the field
// set in the grid table. The type chooses how the value is read, so it must suit both sides.
constexpr CampoVista kTesti[] = {
    {"Numero", FieldType::Text},        {"Descrizione", FieldType::Text},    {"Dottore", FieldType::Text},
    {"Conto", FieldType::Text},         {"DescrMov", FieldType::Text},       {"Valuta", FieldType::Text},
    {"Tipo", FieldType::Integer},       {"Cassa Banca", FieldType::Integer}, {"Auto", FieldType::Integer},
    {"Data", FieldType::Date},          {"DataScad", FieldType::Date},       {"Pagato", FieldType::Logical},
    {"InScadenza", FieldType::Logical},
};
// Kept apart from kTesti because these are converted to the display currency while loading, where
// the others are copied as they are.
constexpr std::string_view kImporti[] = {"Importo", "Importo Tasse", "ImportoIva", "ImportoRA"};

int numero(const engine::Record& r, std::string_view nome)
{
    return r.fieldNumber(nome);
}

// Gives no date when the read fails, when the field is blank, or when the engine's day number
// isn't a valid date.
std::optional<Date> data(const engine::Record& r, std::string_view nome)
{
    std::int32_t g = 0;
    bool vuoto = false;
    if (r.getDate(numero(r, nome), &g, &vuoto) != engine::rc::Ok || vuoto) return std::nullopt;
    return DataMotore(g);
}

// Sort key of the ledger rows. A blank or unreadable date would give 0 and sort before later days,
// but nelPeriodo has already dropped such rows before the sorts that use this.
std::int32_t GiornoDi(const engine::Record& r)
{
    std::int32_t g = 0;
    bool vuoto = false;
    if (r.getDate(numero(r, kData), &g, &vuoto) != engine::rc::Ok || vuoto) return 0;
    return g;
}

// The two rows hold the same values (fields left in the table by either read are not compared).
bool stesseValori(const engine::Record& a, const engine::Record& b)
{
    // Field numbers start at 1. Both records must come from the same table, because fields are
    // paired by number.
    for (int n = 1; n <= a.fieldCount(); ++n)
        if (a.isLoaded(n) && b.isLoaded(n) && a.value(n) != b.value(n)) return false;
    return true;
}

// Looks up the description by "Sigla". A missing list, an empty code, an unknown code or a
// description that isn't text all give an empty string, so the lookup columns show blank instead
// of failing.
std::string descrizioneDi(const report::MemTable* tabella, const std::string& sigla)
{
    if (!tabella || sigla.empty()) return {};
    const int pos = tabella->find("Sigla", {sigla});
    if (pos < 0) return {};
    const report::Value v = tabella->valueAt(pos, tabella->fieldIndex("Descrizione"));
    const auto* t = std::get_if<std::string>(&v);
    return t ? *t : std::string();
}

std::optional<std::int64_t> interoDi(const report::Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    return std::nullopt;
}

// An empty value counts as false, like a stored false.
bool veroDi(const report::Value& v)
{
    const auto* b = std::get_if<bool>(&v);
    return b && *b;
}

// Integers become decimal text so that an integer field can be looked up by a text key: a "Cassa
// Banca" of 3 is searched as "3". Types other than text and integer give an empty string.
std::string testoDi(const report::Value& v)
{
    if (const auto* t = std::get_if<std::string>(&v)) return *t;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    return {};
}

} // namespace

// Takes the names from the engine's last error, not from a result passed in, so it describes a
// failure just as long as that error is still the latest. Contexts "ANNA" and "PC2" give "ANNA
// (PC2)"; with the first one empty the text is "un altro utente (PC2)".
std::string ChiLoTiene()
{
    const auto& e = engine::lastError();
    std::string chi = e.contexts[0].empty() ? std::string("un altro utente") : e.contexts[0];
    if (!e.contexts[1].empty()) chi += " (" + e.contexts[1] + ")";
    return chi;
}

// Row type that goes with a page. Documents map to DaPagare, so a new document starts as unpaid;
// the final return covers a value outside the enumeration.
int TagPagina(Pagina pagina)
{
    switch (pagina) {
    case Pagina::Documenti:
        return tipo::DaPagare;
    case Pagina::Pagamenti:
        return tipo::Pagamento;
    case Pagina::Scadenze:
        return tipo::Rata;
    }
    return tipo::DaPagare;
}

// The limit is midnight, local time, at the start of 31 December 2001. The clock is cut to whole
// seconds and compared strictly, so 00:00:00.9 still answers false and 00:00:01 is the first
// moment that answers true.
bool DopoIlCambioEuro(std::chrono::system_clock::time_point adesso)
{
    std::tm inizio{};
    inizio.tm_year = 2001 - 1900;
    inizio.tm_mon = 11;
    inizio.tm_mday = 31;
    // Lets mktime work out daylight saving time itself; a fixed value could shift the limit by an
    // hour.
    inizio.tm_isdst = -1;
    const std::time_t limite = std::mktime(&inizio);
    return std::chrono::floor<std::chrono::seconds>(adesso) > std::chrono::system_clock::from_time_t(limite);
}

std::int32_t GiornoMotore(Date d)
{
    return static_cast<std::int32_t>(dbkit::TData::fromDayMonthYear(static_cast<unsigned>(d.day()),
                                                                    static_cast<unsigned>(d.month()),
                                                                    static_cast<unsigned>(int(d.year())))
                                         .toEngineDate());
}

// Inverse of GiornoMotore, except that a day number without a valid date gives nothing, so callers
// can treat it like a blank field.
std::optional<Date> DataMotore(std::int32_t giorno)
{
    const dbkit::TData d = dbkit::TData::fromEngineDate(giorno);
    if (!d.isValid()) return std::nullopt;
    return Date{std::chrono::year(static_cast<int>(d.year())), std::chrono::month(d.month()),
                std::chrono::day(d.day())};
}

TLibroFornitori::TLibroFornitori(Ambiente ambiente)
    : dxMemDataTot({FieldDef("Fatturato", FieldType::Money), FieldDef("Pagato", FieldType::Money),
                    FieldDef("Saldo", FieldType::Money), FieldDef("InScadenza", FieldType::Money),
                    FieldDef("Valuta", FieldType::Text, 1)}),
      ambiente_(std::move(ambiente))
{
    // Must run after ambiente_ is set, since the masks and lookup lists come from it. From here on
    // righe_ exists, and the other methods use it without checking.
    nuovaTabellaRighe();
}

// If an edit is open, Chiudi cancels it, which frees the row's lock and calls onRighe; the
// callback must therefore still be usable at this point.
TLibroFornitori::~TLibroFornitori()
{
    Chiudi();
}

void TLibroFornitori::cambiato()
{
    if (onRighe) onRighe();
}

// The mask is fixed when a field is added, so a change of display currency needs a new table, not
// just new values. The old table object is replaced at the end, which is why caricaRighe calls
// this before taking its reference.
void TLibroFornitori::nuovaTabellaRighe()
{
    // amounts in the display currency, shown by its mask
    const report::TEuroFieldCvt* cvt = ambiente_.cvt;
    // Remembered so that caricaRighe can tell when the converter has switched currency. Without a
    // converter the table counts as euro and has no mask.
    valutaRighe_ = cvt ? cvt->CurrentFormat() : report::TEuroFieldCvt::Valuta::Euro;
    const std::string maschera =
        !cvt ? std::string()
             : (valutaRighe_ == report::TEuroFieldCvt::Valuta::Euro ? cvt->FormatoEuro : cvt->FormatoLire);
    auto t = std::make_unique<report::MemTable>();
    // Row id of the record's bookmark. It ties a grid row to its ledger record: Modifica and
    // CambiaConto rebuild the bookmark from it, and reloads use it to return to the same row.
    t->addField(FieldDef("RowId", FieldType::Integer));
    for (const auto& c : kTesti)
        t->addField(FieldDef(std::string(c.nome), c.tipo));
    for (std::string_view c : kImporti)
        t->addField(FieldDef(std::string(c), FieldType::Money, 0, maschera));
    // the "Pagata" check of the documents: paid (7) or to pay (9)
    t->addCalculated(FieldDef("Pagata", FieldType::Logical), [](const report::RowView& r) -> report::Value {
        // An empty "Tipo" gives an empty optional, which differs from Pagata, so the box is simply
        // unchecked.
        return interoDi(r["Tipo"]) == tipo::Pagata;
    });
    // Adds amounts that are already in the display currency, so no conversion happens here.
    // ImportoRA is added with whatever sign it is stored with.
    t->addCalculated(FieldDef("Totale", FieldType::Money, 0, maschera), [](const report::RowView& r) {
        return report::Value(r.money("Importo") + r.money("Importo Tasse") + r.money("ImportoIva") +
                             r.money("ImportoRA"));
    });
    // The returned function runs later, when a row is shown, so it captures the list pointer and
    // the field name by value. The lists in ambiente_ must outlive the table.
    const auto lookup = [](const report::MemTable* lista, std::string campo) {
        return [lista, campo](const report::RowView& r) -> report::Value {
            return descrizioneDi(lista, testoDi(r[campo]));
        };
    };
    t->addCalculated(FieldDef("LkCassa", FieldType::Text, 30), lookup(ambiente_.casse, "Cassa Banca"));
    t->addCalculated(FieldDef("LkConto", FieldType::Text, 60), lookup(ambiente_.conti, "Conto"));
    t->addCalculated(FieldDef("LkOp", FieldType::Text, 30), lookup(ambiente_.operatori, "Dottore"));
    righe_ = std::move(t);
}

int TLibroFornitori::campo(std::string_view nome) const
{
    return buffer_.fieldNumber(nome);
}

// Empty until the first Apri. Chiudi leaves percorso_ as it is, so the path can still be asked for
// after closing.
std::string TLibroFornitori::PercorsoContab() const
{
    return percorso_.empty() ? std::string() : dbkit::PercorsoInSottocartella(percorso_, "contab");
}

// Annulla has to come before the cursors are dropped, because it needs contab_ to release the lock
// of a row being modified.
void TLibroFornitori::Chiudi()
{
    if (stato_ != Stato::Browse) Annulla();
    contab_.reset();
    anagrafica_.reset();
    fornitori_.clear();
    fornitore_ = -1;
    lette_.clear();
    righe_->emptyTable();
    TotFatturato = TotPagato = TotInScadenza = Money();
}

// Closes the previous archive first, so a failed open leaves nothing of it in view. On success the
// first supplier in name order is selected, and the steps run in a fixed order: supplier, range,
// totals, rows.
bool TLibroFornitori::Apri(const std::string& percorso, Date d1)
{
    const ui::WaitCursor attesa;
    righe_->DisableControls();
    struct Riattiva
    {
        report::MemTable& t;
        ~Riattiva() { t.EnableControls(); }
    } riattiva{*righe_};
    Chiudi();
    percorso_ = percorso;
    d1_ = d1;
    engine::Session* s = ambiente_.sessione;
    if (!s) return false;

    // Held in locals until both tables are open. If the second one fails, the first is closed on
    // return and the members stay null, which the other methods take as no archive open.
    std::unique_ptr<engine::Cursor> an, co;
    if (dbkit::ChkRslt(s->openTable(percorso, &an), percorso) != 0) {
        cambiato();
        return false;
    }
    const std::string contab = dbkit::PercorsoInSottocartella(percorso, "contab");
    if (dbkit::ChkRslt(s->openTable(contab, &co), contab) != 0) {
        cambiato();
        return false;
    }

    anagrafica_ = std::move(an);
    contab_ = std::move(co);
    buffer_ = contab_->makeRecord();
    elencaFornitori();
    fornitore_ = fornitori_.empty() ? -1 : 0;
    if (fornitore_ >= 0) leggiFornitore();
    rangeFornitore();
    CalcolaTotali();
    caricaRighe();
    // Rows are loaded oldest first, so this selects the newest.
    righe_->last();
    return true;
}

// Rebuilds the list with a bookmark for each supplier, so that leggiFornitore can later fetch the
// full record directly. It doesn't touch fornitore_: the caller must choose the index again, as
// old positions may now mean someone else. If the range can't be set the list stays empty.
void TLibroFornitori::elencaFornitori()
{
    fornitori_.clear();
    if (!anagrafica_) return;
    engine::Cursor* an = anagrafica_.get();
    // The suppliers: the code index below 0 (the primary order when an old archive lacks it), listed
    // by name as the registry shows people.
    engine::Record chiave = an->makeRecord();
    const int nCodice = chiave.fieldNumber(kCodice);
    const bool perCodice = an->switchIndex(kCodice) == engine::rc::Ok;
    if (perCodice) {
        (void)chiave.putInt(nCodice, 0);
        // No lower bound, and an upper bound of 0 that is itself excluded: codes -1, -2 and so on
        // are in, 0 is out.
        if (dbkit::ChkRslt(an->setRange(nullptr, 0, true, &chiave, 1, false), percorso_) != 0) return;
    }
    engine::Record r = an->makeRecord();
    while (an->next(&r) == engine::rc::Ok) {
        // Needed when the code index is missing: the scan then covers the whole registry, people
        // with codes from 0 up included.
        if (plugins::InteroCampo(r, kCodice) >= 0) continue;
        Fornitore f;
        if (an->getBookmark(&f.bookmark) != engine::rc::Ok) continue;
        f.cognome = plugins::TestoCampo(r, "Cognome");
        f.nome = plugins::TestoCampo(r, "Nome");
        f.codice = static_cast<int>(plugins::InteroCampo(r, kCodice));
        fornitori_.push_back(std::move(f));
    }
    std::stable_sort(fornitori_.begin(), fornitori_.end(), [](const Fornitore& a, const Fornitore& b) {
        if (const int c = text::compareNoCase(a.cognome, b.cognome)) return c < 0;
        if (const int c = text::compareNoCase(a.nome, b.nome)) return c < 0;
        // Namesakes are ordered by code downwards, so -1 comes before -2.
        return a.codice > b.codice;
    });
}

// Rereads the list after a change in the registry and selects the given code. An open edit is
// cancelled, not stored.
void TLibroFornitori::RileggiFornitori(int codice)
{
    if (!anagrafica_) return;
    if (stato_ != Stato::Browse) Annulla();
    const int prima = fornitore_;
    elencaFornitori();
    fornitore_ = -1;
    for (int i = 0; i < NumeroFornitori(); ++i)
        if (fornitori_[static_cast<std::size_t>(i)].codice == codice) fornitore_ = i;
    // When the code is gone, the selection stays at the same place in the list, limited to its new
    // length: with index 4 before and four suppliers left, it becomes 3. The check for an empty
    // list matters because clamp needs a valid interval.
    if (fornitore_ < 0 && !fornitori_.empty()) fornitore_ = std::clamp(prima, 0, NumeroFornitori() - 1);
    leggiFornitore();
    ricarica();
}

void TLibroFornitori::ImpostaD1(Date d1)
{
    if (stato_ != Stato::Browse) Registra();
    d1_ = d1;
    ricarica();
}

std::optional<engine::Bookmark> TLibroFornitori::BookmarkFornitore() const
{
    if (fornitore_ < 0) return std::nullopt;
    return fornitori_[static_cast<std::size_t>(fornitore_)].bookmark;
}

// Reads the supplier's rows afresh, whatever page or report filter is in use, and returns them
// oldest first with their bookmarks. The stable sort keeps rows of the same day in cursor order.
// It relies on the range already being that of the current supplier.
std::vector<TLibroFornitori::RigaContab> TLibroFornitori::RigheNelPeriodo()
{
    std::vector<RigaContab> righe;
    if (!contab_ || fornitore_ < 0) return righe;
    engine::Record r = contab_->makeRecord();
    (void)contab_->setToBegin();
    while (contab_->next(&r) == engine::rc::Ok) {
        if (!nelPeriodo(r)) continue;
        engine::Bookmark b;
        if (contab_->getBookmark(&b) == engine::rc::Ok) righe.push_back({r, b});
    }
    std::stable_sort(righe.begin(), righe.end(), [](const RigaContab& a, const RigaContab& b) {
        return GiornoDi(a.record) < GiornoDi(b.record);
    });
    return righe;
}

bool TLibroFornitori::leggiFornitore()
{
    // The record is emptied before reading, so that after a failed read CampoFornitore can't
    // answer with the previous supplier's data.
    recFornitore_ = anagrafica_->makeRecord();
    if (fornitore_ < 0) return false;
    if (anagrafica_->setToBookmark(fornitori_[fornitore_].bookmark) != engine::rc::Ok) return false;
    return anagrafica_->getRecord(&recFornitore_) == engine::rc::Ok;
}

// The same one-field key is both ends of the range, included on both sides, which leaves just the
// rows with this supplier's code. With no supplier selected the key is 0; caricaRighe,
// CalcolaTotali and RigheNelPeriodo check fornitore_ before reading.
bool TLibroFornitori::rangeFornitore()
{
    if (!contab_) return false;
    engine::Record k = contab_->makeRecord();
    (void)k.putInt(k.fieldNumber(kCodice), Codice());
    return contab_->setRange(&k, 1, true, &k, 1, true) == engine::rc::Ok;
}

// 0 means no supplier and can't be mistaken for one, since the list holds negative codes alone.
int TLibroFornitori::Codice() const
{
    return fornitore_ >= 0 ? fornitori_[fornitore_].codice : 0;
}

// Field number 0 means the name isn't in the table. Text and integer fields are returned as text;
// other types, like blanks, give an empty string.
std::string TLibroFornitori::CampoFornitore(std::string_view nome) const
{
    if (fornitore_ < 0 || recFornitore_.fieldNumber(nome) == 0) return {};
    return testoDi([&]() -> report::Value {
        const engine::Value v = recFornitore_.value(recFornitore_.fieldNumber(nome));
        if (const auto* t = std::get_if<std::string>(&v)) return *t;
        if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
        return {};
    }());
}

bool TLibroFornitori::VaiAFornitore(int indice)
{
    if (indice < 0 || indice >= NumeroFornitori() || !anagrafica_) return false;
    // An edit belongs to the current supplier, so it is stored before moving. If that fails the
    // move is refused and the edit stays open.
    if (stato_ != Stato::Browse && !Registra()) return false;
    const ui::WaitCursor attesa;
    fornitore_ = indice;
    leggiFornitore();
    ricarica();
    return true;
}

// Full refresh after a change of supplier, period or data. The range comes first because both
// later steps read through it. A riga of 0 means no row to return to, and the newest is selected.
void TLibroFornitori::ricarica(std::int64_t riga)
{
    rangeFornitore();
    CalcolaTotali();
    caricaRighe(riga);
    if (riga == 0) righe_->last();
    cambiato();
}

bool TLibroFornitori::VaiACodice(int codice)
{
    for (int i = 0; i < NumeroFornitori(); ++i)
        if (fornitori_[i].codice == codice) return VaiAFornitore(i);
    return false;
}

// The period has a first day, included, and no end. A row without a valid date is outside it, so
// it appears neither in the grid nor in the totals.
bool TLibroFornitori::nelPeriodo(const engine::Record& r) const
{
    const auto d = data(r, kData);
    return d && *d >= d1_;
}

// Paid documents drop out of the documents page while soloDaPagare_ is set; the other pages ignore
// that flag.
bool TLibroFornitori::NellaPagina(int t) const
{
    switch (pagina_) {
    case Pagina::Documenti:
        return t == tipo::DaPagare || (!soloDaPagare_ && t == tipo::Pagata);
    case Pagina::Pagamenti:
        return t == tipo::Pagamento;
    case Pagina::Scadenze:
        return t == tipo::Rata;
    }
    return false;
}

// While a report filter is set it replaces the page in view. Its documents include the paid ones
// even when soloDaPagare_ hides them on screen.
bool TLibroFornitori::nelFiltro(int t) const
{
    if (!filtroReport_) return NellaPagina(t);
    switch (*filtroReport_) {
    case Pagina::Documenti:
        return t == tipo::DaPagare || t == tipo::Pagata;
    case Pagina::Pagamenti:
        return t == tipo::Pagamento;
    case Pagina::Scadenze:
        return t == tipo::Rata;
    }
    return false;
}

// Lets a report use righe_ with its own choice of rows, then puts the grid back. onRighe is called
// when the filter is removed, not when one is set, apart from the call made by storing an open
// edit.
void TLibroFornitori::ImpostaFiltroReport(std::optional<Pagina> pagina)
{
    if (pagina == filtroReport_) return;
    if (stato_ != Stato::Browse) Registra();
    // The position is saved just when going from no filter to a filter. Going from documents to
    // payments and then to none returns to the row selected before the documents filter. Storing
    // the edit comes earlier, because it reloads the rows and moves the position.
    if (!filtroReport_)
        rigaPrimaDelReport_ = RigaCorrente() >= 0 ? interoDi(righe_->value("RowId")).value_or(0) : 0;
    filtroReport_ = pagina;
    if (pagina) {
        caricaRighe();
        return;
    }
    caricaRighe(rigaPrimaDelReport_);
    if (rigaPrimaDelReport_ == 0) righe_->last();
    cambiato();
}

// A blank currency in the ledger means lire, so it is made explicit as "L" for the converter.
std::string TLibroFornitori::valutaDi(const engine::Record& r) const
{
    const std::string v = plugins::TestoCampo(r, kValuta);
    return v.empty() ? std::string("L") : v;
}

// Converts one amount on its own, for the grid columns, while totaleInVista converts a sum once. A
// blank or unreadable amount gives zero.
Money TLibroFornitori::importoInVista(const engine::Record& r, int n) const
{
    double v = 0;
    bool vuoto = false;
    if (r.getDouble(n, &v, &vuoto) != engine::rc::Ok || vuoto) return {};
    const Money m = Money::fromDouble(v);
    return ambiente_.cvt ? ambiente_.cvt->ConvertiSingolPrezzo(m, valutaDi(r)) : m;
}

// Fills righe_ and lette_ from the current range. Rows are collected and sorted first and added
// afterwards, because both containers must end up in the same date order. It neither sets the
// range nor updates the totals, and it leaves onRighe to the caller.
void TLibroFornitori::caricaRighe(std::int64_t rigaDaTenere)
{
    if (ambiente_.cvt && ambiente_.cvt->CurrentFormat() != valutaRighe_) nuovaTabellaRighe();
    report::MemTable& t = *righe_;
    t.DisableControls();
    t.emptyTable();
    lette_.clear();
    if (contab_ && fornitore_ >= 0) {
        std::vector<std::pair<engine::Record, engine::Bookmark>> righe;
        engine::Record r = contab_->makeRecord();
        (void)contab_->setToBegin();
        while (contab_->next(&r) == engine::rc::Ok) {
            if (!nelPeriodo(r) || !nelFiltro(static_cast<int>(plugins::InteroCampo(r, kTipo, -1)))) continue;
            engine::Bookmark b;
            if (contab_->getBookmark(&b) != engine::rc::Ok) continue;
            righe.emplace_back(r, b);
        }
        // oldest first, so that the last row is the newest
        std::stable_sort(righe.begin(), righe.end(),
                         [](const auto& a, const auto& b) { return GiornoDi(a.first) < GiornoDi(b.first); });
        for (auto& [rec, b] : righe) {
            t.append();
            t.set("RowId", b.rowid);
            for (const auto& c : kTesti) {
                const int n = rec.fieldNumber(c.nome);
                switch (c.tipo) {
                case FieldType::Integer: {
                    std::int64_t v = 0;
                    bool vuoto = false;
                    if (rec.getInt64(n, &v, &vuoto) == engine::rc::Ok && !vuoto) t.set(c.nome, v);
                    break;
                }
                case FieldType::Date:
                    if (const auto d = data(rec, c.nome)) t.set(c.nome, *d);
                    break;
                case FieldType::Logical:
                    t.set(c.nome, plugins::LogicoCampo(rec, c.nome));
                    break;
                default:
                    t.set(c.nome, plugins::TestoCampo(rec, c.nome));
                }
            }
            for (std::string_view c : kImporti)
                t.set(c, importoInVista(rec, rec.fieldNumber(c)));
            t.post();
            // Added together with the posted row, so that position i in righe_ is position i in
            // lette_. Modifica, RecordCorrente and TotImporto depend on this match.
            lette_.push_back(std::move(rec));
        }
        // Without a row to return to, the position is left to the caller, which usually goes to
        // the last row.
        if (rigaDaTenere != 0) t.locate("RowId", {rigaDaTenere});
    }
    t.EnableControls();
}

// Rereads the rows but not the totals, keeping the selected row by its RowId. Changes that affect
// amounts go through ricarica instead.
void TLibroFornitori::Aggiorna()
{
    const std::int64_t tieni = RigaCorrente() >= 0 ? interoDi(righe_->value("RowId")).value_or(0) : 0;
    caricaRighe(tieni);
    if (tieni == 0) righe_->last();
    cambiato();
}

void TLibroFornitori::VaiARiga(int pos)
{
    righe_->moveTo(pos);
    cambiato();
}

// While a row is being edited the answer comes from buffer_, so it follows unsaved changes;
// otherwise it comes from the selected grid row. CorrentePagato, CorrenteInScadenza and
// NumeroCorrente choose their source the same way.
std::optional<int> TLibroFornitori::TipoCorrente() const
{
    if (stato_ != Stato::Browse) return static_cast<int>(plugins::InteroCampo(buffer_, kTipo, -1));
    if (righe_->recNo() < 0) return std::nullopt;
    const auto v = interoDi(righe_->value("Tipo"));
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

bool TLibroFornitori::CorrentePagato() const
{
    if (stato_ != Stato::Browse) return plugins::LogicoCampo(buffer_, kPagato);
    return righe_->recNo() >= 0 && veroDi(righe_->value("Pagato"));
}

bool TLibroFornitori::CorrenteInScadenza() const
{
    if (stato_ != Stato::Browse) return plugins::LogicoCampo(buffer_, kInScadenza);
    return righe_->recNo() >= 0 && veroDi(righe_->value("InScadenza"));
}

std::string TLibroFornitori::NumeroCorrente() const
{
    if (stato_ != Stato::Browse) return plugins::TestoCampo(buffer_, kNumero);
    return righe_->recNo() >= 0 ? righe_->text("Numero") : std::string();
}

// An open edit is stored while the old page is still set, since it was begun there and Registra
// reloads the rows of the page in view.
void TLibroFornitori::ImpostaPagina(Pagina pagina)
{
    if (stato_ != Stato::Browse) Registra();
    pagina_ = pagina;
    caricaRighe();
    righe_->last();
    cambiato();
}

// The flag is kept even when another page is in view, and takes effect when the documents are next
// loaded.
void TLibroFornitori::ImpostaSoloDaPagare(bool solo)
{
    soloDaPagare_ = solo;
    if (pagina_ != Pagina::Documenti) return;
    if (stato_ != Stato::Browse) Registra();
    caricaRighe();
    righe_->last();
    cambiato();
}

// Sums the supplier's rows in the display currency. A document of 100 with 22 of ImportoIva adds
// 122 to TotFatturato, a payment of 50 adds 50 to TotPagato, and an unpaid instalment of 72 adds
// 72 to TotInScadenza. The balance is 122 - 50 = 72: instalments don't enter it, as they split an
// amount already counted with its document.
void TLibroFornitori::CalcolaTotali()
{
    TotFatturato = TotPagato = TotInScadenza = Money();
    const char sigla = ambiente_.cvt ? ambiente_.cvt->GetSiglaCurFormat() : 'E';
    if (contab_ && fornitore_ >= 0) {
        // every row of the supplier in the period, whatever page is in view
        engine::Record r = contab_->makeRecord();
        (void)contab_->setToBegin();
        while (contab_->next(&r) == engine::rc::Ok) {
            if (!nelPeriodo(r)) continue;
            const int t = static_cast<int>(plugins::InteroCampo(r, kTipo, -1));
            Money a = plugins::ImportoCampo(r, kImporto);
            // Instalments count by "Importo" alone; the three other amounts are added for the
            // remaining types.
            if (t != tipo::Rata)
                a += plugins::ImportoCampo(r, kTasse) + plugins::ImportoCampo(r, kIva) +
                     plugins::ImportoCampo(r, kRA);
            // Converted after adding, so the row's sum is converted once and not amount by amount.
            a = totaleInVista(a, r);
            if (t == tipo::Rata) {
                if (!plugins::LogicoCampo(r, kPagato)) TotInScadenza += a;
            } else if (t == tipo::Pagamento) {
                TotPagato += a;
            } else if (t == tipo::Pagata || t == tipo::DaPagare) {
                TotFatturato += a;
            }
        }
    }
    // The totals table holds a single row, emptied and written again at each calculation.
    dxMemDataTot.emptyTable();
    dxMemDataTot.append();
    dxMemDataTot.set("Valuta", std::string(1, sigla));
    dxMemDataTot.set("Fatturato", TotFatturato);
    dxMemDataTot.set("Pagato", TotPagato);
    dxMemDataTot.set("InScadenza", TotInScadenza);
    dxMemDataTot.set("Saldo", TotFatturato - TotPagato);
    dxMemDataTot.post();
}

// With a rate of 1936.27 lire per euro, 193627 lire shown in euro become 100, and 100 euro shown
// in lire become 193627. The amount is returned unchanged when the currencies match, when the rate
// isn't positive, or when the division gives no result.
Money TLibroFornitori::totaleInVista(Money a, const engine::Record& r) const
{
    const char sigla = ambiente_.cvt ? ambiente_.cvt->GetSiglaCurFormat() : 'E';
    const Money cambio = ambiente_.cvt ? ambiente_.cvt->Rate() : Money::fromUnits(19362700);
    const char valuta = report::TEuroFieldCvt::isEuro(valutaDi(r)) ? 'E' : 'L';
    if (valuta == sigla || cambio.units() <= 0) return a;
    return sigla == 'E' ? a.dividedBy(cambio).value_or(a) : a.times(cambio);
}

// The position is that of a grid row, used directly on lette_. The amounts are summed in the row's
// own currency and then converted once.
std::optional<Money> TLibroFornitori::TotImporto(int pos) const
{
    if (pos < 0 || pos >= static_cast<int>(lette_.size())) return std::nullopt;
    const engine::Record& r = lette_[static_cast<std::size_t>(pos)];
    return totaleInVista(plugins::ImportoCampo(r, kImporto) + plugins::ImportoCampo(r, kTasse) +
                             plugins::ImportoCampo(r, kRA) + plugins::ImportoCampo(r, kIva),
                         r);
}

// Prepares a new row in buffer_ alone; nothing reaches the table until Registra or
// RegistraPagamento. The record is initialised before the fields are set, so the values put here
// prevail over the table's defaults.
bool TLibroFornitori::Nuova()
{
    if (!contab_ || fornitore_ < 0) return false;
    if (stato_ != Stato::Browse && !Registra()) return false;
    buffer_ = contab_->makeRecord();
    (void)contab_->init(&buffer_);
    // The clock can be supplied through ambiente_; the system clock is used otherwise. The same
    // instant gives both the row's date and its currency.
    const auto adesso = ambiente_.adesso ? ambiente_.adesso() : std::chrono::system_clock::now();
    const std::time_t tt = std::chrono::system_clock::to_time_t(adesso);
    std::tm locale{};
    localtime_r(&tt, &locale);
    (void)buffer_.putDate(
        campo(kData),
        static_cast<std::int32_t>(dbkit::TData::fromDayMonthYear(static_cast<unsigned>(locale.tm_mday),
                                                                 static_cast<unsigned>(locale.tm_mon + 1),
                                                                 static_cast<unsigned>(locale.tm_year + 1900))
                                      .toEngineDate()));
    (void)buffer_.putInt(campo(kCodice), Codice());
    (void)buffer_.putInt(campo(kCartella), 0);
    (void)buffer_.putDouble(campo(kImporto), 0);
    // After the changeover new rows are in euro even when the display is in lire. Before it the
    // display decides: in June 2001 a euro display gives "E", and a lire display gives the blank
    // that stands for lire.
    const bool euro = DopoIlCambioEuro(adesso) || (ambiente_.cvt && ambiente_.cvt->CurrentFormat() ==
                                                                        report::TEuroFieldCvt::Valuta::Euro);
    const std::string valuta = euro ? "E" : "";
    if (euro) (void)buffer_.putString(campo(kValuta), valuta);
    (void)buffer_.putBool(campo(kPagato), false);
    switch (pagina_) {
    case Pagina::Documenti:
        (void)buffer_.putBool(campo(kInScadenza), false);
        (void)buffer_.putString(campo("DescrMov"), "Fattura");
        (void)buffer_.putInt(campo(kTipo), TagPagina(pagina_));
        break;
    case Pagina::Pagamenti: {
        // the supplier's default account and cash or bank (kept in its "Grafico")
        const std::string conto = CampoFornitore("Conto");
        if (!conto.empty()) (void)buffer_.putString(campo("Conto"), conto);
        const std::string cassa(text::trim(CampoFornitore("Grafico")));
        // The supplier's value is text while "Cassa Banca" is an integer field. If the engine
        // refuses the text, the field is blanked and the payment can still be entered.
        if (!cassa.empty() && buffer_.putString(campo("Cassa Banca"), cassa) != engine::rc::Ok)
            (void)buffer_.putBlank(campo("Cassa Banca"));
        (void)buffer_.putInt(campo(kTipo), TagPagina(pagina_));
        break;
    }
    case Pagina::Scadenze:
        break;
    }
    stato_ = Stato::Insert;
    inModifica_.reset();
    if (ambiente_.valutaDocumento) ambiente_.valutaDocumento(valuta);
    return true;
}

// Opens the selected row for editing under a write lock, so that two workstations can't change it
// together. The data is read again with the lock, not taken from the grid, which may be old. When
// an edit or insertion is already open it answers true and leaves it as it is.
bool TLibroFornitori::Modifica()
{
    if (stato_ != Stato::Browse) return true;
    const int pos = righe_->recNo();
    if (!contab_ || pos < 0 || pos >= static_cast<int>(lette_.size())) return false;
    const auto id = interoDi(righe_->value("RowId"));
    if (!id) return false;
    const engine::Bookmark b{*id, true};
    engine::Record fresca = contab_->makeRecord();
    engine::Result esito = contab_->setToBookmark(b);
    if (esito == engine::rc::Ok) esito = contab_->getRecord(&fresca, engine::LockType::Write);
    if (esito == engine::rc::LockedByOther) {
        ui::messageBox("Il documento è in uso da " + ChiLoTiene() +
                           ".\nRiprovare quando sarà stato liberato.",
                       "Documento in uso", ui::Icon::Warning);
        return false;
    }
    // The row vanished after the grid was loaded, so the grid is reread to drop it.
    if (esito == engine::rc::RecordNotFound) {
        ui::messageBox("Il documento è stato eliminato da un'altra postazione.", "Attenzione",
                       ui::Icon::Warning);
        Aggiorna();
        return false;
    }
    if (esito != engine::rc::Ok && esito != engine::rc::AlreadyLocked) {
        dbkit::ChkRslt(esito, percorso_);
        return false;
    }
    // lette_ holds the row as the user sees it. A difference means someone stored a change since
    // then: the user is told, the grid is reloaded, and editing goes on from the new values.
    if (!stesseValori(fresca, lette_[static_cast<std::size_t>(pos)])) {
        ui::messageBox("Il documento è stato modificato da un'altra postazione: si modificano i dati "
                       "aggiornati.",
                       "Attenzione", ui::Icon::Information);
        lette_[static_cast<std::size_t>(pos)] = fresca;
        caricaRighe(*id);
        cambiato();
    }
    buffer_ = std::move(fresca);
    // Kept because later reads move the cursor off the row; Registra, Annulla and EliminaConRate
    // use it to come back.
    inModifica_ = b;
    stato_ = Stato::Edit;
    return true;
}

// Refused outside an edit, for an unknown field name, or when the engine rejects the value; the
// caller learns this from the result alone.
bool TLibroFornitori::Imposta(std::string_view nome, const engine::Value& valore)
{
    if (stato_ == Stato::Browse) return false;
    const int n = campo(nome);
    return n != 0 && buffer_.put(n, valore) == engine::rc::Ok;
}

engine::Value TLibroFornitori::Valore(std::string_view nome) const
{
    const int n = campo(nome);
    return n != 0 ? buffer_.value(n) : engine::Value{};
}

// Stores the open edit and selects the stored row. With nothing open it answers true, so callers
// can use it before moving on. On failure the state and buffer_ are left as they are, so the user
// can correct the data and try again, or cancel.
bool TLibroFornitori::Registra()
{
    if (stato_ == Stato::Browse) return true;
    // lire are stored as an empty currency
    if (plugins::TestoCampo(buffer_, kValuta) == "L") (void)buffer_.putBlank(campo(kValuta));
    engine::Result esito = engine::rc::Ok;
    if (stato_ == Stato::Insert) {
        esito = contab_->insert(buffer_);
    } else {
        esito = contab_->setToBookmark(*inModifica_);
        if (esito == engine::rc::Ok) esito = contab_->modify(buffer_, true);
    }
    if (dbkit::ChkRslt(esito, percorso_) != 0) return false;
    // Taken while the cursor is still on the stored row; ricarica moves it and then needs this row
    // id to select the row again.
    engine::Bookmark b;
    (void)contab_->getBookmark(&b);
    if (stato_ == Stato::Insert) {
        engine::Record nuova = contab_->makeRecord();
        // Read back from the table because Nuova doesn't put a value in "Auto".
        if (contab_->getRecord(&nuova) == engine::rc::Ok) ultimoAuto_ = plugins::InteroCampo(nuova, kAuto);
    }
    // The state must change before ricarica, which calls onRighe: a listener asking for the
    // current type or number would otherwise be answered from buffer_.
    stato_ = Stato::Browse;
    inModifica_.reset();
    ricarica(b.rowid);
    return true;
}

// The cursor goes back to the edited row before the lock is released, since it may have moved in
// the meantime. An insertion has no row in the table, so emptying the buffer is enough.
void TLibroFornitori::Annulla()
{
    if (stato_ == Stato::Edit && contab_ && inModifica_ &&
        contab_->setToBookmark(*inModifica_) == engine::rc::Ok)
        (void)contab_->releaseLock();
    stato_ = Stato::Browse;
    inModifica_.reset();
    if (contab_) buffer_ = contab_->makeRecord();
    cambiato();
}

// A row still being inserted isn't in the table, so deleting it just means dropping the buffer.
bool TLibroFornitori::Elimina()
{
    if (stato_ == Stato::Insert) {
        Annulla();
        return true;
    }
    return EliminaConRate(false);
}

// The pointer leads into lette_ and is valid until the rows are next loaded; copy the record to
// keep it longer.
const engine::Record* TLibroFornitori::RecordCorrente() const
{
    const int pos = righe_->recNo();
    if (pos < 0 || pos >= static_cast<int>(lette_.size())) return nullptr;
    return &lette_[static_cast<std::size_t>(pos)];
}

std::optional<std::int64_t> TLibroFornitori::AutoCorrente() const
{
    const engine::Record* r = RecordCorrente();
    if (!r) return std::nullopt;
    return plugins::InteroCampo(*r, kAuto);
}

// Searches the rows loaded in the grid, so a row outside the page, the filter or the period isn't
// found and the position stays where it was.
bool TLibroFornitori::VaiAAuto(std::int64_t id)
{
    for (std::size_t i = 0; i < lette_.size(); ++i)
        if (plugins::InteroCampo(lette_[i], kAuto) == id) {
            VaiARiga(static_cast<int>(i));
            return true;
        }
    return false;
}

// Scans the supplier's whole range, whatever the period and page, so it finds rows the grid
// doesn't show. The bookmark is written when the row is found and left alone otherwise. The scan
// moves the cursor.
std::optional<engine::Record> TLibroFornitori::LeggiAuto(std::int64_t id, engine::Bookmark* bookmark)
{
    if (!contab_) return std::nullopt;
    engine::Record r = contab_->makeRecord();
    (void)contab_->setToBegin();
    while (contab_->next(&r) == engine::rc::Ok)
        if (plugins::InteroCampo(r, kAuto) == id) {
            if (bookmark) (void)contab_->getBookmark(bookmark);
            return r;
        }
    return std::nullopt;
}

// Stores the payment prepared by Nuova together with its effect on the document, which
// ConfermaPagamento handles. It works on an insertion alone.
bool TLibroFornitori::RegistraPagamento(std::int64_t idDocumento, plugins::Chiusura chiusura,
                                        std::optional<engine::Bookmark> rata)
{
    if (stato_ != Stato::Insert || !contab_ || !ambiente_.sessione) return false;
    if (plugins::TestoCampo(buffer_, kValuta) == "L") (void)buffer_.putBlank(campo(kValuta));
    const engine::Result esito =
        plugins::ConfermaPagamento(*ambiente_.sessione, *contab_, buffer_, idDocumento, chiusura, rata);
    if (esito != engine::rc::Ok) {
        if (esito == engine::rc::RecordNotFound)
            ui::messageBox(
                "Il documento da pagare non è più presente o risulta già pagato: il pagamento non è "
                "stato registrato.",
                "Attenzione", ui::Icon::Warning);
        else if (esito == engine::rc::LockedByOther)
            ui::messageBox(
                "Il pagamento non è stato registrato: il documento o una sua scadenza è in uso da " +
                    ChiLoTiene() + ".\nRiprovare quando sarà stato liberato.",
                "Documento in uso", ui::Icon::Warning);
        else
            dbkit::ChkRslt(esito, percorso_);
        // Unlike Registra, a failure here discards the prepared payment. The rows are then
        // reloaded, because the document or its instalments may have been changed elsewhere.
        Annulla();
        ricarica();
        return false;
    }
    stato_ = Stato::Browse;
    inModifica_.reset();
    ricarica();
    return true;
}

// Deletes the selected row and, on request, the instalments tied to its "Auto", in one
// transaction. A row being inserted must not come here, as it has no bookmark in inModifica_;
// Elimina deals with that case.
bool TLibroFornitori::EliminaConRate(bool conRate)
{
    // Read before Modifica, which may reload the rows and move the selection.
    const auto id = AutoCorrente();
    if (!id || !contab_ || !ambiente_.sessione) return false;
    // Locks the row and shows the messages for a row in use or already gone, so the deletion
    // starts from a row held by this workstation.
    if (!Modifica()) return false;
    engine::Result esito = engine::rc::Ok;
    {
        // Each step runs if the one before succeeded, so commit is reached when the row and the
        // requested instalments are both gone. The block ends the transaction before Annulla
        // returns to the row and releases its lock.
        engine::Transaction t(*ambiente_.sessione, {contab_.get()});
        esito = t.result();
        if (esito == engine::rc::Ok) esito = contab_->setToBookmark(*inModifica_);
        if (esito == engine::rc::Ok) esito = contab_->remove();
        if (esito == engine::rc::Ok && conRate)
            esito = plugins::EliminaRate(*ambiente_.sessione, *contab_, *id);
        if (esito == engine::rc::Ok) esito = t.commit();
    }
    if (dbkit::ChkRslt(esito, percorso_) != 0) {
        Annulla();
        return false;
    }
    stato_ = Stato::Browse;
    inModifica_.reset();
    ricarica();
    return true;
}

// Writes the account on every row now in the grid, so the page, the period and any report filter
// decide which ones change. It is one transaction: a failure on one row stops the loop and skips
// the commit.
bool TLibroFornitori::CambiaConto(const std::string& conto)
{
    if (!contab_ || !ambiente_.sessione || stato_ != Stato::Browse) return false;
    engine::Result esito = engine::rc::Ok;
    {
        engine::Transaction t(*ambiente_.sessione, {contab_.get()});
        esito = t.result();
        for (int i = 0; esito == engine::rc::Ok && i < righe_->recordCount(); ++i) {
            const auto id = interoDi(righe_->valueAt(i, righe_->fieldIndex("RowId")));
            if (!id) continue;
            // Read again from the table, so that the other fields are written back with their
            // current values and not with those of the grid.
            engine::Record r = contab_->makeRecord();
            esito = contab_->setToBookmark(engine::Bookmark{*id, true});
            if (esito == engine::rc::Ok) esito = contab_->getRecord(&r);
            if (esito == engine::rc::Ok) esito = r.putString(r.fieldNumber("Conto"), conto);
            if (esito == engine::rc::Ok) esito = contab_->modify(r);
        }
        if (esito == engine::rc::Ok) esito = t.commit();
    }
    if (esito == engine::rc::LockedByOther) {
        ui::messageBox("Il conto non è stato cambiato: un pagamento è in uso da " + ChiLoTiene() + ".",
                       "Documento in uso", ui::Icon::Warning);
        return false;
    }
    if (dbkit::ChkRslt(esito, percorso_) != 0) return false;
    // Rereading the rows is enough, because the totals don't depend on the account.
    Aggiorna();
    return true;
}

// Changes the flag on a row known by its "Auto", which needn't be visible in the grid but must
// belong to the current supplier, since LeggiAuto searches that range.
bool TLibroFornitori::SegnaInScadenza(std::int64_t id, bool inScadenza)
{
    if (!contab_ || stato_ != Stato::Browse) return false;
    engine::Bookmark b;
    if (!LeggiAuto(id, &b)) return false;
    engine::Record r = contab_->makeRecord();
    engine::Result esito = contab_->setToBookmark(b);
    if (esito == engine::rc::Ok) esito = contab_->getRecord(&r, engine::LockType::Write);
    // A lock this workstation already holds serves as well as a new one.
    if (esito == engine::rc::AlreadyLocked) esito = engine::rc::Ok;
    if (esito == engine::rc::Ok) esito = r.putBool(r.fieldNumber(kInScadenza), inScadenza);
    if (esito == engine::rc::Ok) esito = contab_->modify(r, true);
    if (esito != engine::rc::Ok) (void)contab_->releaseLock();
    if (dbkit::ChkRslt(esito, percorso_) != 0) return false;
    // The selection is kept by "Auto" and read before the reload empties lette_. If that row is no
    // longer in view, the newest one is selected.
    const auto tieni = AutoCorrente();
    rangeFornitore();
    CalcolaTotali();
    caricaRighe();
    if (!tieni || !VaiAAuto(*tieni)) righe_->last();
    cambiato();
    return true;
}

} // namespace clinora::suppliers
