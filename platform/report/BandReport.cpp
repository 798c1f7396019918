// Rendering of band reports: the sections walked in turn with their group breaks, the bands placed on
// pages (split over pages when taller than a page's room), the expressions of the texts worked out, the
// page numbers filled in once the pages are counted; and the drawing of a rendered page on a canvas.
#include "platform/report/BandReport.h"

#include "platform/report/Mask.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/PrinterSettings.h"
#include "platform/text/Text.h"
#include "rtfedit/Rtf.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

namespace clinora::report {

// ---- Data ----

RowSource::~RowSource() = default;
CurrentRows::~CurrentRows() = default;

// Linear search ignoring case; the first field of that name wins. The -1 for an unknown name is
// what the renderer tests before it reads a value.
int RowSource::fieldIndex(std::string_view name) const
{
    for (int i = 0; i < fieldCount(); ++i)
        if (text::equalsNoCase(fieldDef(i).name, name)) return i;
    return -1;
}

std::string RowSource::text(int row, int field) const
{
    return MemTable::format(fieldDef(field), value(row, field));
}

// Gives the raw content of string values alone. A number, a date or an empty value yields no
// bytes, so a picture or rich text element bound to such a field has nothing to draw.
std::string RowSource::bytes(int row, int field) const
{
    const Value v = value(row, field);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

TableSource::TableSource(const MemTable& table, Filter filter) : table_(table), filter_(std::move(filter)) {}

// Takes effect at the next open(): the rows already collected stay as they are until then.
void TableSource::setFilter(Filter filter)
{
    filter_ = std::move(filter);
}

// Collects the positions that pass the filter, all of them when no filter is set. If records 1 and
// 3 of five pass, rows_ is {1, 3} and report row 1 is table position 3. Records added to the table
// later are not seen before another open().
void TableSource::open()
{
    rows_.clear();
    for (int pos = 0; pos < table_.recordCount(); ++pos)
        if (!filter_ || filter_(table_, pos)) rows_.push_back(pos);
    opened_ = true;
}

int TableSource::fieldCount() const
{
    return table_.fieldCount();
}

FieldDef TableSource::fieldDef(int index) const
{
    return table_.field(index);
}

int TableSource::fieldIndex(std::string_view name) const
{
    return table_.fieldIndex(name);
}

// Turns a report row into a table position. Before open() the two are the same and the filter does
// not count; afterwards rows_ translates. Out of range gives -1, which value() and text() turn
// into an empty result.
int TableSource::position(int row) const
{
    if (!opened_) return row >= 0 && row < table_.recordCount() ? row : -1;
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)] : -1;
}

int TableSource::rowCount() const
{
    return opened_ ? static_cast<int>(rows_.size()) : table_.recordCount();
}

Value TableSource::value(int row, int field) const
{
    const int pos = position(row);
    if (pos < 0) return {};
    return table_.valueAt(pos, field);
}

std::string TableSource::text(int row, int field) const
{
    const int pos = position(row);
    if (pos < 0) return {};
    return table_.textAt(pos, field);
}

// Stores the address of the source, so the source has to outlive its use by a report. A name
// already present, ignoring case, gets the new address in its old place and keeps its first
// spelling.
void ReportData::addSource(std::string name, RowSource& source)
{
    for (auto& [n, s] : sources)
        if (text::equalsNoCase(n, name)) {
            s = &source;
            return;
        }
    sources.emplace_back(std::move(name), &source);
}

RowSource* ReportData::source(std::string_view name) const
{
    for (const auto& [n, s] : sources)
        if (text::equalsNoCase(n, name)) return s;
    return nullptr;
}

void ReportData::setVariable(std::string name, Value value)
{
    for (auto& [n, v] : variables)
        if (text::equalsNoCase(n, name)) {
            v = std::move(value);
            return;
        }
    variables.emplace_back(std::move(name), std::move(value));
}

// The pointer leads into the variables vector: adding a variable of a new name can move the
// elements and leave it dangling, so use it at once, as valueOf does.
const Value* ReportData::variable(std::string_view name) const
{
    for (const auto& [n, v] : variables)
        if (text::equalsNoCase(n, name)) return &v;
    return nullptr;
}

// ---- Rendering ----

