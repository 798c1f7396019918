// The report designer's logic; see ReportDesigner.h. Lengths are shown in millimetres (with a decimal
// comma when they have tenths) and kept in tenths of a millimetre.
#include "platform/report/ReportDesigner.h"

#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace clinora::report {

namespace {

// The captions serve in both directions: captionOf() shows one for a value and valueOf() turns it
// back into the value. Within a table they must differ, because the first match wins, and
// rewording one changes the text that setProperty() accepts.
const std::vector<std::pair<Aggregate, std::string>> kAggregateCaptions{
    {Aggregate::None, "Nessuno"}, {Aggregate::Sum, "Somma"}, {Aggregate::Count, "Conteggio"}};
const std::vector<std::pair<HAlign, std::string>> kAlignCaptions{
    {HAlign::Left, "Sinistra"}, {HAlign::Center, "Centro"}, {HAlign::Right, "Destra"}};

// A linear search. A value that has no row gives an empty caption rather than an error, so a new
// enumerator needs its row here or the designer shows it blank.
template <class E> std::string captionOf(const std::vector<std::pair<E, std::string>>& table, E value)
{
    for (const auto& [v, c] : table)
        if (v == value) return c;
    return {};
}

// Keeps the order of the table, which becomes the order of the choices in the window.
template <class E> std::vector<std::string> captions(const std::vector<std::pair<E, std::string>>& table)
{
    std::vector<std::string> out;
    for (const auto& entry : table)
        out.push_back(entry.second);
    return out;
}

// The inverse of captionOf(). The match is exact, including case and spaces, and an unknown
// caption gives nullopt, which setProperty() turns into its error message.
template <class E>
std::optional<E> valueOf(const std::vector<std::pair<E, std::string>>& table, const std::string& c)
{
    for (const auto& [v, caption] : table)
        if (caption == c) return v;
    return std::nullopt;
}

// Inverse of parseMm(): 125 gives "12,5", 120 gives "12" and -5 gives "-0,5".
std::string mmText(int tenths)
{
    // The remainder of a negative number is negative in C++, so its sign is dropped here; the
    // whole part carries it instead.
    const int whole = tenths / 10, rest = std::abs(tenths % 10);
    // When the whole part is 0 the sign would be lost, as integers have no minus zero, so -5 gets
    // its "-" by hand. For -125 the -12 already has it.
    std::string s = (tenths < 0 && whole == 0 ? "-" : "") + std::to_string(whole);
    if (rest) s += "," + std::to_string(rest);
    return s;
}

// "12", "12,5" or "12.5" millimetres in tenths; nothing for anything else.
std::optional<int> parseMm(std::string text)
{
    // std::from_chars takes only the point as decimal separator, whatever the locale, and does not
    // skip leading spaces. Hence the comma is replaced and the spaces are trimmed first.
    std::replace(text.begin(), text.end(), ',', '.');
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    double mm = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), mm);
    // Comparing the end pointer refuses trailing characters, as in "12a". The limit of 100000 mm
    // either way keeps the tenths within 1000000, well inside an int.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || mm < -100000 || mm > 100000)
        return std::nullopt;
    // The cast cuts towards zero, so half a unit is added away from zero first to round: 12.36
    // gives 123.6, then 124.1, then 124, and -12.36 gives -124.
    return static_cast<int>(mm * 10 + (mm < 0 ? -0.5 : 0.5));
}

// Written in the form parseColour() reads, so a value shown by properties() can be handed back to
// setProperty() unchanged.
std::string colourText(gdi::Colour c)
{
    // Exactly "#", six digits and the closing null, which holds as long as each component is
    // within 0 to 255.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", static_cast<unsigned>(c.red()),
                  static_cast<unsigned>(c.green()), static_cast<unsigned>(c.blue()));
    return buffer;
}

// Takes "#" and exactly six hexadecimal digits, in either case; short forms and colour names give
// nullopt.
std::optional<gdi::Colour> parseColour(const std::string& text)
{
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    unsigned value = 0;
    // The parse starts after the "#" and must use up the six characters, so "#12G456" stops at the
    // G and is refused.
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
    if (ec != std::errc() || end != text.data() + 7) return std::nullopt;
    // The digits are red, green, blue from the high end: "#FF8000" is 0xFF8000, which splits into
    // 255, 128 and 0.
    return gdi::Colour::rgb(static_cast<int>(value >> 16), static_cast<int>((value >> 8) & 0xFF),
                            static_cast<int>(value & 0xFF));
}

