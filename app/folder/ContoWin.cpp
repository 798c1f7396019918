// The account view's logic.
#include "app/folder/ContoWin.h"

#include "app/folder/LayWindow.h"
#include "app/shell/Programma.h"
#include "core/AcctEntries.h"
#include "core/AnStruct.h"
#include "core/ContPrintout.h"
#include "core/Globali.h"
#include "core/Item.h"
#include "core/NumerazioneFatture.h"
#include "core/Pagamenti.h"
#include "core/PrezziStruct.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "dbkit/FontClinica.h"
#include "dbkit/LuoghiStampa.h"
#include "dbkit/Money.h"
#include "dbkit/MotoreDB.h"
#include "dbkit/Preview.h"
#include "platform/module/Module.h"
#include "platform/text/Text.h"

#include <charconv>
#include <cstdio>
#include <new>
#include <optional>
#include <utility>

namespace clinora::folder {

using core::DatabaseContab;
using core::TContabRec;
using dbkit::e_sec_type;
using dbkit::TData;

namespace {

constexpr std::string_view kSezioneQuote = "Quote operatori";

// What a movement counts for in the lines and the totals: the same figure the payment dialog and the
// statement show.
double importo(const TContabRec& rec)
{
    return core::TotaleMovimento(rec);
}

// An amount typed with more decimals than its currency keeps is rounded once, here, so what is stored,
// shown and summed is the same figure it reads back as.
void arrotondaImporti(TContabRec& rec)
{
    const auto testo = [&](std::string& t) {
        if (!text::trim(t).empty()) t = dbkit::ltoaE(dbkit::atolE(t), rec.Valuta);
    };
    testo(rec.Importo);
    testo(rec.ImportoTasse);
    rec.ImportoIva = dbkit::RoundToCurrency(rec.ImportoIva, rec.Valuta);
    rec.ImportoRA = dbkit::RoundToCurrency(rec.ImportoRA, rec.Valuta);
}

long numero(std::string_view s)
{
    s = text::trim(s);
    long v = 0;
    const auto [fine, errore] = std::from_chars(s.data(), s.data() + s.size(), v);
    return errore == std::errc{} && fine == s.data() + s.size() ? v : -1;
}

// The date at the start of a list line.
TData dataRiga(const std::string& riga)
{
    return TData::fromText(riga.substr(0, riga.find(' ')));
}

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
    if (!core::_PrezziStruct) propri_ = std::make_unique<core::TPrezziStruct>();
    registraComandi();
}

TContabWindow::~TContabWindow() = default;

core::TPrezziStruct& TContabWindow::prezzi() const
{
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

double TContabWindow::Acconti() const
{
    return prezzi().Acconti;
}

void TContabWindow::SetupWindow()
{
    Carica();
    Attiva = ListaConto::Pagamenti;
    vista_->Fuoco(ListaConto::Pagamenti);
}

std::string TContabWindow::RigaMovimento(const TContabRec& rec)
{
    std::string r = rec.Data + "   ";
    if (rec.Tipo == DatabaseContab::Fattura) {
        if (!rec.DescrMov.empty()) r += rec.DescrMov + " ";
        r += "n. " + rec.Numero;
        r += rec.Suffisso.empty() ? std::string(" ") : "/" + rec.Suffisso + " ";
    }
    r += dbkit::currencyMark(rec.Valuta, dbkit::MarkStyle::List);
    r += dbkit::Punteggia(importo(rec), rec.Valuta);
    if (rec.Tipo != DatabaseContab::Fattura) r += "  " + rec.Descrizione;
    if (rec.Tipo == kTipoCompetenza) r += "  " + rec.Dottore;
    return r;
}

void TContabWindow::aggiungi(ListaConto l, const TContabRec& rec, bool seleziona)
{
    core::TListBoxData& lista = Lista(l);
    const int i = lista.AddString(RigaMovimento(rec), rec.Auto);
    if (seleziona) lista.Select(i);
}

void TContabWindow::Carica()
{
    for (core::TListBoxData& l : liste_)
        l.Clear();
    fatturato_ = scadenze_ = fatturatoPrestazioni_ = 0;
    double pagato = 0;
    core::TPrezziStruct& p = prezzi();
    TContabRec rec;
    if (db().Cerca())
        while (db().IsCliente(&rec)) {
            if (!mostrato(rec.Tipo)) continue;
            if (rec.Tipo == DatabaseContab::Pagamento)
                dbkit::SommaPrezzo(pagato, p.Valuta, importo(rec), rec.Valuta);
            if (rec.Tipo == DatabaseContab::Fattura) contaFattura(rec, 1);
            if (rec.Tipo == DatabaseContab::Scadenza)
                dbkit::SommaPrezzo(scadenze_, p.Valuta, importo(rec), rec.Valuta);
            aggiungi(listaDi(rec.Tipo), rec, false);
        }
    if (disattiva() == 0 && dbkit::RoundTo(pagato) != dbkit::RoundTo(p.Acconti)) {
        p.Acconti = pagato;
        p.Cambiato = true;
    }
    mostraTotali();
}

void TContabWindow::contaFattura(const TContabRec& rec, double segno)
{
    const core::TPrezziStruct& p = prezzi();
    dbkit::SommaPrezzo(fatturato_, p.Valuta, segno * importo(rec), rec.Valuta);
    dbkit::SommaPrezzo(fatturatoPrestazioni_, p.Valuta, segno * dbkit::atolE(rec.Importo), rec.Valuta);
}

void TContabWindow::mostraTotali()
{
    vista_->Aggiorna();
    prezzi().SetMessageBar();
}

std::string TContabWindow::TestoIncassato() const
{
    const std::string& v = prezzi().Valuta;
    return "INCASSATO " + std::string(dbkit::currencyMark(v, dbkit::MarkStyle::Total)) +
           dbkit::Punteggia(prezzi().Acconti, v);
}

std::string TContabWindow::TestoFatturato() const
{
    const std::string& v = prezzi().Valuta;
    return "FATTURATO " + std::string(dbkit::currencyMark(v, dbkit::MarkStyle::Total)) +
           dbkit::Punteggia(fatturato_, v);
}

std::string TContabWindow::TestoScadenzario() const
{
    const std::string& v = prezzi().Valuta;
    return "SCADENZARIO " + std::string(dbkit::currencyMark(v, dbkit::MarkStyle::Total)) +
           dbkit::Punteggia(scadenze_, v);
}

TContabWindow::Riepilogo TContabWindow::RiepilogoConto() const
{
    const core::TPrezziStruct& p = prezzi();
    Riepilogo r;
    const bool euro = p.isEuro();
    const char* nomi[4] = {"Preventivo", "Maturato", "Saldo Parziale", "Saldo Totale"};
    for (std::size_t i = 0; i < 4; ++i)
        r.etichette[i] = std::string(nomi[i]) + (euro ? " € " : " L.");
    const core::SaldiConto saldi = core::Saldi(p); // what the statement prints
    const double valori[4] = {saldi.preventivo, saldi.maturato, saldi.parziale, saldi.totale};
    for (std::size_t i = 0; i < 4; ++i)
        r.importi[i] = dbkit::Punteggia(valori[i], p.Valuta);
    if (const core::TAnStruct* an = cartelle_.Contesto().an) {
        r.paziente = {an->Cognome + " " + an->Nome, an->Indirizzo, an->Citta, an->Telefono};
    }
    return r;
}

// ---- The library ----

module::Module TContabWindow::modulo() const
{
    const ContestoCartelle& c = cartelle_.Contesto();
    return c.caricaLibreria ? c.caricaLibreria(kLibreriaContab) : module::Module::load(kLibreriaContab);
}

bool TContabWindow::prendiGuardia(TGuardiaFatturazione& guardia) const
{
    std::string titolare;
    const auto esito = guardia.Prendi(db().Sessione(), cartelle_.Registro().PercorsoFileLock(),
                                      dbkit::NomeUtenteLock(), titolare);
    if (esito == core::TLockPaziente::Esito::InUso)
        ui::messageBox(TestoFatturazioneInCorso(titolare), "Attenzione", ui::Icon::Warning, ui::Buttons::Ok,
                       vista_->owner());
    return esito == core::TLockPaziente::Esito::Preso;
}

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
    if (!core::LeggiNumeri(db(), rec.Intestazione, rec.DescrMov, core::AnnoFattura(rec.Data), questo,
                           rec.Auto, libro))
        return std::nullopt;
    const long progressivo =
        numero(shell::Impostazioni(e_sec_type::Fatture).readString(chiave.first, chiave.second, ""));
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

bool TContabWindow::pagamento(TContabRec& rec, bool nuovo)
{
    if (!dialogoPagamento(rec, nuovo)) return false;
    arrotondaImporti(rec);
    return true;
}

bool TContabWindow::dialogoPagamento(TContabRec& rec, bool nuovo)
{
    if (libreria_.Pagamento) return libreria_.Pagamento(rec, nuovo);
    const ContestoCartelle& c = cartelle_.Contesto();
    const module::Module lib = modulo();
    auto* entrata = lib.entry<ClAcctPagamento>(CLACCT_PAGAMENTO);
    std::vector<const char*> voci;
    if (c.operatori)
        for (const std::string& s : c.operatori->Strings)
            voci.push_back(s.c_str());
    const ClAcctOperatori operatori{voci.data(), static_cast<std::int32_t>(voci.size())};
    ClAcctMovimento m = core::MovimentoPerLibreria(rec);
    if (entrata(vista_->owner().widget, &m, &operatori, nuovo ? 1 : 0, disattiva()) == 0) return false;
    core::MovimentoDaLibreria(m, rec);
    return true;
}

bool TContabWindow::fattura(TContabRec& rec, bool nuovo, bool& cambiato, const core::TContabRecAn* an)
{
    // The dialog gets a copy of what of the treatments' prices is invoiced (without stamp duty, VAT and
    // withholding, which are no part of them): the view keeps its own by the movements it sees saved.
    double fatturato = fatturatoPrestazioni_;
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
    const double proposta = p.CureMaturate() - p.Acconti;
    if (dbkit::RoundTo(proposta) > 0) rec.Importo = dbkit::ltoaE(proposta, p.Valuta);
    profile::IniFile macchina = shell::Impostazioni(e_sec_type::Locale);
    rec.QuoteOperatori =
        static_cast<std::int16_t>(macchina.readInt(std::string(kSezioneQuote), "Pagamento", 0));
    if (!pagamento(rec, true) || !db().Salva(&rec, true)) {
        vista_->Fuoco(ListaConto::Pagamenti);
        return;
    }
    aggiungi(ListaConto::Pagamenti, rec, true);
    dbkit::SommaPrezzo(p.Acconti, p.Valuta, importo(rec), rec.Valuta);
    p.Cambiato = true;
    mostraTotali();
    if (rec.QuoteOperatori != 0) CalcolaCompetenze(rec);
    VerificaFineCura();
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
    if (c.anF && !c.anF->CognomeF.empty())
        an = {c.anF->CognomeF, c.anF->NomeF,      c.anF->IndirizzoF, c.anF->CittaF,
              c.anF->CAPF,     c.anF->ProvinciaF, c.anF->CFF,        c.anF->Parentela};
    else if (c.an)
        an = {c.an->Cognome, c.an->Nome,      c.an->Indirizzo, c.an->Citta,
              c.an->CAP,     c.an->Provincia, c.an->CF,        {}};
    const double acconti = p.Acconti;
    bool cambiato = false;
    if (fattura(rec, true, cambiato, &an)) {
        if (cambiato || p.Acconti != acconti)
            Carica();
        else {
            aggiungi(ListaConto::Fatture, rec, true);
            contaFattura(rec, 1);
            mostraTotali();
        }
        if (rec.QuoteOperatori != 0 && Lista(ListaConto::Pagamenti).GetCount() > 0)
            competenzeUltimoPagamento();
        VerificaFineCura();
    }
    Attiva = ListaConto::Fatture;
    vista_->Fuoco(ListaConto::Fatture);
}

void TContabWindow::nuovoMovimento(std::int16_t tipo, ListaConto lista)
{
    core::TPrezziStruct& p = prezzi();
    TContabRec rec;
    rec.Tipo = tipo;
    rec.Valuta = p.Valuta;
    rec.Data = TData::today().text();
    if (!pagamento(rec, true) || !db().Salva(&rec, true)) {
        if (tipo == DatabaseContab::Scadenza) vista_->Fuoco(lista);
        return;
    }
    aggiungi(lista, rec, tipo == DatabaseContab::Scadenza);
    if (tipo == DatabaseContab::Scadenza) {
        dbkit::SommaPrezzo(scadenze_, p.Valuta, importo(rec), rec.Valuta);
        muoviCureFatte(rec, 1);
    }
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

void TContabWindow::muoviCureFatte(const TContabRec& rec, double segno)
{
    core::TPrezziStruct& p = prezzi();
    const TData d = TData::fromText(rec.Data);
    if (p.Clin_Scad != 1 || !d.isValid() || d > TData::today()) return;
    dbkit::SommaPrezzo(p.CureFatte, p.Valuta, segno * importo(rec), rec.Valuta);
    p.Cambiato = true;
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
    if (!db().Posiziona(n, &rec, &descrizione, &an)) return;
    const TContabRec prima = rec;
    core::TPrezziStruct& p = prezzi();

    if (rec.Tipo == DatabaseContab::Fattura) {
        const double acconti = p.Acconti;
        bool cambiato = false;
        if (!fattura(rec, false, cambiato, &an)) {
            vista_->Fuoco(l);
            return;
        }
        if (cambiato || p.Acconti != acconti) {
            Carica();
            if (rec.QuoteOperatori != 0) competenzeUltimoPagamento();
            VerificaFineCura();
            vista_->Fuoco(l);
            return;
        }
    } else {
        if (!pagamento(rec, false)) {
            vista_->Fuoco(l);
            return;
        }
        // The dialog edits the description's head: a head left as it was keeps the whole memo.
        const bool stessa = rec.Descrizione == prima.Descrizione;
        if (!db().Posiziona(n, nullptr) || !db().Salva(&rec, false, stessa ? &descrizione : nullptr)) {
            // Nothing stored: the line and the totals stay as they were.
            ui::messageBox(kErroreSalvataggio, "Errore", ui::Icon::Error, ui::Buttons::Ok, vista_->owner());
            vista_->Fuoco(l);
            return;
        }
    }
    lista.Strings[std::size_t(i)] = RigaMovimento(rec);
    lista.Select(i);
    if (rec.Tipo != kTipoCompetenza) {
        if (rec.Tipo == DatabaseContab::Fattura) {
            contaFattura(prima, -1);
            contaFattura(rec, 1);
        } else if (rec.Tipo == DatabaseContab::Pagamento) {
            dbkit::SottraiPrezzo(p.Acconti, p.Valuta, importo(prima), prima.Valuta);
            dbkit::SommaPrezzo(p.Acconti, p.Valuta, importo(rec), rec.Valuta);
            p.Cambiato = true;
        } else if (rec.Tipo == DatabaseContab::Scadenza) {
            dbkit::SottraiPrezzo(scadenze_, p.Valuta, importo(prima), prima.Valuta);
            dbkit::SommaPrezzo(scadenze_, p.Valuta, importo(rec), rec.Valuta);
            muoviCureFatte(prima, -1);
            muoviCureFatte(rec, 1);
        }
        if (rec.QuoteOperatori != 0) competenzeUltimoPagamento();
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
    if (!db().Posiziona(n, &rec)) return;
    // Giving an invoice number back changes the shared numbering: not while another invoices.
    TGuardiaFatturazione guardia;
    const bool numerata = rec.Tipo == DatabaseContab::Fattura && !rec.DescrMov.empty();
    if (numerata && !prendiGuardia(guardia)) return;
    std::optional<std::pair<std::string, std::string>> progressivo;
    if (numerata) {
        progressivo = numerazione(rec);
        if (!progressivo) return;
    }
    if (!db().CancellaProgressivo(n, &rec)) return;
    lista.Strings.erase(lista.Strings.begin() + i);
    lista.ItemDatas.erase(lista.ItemDatas.begin() + i);
    lista.Select(-1);
    core::TPrezziStruct& p = prezzi();
    if (rec.Tipo == DatabaseContab::Fattura) {
        contaFattura(rec, -1);
        if (progressivo) {
            // The last number is given back where the invoice dialog keeps it: [<header>] <description>.
            profile::IniFile fatture = shell::Impostazioni(e_sec_type::Fatture);
            const auto& [sezione, chiave] = *progressivo;
            const long ultimo = numero(fatture.readString(sezione, chiave, ""));
            const long questo = numero(rec.Numero);
            if (!sezione.empty() && questo > 0 && ultimo == questo &&
                !fatture.writeString(sezione, chiave, std::to_string(questo - 1)))
                ui::messageBox("Impossibile salvare il progressivo delle fatture:\n" + fatture.error(),
                               "Errore", ui::Icon::Error, ui::Buttons::Ok, vista_->owner());
        }
    } else if (rec.Tipo == DatabaseContab::Pagamento) {
        dbkit::SottraiPrezzo(p.Acconti, p.Valuta, importo(rec), rec.Valuta);
        p.Cambiato = true;
    } else if (rec.Tipo == DatabaseContab::Scadenza) {
        dbkit::SottraiPrezzo(scadenze_, p.Valuta, importo(rec), rec.Valuta);
        muoviCureFatte(rec, -1);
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
    if (!db().CancellaCartella(db().Codice(), db().Cartella())) return;
    for (core::TListBoxData& l : liste_)
        l.Clear();
    fatturato_ = scadenze_ = fatturatoPrestazioni_ = 0;
    prezzi().Acconti = 0;
    prezzi().Cambiato = true;
    mostraTotali();
}

void TContabWindow::CmCalcolaCompetenze()
{
    bool rifatte = false;
    if (libreria_.Competenze)
        rifatte = libreria_.Competenze();
    else {
        const module::Module lib = modulo();
        auto* entrata = lib.entry<ClAcctCompetenze>(CLACCT_COMPETENZE);
        std::vector<ClAcctVocePagamento> pagamenti;
        const core::TListBoxData& l = Lista(ListaConto::Pagamenti);
        for (int i = 0; i < l.GetCount(); ++i) {
            ClAcctVocePagamento v{};
            scrivi(v.Data, l.Strings[std::size_t(i)].substr(0, 10));
            v.Auto = static_cast<std::uint32_t>(l.GetItemData(i));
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

void TContabWindow::competenzeUltimoPagamento()
{
    const core::TListBoxData& l = Lista(ListaConto::Pagamenti);
    if (l.GetCount() == 0) return;
    TContabRec pagamento;
    if (db().Posiziona(static_cast<std::uint32_t>(l.GetItemData(l.GetCount() - 1)), &pagamento))
        CalcolaCompetenze(pagamento);
}

// The period runs from the day before its start to the payment's date (both ends taken): it starts at
// the second-last payment, or, for the first payment, at the earliest planned treatment (today at the
// latest). Each treatment done in it by another operator earns that operator its share of the price, as
// the discounts leave it (final price over estimate) and by the operator's percentage; the payment's
// own operator is debited the sum. A treatment whose discounted price is 0 earns nothing.
void TContabWindow::CalcolaCompetenze(const TContabRec& pag)
{
    const core::TPrezziStruct& p = prezzi();
    const TData fine = TData::fromText(pag.Data);
    TData inizio = TData::today();
    const core::TListBoxData& pagamenti = Lista(ListaConto::Pagamenti);
    std::vector<const core::Item*> voci;
    for (const auto& dente : cartelle_.Prestazioni().Denti())
        for (const auto& t : dente->Figli()) {
            if (t->Azione() == core::Item::Cancellato) continue;
            voci.push_back(t.get());
            for (const auto& e : t->Figli())
                if (e->Azione() != core::Item::Cancellato) voci.push_back(e.get());
        }
    if (pagamenti.GetCount() == 1) {
        for (const core::Item* v : voci) {
            const TData d = TData::fromText(v->Rec.Data);
            if (d.isValid() && d < inizio) inizio = d;
        }
    } else if (pagamenti.GetCount() >= 2) {
        inizio = dataRiga(pagamenti.Strings[std::size_t(pagamenti.GetCount() - 2)]);
    }
    inizio -= 1;
    const double rapporto = p.Preventivo != 0 ? p.PrezzoFinale() / p.Preventivo : 0;
    const profile::IniFile operatori = shell::Impostazioni(e_sec_type::Operatori);
    const int regola =
        shell::Impostazioni(e_sec_type::Fatture).readInt(std::string(kSezioneQuote), "Data", 1);
    const std::string descrizione(core::primiCaratteri("% " + pag.Descrizione, core::kTestaDescrizione));
    const auto data = [&](const std::string& dataPrestazione) {
        if (regola == 1 && !text::trim(pag.Data).empty() && TData::fromText(pag.Data).isValid())
            return pag.Data;
        // An empty text reads as today, so it is no date of its own.
        if (regola == 0 && !text::trim(dataPrestazione).empty() && TData::fromText(dataPrestazione).isValid())
            return dataPrestazione;
        return TData::today().text();
    };

    std::vector<TContabRec> quote;
    double somma = 0;
    for (const core::Item* v : voci) {
        const TData d = TData::fromText(v->Rec.Data);
        if (!d.isValid() || !(inizio < d && d <= fine) || v->Rec.Fatto != 1) continue;
        const double prezzo = core::GetPrezzo(v, p.Valuta);
        if (prezzo == 0 || v->Rec.Dottore == pag.Dottore) continue;
        double quota = rapporto * prezzo;
        const int percentuale = operatori.readInt("Perc Operatori", v->Rec.Dottore, 0);
        if (percentuale != 0) quota = quota * percentuale / 100;
        quota = dbkit::RoundToCurrency(quota, p.Valuta);
        if (quota == 0) continue;
        TContabRec q;
        q.Tipo = kTipoCompetenza;
        q.Valuta = p.Valuta;
        q.Importo = dbkit::ltoaE(quota, p.Valuta);
        q.Dottore = v->Rec.Dottore;
        q.Descrizione = descrizione;
        q.Data = data(v->Rec.Data);
        quote.push_back(q);
        somma += quota;
    }
    if (dbkit::RoundTo(somma) == 0) return;
    TContabRec q;
    q.Tipo = kTipoCompetenza;
    q.Valuta = p.Valuta;
    q.Importo = dbkit::ltoaE(-somma, p.Valuta);
    q.Dottore = pag.Dottore;
    q.Descrizione = descrizione;
    q.Data = data({});
    quote.push_back(q);

    // The fees of one payment are stored together or not at all.
    engine::Session* s = db().Sessione();
    engine::Cursor* c = db().CursoreLegato();
    std::unique_ptr<engine::Transaction> t;
    if (s && c && !s->inTransaction()) {
        t = std::make_unique<engine::Transaction>(*s, std::vector<engine::Cursor*>{c});
        if (t->result() != engine::rc::Ok) return;
    }
    for (TContabRec& r : quote)
        if (!db().Salva(&r, true)) return;
    if (t && t->commit() != engine::rc::Ok) return;
    for (const TContabRec& r : quote)
        aggiungi(ListaConto::Competenze, r, false);
    vista_->Aggiorna();
}

void TContabWindow::VerificaFineCura()
{
    const core::TPrezziStruct& p = prezzi();
    if (dbkit::RoundTo(p.Acconti - p.PrezzoFinale()) >= 0 &&
        shell::Impostazioni(e_sec_type::Fatture).readInt("Fattura", "Fine cura", 0) != 0)
        vista_->FineCura();
}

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
