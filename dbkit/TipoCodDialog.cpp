// What the treatment types dialog's buttons do.
#include "dbkit/TipoCodDialog.h"

#include "dbkit/DatiPrestDialog.h"
#include "dbkit/FontIni.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"

#include <utility>

namespace clinora::dbkit {

// Edits a private copy of the treatment types and gives it back to the shared TFontClinica once it
// has been stored. SetupWindow loads the copy, Change follows the list's selection, and the
// buttons act on the selected entry or append a new one. The selection is an index into the copy,
// or -1 for none, and the methods that change the list keep it in range. CanClose writes the
// settings file first and updates the shared object last, so abandoning the dialog changes
// neither.
TTipoCodDialog::TTipoCodDialog(TFontClinica& fontClinica)
    : fontClinica_(fontClinica), tipi_(fontClinica.tipi())
{
}

std::string TTipoCodDialog::Voce(const TipoPrestazione& tipo)
{
    return tipo.codice + " - " + tipo.descrizione;
}

std::vector<std::string> TTipoCodDialog::voci() const
{
    std::vector<std::string> v;
    v.reserve(tipi_.size());
    for (const auto& t : tipi_)
        v.push_back(Voce(t));
    return v;
}

std::optional<gdi::LogFont> TTipoCodDialog::campione() const
{
    if (selezione_ < 0 || selezione_ >= static_cast<int>(tipi_.size())) return std::nullopt;
    return tipi_[static_cast<std::size_t>(selezione_)].font;
}

void TTipoCodDialog::SetupWindow()
{
    tipi_ = fontClinica_.tipi();
    selezione_ = tipi_.empty() ? -1 : 0;
}

// An index outside the list becomes -1: with three types, 3 selects nothing. Modifica, Elimina and
// Carattere rely on this, as they test just for a negative selection.
void TTipoCodDialog::Change(int indice)
{
    selezione_ = indice >= 0 && indice < static_cast<int>(tipi_.size()) ? indice : -1;
}

// The comparison ignores case, so "co" clashes with "CO". `escluso` lets a type keep its own code
// while being edited; -1 matches no entry, so a new type is checked against the whole list.
bool TTipoCodDialog::codiceLibero(const std::string& codice, int escluso) const
{
    for (std::size_t i = 0; i < tipi_.size(); ++i)
        if (static_cast<int>(i) != escluso && text::equalsNoCase(tipi_[i].codice, codice)) {
            ui::messageBox("La sigla " + codice + " è già usata dalla tipologia " + tipi_[i].descrizione,
                           TDatiPrestDialog::kCaption, ui::Icon::Warning, ui::Buttons::Ok, owner_);
            return false;
        }
    return true;
}

void TTipoCodDialog::Modifica()
{
    if (selezione_ < 0) return;
    TipoPrestazione& tipo = tipi_[static_cast<std::size_t>(selezione_)];
    TDatiPrestDialog dati(tipo.codice, tipo.descrizione);
    dati.setOwner(owner_);
    // The code is checked after the dialog is confirmed; a cancel or a code in use leaves the type
    // unchanged.
    if (!ui::dialogs().run(dati) || !codiceLibero(dati.sigla, selezione_)) return;
    tipo.codice = dati.sigla;
    tipo.descrizione = dati.tipologia;
}

void TTipoCodDialog::Aggiungi()
{
    TDatiPrestDialog dati;
    dati.setOwner(owner_);
    if (!ui::dialogs().run(dati) || !codiceLibero(dati.sigla, -1)) return;
    tipi_.push_back({dati.sigla, dati.tipologia, fontClinica_.fontPredefinito()});
    selezione_ = static_cast<int>(tipi_.size()) - 1;
}

void TTipoCodDialog::Elimina()
{
    if (selezione_ < 0) return;
    const auto i = static_cast<std::size_t>(selezione_);
    if (ui::messageBox("Elimina Tipologia", Voce(tipi_[i]), ui::Icon::Question, ui::Buttons::OkCancel,
                       owner_) != ui::Answer::Ok)
        return;
    tipi_.erase(tipi_.begin() + selezione_);
    // Deleting the last of three types moves the selection from 2 to 1; deleting the sole type
    // gives -1. Elsewhere the index stays and now points to the following type.
    if (selezione_ >= static_cast<int>(tipi_.size())) selezione_ = static_cast<int>(tipi_.size()) - 1;
}

void TTipoCodDialog::Carattere()
{
    if (selezione_ < 0) return;
    TipoPrestazione& tipo = tipi_[static_cast<std::size_t>(selezione_)];
    ui::FontRequest richiesta;
    // The same dpi is used to convert the font for the chooser and back again, so the size must
    // not be converted with another value.
    richiesta.initial = RecordDaFont(tipo.font, fontClinica_.dpi());
    richiesta.owner = owner_;
    if (const auto scelto = ui::current().chooseFont(richiesta))
        tipo.font = FontDaRecord(*scelto, tipo.font, fontClinica_.dpi());
}

bool TTipoCodDialog::CanClose()
{
    if (tipi_.empty()) return false;
    profile::IniFile ini(fontClinica_.file());
    const bool ok = ini.update([this](profile::IniDocument& doc) -> profile::Error {
        // Both sections are emptied first, otherwise deleted or renamed codes would leave their
        // old entries behind.
        doc.removeSection(TFontClinica::kSezioneTipi);
        doc.removeSection(TFontClinica::kSezioneFont);
        for (const auto& t : tipi_)
            if (auto e = doc.set(TFontClinica::kSezioneTipi, t.codice, t.descrizione)) return e;
        for (const auto& t : tipi_)
            if (auto e = doc.set(TFontClinica::kSezioneFont, t.codice, t.font.toText())) return e;
        return std::nullopt;
    });
    ini.flush();
    if (!ok) {
        ui::messageBox("Impossibile salvare le tipologie in " + ini.path().string() + "\n\n" + ini.error(),
                       "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
        return false;
    }
    // Reached after a successful update; on failure the shared types stay as they were and the
    // dialog keeps its edits.
    fontClinica_.setTipi(tipi_);
    return true;
}

} // namespace clinora::dbkit
