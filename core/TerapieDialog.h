// The logic of the new-treatment dialog ("Nuova Prestazione"): the user picks teeth (at most eight, or
// one group: whole mouth, upper or lower arch), picks a code of the open price list (by the list or by
// typing its first letters), adjusts the details and adds one treatment for all the teeth or one per
// tooth ("&Cumula"). The treatments, with a sub-entry per attachment of the code, go into the chart
// through ArrayOfItem::NuovoItem, which asks before repeating a code on a tooth.
//
// The dialog can be compact (codes only) or full; the choice is kept in [EXPERT] "Nuova Terapie" of the
// user's settings. The code chosen last is preselected the next time, for the whole process.
#pragma once

#include "core/CodiciRec.h"
#include "core/Item.h"
#include "core/ListBoxData.h"
#include "core/ModTerapieDialog.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

class ArrayOfItem;
class ItemCod;
class TFileDBCod;

class TTerapieDialog
{
public:
    static constexpr int Risorsa = 100;
    static constexpr const char* kCaption = "Nuova Prestazione";
    static constexpr int IdCodici = 300, IdAllegati = 301, IdCerca = 149, IdCumula = 138, IdTotale = 150,
                         IdExpert = 2001, IdAltriCodici = 147, IdAggiungi = 145;
    static constexpr std::size_t kMaxDenti = 8;
    // Characters of the search text compared with the start of a code line.
    static constexpr std::size_t kCaratteriCerca = 29;
    static constexpr const char* kNonSelezionata = "Prestazione non selezionata";
    static constexpr const char* kIncompleti = "Dati incompleti";

    // `modello` supplies the teeth, dates, operator, kind, colour, flags, currency and note; `nomi`
    // the tooth names (null: none, every tooth box hidden). Nothing here is owned.
    TTerapieDialog(FinestraCartella* finestra, TFileDBCod* codici, const TListBoxData* operatori,
                   const std::vector<std::string>& tipi, ArrayOfItem* cartella,
                   const std::vector<std::string>* nomi, const Item& modello);

    ui::Owner owner() const { return owner_; }
    void setOwner(ui::Owner owner) { owner_ = owner; }
    const TListBoxData* operatori() const { return operatori_; }
    const std::vector<std::string>& tipi() const { return tipi_; }

    TTrasferimentoTerapia Dati;
    // The lines of the codes list, and the chosen one (-1 none).
    std::vector<std::string> RigheCodici;
    int CodiceScelto = -1;
    // The attachments list: a line and the record of each.
    std::vector<std::string> RigheAllegati;
    std::vector<TCodiciRec> Allegati;
    std::string Totale; // label 150
    std::string Cerca;  // search box 149
    bool Cumula = true;
    bool OkAbilitato = true;
    bool Compatto = true;
    int StatoIniziale = 1; // 1 compact, 2 full
    int OperatoreScelto = -1;
    int TipoScelto = -1;
    // Sounded when a ninth tooth is refused (the view sets the system beep).
    std::function<void()> Beep;

    // Fills the lists and selections and checks the box of the model's teeth.
    void SetupWindow();

    // ---- Teeth ----
    bool CasellaVisibile(int id) const;
    bool Spuntata(int id) const;
    std::string Etichetta(int id) const;
    // A click on a tooth or group box: the box changes state and the teeth text follows the rules.
    void ClickDente(int id);

    // ---- Codes ----
    // A selection in the codes list: its details, then (unless typing caused it) its code into the
    // search box.
    void SelezionaCodice(int indice);
    // The search box changed: the first line that starts with the text is selected.
    void CambiaCerca(std::string_view testo);
    // The main code behind a line of the codes list (null out of range).
    const ItemCod* Codice(int indice) const;
    // "Co&dici >>": lets the user open another price list; the lists are refilled. True when opened.
    bool AltriCodici();

    void CambiaOperatore(int indice);
    void CambiaTipo(int indice);
    // "&Expert": compact <-> full, kept in the settings.
    void Expert();

    // ---- Adding ----
    // OK or a double click in the codes list: true when the dialog closes.
    bool Ok();
    // "A&ggiungi": adds and stays open; OK is then disabled. True when added.
    bool Aggiungi();

    // The code chosen last in this process (-1 none).
    static int UltimoCodice();
    static void ImpostaUltimoCodice(int indice);

private:
    void riempiCodici();
    void mostraDettagli();
    void aggiornaTestoDenti();
    // Adds the treatments (step b onwards); false when a check failed or an insertion was cancelled.
    bool aggiungi();
    bool aggiungiUno(const std::string& denti);

    FinestraCartella* finestra_;
    ui::Owner owner_;
    TFileDBCod* codici_;
    const TListBoxData* operatori_;
    std::vector<std::string> tipi_;
    ArrayOfItem* cartella_;
    const std::vector<std::string>* nomi_;
    std::vector<const ItemCod*> righe_; // the main code of each line of the codes list
    std::map<int, bool> caselle_;       // tooth and group boxes checked
    bool occupato_ = false;
};

} // namespace clinora::core