namespace {

// Stand-ins for the page number and count while the pages are laid out.
const std::string kPageMark = "\x01P\x02";
// The control bytes round the letter keep a mark apart from an ordinary P or N in a text. The
// marks pass through layout as normal item text until run() replaces them.
const std::string kPagesMark = "\x01N\x02";

std::string todayText()
{
    const auto today =
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    return MemTable::format(FieldDef("", FieldType::Date), today);
}

// Variables and values from the caller carry no field definition, so one is made up for
// formatting. Money gets a money definition of its own to be printed in the form of a money field.
std::string plainText(const Value& v)
{
    if (std::holds_alternative<Money>(v)) return MemTable::format(FieldDef("", FieldType::Money), v);
    return MemTable::format(FieldDef(""), v);
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. `what` must not be empty: an empty text is found at every position and the
// loop would not end.
void replaceAll(std::string& s, const std::string& what, const std::string& with)
{
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

// One Detail band with the bands that belong to it, kept as pointers into the definition's band
// list. Headers stand outermost group first, footers innermost first, both as the definition
// orders them.
struct Section
{
    const ReportBand* detail = nullptr;
    std::vector<const ReportBand*> headers;
    std::vector<const ReportBand*> footers;
    const ReportBand* dataHeader = nullptr;
    const ReportBand* dataFooter = nullptr;
};

// One group level of a section. walk() keeps the levels in a vector from the outermost to the
// innermost group; a level may have just a header or just a footer.
struct Level
{
    std::string field;
    int index = -1;
    const ReportBand* header = nullptr;
    const ReportBand* footer = nullptr;
    int start = 0; // first row of the open group
};

// The scope a band prints in: the section's source and, for a group footer, the rows of its group.
struct Scope
{
    std::string sourceName;
    RowSource* source = nullptr;
    // A group over rows 3, 4 and 5 has first 3 and end 6.
    int first = 0;
    int end = 0;        // one past the last row for aggregates; first == end: none
    bool grand = false; // summary: the totals of the whole report
    bool whole = false; // data footer: [first, end) are every row of the section, none included
};

// Serves for one run: run() moves the finished report out of the object. As a CurrentRows it also
// answers the caller's getValue, which can ask for the row and the fields of any source while a
// band is being filled.
class Renderer : public CurrentRows
{
public:
    Renderer(const ReportDefinition& definition, ReportData& data) : def_(definition), data_(data)
    {
        out_.page = def_.page;
    }

    RenderedReport run()
    {
        // Comes first, since the header and footer heights, the sections and the list of grand
        // totals all depend on the sorted bands.
        collect();
        const ReportPage& p = def_.page;
        // Lengths are tenths of a millimetre, 254 to the inch. A page 2970 high with margins of
        // 100 leaves 2770; header and footer get at most 923 each, so at least 924 remain for the
        // body. The minimum of 30 below keeps that remainder positive, which the splitting of tall
        // bands needs to get on.
        const int room = p.height - p.marginTop - p.marginBottom;
        if (room < 30 || p.width - p.marginLeft - p.marginRight < 30)
            throw ReportError("I margini del report non lasciano spazio nella pagina.");
        // Header and footer bands repeat on every page: each may take a third of it at most, so the
        // bands in between always have room and no band can make the pages run on for ever.
        headerHeight_ = pageHeader_ ? std::min(pageHeader_->height, room / 3) : 0;
        footerHeight_ = pageFooter_ ? std::min(pageFooter_->height, room / 3) : 0;
        // The title opens the first page, above its page header.
        startPage(false);
        for (const ReportBand* t : titles_)
            place(*t, {});
        // A title that ran on to further pages has already had the header put there by newPage().
        // While there is still one page its header is missing and goes below the title.
        if (out_.pages.size() == 1) {
            // a title that fills the first page leaves the header to the next one
            if (pageHeader_ && y_ + headerHeight_ > bodyBottom())
                newPage();
            else
                putPageHeader();
        }
        for (const Section& s : sections_)
            walk(s);
        for (const ReportBand* s : summaries_) {
            // The scope has no source. The grand flag makes fieldText take the totals gathered
            // during the walks.
            Scope grand;
            grand.grand = true;
            place(*s, grand);
        }
        // newPage() puts the footer on a page as it leaves it; the last page is left by nobody, so
        // its footer is put here.
        finishPage();
        // The count is known only now, after the last footer. The marks are replaced in the texts
        // of the items, so the layout itself does not change with the number of digits.
        const std::string count = std::to_string(out_.pages.size());
        for (std::size_t i = 0; i < out_.pages.size(); ++i) {
            const std::string number = std::to_string(i + 1);
            for (RenderedItem& item : out_.pages[i].items) {
                replaceAll(item.text, kPageMark, number);
                replaceAll(item.text, kPagesMark, count);
            }
        }
        if (data_.onDocumentEnd) data_.onDocumentEnd();
        return std::move(out_);
    }

    // A source keeps its last row after its section ends, so a later band, such as a summary,
    // reads fields from that row. -1 means that no band has walked the source, or that it had no
    // rows when its data header was placed.
    int row(std::string_view source) const override
    {
        for (const auto& [name, r] : rows_)
            if (text::equalsNoCase(name, source)) return r;
        return -1;
    }

    // An unknown source, an unknown field or a source without rows gives an empty value rather
    // than an error.
    Value field(std::string_view source, std::string_view field) const override
    {
        RowSource* s = data_.source(source);
        if (!s) return {};
        const int f = s->fieldIndex(field);
        const int r = rowOf(source, *s);
        if (f < 0 || r < 0) return {};
        return s->value(r, f);
    }

private:
    // Sorts the bands in one pass, in definition order. Data and group headers wait until the next
    // Detail takes them; footers go to the latest Detail while it is open. GroupHeader, Detail,
    // GroupFooter, DataFooter thus make one section.
    void collect()
    {
        // the section footers attach to (an index: the vector grows)
        std::optional<std::size_t> open;
        std::vector<const ReportBand*> pending;
        const ReportBand* pendingData = nullptr;
        for (const ReportBand& b : def_.bands) {
            switch (b.kind) {
            case BandKind::Title:
                titles_.push_back(&b);
                break;
            case BandKind::PageHeader:
                // The first band of this kind counts and later ones are passed over; the page
                // footer follows the same rule.
                if (!pageHeader_) pageHeader_ = &b;
                break;
            case BandKind::PageFooter:
                if (!pageFooter_) pageFooter_ = &b;
                break;
            case BandKind::Summary:
                summaries_.push_back(&b);
                break;
            case BandKind::DataHeader:
                open.reset();
                pendingData = &b;
                break;
            case BandKind::GroupHeader:
                // A header announces the next section, so the previous one takes no more footers
                // after it.
                open.reset();
                pending.push_back(&b);
                break;
            case BandKind::Detail:
                sections_.push_back({&b, std::move(pending), {}, pendingData, nullptr});
                // A vector that was moved from has no guaranteed content; clearing it makes sure
                // the next section starts without these headers.
                pending.clear();
                pendingData = nullptr;
                open = sections_.size() - 1;
                break;
            case BandKind::GroupFooter:
                if (open) sections_[*open].footers.push_back(&b);
                break;
            case BandKind::DataFooter:
                if (open && !sections_[*open].dataFooter) sections_[*open].dataFooter = &b;
                // The data footer ends its section: group footers after it are no longer attached
                // to that Detail.
                open.reset();
                break;
            }
        }
        // Aggregates of the summaries are added up as the sections walk their rows.
        for (const ReportBand* s : summaries_)
            for (const ReportElement& e : s->elements)
                if (e.kind == ElementKind::Field && e.aggregate != Aggregate::None)
                    grand_.push_back({&e, {}, 0, false});
    }

    // The row a source is on: the one being walked, else (a source no band walks, the supplier in the
    // title) its first.
    int rowOf(std::string_view name, const RowSource& s) const
    {
        // The fallback to row 0 also serves sources no section walks, so a title or page header
        // can print fields of a one-row source.
        const int r = row(name);
        if (r >= 0) return r;
        return s.rowCount() > 0 ? 0 : -1;
    }

    void setRow(const std::string& name, int r)
    {
        for (auto& [n, v] : rows_)
            if (text::equalsNoCase(n, name)) {
                v = r;
                return;
            }
        rows_.emplace_back(name, r);
    }

    void event(BandEvent::Phase phase, const ReportBand& band)
    {
        if (data_.onBand) data_.onBand(BandEvent{phase, band});
    }

    void walk(const Section& s)
    {
        const ReportBand& detail = *s.detail;
        // Raised before the source is looked up and opened, so a source or filter the handler sets
        // here is the one the section walks. The matching End comes after the data footer.
        event(BandEvent::Phase::Start, detail);
        RowSource* src = data_.source(detail.source);
        if (!src)
            throw ReportError("La banda \"" + detail.name + "\" legge i dati di \"" + detail.source +
                              "\", che il riepilogo non fornisce.");
        src->open();
        std::vector<Level> levels;
        // Finds the level of a field or adds it as the innermost one. The reference is good only
        // until the next level is added, since the vector may move. A field missing from the
        // source throws here, before any band of the section is placed.
        auto levelOf = [&](const std::string& field) -> Level& {
            for (Level& l : levels)
                if (text::equalsNoCase(l.field, field)) return l;
            Level l;
            l.field = field;
            l.index = src->fieldIndex(field);
            if (l.index < 0)
                throw ReportError("Il gruppo sul campo \"" + field + "\" non trova il campo nei dati di \"" +
                                  detail.source + "\".");
            levels.push_back(l);
            return levels.back();
        };
        for (const ReportBand* h : s.headers)
            levelOf(h->groupField).header = h;
        // The first footer belongs to the innermost group: footers of fields no header names nest
        // outside the headers' groups, the last one outermost.
        for (const ReportBand* f : s.footers) {
            bool known = false;
            for (const Level& l : levels)
                known = known || text::equalsNoCase(l.field, f->groupField);
            if (!known) {
                levelOf(f->groupField);
                // Moves the level just added from the end to the front. With a header on Cliente
                // and footers for Cliente and then Anno, the levels go from {Cliente} to {Cliente,
                // Anno} to {Anno, Cliente}, so a change of Anno also closes the Cliente group.
                std::rotate(levels.begin(), levels.end() - 1, levels.end());
            }
            levelOf(f->groupField).footer = f;
        }
        Scope scope;
        scope.sourceName = detail.source;
        scope.source = src;
        const int n = src->rowCount();
        if (s.dataHeader) {
            // The data header prints before the walk, with the first row as the current one.
            // Without rows it is set to -1, which also clears a row left by an earlier section on
            // the same source.
            setRow(detail.source, n > 0 ? 0 : -1);
            place(*s.dataHeader, scope);
        }
        // Prints the footers from the innermost level out to `from`. With three levels and `from`
        // 1 it handles level 2, then level 1. The test comes before the decrement takes effect, so
        // the unsigned index also stops properly at 0.
        auto closeFrom = [&](std::size_t from, int end) {
            for (std::size_t i = levels.size(); i-- > from;) {
                if (!levels[i].footer) continue;
                Scope group = scope;
                group.first = levels[i].start;
                group.end = end;
                place(*levels[i].footer, group);
            }
        };
        // Opens the groups from the outside in. The start row is noted for a level without a
        // header too, since its footer totals from there.
        auto openFrom = [&](std::size_t from, int r) {
            for (std::size_t i = from; i < levels.size(); ++i) {
                levels[i].start = r;
                if (levels[i].header) place(*levels[i].header, scope);
            }
        };
        for (int r = 0; r < n; ++r) {
            if (r == 0) {
                setRow(detail.source, 0);
                openFrom(0, 0);
            } else {
                // The number of levels stands for "no break". The search stops at the outermost
                // level whose value changed; the levels inside it break with it even if their own
                // values are equal. Just neighbouring rows are compared, so values A, A, B, A make
                // three groups: the source has to deliver its rows in group order.
                std::size_t broken = levels.size();
                for (std::size_t i = 0; i < levels.size() && broken == levels.size(); ++i)
                    if (MemTable::compare(src->value(r, levels[i].index),
                                          src->value(r - 1, levels[i].index)) != 0)
                        broken = i;
                if (broken < levels.size()) {
                    // Steps back so that the footers print the fields of the last row of the group
                    // being closed, then forward for the headers of the new one. Without it a
                    // footer would show the next group's name beside its own total.
                    setRow(detail.source, r - 1);
                    closeFrom(broken, r);
                    setRow(detail.source, r);
                    openFrom(broken, r);
                }
            }
            setRow(detail.source, r);
            addToGrand(detail.source, *src, r);
            // placeBand and not place: the events of a Detail surround the whole section, not the
            // single row.
            placeBand(detail, scope);
        }
        // Without rows no group was opened, so there is no group footer to print. The data footer
        // below is printed even then.
        if (n > 0) closeFrom(0, n);
        if (s.dataFooter) {
            Scope all = scope;
            all.first = 0;
            all.end = n;
            all.whole = true;
            place(*s.dataFooter, all);
        }
        event(BandEvent::Phase::End, detail);
    }

    // The running total of one aggregate in a summary. The element's address is the key by which
    // fieldText finds it again. `walked` tells a source that some section has walked from one
    // still to be totalled.
    struct GrandTotal
    {
        const ReportElement* element;
        Money sum;
        std::int64_t count;
        bool walked;
    };

    void addToGrand(const std::string& sourceName, const RowSource& src, int r)
    {
        for (GrandTotal& g : grand_) {
            // An element without a source takes the rows of whichever section is walking, so it
            // runs over all sections: two of 4 and 6 rows give a count of 10.
            const std::string& name = g.element->source.empty() ? sourceName : g.element->source;
            if (!text::equalsNoCase(name, sourceName)) continue;
            g.walked = true;
            ++g.count;
            if (g.element->aggregate == Aggregate::Sum)
                g.sum += numberOf(src.value(r, src.fieldIndex(g.element->field)));
        }
    }

    // Brings values to Money so that one sum serves money and integers. Texts, dates and empty
    // values count as zero.
    static Money numberOf(const Value& v)
    {
        if (const auto* m = std::get_if<Money>(&v)) return *m;
        if (const auto* i = std::get_if<std::int64_t>(&v)) return Money::whole(*i);
        return {};
    }

    // ---- Pages ----

    int pageTop() const { return def_.page.marginTop; }
    // The lower limit for body bands and the top of the page footer; y grows downwards. Height
    // 2970, bottom margin 100 and a footer of 120 give 2750.
    int bodyBottom() const { return def_.page.height - def_.page.marginBottom - footerHeight_; }

    void startPage(bool header = true)
    {
        out_.pages.emplace_back();
        y_ = pageTop();
        bodyTop_ = y_;
        if (header) putPageHeader();
    }

    // Goes at y_ and not at the top margin, because on the first page the title stands above it.
    // bodyTop_ then marks where the body begins: while y_ equals it, no body band is on the page
    // yet.
    void putPageHeader()
    {
        if (pageHeader_) {
            putBand(*pageHeader_, {}, y_, headerHeight_, 0);
            y_ += headerHeight_;
        }
        bodyTop_ = y_;
    }

    void finishPage()
    {
        if (pageFooter_) putBand(*pageFooter_, {}, bodyBottom(), footerHeight_, 0);
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // A band that is not a Detail: its events around it.
    void place(const ReportBand& band, const Scope& scope)
    {
        event(BandEvent::Phase::Start, band);
        placeBand(band, scope);
        event(BandEvent::Phase::End, band);
    }

    // Settles a pending break first, since that moves y_, then decides whether the band fits,
    // moves to a new page or is split.
    void placeBand(const ReportBand& band, const Scope& scope)
    {
        const int h = band.height;
        if (breakPending_) {
            breakPending_ = false;
            newPage();
        }
        // With a limit of 2750, a band of 200 at 2600 moves to a new page. If the page has no body
        // band yet, another page would offer no better place, so the band stays and is split
        // below.
        if (y_ + h > bodyBottom() && y_ > bodyTop_) newPage();
        if (y_ + h <= bodyBottom()) {
            putBand(band, scope, y_, h, 0);
            y_ += h;
        } else {
            // Taller than the room of a page: split over pages, each showing the next part of it.
            int done = 0;
            while (done < h) {
                // A band of 5000 with a body from 200 to 2750 gives a part of 2550 on the first
                // page and 2450 on the second, where y_ ends at 2650 and the next band can follow.
                const int part = std::min(h - done, bodyBottom() - y_);
                putBand(band, scope, y_, part, done);
                done += part;
                y_ += part;
                if (done < h) newPage();
            }
        }
        // the next band, if any, starts the new page: the last one leaves no empty page behind
        if (band.newPageAfter) breakPending_ = true;
    }

    // Places the part of `band` from `offset` on, `height` high, at `top` of the current page.
    void putBand(const ReportBand& band, const Scope& scope, int top, int height, int offset)
    {
        const ReportPage& p = def_.page;
        const bool cut = offset > 0 || height < band.height;
        const gdi::Rect clip{p.marginLeft, top, p.width - p.marginRight, top + height};
        RenderedPage& page = out_.pages.back();
        for (const ReportElement& e : band.elements) {
            RenderedItem item;
            item.element = e;
            // Moves the element from band to page coordinates. With an offset of 2550 and the part
            // placed at 200, an element at 2600 in the band lands at 250; elements of earlier
            // parts land above the clip and are dropped by the test below.
            item.element.rect = e.rect.offset(p.marginLeft, top - offset);
            if (cut) {
                // A horizontal line has a rectangle without height, whose intersection is empty
                // even in the middle of the part. Lines are therefore also judged by their top, in
                // a half-open range, so one lying exactly on a cut goes to the later part.
                if (item.element.rect.normalized().intersected(clip).isEmpty() &&
                    !(e.kind == ElementKind::Line && e.rect.top >= offset && e.rect.top < offset + height))
                    continue;
                item.clip = clip;
            }
            fill(item, e, scope);
            page.items.push_back(std::move(item));
        }
        if (offset == 0 && height < band.height &&
            (band.kind == BandKind::PageHeader || band.kind == BandKind::PageFooter)) {
            // a header or footer cut to its room shows where it was cut
            RenderedItem mark;
            mark.element.kind = ElementKind::Line;
            mark.element.colour = gdi::colours::LightRed;
            // One unit above the lower edge, so that the mark lies inside the band's room.
            mark.element.rect = {clip.left, clip.bottom - 1, clip.right, clip.bottom - 1};
            page.items.push_back(std::move(mark));
        }
    }

    // ---- Values ----

    // `e` is the definition's element (the grand totals know it), item.element its copy on the page.
    void fill(RenderedItem& item, const ReportElement& e, const Scope& scope)
    {
        switch (e.kind) {
        case ElementKind::Text:
            item.text = expand(e.text, scope);
            break;
        case ElementKind::Field:
            item.text = fieldText(e, scope);
            break;
        case ElementKind::RichText: {
            if (!e.field.empty()) {
                auto [s, name] = sourceFor(e, scope);
                const int f = s ? s->fieldIndex(e.field) : -1;
                const int r = s ? rowOf(name, *s) : -1;
                if (f >= 0 && r >= 0) item.text = s->bytes(r, f);
            } else if (e.text.size() > 2 && e.text.front() == '[' && e.text.back() == ']' &&
                       e.text.find(']') == e.text.size() - 1) {
                // A text that is one bracketed name and nothing more, such as "[Lettera]", is
                // replaced by its value. The first closing bracket has to be the last character,
                // so "[a] e [b]" does not qualify. Any other text is kept whole, brackets
                // included.
                item.text = valueOf(e.text.substr(1, e.text.size() - 2), scope).value_or(std::string());
            } else {
                item.text = e.text;
            }
            break;
        }
        case ElementKind::Picture: {
            if (!e.field.empty()) {
                auto [s, name] = sourceFor(e, scope);
                const int f = s ? s->fieldIndex(e.field) : -1;
                const int r = s ? rowOf(name, *s) : -1;
                // Picture bytes from a field go into item.picture, a file name from the definition
                // into item.text; drawItem tries them in that order.
                if (f >= 0 && r >= 0) item.picture = s->bytes(r, f);
            } else {
                item.text = e.text;
            }
            break;
        }
        case ElementKind::Line:
        case ElementKind::Box:
            break;
        }
    }

    // Returns the name along with the source because the current row is looked up by name. A
    // source named by the element wins over the section's; the pointer is null when that name is
    // unknown.
    std::pair<RowSource*, std::string> sourceFor(const ReportElement& e, const Scope& scope) const
    {
        if (!e.source.empty()) return {data_.source(e.source), e.source};
        return {scope.source, scope.sourceName};
    }

    std::string fieldText(const ReportElement& e, const Scope& scope)
    {
        auto [src, name] = sourceFor(e, scope);
        if (e.aggregate != Aggregate::None) {
            Money sum;
            std::int64_t count = 0;
            bool money = true;
            if (scope.grand) {
                // Compares addresses, so `e` has to be the element in the definition; the copy in
                // the rendered item would not be found.
                const auto g = std::find_if(grand_.begin(), grand_.end(),
                                            [&](const GrandTotal& t) { return t.element == &e; });
                if (g != grand_.end() && g->walked) {
                    sum = g->sum;
                    count = g->count;
                } else if (src) {
                    // No section walked this source, so its rows are totalled now.
                    totalOf(*src, 0, -1, e, sum, count);
                }
            } else if (src && src == scope.source && (scope.first < scope.end || scope.whole)) {
                // A group or data footer totals its own rows, and just for elements on the
                // section's source. `whole` lets a data footer without rows come here too and
                // print zero. Elements on another source, or bands without a range, get the total
                // over all rows below.
                totalOf(*src, scope.first, scope.end, e, sum, count);
            } else if (src) {
                totalOf(*src, 0, -1, e, sum, count);
            }
            if (e.aggregate == Aggregate::Count)
                return e.mask.empty() ? std::to_string(count) : FormatMask(e.mask, Money::whole(count));
            // The field's type decides the form of a sum without a mask: money prints as its field
            // does, other types without decimals. When no source or field is found, `money` stays
            // true and the sum gets two decimals.
            if (src) {
                const int f = src->fieldIndex(e.field);
                if (f >= 0) {
                    const FieldDef def = src->fieldDef(f);
                    money = def.type == FieldType::Money;
                    if (e.mask.empty() && money) return MemTable::format(def, sum);
                }
            }
            if (!e.mask.empty()) return FormatMask(e.mask, sum);
            return money ? FormatMask("#,##0.00", sum) : sum.toPlainText(0);
        }
        if (!src) {
            // A field element outside any data: a variable or a value of the caller.
            return valueOf(e.field, scope).value_or(std::string());
        }
        const int f = src->fieldIndex(e.field);
        const int r = rowOf(name, *src);
        if (f < 0 || r < 0) return {};
        // The mask applies to money and integers; any other value falls through to the source's
        // own text.
        if (!e.mask.empty()) {
            const Value v = src->value(r, f);
            if (std::holds_alternative<Money>(v) || std::holds_alternative<std::int64_t>(v))
                return FormatMask(e.mask, numberOf(v));
        }
        return src->text(r, f);
    }

    // Sums and counts over the rows [first, end) of `src` (end -1: all its rows; a source no band walked
    // is opened first).
    void totalOf(RowSource& src, int first, int end, const ReportElement& e, Money& sum, std::int64_t& count)
    {
        if (end < 0) {
            // A source already walked is not opened again, so the total covers the very rows that
            // were printed.
            if (row(e.source) < 0) src.open();
            end = src.rowCount();
        }
        const int f = src.fieldIndex(e.field);
        for (int r = first; r < end; ++r) {
            ++count;
            // A row counts even when the field is unknown; it then adds nothing to the sum.
            if (f >= 0) sum += numberOf(src.value(r, f));
        }
    }

    // The order is the rule: the caller's variables come first, so a variable named "Data" hides
    // the built-in date. Then come the page marks, the date, "source.field", the section's own
    // field and last the caller's getValue. The callers print nullopt as nothing.
    std::optional<std::string> valueOf(const std::string& name, const Scope& scope)
    {
        if (const Value* v = data_.variable(name)) return plainText(*v);
        if (text::equalsNoCase(name, "Pagina")) return kPageMark;
        if (text::equalsNoCase(name, "Pagine")) return kPagesMark;
        if (text::equalsNoCase(name, "Data")) return todayText();
        if (const auto dot = name.find('.'); dot != std::string::npos) {
            const std::string source = name.substr(0, dot);
            if (RowSource* s = data_.source(source)) {
                const int f = s->fieldIndex(name.substr(dot + 1));
                const int r = rowOf(source, *s);
                if (f >= 0 && r >= 0) return s->text(r, f);
                // Once the part before the dot names a source, an unknown field or a source
                // without rows ends the search with an empty text and getValue is not asked. An
                // unknown source name goes on to the lookups below with its full text.
                return std::string();
            }
        }
        if (scope.source) {
            const int f = scope.source->fieldIndex(name);
            const int r = rowOf(scope.sourceName, *scope.source);
            if (f >= 0 && r >= 0) return scope.source->text(r, f);
        }
        if (data_.getValue)
            if (std::optional<Value> v = data_.getValue(name, *this)) return plainText(*v);
        return std::nullopt;
    }

    // Replaces bracketed names in one pass. On page 1 "Pag. [Pagina] [[x]" ends up as "Pag. 1
    // [x]": a doubled opening bracket stands for one, and a closing bracket on its own is ordinary
    // text. An opening bracket never closed prints as it is, with the rest of the text.
    std::string expand(const std::string& text, const Scope& scope)
    {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c != '[') {
                out += c;
                continue;
            }
            if (i + 1 < text.size() && text[i + 1] == '[') {
                out += '[';
                ++i;
                continue;
            }
            const std::size_t close = text.find(']', i + 1);
            if (close == std::string::npos) {
                out += text.substr(i);
                break;
            }
            out += valueOf(text.substr(i + 1, close - i - 1), scope).value_or(std::string());
            // The loop's own step then passes the closing bracket. The inserted value is not
            // scanned, so brackets inside data stay as they are.
            i = close;
        }
        return out;
    }

    // The definition is held by reference, and the band pointers in the members below lead into
    // it, so it must stay unchanged until run() returns.
    const ReportDefinition& def_;
    ReportData& data_;
    RenderedReport out_;
    std::vector<const ReportBand*> titles_, summaries_;
    const ReportBand* pageHeader_ = nullptr;
    const ReportBand* pageFooter_ = nullptr;
    std::vector<Section> sections_;
    std::vector<GrandTotal> grand_;
    // Source names with their current rows. Entries are updated and not removed, which is why a
    // source keeps its last row after its section.
    std::vector<std::pair<std::string, int>> rows_;
    int headerHeight_ = 0, footerHeight_ = 0;
    int y_ = 0, bodyTop_ = 0;
    // Set by a band with newPageAfter and acted on by the next placeBand, whichever band that is.
    bool breakPending_ = false;
};

} // namespace

RenderedReport renderReport(const ReportDefinition& definition, ReportData& data)
{
    return Renderer(definition, data).run();
}

// ---- Drawing ----

namespace {

// Converts tenths of a millimetre on the page to device pixels: 254 tenths are one inch, so at 96
// dpi they make 96 pixels.
struct Scale
{
    gdi::Point origin;
    int dpiX = 96, dpiY = 96;
    int x(int tenths) const { return origin.x + gdi::mulDiv(tenths, dpiX, 254); }
    int y(int tenths) const { return origin.y + gdi::mulDiv(tenths, dpiY, 254); }
    int w(int tenths) const { return gdi::mulDiv(tenths, dpiX, 254); }
    // Converts the edges and not the width and height, so two elements that share an edge on the
    // page share the same pixel edge, without a gap from rounding.
    gdi::Rect rect(const gdi::Rect& r) const { return {x(r.left), y(r.top), x(r.right), y(r.bottom)}; }
};

// Fills in what the definition leaves unset, then turns the point size into device units for the
// vertical resolution.
gdi::LogFont fontFor(const ReportElement& e, int dpiY)
{
    gdi::LogFont f = e.font;
    if (f.faceName.empty()) f.faceName = "Arial";
    if (f.height == 0) f.height = 10;
    if (f.weight == 0) f.weight = gdi::fw::Normal;
    return gdi::fromPointsForm(f, dpiY);
}

// Rich text laid out at the device's resolution for the width of `r`, drawn through the canvas's
// painter when it has one, else as a picture.
void drawRichText(gdi::Canvas& canvas, const gdi::Rect& r, const std::string& bytes)
{
    if (r.isEmpty() || bytes.empty()) return;
    QTextDocument doc;
    rtf::load(bytes, doc);
    // The document's points are laid out at 96 dpi; the painter scales them to the device.
    const double scale = canvas.caps().logPixelsY / 96.0;
    doc.setDocumentMargin(0);
    // The width is given in the document's units. A rectangle 600 pixels wide at 300 dpi has a
    // scale of 3.125 and a text width of 192; painting scales it back to 600, so lines break alike
    // on screen and paper.
    doc.setTextWidth(r.width() / scale);
    auto paint = [&](QPainter& p, QPointF at) {
        p.save();
        p.translate(at);
        p.scale(scale, scale);
        doc.drawContents(&p, QRectF(0, 0, r.width() / scale, r.height() / scale));
        p.restore();
    };
    auto* painterCanvas = dynamic_cast<gdi::PainterCanvas*>(&canvas);
    if (painterCanvas && painterCanvas->painter()) {
        QPainter& p = *painterCanvas->painter();
        p.save();
        // the painter draws past the canvas, so the canvas's clip (a band split over pages) is its own too
        gdi::Rect area = r;
        if (const std::optional<gdi::Rect> clip = canvas.clipBox()) area = area.intersected(*clip);
        if (area.isEmpty()) {
            p.restore();
            return;
        }
        // Intersecting keeps any clip the painter already has; the save and restore round it undo
        // the change for the next item.
        p.setClipRect(QRect(area.left, area.top, area.width(), area.height()), Qt::IntersectClip);
        paint(p, QPointF(r.left, r.top));
        p.restore();
        return;
    }
    QImage image(r.width(), r.height(), QImage::Format_RGB32);
    // A new QImage has undefined content, so the background must be filled before the text is
    // painted.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is handed on, as Qt requires for a
        // finished picture.
        QPainter p(&image);
        paint(p, QPointF(0, 0));
    }
    canvas.drawPicture(r, gdi::Picture(image));
}

void drawItem(const RenderedItem& item, gdi::Canvas& canvas, const Scale& s)
{
    const ReportElement& e = item.element;
    const gdi::Rect r = s.rect(e.rect);
    // A positive width gives at least one pixel: one tenth at 96 dpi would round to 0. A width of
    // zero or less stays 0.
    const int pen = e.penWidth > 0 ? std::max(1, s.w(e.penWidth)) : 0;
    switch (e.kind) {
    case ElementKind::Text:
    case ElementKind::Field: {
        if (item.text.empty()) return;
        canvas.selectFont(fontFor(e, canvas.caps().logPixelsY));
        canvas.setTextColour(e.colour);
        canvas.setBkMode(gdi::BkMode::Transparent);
        // NoPrefix keeps an "&" in the data as a character instead of an underline mark.
        unsigned format = gdi::dt::NoPrefix | gdi::dt::ExpandTabs;
        if (e.align == HAlign::Center) format |= gdi::dt::Center;
        if (e.align == HAlign::Right) format |= gdi::dt::Right;
        // Centring on the height goes with a single line, so wrapped text starts at the top of its
        // box.
        format |= e.wordWrap ? gdi::dt::WordBreak : gdi::dt::SingleLine | gdi::dt::VCenter;
        gdi::Rect box = r;
        canvas.drawText(item.text, box, format);
        return;
    }
    case ElementKind::Line:
        canvas.selectPen(gdi::solidPen(e.colour, pen));
        canvas.line({r.left, r.top}, {r.right, r.bottom});
        return;
    case ElementKind::Box:
        canvas.selectPen(gdi::solidPen(e.colour, pen));
        canvas.selectBrush(e.transparent ? gdi::kNullBrush : gdi::solidBrush(e.fill));
        canvas.rectangle(r);
        return;
    case ElementKind::RichText:
        drawRichText(canvas, r, item.text);
        return;
    case ElementKind::Picture: {
        gdi::Picture picture;
        if (!item.picture.empty()) {
            // Bytes Qt cannot decode give a null image, which ends in the empty frame below, as
            // does an element with neither bytes nor a file name.
            picture = gdi::Picture(QImage::fromData(reinterpret_cast<const uchar*>(item.picture.data()),
                                                    static_cast<int>(item.picture.size())));
        } else if (!item.text.empty()) {
            try {
                picture = gdi::Picture::load(item.text);
            } catch (const gdi::GdiError&) {
                // a picture that is gone prints as an empty frame
            }
        }
        if (picture.isNull()) {
            canvas.selectPen(gdi::solidPen(gdi::colours::LightGray));
            canvas.selectBrush(gdi::kNullBrush);
            canvas.rectangle(r);
            return;
        }
        canvas.drawPicture(r, picture);
        return;
    }
    }
}

} // namespace

