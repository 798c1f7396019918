// The invoice dialog's logic: set-up over the invoice model, the checks, the posting of invoice and
// payment in one transaction, preview and print one job per copy, the fiscal header and the discount.
#include "accounting/FatDialog.h"

#include "accounting/FatPagine.h"
#include "accounting/PrevPrintout.h"
#include "accounting/StampaDocumento.h"
#include "core/AcctEntries.h"
#include "core/AnStruct.h"
#include "core/ArrayOfItem.h"
#include "core/CodiciRec.h"
#include "core/Globali.h"
#include "core/NumerazioneFatture.h"
#include "core/Pagamenti.h"
#include "core/TestiPaziente.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "dbkit/LuoghiStampa.h"
#include "dbkit/Money.h"
#include "platform/gdi/PrintJob.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QPrinter>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>

namespace clinora::accounting {

namespace {

using dbkit::atolE;
using dbkit::isEuro;
using dbkit::ltoaE;

void box(const char* testo, ui::Owner owner)
{
    ui::messageBox(testo, TFatDialog::kCaption, ui::Icon::Warning, ui::Buttons::Ok, owner);
}

// Without a loaded settings object the file is built on an empty path, so callers need no null
// check of their own.
profile::IniFile fileDiTipo(dbkit::e_sec_type tipo)
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    return profile::IniFile(ini ? path::toNative(ini->GetFileIni(tipo)) : std::filesystem::path());
}

} // namespace

// The database may be null, but `rec` must not be: it is dereferenced here. The default steps
// capture `this`, which is one reason the dialog must stay uncopied; whoever wants other steps
// assigns them after construction.
TFatDialog::TFatDialog(Richiesta richiesta)
    : Carattere(TPrevPrintout::kFontFattura, 8, nullptr, fileDiTipo(dbkit::e_sec_type::Locale).path()),
      r_(std::move(richiesta))
{
    // A printer turns the flag on by itself, while a flag set by the caller without a printer is
    // kept. The later checks therefore look at the flag and not at the pointer.
    r_.haStampante = r_.haStampante || r_.stampante;
    modello_ = std::make_unique<TFatModello>(r_.db, *r_.rec, r_.nuovo, r_.fatturato ? *r_.fatturato : 0,
                                             r_.cartella, r_.codiciTipi, r_.descrizioniTipi, r_.intestatario);
    modello_->Finestra = r_.finestra;
    // A posting supplied by the caller wins. After this line `r_.registra` is callable in either
    // case, so CanClose calls it without testing it.
    if (!r_.registra)
        r_.registra = [this](const core::FatturaDaRegistrare& f) { return registraNelLibro(f); };
    Attendi = [](int ms) { stampa::Attendi(ms); };
    DialogoStampa = [this](int copie) { return stampa::ChiediCopie(r_.stampante, copie, owner()); };
    StampaCopia = [this](gdi::Printout& p) { return stampa::StampaCopia(p, r_.stampante); };
    Anteprima = [this](gdi::Printout& p, gdi::Size& m1, gdi::Size& m2) {
        // A preview that cannot be shown leaves the invoice as it is.
        (void)stampa::Anteprima(p, r_.stampante, m1, m2, owner());
    };
}

TFatDialog::~TFatDialog() = default;

void TFatDialog::SetupWindow()
{
    modello_->SetupWindow();
}

bool TFatDialog::Abilitato(int id) const
{
    if (id == kOk) return !r_.chiusa;
    if (id == kStampa || id == kAnteprima) return r_.haStampante;
    return true;
}

// The order is date, number, text, then the sign of the amount, and the first failure ends the run
// so that one box appears. An empty date skips the date check. CmStampa calls this before it asks
// for the copies, and for a new invoice it runs again inside CanClose.
bool TFatDialog::Valida()
{
    TFatModello& f = *modello_;
    if (!f.Pg1.Data.empty() && !dbkit::ControllaData(f.Pg1.Data, owner())) return false;
    if (f.Pg1.Numero.empty()) {
        box("Introdurre il numero di fattura", owner());
        return false;
    }
    if (f.Testo.empty()) {
        box("Introdurre il testo", owner());
        return false;
    }
    // A credit note is made only by choosing it; an invoice of nothing or less (a balance proposed after
    // an advance that covered everything) would be a fiscal document of no sale.
    const bool notaCredito = f.Pg1.Descrizioni.Selection == 1;
    const double importo = atolE(f.Pg1.Importo);
    if (notaCredito && importo > 0) {
        box("La nota di credito deve essere emessa con importo negativo", owner());
        return false;
    }
    // Zero is refused here together with negative amounts: 0 and -50 both stop an ordinary
    // invoice, while a credit note of -50 passes both tests.
    if (!notaCredito && !(importo > 0)) {
        box(kNessunImporto, owner());
        return false;
    }
    return true;
}