using Property = ReportDesigner::Property;
using Kind = Property::Kind;

// The choices come last with an empty default, since only properties of Kind::Choice pass them.
Property prop(std::string key, std::string caption, Kind kind, std::string value,
              std::vector<std::string> choices = {})
{
    return Property{std::move(key), std::move(caption), kind, std::move(choices), std::move(value)};
}

// setProperty() compares with the same "1" when it reads a flag back.
std::string flagText(bool b)
{
    return b ? "1" : "0";
}

// Returns false in every case, so a caller can store the reason and leave in one return statement.
// A null error is allowed and drops the reason.
bool fail(std::string* error, std::string why)
{
    if (error) *error = std::move(why);
    return false;
}

// Here height holds points, as the "fontSize" property reads and writes it, not tenths of a
// millimetre like the other measures. properties() shows the same Arial and 10 when an element's
// font leaves its face or height unset.
gdi::LogFont defaultFont()
{
    gdi::LogFont f;
    f.height = 10;
    f.weight = gdi::fw::Normal;
    f.pitchAndFamily = gdi::pitch::Variable | gdi::family::Swiss;
    f.faceName = "Arial";
    return f;
}

} // namespace

// The definition is copied, so edits stay in the designer until designReport() writes a saved one
// back. The data is kept as a pointer and must outlive the designer; it may be null, and
// livePage() and addBand() test for that.
ReportDesigner::ReportDesigner(DesignRequest& request)
    : definition_(request.definition), data_(request.data), title_(request.title), owner_(request.owner),
      save_(request.save)
{
    // Built once: a later change of the report's name does not alter the window title.
    if (title_.empty())
        title_ = "Progettazione report" + (definition_.name.empty() ? "" : " - " + definition_.name);
}

// The order of the rows matters beyond the list shown: addBand() uses a kind's position as its
// rank when it looks for the place of a new band. Moving a row moves where new bands land.
const std::vector<std::pair<BandKind, std::string>>& ReportDesigner::bandKinds()
{
    static const std::vector<std::pair<BandKind, std::string>> kinds{
        {BandKind::Title, "Titolo"},
        {BandKind::PageHeader, "Testa di pagina"},
        {BandKind::DataHeader, "Testa dei dati"},
        {BandKind::GroupHeader, "Testa di gruppo"},
        {BandKind::Detail, "Dettaglio"},
        {BandKind::GroupFooter, "Piede di gruppo"},
        {BandKind::DataFooter, "Piede dei dati"},
        {BandKind::Summary, "Riepilogo"},
        {BandKind::PageFooter, "Piede di pagina"}};
    return kinds;
}

// The captions are also the values of the "kind" property of an element, looked up again by
// setProperty().
const std::vector<std::pair<ElementKind, std::string>>& ReportDesigner::elementKinds()
{
    static const std::vector<std::pair<ElementKind, std::string>> kinds{
        {ElementKind::Text, "Testo"},
        {ElementKind::Field, "Campo"},
        {ElementKind::Line, "Linea"},
        {ElementKind::Box, "Riquadro"},
        {ElementKind::RichText, "Testo formattato"},
        {ElementKind::Picture, "Figura"}};
    return kinds;
}

// A Detail named righe over the source visite reads: Dettaglio "righe" su visite. The source and
// the group field appear only for the kinds that use them, even if another kind still holds a
// value from before its kind was changed.
std::string ReportDesigner::bandCaption(const ReportBand& b)
{
    std::string c = captionOf(bandKinds(), b.kind);
    if (!b.name.empty()) c += " \"" + b.name + "\"";
    if (b.kind == BandKind::Detail && !b.source.empty()) c += " su " + b.source;
    if ((b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter) && !b.groupField.empty())
        c += " per " + b.groupField;
    return c;
}