void drawReportPage(const RenderedReport& report, int page, gdi::Canvas& canvas, gdi::Point origin)
{
    if (page < 1 || page > report.pageCount()) return;
    Scale s;
    s.origin = origin;
    s.dpiX = canvas.caps().logPixelsX;
    s.dpiY = canvas.caps().logPixelsY;
    for (const RenderedItem& item : report.pages[static_cast<std::size_t>(page - 1)].items) {
        // Each item gets its own saved state. Clips can only be narrowed by intersecting, so
        // without the restore the clip of one band part would also cut the items after it.
        canvas.save();
        if (item.clip) canvas.intersectClipRect(s.rect(*item.clip));
        drawItem(item, canvas, s);
        canvas.restore();
    }
}

// ---- Page selection and the printout ----

namespace {

// Page numbers (from 1) and ranges "a-b" separated by commas, blanks ignored; a range written
// backwards is turned round. Nothing for any other text.
std::optional<std::vector<std::pair<int, int>>> parsePageList(std::string_view list)
{
    std::vector<std::pair<int, int>> ranges;
    std::string part;
    auto number = [](std::string_view s) -> std::optional<int> {
        // At most six digits are taken, so the largest number is 999999 and the sum below cannot
        // overflow. Signs and other characters are refused, and zero further down, since pages
        // count from 1.
        if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        int n = 0;
        for (const char c : s)
            n = n * 10 + (c - '0');
        if (n < 1) return std::nullopt;
        return n;
    };
    auto take = [&]() -> bool {
        // An empty part is skipped, so "1,,3" equals "1,3"; a list of commas alone leaves no range
        // and is refused at the end.
        if (part.empty()) return true;
        const std::size_t dash = part.find('-');
        // Without a dash the whole part is the number and both ends are equal: "5" gives 5 to 5
        // and "7-5" gives 5 to 7. "3-" and "1-2-3" fail, because what follows the first dash is
        // not a plain number.
        const std::optional<int> from = number(std::string_view(part).substr(0, dash));
        const std::optional<int> to =
            dash == std::string::npos ? from : number(std::string_view(part).substr(dash + 1));
        part.clear();
        if (!from || !to) return false;
        ranges.emplace_back(std::min(*from, *to), std::max(*from, *to));
        return true;
    };
    for (const char c : list) {
        if (c == ' ' || c == '\t') continue;
        if (c == ',') {
            if (!take()) return std::nullopt;
        } else {
            part += c;
        }
    }
    // The last part has no comma behind it and is taken here.
    if (!take() || ranges.empty()) return std::nullopt;
    return ranges;
}

} // namespace

