// The account view's logic.
#include "app/folder/ContoWin.h"

#include "app/folder/LayWindow.h"
#include "app/shell/Programma.h"
#include "core/AcctEntries.h"
#include "core/AnStruct.h"
#include "core/ContPrintout.h"
#include "core/ContoCartella.h"
#include "core/Globali.h"
#include "core/Importo.h"
#include "core/Item.h"
#include "core/NumerazioneFatture.h"
#include "core/Pagamenti.h"
#include "core/PrezziStruct.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "dbkit/FontClinica.h"
#include "dbkit/LuoghiStampa.h"
#include "dbkit/Money.h"
#include "dbkit/MotoreDB.h"
#include "dbkit/Preview.h"
#include "dbkit/RaccoltaErrori.h"
#include "platform/module/Module.h"
#include "platform/text/Text.h"

#include <charconv>
#include <cstdio>
#include <new>
#include <optional>
#include <utility>

namespace clinora::folder {

using core::DatabaseContab;
using core::Importo;
using core::TContabRec;
using dbkit::e_sec_type;
using dbkit::TData;

namespace {

constexpr std::string_view kSezioneQuote = "Quote operatori";

// Accepts a whole trimmed decimal number and nothing else: from_chars must succeed and stop at the
// very end. "12" gives 12, while "12/A", an empty text and a value too large for long all give -1.
// Callers use -1 as "no number", so it compares lower than any real invoice number.
long numero(std::string_view s)
{
    s = text::trim(s);
    long v = 0;
    const auto [fine, errore] = std::from_chars(s.data(), s.data() + s.size(), v);
    return errore == std::errc{} && fine == s.data() + s.size() ? v : -1;
}

// Copies into a fixed field of the library's structures. snprintf writes at most N - 1 characters
// plus the terminator, so a longer text is cut: "Milano" in a field of 6 becomes "Milan".
template <std::size_t N> void scrivi(char (&campo)[N], const std::string& testo)
{
    std::snprintf(campo, N, "%s", testo.c_str());
}

ListaConto listaDi(std::int16_t tipo)
{
    switch (tipo) {
    case DatabaseContab::Pagamento:
        return ListaConto::Pagamenti;
    case DatabaseContab::Fattura:
        return ListaConto::Fatture;
    case DatabaseContab::Scadenza:
        return ListaConto::Scadenze;
    // Fees land here. Any other type would too, which is why Carica drops the types that mostrato
    // refuses before it calls this function.
    default:
        return ListaConto::Competenze;
    }
}

bool mostrato(std::int16_t tipo)
{
    return tipo == DatabaseContab::Pagamento || tipo == DatabaseContab::Fattura ||
           tipo == DatabaseContab::Scadenza || tipo == kTipoCompetenza;
}

} // namespace

// ---- The invoicing guard ----

std::string TestoFatturazioneInCorso(const std::string& utente)
{
    std::string t = "Fatturazione in corso";
    if (!utente.empty()) t += " da " + utente;
    return t + ".\r\n\r\nRiprovare più tardi.";
}

// ---- The view ----

TContabWindow::TContabWindow(TLayWindow& cartelle, LibreriaConto libreria)
    : cartelle_(cartelle), libreria_(std::move(libreria))
{
    // The view makes a price structure of its own only when there is no global one at this moment.
    // If a global exists now, propri_ stays empty and prezzi() depends on the global for as long
    // as the view lives.
    if (!core::_PrezziStruct) propri_ = std::make_unique<core::TPrezziStruct>();
    registraComandi();
}

TContabWindow::~TContabWindow() = default;

core::TPrezziStruct& TContabWindow::prezzi() const
{
    // The global is looked up at each call, so one that appears after construction takes
    // precedence over propri_. Keep no reference to the result across a point where the global may
    // be replaced.
    return core::_PrezziStruct ? *core::_PrezziStruct : *propri_;
}

DatabaseContab& TContabWindow::db() const
{
    return cartelle_.Contab();
}

short TContabWindow::disattiva() const
{
    return cartelle_.RecordCartella.Disattiva;
}

bool TContabWindow::ListeAbilitate() const
{
    return cartelle_.LockTenuto();
}

bool TContabWindow::scrivibile() const
{
    return cartelle_.Scrivibile();
}

// The advances come from the price structure, not from the payments listed here. Carica is where
// this file brings the two into agreement.
Importo TContabWindow::Acconti() const
{
    return Importo::Da(prezzi().Acconti, prezzi().Valuta);
}

void TContabWindow::SetupWindow()
{
    Carica();
    Attiva = ListaConto::Pagamenti;
    vista_->Fuoco(ListaConto::Pagamenti);
}

// Builds the line shown in a list. An invoice with DescrMov "Fattura", number 12 and suffix "A"
// reads, after its date, "Fattura n. 12/A " and then the currency mark and the amount. The other
// types put their description after the amount, and fees add the operator as well. The amount is
// ImportoMovimento's, the same one conta adds to the totals.
std::string TContabWindow::RigaMovimento(const TContabRec& rec)
{
    std::string r = rec.Data + "   ";
    if (rec.Tipo == DatabaseContab::Fattura) {
        if (!rec.DescrMov.empty()) r += rec.DescrMov + " ";
        r += "n. " + rec.Numero;
        r += rec.Suffisso.empty() ? std::string(" ") : "/" + rec.Suffisso + " ";
    }
    r += dbkit::currencyMark(rec.Valuta, dbkit::MarkStyle::List);
    r += core::ImportoMovimento(rec).Testo();
    if (rec.Tipo != DatabaseContab::Fattura) r += "  " + rec.Descrizione;
    if (rec.Tipo == kTipoCompetenza) r += "  " + rec.Dottore;
    return r;
}

// Every insertion goes through here so that list l and movimenti_[l] grow together. CmModifica and
// CmCancella use one index for both, so a line added to only one of them would make later edits
// hit the wrong movement. The item data holds rec.Auto, with which the commands find the record in
// the database again.
void TContabWindow::aggiungi(ListaConto l, const TContabRec& rec, bool seleziona)
{
    core::TListBoxData& lista = Lista(l);
    const int i = lista.AddString(RigaMovimento(rec), rec.Auto);
    movimenti_[std::size_t(l)].push_back(rec);
    if (seleziona) lista.Select(i);
}

void TContabWindow::Carica()
{
    for (core::TListBoxData& l : liste_)
        l.Clear();
    for (auto& m : movimenti_)
        m.clear();
    // The totals must be zeroed before the loop, because conta converts each movement into the
    // currency the total already carries, and that currency is set here.
    azzeraTotali();
    core::TPrezziStruct& p = prezzi();
    // Sums the payments only for the comparison with the advances below; it is not kept as a total
    // of the view.
    Importo pagato = Importo::Zero(p.Valuta);
    TContabRec rec;
    // Has to exist before the first read, since its text is what explains an interrupted reading
    // further down.
    const dbkit::RaccoltaErrori raccolta;
    if (db().Cerca())
        while (db().IsCliente(&rec)) {
            if (!mostrato(rec.Tipo)) continue;
            if (rec.Tipo == DatabaseContab::Pagamento) conta(pagato, rec, 1);
            if (rec.Tipo == DatabaseContab::Fattura) contaFattura(rec, 1);
            if (rec.Tipo == DatabaseContab::Scadenza) conta(scadenze_, rec, 1);
            aggiungi(listaDi(rec.Tipo), rec, false);
        }
    // An interrupted reading is tested before the advances are touched. A partial sum, say 200
    // read out of 350 paid, would otherwise be stored as the patient's advances. The lines read so
    // far stay in the lists.
    if (db().Interrotta()) {
        // Part of the ledger is unreadable: what was read says nothing of the advances, which stay.
        mostraTotali();
        core::EsitoConto esito;
        esito.errore = std::string(kLetturaInterrotta) + "\n\n" + raccolta.Testo();
        errore(esito);
        return;
    }
    // The ledger wins over the stored advances: with 300 stored and payments of 200 and 150,
    // Acconti becomes 350 and Cambiato marks the prices as modified. A folder whose Disattiva is
    // not zero keeps its stored figure even when it differs.
    if (disattiva() == 0 && pagato != Acconti()) {
        p.Acconti = pagato.Valore();
        p.Cambiato = true;
    }
    mostraTotali();
}

void TContabWindow::azzeraTotali()
{
    fatturato_ = scadenze_ = fatturatoPrestazioni_ = Importo::Zero(prezzi().Valuta);
}

// Adds or takes away one movement in the currency of the total. Only the sign of segno counts:
// negative subtracts, anything else adds once. Both directions use the same conversion, so
// removing a movement takes out what adding it put in, as long as the total's currency has not
// changed.
void TContabWindow::conta(Importo& totale, const TContabRec& rec, int segno)
{
    const Importo m = core::ImportoMovimento(rec).In(totale.Sigla());
    totale += segno < 0 ? -m : m;
}

// An invoice feeds two totals: fatturato_ with the movement's full amount as ImportoMovimento
// works it out, and fatturatoPrestazioni_ with the Importo field alone. Always count invoices
// through this method, with the same sign for both, or the figure handed to the invoice dialog
// drifts from the one on screen.
void TContabWindow::contaFattura(const TContabRec& rec, int segno)
{
    conta(fatturato_, rec, segno);
    const Importo prestazioni = Importo::Leggi(rec.Importo, rec.Valuta).In(fatturatoPrestazioni_.Sigla());
    fatturatoPrestazioni_ += segno < 0 ? -prestazioni : prestazioni;
}

// To be called after the totals have been changed, since the view and the message bar are
// refreshed here and not by conta.
void TContabWindow::mostraTotali()
{
    vista_->Aggiorna();
    prezzi().SetMessageBar();
}

std::string TContabWindow::TestoIncassato() const
{
    const std::string& v = prezzi().Valuta;
    return "INCASSATO " + std::string(dbkit::currencyMark(v, dbkit::MarkStyle::Total)) + Acconti().Testo();
}

std::string TContabWindow::TestoFatturato() const
{
    const std::string& v = prezzi().Valuta;
    // The total keeps the currency of its last reset, so it is converted in case Valuta has
    // changed since then.
    return "FATTURATO " + std::string(dbkit::currencyMark(v, dbkit::MarkStyle::Total)) +
           fatturato_.In(v).Testo();
}

std::string TContabWindow::TestoScadenzario() const
{
    const std::string& v = prezzi().Valuta;
    return "SCADENZARIO " + std::string(dbkit::currencyMark(v, dbkit::MarkStyle::Total)) +
           scadenze_.In(v).Testo();
}

// The labels and the amounts are matched by position: nomi and valori must keep the same order.
// The patient lines stay empty when the context has no patient.
TContabWindow::Riepilogo TContabWindow::RiepilogoConto() const
{
    const core::TPrezziStruct& p = prezzi();
    Riepilogo r;
    const bool euro = p.isEuro();
    const char* nomi[4] = {"Preventivo", "Maturato", "Saldo Parziale", "Saldo Totale"};
    for (std::size_t i = 0; i < 4; ++i)
        r.etichette[i] = std::string(nomi[i]) + (euro ? " € " : " L.");
    const core::SaldiConto saldi = core::Saldi(p); // what the statement prints
    const Importo valori[4] = {saldi.preventivo, saldi.maturato, saldi.parziale, saldi.totale};
    for (std::size_t i = 0; i < 4; ++i)
        r.importi[i] = valori[i].Testo();
    if (const core::TAnStruct* an = cartelle_.Contesto().an) {
        r.paziente = {an->Cognome + " " + an->Nome, an->Indirizzo, an->Citta, an->Telefono};
    }
    return r;
}

// ---- The library ----

module::Module TContabWindow::modulo() const
{
    return core::LibreriaContabilita(cartelle_.Contesto().caricaLibreria);
}

core::ContoCartella TContabWindow::conto() const
{
    return {db(), &cartelle_.Cartelle(), prezzi(), db().Cartella()};
}

core::DialogoMovimento TContabWindow::dialogo() const
{
    // A dialog supplied in libreria_ takes the place of the library's, which is then not loaded at
    // all. The same rule holds for the invoice and fee entries below.
    if (libreria_.Pagamento) return libreria_.Pagamento;
    const ContestoCartelle& c = cartelle_.Contesto();
    return core::DialogoPagamento(c.caricaLibreria, vista_->owner(),
                                  c.operatori ? c.operatori->Strings : std::vector<std::string>{},
                                  disattiva());
}

// Returns the function that works out the operators' fees for a payment. It captures this and
// reads the treatments, prices and held payments when it is called, so it must not outlive the
// view; only the rules are fixed at creation. nuovoPagamento tells whether a payment not yet in
// the list has to be counted as well.
core::CalcoloQuote TContabWindow::calcoloQuote(bool nuovoPagamento) const
{
    // The rules are read here, once per action, and handed down.
    core::RegoleQuote regole;
    regole.data = shell::Impostazioni(e_sec_type::Fatture).readInt(std::string(kSezioneQuote), "Data", 1);
    // Shared ownership keeps the settings object alive inside the returned function and lets
    // copies of that function use the same one.
    auto operatori = std::make_shared<profile::IniFile>(shell::Impostazioni(e_sec_type::Operatori));
    regole.percentuale = [operatori](const std::string& op) {
        // An operator with no entry in this section gets 0 percent.
        return operatori->readInt("Perc Operatori", op, 0);
    };
    return [this, regole, nuovoPagamento](const TContabRec& pagamento) {
        // The payments as they will stand once this one is stored.
        std::vector<TContabRec> pagamenti = movimenti_[std::size_t(ListaConto::Pagamenti)];
        const auto stesso = std::find_if(pagamenti.begin(), pagamenti.end(), [&](const TContabRec& r) {
            // Auto 0 is never matched. With payments 5 and 8 held, an edited payment 8 replaces
            // the second one in place; a payment with Auto 0 matches neither and is appended only
            // when nuovoPagamento is true, otherwise it is left out of the list.
            return pagamento.Auto != 0 && r.Auto == pagamento.Auto;
        });
        if (stesso != pagamenti.end())
            *stesso = pagamento;
        else if (nuovoPagamento)
            pagamenti.push_back(pagamento);
        return core::QuoteOperatori(pagamento, pagamenti, cartelle_.Prestazioni(), prezzi(), regole,
                                    TData::today());
    };
}

// An outcome can be unsaved with no error text; nothing is shown then, so callers may pass on any
// failed outcome without checking it first.
void TContabWindow::errore(const core::EsitoConto& esito) const
{
    if (!esito.errore.empty())
        ui::messageBox(esito.errore, "Errore", ui::Icon::Error, ui::Buttons::Ok, vista_->owner());
}

// Runs one database read and shows whatever errors it raised in a single box. The result is
// leggi's own: errors are shown even when it returns true, and a false without collected errors
// stays silent.
bool TContabWindow::letto(const std::function<bool()>& leggi) const
{
    const dbkit::RaccoltaErrori raccolta;
    const bool fatto = leggi();
    if (!raccolta.Testi().empty())
        ui::messageBox(raccolta.Testo(), dbkit::kCaptionErrori, ui::Icon::Warning, ui::Buttons::Ok,
                       vista_->owner());
    return fatto;
}

// True only when the guard was taken. The guard belongs to the caller and must be declared in the
// scope that covers the whole numbering work, not in an inner block. A guard held elsewhere is
// reported with the holder's name; an error is told only by the texts letto collects.
bool TContabWindow::prendiGuardia(TGuardiaFatturazione& guardia) const
{
    std::string titolare;
    auto esito = core::TLockPaziente::Esito::Errore;
    (void)letto([&] {
        esito = guardia.Prendi(db().Sessione(), cartelle_.Registro().PercorsoFileLock(),
                               dbkit::NomeUtenteLock(), titolare);
        return esito == core::TLockPaziente::Esito::Preso;
    });
    if (esito == core::TLockPaziente::Esito::InUso)
        ui::messageBox(TestoFatturazioneInCorso(titolare), "Attenzione", ui::Icon::Warning, ui::Buttons::Ok,
                       vista_->owner());
    return esito == core::TLockPaziente::Esito::Preso;
}

// Finds the section and key where the number of this invoice is kept, and asks for confirmation
// when the invoice is not the last one. An empty result means "do not delete": either the ledger
// could not be read or the user did not answer yes.
std::optional<std::pair<std::string, std::string>> TContabWindow::numerazione(const TContabRec& rec) const
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    const std::vector<std::string> descrizioni =
        ini ? dbkit::numberedList(ini->GetFileIni(e_sec_type::Fatture), "Descr Fatture")
            : std::vector<std::string>{};
    auto chiave = core::ChiaveProgressivo(rec, descrizioni);
    // Only the last number of its sequence and year can be given back; any other leaves a number that
    // no document carries.
    const long questo = numero(rec.Numero);
    core::NumeriNelLibro libro;
    if (!letto([&] {
            return core::LeggiNumeri(db(), rec.Intestazione, rec.DescrMov, core::AnnoFattura(rec.Data),
                                     questo, rec.Auto, libro);
        }))
        return std::nullopt;
    const long progressivo =
        numero(shell::Impostazioni(e_sec_type::Fatture).readString(chiave.first, chiave.second, ""));
    // Either source can show a later number. Deleting 12 when the ledger reaches 14, or when the
    // stored counter says 14, asks first; deleting 14 with both at 14 does not. A missing or
    // unreadable counter gives -1 and raises no question by itself.
    if (libro.ultimo > questo || progressivo > questo) {
        const std::string testo = rec.DescrMov + " n. " + rec.Numero +
                                  " non è l'ultima della sua numerazione: cancellandola, il numero " +
                                  rec.Numero + " resta senza documento.\n\nCancellare comunque?";
        if (ui::messageBox(testo, "Cancellazione", ui::Icon::Warning, ui::Buttons::YesNo, vista_->owner()) !=
            ui::Answer::Yes)
            return std::nullopt;
    }
    return chiave;
}

