// Fonts kept in the settings: a font the user chose for a printout or a list is stored as text under
// "[Font]" of the workstation's settings file, with its height in points, so that it survives restarts
// and prints at the same size on any device. The text itself is gdi::LogFont's comma form
// ("8,0,0,0,400,0,0,0,0,0,0,0,34,MS Sans Serif"), read back leniently as the old programs did.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/LogFont.h"
#include "platform/ui/Ui.h"

#include <filesystem>
#include <string>

namespace clinora::dbkit {

// Pixels per inch of the screen (96 without a screen, as on a headless run).
int DpiSchermo();

// The face of the default fonts ("MS Sans Serif", as the stored texts of the old workstations name it).
inline constexpr const char* kFacciaPredefinita = "MS Sans Serif";

// The font of tool bars and gadgets at `punti` points for a device of `dpiY` pixels per inch.
gdi::LogFont FontGadget(int punti, int dpiY);

// A font for the font dialog and back. `dpiY` is the resolution the font's height is in; the record's
// size is in points. FontDaRecord keeps from `base` what the dialog does not choose (width, precisions,
// quality, pitch and family).
ui::FontRecord RecordDaFont(const gdi::LogFont& font, int dpiY);
gdi::LogFont FontDaRecord(const ui::FontRecord& record, const gdi::LogFont& base, int dpiY);

// A font sized for one device and kept under a key of "[Font]".
class TFontIni
{
public:
    static constexpr const char* kSezione = "Font";
    static constexpr int kPuntiMassimi = 1638; // the largest size the font dialog offers

    // The font `chiave` of `fileLocale`'s "[Font]", sized for `dc` (null: the screen). Without a saved
    // font, or with one that cannot be made, it is "MS Sans Serif" at `punti` points.
    TFontIni(std::string chiave, int punti, const gdi::DeviceCaps* dc, std::filesystem::path fileLocale);
    virtual ~TFontIni();
    TFontIni(const TFontIni&) = default;
    TFontIni& operator=(const TFontIni&) = default;

    const std::string& chiave() const { return chiave_; }
    const std::filesystem::path& file() const { return file_; }
    int dpi() const { return dpiY_; }
    // The font sized for the device (height in device pixels, negative: character height).
    const gdi::LogFont& font() const { return font_; }
    // The stored form: the same font with its height in points.
    const gdi::LogFont& fontInPunti() const { return inPunti_; }
    int punti() const { return inPunti_.height; }

    // Makes the font from one whose height is in points. Throws gdi::GdiError (and keeps the current
    // font) when the size is not between 1 and kPuntiMassimi points or the weight is outside 0..1000.
    void crea(const gdi::LogFont& inPunti);

    // Fills the font dialog's request from the current font; false when there is no font to start from.
    virtual bool SetFontData(ui::FontRequest& dati) const;
    // Runs the font dialog; on OK stores the chosen font under the key and makes it. False on Cancel.
    // A font that cannot be stored is reported in a box (the font is used all the same).
    bool DlgSelezionaFont(ui::Owner owner = {});
    // Writes the current font under the key (height in points); false, with nothing changed on disk,
    // when the settings file cannot be written.
    virtual bool Salva();
    // The same font `delta` points larger (smaller when negative; never below 1 point); not stored.
    void Ridimensiona(int delta);

private:
    std::string chiave_;
    std::filesystem::path file_;
    int dpiY_;
    gdi::LogFont inPunti_;
    gdi::LogFont font_;
};

} // namespace clinora::dbkit
