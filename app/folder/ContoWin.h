// TContabWindow: the logic of the account view, which stands in for the folder window while it shows
// the ledger of the open folder: payments, invoices, due dates and operators' fees in four lists, their
// totals, and the summary of estimate, matured amount and balances. It runs the accounting library's
// dialogs for every new or changed movement, keeps the advances of the price summary equal to the sum
// of the payments, computes the operators' share of a payment and prints the statement.
//
// Totals move only after the movement was stored: a save that fails leaves lines and totals as they
// were. Invoicing is guarded between workstations by an engine lock (TGuardiaFatturazione), which one
// session holds at a time and which a workstation that dies frees at once.
//
// No widgets here: the window (views/ContoWinView) implements VistaConto. User-interface thread only.
#pragma once

#include "app/shell/IdComandi.h"
#include "app/shell/MenuArea.h"
#include "core/ContoCartella.h"
#include "core/DatabaseContab.h"
#include "core/ListBoxData.h"
#include "core/LockPaziente.h"
#include "platform/module/Module.h"
#include "platform/ui/Ui.h"
#include "rtfedit/CommandTable.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace clinora::core {
class TPrezziStruct;
}

namespace clinora::folder {

class TLayWindow;

// The command ids of the account view (menu 400).
// The account view's commands (their numbers are the program's, app/shell/IdComandi.h).
namespace cmdConto {
using namespace shell::id::conto;
}

using core::kTipoCompetenza;

// The four lists, as the controls' order gives them.
enum class ListaConto
{
    Pagamenti,
    Fatture,
    Scadenze,
    Competenze
};

using core::kErroreSalvataggio;
inline constexpr const char* kTestoCompetenze = "Incassi di competenza operatori";
// The statement's title and the preview's.
inline constexpr const char* kTitoloEstratto = "Contabilita";
inline constexpr const char* kTitoloAnteprima = "Anteprima di stampa";
// Told when the ledger could not be read whole (the engine's report follows).
inline constexpr const char* kLetturaInterrotta =
    "Impossibile leggere tutti i movimenti del conto: quelli mostrati possono essere incompleti e gli "
    "acconti della cartella restano quelli registrati.";

// What the logic asks of its window. The defaults do nothing.
class VistaConto
{
public:
    virtual ~VistaConto() = default;
    virtual ui::Owner owner() const { return {}; }
    // Lists, totals and summary block shown again from the logic.
    virtual void Aggiorna() {}
    virtual void Fuoco(ListaConto /*lista*/) {}
    // The patient has paid it all: the folder window offers to close the folder.
    virtual void FineCura() {}
    // Back to the folder window (the application destroys the account view afterwards).
    virtual void Torna() {}
    virtual void Beep() {}
};

// The accounting library's dialogs as the account view calls them; each empty member is loaded from
// the library for its call. Tests put their own.
struct LibreriaConto
{
    // The payment dialog on `rec` (new or existing); true on OK. Saves nothing.
    core::DialogoMovimento Pagamento;
    // The invoice dialog; on OK it has stored the invoice (and a payment with it, then `cambiato`).
    // `fatturato` is the folder's invoiced total, updated by the dialog.
    std::function<bool(core::TContabRec& rec, bool nuovo, double& fatturato, bool& cambiato,
                       const core::TContabRecAn* intestatario)>
        Fattura;
    // The fee recalculation dialog; true when the fees were rewritten.
    std::function<bool()> Competenze;
    std::function<void()> DataCompetenze;
};

// The invoicing guard (core/LockPaziente.h).
using core::TGuardiaFatturazione;

// "Fatturazione in corso", " da " and the holder when known, and the advice to try again.
std::string TestoFatturazioneInCorso(const std::string& utente);

class TContabWindow
{
public:
    // Over the folder window's open patient and folder. `cartelle` outlives the view.
    explicit TContabWindow(TLayWindow& cartelle, LibreriaConto libreria = {});
    ~TContabWindow();
    TContabWindow(const TContabWindow&) = delete;
    TContabWindow& operator=(const TContabWindow&) = delete;

    void SetVista(VistaConto* vista) { vista_ = vista ? vista : &nessunaVista_; }
    TLayWindow& Cartelle() const { return cartelle_; }

    // Loads the ledger and puts the focus on the payments.
    void SetupWindow();
    // Reads the folder's movements into the lists and the totals; the advances follow the payments
    // (unless the folder is archived).
    void Carica();