// It starts from a copy of the model's record, so whatever the pages do not set survives a
// modification. The model's own record is left alone, and daRegistrare relies on that to compare
// old values with new ones.
core::TContabRec TFatDialog::recordDaPagine() const
{
    const TFatModello& f = *modello_;
    core::TContabRec rec = f.Rec;
    rec.Data = f.Pg1.Data;
    rec.Numero = f.Pg1.Numero;
    rec.Importo = f.Pg1.Importo;
    rec.ImportoTasse = f.Pg1.Bollo;
    // Withholding and VAT sit crossed in every movement of this library; the payment dialog reads them so.
    rec.ImportoIva = atolE(f.Pg1.RA);
    rec.ImportoRA = atolE(f.Pg1.Iva);
    rec.ConIva = f.Pg1.ConIva;
    rec.ConRA = f.Pg1.ConRA;
    // For a new invoice "paid" means that its payment is being registered with it; for an existing
    // one it is the flag shown on page 1.
    rec.Pagato = f.Nuovo ? f.Pg1.RegIncasso : f.Pg1.Incassata;
    rec.DescrMov = core::TagliaCaratteri(f.Pg1.Descrizioni.SelectionText, 15);
    rec.Suffisso = f.Pg1.Suffisso;
    // A negative index means that no letterhead is selected; it must be caught before the cast,
    // which would turn it into a huge subscript.
    const int i = f.Intestazioni.GetSelIndex();
    rec.Intestazione = i < 0 ? std::string()
                             : core::TagliaCaratteri(f.Intestazioni.Strings[static_cast<std::size_t>(i)], 20);
    rec.BancaDiGiro = -1;
    rec.Valuta = f.Valuta;
    rec.Tipo = core::DatabaseContab::Fattura;
    rec.Descrizione = core::TagliaCaratteri(f.Testo, core::kTestaDescrizione);
    rec.QuoteOperatori = f.Nuovo && f.Pg1.RegIncasso && f.Pg1.IncassoOperatore;
    return rec;
}

// The amounts and the currency are copied from the invoice rather than read again from the pages,
// so the two movements agree. It uses no dialog state: everything it needs comes in as arguments.
core::TContabRec TFatDialog::MovimentoIncasso(const core::TContabRec& fattura, const std::string& descrizione,
                                              const std::string& sigla, const std::string& contoPaziente)
{
    core::TContabRec p;
    p.Tipo = core::DatabaseContab::Pagamento;
    p.Data = fattura.Data;
    p.Numero = fattura.Numero;
    p.Suffisso = fattura.Suffisso;
    p.Valuta = fattura.Valuta;
    p.Importo = fattura.Importo;
    p.ImportoTasse = fattura.ImportoTasse;
    p.ImportoIva = fattura.ImportoIva;
    p.ImportoRA = fattura.ImportoRA;
    p.CassaBanca = 0;
    p.BancaDiGiro = -1;
    p.Dottore = sigla;
    // The patient's own account comes first. Otherwise the choice rests on the invoice's
    // `ImportoRA`, which recordDaPagine fills from page 1's `Iva`, so a nonzero value there
    // selects "R3".
    p.Conto = !contoPaziente.empty() ? contoPaziente : (fattura.ImportoRA != 0 ? "R3" : "R1");
    // Cutting the description first leaves room for the rest: 19 characters, " n. ", a two-digit
    // number, " del " and a ten-character date make 19 + 4 + 2 + 5 + 10 = 40. With a three-digit
    // number the last character of the date is lost.
    const std::string d = core::TagliaCaratteri(descrizione, kDescrizionePagamento);
    std::string testo = d + " n. " + fattura.Numero;
    if (!fattura.Suffisso.empty()) testo += "/" + fattura.Suffisso;
    testo += " del " + fattura.Data;
    // The record keeps 40 characters; the date at the end goes first, never the number.
    p.Descrizione = core::TagliaCaratteri(testo, core::kTestaDescrizione);
    return p;
}

