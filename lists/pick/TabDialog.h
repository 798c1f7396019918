// The logic of the dialog "Cronologico prestazioni" (dialog 1): a folder's treatments in three tabs
// (done, to do, excluded), each a grid list of rows standing for the folder's own treatments, with the
// total and mean times. "&Modifica" edits the selected treatment in the core's treatment dialog and
// rebuilds its row in place; "&Stampa" and "&Anteprima" print the three lists as one, each under its
// tab's title, through a print list kept with its own column layout ("Terapie in stampa1").
#pragma once

#include "core/ListBoxData.h"
#include "lists/grid/ElencoPrintout.h"
#include "lists/grid/GridLayout.h"
#include "lists/grid/RigheElenco.h"
#include "platform/ui/Ui.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QPrinter;

namespace clinora::core {
class Item;
}

namespace clinora::pick {

// The rows of one tab: their texts, the treatment each stands for (may be null) and the selection.
struct RigheTerapie
{
    std::vector<std::string> Righe;
    std::vector<core::Item*> Item; // one per row
    int Selezione = -1;

    int Aggiungi(std::string testo, core::Item* item)
    {
        Righe.push_back(std::move(testo));
        Item.push_back(item);
        return static_cast<int>(Righe.size()) - 1;
    }
    int Conta() const { return static_cast<int>(Righe.size()); }
};

// The hidden list the printout reads: rows and columns without a widget.
class ListaStampa : public grid::RigheElenco
{
public:
    int ContaRighe() const override { return static_cast<int>(righe_.size()); }
    std::string Riga(int indice) const override { return righe_[static_cast<std::size_t>(indice)]; }
    const grid::GridLayout& Colonne() const override { return colonne_; }
    grid::GridLayout& colonne() { return colonne_; }
    const std::vector<std::string>& righe() const { return righe_; }
    void Svuota() { righe_.clear(); }
    void Aggiungi(std::string riga) { righe_.push_back(std::move(riga)); }

private:
    grid::GridLayout colonne_;
    std::vector<std::string> righe_;
};

class TTabDialog
{
public:
    static constexpr int Risorsa = 1;
    static constexpr int IdTab = 99, IdFatte = 1007, IdDaFare = 1008, IdEscluse = 1009, IdStampaLista = 1010,
                         IdTempoTotFatto = 100, IdTempoMedFatto = 101, IdTempoTotPrevisto = 102,
                         IdTempoMedPrevisto = 103, IdModifica = 104, IdStampa = 105, IdAnteprima = 106;
    static constexpr int kSchede = 3;
    static constexpr const char* kCaption = "Cronologico prestazioni";
    static constexpr std::array<const char*, kSchede> kTitoli = {"Terapie Fatte", "Terapie da Fare",
                                                                 "Terapie Escluse"};
    static constexpr std::array<const char*, 4> kEtichetteTempi = {
        "Tempo tot. impiegato:", "Tempo med. impiegato:", "Tempo tot. previsto:", "Tempo med. previsto:"};
    static constexpr const char* kTestata = "Data\tData F\tDente\tPrest.\tDescrizione\tNote\tDr\tTempo\t";
    static constexpr std::array<int, 8> kPosizioni = {60, 120, 160, 190, 400, 620, 670, 690};
    static constexpr const char* kChiaveStampa = "Terapie in stampa1";
    static constexpr const char* kTitoloStampa = "Elenco Terapie";
    static constexpr const char* kCaptionAnteprima = "Anteprima di stampa";

    // Everything but the rows and the times is the caller's and must outlive the dialog. `operatori`
    // may be null; `disattiva` is the folder's deactivated flag; `stampante` null disables printing.
    TTabDialog(ui::Owner owner, std::array<RigheTerapie, kSchede> liste, std::array<std::string, 4> tempi,
               const core::TListBoxData* operatori, std::vector<std::string> tipi, std::int16_t disattiva,
               QPrinter* stampante);

    ui::Owner owner() const { return owner_; }
    void setOwner(ui::Owner owner) { owner_ = owner; }

    // The columns of the print list (its stored layout restored) and the first tab.
    void SetupWindow();
    // The tab shown; a tab out of range is taken as the first.
    void CambiaScheda(int scheda);
    int Scheda() const { return scheda_; }
    // The list of `scheda` is shown and enabled.
    bool ListaAttiva(int scheda) const { return scheda == scheda_; }
    bool StampaAttiva() const { return stampante_ != nullptr; }

    RigheTerapie& Lista(int scheda) { return liste_[static_cast<std::size_t>(scheda)]; }
    const RigheTerapie& Lista(int scheda) const { return liste_[static_cast<std::size_t>(scheda)]; }
    const std::array<std::string, 4>& Tempi() const { return tempi_; }
    ListaStampa& Stampa() { return stampa_; }

    // "&Modifica" on the current tab's selected row: with a change, the row is rebuilt from its
    // treatment at the same index and selected. Returns that index, or -1 when nothing changed (no
    // selection, a row without a treatment, the dialog cancelled).
    int CmModifica();
    // The print list: each tab's title, then every row of its list, whole, in tab order.
    void RiempiStampa();
    // "&Stampa": the print list through the printer after its print dialog. Nothing without a printer.
    void CmStampa();
    // "&Anteprima": the print list in the preview window. Nothing without a printer.
    void CmAnteprima();

    // The settings of the list printout.
    const grid::TElencoStruct& ImpostazioniStampa() const { return impostazioni_; }

    // The row of a treatment: its clinical texts as eight tab-ended columns.
    static std::string RigaTerapia(const core::Item& item);

private:
    // The print list filled and its printout, with the print margins, handed to `verso`; a failure is
    // told in an "Errore" box.
    template <class F> void stampa(F&& verso);

    ui::Owner owner_;
    std::array<RigheTerapie, kSchede> liste_;
    std::array<std::string, 4> tempi_;
    const core::TListBoxData* operatori_;
    std::vector<std::string> tipi_;
    std::int16_t disattiva_;
    QPrinter* stampante_;
    int scheda_ = 0;
    ListaStampa stampa_;
    grid::TElencoStruct impostazioni_;
};

} // namespace clinora::pick
