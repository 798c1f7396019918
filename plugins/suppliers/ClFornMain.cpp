/*
 * Holds the state behind the suppliers window and keeps the ledger, the card, the reports and the
 * converter in step with it. A choice of archive or period ends in CambioArchivio(), which gives
 * up the card's pending change and opens the ledger from D1(); a period change during a card edit
 * only rereads the accounting rows. Currency changes go through ImpostaComboVal(), whether they
 * come from the combo or from a row. Caricamento holds back the period handlers during
 * construction, and cambiato() tells the view afterwards. View settings are read from the registry
 * at the start and written back by the destructor, except the scan panel's, stored when it
 * changes.
 */
#include "plugins/suppliers/ClFornMain.h"

#include "platform/path/Path.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "plugins/common/ElencoArchivi.h"

#include <algorithm>

namespace clinora::suppliers {

namespace {

using report::FieldDef;
using report::FieldType;
using Valuta = report::TEuroFieldCvt::Valuta;

std::vector<FieldDef> campiLista(int sigla)
{
    return {FieldDef("Sigla", FieldType::Text, sigla), FieldDef("Descrizione", FieldType::Text, 60)};
}

void aggiungi(report::MemTable& t, const std::string& sigla, const std::string& descrizione)
{
    t.append();
    t.set("Sigla", sigla);
    t.set("Descrizione", descrizione);
    t.post();
}

// Uses the same field type as leggiData(), so the period the destructor writes can be read back at
// the next start.
std::string testoData(Date d)
{
    return report::MemTable::format(FieldDef("Periodo", FieldType::Date), d);
}

std::optional<Date> leggiData(std::string_view testo)
{
    const auto v = report::MemTable::parse(FieldDef("Periodo", FieldType::Date), testo);
    if (!v) return std::nullopt;
    if (const auto* d = std::get_if<Date>(&*v)) return *d;
    return std::nullopt;
}

Date oggiDi(std::chrono::system_clock::time_point t)
{
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm locale{};
    localtime_r(&tt, &locale);
    // std::tm counts years from 1900 and months from 0: 15 March 2002 arrives as 102, 2, 15 and
    // becomes 2002, 3, 15. The day is the local one, not UTC.
    return Date{std::chrono::year(locale.tm_year + 1900), std::chrono::month(unsigned(locale.tm_mon + 1)),
                std::chrono::day(unsigned(locale.tm_mday))};
}

} // namespace

std::string ChiaveGriglia(int numero)
{
    return "\\Software\\morvane software\\Clinora 2001\\Fornitori\\Grid" + std::to_string(numero);
}

// Members are initialised in the order the class declares them, not in the order written here. The
// converter and the lookup tables come before Libro, which keeps pointers to them, and ambiente_
// comes last, so moving from `ambiente` does not empty it before the others have read it. The
// callback captures this, so the object must stay where it is; copying is deleted.
TClFornMain::TClFornMain(Ambiente ambiente)
    : IniSetup(plugins::TClIniSetup::Fornitori{}, ambiente.cartellaOspite), dxMemDataCasse(campiLista(5)),
      dxMemConti(campiLista(10)), dxMemDataOp(campiLista(10)),
      Libro(TLibroFornitori::Ambiente{ambiente.sessione, &EuroFieldCvt1, ambiente.adesso, &dxMemDataCasse,
                                      &dxMemConti, &dxMemDataOp,
                                      [this](std::string_view v) { ImpostaValutaDocumento(v); }}),
      Scansione(
          std::make_unique<TScansione>(ambiente.sessione, &IniSetup.IniLocale, ambiente.cartellaOspite)),
      Report(Libro, EuroFieldCvt1, ambiente.sessione, ambiente.cartellaOspite / "report"),
      Anagrafica(Libro, &dxMemDataCasse, &dxMemConti), ambiente_(std::move(ambiente))
{
    Caricamento = -1;
    // the window's converter starts in lire; from the last day of 2001 on it shows euro
    EuroFieldCvt1.SetCurrentFormat(Valuta::Lire);
    if (DopoIlCambioEuro(adesso())) EuroFieldCvt1.SetCurrentFormat(Valuta::Euro);
    const Date oggi = oggiDi(adesso());
    // 1 January of the current year is only the default; leggiRegistro() next replaces it when a
    // readable period is stored.
    periodo_ = Date{oggi.year(), std::chrono::January, std::chrono::day(1)};
    leggiRegistro();

    for (const auto& [chiave, valore] : IniSetup.FilePer("Centralizza file").entries("File"))
        archivi_.push_back(chiave + "=" + valore);
    // The first archive is chosen but not opened; -1 stands for no choice wherever scelto_ is
    // tested.
    scelto_ = archivi_.empty() ? -1 : 0;
    Libro.ImpostaPagina(Pagina::Documenti);
    riempiListe();
    // the combo shows the first stored report: that is the one a run takes
    Report.CaricaReport(0);
    // From here on ImpostaPeriodo() may open archives; until now it would only have stored the
    // date.
    Caricamento = 0;
}

TClFornMain::~TClFornMain()
{
    Libro.Chiudi();
    registry::Registry utente(registry::Hive::CurrentUser);
    (void)utente.createKey(kChiaveFornitori);
    (void)utente.writeString(kChiaveFornitori, "Periodo", testoData(periodo_));
    (void)utente.writeInt(kChiaveFornitori, "MostraTutto", mostraTutto_ ? 1 : 0);
    (void)utente.writeInt(kChiaveFornitori, "Fat da Pagare", Libro.SoloDaPagare() ? 1 : 0);
}

std::chrono::system_clock::time_point TClFornMain::adesso() const
{
    return ambiente_.adesso ? ambiente_.adesso() : std::chrono::system_clock::now();
}

void TClFornMain::cambiato()
{
    if (onCambio) onCambio();
}

void TClFornMain::leggiRegistro()
{
    const registry::Registry utente(registry::Hive::CurrentUser);
    if (!utente.openKey(kChiaveFornitori)) return;
    // each value on its own: a missing or unreadable one keeps its default
    if (const auto v = utente.readInt(kChiaveFornitori, "ScanDoc")) scanDoc_ = *v != 0;
    if (const auto v = utente.readString(kChiaveFornitori, "Periodo"))
        if (const auto d = leggiData(*v)) periodo_ = *d;
    if (const auto v = utente.readInt(kChiaveFornitori, "MostraTutto")) mostraTutto_ = *v != 0;
    if (const auto v = utente.readInt(kChiaveFornitori, "Fat da Pagare")) Libro.ImpostaSoloDaPagare(*v != 0);
}

void TClFornMain::riempiListe()
{
    // Each table is emptied before it is filled, so a second call does not double the rows. Cost
    // and revenue accounts go into one list, costs first.
    const profile::IniFile& fatture = IniSetup.FilePer("Fatture");
    dxMemDataCasse.emptyTable();
    for (const auto& [sigla, descrizione] : fatture.entries("Descrizione casse"))
        aggiungi(dxMemDataCasse, sigla, descrizione);
    dxMemConti.emptyTable();
    for (const char* sezione : {"Conti Costo", "Conti ricavo"})
        for (const auto& [sigla, descrizione] : fatture.entries(sezione))
            aggiungi(dxMemConti, sigla, descrizione);
    // "AB - Rossi Mario": the code in the first two characters, the name from the sixth
    dxMemDataOp.emptyTable();
    // The length test guards substr(5), which throws when the text is shorter than five
    // characters. With "AB" alone the code is "AB" and the name stays empty.
    for (const auto& [chiave, valore] : fatture.entries("Operatori"))
        aggiungi(dxMemDataOp, valore.substr(0, std::min<std::size_t>(2, valore.size())),
                 valore.size() > 5 ? valore.substr(5) : std::string());
}

void TClFornMain::CaricaArchivi(std::string_view elenco)
{
    archivi_ = plugins::RigheArchivi(elenco, ambiente_.cartellaOspite.string());
    scelto_ = archivi_.empty() ? -1 : 0;
    if (scelto_ >= 0) CambioArchivio();
    cambiato();
}

void TClFornMain::ScegliArchivio(int indice)
{
    if (indice < 0 || indice >= static_cast<int>(archivi_.size())) return;
    scelto_ = indice;
    CambioArchivio();
}

std::string TClFornMain::PercorsoScelto() const
{
    if (scelto_ < 0) return {};
    return PercorsoDi(archivi_[static_cast<std::size_t>(scelto_)]);
}

std::string TClFornMain::CartellaDati() const
{
    return path::join(ambiente_.cartellaOspite.string(), "dati");
}

void TClFornMain::ImpostaArchivi(std::vector<std::string> righe)
{
    archivi_ = std::move(righe);
    // The choice is a position, so it is kept only while it still falls inside the new list;
    // otherwise it goes back to the first item, or to -1 for an empty list. The ledger is not
    // reopened.
    if (scelto_ >= static_cast<int>(archivi_.size())) scelto_ = archivi_.empty() ? -1 : 0;
    cambiato();
}

std::string TClFornMain::PercorsoDi(std::string_view riga) const
{
    // For example "0=anag.db" gives "anag.db", which has no folder and becomes "dati/anag.db"
    // under the host's folder; a path with a folder is used as it is.
    std::string percorso = plugins::PercorsoArchivio(riga);
    // a bare name lies in the host's "dati" folder, as the toolkit keeps archives
    if (!plugins::HaCartella(percorso))
        percorso = path::join(path::join(ambiente_.cartellaOspite.string(), "dati"), percorso);
    return percorso;
}

bool TClFornMain::CambioArchivio()
{
    // Must be read before Annulla(), which ends the entry; afterwards nothing would tell that a
    // new supplier was being typed.
    const bool nuovo = Anagrafica.StatoAn() == TAnagraficaFornitori::Stato::Insert;
    Anagrafica.Annulla();
    if (scelto_ < 0) {
        Libro.Chiudi();
        cambiato();
        return false;
    }
    const bool ok = Libro.Apri(PercorsoScelto(), D1());
    // Begun again only once the new archive is open, since the new record belongs to that archive.
    if (ok && nuovo) Anagrafica.QueryAnNewRecord();
    cambiato();
    return ok;
}

bool TClFornMain::AggiungiArchivio(const std::string& percorso)
{
    if (percorso.empty()) return false;
    // an archive already listed is chosen again rather than listed twice under a new number
    for (std::size_t i = 0; i < archivi_.size(); ++i)
        if (plugins::PercorsoArchivio(archivi_[i]) == percorso) {
            ScegliArchivio(static_cast<int>(i));
            return false;
        }
    // The number is the item count before adding: with three items, 0 to 2, the new line is
    // "3=path" and its position is 3 too. The result says that the line was added, not that the
    // archive could be opened.
    archivi_.push_back(std::to_string(archivi_.size()) + "=" + percorso);
    scelto_ = static_cast<int>(archivi_.size()) - 1;
    CambioArchivio();
    return true;
}

std::string TClFornMain::CartellaDialogo() const
{
    if (!cartellaDialogo_.empty()) return cartellaDialogo_;
    const registry::Registry utente(registry::Hive::CurrentUser);
    const auto root = utente.readString(kChiaveRisorse, "RootDir");
    if (!root || root->empty()) return {};
    return path::join(*root, "dati");
}

bool TClFornMain::ActionOpenFile(ui::Owner owner)
{
    ui::FileRequest richiesta;
    richiesta.caption = "Apri file";
    richiesta.folder = path::toNative(CartellaDialogo());
    richiesta.filters = {{"Archivi", {"*.db"}}};
    richiesta.owner = owner;
    const auto scelta = ui::current().openFile(richiesta);
    if (!scelta) return false;
    // The folder is remembered in memory for this window only, even if the file turns out to be
    // listed already.
    cartellaDialogo_ = scelta->path.parent_path().string();
    return AggiungiArchivio(scelta->path.string());
}

Date TClFornMain::D1() const
{
    return mostraTutto_ ? Date{std::chrono::year(1900), std::chrono::January, std::chrono::day(1)} : periodo_;
}

void TClFornMain::ImpostaPeriodo(Date data)
{
    if (!data.ok()) return;
    // Stored before the loading test, so a date set while the window is being built is not lost.
    periodo_ = data;
    if (Caricamento != 0) return;
    // the same supplier, in the new period
    const int codice = Libro.Codice();
    // CambioArchivio() would cancel the card's change, so it is avoided while the card is not
    // browsing and there are accounting rows to reread.
    if (!Anagrafica.Browsing() && Libro.ContabOpen()) {
        // the card's pending change keeps its row and lock: only the accounting rows are read again
        Libro.ImpostaD1(D1());
        cambiato();
        return;
    }
    CambioArchivio();
    // Reopening may land on another supplier, so the code noted beforehand is looked up again; 0
    // means there was none to return to.
    if (codice != 0 && codice != Libro.Codice()) Libro.VaiACodice(codice);
    cambiato();
}

void TClFornMain::ImpostaMostraTutto(bool tutto)
{
    mostraTutto_ = tutto;
    // Passing the period back to itself forces a reread from the new D1(). periodo_ is untouched
    // by the switch, so turning "Mostra tutto" off returns to the date chosen earlier.
    if (Caricamento == 0) ImpostaPeriodo(periodo_);
    cambiato();
}

int TClFornMain::ComboBoxVal() const
{
    return EuroFieldCvt1.CurrentFormat() == Valuta::Lire ? 0 : 1;
}

void TClFornMain::ImpostaComboVal(int voce)
{
    const Valuta v = voce == 0 ? Valuta::Lire : Valuta::Euro;
    // The ledger can call back here through ImpostaValutaDocumento() with a row's currency;
    // stopping when nothing changes avoids needless recalculation and keeps such a call from going
    // round again.
    if (v == EuroFieldCvt1.CurrentFormat()) return;
    EuroFieldCvt1.SetCurrentFormat(v);
    // The converter must already hold the new currency, because the ledger works through a pointer
    // to it.
    Libro.CalcolaTotali();
    Libro.Aggiorna();
    cambiato();
}

void TClFornMain::ImpostaValutaDocumento(std::string_view valuta)
{
    ImpostaComboVal(report::TEuroFieldCvt::isEuro(valuta) ? 1 : 0);
}

void TClFornMain::ImpostaScanDoc(bool visibile)
{
    scanDoc_ = visibile;
    registry::Registry utente(registry::Hive::CurrentUser);
    (void)utente.createKey(kChiaveFornitori);
    (void)utente.writeInt(kChiaveFornitori, "ScanDoc", visibile ? 1 : 0);
    cambiato();
}

// Each rule is worked out afresh from the ledger and the card, so the view has to ask again after
// onCambio. Actions with no case of their own stay enabled.
rtfedit::CommandState TClFornMain::Stato(Azione azione) const
{
    const bool aperto = Libro.ContabOpen();
    const std::optional<int> t = Libro.TipoCorrente();
    bool abilitata = true;
    switch (azione) {
    case ActionNewDoc:
    case ActionDelete:
    case ActionNewPag:
    case ActionNewSca:
        abilitata = aperto;
        break;
    case ActionRegPagato:
        // `t` is empty when there is no current row, and an empty optional equals no type, so the
        // action is then disabled without a separate test.
        abilitata = aperto && t == tipo::DaPagare;
        break;
    case ActionRegScad:
        abilitata = aperto && t == tipo::DaPagare && !Libro.CorrenteInScadenza();
        break;
    case ActionMostraScad:
        abilitata = aperto && Libro.CorrenteInScadenza();
        break;
    case ActionPagaDocdaScad:
        // An instalment can be put into payment only if it carries a document number, spaces not
        // counting, and is not yet paid.
        abilitata = aperto && t == tipo::Rata && !text::trim(Libro.NumeroCorrente()).empty() &&
                    !Libro.CorrentePagato();
        break;
    case ActionRicForn:
    case ActionNewAn:
    case ActionCopiaSposta:
    case ActionDeleteForn:
    case ActionSms:
    case ActionAnagrafica:
        // None of these may run while the card is being edited. A new supplier and the search need
        // no current supplier, so they work on an empty archive too; the other actions need one.
        abilitata = Anagrafica.Browsing() &&
                    (azione == ActionNewAn || azione == ActionRicForn || Libro.FornitoreCorrente() >= 0);
        break;
    case ActionCancPeriodo:
        abilitata = aperto && Anagrafica.Browsing() && Libro.FornitoreCorrente() >= 0;
        break;
    case ActionScan:
        // a machine with neither the scanner program nor a scanner service has nothing to scan with
        abilitata = aperto && Libro.AnOpen() && Scansione->Disponibile();
        break;
    default:
        break;
    }
    return {abilitata, rtfedit::Check::None};
}

Date TClFornMain::Oggi() const
{
    return oggiDi(adesso());
}

std::string TClFornMain::PercorsoGuida() const
{
    return path::join(ambiente_.cartellaOspite.string(), kGuida);
}

} // namespace clinora::suppliers
