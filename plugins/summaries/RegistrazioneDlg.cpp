/*
 * Drives the entry of one accounting row, and loads the code lists the entry dialogs choose from.
 * Everything edits through riga_, which points either to the dialog's own propria_, backed by
 * query_, or to a row of the caller, with no query at all. On its own query the order is
 * ApriArchivio, then Nuovo or Leggi, then FormCloseQuery for the checks and Registra to save. On a
 * caller's row the opening and saving methods just return false.
 */
#include "plugins/summaries/RegistrazioneDlg.h"

#include <charconv>
#include <ctime>

namespace clinora::summaries {

namespace {

using namespace std::chrono;

// The whole text has to be a number: "12" gives 12, while "", "12a" and " 12" give nullopt.
std::optional<int> numero(const std::string& testo)
{
    int v = 0;
    const auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), v);
    if (testo.empty() || errore != std::errc() || fine != testo.data() + testo.size()) return std::nullopt;
    return v;
}

} // namespace

local_seconds OraLocale()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, so 124 and 0 stand for January 2024.
    const local_days giorno{year(tm.tm_year + 1900) / month(static_cast<unsigned>(tm.tm_mon + 1)) /
                            day(static_cast<unsigned>(tm.tm_mday))};
    return giorno + hours(tm.tm_hour) + minutes(tm.tm_min) + seconds(tm.tm_sec);
}

report::Date OggiLocale()
{
    return report::Date{floor<days>(OraLocale())};
}

std::string SiglaDi(const std::optional<int>& codice)
{
    return codice ? std::to_string(*codice) : std::string();
}

std::int64_t InteroCorrente(const report::MemTable& lista, std::string_view campo, std::int64_t vuoto)
{
    const report::Value v = lista.value(campo);
    const auto* n = std::get_if<std::int64_t>(&v);
    return n ? *n : vuoto;
}

// Gives text for either type of Sigla column, and an empty string for a null pointer or an empty
// list.
std::string SiglaCorrente(const report::MemTable* lista)
{
    if (!lista || lista->isEmpty()) return {};
    const report::Value v = lista->value("Sigla");
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
    return {};
}

ListeSigle::ListeSigle()
{
    for (auto [lista, sigla] : {std::pair{&Casse, 5}, {&Conti, 10}, {&Operatori, 10}}) {
        lista->addField(report::FieldDef("Sigla", report::FieldType::Text, sigla));
        lista->addField(report::FieldDef("Descrizione", report::FieldType::Text, 60));
    }
}

// Refills the three lists from the settings, emptying each first so that a second call does not
// double them. With `righeVuote` a blank account follows each section: 2 costs and 3 revenues make
// 7 rows.
void ListeSigle::Carica(const plugins::TClIniSetup& impostazioni, bool righeVuote)
{
    const auto aggiungi = [](report::MemTable& t, const std::string& sigla, const std::string& descrizione) {
        t.append();
        t.set("Sigla", sigla);
        t.set("Descrizione", descrizione);
        t.post();
    };
    const profile::IniFile& conti = impostazioni.FilePer("Fatture");
    Casse.emptyTable();
    for (const auto& [chiave, valore] : conti.entries("Descrizione casse"))
        aggiungi(Casse, chiave, valore);
    Conti.emptyTable();
    for (const char* sezione : {"Conti Costo", "Conti ricavo"}) {
        for (const auto& [chiave, valore] : conti.entries(sezione))
            aggiungi(Conti, chiave, valore);
        if (righeVuote) aggiungi(Conti, "", "");
    }
    // "00 - Medico 1": the code, then the name from the sixth character on.
    Operatori.emptyTable();
    // A value of five characters or fewer has no name part; the size test keeps substr from
    // starting past the end, which would throw.
    for (const auto& [chiave, valore] : impostazioni.FilePer("Operatori").entries("Operatori"))
        aggiungi(Operatori, valore.substr(0, 2), valore.size() > 5 ? valore.substr(5) : std::string());
    // Back to the first rows, because NuovaRiga takes the current cash and account as its
    // defaults.
    Casse.first();
    Conti.first();
    Operatori.first();
}

// Hands out the addresses of these tables, so this object must outlive the dialog's use of them.
void ListeSigle::Associa(TRegistrazioneDlg& dlg) const
{
    dlg.DSCasse = &Casse;
    dlg.DSConti = &Conti;
    dlg.DSOp = &Operatori;
}

TRegistrazioneDlg::TRegistrazioneDlg(engine::Session& sessione, Orologio orologio, int decimali)
    : query_(std::make_unique<RigaContab>(sessione)), riga_(&propria_),
      orologio_(orologio ? std::move(orologio) : Orologio(&OraLocale)), decimali_(decimali)
{
    convertitore_.SetActive(false); // each amount shows in its own row's currency
    convertitore_.SetDecimals(decimali_);
}