core::EsitoFattura TFatDialog::registraNelLibro(const core::FatturaDaRegistrare& f)
{
    // A missing ledger is reported as an ordinary unsuccessful outcome, so CanClose shows it in
    // the same box as any other refusal and the dialog stays open.
    if (!r_.db) {
        core::EsitoFattura e;
        e.errore = std::string(f.incasso ? core::kFatturaEIncassoNonSalvati : core::kFatturaNonSalvata) +
                   "\n\narchivio non aperto";
        e.titolo = kCaption;
        e.icona = ui::Icon::Error;
        return e;
    }
    // Used when the process has no price summary; it lives only for this call, so nothing written
    // to it is kept.
    core::TPrezziStruct proprio;
    core::ContoCartella conto{*r_.db, nullptr, core::_PrezziStruct ? *core::_PrezziStruct : proprio,
                              r_.db->Cartella()};
    return core::RegistraFattura(conto, f);
}

// Call it after Valida and before the outcome is copied into `f.Rec`, because the test for a
// changed number needs the record as it was before the posting.
core::FatturaDaRegistrare TFatDialog::daRegistrare()
{
    TFatModello& f = *modello_;
    core::FatturaDaRegistrare d;
    d.fattura = recordDaPagine();
    if (f.Nuovo) d.fattura.Auto = 0;
    d.testo = f.Testo;
    d.intestatario = f.Intestatario;
    if (f.Nuovo && f.Pg1.RegIncasso) {
        // The payment is built from the finished invoice record, and takes page 1's full
        // description instead of the 15 characters kept in `DescrMov`.
        d.incasso = MovimentoIncasso(d.fattura, f.Pg1.Descrizioni.SelectionText, core::GetSiglaOp(),
                                     core::_AnStruct ? core::_AnStruct->Conto : std::string());
        d.incasso->Auto = 0;
    }
    // The number is checked against the ledger under the posting's write lock, so no other
    // workstation can store the same one between the look and the write, whatever guards the callers
    // take. A modification that keeps its sequence and number is not looked at again.
    const core::TContabRec& prima = f.Rec;
    const core::TContabRec& fattura = d.fattura;
    // Changing only the amount, the text or the day within the same year leaves the check empty;
    // moving the same number to another year sets it. The check captures `this`, so it must be run
    // while the dialog exists.
    if (f.Nuovo || fattura.Numero != prima.Numero || fattura.DescrMov != prima.DescrMov ||
        fattura.Intestazione != prima.Intestazione ||
        core::AnnoFattura(fattura.Data) != core::AnnoFattura(prima.Data))
        d.controlloNumero = [this](const core::TContabRec& rec, bool& errore) {
            return modello_->NumeroOccupato(rec, errore);
        };
    return d;
}

// Everything that can refuse comes before or at the posting. Once the movements are stored the
// result is true whatever happens to the counters, since a dialog left open could post the same
// invoice again.
bool TFatDialog::CanClose()
{
    if (!Valida()) return false;
    TFatModello& f = *modello_;
    if (f.Nuovo && !f.VerificaNumero()) return false;
    const core::FatturaDaRegistrare da = daRegistrare();

    if (f.Nuovo) {
        (void)f.Pagina1().SalvaDizioniAcconto(); // told when it fails; the invoice is saved all the same
        // These choices are written before the posting, so they are remembered even when the
        // invoice is then refused.
        profile::IniFile file(f.FileFatture());
        (void)file.writeString(fattura::kSezione, "Registra incasso", f.Pg1.RegIncasso ? "1" : "0");
        (void)file.writeString(fattura::kSezioneQuote, "Fattura", f.Pg1.IncassoOperatore ? "1" : "0");
    }

    const core::EsitoFattura esito = r_.registra(da);
    // An outcome marked as saved but without movements counts as a failure too, because the first
    // movement is read just below.
    if (!esito.salvato || esito.movimenti.empty()) {
        // Nothing stored; a number taken meanwhile has the next free one proposed on page 1.
        if (!esito.errore.empty())
            ui::messageBox(esito.errore, esito.titolo.empty() ? std::string(kCaption) : esito.titolo,
                           esito.icona, ui::Buttons::Ok, owner());
        return false;
    }
    f.Rec = esito.movimenti.front();

    // Only what is stored is counted.
    if (da.incasso && r_.incassoRegistrato) *r_.incassoRegistrato = 1;
    if (r_.fatturato) {
        double totale = f.Fatturato;
        // The total goes back in the folder's currency, which may differ from the invoice's. The
        // conversion works on a local copy, so the model's figure stays in its own currency;
        // without a summary both currencies are the same and nothing is converted.
        const std::string cartella = core::_PrezziStruct ? core::_PrezziStruct->Valuta : f.Valuta;
        if (isEuro(cartella) != isEuro(f.Valuta)) dbkit::ConvertiPrezzo(totale, cartella, f.Valuta);
        *r_.fatturato = totale;
    }
    if (Registrata) Registrata();
    if (f.Nuovo) (void)f.SalvaProgressivo(); // told when refused; the invoice is stored
    return true;
}