std::vector<int> PageSelection::choose(int count) const
{
    // Indexed by page number, with slot 0 unused. The marks remove duplicates and put the result
    // in ascending order: "5-7,2,6" in a report of 6 pages gives 2, 5, 6. A blank list leaves all
    // pages wanted.
    std::vector<bool> wanted(static_cast<std::size_t>(std::max(count, 0)) + 1, true);
    if (pages.find_first_not_of(" \t") != std::string::npos) {
        const auto ranges = parsePageList(pages);
        if (!ranges)
            throw ReportError("Le pagine da stampare \"" + pages +
                              "\" non sono numeri o intervalli separati da virgole (come 1,3,5-7).");
        std::fill(wanted.begin(), wanted.end(), false);
        for (const auto& [from, to] : *ranges)
            for (int p = from; p <= std::min(to, count); ++p)
                wanted[static_cast<std::size_t>(p)] = true;
    }
    std::vector<int> chosen;
    for (int p = 1; p <= count; ++p) {
        if (!wanted[static_cast<std::size_t>(p)]) continue;
        // Odd and even go by the page number in the report, not by the place among the chosen
        // pages.
        if (set == PageSet::Odd && p % 2 == 0) continue;
        if (set == PageSet::Even && p % 2 == 1) continue;
        chosen.push_back(p);
    }
    return chosen;
}

