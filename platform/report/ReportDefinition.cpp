// The stored form of a report definition: a JSON object (Qt's JSON, whose objects keep their keys in
// alphabetical order, so the bytes of a definition never depend on how it was built). Every key is
// written; a key missing on reading takes its default, so later versions may add keys.
#include "platform/report/ReportDefinition.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <array>
#include <utility>

namespace clinora::report {

namespace {

// Converts report definitions to JSON and back. Writing goes down from definition to bands,
// elements and rectangles, with a function that builds the object for each level. Reading mirrors
// it: the outer function checks the signature and version first, then typed helpers fetch each
// key, fall back to a default if it is absent and throw if it has the wrong type or range. The
// name tables serve both directions, so their strings are part of the stored format. A path such
// as bands[2].elements[0] is passed down so that a failure can name the exact value.
constexpr std::array<std::pair<ElementKind, const char*>, 6> kElementKinds{{
    {ElementKind::Text, "text"},
    {ElementKind::Field, "field"},
    {ElementKind::Line, "line"},
    {ElementKind::Box, "box"},
    {ElementKind::RichText, "richText"},
    {ElementKind::Picture, "picture"},
}};
// Renaming a string here makes stored reports that use it unreadable; a new kind of band needs a
// row here before it can be saved and read back.
constexpr std::array<std::pair<BandKind, const char*>, 9> kBandKinds{{
    {BandKind::Title, "title"},
    {BandKind::PageHeader, "pageHeader"},
    {BandKind::GroupHeader, "groupHeader"},
    {BandKind::Detail, "detail"},
    {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "pageFooter"},
    {BandKind::DataHeader, "dataHeader"},
    {BandKind::DataFooter, "dataFooter"},
}};
constexpr std::array<std::pair<Aggregate, const char*>, 3> kAggregates{{
    {Aggregate::None, "none"},
    {Aggregate::Sum, "sum"},
    {Aggregate::Count, "count"},
}};
constexpr std::array<std::pair<HAlign, const char*>, 3> kAligns{{
    {HAlign::Left, "left"},
    {HAlign::Center, "center"},
    {HAlign::Right, "right"},
}};

// Lengths beyond this (a hundred metres) are damage, not a design.
constexpr int kMaxLength = 1'000'000;

template <class E, std::size_t N>
QString nameOf(const std::array<std::pair<E, const char*>, N>& table, E value)
{
    for (const auto& [v, n] : table)
        if (v == value) return QString::fromLatin1(n);
    // A value absent from its table is written as an empty name, which kind() refuses on reading.
    // Each new enumerator therefore needs its table row.
    return {};
}

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

QJsonObject rectJson(const gdi::Rect& r)
{
    QJsonObject o;
    o["left"] = r.left;
    o["top"] = r.top;
    o["right"] = r.right;
    o["bottom"] = r.bottom;
    return o;
}

QJsonObject elementJson(const ReportElement& e)
{
    QJsonObject o;
    o["kind"] = nameOf(kElementKinds, e.kind);
    o["name"] = q(e.name);
    o["rect"] = rectJson(e.rect);
    o["text"] = q(e.text);
    o["source"] = q(e.source);
    o["field"] = q(e.field);
    o["mask"] = q(e.mask);
    o["aggregate"] = nameOf(kAggregates, e.aggregate);
    o["align"] = nameOf(kAligns, e.align);
    o["wordWrap"] = e.wordWrap;
    o["font"] = q(e.font.toText());
    // Widened to 64 bits because a full 32-bit colour, up to 4294967295, does not fit the int that
    // other numbers use.
    o["colour"] = static_cast<qint64>(e.colour.value());
    o["penWidth"] = e.penWidth;
    o["transparent"] = e.transparent;
    o["fill"] = static_cast<qint64>(e.fill.value());
    return o;
}

QJsonObject bandJson(const ReportBand& b)
{
    QJsonObject o;
    o["kind"] = nameOf(kBandKinds, b.kind);
    o["name"] = q(b.name);
    o["height"] = b.height;
    o["source"] = q(b.source);
    o["groupField"] = q(b.groupField);
    o["newPageAfter"] = b.newPageAfter;
    QJsonArray elements;
    for (const ReportElement& e : b.elements)
        elements.append(elementJson(e));
    // The array keeps the order of the elements; only the keys of an object are sorted.
    o["elements"] = elements;
    return o;
}

// Reading: each helper throws Bad with the reason, caught once at the top.
struct Bad
{
    // An Italian clause without a final full stop, since definitionFromBytes puts it between its
    // own opening words and the stop. Bad does not derive from std::exception, so only a handler
    // for Bad itself, or a catch-all, stops it.
    std::string reason;
};

// Joins the path and the key for messages: "bands[0]" and "rect" give "bands[0].rect", while an
// empty path at the top level gives the key alone.
std::string where(const std::string& path, const char* key)
{
    return path.empty() ? std::string(key) : path + "." + key;
}

std::string text(const QJsonObject& o, const char* key, const std::string& path)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // Undefined means that the key is absent. A key present with a JSON null is not undefined, so
    // it fails the type test below instead of taking the default. The other helpers draw the same
    // line.
    if (v.isUndefined()) return {};
    if (!v.isString()) throw Bad{"il valore \"" + where(path, key) + "\" non è un testo"};
    return v.toString().toStdString();
}

bool flag(const QJsonObject& o, const char* key, bool byDefault, const std::string& path)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return byDefault;
    if (!v.isBool()) throw Bad{"il valore \"" + where(path, key) + "\" non è vero o falso"};
    return v.toBool();
}

