// The options of the patient folder window (command 120 "Personalizzazione desktop"): a sheet
// "Impostazioni" of six pages, each reading its settings when it is made, marked changed when the user
// touches one of its controls, and on OK or Apply writing its own keys, only when changed and only
// when it was shown, then calling back its owner so the change shows at once. A page may refuse the
// apply (a fixed operator not chosen, a rate or rounding that is not valid): nothing of it is written
// and the sheet stays open on it.
#pragma once

#include "platform/ui/Ui.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::shell {

class PaginaOpzioni
{
public:
    explicit PaginaOpzioni(std::function<void()> richiamo = {}) : richiamo_(std::move(richiamo)) {}
    virtual ~PaginaOpzioni() = default;

    virtual const char* Titolo() const = 0;
    // The user touched a control: the page is changed and the sheet is told.
    void Tocca()
    {
        cambiata_ = true;
        if (alCambio_) alCambio_();
    }
    // What tells the sheet (its Apply button comes alive).
    void AlCambio(std::function<void()> f) { alCambio_ = std::move(f); }
    bool Cambiata() const { return cambiata_; }
    // The view showed the page (a page never shown is not applied).
    void Mostrata() { mostrata_ = true; }
    bool EMostrata() const { return mostrata_; }

    // OK or Apply: writes when shown and changed; false when the page refused (told in a box).
    bool Applica(ui::Owner owner);

protected:
    // The page's own writes; false to refuse.
    virtual bool Scrivi(ui::Owner owner) = 0;

private:
    std::function<void()> richiamo_;
    std::function<void()> alCambio_;
    bool cambiata_ = false;
    bool mostrata_ = false;
};

// "Cartella clinica" (dialog 166): the folder's layout.
class TVisalizzaDlg final : public PaginaOpzioni
{
public:
    explicit TVisalizzaDlg(std::function<void()> richiamo = {});
    const char* Titolo() const override { return "Cartella clinica"; }

    bool casellaTerapie = true, casellaOperatori = true, tieniOperatore = false, cambioOperatore = true,
         fineCura = true, riportaPrest = true, confermaCambioOp = true, anagraficaCompleta = true;
    std::vector<std::string> operatori; // the operators list's texts
    int operatore = -1;                 // combo 165
    std::vector<std::string> grafici;   // "" then the *.bmp of the chart backgrounds' folder
    int grafico = -1;                   // combo 109
    int descrivi = 1;                   // 0 "Descrizione", 1 "Sigla"
    int layout = 0;                     // 0 "Verticale", 1 "Orizzontale"

    // Button 114 "...": the imaging library's background chooser (MOSTRASFONDI) over the chart
    // backgrounds' folder; a chosen picture becomes the choice of combo 109. A library that cannot be
    // loaded changes nothing. True when the choice changed.
    bool ScegliGrafico(ui::Owner owner);

    // The first item of `voci` that begins with `inizio` (-1 none; an empty start finds nothing).
    static int PrimoCheInizia(const std::vector<std::string>& voci, std::string_view inizio);

protected:
    bool Scrivi(ui::Owner owner) override;
};

// The imaging library's background chooser (MOSTRASFONDI) over the chart backgrounds' folder: the
// bare name of the picture chosen; nothing on Cancel or when the library cannot be loaded.
std::optional<std::string> ScegliSfondoGrafici(ui::Owner owner);

// "Stampa cartella clinica" (dialog 167).
class TStampeDlg final : public PaginaOpzioni
{
public:
    TStampeDlg();
    const char* Titolo() const override { return "Stampa cartella clinica"; }
    std::array<bool, 3> stampa{true, true, true}; // chart, treatments, clinical diary

protected:
    bool Scrivi(ui::Owner owner) override;
};

// "Calcolo sconto" (dialog 168): the price summary's rule and euro rounding step.
class TCureFatteDlg final : public PaginaOpzioni
{
public:
    // The rounding choices, those of the price list's percentage dialog.
    static const std::array<std::string, 5>& kArrotondamenti;
    TCureFatteDlg();
    const char* Titolo() const override { return "Calcolo sconto"; }
    int calcolo = 0;        // 0, 1, 2
    int arrotondamento = 0; // index of kArrotondamenti

protected:
    bool Scrivi(ui::Owner owner) override;
};

// "Barra Strumenti" (dialog 170).
class TToolBarDlg final : public PaginaOpzioni
{
public:
    explicit TToolBarDlg(std::function<void()> richiamo = {});
    const char* Titolo() const override { return "Barra Strumenti"; }
    bool visualizza = true, toolTip = true, hintMode = true, grandi = true, prezzitool = false,
         timerag = false;

protected:
    bool Scrivi(ui::Owner owner) override;
};

// "Avvio" (dialog 171).
class TAvvioDlg final : public PaginaOpzioni
{
public:
    explicit TAvvioDlg(std::function<void()> richiamo = {});
    const char* Titolo() const override { return "Avvio"; }
    bool massimizza = true, multiple = false, cache = false;

protected:
    bool Scrivi(ui::Owner owner) override;
};

// "Valuta" (dialog 172).
class TValutaDlg final : public PaginaOpzioni
{
public:
    static constexpr std::size_t kMaxConvert = 9;
    static constexpr std::string_view kCaratteriConvert = "0123456789+,-";
    TValutaDlg();
    const char* Titolo() const override { return "Valuta"; }
    bool euro = false;               // radio 103; radio 102 "Lire" otherwise
    std::string convert = "1936,27"; // "Moltiplicatore", as typed

    // The rate a text gives: a number above 0 of the accepted characters; nothing otherwise.
    static std::optional<double> Cambio(std::string_view testo);

protected:
    bool Scrivi(ui::Owner owner) override;
};

// The sheet: the six pages in order.
class TImpostazioniCartella
{
public:
    struct Richiami
    {
        std::function<void()> visualizza, toolbar, avvio;
    };
    explicit TImpostazioniCartella(ui::Owner owner, Richiami richiami = {});
    void setOwner(ui::Owner o) { owner_ = o; }
    ui::Owner owner() const { return owner_; }

    static constexpr const char* kCaption = "Impostazioni";

    TVisalizzaDlg visualizza;
    TStampeDlg stampe;
    TCureFatteDlg cureFatte;
    TToolBarDlg toolbar;
    TAvvioDlg avvio;
    TValutaDlg valuta;
    std::array<PaginaOpzioni*, 6> Pagine()
    {
        return {&visualizza, &stampe, &cureFatte, &toolbar, &avvio, &valuta};
    }

    // OK or Apply: every page in turn; the index of the first that refused, or -1.
    int Applica();

private:
    ui::Owner owner_;
};

// Command 120: runs the sheet with the given callbacks.
void MostraImpostazioniCartella(ui::Owner owner, TImpostazioniCartella::Richiami richiami = {});

} // namespace clinora::shell