PageSelection PageSelection::of(const ui::PrintSettings& settings)
{
    PageSelection s;
    // A range is handed on as text, such as "2-5", which choose() parses like typed input; without
    // a range the text stays empty and means all pages.
    if (const gdi::PrintRange r = gdi::pageRange(settings); r.from > 0)
        s.pages = std::to_string(r.from) + "-" + std::to_string(r.to);
    return s;
}

ReportPrintout::ReportPrintout(const ReportDefinition& definition, ReportData& data, PageSelection selection)
    : gdi::Printout(definition.name.empty() ? std::string("Report") : definition.name),
      definition_(definition), data_(data), selection_(std::move(selection))
{
}

ReportPrintout::~ReportPrintout() = default;

// Keeps the pointers, not the sizes: prepare() reads them anew each time, so later changes by the
// caller count and both sizes must outlive this printout. With either one null the definition's
// own margins are used.
void ReportPrintout::followMargins(const gdi::Size* first, const gdi::Size* second)
{
    first_ = first && second ? first : nullptr;
    second_ = first && second ? second : nullptr;
}

void ReportPrintout::prepare()
{
    if (!first_) {
        if (rendered_) return;
        // The result is stored only after rendering and page selection have succeeded. If either
        // throws, rendered_ stays empty and the next call tries again.
        auto rendered = std::make_unique<RenderedReport>(renderReport(definition_, data_));
        chosen_ = selection_.choose(rendered->pageCount());
        rendered_ = std::move(rendered);
        return;
    }
    const gdi::Rect margins{first_->cx, first_->cy, second_->cx, second_->cy};
    // Rendering is repeated only when the margins differ from those of the stored report.
    if (rendered_ && margins == renderedMargins_) return;
    // Works on a copy, so the margins of the definition stay as they were. The copy may go at the
    // end of the call, because rendered items hold their own copies of the elements.
    ReportDefinition d = definition_;
    // Margins arrive in pixels at the print resolution: one inch of pixels gives 254. Negative
    // margins become 0.
    auto tenths = [](int pixels) { return std::max(0, gdi::mulDiv(pixels, 254, gdi::kPrintResolution)); };
    d.page.marginLeft = tenths(margins.left);
    d.page.marginTop = tenths(margins.top);
    d.page.marginRight = tenths(margins.right);
    d.page.marginBottom = tenths(margins.bottom);
    auto rendered = std::make_unique<RenderedReport>(renderReport(d, data_));
    chosen_ = selection_.choose(rendered->pageCount());
    rendered_ = std::move(rendered);
    renderedMargins_ = margins;
}

