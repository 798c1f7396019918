// Reading the treatment types and choosing their fonts.
#include "dbkit/FontClinica.h"

#include "dbkit/FontIni.h"
#include "dbkit/TipoCodDialog.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"

namespace clinora::dbkit {

// dpi_ has to be set before the body runs, because Carica sizes the default font with it through
// fontPredefinito. Carica stores a type when it finds none, so building the object can write to
// the settings file.
TFontClinica::TFontClinica(std::filesystem::path fileIni, int dpiSchermo)
    : file_(std::move(fileIni)), dpi_(dpiSchermo > 0 ? dpiSchermo : DpiSchermo())
{
    Carica();
}

gdi::LogFont TFontClinica::fontPredefinito() const
{
    return FontGadget(10, dpi_);
}

void TFontClinica::Carica()
{
    tipi_.clear();
    profile::IniFile ini(file_);
    const gdi::LogFont predefinito = fontPredefinito();
    // The whole file at once: every key of the section, with no limit on how many there are.
    if (const auto doc = ini.load()) {
        for (const auto& [codice, descrizione] : doc->entries(kSezioneTipi)) {
            const auto testo = doc->get(kSezioneFont, codice);
            tipi_.push_back({codice, descrizione, testo ? gdi::LogFont::parseLenient(*testo) : predefinito});
        }
    }
    // Reached also when the file gives no document. The type is held whatever the writes return,
    // so SetFont has a first type to fall back on.
    if (tipi_.empty()) {
        ini.writeString(kSezioneTipi, "CO", "Conservativa");
        ini.writeString(kSezioneFont, "CO", predefinito.toText());
        ini.flush();
        tipi_.push_back({"CO", "Conservativa", predefinito});
    }
}

const TipoPrestazione* TFontClinica::trova(std::string_view codice) const
{
    // The first match wins: of "CO" and "co" only the earlier is found. The pointer is into tipi_,
    // so the next Carica or setTipi invalidates it.
    for (const auto& t : tipi_)
        if (text::equalsNoCase(t.codice, codice)) return &t;
    return nullptr;
}

void TFontClinica::SetFont(gdi::Canvas& dc, std::string_view codice) const
{
    const TipoPrestazione* t = trova(codice);
    if (!t && !tipi_.empty()) t = &tipi_.front();
    if (t) dc.selectFont(t->font);
}

bool TFontClinica::Imposta(ui::Owner owner)
{
    TTipoCodDialog dialogo(*this);
    dialogo.setOwner(owner);
    return ui::dialogs().run(dialogo);
}

void TFontClinica::Distruggi()
{
    // SetFont still finds the types afterwards, but selects an empty font until Carica or setTipi
    // brings fonts back.
    for (auto& t : tipi_)
        t.font = gdi::LogFont{};
}

} // namespace clinora::dbkit