// The kind, then what tells the element apart. The element's own name wins over its field or text,
// and a Line or Box without a name shows the kind alone.
std::string ReportDesigner::elementCaption(const ReportElement& e)
{
    std::string c = captionOf(elementKinds(), e.kind);
    std::string what;
    switch (e.kind) {
    case ElementKind::Text:
        what = e.text;
        break;
    case ElementKind::Field:
    case ElementKind::RichText:
    case ElementKind::Picture:
        // The field comes first because it is what ties the element to the data; the fixed text
        // stands in when no field is set.
        what = e.field.empty() ? e.text : e.field;
        break;
    case ElementKind::Line:
    case ElementKind::Box:
        break;
    }
    // A Field that sums importo reads "Campo: Somma di importo". This runs before the name is
    // looked at, so a named element shows just its name.
    if (e.kind == ElementKind::Field && e.aggregate != Aggregate::None)
        what = captionOf(kAggregateCaptions, e.aggregate) + " di " + what;
    if (!e.name.empty()) what = e.name;
    // 37 characters and three dots make 40, so a shortened caption is never longer than the
    // longest one left whole.
    if (what.size() > 40) what = what.substr(0, 37) + "...";
    return what.empty() ? c : c + ": " + what;
}

// Each node carries the indexes select() takes. They are positions in the vectors, so a tree built
// before a band or element was added, removed or moved no longer matches and must be built again.
std::vector<ReportDesigner::Node> ReportDesigner::tree() const
{
    std::vector<Node> nodes;
    nodes.push_back({"Pagina", -1, -1});
    for (std::size_t b = 0; b < definition_.bands.size(); ++b) {
        const ReportBand& band = definition_.bands[b];
        nodes.push_back({bandCaption(band), static_cast<int>(b), -1});
        for (std::size_t e = 0; e < band.elements.size(); ++e)
            nodes.push_back({elementCaption(band.elements[e]), static_cast<int>(b), static_cast<int>(e)});
    }
    return nodes;
}

// Keeps the invariant the other methods index by: band_ is -1 or a valid band, and element_ is -1
// or a valid element of that band. A bad element index with a good band selects the band itself.
// Code that changes the vectors has to restore this, by calling select() or by setting the indexes
// within range.
void ReportDesigner::select(int band, int element)
{
    band_ = band >= 0 && band < static_cast<int>(definition_.bands.size()) ? band : -1;
    const int elements =
        band_ < 0 ? 0 : static_cast<int>(definition_.bands[static_cast<std::size_t>(band_)].elements.size());
    element_ = band_ >= 0 && element >= 0 && element < elements ? element : -1;
}

// Null when the page is selected. The pointer goes into the vector of bands, so inserting or
// erasing a band invalidates it.
ReportBand* ReportDesigner::band()
{
    return band_ < 0 ? nullptr : &definition_.bands[static_cast<std::size_t>(band_)];
}

// Null when the page or a band is selected. Adding or erasing elements of the band invalidates the
// pointer.
ReportElement* ReportDesigner::element()
{
    ReportBand* b = band();
    return b && element_ >= 0 ? &b->elements[static_cast<std::size_t>(element_)] : nullptr;
}