// Runs the invoice dialog on rec. False means nothing was accepted, and on the library path rec is
// then untouched. cambiato reports that a payment was registered along with the invoice, in which
// case the caller must load the lists again.
bool TContabWindow::fattura(TContabRec& rec, bool nuovo, bool& cambiato, const core::TContabRecAn* an)
{
    // The dialog gets a copy of what of the treatments' prices is invoiced (without stamp duty, VAT and
    // withholding, which are no part of them): the view keeps its own by the movements it sees saved.
    double fatturato = fatturatoPrestazioni_.In(prezzi().Valuta).Valore();
    cambiato = false;
    if (libreria_.Fattura) return libreria_.Fattura(rec, nuovo, fatturato, cambiato, an);
    const ContestoCartelle& c = cartelle_.Contesto();
    const module::Module lib = modulo();
    auto* entrata = lib.entry<ClAcctFattura>(CLACCT_FATTURA);
    std::vector<std::string> descrizioni;
    std::vector<const char*> codici, testi;
    if (c.tipi)
        for (const std::string& codice : *c.tipi) {
            const dbkit::TipoPrestazione* tipo = c.font ? c.font->trova(codice) : nullptr;
            descrizioni.push_back(tipo ? tipo->descrizione : std::string());
        }
    // A second loop on purpose: the pointers may be taken only once descrizioni has stopped
    // growing, because a push_back can move its strings and leave earlier c_str() results
    // dangling. Codes and descriptions are matched by index.
    for (std::size_t i = 0; i < descrizioni.size(); ++i) {
        codici.push_back((*c.tipi)[i].c_str());
        testi.push_back(descrizioni[i].c_str());
    }
    ClAcctIntestatario h{};
    if (an) {
        scrivi(h.Cognome, an->Cognome);
        scrivi(h.Nome, an->Nome);
        scrivi(h.Indirizzo, an->Indirizzo);
        scrivi(h.Citta, an->Citta);
        scrivi(h.CAP, an->CAP);
        scrivi(h.Provincia, an->Provincia);
        scrivi(h.CF, an->CF);
        scrivi(h.Parentela, an->Parentela);
    }
    ClAcctMovimento m = core::MovimentoPerLibreria(rec);
    std::int32_t incasso = 0;
    // The request holds plain pointers to locals of this method (m, h, fatturato, incasso and the
    // two arrays), so it is valid only for the duration of the call. A new field that points
    // somewhere needs the same lifetime.
    ClAcctRichiestaFattura r{};
    r.parent = vista_->owner().widget;
    r.conto = &db();
    r.movimento = &m;
    r.nuovo = nuovo ? 1 : 0;
    r.fatturato = &fatturato;
    r.cartella = &cartelle_.Prestazioni();
    r.codiciTipi = codici.data();
    r.descrizioniTipi = testi.data();
    r.numeroTipi = static_cast<std::int32_t>(codici.size());
    r.stampante = c.stampante;
    r.incassoRegistrato = &incasso;
    r.cartellaChiusa = disattiva();
    r.intestatario = an ? &h : nullptr;
    if (entrata(&r) == 0) return false;
    core::MovimentoDaLibreria(m, rec);
    // Read after the call, since the library writes the flag through the pointer in the request.
    cambiato = incasso != 0;
    return true;
}

