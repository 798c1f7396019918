// The band report engine: a definition (ReportDefinition.h) rendered over named data sources and the
// variables of the run into pages, drawn on any canvas; its printout for the preview window, the
// printer and PDF files; the designer; and the default definition of a report type built from the
// columns, totals and heading of the summary's grid.
//
// A run: the caller names its sources (a MemTable through TableSource, or any RowSource), sets the
// variables ("Anno", "Condizione", "Fatturato"), may answer values the report asks for ("TotImporto")
// and may act at the start and end of every band (switch the filter of a source for the band named
// "Fatture"). Rendering walks the sections in turn, breaks groups, adds up the sums and counts of group
// footers and the summary, and numbers the pages once their count is known.
#pragma once

#include "platform/report/MemTable.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/SummaryGridModel.h"

#include "platform/gdi/PrintJob.h"
#include "platform/gdi/Printout.h"
#include "platform/ui/Ui.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::gdi {
class Canvas;
}

namespace clinora::report {

// ---- Data ----

// Rows with typed fields that a band walks. open() is called each time a band starts walking the
// source, after the band's start event, so a source may take a filter set by that event.
class RowSource
{
public:
    virtual ~RowSource();
    virtual void open() {}
    virtual int fieldCount() const = 0;
    virtual FieldDef fieldDef(int index) const = 0;
    // Case-insensitive; -1 when there is no such field.
    virtual int fieldIndex(std::string_view name) const;
    virtual int rowCount() const = 0;
    virtual Value value(int row, int field) const = 0;
    // The value as a report shows it when its element gives no mask (money by the field's mask, dates
    // dd/mm/yyyy, logical "Sì"/"No", blank "").
    virtual std::string text(int row, int field) const;
    // The bytes of a picture or rich-text field; the base gives the bytes of a text value.
    virtual std::string bytes(int row, int field) const;
};

// The rows of a MemTable in its current order, optionally only those a filter keeps. The table must
// outlive the source.
class TableSource : public RowSource
{
public:
    using Filter = std::function<bool(const MemTable& table, int pos)>;
    explicit TableSource(const MemTable& table, Filter filter = {});

    // Takes effect at the next open().
    void setFilter(Filter filter);
    const MemTable& table() const { return table_; }

    void open() override;
    int fieldCount() const override;
    FieldDef fieldDef(int index) const override;
    int fieldIndex(std::string_view name) const override;
    int rowCount() const override;
    Value value(int row, int field) const override;
    std::string text(int row, int field) const override;
    // The table position of a row of the source.
    int position(int row) const;

private:
    const MemTable& table_;
    Filter filter_;
    std::vector<int> rows_;
    bool opened_ = false;
};

// The rows current while a band prints, for values the caller works out.
class CurrentRows
{
public:
    virtual ~CurrentRows();
    // The source's current row (-1 when it is not being walked, or unknown source).
    virtual int row(std::string_view source) const = 0;
    // A field of the source's current row (blank when there is none).
    virtual Value field(std::string_view source, std::string_view field) const = 0;
};

struct BandEvent
{
    enum class Phase
    {
        Start,
        End
    };
    Phase phase = Phase::Start;
    const ReportBand& band;
    // A Detail band starts once, before its source is looked up, opened and walked (so the handler may
    // set the source's filter, or add another source under its name), and ends after its last row;
    // titles, group and data headers and footers and summaries start and end around each time they
    // print; page headers and footers have no events.
};

struct ReportData
{
    // The sources by name (case-insensitive), not owned; a source added under a name already given
    // replaces that one.
    void addSource(std::string name, RowSource& source);
    RowSource* source(std::string_view name) const;
    // Variables by name (case-insensitive); a later set replaces an earlier one.
    void setVariable(std::string name, Value value);
    const Value* variable(std::string_view name) const;

    // Asked for a name that is neither a variable nor a source's field; nothing prints empty.
    std::function<std::optional<Value>(std::string_view name, const CurrentRows& rows)> getValue;
    // At the start and end of the bands (see BandEvent).
    std::function<void(const BandEvent& event)> onBand;
    // Each time the whole report has been rendered (a caller gives its views their own filters back).
    std::function<void()> onDocumentEnd;

    std::vector<std::pair<std::string, RowSource*>> sources;
    std::vector<std::pair<std::string, Value>> variables;
};

// ---- Rendering ----

// One element placed on a page, its expressions worked out.
struct RenderedItem
{
    ReportElement element;         // its rect in tenths of a millimetre from the sheet's top-left corner
    std::string text;              // Text, Field: the text drawn; RichText: the RTF
    std::string picture;           // Picture: the picture's bytes
    std::optional<gdi::Rect> clip; // a band split over pages: the part of the page it is drawn in
};

struct RenderedPage
{
    std::vector<RenderedItem> items;
};

struct RenderedReport
{
    ReportPage page;
    std::vector<RenderedPage> pages; // at least one
    int pageCount() const { return static_cast<int>(pages.size()); }
};

// Renders the definition over the data. A band taller than the room a page leaves for it is split over
// as many pages as it needs; page header and footer bands that leave no room are cut to half a page
// each. Throws ReportError (Italian) for a Detail band whose source is not given.
RenderedReport renderReport(const ReportDefinition& definition, ReportData& data);

// Draws page `page` (from 1) on `canvas`, in device pixels of its caps, with `origin` (device pixels)
// at the sheet's top-left corner (a printer canvas starts at its printable area: minus its offset).
void drawReportPage(const RenderedReport& report, int page, gdi::Canvas& canvas, gdi::Point origin = {});

// ---- Printing ----

enum class PageSet
{
    All,
    Odd,
    Even
};

// The pages a print takes: a page list ("1,3,5-7"; empty: every page) and all, odd or even pages of it.
struct PageSelection
{
    std::string pages;
    PageSet set = PageSet::All;