// Builds the list afresh from the selection, in the order the window shows it. The keys are a
// contract with setProperty(), which calls this to decide what it accepts: a property added here
// needs its branch there, or it falls through to the last target of its group.
std::vector<Property> ReportDesigner::properties() const
{
    std::vector<Property> out;
    if (band_ < 0) {
        const ReportPage& p = definition_.page;
        out.push_back(prop("name", "Nome", Kind::Text, definition_.name));
        out.push_back(prop("width", "Larghezza (mm)", Kind::Number, mmText(p.width)));
        out.push_back(prop("height", "Altezza (mm)", Kind::Number, mmText(p.height)));
        out.push_back(prop("landscape", "Orizzontale", Kind::Flag, flagText(p.landscape)));
        out.push_back(prop("marginLeft", "Margine sinistro (mm)", Kind::Number, mmText(p.marginLeft)));
        out.push_back(prop("marginTop", "Margine superiore (mm)", Kind::Number, mmText(p.marginTop)));
        out.push_back(prop("marginRight", "Margine destro (mm)", Kind::Number, mmText(p.marginRight)));
        out.push_back(prop("marginBottom", "Margine inferiore (mm)", Kind::Number, mmText(p.marginBottom)));
        return out;
    }
    // Indexed without a check, relying on the ranges select() keeps.
    const ReportBand& b = definition_.bands[static_cast<std::size_t>(band_)];
    if (element_ < 0) {
        out.push_back(
            prop("kind", "Tipo", Kind::Choice, captionOf(bandKinds(), b.kind), captions(bandKinds())));
        out.push_back(prop("name", "Nome", Kind::Text, b.name));
        out.push_back(prop("height", "Altezza (mm)", Kind::Number, mmText(b.height)));
        // Only the properties the kind uses are offered. Changing the kind does not clear the
        // others, so going back to Detail shows the old source again.
        if (b.kind == BandKind::Detail) out.push_back(prop("source", "Dati", Kind::Text, b.source));
        if (b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter)
            out.push_back(prop("groupField", "Campo del gruppo", Kind::Text, b.groupField));
        out.push_back(prop("newPageAfter", "Nuova pagina dopo", Kind::Flag, flagText(b.newPageAfter)));
        return out;
    }
    const ReportElement& e = b.elements[static_cast<std::size_t>(element_)];
    out.push_back(
        prop("kind", "Tipo", Kind::Choice, captionOf(elementKinds(), e.kind), captions(elementKinds())));
    out.push_back(prop("name", "Nome", Kind::Text, e.name));
    out.push_back(prop("left", "Sinistra (mm)", Kind::Number, mmText(e.rect.left)));
    out.push_back(prop("top", "Alto (mm)", Kind::Number, mmText(e.rect.top)));
    // Width and height are derived from the rectangle's edges; setProperty() writes them back by
    // moving the right or bottom edge.
    out.push_back(prop("width", "Larghezza (mm)", Kind::Number, mmText(e.rect.width())));
    out.push_back(prop("height", "Altezza (mm)", Kind::Number, mmText(e.rect.height())));
    const bool texty = e.kind == ElementKind::Text || e.kind == ElementKind::Field;
    // A Picture keeps a file in the same text member, so just the caption differs and the key
    // stays "text".
    if (e.kind != ElementKind::Line && e.kind != ElementKind::Box)
        out.push_back(prop("text", e.kind == ElementKind::Picture ? "File" : "Testo", Kind::Text, e.text));
    if (e.kind == ElementKind::Field || e.kind == ElementKind::RichText || e.kind == ElementKind::Picture) {
        out.push_back(prop("source", "Dati", Kind::Text, e.source));
        out.push_back(prop("field", "Campo", Kind::Text, e.field));
    }
    if (e.kind == ElementKind::Field) {
        out.push_back(prop("mask", "Maschera", Kind::Text, e.mask));
        out.push_back(prop("aggregate", "Totale", Kind::Choice, captionOf(kAggregateCaptions, e.aggregate),
                           captions(kAggregateCaptions)));
    }
    if (texty) {
        out.push_back(prop("align", "Allineamento", Kind::Choice, captionOf(kAlignCaptions, e.align),
                           captions(kAlignCaptions)));
        out.push_back(prop("wordWrap", "A capo automatico", Kind::Flag, flagText(e.wordWrap)));
        out.push_back(
            prop("fontFace", "Carattere", Kind::Text, e.font.faceName.empty() ? "Arial" : e.font.faceName));
        out.push_back(prop("fontSize", "Dimensione (punti)", Kind::Number,
                           std::to_string(e.font.height ? e.font.height : 10)));
        // A font can have many weights but the window has one tick, so everything from Bold up
        // counts as bold.
        out.push_back(prop("bold", "Grassetto", Kind::Flag, flagText(e.font.weight >= gdi::fw::Bold)));
        out.push_back(prop("italic", "Corsivo", Kind::Flag, flagText(e.font.italic != 0)));
        out.push_back(prop("underline", "Sottolineato", Kind::Flag, flagText(e.font.underline != 0)));
    }
    if (texty || e.kind == ElementKind::Line || e.kind == ElementKind::Box)
        out.push_back(prop("colour", "Colore", Kind::Text, colourText(e.colour)));
    if (e.kind == ElementKind::Line || e.kind == ElementKind::Box)
        out.push_back(prop("penWidth", "Spessore (mm)", Kind::Number, mmText(e.penWidth)));
    if (e.kind == ElementKind::Box) {
        out.push_back(prop("transparent", "Trasparente", Kind::Flag, flagText(e.transparent)));
        out.push_back(prop("fill", "Riempimento", Kind::Text, colourText(e.fill)));
    }
    return out;
}

