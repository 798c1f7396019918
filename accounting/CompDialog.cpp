// The computation, showing and storing of the operators' fees, and the date basis of the fee movements.
#include "accounting/CompDialog.h"

#include "core/CodiciRec.h"
#include "core/ContoCartella.h"
#include "core/Globali.h"
#include "core/Item.h"
#include "core/PrezziStruct.h"
#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <optional>

namespace clinora::accounting {

namespace {

// The process's settings file of a kind; empty before the settings object exists.
std::filesystem::path fileImpostazioni(dbkit::e_sec_type tipo)
{
    // The settings object may not exist yet; the empty path then tells leggiBase, scriviBase and
    // PercentualeOperatore to do without a file.
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    return ini ? path::toNative(ini->GetFileIni(tipo)) : std::filesystem::path();
}

int leggiBase(int mancante)
{
    const std::filesystem::path file = fileImpostazioni(dbkit::e_sec_type::Fatture);
    // `mancante` comes back both when there is no settings file and when the key is missing, so
    // callers see one default for the two cases.
    return file.empty() ? mancante
                        : profile::IniFile(file).readInt(kSezioneQuote, kChiaveDataQuote, mancante);
}

// Stores the date basis; false after a box when the file cannot be written.
bool scriviBase(std::string_view valore, const char* caption, ui::Owner owner)
{
    const std::filesystem::path file = fileImpostazioni(dbkit::e_sec_type::Fatture);
    // With no settings file there is nothing to store, and that counts as success: the dialog that
    // calls this can still close.
    if (file.empty()) return true;
    profile::IniFile ini(file);
    // The flush is tried only after the write has succeeded, and both must succeed; otherwise the
    // box shows the error text kept by `ini`.
    if (ini.writeString(kSezioneQuote, kChiaveDataQuote, valore) && ini.flush()) return true;
    ui::messageBox("Impossibile salvare la data delle competenze: " + ini.error(), caption, ui::Icon::Error,
                   ui::Buttons::Ok, owner);
    return false;
}

// A date of the chart or of a payment; nullopt when blank or no date.
std::optional<dbkit::TData> leggiData(std::string_view testo)
{
    // Blank text is turned away before the parser sees it, so an entry without a date has no date
    // at all and falls in no period.
    if (text::trim(testo).empty()) return std::nullopt;
    const dbkit::TData d = dbkit::TData::fromText(testo);
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Calls `f` on every treatment and sub-entry of the chart, in chart order.
template <class F> void perOgniVoce(const core::ArrayOfItem* cartella, F&& f)
{
    // Without a chart nothing is visited. The tooth nodes are only walked through: `f` gets a
    // treatment first, then that treatment's sub-entries.
    if (!cartella) return;
    for (std::size_t i = 0; i < cartella->size(); ++i)
        for (const auto& terapia : (*cartella)[i]->Figli()) {
            f(*terapia);
            for (const auto& voce : terapia->Figli())
                f(*voce);
        }
}

// True when the entry counts for the period (da, a]: dated inside it, not deleted, done, with a price.
bool conta(const core::Item& voce, const dbkit::TData& da, const dbkit::TData& a)
{
    // The period is open at the start and closed at the end, so adjoining periods never share an
    // entry. With payments on 10/03 and 20/03, an entry of 10/03 belongs to the first and one of
    // 11/03 to the second.
    const std::optional<dbkit::TData> d = leggiData(voce.Rec.Data);
    return d && *d > da && *d <= a && voce.Azione() != core::Item::Cancellato && voce.Rec.Fatto == 1 &&
           voce.Rec.Prezzo != 0;
}

} // namespace

double RapportoPrezzoFinale(const core::TPrezziStruct* prezzi)
{
    // Avoids dividing by a zero estimate. The 0 returned is also the mark QuotaOperatore reads as
    // "no estimate".
    if (!prezzi || prezzi->Preventivo == 0) return 0;
    return prezzi->PrezzoFinale() / prezzi->Preventivo;
}

int PercentualeOperatore(std::string_view operatore)
{
    const std::filesystem::path file = fileImpostazioni(dbkit::e_sec_type::Operatori);
    return file.empty() ? 0 : profile::IniFile(file).readInt(kSezionePercOperatori, operatore, 0);
}

double QuotaOperatore(double rapporto, double prezzo, std::string_view operatore)
{
    // Ratio 0 means there is no estimate to scale by: the price goes back whole and the operator's
    // percentage is not looked up.
    if (rapporto == 0) return prezzo;
    const double p = rapporto * prezzo;
    const int percentuale = PercentualeOperatore(operatore);
    // Estimate 1000 and final price 800 give a ratio of 0.8. A price of 100 then makes p = 80, and
    // a percentage of 40 makes the share 32. A percentage of 0, or none in the settings, leaves
    // 80.
    return percentuale != 0 ? percentuale * p * 0.01 : p;
}

// ---- TCompDialog ----

TCompDialog::TCompDialog(ui::Owner owner, const core::ArrayOfItem* cartella,
                         std::vector<VocePagamento> pagamenti, core::DatabaseContab* conto,
                         const core::TPrezziStruct* prezzi, dbkit::TData oggi)
    : owner_(owner), cartella_(cartella), pagamenti_(std::move(pagamenti)), conto_(conto), prezzi_(prezzi),
      oggi_(oggi), salva_([](core::DatabaseContab& db, core::TContabRec& r) { return db.Salva(&r, true); })
{
    // A payment whose date cannot be read has no period; the others are taken by date, list order
    // kept for equal dates.
    std::erase_if(pagamenti_, [](const VocePagamento& p) { return !leggiData(p.Data); });
    // The sort must follow the removal above, because the comparison dereferences both dates.
    // CalcolaCompetenze relies on this order: each payment's period starts where the previous one
    // ended.
    std::stable_sort(pagamenti_.begin(), pagamenti_.end(),
                     [](const VocePagamento& x, const VocePagamento& y) {
                         return *leggiData(x.Data) < *leggiData(y.Data);
                     });
    // Starting from today keeps the result no later than today even for an empty chart or one with
    // only future dates.
    dbkit::TData primo = oggi_;
    // Deleted and undone entries are looked at too. They can only move the start earlier, which
    // adds no fee, since `conta` still refuses them.
    perOgniVoce(cartella_, [&](const core::Item& voce) {
        const std::optional<dbkit::TData> d = leggiData(voce.Rec.Data);
        if (d && *d < primo) primo = *d;
    });
    // Periods leave out their first day, so the start lies one day before the earliest entry: with
    // an earliest date of 05/03 the start is 04/03 and that entry still counts.
    inizio_ = primo + -1;
}

std::string TCompDialog::valuta() const
{
    // The same fallback as for the ratio: the summary given to the dialog, else the shared one.
    // Without either the currency text is empty.
    const core::TPrezziStruct* p = prezzi_ ? prezzi_ : core::_PrezziStruct.get();
    return p ? p->Valuta : std::string();
}

void TCompDialog::SetupWindow()
{
    // The stored numbers 0, 1 and 2 are not the button ids of BaseData, so they are mapped by
    // hand. A missing or unknown value gives the payment's date.
    switch (leggiBase(1)) {
    case 0:
        Base = BaseData::Prestazione;
        break;
    case 2:
        Base = BaseData::Odierna;
        break;
    default:
        Base = BaseData::Pagamento;
        break;
    }
    // Without payments the dialog can only work by chart: the payment mode is off and
    // CmRispettoPagamenti refuses to switch it on.
    const bool conPagamenti = !pagamenti_.empty();
    RispettoPagamenti = conPagamenti;
    PagamentiAbilitato = conPagamenti;
    DateAbilitate = conPagamenti;
    mostra();
}

void TCompDialog::CmRispettoPagamenti()
{
    if (RispettoPagamenti || !PagamentiAbilitato) return;
    RispettoPagamenti = true;
    DateAbilitate = true;
    mostra();
}

void TCompDialog::CmRispettoCartella()
{
    if (pagamenti_.empty() || !RispettoPagamenti) return;
    RispettoPagamenti = false;
    // In chart mode each fee carries its entry's own date and `Base` is not consulted, so the date
    // choice is disabled.
    DateAbilitate = false;
    mostra();
}

void TCompDialog::CmCambioData(BaseData base)
{
    Base = base;
    mostra();
}

void TCompDialog::mostra()
{
    // The lines are rebuilt from CalcolaCompetenze, the same computation CanClose stores, so mode
    // and date basis must be set before this call.
    Righe.clear();
    for (const core::TContabRec& q : CalcolaCompetenze())
        Righe.push_back(MostraQuota(q));
}

std::string TCompDialog::MostraQuota(const core::TContabRec& q)
{
    return core::TagliaCaratteri(
        q.Data + "   " + dbkit::Punteggia(q.Importo, q.Valuta) + "  " + q.Descrizione + "  " + q.Dottore, 99);
}

std::string TCompDialog::ScegliDataQuota(const core::TContabRec* pagamento,
                                         const std::string* dataPrestazione) const
{
    // Today is the answer for the "Odierna" basis and also when the date asked for is absent. The
    // total of the payment's operator has no treatment date, so under the "Prestazione" basis it
    // is dated today.
    if (Base == BaseData::Pagamento && pagamento) return pagamento->Data;
    if (Base == BaseData::Prestazione && dataPrestazione) return *dataPrestazione;
    return oggi_.text();
}

core::TContabRec TCompDialog::quota(std::string_view operatore, double importo, std::string_view descrizione,
                                    std::string data) const
{
    core::TContabRec q;
    q.Tipo = kTipoCompetenza;
    q.BancaDiGiro = -1;
    // Set before the amount, whose text is written for this currency.
    q.Valuta = valuta();
    q.Importo = dbkit::ltoaE(importo, q.Valuta);
    q.Dottore = operatore;
    q.Descrizione = core::TagliaCaratteri(descrizione, core::kTestaDescrizione);
    q.Data = std::move(data);
    return q;
}

void TCompDialog::QuotePerPagamento(const dbkit::TData& da, const dbkit::TData& a,
                                    const core::TContabRec& pagamento,
                                    std::vector<core::TContabRec>& quote) const
{
    const double r = RapportoPrezzoFinale(prezzi_ ? prezzi_ : core::_PrezziStruct.get());
    const std::string descrizione = "% " + pagamento.Descrizione;
    double totale = 0;
    perOgniVoce(cartella_, [&](const core::Item& voce) {
        // The payment's own operator gets no line for his own entries, and they stay out of the
        // total as well.
        if (!conta(voce, da, a) || voce.Rec.Dottore == pagamento.Dottore) return;
        const double parte = QuotaOperatore(r, core::GetPrezzo(&voce, valuta()), voce.Rec.Dottore);
        quote.push_back(
            quota(voce.Rec.Dottore, parte, descrizione, ScegliDataQuota(&pagamento, &voce.Rec.Data)));
        // The total adds the numeric shares, not their texts. If A took the payment and B and C
        // have shares of 80 and 32, the lines are 80 for B, 32 for C and 112 for A.
        totale += parte;
    });
    if (totale != 0)
        quote.push_back(quota(pagamento.Dottore, totale, descrizione, ScegliDataQuota(&pagamento, nullptr)));
}

void TCompDialog::QuotePerCartella(const dbkit::TData& da, const dbkit::TData& a,
                                   std::vector<core::TContabRec>& quote) const
{
    const double r = RapportoPrezzoFinale(prezzi_ ? prezzi_ : core::_PrezziStruct.get());
    perOgniVoce(cartella_, [&](const core::Item& voce) {
        // No operator is set apart here and no total line follows, because no payment is involved.
        if (!conta(voce, da, a)) return;
        quote.push_back(quota(voce.Rec.Dottore,
                              QuotaOperatore(r, core::GetPrezzo(&voce, valuta()), voce.Rec.Dottore),
                              "% Prest. " + voce.Rec.Terapia, voce.Rec.Data));
    });
}

std::vector<core::TContabRec> TCompDialog::CalcolaCompetenze() const
{
    std::vector<core::TContabRec> quote;
    dbkit::TData da = inizio_;
    // Chart mode is a single period from the start date through today; entries dated later give no
    // fee.
    if (!RispettoPagamenti) {
        QuotePerCartella(da, oggi_, quote);
        return quote;
    }
    for (const VocePagamento& voce : pagamenti_) {
        core::TContabRec pagamento;
        // A payment that cannot be found in the ledger is passed over without moving `da`, so its
        // period is joined to that of the next payment.
        if (!conto_ || !conto_->Posiziona(voce.Auto, &pagamento)) continue;
        pagamento.Valuta = valuta();
        // The date always has a value here: the constructor dropped the payments whose date could
        // not be read.
        const dbkit::TData al = *leggiData(voce.Data);
        QuotePerPagamento(da, al, pagamento, quote);
        // The next period begins after this payment's day. A second payment of the same day
        // therefore gets an empty period and no fees, and entries dated after the last payment get
        // none either.
        da = al;
    }
    return quote;
}

bool TCompDialog::CanClose()
{
    // Computed before the old fees go: the payments are read from the same ledger.
    std::vector<core::TContabRec> quote = CalcolaCompetenze();
    core::EsitoConto esito;
    if (conto_) {
        // The fees move no total of the summary: the use case is given a copy it does not touch.
        core::TPrezziStruct prezzi = prezzi_ ? *prezzi_ : core::TPrezziStruct(0, 0);
        core::ContoCartella c{*conto_, nullptr, prezzi, conto_->Cartella()};
        esito = core::SostituisciQuote(c, std::move(quote), kQuoteNonSalvate, salva_);
    } else {
        // Without a ledger nothing can be stored, so this is handled like a failed save: box
        // shown, dialog kept open.
        esito.errore = kQuoteNonSalvate;
    }
    // The date basis is written only past this point, so a failed save leaves the setting as it
    // was.
    if (!esito.salvato) {
        ui::messageBox(esito.errore, kCaption, ui::Icon::Error, ui::Buttons::Ok, owner_);
        return false;
    }
    if (Base == BaseData::Pagamento) (void)scriviBase("1", kCaption, owner_); // the fees are stored already
    if (Base == BaseData::Prestazione) (void)scriviBase("0", kCaption, owner_);
    return true;
}

// ---- TDataCompDial ----

TDataCompDial::TDataCompDial(ui::Owner owner) : owner_(owner)
{
    // This dialog offers two choices only. A stored 2 (today) shows as the payment's date, and OK
    // then writes 1 over it.
    Base = leggiBase(1) == 0 ? BaseData::Prestazione : BaseData::Pagamento;
}

bool TDataCompDial::CanClose()
{
    return scriviBase(Base == BaseData::Pagamento ? "1" : "0", kCaption, owner_);
}

} // namespace clinora::accounting