    // The pages chosen out of `count`, in order, each once. Throws ReportError for a list that is not
    // page numbers and ranges separated by commas.
    std::vector<int> choose(int count) const;

    // The pages a print dialog's answer chooses: its range of pages, or all (its odd or even pages go to
    // the printing system with the job).
    static PageSelection of(const ui::PrintSettings& settings);
};

// The printout of a report: it renders once, at its first setPrintParams (or prepare), so a preview or
// print shows the data as it stands then, and prints the selected pages. The layout does not depend on
// the device, so the preview's pages are the printer's.
class ReportPrintout : public gdi::Printout
{
public:
    // The definition and the data must outlive the printout.
    ReportPrintout(const ReportDefinition& definition, ReportData& data, PageSelection selection = {});
    ~ReportPrintout() override;

    // Renders now, if not yet done; throws ReportError as renderReport does.
    void prepare();
    // Lays the report out between the margins of a preview, which the user may change while it shows
    // (device units at gdi::kPrintResolution: left and top, right and bottom; both must outlive the
    // printout). Not set: the definition's own margins.
    void followMargins(const gdi::Size* first, const gdi::Size* second);

    void setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize) override;
    void getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    bool hasPage(int page) override;
    void printPage(int page, gdi::Rect& rect, unsigned flags) override;

    // The rendering of the last setPrintParams (null before it).
    const RenderedReport* rendered() const { return rendered_.get(); }

private:
    const ReportDefinition& definition_;
    ReportData& data_;
    PageSelection selection_;
    std::unique_ptr<RenderedReport> rendered_;
    std::vector<int> chosen_;
    const gdi::Size* first_ = nullptr;
    const gdi::Size* second_ = nullptr;
    gdi::Rect renderedMargins_;
};

struct PreviewOptions
{
    std::string title; // the definition's name when empty
    ui::Owner owner;
};

// Shows the report in the toolkit's preview window, modally. False when nothing could show it.
bool previewReport(const ReportDefinition& definition, ReportData& data, const PreviewOptions& options = {});

// Prints on the printer of `settings` (copies, collate) the pages `selection` chooses; a failure is
// reported in an "Errore" box. True when the pages were printed.
bool printReport(const ReportDefinition& definition, ReportData& data, const ui::PrintSettings& settings,
                 const PageSelection& selection = {}, ui::Owner owner = {});

// The print dialog of platform/ui, then printReport with its answer. False when cancelled or failed.
bool printReportWithDialog(const ReportDefinition& definition, ReportData& data, ui::Owner owner = {});

// Prints to a PDF file on the definition's paper.
gdi::PrintResult printReportToPdf(const ReportDefinition& definition, ReportData& data,
                                  const std::filesystem::path& file, const PageSelection& selection = {});

// ---- The designer ----

struct DesignRequest
{
    ReportDefinition definition; // what the designer opens on; on return, the last saved definition
    ReportData* data = nullptr;  // the live page's data (none: the page shows the bands without rows)
    std::string title;
    // "Salva" (saveAs false) and "Salva con nome" (true): the caller stores the definition (for save as,
    // under a name it asks for, which it sets in definition.name) and answers true, or false when
    // nothing was stored. Without it every save is kept and returned.
    std::function<bool(ReportDefinition& definition, bool saveAs)> save;
    ui::Owner owner;
};

// Opens the designer modally over the request's definition. The bytes of the last definition saved,
// or nothing when the user saved nothing.
std::optional<Bytes> designReport(DesignRequest& request);

// ---- Default definitions ----

struct DefaultReportLayout
{
    std::string type;                // the report type
    std::string heading;             // the title printed on the first page ("Prima nota")
    std::string source;              // the data source the detail walks
    std::vector<FieldDef> fields;    // the source's fields (types and masks of the columns)
    std::vector<GridColumn> columns; // the grid's visible columns; footers Sum and Count become totals
    std::vector<std::string>
        groupBy; // a group header and footer (with the totals) per field, outermost first
    // Variables printed under the heading as "Nome: [Nome]" ("Anno", "Condizione").
    std::vector<std::string> variables;
    // A rich-text variable (the header of IntestRiep.db) printed above the heading; empty: none.
    std::string headerVariable = "Intestazione";
    bool landscape = false; // A4 landscape; else portrait, and landscape anyway when the columns need it
    // Detail bands of these names walk `source` in turn, each under a data header with its name and
    // over a data footer with its totals (a supplier's "Fatture", "Pagamenti", "Scadenze", whose band
    // events set the rows); empty: one detail band.
    std::vector<std::string> sections;
};

// The definition a type gets when it has no stored report: the heading, a column header line, one
// detail line per row, group and grand totals, and "Pag. [Pagina] di [Pagine]" in the page footer.
ReportDefinition defaultDefinition(const DefaultReportLayout& layout);

} // namespace clinora::report
