/*
 * Keeps the opening balances in one section of the accounts settings file and the reminder choice
 * in the current user's registry. A computation enters through DataSaldiIniziali, which reads the
 * stored date and, when its year is past, goes through RicordaSaldi and then ImpostaSaldiIniziali
 * before reading the date again. The dialog remembers what it opened with, so that Ok can tell an
 * edited dialog from an untouched one. Once it is confirmed, its rows go back to the caller's
 * table by position, so the table must keep its row order while the dialog is open.
 */
#include "plugins/summaries/SaldiIniziali.h"

#include "platform/registry/Registry.h"
#include "platform/ui/Dialogs.h"

namespace clinora::summaries {

namespace {

constexpr const char* kRicordaSaldi = "Ricorda Saldi";

profile::IniFile& fileConti(TDatiGenForm& dati)
{
    return dati.IniSetup.FilePer("Fatture");
}

// The date used when none is stored. It lies in the current year, so it cannot bring the reminder
// in DataSaldiIniziali.
Date primoGennaio(const TDatiGenForm& dati)
{
    return Date{dati.Oggi().year(), std::chrono::January, std::chrono::day(1)};
}

// Two checks are needed: the text may not parse at all, or it may parse to a value that holds no
// date. A two-digit year is then widened, so 24 reads as 2024 and 97 as 1997.
std::optional<Date> leggiData(std::string_view testo)
{
    const auto v = report::MemTable::parse(report::FieldDef("Data", report::FieldType::Date), testo);
    if (!v) return std::nullopt;
    const auto* d = std::get_if<Date>(&*v);
    if (!d) return std::nullopt;
    // a short date of two-digit years, as the old settings wrote it: 00-49 this century, 50-99 the last
    const int anno = static_cast<int>(d->year());
    if (anno >= 0 && anno < 100)
        return Date{std::chrono::year(anno < 50 ? 2000 + anno : 1900 + anno), d->month(), d->day()};
    return *d;
}

// Any other letter, or none, counts as lire.
bool inEuro(std::string_view lettera)
{
    return lettera == "E" || lettera == "e";
}

// An amount as stored: a decimal comma, two places in euro, none in lire.
std::string testoImporto(report::Money importo, bool euro)
{
    std::string t = importo.toPlainText(euro ? 2 : 0);
    for (char& c : t)
        if (c == '.') c = ',';
    return t;
}

// The rate is in lire for one euro, so going to euro divides and going to lire multiplies. At
// 1936.27, 193627 lire become 100.00 euro and 0.52 euro become 1007 lire. Without a positive rate
// the amount comes back unchanged, which also keeps the division away from zero.
report::Money converti(report::Money importo, bool daEuro, bool aEuro, report::Money cambio)
{
    if (daEuro == aEuro || cambio.units() <= 0) return importo;
    return aEuro ? importo.dividedBy(cambio).value_or(importo).rounded(2) : importo.times(cambio).rounded(0);
}

// A rate text that is not a number gives zero, which converti takes as no conversion.
report::Money cambioDi(const TDatiGenForm& dati)
{
    return report::Money::parse(dati.Cambio()).value_or(report::Money());
}

bool leggiRicorda()
{
    const registry::Registry utente(registry::Hive::CurrentUser);
    const auto v = utente.readInt(kChiaveRiepiloghi, kRicordaSaldi);
    return !v || *v != 0; // no key or no value: show
}

void scriviRicorda(bool ricorda)
{
    (void)registry::Registry(registry::Hive::CurrentUser)
        .writeInt(kChiaveRiepiloghi, kRicordaSaldi, ricorda ? 1 : 0);
}

} // namespace

std::optional<Date> DataSaldiMemorizzata(const TDatiGenForm& dati)
{
    return leggiData(
        const_cast<TDatiGenForm&>(dati).IniSetup.FilePer("Fatture").readString(kSezioneSaldi, "Data"));
}

// The document is loaded once here and Valuta and Saldo answer from that copy, so later writes to
// the file do not show in this object.
SaldiMemorizzati::SaldiMemorizzati(const TDatiGenForm& dati)
    // a file that cannot be read gives the defaults
    : file_(dati.IniSetup.FilePer("Fatture").load().value_or(profile::IniDocument{}))
{
}

std::string SaldiMemorizzati::Valuta() const
{
    return file_.get(kSezioneSaldi, "Valuta").value_or("L");
}

report::Money SaldiMemorizzati::Saldo(std::string_view descrizione) const
{
    return report::Money::parse(file_.get(kSezioneSaldi, descrizione).value_or("0"))
        .value_or(report::Money());
}

TSaldiInizialiDlg::TSaldiInizialiDlg(TDatiGenForm& dati, const report::MemTable& saldi,
                                     ui::Owner proprietario)
    : dati_(dati), proprietario_(proprietario)
{
    // The table gives the descriptions and their order, while the amounts come from the file, in
    // the stored currency and not the table's.
    Data = DataSaldiMemorizzata(dati_).value_or(primoGennaio(dati_));
    const SaldiMemorizzati memorizzati(dati_);
    valuta_ = inEuro(memorizzati.Valuta()) ? 1 : 0;
    Ricorda = leggiRicorda();
    const int campo = saldi.fieldIndex("Descrizione");
    // Without a Descrizione field the index is negative and the dialog opens with no rows.
    for (int i = 0; campo >= 0 && i < saldi.recordCount(); ++i) {
        Riga r;
        r.descrizione = saldi.textAt(i, campo);
        r.importo = memorizzati.Saldo(r.descrizione);
        Righe.push_back(std::move(r));
    }
    // Taken after the rows are loaded: Ok compares against these copies to decide whether the file
    // is written.
    dataIniziale_ = Data;
    valutaIniziale_ = valuta_;
    righeIniziali_ = Righe;
    ricordaIniziale_ = Ricorda;
}

// Rounding makes a conversion lossy: at 1936.27, 1000 lire become 0.52 euro, and converting that
// back would give 1007 lire. The rows before the last switch are therefore kept and restored when
// the user switches back without editing. If an amount was edited in between, the rows are
// converted afresh.
void TSaldiInizialiDlg::ScegliValuta(int valuta)
{
    valuta = valuta == 0 ? 0 : 1;
    if (valuta == valuta_) return;
    // switched back with nothing typed meanwhile: the amounts as they were, not converted twice
    if (cambiate_ && valuta == valutaPrima_ && uguali(Righe, *cambiate_)) {
        Righe = righePrima_;
        valuta_ = valuta;
        // The copies are spent: the next switch must convert and take new ones.
        cambiate_.reset();
        return;
    }
    righePrima_ = Righe;
    valutaPrima_ = valuta_;
    const report::Money cambio = cambioDi(dati_);
    // Here valuta_ still names the currency the amounts come from, so it may change only after
    // this loop.
    for (Riga& r : Righe)
        r.importo = converti(r.importo, valuta_ == 1, valuta == 1, cambio);
    // Copied after the conversion, so that a later comparison with Righe finds just the user's
    // edits.
    cambiate_ = Righe;
    valuta_ = valuta;
}

// Compares position by position, so the same rows in another order count as different.
bool TSaldiInizialiDlg::uguali(const std::vector<Riga>& a, const std::vector<Riga>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].descrizione != b[i].descrizione || a[i].importo != b[i].importo) return false;
    return true;
}