// First checks the key against the selection, then handles page, band and element in turn, each
// part returning before the next. The value is text in the form properties() gives.
bool ReportDesigner::setProperty(const std::string& key, const std::string& value, std::string* error)
{
    bool known = false;
    // This gate lets the last line of each part take its remaining key without testing it:
    // marginBottom for the page, newPageAfter for a band and penWidth for an element.
    for (const Property& p : properties())
        known = known || p.key == key;
    if (!known) return fail(error, "La proprietà \"" + key + "\" non c'è per ciò che è selezionato.");
    // Writes the target only after the value has been parsed and checked. With positive set, zero
    // still passes and only negative lengths are refused.
    auto length = [&](int& target, bool positive) -> bool {
        const std::optional<int> v = parseMm(value);
        if (!v || (positive && *v < 0))
            return fail(error, "\"" + value + "\" non è una misura in millimetri.");
        target = *v;
        changed();
        return true;
    };
    // Anything but "1" clears the flag; there is no error for other text.
    auto flag = [&](bool& target) {
        target = value == "1";
        changed();
        return true;
    };
    // Takes any text, the empty one included. Like the other two helpers it marks the report as
    // modified even if the value is the same as before.
    auto text = [&](std::string& target) {
        target = value;
        changed();
        return true;
    };
    if (band_ < 0) {
        ReportPage& p = definition_.page;
        if (key == "name") return text(definition_.name);
        if (key == "landscape") return flag(p.landscape);
        int* target = key == "width"         ? &p.width
                      : key == "height"      ? &p.height
                      : key == "marginLeft"  ? &p.marginLeft
                      : key == "marginTop"   ? &p.marginTop
                      : key == "marginRight" ? &p.marginRight
                                             : &p.marginBottom;
        // The page needs more than length() asks, as zero would pass there. Text that cannot be
        // parsed counts as 0 here, and so does "0,04", which rounds to 0 tenths.
        if ((key == "width" || key == "height") && parseMm(value).value_or(0) <= 0)
            return fail(error, "La pagina deve avere una misura.");
        return length(*target, true);
    }
    // Not null, since the page case has returned above.
    ReportBand& b = *band();
    ReportElement* e = element();
    if (!e) {
        if (key == "kind") {
            const auto k = valueOf(bandKinds(), value);
            if (!k) return fail(error, "\"" + value + "\" non è un tipo di banda.");
            b.kind = *k;
            changed();
            return true;
        }
        if (key == "name") return text(b.name);
        if (key == "height") return length(b.height, true);
        if (key == "source") return text(b.source);
        if (key == "groupField") return text(b.groupField);
        return flag(b.newPageAfter);
    }
    if (key == "kind") {
        const auto k = valueOf(elementKinds(), value);
        if (!k) return fail(error, "\"" + value + "\" non è un tipo di elemento.");
        // Only the kind changes. The rectangle, text, field and font stay, and properties() offers
        // whichever of them the new kind uses.
        e->kind = *k;
        changed();
        return true;
    }
    // A new left or top moves the element and keeps its size: with edges 100 and 700, a left of
    // "20" is 200 tenths, so the offset is 100 and the edges become 200 and 800. Negative
    // positions are allowed.
    if (key == "left" || key == "top") {
        int v = 0;
        // Parsed into a local first, because the new edge is needed to work out the offset and a
        // refused value must leave the rectangle alone.
        if (!length(v, false)) return false;
        const gdi::Rect r = e->rect;
        e->rect = key == "left" ? r.offset(v - r.left, 0) : r.offset(0, v - r.top);
        return true;
    }
    // The left edge stays and the right one moves. A width of 0 is accepted, which a vertical line
    // needs.
    if (key == "width") {
        int v = 0;
        if (!length(v, true)) return false;
        e->rect.right = e->rect.left + v;
        return true;
    }
    // As for the width, with the top edge fixed; a horizontal line has height 0, as addElement()
    // makes it.
    if (key == "height") {
        int v = 0;
        if (!length(v, true)) return false;
        e->rect.bottom = e->rect.top + v;
        return true;
    }
    if (key == "text") return text(e->text);
    if (key == "source") return text(e->source);
    if (key == "field") return text(e->field);
    if (key == "mask") return text(e->mask);
    if (key == "aggregate" || key == "align") {
        const bool aggregate = key == "aggregate";
        // Both tables are searched, but only the result for the key at hand is tested and used;
        // the other is normally empty.
        const auto a = valueOf(kAggregateCaptions, value);
        const auto h = valueOf(kAlignCaptions, value);
        if (aggregate ? !a : !h) return fail(error, "\"" + value + "\" non è tra le scelte.");
        if (aggregate)
            e->aggregate = *a;
        else
            e->align = *h;
        changed();
        return true;
    }
    if (key == "wordWrap") return flag(e->wordWrap);
    if (key == "transparent") return flag(e->transparent);
    if (e->font.faceName.empty()) e->font = defaultFont();
    if (key == "fontFace") {
        if (value.empty() || value.size() > gdi::kMaxFaceName)
            return fail(error, "Il nome del carattere va da 1 a " + std::to_string(gdi::kMaxFaceName) +
                                   " caratteri.");
        return text(e->font.faceName);
    }
    // Whole points only: "12,5" stops at the comma and is refused, and so is a leading space, as
    // the text is not trimmed here.
    if (key == "fontSize") {
        int points = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), points);
        if (ec != std::errc() || end != value.data() + value.size() || points < 1 || points > 500)
            return fail(error, "La dimensione del carattere è un numero di punti da 1 a 500.");
        e->font.height = points;
        changed();
        return true;
    }
    if (key == "bold" || key == "italic" || key == "underline") {
        const bool on = value == "1";
        // Setting or clearing the tick replaces the weight with Bold or Normal, so a weight in
        // between is not kept.
        if (key == "bold") e->font.weight = on ? gdi::fw::Bold : gdi::fw::Normal;
        if (key == "italic") e->font.italic = on ? 1 : 0;
        if (key == "underline") e->font.underline = on ? 1 : 0;
        changed();
        return true;
    }
    if (key == "colour" || key == "fill") {
        const auto c = parseColour(value);
        if (!c) return fail(error, "\"" + value + "\" non è un colore (come #FF0000).");
        (key == "colour" ? e->colour : e->fill) = *c;
        changed();
        return true;
    }
    return length(e->penWidth, true); // penWidth
}

