// The logic of the two settings dialogs that edit the lists the accounting dialogs offer: the tills and
// banks ("Impostazioni Casse e banche") and the cost and revenue accounts ("Conti di costo e di ricavo")
// with the dialog of one account ("Dati Conto"). The lists are read from the accounts settings file when
// a dialog is made, edited in memory only, and written back by OK; "&Annulla" leaves the file as it was.
// A list the file cannot take (a name that cannot be a key, the same number twice) keeps the dialog
// open after the core library's box, so nothing typed is lost. No widgets here: the views are in
// views/CasseView.
#pragma once

#include "core/ListBoxData.h"
#include "platform/ui/Ui.h"

#include <string>

namespace clinora::folder {

class TImpCasseDialog
{
public:
    static constexpr const char* kCaption = "Impostazioni Casse e banche";
    static constexpr const char* kCaptionModifica = "Modifica banca";
    static constexpr const char* kCaptionNuova = "Nuova banca";
    static constexpr const char* kPrompt = "Descrizione";
    static constexpr const char* kChiediElimina = "Vuoi eliminare la banca selezionata";
    static constexpr std::size_t kMaxNome = 39;
    static constexpr int IdLista = 101, IdModifica = 102, IdElimina = 103, IdNuovo = 104;

    // Reads the tills, till 0 selected.
    explicit TImpCasseDialog(ui::Owner owner = {});

    ui::Owner owner() const { return owner_; }
    // Each button works on Lista, which the view reads its control into first and shows after.
    void Modifica();
    void Nuovo();
    void Elimina();
    // OK: the list is written; false (the dialog stays) when it could not be.
    bool CanClose();

    core::TListBoxData Lista; // till names, item data the till numbers

private:
    ui::Owner owner_;
};

// One account's code, description and budget (a whole number, as text).
class TModContoDlg
{
public:
    static constexpr const char* kCaption = "Dati Conto";
    static constexpr const char* kEtichettaSigla = "Sigla";
    static constexpr const char* kEtichettaDescrizione = "Descr.";
    static constexpr const char* kEtichettaBudget = "Budget";
    static constexpr std::size_t kMaxSigla = 4, kMaxDescrizione = 49, kMaxBudget = 14;
    static constexpr int IdSigla = 101, IdDescrizione = 102, IdBudget = 103;

    explicit TModContoDlg(ui::Owner owner = {}) : owner_(owner) {}
    ui::Owner owner() const { return owner_; }
    // OK of the dialog: an empty or whole-number budget is taken; anything else is told ("Attenzione")
    // and keeps the dialog open.
    bool CanClose() const;

    std::string Sigla, Descrizione, Budget;

private:
    ui::Owner owner_;
};

class TImpContiDialog
{
public:
    static constexpr const char* kCaption = "Conti di costo e di ricavo";
    static constexpr const char* kCosti = "Costi";
    static constexpr const char* kRicavi = "Ricavi";
    static constexpr const char* kChiediElimina = "Vuoi eliminare il conto selezionato";
    static constexpr const char* kVirgola = "La virgola non è consentita nella descrizione del conto";
    static constexpr const char* kTrattino = "Il trattino non è consentito nella sigla del conto";
    static constexpr int IdLista = 101, IdModifica = 102, IdElimina = 103, IdNuovo = 104, IdTipo = 105,
                         IdSu = 106, IdGiu = 107;

    // Reads both lists; the cost accounts are shown first.
    explicit TImpContiDialog(ui::Owner owner = {});

    ui::Owner owner() const { return owner_; }
    // 0 the cost accounts are shown, 1 the revenue ones.
    int Tipo() const { return tipo_; }
    // The combo changed: the other list is shown (the shown one is kept as it stands).
    void CambiaTipo(int tipo);
    // The list shown, which the buttons work on.
    core::TListBoxData& Lista() { return tipo_ == 0 ? costi_ : ricavi_; }
    const core::TListBoxData& Costi() const { return costi_; }
    const core::TListBoxData& Ricavi() const { return ricavi_; }

    void Modifica();
    void Nuovo();
    void Elimina();
    void Su();
    void Giu();
    // OK: both lists are written (revenue, then costs); false (the dialog stays) when one could not be.
    bool CanClose();

    // The account dialog's fields from a line: code before the first "-", description after it (both
    // empty without "-"), the budget in decimal.
    static void DaRiga(const std::string& riga, core::ItemData budget, TModContoDlg& d);

private:
    // The account dialog's answer as a line; false, after the box, when it cannot be one.
    bool riga(const TModContoDlg& d, std::string& testo, core::ItemData& budget) const;

    core::TListBoxData costi_, ricavi_;
    int tipo_ = 0;
    ui::Owner owner_;
};

} // namespace clinora::folder
