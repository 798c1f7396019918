// The quote dialog "Preventivo" (dialog 1) without its windows. It works on a deep copy of the folder's
// chart (`Prestazioni`) and a copy of the folder's money summary (`PrezziCopia`); its five pages set the
// prices, discount and quadrants, the deposit and instalments, the text options, the footer notes and the
// fiscal letterhead. Every change recomposes the quote text, which the user may then edit, print or
// export. Only OK writes back: the quadrant exclusions into the chart (the caller is told once), the
// discount, matured-amount mode and currency into the folder's summary, and, when asked, the instalment
// plan into the ledger, which replaces an earlier plan and writes the summary into the folder's row in
// one transaction or not at all (core/RateizzazioneCartella.h).
//
// Amounts travel as text in the quote's currency (ltoaE / atolE); the composed lines follow
// RigaDocumento.h, their amounts with Punteggia. Settings: [Preventivo] of the accounts settings file
// (kind 1), but "Password", which lives in the passwords file (kind 5) where the folder window reads it.
//
// Page 5's choice loads its letterhead into the process's shared one, which the printout prints. Preview
// and print go as the invoice's do (StampaDocumento.h): the print dialog, one job per copy with the
// [Printer] "Delay" pause between them, a print that succeeded closing as OK; those steps are members
// that tests replace.
#pragma once

#include "accounting/ElenchiPrestazioni.h"
#include "core/ArrayOfItem.h"
#include "core/DatabaseContab.h"
#include "core/ListBoxData.h"
#include "core/PrezziStruct.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/Printout.h"
#include "platform/ui/Ui.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace clinora::core {
class DatabaseCartelle;
}

namespace clinora::accounting {

namespace preventivo {
inline constexpr const char* kSezione = "Preventivo";
inline constexpr const char* kCaption = "Preventivo";
// What the program's error box says when the printout or its preview cannot be built.
inline constexpr const char* kFunzioneFallita = "Funcion failed";
inline constexpr const char* kTemplate = "Txt def";
inline constexpr std::size_t kDescrizione = 79; // characters of "Descr rateizzazione"
inline constexpr std::size_t kNote = 120;
inline constexpr std::size_t kSuffisso = 14;
inline constexpr std::size_t kRigaLetta = 255; // characters of a line read from the text box or a template
} // namespace preventivo

// Page 1 "Importo".
struct TPrevPg1Rec
{
    // The quadrant boxes in the order of the record: 101, 102, 104, 103, 105.
    static constexpr std::array<int, 5> kIdQuadranti{101, 102, 104, 103, 105};

    std::string Sconto;                                  // 136, percentage
    std::string ScontoImporto;                           // 137, fixed discount
    bool RispettoCure = true;                            // 117 (119 is its opposite)
    std::string Data;                                    // 410
    bool Avanzamento = false;                            // 411 (412 the quote)
    std::array<short, 5> Quadranti{1, 1, 1, 1, 1};       // 0 clear, 1 ticked, 2 indeterminate
    std::string Valuta;                                  // 21324
    FiltroConvenzione Filtro = FiltroConvenzione::Tutte; // 143

    // The state of box `id` (101 to 105).
    short& Quadrante(int id);
};

// Page 2 "Rateizzazione".
struct TPrevPg2Rec
{
    std::string Acconto;       // 111
    std::string NumRate;       // 113
    std::string DataAcconto;   // 105
    std::string DataRata;      // 142
    std::string Rata;          // 101
    std::string Descrizione;   // 104
    bool Scadenziario = false; // 143
    int Cadenza = 0;           // 114: position of the entry ("1" to "6"), -1 none
    bool Rateizza = false;     // 141, outside the record in the old dialog
};

// Page 3 "Testo".
struct TPrevPg3Rec
{
    bool StampaAllegati = true; // 115
    bool StampaPrezzi = true;   // 116
    bool EscludiZero = true;    // 144
    std::string Giorni = "30";  // 109
    int TipoStampa = 2;         // 151 (0), 150 (1), 152 (2)
    std::string Suffisso;       // 154
    bool MostraSconto = true;   // 155
};

// Page 4 "Note".
struct TPrevPg4Rec
{
    std::string Note;                 // 401
    bool NoteAttive = false;          // 400
    bool Password = false;            // 405
    bool InserisciSempre = false;     // 101
    bool SenzaFirma = false;          // 103
    std::vector<std::string> Modelli; // 102, template file names
    int Modello = -1;                 // selected template, -1 none
};

class TPrevDlg
{
public:
    static constexpr int Risorsa = 1;
    static constexpr int kPaginaNote = 3; // the pages from 0: "Importo" .. "Intestazioni"
    // Called once on OK when exclusions were written back into the chart.
    using Avviso = std::function<void()>;

