// The dialogs of the historical folders, as logic without widgets: a new or modified folder
// (`TCartelleDial`), the anamnesis (`TAnamnesiDial`), merging (`TCartelleFondi`) and reordering
// (`TCartelleRiordina`) folders, and the folder-closing options (`TStoricoDial`); and the placement of
// the historical folders frame, kept in [Setup] "Pos Cartelle" of the user's settings.
//
// The folder dialog works on a copy of the money summary: a currency changed in it reaches the folder's
// summary only on OK, so Cancel changes nothing.
#pragma once

#include "core/DatabaseCartelle.h"
#include "core/ListBoxData.h"
#include "core/PrezziStruct.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Ui.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::folder {

// Dialog 156: a folder's type, dates, closed flag, price list, chart picture, currency and amounts.
class TCartelleDial
{
public:
    static constexpr std::size_t kMaxTipo = 20, kMaxData = 10, kMaxNome = 30;
    static constexpr const char* kEtichettaChiusa = "Ciclo di cure finito";

    // `rec` receives the fields on OK; `prezzi` is the current folder's summary (changed on OK only,
    // and only for an existing folder). `nuova`: the folder is being created.
    TCartelleDial(ui::Owner owner, core::TCartellaRec& rec, core::TPrezziStruct& prezzi, bool nuova,
                  std::string caption);

    ui::Owner owner() const { return owner_; }
    const std::string& Caption() const { return caption_; }
    bool Nuova() const { return nuova_; }
    // Static 105: "Nuova", or "- n -" with the folder number plus 1.
    std::string Numero() const;

    // The transfer data.
    std::string Tipo, DataApertura, DataChiusura;
    bool Disattiva = false;
    std::string Prezziario, Grafico, Valuta;
    std::string Preventivo, CureFatte, Acconti; // edits 106 to 108, plain amounts with a decimal comma
    // Combos 130 and 128: an empty entry and the files found, or nothing without files.
    std::vector<std::string> Listini, Grafici;

    // What the currency edit accepts: empty, "L", "-" or "E".
    static bool ValutaAmmessa(std::string_view testo);
    // What the amount edits accept: digits, "+", "," and "-".
    static bool ImportoAmmesso(std::string_view testo);
    // The currency edit changed: for an existing folder, "L" or "E" converts the summary copy and the
    // amounts shown.
    void ValutaCambiata(std::string_view testo);
    // A choice in combo 130 or 128 goes into the hidden edit.
    void ScegliListino(int indice);
    void ScegliGrafico(int indice);
    // Button 102: the imaging library's background chooser; a chosen name is added to the pictures
    // (when new) and chosen. False when nothing was chosen or the library is missing.
    bool ScegliSfondo();
    // OK: both dates must be dates, the amounts numbers (a box otherwise, false). Then the record and,
    // for an existing folder, the summary take the fields.
    bool CanClose();

    // The summary the dialog works on (shown in 106 to 108).
    const core::TPrezziStruct& Prezzi() const { return copia_; }

private:
    void mostraImporti();

    ui::Owner owner_;
    core::TCartellaRec& rec_;
    core::TPrezziStruct& prezzi_;
    core::TPrezziStruct copia_;
    bool nuova_;
    std::string caption_;
};

// Dialog 162: the anamnesis of the current folder.
class TAnamnesiDial
{
public:
    static constexpr std::size_t kMaxIntestazione = 120, kMaxNote = 100, kMaxEtichetta = 19;
    static constexpr int kProtezione = 10; // added to the first flag of a protected anamnesis

    // Over the folder window's main folder record; the flag labels from [Anamnesi] of the machine's
    // settings.
    TAnamnesiDial(ui::Owner owner, core::TPrincipaleRec& rec);
    ui::Owner owner() const { return owner_; }

    // The first flag stores the protection: 10 or more means protected (the flag itself is the rest).
    // The heading pane, the set-up and OK all read it by this one rule.
    static bool Protetta(const core::TPrincipaleRec& rec) { return rec.Anam1 >= kProtezione; }