// The lines must be composed before the printout is built from them. The printout receives the
// address of the model's holder, so it must not outlive the dialog; the margins also go back to
// the caller, which passes them to the preview.
std::unique_ptr<gdi::Printout> TFatDialog::printout(gdi::Size& m1, gdi::Size& m2)
{
    TFatModello& f = *modello_;
    f.ComponiStampa();
    dbkit::GetPrintMargin(m1, m2);
    return std::make_unique<TPrevPrintout>("Fattura", f.RigheCorpo, f.RigheTitolo, m1, m2, owner(),
                                           TPrevPrintout::kFattura, f.Pg3.Suffisso,
                                           f.Pg1.ConIva || f.Pg2.EscludiDecreto, &f.Intestatario);
}

void TFatDialog::CmAnteprima()
{
    if (!r_.haStampante || !Valida()) return;
    gdi::Size m1, m2;
    std::unique_ptr<gdi::Printout> p = printout(m1, m2);
    Anteprima(*p, m1, m2);
}

// A modified invoice is printed from the pages as they stand, without being posted, and the dialog
// stays open. Cancelling the print dialog comes before the posting, so it stores nothing.
bool TFatDialog::CmStampa()
{
    if (!r_.haStampante || !Valida()) return false;
    TFatModello& f = *modello_;
    const std::optional<int> copie = DialogoStampa(std::atoi(f.Pg2.Copie.c_str()));
    if (!copie) return false;
    // A new invoice is stored first, so that no printed number is missing from the ledger.
    if (f.Nuovo && !CanClose()) return false;
    // Composed only after CanClose, so the paper follows the model as the posting left it.
    gdi::Size m1, m2;
    std::unique_ptr<gdi::Printout> p = printout(m1, m2);
    (void)stampa::StampaCopie(*p, *copie, StampaCopia, Attendi, kCaption, owner()); // a failed copy is told
    return f.Nuovo; // the stored new invoice closes the dialog even when a copy failed (told)
}

void TFatDialog::EvSceltaIntestazione()
{
    modello_->AggiornaIntestazione();
}

void TFatDialog::CmVariaPreventivo()
{
    TFatModello& f = *modello_;
    // The folder's own summary decides: the copy may have been converted to the invoice's currency.
    const core::TPrezziStruct cartella = PrezziCartella();
    // Only euro against non-euro is compared, so two different non-euro currencies would count as
    // equal here.
    if (isEuro(f.Valuta) != isEuro(cartella.Valuta)) {
        box("La valuta del preventivo è diversa da quella della fatturazione.\r\n\r\n"
            "Applicare lo sconto dalla funzione preventivo",
            owner());
        return;
    }
    TScontoDialog sconto(owner(), f.Valuta);
    if (!ui::dialogs().run(sconto)) return;
    // The discount dialog changes the folder's summary and not the model's copy, so the copy is
    // taken again before the figures are worked out.
    f.PrezziCopia = PrezziCartella();
    // An amount typed by hand is kept. While it is automatic, 1000 of matured treatments with 400
    // already invoiced proposes 600.
    if (f.Pg1.Automatica) f.Pg1.Importo = ltoaE(f.PrezziCopia.CureMaturate() - f.Fatturato, f.Valuta);
    f.Pagina1().Ricomponi();
}

// ---- TScontoDialog ----

TScontoDialog::TScontoDialog(ui::Owner finestra, std::string valuta)
    : Valuta(std::move(valuta)), Finestra(finestra)
{
    const core::TPrezziStruct p = PrezziCartella();
    Sconto = std::to_string(p.Sconto);
    ScontoImporto = ltoaE(p.ScontoImporto, Valuta);
    double listino = p.Preventivo;
    // The target currency comes before the source one; swapping them would convert the wrong way.
    dbkit::ConvertiPrezzo(listino, Valuta, p.Valuta);
    Listino = dbkit::Punteggia(listino, Valuta);
}

