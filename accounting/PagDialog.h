// The logic of the payment dialog "Pagamento" (dialog 402): one movement of a patient's account, a
// payment received (kind 0), a due date (2, "Scadenzario"), a supplier payment (8) or an operator's fee
// (10, "Comptenze operatore"). The kind chooses the caption, the lists, the labels and the controls shown.
// The dialog works on its own copy of the movement: what the caller passed changes only when the dialog
// closes with OK (the entry copies Record() back), never after Cancel or a refused check.
#pragma once

#include "core/DatabaseContab.h"
#include "core/ListBoxData.h"
#include "platform/ui/Ui.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::accounting {

class TPagDialog
{
public:
    static constexpr int Risorsa = 402;
    // Controls of dialog 402.
    static constexpr int IdData = 102, IdNumero = 104, IdDescrizione = 103, IdImporto = 101,
                         IdImportoTasse = 800, IdRitenuta = 170, IdIva = 965, IdValuta = 21324, IdCasse = 111,
                         IdOperatori = 106, IdCodiceOperatore = 105, IdConti = 115, IdQuote = 900,
                         IdTotale = 112, IdEtichettaOperatori = 107, IdEtichettaTasse = 108,
                         IdEtichettaImporto = 109, IdEtichettaRitenuta = 110, IdEtichettaIva = 113,
                         IdEtichettaConti = 116;
    // Characters each edit keeps (its limit less the terminator).
    static constexpr std::size_t kMaxData = 11, kMaxNumero = 15, kMaxDescrizione = 40, kMaxImporto = 14,
                                 kMaxValuta = 1;
    // What the amount edits and the currency edit let through.
    static constexpr std::string_view kCaratteriImporto = "0123456789+,-";
    static constexpr std::string_view kCaratteriValuta = "LE";

    static constexpr const char* kCaptionPagamento = "Pagamento";
    static constexpr const char* kCaptionScadenzario = "Scadenzario";
    static constexpr const char* kCaptionCompetenze = "Comptenze operatore";
    static constexpr const char* kQuote = "Quote d'incasso per operatore";
    static constexpr const char* kSelezionareOperatore = "Selezionare un operatore";

    // Applies the defaults of a new movement of its kind to the dialog's copy of `movimento`.
    // `operatori` are entries beginning with the operator's two-character code ("00 - Medico 1");
    // a non-zero `disattiva` (the folder is deactivated) leaves only Cancel.
    TPagDialog(ui::Owner owner, const core::TContabRec& movimento, std::vector<std::string> operatori,
               bool nuovo, short disattiva);

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    // How a control shows: visible and enabled.
    struct Stato
    {
        bool visibile = true;
        bool abilitato = true;
        friend bool operator==(const Stato&, const Stato&) = default;
    };

    // ---- What the view shows and edits (filled by SetupWindow) ----
    std::string Caption;
    std::string Data, Numero, Descrizione, Importo, ImportoTasse; // the five edits exchanged with the record
    std::string Ritenuta, Iva, Valuta;                            // edits 170, 965, 21324
    core::TComboBoxData Casse;                                    // 111, the till number as item data
    core::TComboBoxData Operatori;                                // 106
    std::string CodiceOperatore;                                  // 105
    core::TComboBoxData Conti;                                    // 115
    bool Quote = false;                                           // 900
    bool OkAbilitato = true;
    std::map<int, std::string> Etichette; // the labels' texts, by control id

    // Fills the lists and the controls from the movement and sets what each kind shows.
    void SetupWindow();
    // The state of a control (visible and enabled unless the kind says otherwise).
    Stato StatoDi(int id) const;
    // The total of the four amount edits as shown: amount + VAT + stamp + withholding, grouped in the
    // currency the movement had when the dialog opened.
    std::string Totale() const;
    // The operator entry `indice` was picked: its first two characters become the operator code.
    void CmCambioOperatore(int indice);
    // OK: refuses, with a box, a fee without an operator and a date that is not one; otherwise writes the
    // fields into the dialog's copy of the movement and agrees. A deactivated folder never agrees.
    bool CanClose();

    // The dialog's copy of the movement: the edited one after CanClose agreed.
    const core::TContabRec& Record() const { return rec_; }

private:
    void nascondi(std::initializer_list<int> ids);
    void disabilita(std::initializer_list<int> ids);

    ui::Owner owner_;
    core::TContabRec rec_;
    std::vector<std::string> operatori_;
    bool nuovo_;
    short disattiva_;
    std::string valutaIniziale_;
    std::map<int, Stato> stati_;
};

} // namespace clinora::accounting