    // `cartella` is the folder's chart (its exclusions change on OK), `conto` the folder's ledger
    // accessor (null: no plan can be posted), `codici`/`descrizioni` the treatment kinds, `valuta` the
    // folder's currency. `prezziCartella` is the folder's summary written back on OK (null: the
    // process's). `conStampante` false disables printing and preview; `disattiva` not 0 disables OK.
    TPrevDlg(ui::Owner owner, core::ArrayOfItem* cartella, core::DatabaseContab* conto,
             std::vector<std::string> codici, std::vector<std::string> descrizioni, bool conStampante,
             short disattiva, std::string_view valuta, core::TPrezziStruct* prezziCartella = nullptr,
             dbkit::TData oggi = dbkit::TData::today());

    void setOwner(ui::Owner o) { owner_ = o; }
    ui::Owner owner() const { return owner_; }
    void setAvviso(Avviso a) { avviso_ = std::move(a); }
    // Saves one plan movement as new; the default is the accessor's Salva. Tests put their own.
    void setSalvataggio(core::DatabaseContab::SalvaMovimento s) { salva_ = std::move(s); }
    // The folders' accessor on the patient and the folder's number: a posted plan writes the summary
    // into the folder's row in its transaction. Without one (or with a number below 0) only the ledger
    // is written.
    void setCartelle(core::DatabaseCartelle* cartelle, short numero)
    {
        cartelle_ = cartelle;
        numeroCartella_ = numero;
    }

    // Reads the settings into the pages, clears the plan and composes the text.
    void SetupWindow();

    // ---- Prices, discount, quadrants, currency ----
    // The quadrant box (101 to 105) of a tooth number; 0 for none.
    static int Quadrante(int dente);
    // Copies the chart afresh into Prestazioni and computes the totals.
    void CalcolaPrezzi();
    // Sets the exclusion of every treatment of box `id` to `valore` and recomputes the estimate.
    void EscludiQuadrante(int id, short valore);
    // A click on box `id`: a clear box includes, a ticked or indeterminate one excludes. Then the text.
    void CmQuadrante(int id);
    // The user edited 136 or 137: the applied price, then the text.
    void EvSconto();
    // The user edited 21324: converts the quote to L or E (exclusions made stay), then the text.
    void EvValuta();
    // Radios 411 ("Avan&zam. cure", true) and 412 ("&Preventivo"): the kind of text, then the text.
    void CmTipoTesto(bool avanzamento);

    // ---- Deposit and instalments ----
    // The proposed instalment into Pg2.Rata; ticks "Metti in scadenziario" when there are instalments.
    void CalcolaRata();
    // The user edited the deposit (111) or the number of instalments (113): CalcolaRata.
    void EvImportiRata();
    // "Rateizza" toggled: the plan controls follow it.
    void CmRateizza();
    // Checks the plan and posts it with the summary in PrezziCopia; an earlier plan asks Yes/No/Cancel.
    // Replacing, posting and the folder's row are one transaction (core::RegistraRateizzazione): a
    // failure leaves the ledger and the summary as they were, is told in one box and answers false; on
    // success the folder's summary and PrezziCopia hold what was stored.
    bool ContabilizzaRateizzazione();

