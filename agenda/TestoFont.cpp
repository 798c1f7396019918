// The book's fonts as settings text (see TestoFont.h).
#include "agenda/TestoFont.h"

#include "core/AnStruct.h"
#include "dbkit/FontIni.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

namespace clinora::agenda {

namespace {

// The longest key text the book reads.
constexpr std::size_t kMassimoTesto = 99;

} // namespace

gdi::LogFont FontPredefinito()
{
    gdi::LogFont f;
    f.height = -12;
    f.faceName = "Arial";
    return f;
}

std::string TestoFont(const gdi::LogFont& font)
{
    return font.toText();
}

void LeggiFont(const std::string& fileIni, std::string_view chiave, gdi::LogFont& font)
{
    // Set before reading, so that a missing key returns the default and nothing of the caller's
    // earlier value survives.
    font = FontPredefinito();
    const std::string testo = profile::IniFile(path::toNative(fileIni)).readString(kSezioneFont, chiave);
    if (testo.empty()) return;
    // The text is cut to 99 characters before parsing. The parsed record replaces the default
    // whole, so fields absent from a short text are not filled in from it.
    font = gdi::LogFont::parseLenient(core::primiCaratteri(testo, kMassimoTesto));
}

bool ScriviFont(const std::string& fileIni, std::string_view chiave, const gdi::LogFont& font)
{
    return profile::IniFile(path::toNative(fileIni)).writeString(kSezioneFont, chiave, TestoFont(font));
}

bool ScegliFont(const std::string& fileIni, std::string_view chiave, ui::Owner owner)
{
    gdi::LogFont attuale;
    LeggiFont(fileIni, chiave, attuale);
    // One dpi value serves both conversions, into the dialog's record and back, so the height is
    // scaled by the same factor each way.
    const int dpi = dbkit::DpiSchermo();
    ui::FontRequest richiesta;
    richiesta.initial = dbkit::RecordDaFont(attuale, dpi);
    richiesta.owner = owner;
    const std::optional<ui::FontRecord> scelto = ui::current().chooseFont(richiesta);
    if (!scelto) return false;
    (void)ScriviFont(fileIni, chiave, dbkit::FontDaRecord(*scelto, attuale, dpi)); // not reported
    // True means the user confirmed, even if the write failed; LeggiFont would then still give
    // what the file holds.
    return true;
}

} // namespace clinora::agenda