// ---- Commands ----

void TContabWindow::registraComandi()
{
    // Every command that writes a movement runs only while the patient is held here and the folder is
    // open (fees included).
    const struct
    {
        int id;
        void (TContabWindow::*comando)();
        bool scrive;
    } comandi[] = {{cmdConto::NuovoPagamento, &TContabWindow::CmNuovoPagamento, true},
                   {cmdConto::NuovaFattura, &TContabWindow::CmNuovaFattura, true},
                   {cmdConto::NuovaScadenza, &TContabWindow::CmNuovaScadenza, true},
                   {cmdConto::NuovaCompetenza, &TContabWindow::CmNuovaCompetenza, true},
                   {cmdConto::CalcolaCompetenze, &TContabWindow::CmCalcolaCompetenze, true},
                   {cmdConto::DataCompetenze, &TContabWindow::CmDataCompetenze, false},
                   {cmdConto::Modifica, &TContabWindow::CmModifica, true},
                   {cmdConto::Cancella, &TContabWindow::CmCancella, true},
                   {cmdConto::CancellaTutto, &TContabWindow::CmCancellaTutto, true},
                   {cmdConto::Stampa, &TContabWindow::CmStampa, false},
                   {cmdConto::Anteprima, &TContabWindow::CmAnteprima, false},
                   {cmdConto::TornaClinica, &TContabWindow::CmTorna, false}};
    for (const auto& c : comandi)
        comandi_.add(
            c.id, [this, f = c.comando] { (this->*f)(); },
            c.scrive ? rtfedit::CommandTable::Enabler([this] { return rtfedit::CommandState{scrivibile()}; })
                     : rtfedit::CommandTable::Enabler());
    // The frame's archive and catalogue commands wait until the folder window is back.
    for (int id : {24331, 24332, 24339, 24333, 201, 203, 204, 205, 206, 207, 208})
        comandi_.add(
            id, [] {}, [] { return rtfedit::CommandState{false}; });
}