// Reads a whole number between low and high, both included. The default is returned without a
// range check, so callers must pass one that is acceptable.
qint64 number(const QJsonObject& o, const char* key, qint64 byDefault, qint64 low, qint64 high,
              const std::string& path)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return byDefault;
    const double d = v.toDouble(-1e300);
    // JSON numbers arrive as doubles. Casting to an integer and back exposes a fraction: 12.5
    // becomes 12, which no longer equals it, and is refused.
    if (!v.isDouble() || d != static_cast<double>(static_cast<qint64>(d)) || d < static_cast<double>(low) ||
        d > static_cast<double>(high))
        throw Bad{"il valore \"" + where(path, key) + "\" non è un numero ammesso"};
    return static_cast<qint64>(d);
}

int length(const QJsonObject& o, const char* key, int byDefault, const std::string& path,
           bool signedValue = false)
{
    // The limit of a million fits an int, so the narrowing loses nothing. Negative values pass
    // only when the caller asks for them, as the rectangles do.
    return static_cast<int>(number(o, key, byDefault, signedValue ? -kMaxLength : 0, kMaxLength, path));
}

// The reverse of nameOf: finds the enumerator for a stored name. The comparison is exact,
// including upper and lower case.
template <class E, std::size_t N>
E kind(const QJsonObject& o, const char* key, E byDefault,
       const std::array<std::pair<E, const char*>, N>& table, const std::string& path)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return byDefault;
    // A value that is not a string gives an empty text here, matches no row and ends in the throw
    // below, so no separate type test is needed.
    const QString s = v.toString();
    for (const auto& [value, n] : table)
        if (s == QLatin1String(n)) return value;
    throw Bad{"il valore \"" + where(path, key) + "\" (" + s.toStdString() + ") non è ammesso"};
}

QJsonObject object(const QJsonObject& o, const char* key, const std::string& path)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // An absent object reads as an empty one, so the keys looked up in it take their defaults too:
    // a missing "rect" gives four zeros.
    if (v.isUndefined()) return {};
    if (!v.isObject()) throw Bad{"il valore \"" + where(path, key) + "\" non è un oggetto"};
    return v.toObject();
}

QJsonArray array(const QJsonObject& o, const char* key, const std::string& path)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return {};
    if (!v.isArray()) throw Bad{"il valore \"" + where(path, key) + "\" non è un elenco"};
    return v.toArray();
}

