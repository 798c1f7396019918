// The checks and the transfer of the code dialog.
#include "core/CodicDialog.h"

#include "platform/text/Text.h"

#include <utility>

namespace clinora::core {

namespace {

// Carries a price-list record through an edit: SetupWindow copies it into the public texts, the
// caller changes those and reports combo moves through Change, and CanClose checks them and writes
// them back. The record is held by reference, so it must outlive the dialog. Ammesso judges one
// box by characters and width, while ErrorePrezzo judges the price as an amount in the chosen
// currency.
bool soloCaratteri(std::string_view testo, std::string_view ammessi)
{
    return testo.find_first_not_of(ammessi) == std::string_view::npos;
}

} // namespace

TCodicDialog::TCodicDialog(ui::Owner owner, int risorsa, const std::vector<std::string>& codici,
                           const std::vector<std::string>& nomi, TCodiciRec& rec)
    : owner_(owner), risorsa_(risorsa), codici_(codici), nomi_(nomi), rec_(rec)
{
}

void TCodicDialog::SetupWindow()
{
    Terapia = rec_.Terapia;
    Descrizione = rec_.Descrizione;
    Prezzo = rec_.Prezzo;
    Tempo = rec_.Tempo;
    Valuta = rec_.Valuta;
    Convenzione = rec_.Convenzione != 0;
    // A record with an empty or unknown Tipo stays on the first kind, and a successful OK then
    // stores that kind.
    selezione_ = codici_.empty() ? -1 : 0;
    // The kind is the code the record stores (cut to the field's width), matched whole.
    for (std::size_t i = 0; i < codici_.size(); ++i)
        if (!rec_.Tipo.empty() && TagliaCaratteri(codici_[i], TCodiciRec::kMaxTipo) == rec_.Tipo) {
            selezione_ = static_cast<int>(i);
            break;
        }
}

void TCodicDialog::Change(int indice)
{
    if (indice >= 0 && indice < static_cast<int>(codici_.size())) selezione_ = indice;
}

std::string TCodicDialog::NomeTipo() const
{
    // Checked against nomi_, while Change checks against codici_: a code without a matching name
    // gives an empty text.
    if (selezione_ < 0 || selezione_ >= static_cast<int>(nomi_.size())) return {};
    return nomi_[static_cast<std::size_t>(selezione_)];
}

std::size_t TCodicDialog::Larghezza(int id)
{
    switch (id) {
    case IdTerapia:
        return TCodiciRec::kMaxTerapia;
    case IdDescrizione:
        return TCodiciRec::kMaxDescrizione;
    case IdPrezzo:
        return TCodiciRec::kMaxPrezzo;
    case IdTempo:
        return TCodiciRec::kMaxTempo;
    case IdValuta:
        return TCodiciRec::kMaxValuta;
    default:
        return 0;
    }
}

bool TCodicDialog::Ammesso(int id, std::string_view testo)
{
    // The width counts characters, not bytes, so "è" takes one place.
    if (Caratteri(testo) > Larghezza(id)) return false;
    switch (id) {
    case IdPrezzo:
        return soloCaratteri(testo, kCaratteriPrezzo);
    case IdTempo:
        return soloCaratteri(testo, kCaratteriTempo);
    case IdValuta:
        return soloCaratteri(testo, kCaratteriValuta);
    case IdTerapia:
    case IdDescrizione:
        return text::isValidUtf8(testo) && testo.find('\0') == std::string_view::npos;
    default:
        return false;
    }
}

bool TCodicDialog::rifiuta(int id, const std::string& testo)
{
    campoErrato_ = id;
    ui::messageBox(testo, kCaptionErrore, ui::Icon::Warning, ui::Buttons::Ok, owner_);
    return false;
}

bool TCodicDialog::CanClose()
{
    campoErrato_ = 0;
    // With the code shown as a label, the record's own code goes through untrimmed and unchecked.
    const std::string sigla = siglaModificabile() ? text::trimmed(Terapia) : rec_.Terapia;
    if (siglaModificabile() && !Ammesso(IdTerapia, sigla))
        return rifiuta(IdTerapia, "La sigla può avere al massimo " + std::to_string(TCodiciRec::kMaxTerapia) +
                                      " caratteri");
    if (!Ammesso(IdDescrizione, Descrizione))
        return rifiuta(IdDescrizione, "La descrizione può avere al massimo " +
                                          std::to_string(TCodiciRec::kMaxDescrizione) + " caratteri");
    if (!Ammesso(IdValuta, Valuta))
        return rifiuta(IdValuta, "La valuta può essere solo E (euro) o vuota (lire)");
    // Accepted text other than exactly "E" counts as empty, meaning lire; both price checks below
    // use this value.
    const std::string valuta = Valuta == "E" ? "E" : "";
    if (!Ammesso(IdPrezzo, Prezzo)) {
        // ErrorePrezzo is asked first because its reason is more precise than the general text.
        auto perche = ErrorePrezzo(Prezzo, valuta);
        return rifiuta(IdPrezzo,
                       perche ? *perche : "Il prezzo può contenere solo cifre e una virgola decimale");
    }
    // The right characters do not yet make an amount: "1,2,3" and "," pass Ammesso and are refused
    // here.
    if (auto perche = ErrorePrezzo(Prezzo, valuta)) return rifiuta(IdPrezzo, *perche);
    if (!Ammesso(IdTempo, Tempo))
        return rifiuta(IdTempo, "Il tempo può contenere al massimo " + std::to_string(TCodiciRec::kMaxTempo) +
                                    " cifre");

    rec_.Terapia = sigla;
    rec_.Descrizione = Descrizione;
    // ErrorePrezzo lets an empty price through, so it is stored as "0".
    rec_.Prezzo = Prezzo.empty() ? "0" : Prezzo;
    rec_.Tempo = Tempo;
    rec_.Valuta = valuta;
    rec_.Convenzione = Convenzione ? 1 : 0;
    // Without kinds the selection is -1 and the record keeps its Tipo.
    if (selezione_ >= 0 && selezione_ < static_cast<int>(codici_.size()))
        rec_.Tipo = TagliaCaratteri(codici_[static_cast<std::size_t>(selezione_)], TCodiciRec::kMaxTipo);
    return true;
}

} // namespace clinora::core