    std::string Intestazione, Tipo; // statics 136 and 118
    std::string Note;               // edit 113
    std::array<bool, 4> Flag{};     // 114 to 117
    bool Protezione = false;        // 1000 "Protezione"
    std::array<std::string, 4> Etichette;

    // OK: the record takes the fields; the first flag gets 10 added when "Protezione" is ticked.
    bool CanClose();

private:
    ui::Owner owner_;
    core::TPrincipaleRec& rec_;
};

// Dialog 555 "Raggruppa cartelle": the folders to merge, the first of them receiving the others.
class TCartelleFondi
{
public:
    static constexpr const char* kCaption = "Raggruppa cartelle";
    static constexpr const char* kEtichettaAzzera = "Azzera totali di Preventivo, Cure Fatte, Acconti";
    static constexpr core::ItemData kPresa = 65536; // added to the item data of a line taken

    // `cartelle`: one line per folder, item data the folder number.
    TCartelleFondi(ui::Owner owner, const core::TListBoxData& cartelle);
    ui::Owner owner() const { return owner_; }

    core::TListBoxData Tutte;     // 101; Select() is the selected line
    core::TListBoxData DaFondere; // 102; item data: index in 101 << 16 | folder number
    bool AzzeraTotali = true;     // 105

    bool PuoAggiungere() const; // ">>"
    void Aggiungi();
    bool PuoTogliere() const; // "<<"
    void Togli();
    bool OkAbilitato() const { return DaFondere.GetCount() >= 2; }
    // List 101 is drawn red while its selected line is taken.
    bool Rosso() const;
    bool CanClose() const { return OkAbilitato(); }

private:
    bool presa(int indice) const;
    ui::Owner owner_;
};

// Dialog 556 "Riordina cartelle": every folder moved into the new order.
class TCartelleRiordina
{
public:
    static constexpr const char* kCaption = "Riordina cartelle";

    // `cartelle`: one line per folder, item data (index << 16 | folder number).
    TCartelleRiordina(ui::Owner owner, const core::TListBoxData& cartelle);
    ui::Owner owner() const { return owner_; }

    core::TListBoxData Attuale; // 101 "Ordine Attuale"
    core::TListBoxData Nuovo;   // 102 "Nuovo Ordine"

    bool PuoAggiungere() const { return Attuale.GetSelIndex() >= 0; }
    void Aggiungi();
    bool PuoTogliere() const { return Nuovo.GetSelIndex() >= 0; }
    void Togli();
    bool OkAbilitato() const { return Attuale.GetCount() == 0 && Nuovo.GetCount() > 0; }
    bool CanClose() const { return OkAbilitato(); }

private:
    ui::Owner owner_;
};

// Dialog 165 "Opzioni chiusura cartella".
class TStoricoDial
{
public:
    static constexpr const char* kCaption = "Opzioni chiusura cartella";

    // The boxes from [Archivia] "disattiva" and "azzera" of the machine's settings (default 1), the
    // third ticked.
    explicit TStoricoDial(ui::Owner owner);
    ui::Owner owner() const { return owner_; }

    bool Disattiva = true;      // put the folder in history
    bool Azzera = true;         // clear prices and estimate
    bool MostraProssima = true; // show this dialog next time

    // Writes the choices back: [Archivia] of the machine's settings, [Fattura] "Fine cura" of the
    // accounts settings.
    void Salva() const;

private:
    ui::Owner owner_;
};

// ---- Placement of the historical folders frame ----
struct PosizioneCartelle
{
    int x = 10, y = 10, w = 100, h = 150;
    friend bool operator==(const PosizioneCartelle&, const PosizioneCartelle&) = default;
};
// The stored "x,y,w,h" when it is whole, x and y are above 0, x + w is less than `larghezza` and y + h
// less than `altezza`; the default position (10, 10, 100 x 150) otherwise.
PosizioneCartelle LeggiPosizioneCartelle(const profile::IniFile& utente, int larghezza, int altezza);
void ScriviPosizioneCartelle(profile::IniFile& utente, const PosizioneCartelle& p);

} // namespace clinora::folder