gdi::Rect readRect(const QJsonObject& o, const std::string& path)
{
    gdi::Rect r;
    // Coordinates may be negative, unlike sizes, so an element may start above or to the left of
    // its band.
    r.left = length(o, "left", 0, path, true);
    r.top = length(o, "top", 0, path, true);
    r.right = length(o, "right", 0, path, true);
    r.bottom = length(o, "bottom", 0, path, true);
    return r;
}

ReportElement readElement(const QJsonObject& o, const std::string& path)
{
    ReportElement e;
    // The fresh element supplies its own member values as defaults, here and below, so the
    // defaults stay in the struct and are not repeated.
    e.kind = kind(o, "kind", e.kind, kElementKinds, path);
    e.name = text(o, "name", path);
    e.rect = readRect(object(o, "rect", path), where(path, "rect"));
    e.text = text(o, "text", path);
    e.source = text(o, "source", path);
    e.field = text(o, "field", path);
    e.mask = text(o, "mask", path);
    e.aggregate = kind(o, "aggregate", e.aggregate, kAggregates, path);
    e.align = kind(o, "align", e.align, kAligns, path);
    e.wordWrap = flag(o, "wordWrap", e.wordWrap, path);
    const std::string font = text(o, "font", path);
    // A missing or empty font leaves the default one. Any other text must parse, and the parser's
    // reason is added to the message.
    if (!font.empty()) {
        std::string why;
        const std::optional<gdi::LogFont> f = gdi::LogFont::parse(font, &why);
        if (!f) throw Bad{"il carattere di \"" + path + "\" non si legge: " + why};
        e.font = *f;
    }
    // An absent pen colour reads as 0, while an absent fill, below, keeps the struct's white.
    e.colour = gdi::Colour(static_cast<std::uint32_t>(number(o, "colour", 0, 0, 0xFFFFFFFF, path)));
    e.penWidth = length(o, "penWidth", 0, path);
    e.transparent = flag(o, "transparent", e.transparent, path);
    e.fill = gdi::Colour(static_cast<std::uint32_t>(number(o, "fill", e.fill.value(), 0, 0xFFFFFFFF, path)));
    return e;
}

ReportBand readBand(const QJsonObject& o, const std::string& path)
{
    ReportBand b;
    b.kind = kind(o, "kind", b.kind, kBandKinds, path);
    b.name = text(o, "name", path);
    b.height = length(o, "height", b.height, path);
    b.source = text(o, "source", path);
    b.groupField = text(o, "groupField", path);
    b.newPageAfter = flag(o, "newPageAfter", b.newPageAfter, path);
    const QJsonArray elements = array(o, "elements", path);
    // Indexed and not a range loop, because the position goes into the path that error messages
    // show.
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const std::string at = where(path, "elements") + "[" + std::to_string(i) + "]";
        if (!elements[i].isObject()) throw Bad{"\"" + at + "\" non è un oggetto"};
        b.elements.push_back(readElement(elements[i].toObject(), at));
    }
    return b;
}

// Expects an object whose signature and version have been checked already. It may throw Bad, so it
// has to be called inside a try block that catches it.
ReportDefinition readDefinition(const QJsonObject& o)
{
    ReportDefinition d;
    d.type = text(o, "type", {});
    d.name = text(o, "name", {});
    const QJsonObject page = object(o, "page", {});
    d.page.width = length(page, "width", d.page.width, "page");
    d.page.height = length(page, "height", d.page.height, "page");
    d.page.landscape = flag(page, "landscape", d.page.landscape, "page");
    d.page.marginLeft = length(page, "marginLeft", d.page.marginLeft, "page");
    d.page.marginTop = length(page, "marginTop", d.page.marginTop, "page");
    d.page.marginRight = length(page, "marginRight", d.page.marginRight, "page");
    d.page.marginBottom = length(page, "marginBottom", d.page.marginBottom, "page");
    // length() lets 0 through, which suits margins and band heights but not a sheet. Missing keys
    // cannot fail here, as they take the A4 defaults.
    if (d.page.width <= 0 || d.page.height <= 0) throw Bad{"la pagina non ha misure"};
    const QJsonArray bands = array(o, "bands", {});
    for (qsizetype i = 0; i < bands.size(); ++i) {
        const std::string at = "bands[" + std::to_string(i) + "]";
        if (!bands[i].isObject()) throw Bad{"\"" + at + "\" non è un oggetto"};
        d.bands.push_back(readBand(bands[i].toObject(), at));
    }
    return d;
}

} // namespace