shell::MenuArea TContabWindow::Menu() const
{
    shell::MenuArea m;
    m.popup.push_back({"&Contabilita'",
                       {{"Nuovo &Pagamento\tAlt + F2", cmdConto::NuovoPagamento},
                        {"Nuova &Fattura\tAlt + F3", cmdConto::NuovaFattura},
                        {"Nuova &Scadenza\tAlt + F5", cmdConto::NuovaScadenza},
                        {"Nuova Compe&tenza", cmdConto::NuovaCompetenza},
                        {"", 0},
                        {"Calcola competen&ze operatori", cmdConto::CalcolaCompetenze},
                        {"Data assegnazione delle competenze", cmdConto::DataCompetenze},
                        {"", 0},
                        {"Pass&word", cmdConto::Password},
                        {"", 0},
                        {"&Modifica\tCtrl + D", cmdConto::Modifica},
                        {"&Cancella\tCanc", cmdConto::Cancella},
                        {"Cancella T&utto", cmdConto::CancellaTutto},
                        {"", 0},
                        {"S&tampa", cmdConto::Stampa},
                        {"&Anteprima di Stampa", cmdConto::Anteprima},
                        {"", 0},
                        {"&Torna alla clinica", cmdConto::TornaClinica}}});
    return m;
}

void TContabWindow::CmNuovoPagamento()
{
    core::TPrezziStruct& p = prezzi();
    TContabRec rec;
    rec.Tipo = DatabaseContab::Pagamento;
    rec.Valuta = p.Valuta;
    rec.Data = TData::today().text();
    // Proposes what has matured and is not yet paid: 500 matured with 300 of advances proposes
    // 200. With 500 paid against 300 matured the difference is negative and the amount is left as
    // a new record has it.
    const Importo proposta = Importo::Da(p.CureMaturate(), p.Valuta) - Acconti();
    if (proposta > Importo::Zero(p.Valuta)) rec.Importo = proposta.Campo();
    profile::IniFile macchina = shell::Impostazioni(e_sec_type::Locale);
    rec.QuoteOperatori =
        static_cast<std::int16_t>(macchina.readInt(std::string(kSezioneQuote), "Pagamento", 0));
    core::ContoCartella c = conto();
    const core::EsitoConto esito = core::RegistraPagamento(c, dialogo(), rec, calcoloQuote(true));
    if (!esito.salvato) {
        errore(esito);
        vista_->Fuoco(ListaConto::Pagamenti);
        return;
    }
    // The first movement of the outcome is the payment itself and the rest are the fees generated
    // with it, hence the loop from 1. CmModifica relies on the same order.
    aggiungi(ListaConto::Pagamenti, esito.movimenti.front(), true);
    for (std::size_t i = 1; i < esito.movimenti.size(); ++i)
        aggiungi(ListaConto::Competenze, esito.movimenti[i], false);
    mostraTotali();
    VerificaFineCura();
    // The choice on operators' fees is remembered for this workstation only after a payment has
    // been saved; the failed path returns before this line.
    macchina.writeString(std::string(kSezioneQuote), "Pagamento", rec.QuoteOperatori != 0 ? "1" : "0");
}

