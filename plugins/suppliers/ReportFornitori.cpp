/*
 * Runs the supplier report for preview, paper, PDF and the designer, and manages the stored
 * definitions it can use. The public runs go through ConDati, which switches the converter to
 * print mode, works out the totals, builds the data and puts the ledger's view back afterwards.
 * While a report runs, the start of a band switches the kind of rows in the ledger, and the
 * accounting source picks them up when it is next opened. The definition used is the one last
 * loaded or saved; without a readable one, the built-in layout takes its place.
 */
#include "plugins/suppliers/ReportFornitori.h"

#include "platform/engine/Record.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"
#include "plugins/common/StampaReport.h"

#include <QPrinter>

namespace clinora::suppliers {

namespace {

using report::FieldDef;
using report::FieldType;

// Copies byte for byte with the length kept, so zero bytes survive; DefinizioneReport turns the
// string back into bytes the same way.
std::string inTesto(const report::Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// The current supplier's registry row as a one-row table (no row without a supplier): its texts,
// numbers, dates and flags.
std::unique_ptr<report::MemTable> tabellaFornitore(const engine::Record* r)
{
    // Without a record the table has no fields either, not just no rows.
    auto t = std::make_unique<report::MemTable>();
    if (!r) return t;
    // Remembers the engine's field number beside the chosen type: skipped fields make the two
    // numberings differ. If engine field 2 is a picture, engine field 3 becomes the table's second
    // column.
    std::vector<std::pair<int, FieldType>> campi;
    // Engine fields are numbered from 1, so the last one is fieldCount() itself.
    for (int n = 1; n <= r->fieldCount(); ++n) {
        const engine::FieldDesc* f = r->field(n);
        if (!f) continue;
        std::optional<FieldType> tipo;
        switch (f->type) {
        case engine::FieldType::Alpha:
            tipo = FieldType::Text;
            break;
        case engine::FieldType::Short:
        case engine::FieldType::Long:
        case engine::FieldType::Autoinc:
            tipo = FieldType::Integer;
            break;
        case engine::FieldType::Number:
        case engine::FieldType::Money:
            tipo = FieldType::Money;
            break;
        case engine::FieldType::Date:
            tipo = FieldType::Date;
            break;
        case engine::FieldType::Logical:
            tipo = FieldType::Logical;
            break;
        default:
            break; // pictures, notes and times have no place in a heading
        }
        if (!tipo) continue;
        // Only text columns carry a width; the others pass 0.
        t->addField(FieldDef(f->name, *tipo, *tipo == FieldType::Text ? f->width : 0));
        campi.emplace_back(n, *tipo);
    }
    // The row is added after the columns are complete, then filled in a second pass over `campi`.
    t->append();
    for (const auto& [n, tipo] : campi) {
        // A blank stays unset in the table, so the report can tell it from a zero, a false or an
        // empty text.
        if (r->isBlank(n)) continue;
        const std::string& nome = r->field(n)->name;
        switch (tipo) {
        case FieldType::Text: {
            std::string v;
            if (r->getString(n, &v) == engine::rc::Ok) t->set(nome, v);
            break;
        }
        case FieldType::Integer: {
            std::int64_t v = 0;
            if (r->getInt64(n, &v) == engine::rc::Ok) t->set(nome, v);
            break;
        }
        case FieldType::Money: {
            double v = 0;
            if (r->getDouble(n, &v) == engine::rc::Ok) t->set(nome, report::Money::fromDouble(v));
            break;
        }
        case FieldType::Date: {
            std::int32_t g = 0;
            // A day that DataMotore cannot turn into a date leaves the field blank, as a failed
            // read does for the other types.
            if (r->getDate(n, &g) == engine::rc::Ok)
                if (const auto d = DataMotore(g)) t->set(nome, *d);
            break;
        }
        case FieldType::Logical: {
            bool v = false;
            if (r->getBool(n, &v) == engine::rc::Ok) t->set(nome, v);
            break;
        }
        }
    }
    t->post();
    return t;
}

// The supplier's accounting rows as the ledger holds them at each open: a band's start event may have
// switched their kind.
class SorgenteContab : public report::RowSource
{
public:
    // Opening here fills `righe_` from the start, which is why the accessors below use it
    // unchecked.
    explicit SorgenteContab(TLibroFornitori& libro) : libro_(libro) { open(); }
    void open() override
    {
        // Asks the ledger for its table again instead of keeping the old one, because the ledger
        // may have replaced it; the former wrapper is destroyed first.
        righe_.emplace(libro_.Righe());
        righe_->open();
    }
    int fieldCount() const override { return righe_->fieldCount(); }
    FieldDef fieldDef(int index) const override { return righe_->fieldDef(index); }
    int fieldIndex(std::string_view name) const override { return righe_->fieldIndex(name); }
    int rowCount() const override { return righe_->rowCount(); }
    report::Value value(int row, int field) const override { return righe_->value(row, field); }
    std::string text(int row, int field) const override { return righe_->text(row, field); }
    // Turns a row number of the report into a position in the ledger's table, the index that
    // TotImporto expects.
    int position(int row) const { return righe_->position(row); }

private:
    TLibroFornitori& libro_;
    std::optional<report::TableSource> righe_;
};

// The names have to match the sections of the default layout. Another band gives nothing and
// leaves the ledger's filter as it is, so page headers or footers do not disturb the rows being
// printed.
std::optional<Pagina> paginaDellaBanda(std::string_view banda)
{
    if (text::equalsNoCase(banda, "Fatture")) return Pagina::Documenti;
    if (text::equalsNoCase(banda, "Pagamenti")) return Pagina::Pagamenti;
    if (text::equalsNoCase(banda, "Scadenze")) return Pagina::Scadenze;
    return std::nullopt;
}

} // namespace

// The sources, variables and events of one run, alive as long as the run.
struct TReportFornitori::Dati
{
    // The callbacks keep `this` or a reference to the ledger, so the object has to stay in place
    // and the ledger has to outlive it. The totals are read here once, which is why CalcolaTotali
    // has to run before construction.
    explicit Dati(TLibroFornitori& libro)
        : contab(libro),
          fornitore(tabellaFornitore(libro.BookmarkFornitore() ? &libro.RecordFornitore() : nullptr)),
          an(*fornitore)
    {
        dati.addSource("QueryAn", an);
        dati.addSource("QueryContab", contab);
        // the totals of the period shown; the balance is the report's to work out, if it wants it
        dati.setVariable("Fatturato", libro.TotFatturato);
        dati.setVariable("Pagato", libro.TotPagato);
        dati.setVariable("InScadenza", libro.TotInScadenza);
        // Answers only TotImporto, worked out for the accounting row being printed. Other names,
        // no current row, or a row the ledger no longer has give nothing.
        dati.getValue = [this, &libro](std::string_view nome,
                                       const report::CurrentRows& righe) -> std::optional<report::Value> {
            if (!text::equalsNoCase(nome, "TotImporto")) return std::nullopt;
            const int riga = righe.row("QueryContab");
            if (riga < 0) return std::nullopt;
            const auto totale = libro.TotImporto(contab.position(riga));
            if (!totale) return std::nullopt;
            return report::Value(*totale);
        };
        dati.onBand = [&libro](const report::BandEvent& e) {
            // Acting at the start lets the new filter take effect before the band's rows are
            // opened; other phases must not change it halfway through.
            if (e.phase != report::BandEvent::Phase::Start) return;
            if (const auto pagina = paginaDellaBanda(e.band.name)) libro.ImpostaFiltroReport(pagina);
        };
        // Gives the page its own rows back as soon as the document is complete; ConDati does so
        // again at the end, for runs that stop early.
        dati.onDocumentEnd = [&libro] { libro.ImpostaFiltroReport(std::nullopt); };
    }

