// The letterhead dialog's logic: the ten lines and the alignment (its transfer data), the list of the
// practice's letterheads, and what each button does. The window (views/IntestazioneDialView) copies its
// controls into campi() before forwarding a command and shows campi() again after it.
#pragma once

#include "dbkit/FontIni.h"
#include "dbkit/Intestazione.h"

#include <array>
#include <string>
#include <vector>

class QPrinter;

namespace clinora::dbkit {

// Run through ui::dialogs(): the user works in the dialog, which answers true when closed with "&Esci".
class TIntestazioneDial
{
public:
    // Control ids of the dialog.
    static constexpr std::array<int, TIntestazione::kRighe> IdRighe = {136, 137, 139, 140, 105,
                                                                       106, 107, 108, 109, 110};
    static constexpr int IdSinistro = 111, IdCentrato = 112, IdDestro = 113;
    static constexpr int IdFont1 = 200, IdFontSuccessive = 201, IdStampa = 202, IdAnteprima = 203;
    static constexpr int IdElenco = 101, IdNuova = 102, IdImporta = 114, IdElimina = 103, IdPredefinita = 104;
    static constexpr int IdNomePredefinita = 204;

    static constexpr const char* kCaption = "Gestione Intestazioni fiscali";
    static constexpr const char* kCaptionAnteprima = "Anteprima di stampa";

    // The transfer data: the ten lines and the alignment.
    struct Campi
    {
        std::array<std::string, TIntestazione::kRighe> righe;
        TIntestazione::Allineamento allineamento = TIntestazione::Allineamento::Sinistro;
    };

    // Loads the default letterhead into `intestazione`. `stampante` (may be null: no printing) serves
    // "&Stampa" and "An&teprima".
    TIntestazioneDial(TIntestazione& intestazione, QPrinter* stampante = nullptr);

    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    Campi& campi() { return campi_; }
    const Campi& campi() const { return campi_; }
    const std::vector<std::string>& elenco() const { return elenco_; }
    int selezione() const { return selezione_; } // -1: none
    const std::string& predefinita() const { return predefinita_; }
    bool conStampante() const { return stampante_ != nullptr; }
    // The screen fonts of the first line and of the others.
    const TFontIni& fontPrimaRiga() const { return font1_; }
    const TFontIni& fontAltreRighe() const { return font2_; }
    TIntestazione& intestazione() { return intestazione_; }

    // Fills the list from "[Intestazioni]" (writing "intest" when it is empty), selects the held name.
    void SetupWindow();
    // Another name chosen in the list: the held letterhead is saved, the chosen one loaded and shown.
    void Seleziona(int indice);
    void Nuova();
    void Importa();
    void Elimina();
    void Predefinita();
    // The font dialogs of the two fonts; true when a font was chosen.
    bool FontPrimaRiga();
    bool FontAltreRighe();
    // Only with a printer: the preview window, or the print dialog and the print.
    void Anteprima();
    void Stampa();
    // "&Esci" (OK): the fields are saved as the held letterhead. True when it was saved.
    bool Esci();

private:
    void leggiCampi(); // fields -> letterhead
    void mostra();     // letterhead -> fields
    int trova(std::string_view nome) const;
    bool scriviElenco();
    // `nome` loaded (read again even when it is the held one, with `ricarica`), shown, added to the list
    // and to "[Intestazioni]" when missing, and selected. The caller has saved the held letterhead.
    void passaA(const std::string& nome, bool ricarica);

    TIntestazione& intestazione_;
    QPrinter* stampante_;
    ui::Owner owner_;
    Campi campi_;
    std::vector<std::string> elenco_;
    int selezione_ = -1;
    std::string predefinita_;
    TFontIni font1_;
    TFontIni font2_;
};

} // namespace clinora::dbkit