void TContabWindow::CmNuovaFattura()
{
    // One workstation invoices at a time: the numbering is shared, also by workstations that share a
    // data folder without the network setting.
    TGuardiaFatturazione guardia;
    if (!prendiGuardia(guardia)) return;
    core::TPrezziStruct& p = prezzi();
    TContabRec rec;
    rec.Valuta = p.Valuta;
    core::TContabRecAn an;
    const ContestoCartelle& c = cartelle_.Contesto();
    // The invoice is made out to the separate holder when one with a surname is given, otherwise
    // to the patient, with no relationship. The values are matched to the fields of TContabRecAn
    // by position, so their order matters.
    if (c.anF && !c.anF->CognomeF.empty())
        an = {c.anF->CognomeF, c.anF->NomeF,      c.anF->IndirizzoF, c.anF->CittaF,
              c.anF->CAPF,     c.anF->ProvinciaF, c.anF->CFF,        c.anF->Parentela};
    else if (c.an)
        an = {c.an->Cognome, c.an->Nome,      c.an->Indirizzo, c.an->Citta,
              c.an->CAP,     c.an->Provincia, c.an->CF,        {}};
    // Taken before the dialog so that a change of the advances shows up even when cambiato stays
    // false. Either sign means the payments have moved and one added line is not enough, so
    // everything is loaded again.
    const Importo acconti = Acconti();
    bool cambiato = false;
    if (fattura(rec, true, cambiato, &an)) {
        if (cambiato || Acconti() != acconti)
            Carica();
        else {
            aggiungi(ListaConto::Fatture, rec, true);
            contaFattura(rec, 1);
            mostraTotali();
        }
        // Comes after the reload, so a payment registered from the invoice dialog is already the
        // last of the list when its fees are worked out.
        if (rec.QuoteOperatori != 0 && Lista(ListaConto::Pagamenti).GetCount() > 0)
            competenzeUltimoPagamento();
        VerificaFineCura();
    }
    Attiva = ListaConto::Fatture;
    vista_->Fuoco(ListaConto::Fatture);
}