// Inserts after the selected band, or by rank when the page is selected, and leaves the new band
// selected so that the next addElement() goes into it.
void ReportDesigner::addBand(BandKind kind)
{
    ReportBand b;
    b.kind = kind;
    // In tenths of a millimetre: 20 mm for a title, 6 mm for the other kinds.
    b.height = kind == BandKind::Title ? 200 : 60;
    if (kind == BandKind::Detail && data_ && !data_->sources.empty()) b.source = data_->sources.front().first;
    auto& bands = definition_.bands;
    std::size_t at = bands.size();
    if (band_ >= 0) {
        at = static_cast<std::size_t>(band_) + 1;
    } else {
        // where the kind comes in reading order (the order of bandKinds())
        auto order = [](BandKind k) {
            const auto& kinds = bandKinds();
            return std::find_if(kinds.begin(), kinds.end(), [k](const auto& e) { return e.first == k; }) -
                   kinds.begin();
        };
        // Stops at the first band of a later kind, so a new band follows those of its own kind.
        // With Titolo, Dettaglio and Piede di pagina, a page header (rank 1) passes the title (0)
        // and goes before the detail (4), at index 1. If no later kind is found it goes to the
        // end.
        for (std::size_t i = 0; i < bands.size(); ++i)
            if (order(bands[i].kind) > order(kind)) {
                at = i;
                break;
            }
    }
    bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(at), std::move(b));
    // After the insert, since select() checks the index against the current number of bands.
    select(static_cast<int>(at));
    changed();
}

