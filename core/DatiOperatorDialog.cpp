// The dialog of one operator: its checks and the colour swatch.
#include "core/DatiOperatorDialog.h"

#include "platform/profile/IniDocument.h"
#include "platform/text/Text.h"

#include <utility>

namespace clinora::core {

namespace {

// Counts every byte that does not continue a UTF-8 sequence, so an accented letter is one
// character towards the limits.
std::size_t caratteri(std::string_view testo)
{
    std::size_t n = 0;
    for (char c : testo)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

std::optional<std::int32_t> ScegliColore(std::int32_t corrente, ui::Owner owner)
{
    ui::ColourRequest r;
    // The stored number is 0x00BBGGRR, red in the lowest byte: 255 is pure red.
    r.initial = ui::Colour::fromColorRef(static_cast<std::uint32_t>(corrente));
    r.custom.fill(ui::Colour{255, 255, 255});
    r.owner = owner;
    const std::optional<ui::Colour> c = ui::current().chooseColour(r);
    if (!c) return std::nullopt;
    return static_cast<std::int32_t>(c->colorRef());
}

// The controls start as copies, so edits stay here until CanClose succeeds. The record is held by
// reference and must outlive the dialog.
TDatiOperatorDialog::TDatiOperatorDialog(ui::Owner owner, TOperatore& rec)
    : Sigla(rec.Sigla), Nome(rec.Nome), Percentuale(rec.Percentuale), Colore(rec.Colore), owner_(owner),
      rec_(rec)
{
}

std::string TDatiOperatorDialog::Filtra(int id, std::string_view testo)
{
    if (id == IdNome) return text::toUpper(testo);
    if (id == IdPercentuale) {
        std::string cifre;
        // Non-digits are dropped, so "35%" becomes "35". The length is left to CanClose.
        for (char c : testo)
            if (c >= '0' && c <= '9') cifre += c;
        return cifre;
    }
    return std::string(testo);
}

// The first rule broken gives the message. The limit counts characters, so "Dà" fits although it
// takes 3 bytes.
std::optional<std::string> TDatiOperatorDialog::ErroreSigla(std::string_view sigla)
{
    if (caratteri(sigla) > kMaxSigla) return "La sigla può avere al massimo 2 caratteri";
    if (sigla.find_first_of("=[];") != std::string_view::npos)
        return "La sigla non può contenere i caratteri = [ ] ;";
    // An empty code skips the key check and is reported as no error.
    if (!sigla.empty() && profile::IniDocument::checkKey(sigla))
        return "La sigla non può iniziare o finire con uno spazio";
    if (!text::isValidUtf8(sigla)) return "La sigla contiene caratteri non validi";
    return std::nullopt;
}

void TDatiOperatorDialog::ClickColore()
{
    // Cancelling keeps the current colour. A chosen one reaches the record only through CanClose.
    if (const auto c = ScegliColore(Colore, owner_)) Colore = *c;
}

// Checks run in order and the first failure shows its box and returns. The record is written after
// the last check, so a refusal never leaves it half updated.
bool TDatiOperatorDialog::CanClose()
{
    if (const auto e = ErroreSigla(Sigla)) {
        ui::messageBox(*e, "Dati non validi", ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    // Upper-cased before the checks, so they measure the very text that is stored.
    const std::string nome = text::toUpper(Nome);
    if (caratteri(nome) > kMaxNome || nome.find_first_of("\r\n") != std::string::npos ||
        !text::isValidUtf8(nome)) {
        ui::messageBox("Il cognome può avere al massimo 15 caratteri", "Dati non validi", ui::Icon::Warning,
                       ui::Buttons::Ok, owner_);
        return false;
    }
    // Text that Filtra would alter holds a non-digit: "3a" filters to "3", differs and is refused.
    // An empty percentage passes.
    if (Percentuale.size() > kMaxPercentuale || Filtra(IdPercentuale, Percentuale) != Percentuale) {
        ui::messageBox("La percentuale può avere al massimo 2 cifre", "Dati non validi", ui::Icon::Warning,
                       ui::Buttons::Ok, owner_);
        return false;
    }
    rec_.Sigla = Sigla;
    rec_.Nome = nome;
    rec_.Percentuale = Percentuale;
    rec_.Colore = Colore;
    return true;
}

} // namespace clinora::core
