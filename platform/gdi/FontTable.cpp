// The old font names and the installed faces that draw them.
#include "platform/gdi/FontTable.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <mutex>

namespace clinora::gdi {

namespace {

constexpr std::string_view kSans = "DejaVu Sans";
constexpr std::string_view kSerif = "DejaVu Serif";
constexpr std::string_view kMono = "DejaVu Sans Mono";

// Liberation Sans, Serif and Mono have the widths of Arial, Times New Roman and Courier New (and so of
// Helvetica, Times and Courier, which those copy); the others have no twin and take the DejaVu face
// nearest in look and width.
constexpr std::array<FaceTwin, 27> kTable = {{
    {"Arial", "Liberation Sans", family::Swiss},
    {"Helvetica", "Liberation Sans", family::Swiss},
    {"Arial Narrow", "Liberation Sans Narrow", family::Swiss},
    {"Times New Roman", "Liberation Serif", family::Roman},
    {"Times", "Liberation Serif", family::Roman},
    {"Courier New", "Liberation Mono", family::Modern},
    {"Courier", "Liberation Mono", family::Modern},
    {"MS Sans Serif", kSans, family::Swiss},
    {"Microsoft Sans Serif", kSans, family::Swiss},
    {"MS Shell Dlg", kSans, family::Swiss},
    {"MS Shell Dlg 2", kSans, family::Swiss},
    {"System", kSans, family::Swiss},
    {"Small Fonts", kSans, family::Swiss},
    {"Tahoma", kSans, family::Swiss},
    {"Verdana", kSans, family::Swiss},
    {"Segoe UI", kSans, family::Swiss},
    {"Trebuchet MS", kSans, family::Swiss},
    {"Comic Sans MS", kSans, family::Script},
    {"Calibri", kSans, family::Swiss},
    {"MS Serif", kSerif, family::Roman},
    {"Georgia", kSerif, family::Roman},
    {"Garamond", kSerif, family::Roman},
    {"Book Antiqua", kSerif, family::Roman},
    {"Lucida Console", kMono, family::Modern},
    {"Consolas", kMono, family::Modern},
    {"Fixedsys", kMono, family::Modern},
    {"Terminal", kMono, family::Modern},
}};

bool sameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Asked for each font a canvas selects: the answer per name is kept (the fonts of a running program do
// not change).
bool installed(std::string_view face)
{
    static std::mutex lock;
    static std::map<std::string, bool, std::less<>> known;
    const std::lock_guard guard(lock);
    if (const auto it = known.find(face); it != known.end()) return it->second;
    const bool has = QFontDatabase::hasFamily(qs(face));
    known.emplace(std::string(face), has);
    return has;
}

} // namespace

std::span<const FaceTwin> faceTable()
{
    return kTable;
}

std::optional<FaceTwin> faceTwin(std::string_view oldFace)
{
    const auto it =
        std::ranges::find_if(kTable, [&](const FaceTwin& t) { return sameName(t.oldFace, oldFace); });
    if (it == kTable.end()) return std::nullopt;
    return *it;
}

std::string drawingFace(const LogFont& font)
{
    if (!font.faceName.empty()) {
        if (installed(font.faceName)) return font.faceName;
        if (const auto twin = faceTwin(font.faceName)) return std::string(twin->face);
    }
    if ((font.pitchAndFamily & 0xF0) == family::Roman) return std::string(kSerif);
    if ((font.pitchAndFamily & 0xF0) == family::Modern || (font.pitchAndFamily & 0x03) == pitch::Fixed)
        return std::string(kMono);
    return std::string(kSans);
}

void installFaceTable()
{
    static const bool done = [] {
        for (const FaceTwin& t : kTable) {
            // In place of any substitutes of Qt's own, so that the face is the table's on every machine.
            QFont::removeSubstitutions(qs(t.oldFace));
            QFont::insertSubstitution(qs(t.oldFace), qs(t.face));
        }
        return true;
    }();
    (void)done;
}

// Every program that draws through this library: its application object installs the table.
Q_COREAPP_STARTUP_FUNCTION(installFaceTable)

} // namespace clinora::gdi