bool TSaldiInizialiDlg::Ok()
{
    // The reminder choice lives outside the settings file, so it is saved before the early return
    // that leaves that file alone.
    if (Ricorda != ricordaIniziale_) scriviRicorda(Ricorda);
    // nothing touched (or a currency switched and back): the file stays as it was, to the byte
    if (Data == dataIniziale_ && valuta_ == valutaIniziale_ && uguali(Righe, righeIniziali_)) return true;
    profile::IniFile& file = fileConti(dati_);
    (void)file.writeString(kSezioneSaldi, "Data", TestoData(Data));
    (void)file.writeString(kSezioneSaldi, "Valuta", valuta_ == 1 ? "E" : "L");
    // The description is the key in the section, so a row without one has nowhere to be stored.
    for (const Riga& r : Righe)
        if (!r.descrizione.empty())
            (void)file.writeString(kSezioneSaldi, r.descrizione, testoImporto(r.importo, valuta_ == 1));
    (void)file.flush();
    scriviRicorda(Ricorda);
    return true;
}

TMsgSaldiDlg1::TMsgSaldiDlg1(std::string data, int anno) : data_(std::move(data)), anno_(anno) {}

std::string TMsgSaldiDlg1::Testo() const
{
    const std::string anno = std::to_string(anno_);
    return "L'attuale data per il calcolo dei saldi iniziali è impostata al " + data_ +
           ". E' opportuno nell'anno " + anno +
           ", per ottimizzare i riepiloghi contabili, riportare i nuovi saldi iniziali al 1 Gennaio "
           "dell'anno " +
           anno + ".\nPer eseguire l'operaziona ora su Ok, altrimenti Annula il dialogo.";
}