    // ---- What the window shows ----
    core::TListBoxData& Lista(ListaConto l) { return liste_[std::size_t(l)]; }
    const core::TListBoxData& Lista(ListaConto l) const { return liste_[std::size_t(l)]; }
    // The movements behind the lines of a list, in the same order.
    const std::vector<core::TContabRec>& Movimenti(ListaConto l) const { return movimenti_[std::size_t(l)]; }
    // The list that has the focus (the window tells it).
    ListaConto Attiva = ListaConto::Pagamenti;
    // The lists take input only while this user holds the patient's lock.
    bool ListeAbilitate() const;
    // The totals, in the price summary's currency.
    core::Importo Fatturato() const { return fatturato_; }
    core::Importo TotaleScadenze() const { return scadenze_; }
    core::Importo Acconti() const;
    std::string TestoIncassato() const;
    std::string TestoFatturato() const;
    std::string TestoScadenzario() const;
    // The summary block: four labels, their four amounts and four lines of the patient's registry.
    struct Riepilogo
    {
        std::array<std::string, 4> etichette, importi, paziente;
    };
    Riepilogo RiepilogoConto() const;
    // The line of a movement in its list.
    static std::string RigaMovimento(const core::TContabRec& rec);

    // ---- Commands ----
    const rtfedit::CommandTable& Comandi() const { return comandi_; }
    shell::MenuArea Menu() const;
    void CmNuovoPagamento();
    void CmNuovaFattura();
    void CmNuovaScadenza();
    void CmNuovaCompetenza();
    void CmCalcolaCompetenze();
    void CmDataCompetenze();
    void CmModifica();
    void CmCancella();
    void CmCancellaTutto();
    void CmStampa();
    void CmAnteprima();
    void CmTorna();

    // Writes the operators' fees of payment `pagamento` (see the .cpp for the period and the rule).
    void CalcolaCompetenze(const core::TContabRec& pagamento);
    // Tells the folder window when the advances cover the final price and [Fattura] "Fine cura" asks.
    void VerificaFineCura();

private:
    core::TPrezziStruct& prezzi() const;
    core::DatabaseContab& db() const;
    bool scrivibile() const;
    short disattiva() const;
    void mostraTotali();
    // An invoice added to (segno 1) or taken off (-1) the invoiced totals.
    void contaFattura(const core::TContabRec& rec, int segno);
    // A movement's amount added to (segno 1) or taken off (-1) `totale`, converted into its currency.
    static void conta(core::Importo& totale, const core::TContabRec& rec, int segno);
    // The totals at 0 in the price summary's currency.
    void azzeraTotali();
    void aggiungi(ListaConto l, const core::TContabRec& rec, bool seleziona);
    void competenzeUltimoPagamento();
    void stampa(bool anteprima);
    // The accounting library, loaded for one call; module::ModuleError when it is missing.
    module::Module modulo() const;
    // Takes the invoicing guard; false, after telling who invoices, when another workstation has it.
    bool prendiGuardia(TGuardiaFatturazione& guardia) const;
    // Before an invoice is deleted: the section and key of its sequence's last number in the accounts
    // settings file; none when the ledger cannot be read (told) or when the user, told that the invoice
    // is not the last of its sequence, keeps it.
    std::optional<std::pair<std::string, std::string>> numerazione(const core::TContabRec& rec) const;
    // What the account's use cases are given: the ledger, the folder's row, the price summary, the
    // payment dialog (the tests' or the library's) and the fee rules read from the settings.
    core::ContoCartella conto() const;
    core::DialogoMovimento dialogo() const;
    // `nuovoPagamento`: the payment the fees are for is not in the list yet.
    core::CalcoloQuote calcoloQuote(bool nuovoPagamento) const;
    void errore(const core::EsitoConto& esito) const;
    // Runs a read of the ledger that an action makes before its use case; the engine's report of a
    // failure is told here, in one box. Answers what `leggi` answered.
    bool letto(const std::function<bool()>& leggi) const;
    bool fattura(core::TContabRec& rec, bool nuovo, bool& cambiato, const core::TContabRecAn* an);
    void nuovoMovimento(std::int16_t tipo, ListaConto lista);
    void registraComandi();

    TLayWindow& cartelle_;
    LibreriaConto libreria_;
    VistaConto nessunaVista_;
    VistaConto* vista_ = &nessunaVista_;
    std::array<core::TListBoxData, 4> liste_;
    std::array<std::vector<core::TContabRec>, 4> movimenti_; // the movements behind the lines
    core::Importo fatturato_, scadenze_;
    core::Importo fatturatoPrestazioni_;          // the invoices' amounts alone
    std::unique_ptr<core::TPrezziStruct> propri_; // when the process has no price summary
    rtfedit::CommandTable comandi_;
};

} // namespace clinora::folder
