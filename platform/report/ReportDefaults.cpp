// The default definition of a report type, laid out from its grid: the header of the summaries and the
// heading on the first page, the captions of the visible columns on every page, one line per row,
// group headers and footers for the grouping fields, the totals of the columns whose footer adds up
// or counts, and the page number in the page footer.
#include "platform/report/BandReport.h"

#include "platform/text/Text.h"

#include <algorithm>

namespace clinora::report {

namespace {

// Turns a grid layout into a ready band report. The visible columns are measured first, since
// their total width decides the orientation of the sheet and whether they must shrink; the left
// and right edges fixed then serve captions, rows and totals alike, which keeps them aligned.
// Bands are then appended in reading order: title, captions, one section per name (or a single
// unnamed one), summary, page footer. Small builders make the elements and bands, and two lambdas,
// one for sections and one for totals, share the columns and the definition being filled.
constexpr int kPortraitWidth = 2100, kPortraitHeight = 2970;
constexpr int kMargin = 100;

gdi::LogFont font(int points, bool bold = false)
{
    gdi::LogFont f;
    f.height = points; // the "[Font]" form: points
    f.weight = bold ? gdi::fw::Bold : gdi::fw::Normal;
    f.pitchAndFamily = gdi::pitch::Variable | gdi::family::Swiss;
    f.faceName = "Arial";
    return f;
}

// The width a column takes, in tenths of a millimetre: the grid's own (pixels of a 96-dpi screen),
// else by the field's type.
int naturalWidth(const GridColumn& c, const FieldDef* f)
{
    // 96 pixels make an inch, which is 254 tenths of a millimetre, so a column of 100 pixels takes
    // 25400 / 96 = 264.
    if (c.width > 0) return c.width * 254 / 96;
    switch (f ? f->type : FieldType::Text) {
    case FieldType::Integer:
        return 150;
    case FieldType::Money:
        return 300;
    case FieldType::Date:
        return 230;
    case FieldType::Logical:
        return 120;
    case FieldType::Text:
        break;
    }
    // Text takes 2 mm a character within 150 to 700: size 5 gives 150, size 30 gives 600, size 50
    // gives 700. A column without a known field, or a text without a size, takes 400.
    return f && f->size > 0 ? std::clamp(f->size * 20, 150, 700) : 400;
}

ReportElement text(std::string t, gdi::Rect rect, gdi::LogFont f, HAlign align = HAlign::Left)
{
    ReportElement e;
    e.kind = ElementKind::Text;
    e.text = std::move(t);
    e.rect = rect;
    e.font = std::move(f);
    e.align = align;
    return e;
}

ReportElement rule(int width, int y)
{
    ReportElement e;
    e.kind = ElementKind::Line;
    // Top and bottom are equal, which makes the line horizontal; the pen width stays at its
    // default, the thinnest.
    e.rect = {0, y, width, y};
    return e;
}

ReportBand band(BandKind kind, std::string name, int height)
{
    ReportBand b;
    b.kind = kind;
    b.name = std::move(name);
    b.height = height;
    return b;
}

struct Column
{
    // Points into the caller's layout, as does the field below, so a Column must not outlive the
    // call that builds it.
    const GridColumn* grid;
    // Null when no field of the layout has the column's name; the column then counts as not
    // numeric and is aligned left.
    const FieldDef* field;
    int left = 0;
    int right = 0;
    bool numeric() const
    {
        return field && (field->type == FieldType::Money || field->type == FieldType::Integer);
    }
};

} // namespace

ReportDefinition defaultDefinition(const DefaultReportLayout& layout)
{
    // The first field whose name matches without regard to case wins. The qualifier text:: still
    // means the namespace here, although a function of the same name is in scope, because a name
    // before :: is never looked up as a function.
    auto fieldOf = [&](const std::string& name) -> const FieldDef* {
        for (const FieldDef& f : layout.fields)
            if (text::equalsNoCase(f.name, name)) return &f;
        return nullptr;
    };
    std::vector<Column> columns;
    int natural = 0;
    for (const GridColumn& c : layout.columns) {
        if (!c.visible) continue;
        Column col{&c, fieldOf(c.field)};
        // Until the placing loop below runs, right holds the column's width and not an edge.
        col.right = naturalWidth(c, col.field);
        natural += col.right;
        columns.push_back(col);
    }

    ReportDefinition d;
    d.type = layout.type;
    d.name = layout.heading;
    const int portraitRoom = kPortraitWidth - 2 * kMargin;
    // Upright paper leaves 2100 - 200 = 1900 for the columns. A wider grid turns the sheet even if
    // the layout did not ask for it.
    d.page.landscape = layout.landscape || natural > portraitRoom;
    d.page.width = d.page.landscape ? kPortraitHeight : kPortraitWidth;
    d.page.height = d.page.landscape ? kPortraitWidth : kPortraitHeight;
    d.page.marginLeft = d.page.marginTop = d.page.marginRight = d.page.marginBottom = kMargin;
    const int width = d.page.width - 2 * kMargin;
    // Columns wider than the page shrink in proportion; narrower ones keep their width.
    int x = 0;
    for (Column& c : columns) {
        // With a natural total of 3000 on a landscape sheet, width is 2770 and a column of 300
        // becomes 277. The division rounds down, so the shrunken columns together never pass the
        // right margin.
        const int w = natural > width ? c.right * width / natural : c.right;
        c.left = x;
        c.right = x + w;
        x += w;
    }
    // Insets the text by 1 mm on both sides, which leaves 2 mm between the texts of neighbouring
    // columns.
    auto cell = [](const Column& c, int top, int height) {
        return gdi::Rect{c.left + 10, top, c.right - 10, top + height};
    };

    ReportBand title = band(BandKind::Title, "Titolo", 0);
    int y = 0;
    if (!layout.headerVariable.empty()) {
        ReportElement header;
        header.kind = ElementKind::RichText;
        // The brackets make this an expression that the engine replaces with the variable's value
        // when it prints.
        header.text = "[" + layout.headerVariable + "]";
        header.rect = {0, 0, width, 250};
        title.elements.push_back(header);
        y = 270;
    }
    title.elements.push_back(text(layout.heading, {0, y, width, y + 80}, font(14, true), HAlign::Center));
    y += 90;
    for (const std::string& v : layout.variables) {
        title.elements.push_back(text(v + ": [" + v + "]", {0, y, width, y + 50}, font(10)));
        y += 50;
    }
    // y has grown with each block, so the height fits what was added: a header and two variables
    // give 270 + 90 + 100 + 30 = 490. It has to be set before the band is moved into the
    // definition.
    title.height = y + 30;
    d.bands.push_back(std::move(title));

    ReportBand captions = band(BandKind::PageHeader, "Intestazione colonne", 70);
    for (const Column& c : columns)
        captions.elements.push_back(text(c.grid->caption.empty() ? c.grid->field : c.grid->caption,
                                         cell(c, 0, 55), font(9, true),
                                         c.numeric() ? HAlign::Right : HAlign::Left));
    captions.elements.push_back(rule(width, 60));
    d.bands.push_back(std::move(captions));

    // The totals of a footer band: "label" in the first column that has none, the sums and counts under
    // their columns.
    auto totals = [&](ReportBand& b, const std::string& label, bool group) {
        b.elements.push_back(rule(width, 5));
        bool labelled = false;
        for (const Column& c : columns) {
            const Footer footer = c.grid->footer;
            if (footer != Footer::Sum && footer != Footer::Count) continue;
            ReportElement e;
            e.kind = ElementKind::Field;
            e.field = c.grid->field;
            e.aggregate = footer == Footer::Sum ? Aggregate::Sum : Aggregate::Count;
            // A group's own mask wins when the column has one; otherwise, and in the summary, the
            // general footer mask applies.
            e.mask = group && !c.grid->groupFooterMask.empty() ? c.grid->groupFooterMask : c.grid->footerMask;
            e.rect = cell(c, 10, 55);
            e.font = font(9, true);
            e.align = HAlign::Right;
            // The summary band is given no source of its own, so its elements must name the one
            // they add up.
            if (!group) e.source = layout.source;
            b.elements.push_back(std::move(e));
        }
        // The label goes under the first column without a sum or count, where it cannot cover a
        // figure; that need not be the leftmost column.
        for (const Column& c : columns)
            if (c.grid->footer != Footer::Sum && c.grid->footer != Footer::Count) {
                b.elements.push_back(text(label, {c.left + 10, 10, c.right - 10, 65}, font(9, true)));
                labelled = true;
                break;
            }
        // Reached when no visible column is free for the label, which includes a layout with no
        // visible columns.
        if (!labelled) b.elements.push_back(text(label, {0, 10, width, 65}, font(9, true)));
    };
    // Appends the bands of one section. With data false the header and footer of the section are
    // left out, and only groups and rows remain.
    auto section = [&](const std::string& name, bool data) {
        if (data) {
            ReportBand header = band(BandKind::DataHeader, "Testa " + name, 70);
            header.elements.push_back(text(name, {0, 10, width, 65}, font(10, true)));
            d.bands.push_back(std::move(header));
        }
        for (const std::string& g : layout.groupBy) {
            ReportBand header = band(BandKind::GroupHeader, "Gruppo " + g, 60);
            header.groupField = g;
            header.elements.push_back(text("[" + g + "]", {0, 5, width, 55}, font(10, true)));
            d.bands.push_back(std::move(header));
        }
        ReportBand detail = band(BandKind::Detail, name, 45);
        // Each section walks the same source; what tells them apart is the name of the Detail
        // band, which the band events carry.
        detail.source = layout.source;
        for (const Column& c : columns) {
            ReportElement e;
            e.kind = ElementKind::Field;
            e.field = c.grid->field;
            e.rect = cell(c, 0, 45);
            e.font = font(9);
            e.align = c.numeric() ? HAlign::Right : HAlign::Left;
            detail.elements.push_back(std::move(e));
        }
        d.bands.push_back(std::move(detail));
        // Footers go in reverse so that groups close from the inside out: grouping by A then B
        // gives headers A, B, the rows, then footers B, A.
        for (auto g = layout.groupBy.rbegin(); g != layout.groupBy.rend(); ++g) {
            ReportBand footer = band(BandKind::GroupFooter, "Totale " + *g, 75);
            footer.groupField = *g;
            totals(footer, "Totale [" + *g + "]", true);
            d.bands.push_back(std::move(footer));
        }
        if (data) {
            ReportBand footer = band(BandKind::DataFooter, "Totale " + name, 75);
            // A section's footer counts as a group here: it uses the group masks, and its elements
            // take the section's rows without naming a source.
            totals(footer, "Totale " + name, true);
            d.bands.push_back(std::move(footer));
        }
    };
    // Without named sections there must still be one Detail, or no rows would print.
    if (layout.sections.empty()) section("Righe", false);
    for (const std::string& name : layout.sections)
        section(name, true);
    ReportBand summary = band(BandKind::Summary, "Totale generale", 80);
    totals(summary, "Totale generale", false);
    d.bands.push_back(std::move(summary));

    ReportBand pageFooter = band(BandKind::PageFooter, "Piede pagina", 60);
    pageFooter.elements.push_back(rule(width, 5));
    pageFooter.elements.push_back(text("[Data]", {0, 15, width / 2, 60}, font(8)));
    pageFooter.elements.push_back(
        text("Pag. [Pagina] di [Pagine]", {width / 2, 15, width, 60}, font(8), HAlign::Right));
    d.bands.push_back(std::move(pageFooter));
    return d;
}

} // namespace clinora::report
