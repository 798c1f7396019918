/*
 * Builds the journal in memory and keeps the account balances in step with it. Avvia queries each
 * ticked archive through leggiArchivio, leggiMovimento turns a stored row into one or two lines,
 * and registra posts each line and adds it to Saldi. CaricaListe has to run first, since it fills
 * the accounts that the choice, the lookups and the balance rows rest on. Each line carries nFile
 * and ID, which DoppioClick uses to find the stored movement again; a saved correction reruns the
 * whole computation.
 */
#include "plugins/summaries/PrimaNota.h"

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/ui/Dialogs.h"
#include "plugins/common/PagamentoFornitore.h"
#include "plugins/summaries/Movimento.h"
#include "plugins/summaries/RegMovDlg.h"
#include "plugins/summaries/RegPagDlg.h"

#include <tuple>

namespace clinora::summaries {

namespace {

using report::FieldDef;
using report::FieldType;

constexpr const char* kRicavoPredefinito = "R1";

} // namespace

TPrimaNota::TPrimaNota(engine::Session& sessione, TDatiGenForm& periodo,
                       const report::TEuroFieldCvt& convertitore)
    : Saldi(sessione, periodo, convertitore), sessione_(sessione), periodo_(periodo),
      convertitore_(convertitore)
{
    Righe.addField(FieldDef("Data", FieldType::Date));
    Righe.addField(FieldDef("Descrizione", FieldType::Text, 60));
    Righe.addField(FieldDef("Entrata", FieldType::Money));
    Righe.addField(FieldDef("Uscita", FieldType::Money));
    Righe.addField(FieldDef("CB", FieldType::Text, 20));
    Righe.addField(FieldDef("Conto", FieldType::Text, 30));
    Righe.addField(FieldDef("Cognome", FieldType::Text, 30));
    Righe.addField(FieldDef("Nome", FieldType::Text, 30));
    Righe.addField(FieldDef("nFile", FieldType::Integer));
    Righe.addField(FieldDef("ID", FieldType::Integer));
    Righe.addField(FieldDef("Tipo", FieldType::Integer));
    Righe.addField(FieldDef("Dottore", FieldType::Text, 20));
    Righe.addField(FieldDef("Indirizzo", FieldType::Text, 60));
    Righe.addField(FieldDef("Citta", FieldType::Text, 50));
    Righe.addField(FieldDef("Provincia", FieldType::Text, 2));
    Righe.addField(FieldDef("Cap", FieldType::Text, 5));
    Righe.addField(FieldDef("CF", FieldType::Text, 16));
    Righe.addField(FieldDef("Valuta", FieldType::Text, 1));
    // The three lookups show the description whose Sigla equals the code in CB, Conto or Dottore.
    // They point at the tables inside Sigle, so refilling those lists serves them without
    // declaring the fields again.
    Righe.addLookup(FieldDef("Cassa_Banca", FieldType::Text, 60),
                    {&Sigle.Casse, "CB", "Sigla", "Descrizione"});
    Righe.addLookup(FieldDef("LkConto", FieldType::Text, 60),
                    {&Sigle.Conti, "Conto", "Sigla", "Descrizione"});
    Righe.addLookup(FieldDef("LkOp", FieldType::Text, 30),
                    {&Sigle.Operatori, "Dottore", "Sigla", "Descrizione"});
}

void TPrimaNota::CaricaListe(const plugins::TClIniSetup& impostazioni)
{
    Sigle.Carica(impostazioni, false);
    const profile::IniFile& conti = impostazioni.FilePer("Fatture");
    // VociConti and casse_ are filled side by side, with the "all" entry only in the first, so
    // item n of the box is casse_[n - 1]. CassaScelta relies on that shift.
    VociConti = {kTutteLeCasse};
    casse_.clear();
    for (const auto& [chiave, valore] : conti.entries("Descrizione casse")) {
        VociConti.push_back(chiave + "=" + valore);
        casse_.emplace_back(chiave, valore);
    }
    // Back to "all", since an index kept from the previous list could now name another account.
    ComboBoxConti = 0;
    ricavi_.clear();
    primoRicavo_.clear();
    for (const auto& [chiave, valore] : conti.entries("Conti ricavo")) {
        // Kept apart from the set, which sorts its codes and so loses which account came first in
        // the settings. ModificaPagamento falls back on it.
        if (primoRicavo_.empty()) primoRicavo_ = chiave;
        ricavi_.insert(chiave);
    }
    Saldi.CaricaSaldi(casse_);
}

std::string TPrimaNota::CassaScelta() const
{
    // Item 0 and an index outside the list both give the empty code, which means no restriction;
    // with two accounts, item 2 gives casse_[1] and item 3 gives "".
    if (ComboBoxConti < 1 || static_cast<std::size_t>(ComboBoxConti) > casse_.size()) return {};
    return casse_[static_cast<std::size_t>(ComboBoxConti) - 1].first;
}

std::string TPrimaNota::Filtro() const
{
    // A copy, so that asking for the condition leaves the caller's Filtri unchanged.
    FiltroPrimaNota f = Filtri;
    f.Cassa = CassaScelta();
    return f.Testo();
}

void TPrimaNota::Avvia()
{
    // the views hear of the tables once, when both are filled
    Righe.DisableControls();
    // Each disable here is paired with an enable in ordina, which therefore has to run on the
    // normal path and on the error path alike.
    Saldi.Saldi.DisableControls();
    FiltroPrimaNota filtro = Filtri;
    filtro.Cassa = CassaScelta();
    Saldi.owner = owner;
    // The balance rows are prepared before any line is read, because registra adds to them as each
    // line is posted.
    Saldi.CaricaSaldi(casse_);
    Righe.emptyTable();
    Righe.clearSort();
    // whatever was read stays, in date order, also after an error
    const auto ordina = [this] {
        // An exception in the middle of leggiMovimento can leave a line half filled; it is dropped
        // here, before sorting, and was not yet counted in the balances.
        if (Righe.state() != report::MemTable::State::Browse) Righe.cancel();
        Righe.sortBy("Data;Descrizione");
        Righe.first();
        Saldi.Saldi.first();
        Saldi.Saldi.EnableControls();
        Righe.EnableControls();
    };
    try {
        const auto& archivi = periodo_.Archivi();
        // With no kind selected no archive is queried, but the opening balances below are still
        // worked out if AttivaRiporti is set.
        if (!filtro.Nessuno())
            for (std::size_t i = 0; i < archivi.size(); ++i)
                if (archivi[i].spuntato) leggiArchivio(static_cast<int>(i), filtro);
        if (AttivaRiporti) Saldi.Riporti(filtro);
    } catch (...) {
        // Ends the update before passing the exception on; otherwise the views would stay
        // disconnected from both tables.
        ordina();
        throw;
    }
    ordina();
}

// Reads one archive's movements of the period, joined to the person in the registry, and hands
// each to leggiMovimento. The LEFT JOIN keeps movements whose code has no registry row. The
// registry columns get a _1 suffix because a.* already brings the movement's own address columns.
// A false result has already been told to the user, so Avvia simply goes on with the next archive.
bool TPrimaNota::leggiArchivio(int indice, const FiltroPrimaNota& filtro)
{
    const std::string archivio = periodo_.Archivi()[static_cast<std::size_t>(indice)].percorso();
    const std::string tabella = TabellaContab(archivio);
    const std::string anagrafica = TraVirgolette(archivio);
    std::vector<engine::Value> valori{engine::Value{std::int64_t{GiornoMotore(periodo_.Inizio())}},
                                      engine::Value{std::int64_t{GiornoMotore(periodo_.Fine())}}};
    // The values follow the order of the placeholders: the two dates of BETWEEN, then those in the
    // filter's text.
    for (engine::Value& v : filtro.Parametri())
        valori.push_back(std::move(v));
    // One registry row per movement, the first of its code: two rows sharing a code list it once.
    const std::string sql =
        "SELECT a.*, o.Cognome AS Cognome_1, o.Nome AS Nome_1, o.Indirizzo AS Indirizzo_1, o.Citta AS "
        "Citta_1, "
        "o.CAP AS Cap_1, o.Provincia AS Provincia_1, o.CF AS CF_1 FROM " +
        TraVirgolette(tabella) + " a LEFT JOIN " + anagrafica + " o ON o.rowid = (SELECT MIN(p.rowid) FROM " +
        anagrafica +
        " p WHERE p.\"Codice Cliente\" = a.\"Codice Cliente\") WHERE a.Data BETWEEN ? AND ? AND " +
        filtro.Testo() + " ORDER BY a.Data";
    std::unique_ptr<engine::Cursor> righe;
    const engine::Result r = sessione_.executeDirect(sql, valori, &righe);
    if (r != 0) {
        ui::messageBox("Impossibile leggere i movimenti di " + tabella + "\n" + ErroreMotore(r), "Errore",
                       ui::Icon::Error, ui::Buttons::Ok, owner);
        return false;
    }
    if (!righe) return true;
    engine::Record rec = righe->makeRecord();
    while (righe->next(&rec) == engine::rc::Ok)
        leggiMovimento(indice, rec);
    return true;
}

// Turns one stored movement into journal lines. The amount is the total with taxes, and indice,
// the archive's position in the period's list, goes into nFile so that the line can be traced back
// to its table.
void TPrimaNota::leggiMovimento(int indice, const engine::Record& riga)
{
    const Movimento m = LeggiMovimento(riga);
    const Money a = m.Totale();
    const int tipo = m.Tipo.value_or(0);
    const std::string cognome = plugins::TestoCampo(riga, "Cognome_1");
    const std::string scelta = CassaScelta();
    // Shared by both halves of a transfer: every append starts a new line, which needs the same
    // person, date and keys.
    const auto comuni = [&] {
        Righe.set("Cognome", cognome);
        Righe.set("Nome", plugins::TestoCampo(riga, "Nome_1"));
        Righe.set("Data", m.Data ? report::Value{*m.Data} : report::Value{});
        Righe.set("Conto", m.Conto);
        Righe.set("Descrizione", m.Descrizione);
        Righe.set("Tipo", std::int64_t{tipo});
        Righe.set("Dottore", m.Dottore);
        Righe.set("nFile", std::int64_t{indice});
        Righe.set("ID", std::int64_t{m.Auto});
        Righe.set("Valuta", std::string(report::TEuroFieldCvt::isEuro(m.Valuta) ? "E" : "L"));
    };
    Righe.append();
    comuni();
    // A transfer of 100 from account 0 to account 1 gives an Uscita of 100 on 0 and an Entrata of
    // 100 on 1, both with the same ID. If only account 1 is chosen, the first half is skipped and
    // the line already appended serves for the second.
    if (tipo == kGiroconto) {
        const std::string cassa = SiglaDi(m.CassaBanca), giro = SiglaDi(m.BancaGiro);
        if (scelta.empty() || cassa == scelta) {
            Righe.set("CB", cassa);
            Righe.set("Uscita", a);
            registra();
            Righe.append();
            comuni();
        }
        // The chosen account is not the receiving one, so the line opened for the second half is
        // dropped; the outgoing half, if it matched, is already posted.
        if (!scelta.empty() && giro != scelta) {
            Righe.cancel();
            return;
        }
        Righe.set("CB", giro);
        Righe.set("Entrata", a);
        registra();
        return;
    }
    Righe.set("CB", SiglaDi(m.CassaBanca));
    // a negative amount moves to the other column
    if (tipo == kPagamentoCliente || tipo == kEntrata) {
        // A receipt of -50 is listed as an Uscita of 50, and below an expense of -20 as an Entrata
        // of 20, so these kinds never show a negative amount.
        if (a > Money{})
            Righe.set("Entrata", a);
        else
            Righe.set("Uscita", -a);
    } else if (a > Money{}) {
        Righe.set("Uscita", a);
    } else {
        Righe.set("Entrata", -a);
    }
    if (tipo == kPagamentoCliente || tipo == plugins::contab::Pagamento) {
        // the registry's address, or the one written on the movement when the person is not there
        const bool anagrafica = !cognome.empty();
        // Each triple is the journal field, the movement's column and the registry's column. The
        // source is chosen once for all five, so an address never mixes the two.
        for (const auto& [campo, movimento, registro] : {std::tuple{"Indirizzo", "Indirizzo", "Indirizzo_1"},
                                                         {"Citta", "Citta", "Citta_1"},
                                                         {"Cap", "CAP", "Cap_1"},
                                                         {"Provincia", "Provincia", "Provincia_1"},
                                                         {"CF", "CF", "CF_1"}})
            Righe.set(campo, plugins::TestoCampo(riga, anagrafica ? registro : movimento));
    }
    registra();
}

// The one place where a line is posted, so the balances count exactly the lines listed, including
// each half of a transfer on its own account.
void TPrimaNota::registra()
{
    const std::string cb = Righe.text("CB"), valuta = Righe.text("Valuta");
    const Money entrata = Righe.money("Entrata"), uscita = Righe.money("Uscita");
    Righe.post();
    Saldi.AggiornaSaldo(cb, entrata, uscita, valuta);
}

bool TPrimaNota::DoppioClick()
{
    // nothing listed, nothing to open
    if (Righe.isEmpty() || Righe.recNo() < 0) return false;
    const std::int64_t nFile = InteroCorrente(Righe, "nFile"), id = InteroCorrente(Righe, "ID"),
                       tipo = InteroCorrente(Righe, "Tipo");
    if (nFile < 0 || id < 0) return false;
    const bool generale = tipo == kUscita || tipo == kEntrata || tipo == kGiroconto || tipo == kNoCassa;
    return generale ? ModificaMovimento(static_cast<int>(nFile), static_cast<std::int32_t>(id))
                    : ModificaPagamento(static_cast<int>(nFile), static_cast<std::int32_t>(id));
}

bool TPrimaNota::ModificaMovimento(int nFile, std::int32_t id)
{
    const auto& archivi = periodo_.Archivi();
    // nFile is a position in the archive list, so that list must keep its order between Avvia and
    // the correction.
    if (nFile < 0 || static_cast<std::size_t>(nFile) >= archivi.size()) return false;
    TRegMovDlg dlg(sessione_, orologio);
    Sigle.Associa(dlg);
    dlg.setOwner(owner);
    if (!dlg.ApriArchivio(archivi[static_cast<std::size_t>(nFile)].percorso()) || !dlg.Leggi(id))
        return false;
    dlg.CaricaFile(archivi, nFile, false);
    // A dismissed dialog and a failed save end the same way: the row is given up and the journal
    // is not read again.
    if (!ui::dialogs().run(dlg) || !dlg.Registra()) {
        dlg.Annulla();
        return false;
    }
    dopoModifica(id);
    return true;
}

bool TPrimaNota::ModificaPagamento(int nFile, std::int32_t id)
{
    const auto& archivi = periodo_.Archivi();
    if (nFile < 0 || static_cast<std::size_t>(nFile) >= archivi.size()) return false;
    // Puts both lists on their first row, because SiglaCorrente further down takes its defaults
    // from the current row.
    Sigle.Casse.first();
    Sigle.Conti.first();
    TRegPagDlg dlg(sessione_, orologio);
    Sigle.Associa(dlg);
    dlg.setOwner(owner);
    if (!dlg.ApriArchivio(archivi[static_cast<std::size_t>(nFile)].percorso()) || !dlg.Leggi(id))
        return false;
    // A reference to the dialog's own row: the defaults set below appear in the dialog and reach
    // the table only through Registra. They fill blanks and never replace a stored account or cash
    // box.
    Movimento& m = dlg.Riga();
    if (m.Conto.empty()) {
        // A patient's payment goes to revenue: "R1" where that is a revenue account, else the first
        // revenue account there is; a supplier's to the first account of the list.
        if (m.CodiceCliente >= 0)
            m.Conto = ricavi_.count(kRicavoPredefinito) ? std::string(kRicavoPredefinito) : primoRicavo_;
        else
            m.Conto = SiglaCorrente(&Sigle.Conti);
    }
    if (!m.CassaBanca) m.CassaBanca = NumeroCassa(SiglaCorrente(&Sigle.Casse));
    if (!ui::dialogs().run(dlg) || !dlg.Registra()) {
        dlg.Annulla();
        return false;
    }
    dopoModifica(id);
    return true;
}

void TPrimaNota::dopoModifica(std::int32_t id)
{
    // A correction can change the date, the amount or the account, so lines, order and balances
    // are all rebuilt. The result of the search that follows is ignored, as the movement may no
    // longer fall within the period or the filter.
    Avvia();
    (void)Righe.locate("ID", {report::Value{std::int64_t{id}}});
}

} // namespace clinora::summaries