// A cancelled dialog leaves the table alone. After a confirmed one only SInizioAnno changes, and
// the table's current row has moved.
bool ImpostaSaldiIniziali(TDatiGenForm& dati, report::MemTable& saldi, char valutaSaldi,
                          ui::Owner proprietario)
{
    TSaldiInizialiDlg dialogo(dati, saldi, proprietario);
    if (!ui::dialogs().run(dialogo)) return false;
    // the caller's table follows, in its own currency, until it computes again
    const int campo = saldi.fieldIndex("SInizioAnno");
    const report::Money cambio = cambioDi(dati);
    // Row i of the dialog was built from row i of the table, so the index alone pairs them. The
    // bound on both counts keeps the access valid if the lengths differ.
    for (int i = 0; campo >= 0 && i < saldi.recordCount() && i < static_cast<int>(dialogo.Righe.size());
         ++i) {
        if (!saldi.moveTo(i)) break;
        saldi.edit();
        saldi.set(campo, converti(dialogo.Righe[static_cast<std::size_t>(i)].importo, dialogo.Valuta() == 1,
                                  valutaSaldi == 'E', cambio));
        saldi.post();
    }
    return true;
}

// With the reminder turned off this returns false without a dialog, so DataSaldiIniziali goes on
// with the old date. The date shown is the text as stored, not a parsed date.
bool RicordaSaldi(TDatiGenForm& dati, ui::Owner proprietario)
{
    if (!leggiRicorda()) return false;
    TMsgSaldiDlg1 promemoria(fileConti(dati).readString(kSezioneSaldi, "Data"),
                             static_cast<int>(dati.Oggi().year()));
    (void)proprietario;
    const bool ok = ui::dialogs().run(promemoria);
    // Saved whatever the answer, so a user who cancels can still turn the reminder off.
    scriviRicorda(promemoria.Ricorda);
    return ok;
}

Date DataSaldiIniziali(TDatiGenForm& dati, report::MemTable& saldi, char valutaSaldi, ui::Owner proprietario)
{
    const Date oggi = dati.Oggi();
    Date data = DataSaldiMemorizzata(dati).value_or(primoGennaio(dati));
    // The order matters: the balances dialog opens only after the reminder is confirmed. With a
    // stored date in 2023 and today in 2024, cancelling either one keeps the 2023 date; confirming
    // both has the date read again, since the dialog may have stored a new one.
    if (data.year() < oggi.year() && RicordaSaldi(dati, proprietario) &&
        ImpostaSaldiIniziali(dati, saldi, valutaSaldi, proprietario))
        data = DataSaldiMemorizzata(dati).value_or(primoGennaio(dati));
    return data;
}

} // namespace clinora::summaries
