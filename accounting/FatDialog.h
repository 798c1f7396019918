// The invoice dialog as logic: it owns the invoice model (pages 1 to 3 and the numbering), holds pages 4
// (fiscal header) and 5 (holder) in the model's records, and carries the confirming end: the checks that
// OK, preview and print share, the saving of the invoice with the optional registration of its payment,
// and the printout handed to the preview and to the printer one job per copy.
//
// The invoice and its payment are written in one engine transaction: either both rows are there or
// neither, so a payment that cannot be stored never leaves an invoice whose "paid" flag lies. The money
// summary and the caller's invoiced total change only after that transaction committed.
//
// The print dialog, the print of one copy, the wait between copies and the preview are members that
// tests replace; by default they are the system's print dialog, a job on the caller's QPrinter, a sleep
// and the preview window.
#pragma once

#include "accounting/FatModello.h"
#include "dbkit/FontIni.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/Printout.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace clinora::accounting {

class TFatDialog
{
public:
    static constexpr const char* kCaption = "Fatturazione";
    static constexpr const char* kCaptionModifica = "Fatturazione - Modifica";
    static constexpr const char* kNessunImporto = "Nessun importo da fatturare";
    static constexpr std::size_t kDescrizionePagamento = 19; // characters of the description in a payment
    // The control ids the view and the tests name.
    static constexpr int kOk = 1, kStampa = 107, kAnteprima = 110;

    // What `Fattura` hands over. `stampante` null: no preview, no print. `incassoRegistrato` may be
    // null. The ledger, the chart and the printer must outlive the dialog.
    struct Richiesta
    {
        ui::Owner finestra;
        core::DatabaseContab* db = nullptr;
        core::TContabRec* rec = nullptr;
        bool nuovo = true;
        double* fatturato = nullptr;
        const Prestazioni* cartella = nullptr;
        std::vector<std::string> codiciTipi, descrizioniTipi;
        QPrinter* stampante = nullptr;
        bool haStampante = false; // true with a printer (tests print without a QPrinter)
        int* incassoRegistrato = nullptr;
        bool chiusa = false;
        core::TContabRecAn intestatario;
    };

    // Construction as the dialog is built; SetupWindow as it opens (the view calls it, tests too).
    explicit TFatDialog(Richiesta richiesta);
    ~TFatDialog();
    TFatDialog(const TFatDialog&) = delete;
    TFatDialog& operator=(const TFatDialog&) = delete;

    void SetupWindow();
    std::string Caption() const { return modello_->Nuovo ? kCaption : kCaptionModifica; }
    // OK needs an open folder; preview and print need a printer.
    bool Abilitato(int id) const;

    // The checks shared by OK, preview and print; the first failure is told in a box.
    bool Valida();
    // OK: checks, saves the invoice (and its payment, in the same transaction), stores the new
    // progressive. False keeps the dialog open with the data as entered.
    bool CanClose();
    // Preview and print; a new invoice printed with success is confirmed as by OK. True when the
    // dialog is to close with OK.
    void CmAnteprima();
    bool CmStampa();
    // "&Carattere >>": the font dialog of the print font, stored under [Font] "Stampa Fatture" of the
    // workstation's file. True when a font was chosen (the sample shows it again).
    bool CmCarattere() { return Carattere.DlgSelezionaFont(owner()); }
    // Page 4's selection changed: the letterhead and, for a new invoice, the number follow it.
    void EvSceltaIntestazione();
    // Page 1's "&Varia preventivo": dialog 403 over the folder's summary, then the figures again.
    void CmVariaPreventivo();

    TFatModello& Modello() { return *modello_; }
    const Richiesta& Contesto() const { return r_; }
    ui::Owner owner() const { return modello_->Finestra; }

    dbkit::TFontIni Carattere; // the print font at 8 points for the screen, shown by sample 403

    // Replaceable steps of printing (see the file's head).
    std::function<std::optional<int>(int copieProposte)> DialogoStampa;
    std::function<gdi::PrintResult(gdi::Printout&)> StampaCopia;
    std::function<void(int millisecondi)> Attendi;
    std::function<void(gdi::Printout&, gdi::Size&, gdi::Size&)> Anteprima;
    // How one movement is appended (tests make a save fail).
    std::function<bool(core::DatabaseContab&, core::TContabRec&, const std::string*,
                       const core::TContabRecAn*)>
        Salva;
    // Called once the invoice is committed, before its number is written to the settings file (tests
    // stop the workstation there).
    std::function<void()> Registrata;

    // The payment of the invoice `fattura` as registered with it; `descrizione` is page 1's.
    static core::TContabRec MovimentoIncasso(const core::TContabRec& fattura, const std::string& descrizione,
                                             const std::string& sigla, const std::string& contoPaziente);

private:
    // The movement as page records give it (the first table of the invoice's fields).
    core::TContabRec recordDaPagine() const;
    // Invoice, then payment when asked, in one transaction, the invoice's number checked against the
    // ledger inside it. Anything but Salvato writes nothing: Errore has been told, NumeroOccupato comes
    // with the text that tells it in `occupato` (the next free number proposed on page 1).
    enum class Salvataggio
    {
        Salvato,
        NumeroOccupato,
        Errore,
    };
    Salvataggio salvaMovimenti(core::TContabRec& fattura, core::TContabRec* incasso, std::string& occupato);
    std::unique_ptr<gdi::Printout> printout(gdi::Size& m1, gdi::Size& m2);

    Richiesta r_;
    std::unique_ptr<TFatModello> modello_;
};

// Dialog 403 "Sconto": the discount of the folder's estimate, worked on the folder's summary.
struct TScontoDialog
{
    static constexpr const char* kCaption = "Sconto";
    TScontoDialog(ui::Owner finestra, std::string valuta);
    // 140 while typing: the estimate less percentage and amount, nothing stored.
    std::string PrezzoApplicato() const;
    // OK: percentage (whole) and amount into the summary, marked changed when they differ.
    bool CanClose();

    std::string Sconto;        // 136
    std::string ScontoImporto; // 137
    std::string Listino;       // 139
    std::string Valuta;
    ui::Owner Finestra;
    ui::Owner owner() const { return Finestra; }
};

} // namespace clinora::accounting