    SorgenteContab contab;
    // Declared before `an`, which is built over this table: members are initialised in this order
    // and destroyed in reverse, so the source goes before the table it reads.
    std::unique_ptr<report::MemTable> fornitore;
    report::TableSource an;
    report::ReportData dati;
};

TReportFornitori::TReportFornitori(TLibroFornitori& libro, report::TEuroFieldCvt& cvt,
                                   engine::Session* sessione, const std::filesystem::path& cartellaReport)
    : libro_(libro), cvt_(cvt)
{
    // Without a session there is no archive: the list of names stays empty and the built-in layout
    // is used.
    if (sessione)
        archivio_ = std::make_unique<plugins::TArchivioReport>(*sessione, path::toStored(cartellaReport),
                                                               plugins::kTabellaReportFornitori);
    ElencaReport();
}

TReportFornitori::~TReportFornitori() = default;

// Lists the names stored for `tipo` and selects the first, or -1 when there are none. It loads no
// definition; CaricaReport does that.
void TReportFornitori::ElencaReport(std::string_view tipo)
{
    tipo_ = std::string(tipo);
    nomi_ = archivio_ ? archivio_->Nomi(tipo_) : std::vector<std::string>{};
    scelto_ = nomi_.empty() ? -1 : 0;
    if (onElenco) onElenco();
}

void TReportFornitori::CaricaReport(int indice)
{
    const int righe = static_cast<int>(nomi_.size());
    if (!archivio_ || righe == 0 || indice < 0 || indice >= righe) return;
    scelto_ = indice;
    const std::string nome = nomi_[static_cast<std::size_t>(indice)];
    auto definizione =
        plugins::CaricaReportArchiviato(*archivio_, tipo_, nome, [this] { return DefinizionePredefinita(); });
    // When no definition comes back, the one loaded before stays in use together with its name.
    if (!definizione) return;
    nome_ = nome;
    definizione_ = std::move(*definizione);
}

void TReportFornitori::ElencoReport(ui::Owner proprietario)
{
    if (!TabellaAperta()) return;
    // Saved because ElencaReport puts the selection back to the first name.
    const int indice = scelto_;
    {
        TReportoElencoDlg dialogo(*archivio_, tipo_, proprietario);
        (void)ui::dialogs().run(dialogo); // its changes are in the table whatever the answer
    }
    ElencaReport(tipo_);
    if (nomi_.empty()) return;
    // Deletions in the dialog can leave the old index past the end. With three names and index 2,
    // deleting one leaves two names and the selection moves to 1.
    scelto_ = std::clamp(indice, 0, static_cast<int>(nomi_.size()) - 1);
    CaricaReport(scelto_);
    // ElencaReport has already told the listener, but with the first name selected; this second
    // call tells it the final selection.
    if (onElenco) onElenco();
}

report::ReportDefinition TReportFornitori::DefinizionePredefinita() const
{
    report::DefaultReportLayout layout;
    layout.type = std::string(kTipoReport);
    layout.heading = "Scheda fornitore [QueryAn.Cognome] [QueryAn.Nome]";
    layout.source = "QueryContab";
    // The fields come from the ledger's own table, so the layout offers the columns the rows
    // really have.
    const report::MemTable& righe = libro_.Righe();
    for (int i = 0; i < righe.fieldCount(); ++i)
        layout.fields.push_back(righe.field(i));
    const auto colonna = [](std::string campo, std::string titolo,
                            report::Footer piede = report::Footer::None) {
        report::GridColumn c(std::move(campo), std::move(titolo));
        c.footer = piede;
        return c;
    };
    layout.columns = {colonna("Data", "Data", report::Footer::Count),
                      colonna("Numero", "Numero"),
                      colonna("Descrizione", "Descrizione"),
                      colonna("Importo", "Imponibile", report::Footer::Sum),
                      colonna("ImportoRA", "Iva", report::Footer::Sum),
                      colonna("Importo Tasse", "Imp. Es. Iva", report::Footer::Sum),
                      colonna("ImportoIva", "Rit. Acc.", report::Footer::Sum),
                      colonna("Totale", "Totale", report::Footer::Sum),
                      colonna("Valuta", "V")};
    layout.variables = {"Fatturato", "Pagato", "InScadenza"};
    layout.headerVariable.clear();
    // These names become the bands that paginaDellaBanda recognises. One it did not know would
    // print with whatever kind of rows was last set.
    layout.sections = {"Fatture", "Pagamenti", "Scadenze"};
    report::ReportDefinition d = report::defaultDefinition(layout);
    d.name = std::string(kTipoReport);
    // documents, payments and due dates added up together would mean nothing: each band has its totals
    std::erase_if(d.bands, [](const report::ReportBand& b) { return b.kind == report::BandKind::Summary; });
    return d;
}

// Falls back to the built-in layout in two cases: nothing was loaded or saved, or the stored bytes
// do not read as a definition.
report::ReportDefinition TReportFornitori::DefinizioneReport() const
{
    if (definizione_.empty()) return DefinizionePredefinita();
    const report::Bytes bytes(definizione_.begin(), definizione_.end());
    // bytes not of ours were told when they were loaded: the default runs
    if (auto d = report::definitionFromBytes(bytes)) return std::move(*d);
    return DefinizionePredefinita();
}

// Lends `passo` data that is valid only during the call. `sospendi` keeps the grids still
// meanwhile, and `ignoraTotali` lets the run go on when the totals cannot be worked out.
// Exceptions are told here and not passed on, so callers have to preset a result that means
// failure.
void TReportFornitori::ConDati(const std::function<void(report::ReportData&)>& passo, bool sospendi,
                               bool ignoraTotali)
{
    // whatever happens below, the rows of the page in view and their display come back
    struct Ripristino
    {
        TLibroFornitori& libro;
        report::TEuroFieldCvt& cvt;
        bool sospesa;
        // Runs on a normal end and after an exception alike. The rows are restored while the grids
        // are still suspended, so they are enabled only on the final state.
        ~Ripristino()
        {
            libro.ImpostaFiltroReport(std::nullopt);
            cvt.SetPrintMode(false);
            if (sospesa) libro.Righe().EnableControls();
        }
    };
    if (sospendi) libro_.Righe().DisableControls();
    // Set before the totals are worked out, so that totals and rows are converted under the same
    // mode.
    cvt_.SetPrintMode(true);
    const Ripristino ripristino{libro_, cvt_, sospendi};
    try {
        try {
            libro_.CalcolaTotali();
        } catch (...) {
            // With `ignoraTotali` the run carries on with whatever the ledger's totals hold at
            // that point; otherwise the outer handler tells the error and `passo` is not called.
            if (!ignoraTotali) throw;
        }
        // Local to the try block, so the sources are gone before `ripristino` changes the ledger's
        // rows back.
        Dati dati(libro_);
        passo(dati.dati);
    } catch (...) {
        ui::reportCaught("Report", std::string(kTipoReport));
    }
}

bool TReportFornitori::Anteprima(ui::Owner proprietario)
{
    // Stays false when ConDati catches an exception before the preview returns.
    bool fatto = false;
    ConDati([&](report::ReportData& dati) {
        const report::ReportDefinition definizione = DefinizioneReport();
        report::PreviewOptions opzioni;
        opzioni.title = nome_.empty() ? std::string(kTipoReport) : nome_;
        opzioni.owner = proprietario;
        fatto = report::previewReport(definizione, dati, opzioni);
    });
    return fatto;
}

bool TReportFornitori::Stampa(ui::Owner proprietario)
{
    bool fatto = false;
    ConDati([&](report::ReportData& dati) {
        const report::ReportDefinition definizione = DefinizioneReport();
        QPrinter stampante(QPrinter::HighResolution);
        // Owned outside the callback, which hands back a bare pointer: the pages have to outlive
        // it until printing is over.
        std::unique_ptr<report::ReportPrintout> pagine;
        fatto = plugins::StampaReport(
            stampante,
            [&]() -> gdi::Printout* {
                pagine = std::make_unique<report::ReportPrintout>(definizione, dati);
                try {
                    pagine->prepare();
                } catch (const report::ReportError& e) {
                    // A report error is told with its own text and ends in a null printout; other
                    // exceptions go on to ConDati.
                    ui::messageBox(e.what(), "Errore", ui::Icon::Error, ui::Buttons::Ok, proprietario);
                    return nullptr;
                }
                return pagine.get();
            },
            proprietario, Stampanti);
    });
    return fatto;
}

gdi::PrintResult TReportFornitori::StampaPdf(const std::filesystem::path& file)
{
    gdi::PrintResult esito;
    // Preset because ConDati swallows exceptions: if the run breaks off before the assignment
    // below, the caller still gets an error text.
    esito.error = "Stampa non riuscita";
    ConDati(
        [&](report::ReportData& dati) { esito = report::printReportToPdf(DefinizioneReport(), dati, file); });
    return esito;
}

void TReportFornitori::Design(ui::Owner proprietario)
{
    // Passes true for both options: the grids are held still while the designer is open, and a
    // failure of the totals does not keep a layout from being edited.
    ConDati(
        [&](report::ReportData& dati) {
            report::DesignRequest richiesta;
            richiesta.definition = DefinizioneReport();
            richiesta.data = &dati;
            richiesta.title = nome_.empty() ? std::string(kTipoReport) : nome_;
            richiesta.owner = proprietario;
            // The designer gets false when nothing was saved, and sees a new name through the
            // reference.
            richiesta.save = [this, proprietario](report::ReportDefinition& definizione, bool conNome) {
                return SalvaReport(definizione, conNome, proprietario);
            };
            (void)report::designReport(richiesta);
        },
        true, true);
}

// Saves the definition and makes it the one in use. No name back means it was not saved, and what
// was in use stays; an empty name updates the definition but leaves the names and the selection
// alone.
bool TReportFornitori::SalvaReport(report::ReportDefinition& definizione, bool conNome,
                                   ui::Owner proprietario)
{
    const auto nome = plugins::SalvaReportArchiviato(
        archivio_.get(), tipo_, conNome, inTesto(report::definitionToBytes(definizione)), proprietario);
    if (!nome) return false;
    if (!nome->empty() && *nome != definizione.name) {
        // the name given on saving is the stored definition's own
        definizione.name = *nome;
        // The first save wrote the bytes with the old name inside, so they are made again and
        // stored. If "Base" is saved as "Riepilogo", the second write is the one that contains
        // "Riepilogo".
        if (!archivio_->Salva(tipo_, inTesto(report::definitionToBytes(definizione)))) return false;
    }
    // Taken after the renaming, so the next print or preview runs exactly what was stored.
    definizione_ = inTesto(report::definitionToBytes(definizione));
    if (!nome->empty()) {
        nome_ = *nome;
        nomi_.push_back(*nome);
        scelto_ = static_cast<int>(nomi_.size()) - 1;
        if (onElenco) onElenco();
    }
    return true;
}

} // namespace clinora::suppliers