// Both discounts are taken from the full estimate, not one after the other: 1000 with 10 percent
// and an amount of 50 gives 1000 - (100 + 50) = 850.
std::string TScontoDialog::PrezzoApplicato() const
{
    const core::TPrezziStruct p = PrezziCartella();
    const double percento = atolE(core::TagliaCaratteri(Sconto, 14)), importo = atolE(ScontoImporto);
    return dbkit::Punteggia(p.Preventivo - (0.01 * percento * p.Preventivo + importo), Valuta);
}

// Without a summary it closes and stores nothing. Each value is compared first, so confirming
// unchanged figures does not mark the summary as changed; a mark already set is never cleared
// here.
bool TScontoDialog::CanClose()
{
    if (!core::_PrezziStruct) return true;
    core::TPrezziStruct& p = *core::_PrezziStruct;
    const auto s = static_cast<std::int16_t>(std::atol(Sconto.c_str()));
    if (s != p.Sconto) {
        p.Sconto = s;
        p.Cambiato = true;
    }
    const double a = atolE(ScontoImporto);
    if (a != p.ScontoImporto) {
        p.ScontoImporto = a;
        p.Cambiato = true;
    }
    p.SetMessageBar();
    return true;
}

} // namespace clinora::accounting

namespace {

// A field filled to its last byte may have no closing zero, so the length is bounded by the array
// size. Taking the array by reference lets N be deduced, and a plain pointer does not compile.
template <std::size_t N> std::string testoDi(const char (&campo)[N])
{
    return std::string(campo, strnlen(campo, N));
}

// A null entry becomes an empty string instead of being dropped, so codes and descriptions keep
// matching positions. A null array or a count of zero or less gives an empty list.
std::vector<std::string> elenco(const char* const* voci, int32_t n)
{
    std::vector<std::string> v;
    for (int32_t i = 0; voci && i < n; ++i)
        v.emplace_back(voci[i] ? voci[i] : "");
    return v;
}

} // namespace

using namespace clinora;

// The caller's movement is overwritten only after the dialog closes with OK, and 1 is returned
// only then. `rec` is declared before the dialog that points to it, so it is destroyed after it.
extern "C" __attribute__((visibility("default"))) int32_t Fattura(const ClAcctRichiestaFattura* richiesta)
{
    if (!richiesta || !richiesta->movimento) return 0;
    try {
        core::TContabRec rec;
        core::MovimentoDaLibreria(*richiesta->movimento, rec);
        accounting::TFatDialog::Richiesta r;
        r.finestra = {richiesta->parent};
        r.db = richiesta->conto;
        r.rec = &rec;
        r.nuovo = richiesta->nuovo != 0;
        r.fatturato = richiesta->fatturato;
        r.cartella = richiesta->cartella ? &richiesta->cartella->Denti() : nullptr;
        r.codiciTipi = elenco(richiesta->codiciTipi, richiesta->numeroTipi);
        r.descrizioniTipi = elenco(richiesta->descrizioniTipi, richiesta->numeroTipi);
        r.stampante = static_cast<QPrinter*>(richiesta->stampante);
        r.incassoRegistrato = richiesta->incassoRegistrato;
        r.chiusa = richiesta->cartellaChiusa != 0;
        if (const ClAcctIntestatario* h = richiesta->intestatario)
            r.intestatario = {testoDi(h->Cognome), testoDi(h->Nome),     testoDi(h->Indirizzo),
                              testoDi(h->Citta),   testoDi(h->CAP),      testoDi(h->Provincia),
                              testoDi(h->CF),      testoDi(h->Parentela)};
        // The caller's function fills the outcome through a pointer and must not keep either
        // address after it returns. When it is null, `r.registra` stays empty and the constructor
        // puts the ledger posting in its place.
        if (ClAcctRegistraFattura* registra = richiesta->registra)
            r.registra = [registra, contesto = richiesta->contesto](const core::FatturaDaRegistrare& f) {
                core::EsitoFattura e;
                registra(contesto, &f, &e);
                return e;
            };
        accounting::TFatDialog dialogo(std::move(r));
        dialogo.SetupWindow();
        if (!ui::dialogs().run(dialogo)) return 0;
        *richiesta->movimento = core::MovimentoPerLibreria(rec);
        return 1;
    } catch (...) {
        // No exception may cross the C boundary, so each one ends here, is reported, and the call
        // returns 0 as for a cancelled dialog.
        ui::reportFailed("Fattura", {richiesta->parent});
    }
    return 0;
}

// Stops the build when this signature drifts from the function type that callers of the library
// use.
static_assert(std::is_same_v<decltype(Fattura), ClAcctFattura>);