// The new element starts at the left edge of the band with a size that depends on its kind, in
// tenths of a millimetre relative to the band.
bool ReportDesigner::addElement(ElementKind kind)
{
    ReportBand* b = band();
    if (!b) return false;
    int top = 0;
    // The lowest edge of the existing elements. The rectangles are normalized so that one whose
    // bottom lies above its top still counts by its lower edge.
    for (const ReportElement& e : b->elements)
        top = std::max(top, e.rect.normalized().bottom);
    // Keeps the start at least 5 mm above the band's end: in a band of 200 with elements down to
    // 190, the new one starts at 150 and overlaps them. A band lower than 50 gives a negative
    // limit, which the outer max raises to 0.
    top = std::max(0, std::min(top, b->height - 50));
    ReportElement e;
    e.kind = kind;
    e.font = defaultFont();
    switch (kind) {
    case ElementKind::Text:
        e.text = "Testo";
        e.rect = {0, top, 600, top + 50};
        break;
    case ElementKind::Field:
        e.rect = {0, top, 400, top + 50};
        break;
    case ElementKind::Line:
        // Top and bottom are equal, which makes the line horizontal.
        e.rect = {0, top, 1000, top};
        break;
    case ElementKind::Box:
        e.rect = {0, top, 600, top + 100};
        break;
    case ElementKind::RichText:
        e.rect = {0, top, 1000, top + 200};
        break;
    case ElementKind::Picture:
        e.rect = {0, top, 300, top + 300};
        break;
    }
    b->elements.push_back(std::move(e));
    select(band_, static_cast<int>(b->elements.size()) - 1);
    changed();
    return true;
}

// Deletes an element if one is selected, otherwise the whole band with its elements. The selection
// passes to the item that moves into the freed place, or to the new last one.
bool ReportDesigner::removeSelected()
{
    ReportBand* b = band();
    if (!b) return false;
    if (element_ >= 0) {
        b->elements.erase(b->elements.begin() + element_);
        // Removing the last of three elements gives min(2, 1), so the one before it is selected.
        // Removing the only one gives min(0, -1), and -1 selects the band.
        select(band_, std::min(element_, static_cast<int>(b->elements.size()) - 1));
    } else {
        definition_.bands.erase(definition_.bands.begin() + band_);
        // The same rule one level up: when no band is left, -1 selects the page.
        select(std::min(band_, static_cast<int>(definition_.bands.size()) - 1));
    }
    changed();
    return true;
}

// Swaps with the neighbour and lets the selection follow, so repeated calls keep moving the same
// item. An element stays within its band, and a band takes its elements along. Steps other than -1
// and 1 are refused.
bool ReportDesigner::moveSelected(int step)
{
    ReportBand* b = band();
    if (!b || (step != -1 && step != 1)) return false;
    if (element_ >= 0) {
        const int to = element_ + step;
        if (to < 0 || to >= static_cast<int>(b->elements.size())) return false;
        std::swap(b->elements[static_cast<std::size_t>(element_)], b->elements[static_cast<std::size_t>(to)]);
        // Set directly, as the new index has just been checked against the range.
        element_ = to;
    } else {
        const int to = band_ + step;
        if (to < 0 || to >= static_cast<int>(definition_.bands.size())) return false;
        std::swap(definition_.bands[static_cast<std::size_t>(band_)],
                  definition_.bands[static_cast<std::size_t>(to)]);
        band_ = to;
    }
    changed();
    return true;
}