// Shared by due dates and fees. Only a due date is selected, counted in a total and given the
// focus on failure; fees have no total in this view.
void TContabWindow::nuovoMovimento(std::int16_t tipo, ListaConto lista)
{
    core::TPrezziStruct& p = prezzi();
    TContabRec rec;
    rec.Tipo = tipo;
    rec.Valuta = p.Valuta;
    rec.Data = TData::today().text();
    core::ContoCartella c = conto();
    const core::EsitoConto esito = core::NuovoMovimento(c, dialogo(), rec);
    if (!esito.salvato) {
        errore(esito);
        if (tipo == DatabaseContab::Scadenza) vista_->Fuoco(lista);
        return;
    }
    aggiungi(lista, rec, tipo == DatabaseContab::Scadenza);
    if (tipo == DatabaseContab::Scadenza) conta(scadenze_, rec, 1);
    mostraTotali();
}

void TContabWindow::CmNuovaScadenza()
{
    nuovoMovimento(DatabaseContab::Scadenza, ListaConto::Scadenze);
}

void TContabWindow::CmNuovaCompetenza()
{
    nuovoMovimento(kTipoCompetenza, ListaConto::Competenze);
}

void TContabWindow::CmModifica()
{
    const ListaConto l = Attiva;
    core::TListBoxData& lista = Lista(l);
    const int i = lista.GetSelIndex();
    if (i < 0 || i >= lista.GetCount()) return;
    const auto n = static_cast<std::uint32_t>(lista.GetItemData(i));
    TContabRec rec;
    core::TContabRecAn an;
    std::string descrizione;
    // The record is read again by its Auto instead of being taken from movimenti_, which also
    // brings the description and the invoice holder that the list does not keep.
    if (!letto([&] { return db().Posiziona(n, &rec, &descrizione, &an); })) return;
    // The state before the edit, needed to take the old amounts out of the totals once the new
    // ones are known.
    const TContabRec prima = rec;
    std::vector<TContabRec> quote;

    if (rec.Tipo == DatabaseContab::Fattura) {
        const Importo acconti = Acconti();
        bool cambiato = false;
        if (!fattura(rec, false, cambiato, &an)) {
            vista_->Fuoco(l);
            return;
        }
        // Carica rebuilds both lists, so index i no longer surely names this movement. This branch
        // therefore returns before the in-place update below.
        if (cambiato || Acconti() != acconti) {
            Carica();
            if (rec.QuoteOperatori != 0) competenzeUltimoPagamento();
            VerificaFineCura();
            vista_->Fuoco(l);
            return;
        }
    } else {
        const auto& pagamenti = movimenti_[std::size_t(ListaConto::Pagamenti)];
        std::optional<TContabRec> ultimo;
        if (!pagamenti.empty()) ultimo = pagamenti.back();
        core::ContoCartella c = conto();
        core::EsitoConto esito =
            core::ModificaMovimento(c, dialogo(), rec, descrizione, calcoloQuote(false), ultimo);
        if (!esito.salvato) {
            // Nothing stored: the line and the totals stay as they were.
            errore(esito);
            vista_->Fuoco(l);
            return;
        }
        quote.assign(esito.movimenti.begin() + 1, esito.movimenti.end());
    }
    // The line and the record at i are replaced together to keep the two in step.
    lista.Strings[std::size_t(i)] = RigaMovimento(rec);
    movimenti_[std::size_t(l)][std::size_t(i)] = rec;
    lista.Select(i);
    if (rec.Tipo != kTipoCompetenza) {
        if (rec.Tipo == DatabaseContab::Fattura) {
            // Old amount out, new amount in: an invoice changed from 100 to 120 moves the total by
            // 20. A payment needs no such step, as the collected figure is read from the advances.
            contaFattura(prima, -1);
            contaFattura(rec, 1);
            if (rec.QuoteOperatori != 0) competenzeUltimoPagamento();
        } else if (rec.Tipo == DatabaseContab::Scadenza) {
            conta(scadenze_, prima, -1);
            conta(scadenze_, rec, 1);
        }
        for (const TContabRec& q : quote)
            aggiungi(ListaConto::Competenze, q, false);
        mostraTotali();
        VerificaFineCura();
    }
    vista_->Fuoco(l);
}

