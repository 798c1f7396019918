// The treatment types dialog's logic: the list of types ("CO - Conservativa") with a sample of each one's
// font, and the buttons that edit, add, delete and restyle them. The dialog works on a copy of the types;
// OK stores the list in the settings file and hands it to the TFontClinica, Cancel leaves both as they
// were.
#pragma once

#include "dbkit/FontClinica.h"

#include <optional>
#include <string>
#include <vector>

namespace clinora::dbkit {

class TTipoCodDialog
{
public:
    static constexpr int IdElenco = 101, IdModifica = 102, IdCarattere = 103, IdAggiungi = 104,
                         IdElimina = 105, IdCampione = 106;
    static constexpr const char* kCaption = "Impostazioni tipologie prestazioni";

    explicit TTipoCodDialog(TFontClinica& fontClinica);

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    // The list's items: code + " - " + description, in order.
    static std::string Voce(const TipoPrestazione& tipo);
    std::vector<std::string> voci() const;
    const std::vector<TipoPrestazione>& tipi() const { return tipi_; }
    int selezione() const { return selezione_; } // -1: none
    // The font the sample shows: the selected type's (none without a selection).
    std::optional<gdi::LogFont> campione() const;

    // Fills the list and selects the first item.
    void SetupWindow();
    // The selection moved (to -1 for none).
    void Change(int indice);
    // The buttons (and a double click on the list for Modifica).
    void Modifica();
    void Aggiungi();
    void Elimina();
    void Carattere();
    // OK: refused silently with an empty list; otherwise the types are stored (both sections emptied and
    // rewritten, item by item) and held by the TFontClinica. False when refused or not stored.
    bool CanClose();

private:
    // A code already used by a type other than `escluso` is refused with a box.
    bool codiceLibero(const std::string& codice, int escluso) const;

    TFontClinica& fontClinica_;
    std::vector<TipoPrestazione> tipi_;
    int selezione_ = -1;
    ui::Owner owner_;
};

} // namespace clinora::dbkit