Bytes definitionToBytes(const ReportDefinition& d)
{
    QJsonObject o;
    o[QLatin1String(kReportSignatureKey)] = QLatin1String(kReportSignature);
    // The current version is always written, whatever version the definition was read from; a
    // definition does not carry one itself.
    o["version"] = kReportVersion;
    o["type"] = q(d.type);
    o["name"] = q(d.name);
    QJsonObject page;
    page["width"] = d.page.width;
    page["height"] = d.page.height;
    page["landscape"] = d.page.landscape;
    page["marginLeft"] = d.page.marginLeft;
    page["marginTop"] = d.page.marginTop;
    page["marginRight"] = d.page.marginRight;
    page["marginBottom"] = d.page.marginBottom;
    o["page"] = page;
    QJsonArray bands;
    for (const ReportBand& b : d.bands)
        bands.append(bandJson(b));
    o["bands"] = bands;
    const QByteArray json = QJsonDocument(o).toJson(QJsonDocument::Indented);
    // Copies the text, so the result does not depend on the local QByteArray.
    return Bytes(json.begin(), json.end());
}

std::optional<ReportDefinition> definitionFromBytes(const Bytes& bytes, std::string* error)
{
    auto fail = [&](std::string reason) -> std::optional<ReportDefinition> {
        // The caller's error is written only on failure; after a success it keeps whatever it held
        // before.
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("Il report è vuoto.");
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
        &parse);
    // The signature is looked up only once the bytes are known to hold an object. A signature that
    // is missing or not a string reads as empty and fails the comparison.
    if (parse.error != QJsonParseError::NoError || !doc.isObject() ||
        doc.object().value(QLatin1String(kReportSignatureKey)).toString() != QLatin1String(kReportSignature))
        return fail("Il report non è nel formato di questa versione (forse è di una versione precedente, o è "
                    "danneggiato).");
    const QJsonObject o = doc.object();
    const QJsonValue version = o.value(QLatin1String("version"));
    // The version must be a whole number from 1 up: 1.5 is cut to 1 and differs, and the string
    // "1" is not a number.
    if (!version.isDouble() || version.toDouble() < 1 ||
        version.toDouble() != static_cast<int>(version.toDouble()))
        return fail("Il report non dichiara la sua versione.");
    // Tested before the contents are read, so a later format is reported as such and not as damage
    // caused by names this code does not know.
    if (version.toInt() > kReportVersion)
        return fail("Il report è di una versione più recente (" + std::to_string(version.toInt()) +
                    ") che questo programma non sa leggere.");
    try {
        // All the structural checks below this level come back as one exception, so a half-read
        // definition is never returned.
        return readDefinition(o);
    } catch (const Bad& bad) {
        return fail("Il report è danneggiato: " + bad.reason + ".");
    }
}

ReportDefinition loadStoredReport(const Bytes& bytes, std::string_view name, const ReportDefinition& fallback,
                                  ui::Owner owner)
{
    std::string why;
    // On success the stored definition is moved out as it is, with the name in its bytes; the name
    // argument is used only on failure.
    if (std::optional<ReportDefinition> d = definitionFromBytes(bytes, &why)) return *std::move(d);
    ui::messageBox(
        "Il report \"" + std::string(name) + "\" non si può caricare.\n" + why +
            "\nViene usato il report predefinito; quello memorizzato resta com'è finché non si salva.",
        "Report", ui::Icon::Warning, ui::Buttons::Ok, owner);
    ReportDefinition d = fallback;
    // The fallback keeps its type, page and bands but takes the name of the row asked for, so the
    // result still goes by that report's name.
    d.name = std::string(name);
    return d;
}

} // namespace clinora::report