void TContabWindow::CmCancella()
{
    const ListaConto l = Attiva;
    core::TListBoxData& lista = Lista(l);
    const int i = lista.GetSelIndex();
    if (i < 0 || i >= lista.GetCount()) return;
    if (ui::messageBox("Conferma Cancellazione", "Cancellazione", ui::Icon::None, ui::Buttons::OkCancel,
                       vista_->owner()) != ui::Answer::Ok)
        return;
    const auto n = static_cast<std::uint32_t>(lista.GetItemData(i));
    TContabRec rec;
    if (!letto([&] { return db().Posiziona(n, &rec); })) return;
    // Giving an invoice number back changes the shared numbering: not while another invoices.
    TGuardiaFatturazione guardia;
    const bool numerata = rec.Tipo == DatabaseContab::Fattura && !rec.DescrMov.empty();
    if (numerata && !prendiGuardia(guardia)) return;
    std::optional<std::pair<std::string, std::string>> progressivo;
    if (numerata) {
        // Asked before the deletion, because afterwards the ledger would no longer hold the record
        // and a refusal could not stop anything.
        progressivo = numerazione(rec);
        if (!progressivo) return;
    }
    core::ContoCartella c = conto();
    const core::EsitoConto esito = core::CancellaMovimento(c, n);
    if (!esito.salvato) {
        errore(esito);
        return;
    }
    // From here on the record is the one the deletion reports, so the totals lose the amounts that
    // were really removed.
    rec = esito.movimenti.front();
    lista.Strings.erase(lista.Strings.begin() + i);
    lista.ItemDatas.erase(lista.ItemDatas.begin() + i);
    movimenti_[std::size_t(l)].erase(movimenti_[std::size_t(l)].begin() + i);
    // Without this the selection would stay on an index that now belongs to the next movement, or
    // to none.
    lista.Select(-1);
    if (rec.Tipo == DatabaseContab::Fattura) {
        contaFattura(rec, -1);
        if (progressivo) {
            // The last number is given back where the invoice dialog keeps it: [<header>] <description>.
            profile::IniFile fatture = shell::Impostazioni(e_sec_type::Fatture);
            const auto& [sezione, chiave] = *progressivo;
            const long ultimo = numero(fatture.readString(sezione, chiave, ""));
            const long questo = numero(rec.Numero);
            // The counter steps back only if it still stands at this number: deleting 14 with 14
            // stored writes 13, while deleting 12 by confirmation leaves 14. The test on questo >
            // 0 also stops two unreadable numbers, both -1, from counting as equal.
            if (!sezione.empty() && questo > 0 && ultimo == questo &&
                !fatture.writeString(sezione, chiave, std::to_string(questo - 1)))
                ui::messageBox("Impossibile salvare il progressivo delle fatture:\n" + fatture.error(),
                               "Errore", ui::Icon::Error, ui::Buttons::Ok, vista_->owner());
        }
    } else if (rec.Tipo == DatabaseContab::Scadenza) {
        conta(scadenze_, rec, -1);
    }
    mostraTotali();
    vista_->Fuoco(l);
}

void TContabWindow::CmCancellaTutto()
{
    vista_->Beep();
    ui::Box box;
    box.text = "Cancella tutti i dati contabili del paziente\n\nAttenzione! L'operazione di cancellazione è "
               "irreversibile";
    box.caption = "Cancella Tutto";
    box.icon = ui::Icon::Error;
    box.buttons = ui::Buttons::OkCancel;
    box.defaultButton = 1;
    box.owner = vista_->owner();
    if (ui::current().messageBox(box) != ui::Answer::Ok) return;
    core::ContoCartella c = conto();
    const core::EsitoConto esito = core::CancellaConto(c);
    if (!esito.salvato) {
        errore(esito);
        return;
    }
    // The account is empty once the deletion is stored, so lists, records and totals are cleared
    // directly instead of being read again.
    for (core::TListBoxData& l : liste_)
        l.Clear();
    for (auto& m : movimenti_)
        m.clear();
    azzeraTotali();
    prezzi().Cambiato = true;
    mostraTotali();
}

