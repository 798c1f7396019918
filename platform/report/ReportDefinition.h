// The definition of a band report as the report tables keep it in their `Report` BLOB: the page, the
// bands from the title to the page footer, and the elements of each band. The stored form is a JSON
// document of our own with a signature and a version; a BLOB without them (a definition of the old
// engine, damaged bytes) is refused with a reason, never guessed at.
//
// Lengths are in tenths of a millimetre, measured from the top-left corner of the sheet (the page's
// margins) or of the band (its elements), so a definition lays out the same on every device.
#pragma once

#include "platform/gdi/Colour.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/LogFont.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::report {

using Bytes = ui::Bytes;

// Failures of the report engine (a definition that cannot be rendered), with an Italian message.
class ReportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// First key of every stored definition, and its value.
inline constexpr const char* kReportSignatureKey = "clinoraReport";
inline constexpr const char* kReportSignature = "band report";
// The version this engine writes; it reads this one and the ones before it.
inline constexpr int kReportVersion = 1;

struct ReportPage
{
    int width = 2100; // tenths of a millimetre, of the sheet as it is printed (A4 portrait)
    int height = 2970;
    bool landscape = false; // the paper's orientation the printer is set to (width and height are as printed)
    int marginLeft = 100;
    int marginTop = 100;
    int marginRight = 100;
    int marginBottom = 100;
    friend bool operator==(const ReportPage&, const ReportPage&) = default;
};

enum class ElementKind
{
    Text,     // `text` with [expressions] worked out
    Field,    // one value: `source`.`field`, through `mask`; or the group's or report's sum or count
    Line,     // from the top-left to the bottom-right of `rect` (a horizontal rule: a rect of height 0)
    Box,      // a rectangle, outlined with the pen and filled with `fill` unless it is transparent
    RichText, // RTF: the `field` of `source`; else, for a `text` "[Nome]", that value; else `text` itself
    Picture   // a picture: the `field` of `source` (its bytes), else the file named by `text`
};

enum class Aggregate
{
    None,
    Sum,  // of `field` over the rows of the group (group footer), of the section (data footer) or of
          // the whole report (summary)
    Count // rows of the group, the section or the report
};

enum class HAlign
{
    Left,
    Center,
    Right
};

// Texts (Text elements) hold literal text and expressions between square brackets:
//   [Variabile]        a variable of the run ("Anno", "Condizione", "Fatturato"), or a value asked of
//                      the caller (ReportData::getValue, "TotImporto")
//   [Sorgente.Campo]   a field of the current row of a data source, as the source shows it
//   [Pagina] [Pagine]  this page's number and the count of pages
//   [Data]             today's date, dd/mm/yyyy
// "[[" stands for a "[". An expression that names nothing prints empty.
struct ReportElement
{
    ElementKind kind = ElementKind::Text;
    std::string name;
    gdi::Rect rect; // tenths of a millimetre within the band
    std::string text;
    std::string source; // Field, RichText, Picture: the data source (empty: the band's own)
    std::string field;
    std::string mask; // Field: a display mask of FormatMask; empty: the source's own display
    Aggregate aggregate = Aggregate::None;
    HAlign align = HAlign::Left;
    bool wordWrap = false;   // Text, Field: break lines at blanks inside the rect
    gdi::LogFont font;       // height in points (the "[Font]" form), sized for the device when drawn
    gdi::Colour colour;      // text, or the pen of a line or box
    int penWidth = 0;        // Line, Box: tenths of a millimetre; 0 is the thinnest line
    bool transparent = true; // Box: no fill
    gdi::Colour fill = gdi::colours::White;
    friend bool operator==(const ReportElement&, const ReportElement&) = default;
};

enum class BandKind
{
    Title,       // once, at the top of the first page
    PageHeader,  // at the top of every page (under the title on the first)
    GroupHeader, // before the rows of each value of `groupField`
    Detail,      // once per row of `source`
    GroupFooter, // after the rows of each value of `groupField`; sums and counts of the group
    Summary,     // once, after the last detail; sums and counts of the whole report
    PageFooter,  // at the bottom of every page
    DataHeader,  // once before the rows of its section (after the Detail's start event)
    DataFooter   // once after the rows of its section; sums and counts of the section
};

// The bands are listed in reading order. A data header, group headers, then one Detail, then group
// footers and a data footer make a section: the section walks the Detail's source, the first group
// header is the outermost group and its footer (keyed on the same field) the last footer. A report may
// hold several sections, each printed in turn (the documents, the payments and the due dates of a
// supplier).
struct ReportBand
{
    BandKind kind = BandKind::Detail;
    std::string name;       // the name the band events carry ("Fatture", "Pagamenti", "Scadenze")
    int height = 60;        // tenths of a millimetre
    std::string source;     // Detail: the data source it walks
    std::string groupField; // GroupHeader, GroupFooter: the field of the Detail's source it breaks on
    bool newPageAfter = false;
    std::vector<ReportElement> elements;
    friend bool operator==(const ReportBand&, const ReportBand&) = default;
};

struct ReportDefinition
{
    std::string type; // the report type ("prima nota", "Schede Fornitori")
    std::string name; // as listed in the report combo
    ReportPage page;
    std::vector<ReportBand> bands;
    friend bool operator==(const ReportDefinition&, const ReportDefinition&) = default;
};

// The stored form: UTF-8 JSON, its keys in a fixed order, so the same definition always gives the same
// bytes and definitionFromBytes(definitionToBytes(d)) == d.
Bytes definitionToBytes(const ReportDefinition& definition);

// Reads a stored definition. Nothing, with the reason (Italian) in `error`, for bytes that are not our
// definition (no signature: an old engine's BLOB or damaged bytes), a later version, or values that make
// no sense (unknown kinds, negative sizes).
std::optional<ReportDefinition> definitionFromBytes(const Bytes& bytes, std::string* error = nullptr);

// The load of a stored report row: its definition, or, when its bytes are not one, `fallback` (the
// type's default) after a box that names the report and says why. The row is not touched: its bytes are
// rewritten only when the user saves the report.
ReportDefinition loadStoredReport(const Bytes& bytes, std::string_view name, const ReportDefinition& fallback,
                                  ui::Owner owner = {});

} // namespace clinora::report