TRegistrazioneDlg::TRegistrazioneDlg(Movimento& rigaDelChiamante, int decimali)
    : riga_(&rigaDelChiamante), orologio_(&OraLocale), decimali_(decimali)
{
    convertitore_.SetActive(false);
    convertitore_.SetDecimals(decimali_);
}

TRegistrazioneDlg::~TRegistrazioneDlg() = default;

const std::string& TRegistrazioneDlg::ArchivioAperto() const
{
    // Gives the returned reference something lasting to refer to when there is no query.
    static const std::string nessuno;
    return query_ ? query_->Archivio() : nessuno;
}

bool TRegistrazioneDlg::ApriArchivio(const std::string& archivio)
{
    return query_ && query_->Apri(archivio);
}

bool TRegistrazioneDlg::Nuovo()
{
    if (!query_ || !query_->Nuova()) return false;
    NuovaRiga();
    return true;
}

bool TRegistrazioneDlg::Leggi(std::int32_t id)
{
    if (!query_ || !query_->Leggi(id, soloGenerici_)) return false;
    propria_ = query_->Letto();
    aggiornaFormati();
    return true;
}

// Fills propria_ with the defaults of a new movement, dated by a single reading of the clock.
// Amounts start at zero rather than unset, so a check for a missing amount passes on an untouched
// row. A cash code that is not a number leaves CassaBanca unset.
void TRegistrazioneDlg::NuovaRiga()
{
    Movimento m;
    m.CodiceCliente = 0;
    m.NumeroCartella = 0;
    const local_seconds adesso = orologio_();
    m.Data = year_month_day(floor<days>(adesso));
    m.Tipo = kUscita;
    m.CassaBanca = numero(SiglaCorrente(DSCasse));
    m.Conto = SiglaCorrente(DSConti);
    m.Importo = m.ImportoTasse = m.ImportoIva = m.ImportoRA = Money{};
    // Up to that moment Valuta stays blank, the same form BeforePost gives to "L".
    if (adesso > local_days(kInizioEuro)) m.Valuta.assign(1, 'E');
    propria_ = m;
    aggiornaFormati();
}

void TRegistrazioneDlg::ImpostaImporto(std::optional<Money> Movimento::*campo, std::optional<Money> valore)
{
    // Rounded on entry, so the row holds what is shown: with 2 decimals 12.346 is stored as 12.35.
    // No value clears the amount.
    if (valore) valore = valore->rounded(decimali_);
    riga_->*campo = valore;
}

void TRegistrazioneDlg::ImpostaValuta(const std::string& valuta)
{
    riga_->Valuta = valuta;
    aggiornaFormati();
}

void TRegistrazioneDlg::aggiornaFormati()
{
    // The currency switch belongs to the dialog's own query; a caller's row keeps the formats it had.
    if (SuRigaDelChiamante()) return;
    convertitore_.SetCurrentFormat(report::TEuroFieldCvt::isEuro(riga_->Valuta)
                                       ? report::TEuroFieldCvt::Valuta::Euro
                                       : report::TEuroFieldCvt::Valuta::Lire);
}

std::string TRegistrazioneDlg::TestoImporto(const std::optional<Money>& importo) const
{
    if (!importo) return {};
    return convertitore_.TestoEdit(*importo, convertitore_.GetSiglaCurFormat() == 'E' ? "E" : "L");
}

// Decides whether the dialog may close; it does not save. Cancelling always closes, with no
// checks. On OK, failed checks show their messages and leave in fuoco_ the field to return to;
// DopoControlli changes the row only once they pass.
bool TRegistrazioneDlg::FormCloseQuery(bool ok)
{
    fuoco_ = CampoDlg::Nessuno;
    if (!ok) return true;
    const EsitoControlli esito = Controlli();
    if (!esito.chiude()) {
        for (const std::string& m : esito.messaggi)
            ui::messageBox(m, "Attenzione", ui::Icon::None, ui::Buttons::Ok, owner_);
        fuoco_ = esito.fuoco;
        return false;
    }
    DopoControlli();
    return true;
}

bool TRegistrazioneDlg::BeforePost()
{
    if (riga_->Valuta == "L") riga_->Valuta.clear();
    return true;
}

bool TRegistrazioneDlg::Registra()
{
    if (!query_ || SuRigaDelChiamante() || !query_->InModifica()) return false;
    // BeforePost comes ahead of Salva because it may still alter the row or refuse it; on a
    // refusal nothing is written.
    if (!BeforePost()) return false;
    return query_->Salva(*riga_);
}

void TRegistrazioneDlg::Annulla()
{
    if (query_) query_->Annulla();
}

} // namespace clinora::summaries