void ReportPrintout::setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize)
{
    gdi::Printout::setPrintParams(canvas, pageSize);
    // The dialog's page range, hasPage and printPage all work from what this leaves in chosen_ and
    // rendered_.
    prepare();
}

// The pages offered are places in the selection, not page numbers of the report: with pages 3, 5
// and 7 chosen the dialog shows 1 to 3. An empty selection leaves the base class's values.
void ReportPrintout::getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
    gdi::Printout::getDialogInfo(minPage, maxPage, selFromPage, selToPage);
    if (!chosen_.empty())
        gdi::offerPages(1, static_cast<int>(chosen_.size()), minPage, maxPage, selFromPage, selToPage);
}

bool ReportPrintout::hasPage(int page)
{
    return page >= 1 && page <= static_cast<int>(chosen_.size());
}

void ReportPrintout::printPage(int page, gdi::Rect&, unsigned)
{
    if (!rendered_ || !canvas() || !hasPage(page)) return;
    const gdi::DeviceCaps& caps = canvas()->caps();
    // Translates the place back to the report's page: with 3, 5 and 7 chosen, page 2 draws page 5.
    // The report measures from the paper's edge while the device starts at its printable area, so
    // the origin moves back by the physical offset.
    drawReportPage(*rendered_, chosen_[static_cast<std::size_t>(page - 1)], *canvas(),
                   {-caps.physicalOffsetX, -caps.physicalOffsetY});
}

} // namespace clinora::report
