// The entry dialogs of the suppliers' window, each on the ledger's row being entered: the document
// ("Informazioni documento", TNewDocDlg), the payment ("Informazioni pagamento", TPagaDocDlg) and the
// due date ("Scadenza di pagamento", TScadDocDlg). Their runner stores the row after OK and cancels it
// otherwise (TOperazioniFornitori).
#pragma once

#include "plugins/suppliers/CampiRiga.h"
#include "plugins/suppliers/Scansione.h"

#include <string>
#include <utility>
#include <vector>

namespace clinora::suppliers {

// What the window shows, which a document must fit in.
struct VistaCorrente
{
    Date periodo;
    bool mostraTutto = false;
    bool soloDaPagare = false;
};

class TNewDocDlg : public TCampiRiga
{
public:
    static constexpr const char* kCaption = "Informazioni documento";
    TNewDocDlg(TLibroFornitori& libro, VistaCorrente vista) : TCampiRiga(libro), vista_(vista) {}

    bool Pagata() const { return Tipo() == tipo::Pagata; }
    // "Pagata" sets "In Scadenza" to the opposite.
    void ImpostaPagata(bool pagata);
    bool InScadenza() const { return Logico("InScadenza"); }
    void ImpostaInScadenza(bool inScadenza);
    // OK: refused, with its message, for a date before the view's start (without "Mostra tutto") and for
    // a paid document while only those to pay are shown.
    bool Ok() const;

    // The window's scanning, for the picture "Scansione documento" of the row (none: no picture shown).
    TScansione* Scansione = nullptr;
    // Where a scan of this row goes: the row's buffer while the dialog holds it (its `Auto` names the
    // stored row being edited, 0 a new one).
    Bersaglio BersaglioScansione() const;

private:
    VistaCorrente vista_;
};

class TPagaDocDlg : public TCampiRiga
{
public:
    static constexpr const char* kCaption = "Informazioni pagamento";
    using Voci = std::vector<std::pair<std::string, std::string>>; // code, description

    TPagaDocDlg(TLibroFornitori& libro, Voci casse, Voci conti, Voci operatori)
        : TCampiRiga(libro), Casse(std::move(casse)), Conti(std::move(conti)), Operatori(std::move(operatori))
    {
    }
    Voci Casse, Conti, Operatori;
    // The code each field holds ("" when none): "Cassa Banca", "Conto", "Dottore".
    std::string Codice(std::string_view campo) const { return Testo(campo); }
    void ImpostaCodice(std::string_view campo, const std::string& codice)
    {
        (void)ImpostaTesto(campo, codice);
    }
    bool Ok() const { return true; }
};

class TScadDocDlg : public TCampiRiga
{
public:
    static constexpr const char* kCaption = "Scadenza di pagamento";
    // `documento`: the document the due dates split (its `Auto`), when there is one.
    TScadDocDlg(TLibroFornitori& libro, std::optional<std::int64_t> documento);

    Money TotScad, PagatoScad;
    int NumScad = 1;
    // "Pagata" only on a due date stored already; "Salva e Continua" and the numbering only for the
    // due dates of a document.
    bool PagataVisibile() const { return pagataVisibile_; }
    bool SalvaContinuaVisibile() const { return documento_.has_value() && *documento_ != 0; }
    std::string Numerazione() const;
    bool Pagato() const { return Logico("Pagato"); }
    void ImpostaPagato(bool pagato);

    enum class Esito
    {
        Continua, // the next due date is in the dialog
        Chiudi,   // the document is split whole: the dialog closes as with OK
        Errore    // the due date could not be stored: the dialog stays
    };
    // Stores the due date, marks the document as split (at once, so that a later Cancel keeps the
    // mark), and proposes the next one for what is left, with the same date, description and document.
    Esito SalvaEContinua();
    bool Ok() const { return true; }

private:
    std::optional<std::int64_t> documento_;
    bool pagataVisibile_ = false;
};

// "Cambia Conto": the account that every payment in view is given.
class TRiassociaContiDlg
{
public:
    static constexpr const char* kCaption = "Dialog";
    static constexpr const char* kTesto =
        "Scegliere il conto di spesa a cui associare tutti i pagamenti del fornitore";
    explicit TRiassociaContiDlg(TPagaDocDlg::Voci conti) : Conti(std::move(conti)) {}
    TPagaDocDlg::Voci Conti;
    int Scelto = 0; // the row chosen in the list
    bool Ok() const { return Scelto >= 0 && Scelto < static_cast<int>(Conti.size()); }
};

} // namespace clinora::suppliers
