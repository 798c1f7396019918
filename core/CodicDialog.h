// The logic of the code dialog, in which a main code or an attachment of the price list is entered or
// changed: the code, description, price, time, agreement flag, currency and the treatment kind chosen
// from the kinds of the clinical fonts. It works on texts as the controls hold them; OK checks them
// and only then writes them into the record, so a refused or cancelled dialog leaves the record as it
// was. Whether the code exists or the prices clash is for the calling operation to decide.
#pragma once

#include "core/CodiciRec.h"
#include "platform/ui/Ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

class TCodicDialog
{
public:
    static constexpr int IdTerapia = 137, IdDescrizione = 142, IdPrezzo = 140, IdTempo = 144,
                         IdConvenzione = 154, IdValuta = 21324, IdTipi = 601, IdNomeTipo = 147;
    // Layouts: with an editable code (a main code without attachments) or with the code as a label.
    static constexpr int RisorsaCodice = 104, RisorsaAllegato = 105;
    static constexpr const char* kCaptionRisorsa = "Inserimento Prestazione";
    static constexpr const char* kCaptionNuovo = "Nuova Prestazione";
    static constexpr const char* kCaptionModifica = "Modifica Prestazione";
    static constexpr const char* kCaptionModificaAllegato = "Modifica Allegato";
    static constexpr const char* kCaptionAggiungiAllegato = "Aggiungi Allegato";
    static constexpr const char* kCaptionErrore = "Errore";
    static constexpr const char* kTestoConvenzione = "In Convenzione";
    // Characters each filtered box accepts.
    static constexpr std::string_view kCaratteriPrezzo = "0123456789,";
    static constexpr std::string_view kCaratteriTempo = "0123456789";
    static constexpr std::string_view kCaratteriValuta = " -E";

    // `codici` and `nomi` are the parallel codes and names of the treatment kinds; `rec` is read by
    // SetupWindow and written by a successful CanClose.
    TCodicDialog(ui::Owner owner, int risorsa, const std::vector<std::string>& codici,
                 const std::vector<std::string>& nomi, TCodiciRec& rec);

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }
    int risorsa() const { return risorsa_; }
    bool siglaModificabile() const { return risorsa_ == RisorsaCodice; }
    const std::vector<std::string>& codici() const { return codici_; }
    const std::vector<std::string>& nomi() const { return nomi_; }
    const TCodiciRec& record() const { return rec_; }

    std::string caption = kCaptionRisorsa;
    // The controls' texts.
    std::string Terapia, Descrizione, Prezzo, Tempo, Valuta;
    bool Convenzione = false;

    // Copies the record into the controls and selects its kind (the kind whose code is the record's
    // Tipo, as the record stores it; the first kind when none is).
    void SetupWindow();
    // The kinds combo's selection moved.
    void Change(int indice);
    int selezione() const { return selezione_; }
    // The name shown beside the combo: the selected kind's (empty without kinds).
    std::string NomeTipo() const;

    // True when `testo` may stand in the box `id`: only its accepted characters and within its width.
    static bool Ammesso(int id, std::string_view testo);
    // The width in characters of the box `id` (0 for a control without one).
    static std::size_t Larghezza(int id);

    // OK: every box must hold acceptable text and the price a storable amount in the chosen currency;
    // otherwise a box tells why, campoErrato() names the box and false is returned. On success the
    // record takes the texts (the code trimmed, the currency "E" or empty) and the selected kind.
    bool CanClose();
    int campoErrato() const { return campoErrato_; }

private:
    bool rifiuta(int id, const std::string& testo);

    ui::Owner owner_;
    int risorsa_;
    std::vector<std::string> codici_, nomi_;
    TCodiciRec& rec_;
    int selezione_ = -1;
    int campoErrato_ = 0;
};

} // namespace clinora::core
