// The treatment types of the price list ("CO" Conservativa, ...) with the font in which the chart and the
// treatment tree show their treatments. Kept in the treatments' settings file: "[Tipologie]" code =
// description, "[Font Tipologie]" code = font text with the font's own logical height (screen pixels).
#pragma once

#include "platform/gdi/Canvas.h"
#include "platform/gdi/LogFont.h"
#include "platform/ui/Ui.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::dbkit {

struct TipoPrestazione
{
    std::string codice;
    std::string descrizione;
    gdi::LogFont font; // screen-sized: the logical height as stored
    friend bool operator==(const TipoPrestazione&, const TipoPrestazione&) = default;
};

class TFontClinica
{
public:
    static constexpr const char* kSezioneTipi = "Tipologie";
    static constexpr const char* kSezioneFont = "Font Tipologie";

    // The types of `fileIni` (the treatments' settings file), read at once. `dpiSchermo` 0: the screen's.
    explicit TFontClinica(std::filesystem::path fileIni, int dpiSchermo = 0);

    const std::filesystem::path& file() const { return file_; }
    int dpi() const { return dpi_; }
    const std::vector<TipoPrestazione>& tipi() const { return tipi_; }
    std::size_t size() const { return tipi_.size(); }
    // The font a new type gets: the tool bars' font at 10 points, not bold, not italic.
    gdi::LogFont fontPredefinito() const;

    // Reads every type, in file order, however many there are. With no type at all, writes and holds
    // the single type CO "Conservativa" in the default font.
    void Carica();
    // The type of `codice` (ignoring case), or null.
    const TipoPrestazione* trova(std::string_view codice) const;
    // Selects the font of `codice`, or the first type's when no type has it (nothing without types).
    void SetFont(gdi::Canvas& dc, std::string_view codice) const;
    // Runs the types dialog; true when it was closed with OK (the types are then stored and held).
    bool Imposta(ui::Owner owner = {});
    // Replaces the held types (the dialog's OK, after it stored them).
    void setTipi(std::vector<TipoPrestazione> tipi) { tipi_ = std::move(tipi); }
    // Drops every type's font, keeping the types (their fonts become empty).
    void Distruggi();

private:
    std::filesystem::path file_;
    int dpi_;
    std::vector<TipoPrestazione> tipi_;
};

} // namespace clinora::dbkit