    // ---- Text ----
    void CompilaTesto();
    // The lines of the template chosen on page 4 after an empty line at the end of RigheCorpo (each at
    // most 255 characters); nothing when none is chosen or it cannot be read.
    void InserisciTestoTipo();
    // CompilaTesto, then Testo = the body lines joined by CR LF.
    void AggiornaTesto();
    // "Stampa i Prezzi" changed: "Mostra sconto" follows, then the text.
    void CmStampaPrezzi();
    // RigheCorpo = the lines of Testo, each at most 255 characters (before a print, preview, export).
    void LeggiTesto();
    // Page 3's "Salva Impostazioni".
    void CmSalvaImpostazioni();
    // Page 4's data taken: its settings written.
    void SalvaPagina4();
    // The tab control moved off page `lasciata` (from 0): the page gives its data (page 4 its settings).
    void CambiaPagina(int lasciata);
    // The path of the selected template; empty without one.
    std::string FileModello() const;

    // OK (or a successful print): false keeps the dialog open.
    bool CanClose();

    // ---- Letterhead, preview and print (the view puts the text box into Testo first) ----
    // The letterhead selected on page 5 (its first 19 characters) into the shared letterhead.
    void CaricaIntestazione();
    // The date of the text (410) is empty or a date; otherwise "Data non valida" and false.
    bool DataTestoValida();
    // The preview of the text box's lines under the composed heading; nothing without a printer.
    void CmAnteprima();
    // The print dialog, then one job per copy. True when the last job succeeded and CanClose agreed:
    // the dialog then closes with OK. A failed job is told and printing stops.
    bool CmStampa();
    // A printout or preview that could not be built: "Funcion failed" in the program's error box.
    void FunzioneFallita(std::string_view dove) const;

    // Replaceable steps of printing: the print dialog (the copies, nothing when cancelled), one job,
    // the wait between jobs and the preview.
    std::function<std::optional<int>()> DialogoStampa;
    std::function<gdi::PrintResult(gdi::Printout&)> StampaCopia;
    std::function<void(int millisecondi)> Attendi;
    std::function<void(gdi::Printout&, gdi::Size&, gdi::Size&)> Anteprima;

    // ---- What the view shows ----
    bool OkAbilitato() const { return disattiva_ == 0; }
    bool StampaAbilitata() const { return conStampante_; }
    bool PlanAbilitato() const { return Pg2.Rateizza; } // 105, 142, 111, 113, 114, 143
    bool MostraScontoAbilitato() const { return !Pg3.StampaPrezzi; }
    std::string Listino;   // static 139
    std::string Applicato; // static 140
    std::string Testo;     // text box 102, lines joined with CR LF

    TPrevPg1Rec Pg1;
    TPrevPg2Rec Pg2;
    TPrevPg3Rec Pg3;
    TPrevPg4Rec Pg4;
    core::TListBoxData Intestazioni; // page 5

    core::TPrezziStruct PrezziCopia;
    Prestazioni Prestazioni_;
    double PrezzoApplicato = 0;
    bool ModificheEsclusioni = false;
    QPrinter* Stampante = nullptr; // the program's printer (not owned)
    std::vector<std::string> RigheCorpo;
    std::vector<std::string> RigheTitolo;

private:
    std::unique_ptr<gdi::Printout> printout(gdi::Size& m1, gdi::Size& m2);
    void totali();
    // The discount texts of page 1 into PrezziCopia, the changed flag set when they differ.
    void prendiSconti();
    // The discounts and the matured-amount mode of the pages into PrezziCopia, as OK writes them back.
    void prendiRiepilogo();
    std::string punteggia(double importo) const;
    void righePrezzi(double p, double q);

    ui::Owner owner_;
    core::ArrayOfItem* cartella_;
    core::DatabaseContab* conto_;
    core::DatabaseCartelle* cartelle_ = nullptr;
    short numeroCartella_ = -1;
    std::vector<std::string> codici_, descrizioni_;
    bool conStampante_;
    short disattiva_;
    core::TPrezziStruct* prezziCartella_;
    dbkit::TData oggi_;
    Avviso avviso_;
    core::DatabaseContab::SalvaMovimento salva_;
};

} // namespace clinora::accounting
