// The fonts of "[Font]": the points/height arithmetic is gdi's, the storage is the settings file's.
#include "dbkit/FontIni.h"

#include "platform/profile/IniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace clinora::dbkit {

int DpiSchermo()
{
    // primaryScreen needs a GUI application; with a plain QCoreApplication, or none at all, the
    // cast gives null and the fallback is used.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
            if (dpi > 0) return dpi;
        }
    return 96;
}

gdi::LogFont FontGadget(int punti, int dpiY)
{
    return gdi::LogFont::fromPoints(kFacciaPredefinita, punti, dpiY);
}

ui::FontRecord RecordDaFont(const gdi::LogFont& font, int dpiY)
{
    ui::FontRecord r;
    r.face = font.faceName;
    r.points = gdi::heightToPoints(font.height, dpiY);
    // Weight 0 in a LogFont means "no preference"; the dialog record gets a definite weight
    // instead.
    r.weight = font.weight == 0 ? gdi::fw::Normal : font.weight;
    r.italic = font.italic != 0;
    r.underline = font.underline != 0;
    r.strikeOut = font.strikeOut != 0;
    r.charset = font.charSet;
    return r;
}

gdi::LogFont FontDaRecord(const ui::FontRecord& record, const gdi::LogFont& base, int dpiY)
{
    gdi::LogFont f = base;
    // The size is clamped before it is rounded to whole points: 0.4 becomes 1, 10.5 becomes 11,
    // 1700 becomes 1638.
    const int punti =
        static_cast<int>(std::lround(std::clamp(record.points, 1.0, double(TFontIni::kPuntiMassimi))));
    f.height = gdi::pointsToHeight(punti, dpiY);
    f.faceName = record.face.empty() ? base.faceName : record.face;
    f.weight = std::clamp(record.weight, 0, 1000);
    f.italic = record.italic ? 1 : 0;
    f.underline = record.underline ? 1 : 0;
    f.strikeOut = record.strikeOut ? 1 : 0;
    // Without the clamp the cast would wrap: 300 would be stored as 44 instead of 255.
    f.charSet = static_cast<std::uint8_t>(std::clamp(record.charset, 0, 255));
    return f;
}

TFontIni::TFontIni(std::string chiave, int punti, const gdi::DeviceCaps* dc, std::filesystem::path fileLocale)
    : chiave_(std::move(chiave)), file_(std::move(fileLocale)),
      dpiY_(dc && dc->logPixelsY > 0 ? dc->logPixelsY : DpiSchermo())
{
    // Supplies the face and the other default fields only; the height is replaced on the next line
    // by the clamped point size, so a `punti` of 0 gives 1.
    gdi::LogFont predefinito = gdi::LogFont::fromPoints(kFacciaPredefinita, 0, 72);
    predefinito.height = std::clamp(punti, 1, kPuntiMassimi);
    // The default is made first, so that a usable font is in place if the stored one below fails
    // to parse or is refused by crea.
    crea(predefinito);
    if (const auto testo = profile::IniFile(file_).find(kSezione, chiave_)) {
        try {
            gdi::LogFont salvato = gdi::LogFont::parseLenient(*testo);
            // crea refuses heights below 1, so a stored -8 has to become 8 here; a stored 0 is
            // still refused and leaves the default.
            salvato.height = std::abs(salvato.height); // a height written with a sign is the same size
            crea(salvato);
        } catch (const gdi::GdiError&) {
            // A damaged entry leaves the default font; the entry stays as it is until the user chooses.
        }
    }
}

TFontIni::~TFontIni() = default;

void TFontIni::crea(const gdi::LogFont& inPunti)
{
    // Both checks come before the assignments, so a refused font leaves inPunti_ and font_ as they
    // were. font_ is derived from inPunti_ for dpiY_, and the two must change together.
    if (inPunti.height < 1 || inPunti.height > kPuntiMassimi)
        throw gdi::GdiError("Impossibile creare il carattere \"" + inPunti.faceName + "\": dimensione di " +
                            std::to_string(inPunti.height) + " punti fuori dai limiti");
    if (inPunti.weight < 0 || inPunti.weight > 1000)
        throw gdi::GdiError("Impossibile creare il carattere \"" + inPunti.faceName + "\": spessore " +
                            std::to_string(inPunti.weight) + " non valido");
    inPunti_ = inPunti;
    font_ = gdi::fromPointsForm(inPunti, dpiY_);
}

bool TFontIni::SetFontData(ui::FontRequest& dati) const
{
    if (inPunti_.height <= 0) return false;
    dati.initial = RecordDaFont(font_, dpiY_);
    // The exact stored size replaces the one worked out from the pixel height, which has been
    // rounded: at 96 dpi, 8 points are 10.67 pixels, and whole pixels do not lead back to exactly
    // 8.
    dati.initial.points = inPunti_.height;
    dati.effects = false;
    return true;
}

bool TFontIni::DlgSelezionaFont(ui::Owner owner)
{
    ui::FontRequest richiesta;
    richiesta.owner = owner;
    SetFontData(richiesta);
    const auto scelto = ui::current().chooseFont(richiesta);
    if (!scelto) return false;
    // The record's size is in points already, so it goes to the stored form unchanged.
    gdi::LogFont f = gdi::toPointsForm(FontDaRecord(*scelto, font_, dpiY_), dpiY_);
    // The clamp keeps the size within what crea accepts, as FontDaRecord already does for the
    // weight, so a choice in the dialog does not make crea throw for either.
    f.height = static_cast<int>(std::lround(std::clamp(scelto->points, 1.0, double(kPuntiMassimi))));
    crea(f);
    // crea has already run, so the chosen font is in use even when storing it fails; the result is
    // still true because the user pressed OK.
    if (!Salva())
        ui::messageBox("Impossibile salvare il carattere \"" + chiave_ + "\" in " + file_.string(), "Errore",
                       ui::Icon::Error, ui::Buttons::Ok, owner);
    return true;
}

bool TFontIni::Salva()
{
    profile::IniFile ini(file_);
    if (!ini.writeString(kSezione, chiave_, inPunti_.toText())) return false;
    ini.flush();
    crea(inPunti_);
    return true;
}

void TFontIni::Ridimensiona(int delta)
{
    gdi::LogFont f = inPunti_;
    // Steps start from the stored points, not from the pixel height, so repeated calls gather no
    // rounding error. From 10 points a delta of -15 gives 1.
    f.height = std::clamp(inPunti_.height + delta, 1, kPuntiMassimi);
    crea(f);
}

} // namespace clinora::dbkit