// Tries the real report first and falls back to a drawing of the design, so the window has
// something to show while the report cannot be rendered yet. Only ReportError leads to the
// fallback; other exceptions pass through.
RenderedReport ReportDesigner::livePage() const
{
    // Cleared on every call, so an error from an earlier attempt does not stay on once the report
    // renders. The member is mutable because this method is const.
    liveError_.clear();
    if (data_) {
        try {
            return renderReport(definition_, *data_);
        } catch (const ReportError& e) {
            liveError_ = e.what();
        }
    }
    // The bands as designed: each once, under a line with its name, texts as they are written.
    RenderedReport r;
    // One page is opened before the loop, so a report without bands still gives an empty sheet and
    // pages.back() is valid throughout.
    r.page = definition_.page;
    r.pages.emplace_back();
    const ReportPage& p = definition_.page;
    const int bottom = p.height - p.marginBottom;
    int y = p.marginTop;
    // 4 mm above each band for its caption; the band's own elements are shifted down by as much.
    constexpr int kCaption = 40;
    for (const ReportBand& b : definition_.bands) {
        const int h = b.height + kCaption;
        // A band that does not fit goes to a new page, unless it is already at the top: a band
        // taller than the page would fit no better there and would leave an empty page behind.
        // With bottom at 2870 and y at 2800, a band of 60 needs 100, and 2900 is too far.
        if (y + h > bottom && y > p.marginTop) {
            r.pages.emplace_back();
            y = p.marginTop;
        }
        // Cut at the bottom margin, so the items of a band taller than the page are clipped there
        // rather than drawn into the margin.
        const gdi::Rect area{p.marginLeft, y, p.width - p.marginRight, std::min(bottom, y + h)};
        RenderedItem caption;
        caption.element.kind = ElementKind::Text;
        caption.element.rect = {area.left, y, area.right, y + kCaption};
        caption.element.font = defaultFont();
        caption.element.font.height = 7;
        caption.element.colour = gdi::colours::Gray;
        caption.text = bandCaption(b);
        r.pages.back().items.push_back(caption);
        RenderedItem frame;
        frame.element.kind = ElementKind::Box;
        frame.element.colour = gdi::colours::LightGray;
        frame.element.rect = {area.left, y + kCaption, area.right, y + h};
        frame.clip = area;
        r.pages.back().items.push_back(frame);
        // In vector order, which is the order the items are added to the page and the one
        // moveSelected() changes.
        for (const ReportElement& e : b.elements) {
            RenderedItem item;
            item.element = e;
            // Element rectangles are relative to their band; this turns them into positions on the
            // sheet.
            item.element.rect = e.rect.offset(p.marginLeft, y + kCaption);
            item.clip = area;
            if (e.kind == ElementKind::Text) item.text = e.text;
            // A field has no value without data, so its name stands in brackets: [importo], or
            // [Somma importo] with an aggregate.
            if (e.kind == ElementKind::Field)
                item.text = "[" +
                            (e.aggregate == Aggregate::None
                                 ? e.field
                                 : captionOf(kAggregateCaptions, e.aggregate) + " " + e.field) +
                            "]";
            if (e.kind == ElementKind::Picture) item.text = e.text;
            r.pages.back().items.push_back(std::move(item));
        }
        y += h;
    }
    return r;
}

// Shared by save() and saveAs(). The callback works on a copy, so when it returns false the
// definition, the last save and the modified mark stay as they were. Without a callback the save
// succeeds and the result is only kept here.
bool ReportDesigner::store(bool saveAs)
{
    ReportDefinition d = definition_;
    if (save_ && !save_(d, saveAs)) return false;
    // The caller may have named it (save as).
    definition_.name = d.name;
    // Taken from the copy after the callback, so the bytes include the name given there. They must
    // be made before the copy is moved from on the next line.
    saved_ = definitionToBytes(d);
    savedDefinition_ = std::move(d);
    modified_ = false;
    return true;
}

bool ReportDesigner::save()
{
    // A report that has no name yet is saved under one.
    return store(definition_.name.empty());
}

bool ReportDesigner::saveAs()
{
    return store(true);
}

// Asks only if there are changes since the last successful save.
bool ReportDesigner::canClose()
{
    if (!modified_) return true;
    switch (ui::messageBox("Il report è stato modificato. Salvare le modifiche?", "Report",
                           ui::Icon::Question, ui::Buttons::YesNoCancel, owner_)) {
    case ui::Answer::Yes:
        // If the save fails or is cancelled this returns false, so the window stays open and the
        // changes are not lost.
        return save();
    case ui::Answer::No:
        return true;
    // Cancel, or an answer other than yes and no, keeps the designer open.
    default:
        return false;
    }
}

// Returns the bytes of the last save, or nullopt if nothing was saved. The designer is local, so
// its results are read after run() comes back and before it is destroyed.
std::optional<Bytes> designReport(DesignRequest& request)
{
    ReportDesigner designer(request);
    ui::dialogs().run(designer);
    // Takes the last saved definition, not the one being edited: changes made after the last save
    // and then discarded on closing do not reach the caller. Without a save the request keeps the
    // definition it came with.
    if (designer.savedDefinition()) request.definition = *designer.savedDefinition();
    return designer.saved();
}

} // namespace clinora::report