// The library does the calculation on the ledger itself and gets only the date and Auto of each
// held payment. Its answer says whether the fees were redone; the lists are then stale and are
// loaded again.
void TContabWindow::CmCalcolaCompetenze()
{
    bool rifatte = false;
    if (libreria_.Competenze)
        rifatte = libreria_.Competenze();
    else {
        // Kept in a named local so that the module object lives until the call through its entry
        // has returned.
        const module::Module lib = modulo();
        auto* entrata = lib.entry<ClAcctCompetenze>(CLACCT_COMPETENZE);
        std::vector<ClAcctVocePagamento> pagamenti;
        for (const TContabRec& m : movimenti_[std::size_t(ListaConto::Pagamenti)]) {
            ClAcctVocePagamento v{};
            scrivi(v.Data, m.Data);
            v.Auto = m.Auto;
            pagamenti.push_back(v);
        }
        ClAcctRichiestaCompetenze r{};
        r.parent = vista_->owner().widget;
        r.cartella = &cartelle_.Prestazioni();
        r.conto = &db();
        r.pagamenti = pagamenti.data();
        r.numero = static_cast<std::int32_t>(pagamenti.size());
        rifatte = entrata(&r) != 0;
    }
    if (rifatte) Carica();
}

void TContabWindow::CmDataCompetenze()
{
    if (libreria_.DataCompetenze) {
        libreria_.DataCompetenze();
        return;
    }
    const module::Module lib = modulo();
    lib.entry<ClAcctDataCompetenze>(CLACCT_DATA_COMPETENZE)(vista_->owner().widget);
}

// Last means last in the payments list: the ledger's reading order, with payments added since then
// at the end. The record is read again from the database, and nothing happens when there is no
// payment or it cannot be read.
void TContabWindow::competenzeUltimoPagamento()
{
    const auto& pagamenti = movimenti_[std::size_t(ListaConto::Pagamenti)];
    if (pagamenti.empty()) return;
    TContabRec pagamento;
    if (letto([&] { return db().Posiziona(pagamenti.back().Auto, &pagamento); }))
        CalcolaCompetenze(pagamento);
}

void TContabWindow::CalcolaCompetenze(const TContabRec& pagamento)
{
    core::ContoCartella c = conto();
    // The payment is already in the list here, so false is passed: calcoloQuote replaces it by its
    // Auto and does not count it twice.
    const core::EsitoConto esito = core::RegistraQuote(c, calcoloQuote(false)(pagamento));
    if (!esito.salvato) {
        errore(esito);
        return;
    }
    for (const TContabRec& q : esito.movimenti)
        aggiungi(ListaConto::Competenze, q, false);
    // The totals are unchanged by fees, so the view alone is refreshed and not the message bar.
    vista_->Aggiorna();
}

// Tells the view that the treatment is finished when the advances reach the final price and the
// setting asks for it; the setting is off by default. Equality is enough: 1000 paid on a price of
// 1000 qualifies. It reads the advances, so call it after a command has updated them.
void TContabWindow::VerificaFineCura()
{
    const core::TPrezziStruct& p = prezzi();
    if (Acconti() >= Importo::Da(p.PrezzoFinale(), p.Valuta) &&
        shell::Impostazioni(e_sec_type::Fatture).readInt("Fattura", "Fine cura", 0) != 0)
        vista_->FineCura();
}

// Print and preview share the same report and margins and differ only in the last step. Without a
// printer in the context nothing happens, the preview included. Only running out of memory is
// caught here; any other exception reaches the caller.
void TContabWindow::stampa(bool anteprima)
{
    QPrinter* stampante = cartelle_.Contesto().stampante;
    if (!stampante) return;
    try {
        gdi::Size m1, m2;
        dbkit::GetPrintMargin(m1, m2);
        std::vector<std::string> righe;
        core::CreaReport(db(), righe, &prezzi());
        core::TContPrintout printout(kTitoloEstratto, righe, m1, m2, vista_->owner());
        if (anteprima) {
            (void)dbkit::MostraAnteprima(dbkit::RichiestaAnteprimaUtente(
                printout, stampante, m1, m2, kTitoloAnteprima, vista_->owner())); // nothing to do after it
        } else {
            (void)dbkit::StampaConDialogo(printout, *stampante, vista_->owner()); // a cancel changes nothing
        }
    } catch (const std::bad_alloc&) {
        ui::messageBox("Out of memory", "Errore", ui::Icon::Error, ui::Buttons::Ok, vista_->owner());
    }
}

void TContabWindow::CmStampa()
{
    stampa(false);
}

void TContabWindow::CmAnteprima()
{
    stampa(true);
}

void TContabWindow::CmTorna()
{
    vista_->Torna();
}

} // namespace clinora::folder
