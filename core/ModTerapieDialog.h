// The logic of the treatment dialog ("Modifica"), in which one treatment or sub-entry of the chart is
// changed, or a new sub-entry is filled in ("Aggiungi"). It works on the texts of the controls (the
// transfer record shared with the new-treatment dialog); OK checks them and only then writes them into
// the record, so a refused or cancelled dialog leaves the record as it was. The teeth, the code, the
// operator code and the kind are shown as labels; the operator and the kind are chosen in combos.
#pragma once

#include "core/Database.h"
#include "core/ListBoxData.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

// The texts of the treatment controls, by control id, as both treatment dialogs exchange them.
struct TTrasferimentoTerapia
{
    static constexpr int IdDente = 136, IdTerapia = 137, IdDescrizione = 142, IdData = 139, IdDataFatto = 153,
                         IdDottore = 143, IdTempo = 144, IdPrezzo = 140, IdTipo = 148, IdStato = 985,
                         IdColore = 1547, IdConvenzione = 154, IdValuta = 21324, IdNote = 1557,
                         IdOperatori = 600, IdTipi = 601;
    std::string Dente, Terapia, Descrizione, Data, DataFatto, Dottore, Tempo, Prezzo, Tipo;
    bool Stato = false; // "Esclusa dal preventivo"
    std::int32_t Colore = 0;
    bool Convenzione = false; // "In Convenzione"
    std::string Valuta, Note;

    // The width in characters of a text control (0 for the others).
    static std::size_t Larghezza(int id);
    // Characters a filtered control accepts (empty: any).
    static std::string_view Caratteri(int id);
    // True when `testo` may stand in control `id`: its characters and its width.
    static bool Ammesso(int id, std::string_view testo);

    // The fields of `rec` the dialogs show; the price as edit text in the record's currency.
    void DaRecord(const TClinicaRec& rec);
    // The price text read as a number (decimal comma).
    double PrezzoNumero() const;
};

// The operator line's code: its first two characters.
std::string SiglaOperatore(std::string_view riga);
// The first line of `operatori` that begins with `sigla` (none with an empty code): its index, or -1.
int TrovaOperatore(const TListBoxData* operatori, std::string_view sigla);

class TModTerapieDialog
{
public:
    static constexpr int Risorsa = 101, IdTotale = 102;
    static constexpr const char* kCaptionModifica = "Modifica";
    static constexpr const char* kCaptionAggiungi = "Aggiungi";
    static constexpr const char* kDatiNonValidi = "Dati introdotti non validi";

    // `rec` is read now and written by a successful CanClose. `totale` not 0 is shown beside the
    // price. `operatori` may be null (no operators); `tipi` the kind codes.
    TModTerapieDialog(ui::Owner owner, const TListBoxData* operatori, const std::vector<std::string>& tipi,
                      TClinicaRec& rec, int livello, short readOnly, double totale);

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }
    const TListBoxData* operatori() const { return operatori_; }
    const std::vector<std::string>& tipi() const { return tipi_; }
    int livello() const { return livello_; }

    std::string caption = kCaptionModifica;
    TTrasferimentoTerapia Dati;

    // Selects the operator line of the record's code and the record's kind.
    void SetupWindow();
    int operatoreScelto() const { return operatore_; }
    int tipoScelto() const { return tipo_; }
    bool OkAbilitato() const { return readOnly_ == 0; }
    // The text beside the price: "(" total ")" in the record's currency; empty (hidden) for 0.
    std::string TestoTotale() const;

    // The operators combo moved: the code label and the colour follow the line.
    void CambiaOperatore(int indice);
    // The kinds combo moved: the kind label follows.
    void CambiaTipo(int indice);

    // OK: the dates valid or empty, code and description filled, else a box and false. On success
    // the record takes the edited fields (the teeth stay).
    bool CanClose();

private:
    ui::Owner owner_;
    const TListBoxData* operatori_;
    std::vector<std::string> tipi_;
    TClinicaRec& rec_;
    int livello_;
    short readOnly_;
    double totale_;
    int operatore_ = -1;
    int tipo_ = -1;
};

} // namespace clinora::core
