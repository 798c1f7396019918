// The invoice dialog as logic: it owns the invoice model (pages 1 to 3 and the numbering), holds pages 4
// (fiscal header) and 5 (holder) in the model's records, and carries the confirming end: the checks that
// OK, preview and print share, the posting of the invoice with the optional registration of its payment,
// and the printout handed to the preview and to the printer one job per copy.
//
// The posting is the core's use case (core/FatturaCartella.h), given by the caller with the folder's
// row, price summary and fee rule, or over the ledger alone: the invoice and its payment are written in
// one engine transaction, either both rows are there or neither, so a payment that cannot be stored
// never leaves an invoice whose "paid" flag lies. The dialog shows what comes back in one box; the
// caller's invoiced total changes only after the posting stored.
//
// The print dialog, the print of one copy, the wait between copies and the preview are members that
// tests replace; by default they are the system's print dialog, a job on the caller's QPrinter, a sleep
// and the preview window.
#pragma once

#include "accounting/FatModello.h"
#include "core/FatturaCartella.h"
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

    // Posts what OK confirms.
    using Registra = std::function<core::EsitoFattura(const core::FatturaDaRegistrare&)>;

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
        // The posting (the account view's, over the folder's row, summary and fees); empty: over the
        // ledger alone, the advances moved in the process's price summary for the folder's save.
        Registra registra;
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
    // OK: checks, posts the invoice (and its payment, in the same transaction), stores the new
    // progressive. False keeps the dialog open with the data as entered, after one box telling why.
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
    // Called once the invoice is committed, before its number is written to the settings file (tests
    // stop the workstation there).
    std::function<void()> Registrata;

    // The payment of the invoice `fattura` as registered with it; `descrizione` is page 1's.
    static core::TContabRec MovimentoIncasso(const core::TContabRec& fattura, const std::string& descrizione,
                                             const std::string& sigla, const std::string& contoPaziente);

private:
    // The movement as page records give it (the first table of the invoice's fields).
    core::TContabRec recordDaPagine() const;
    // What OK posts: the invoice, its text and holder, the payment when asked, and the check of the
    // number when it is new or moved to another sequence or year.
    core::FatturaDaRegistrare daRegistrare();
    // The posting over the ledger alone, when the caller gives none.
    core::EsitoFattura registraNelLibro(const core::FatturaDaRegistrare& f);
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
