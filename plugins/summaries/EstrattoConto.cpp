/*
 * Builds the running-balance statement of one account from the journal tables of the ticked
 * archives. Avvia drives it: it reloads the opening amounts, puts down the carried-forward row,
 * and completes its balance with the grouped sums that ApriRiporti leaves in gruppi_ and
 * LeggiRiporti consumes. It then appends the period's rows through the cursor that ApriArchivio
 * leaves in query_ and LeggiArchivio drains. CalcolaSaldi comes last, since it needs the rows of
 * all archives in date order with the carried-forward row on top. codice_ must be set before the
 * reading steps, which select or sign movements by it.
 */
#include "plugins/summaries/EstrattoConto.h"

#include "plugins/common/PagamentoFornitore.h"
#include "plugins/summaries/SaldiCassaBanca.h"
#include "plugins/summaries/SaldiIniziali.h"
#include "plugins/summaries/TabelleArchivio.h"
#include "plugins/summaries/TipiMovimento.h"

#include "platform/engine/Record.h"

namespace clinora::summaries {

namespace {

using report::FieldDef;
using report::FieldType;
using report::MemTable;
using report::Money;

// The kinds a statement lists: a patient's payment, an expense, a receipt, a transfer, a supplier's
// payment.
constexpr const char* kTipiEstratto = "Tipo IN (0, 3, 4, 5, 8)";
// Shared by the column's definition and the cuts in LeggiArchivio, so the text and the field keep
// the same width.
constexpr int kCampoDescrizione = 100;

// Strips blanks at both ends but no tabs; a string of blanks only becomes empty. The codes need it
// before they are read as numbers, and so do descriptions built with missing names.
std::string senzaSpazi(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    return s;
}

// What a movement of the account brings in (positive) or takes out: a transfer out of the account when
// the account is its "Cassa Banca", in otherwise; receipts and patients' payments in, unless negative
// (a refund); expenses and suppliers' payments out, unless negative.
Money versoIlConto(int tipo, bool daQuestoConto, Money a)
{
    // A transfer of 100 from account 1 to account 2 gives -100 on the statement of 1 and +100 on
    // that of 2, out of the same stored row.
    if (tipo == kGiroconto) return daQuestoConto ? -a : a;
    if (tipo == kPagamentoCliente || tipo == kEntrata) return a;
    // An expense of 50 gives -50; one stored as -20 gives +20 and so ends up among the receipts.
    return -a;
}

// One letter holds for all the opening amounts; whatever isEuro does not accept counts as 'L'.
char letteraValuta(const SaldiMemorizzati& memorizzati)
{
    return report::TEuroFieldCvt::isEuro(memorizzati.Valuta()) ? 'E' : 'L';
}

} // namespace

TEstrattoConto::TEstrattoConto(engine::Session& sessione, TDatiGenForm& periodo,
                               const report::TEuroFieldCvt& convertitore)
    : dxMemData1({{"Data", FieldType::Date},
                  {"Descrizione", FieldType::Text, kCampoDescrizione},
                  {"Entrata", FieldType::Money},
                  {"Uscita", FieldType::Money},
                  {"Saldo", FieldType::Money},
                  {"nFile", FieldType::Integer},
                  {"ID", FieldType::Integer},
                  {"Valuta", FieldType::Text, 1}}),
      dxMemData2({{"Descrizione", FieldType::Text, 20}, {"Importo", FieldType::Money}}),
      dxMemData3(
          {{"Descrizione", FieldType::Text, 60}, {"DataI", FieldType::Date}, {"DataF", FieldType::Date}}),
      dxMemData4({{"CassaBanca", FieldType::Text, 20},
                  {"Descrizione", FieldType::Text, 30},
                  {"SInizioAnno", FieldType::Money},
                  {"Valuta", FieldType::Text, 1}}),
      sessione_(sessione), periodo_(periodo), convertitore_(convertitore)
{
    // The accounts are read once, here. CaricaSaldi walks this list, so it has to come after the
    // loop.
    for (const auto& [codice, descrizione] :
         periodo_.IniSetup.FilePer("Fatture").entries("Descrizione casse"))
        VociConti.push_back(codice + "=" + descrizione);
    // With no account the choice stays -1, which CodiceScelto turns into nullopt and Avvia into a
    // status text.
    if (!VociConti.empty()) ComboBoxConti = 0;
    CaricaSaldi();
}

std::optional<int> TEstrattoConto::CodiceScelto() const
{
    if (ComboBoxConti < 0 || ComboBoxConti >= static_cast<int>(VociConti.size())) return std::nullopt;
    const std::string& voce = VociConti[static_cast<std::size_t>(ComboBoxConti)];
    // The code is what precedes the first '=', or the whole entry when there is none: "1 =Cassa"
    // is trimmed to "1" before the conversion.
    return NumeroCassa(senzaSpazi(voce.substr(0, voce.find('='))));
}

std::string TEstrattoConto::DescrizioneScelta() const
{
    if (ComboBoxConti < 0 || ComboBoxConti >= static_cast<int>(VociConti.size())) return {};
    const std::string& voce = VociConti[static_cast<std::size_t>(ComboBoxConti)];
    const std::size_t uguale = voce.find('=');
    // Only the first '=' separates, so "2=Banca=Nord" gives "Banca=Nord". An entry without one has
    // no description.
    return uguale == std::string::npos ? std::string() : voce.substr(uguale + 1);
}

char TEstrattoConto::ValutaSaldi() const
{
    return letteraValuta(SaldiMemorizzati(periodo_));
}

// Rebuilds the rows from the settings, so edits made to the table but not stored are lost. The
// amount is looked up by the description cut to 30 characters, not by the account's code.
void TEstrattoConto::CaricaSaldi()
{
    dxMemData4.emptyTable();
    const SaldiMemorizzati memorizzati(periodo_);
    const std::string valuta(1, letteraValuta(memorizzati));
    for (const std::string& voce : VociConti) {
        const std::size_t uguale = voce.find('=');
        const std::string descrizione =
            Caratteri(uguale == std::string::npos ? std::string() : voce.substr(uguale + 1), 0, 30);
        dxMemData4.append();
        dxMemData4.set("CassaBanca", Caratteri(voce.substr(0, uguale), 0, 20));
        dxMemData4.set("Descrizione", descrizione);
        dxMemData4.set("SInizioAnno", memorizzati.Saldo(descrizione));
        dxMemData4.set("Valuta", valuta);
        dxMemData4.post();
    }
    dxMemData4.first();
}

// Relies on codice_ and on rows already loaded by CaricaSaldi. An account without a row, or with a
// blank amount, opens at zero.
Money TEstrattoConto::saldoIniziale() const
{
    const int riga = dxMemData4.find("CassaBanca", {report::Value{std::to_string(codice_)}});
    if (riga < 0) return {};
    const report::Value v = dxMemData4.valueAt(riga, dxMemData4.fieldIndex("SInizioAnno"));
    const auto* importo = std::get_if<Money>(&v);
    return importo ? convertitore_.ConvertiSingolPrezzo(
                         *importo, dxMemData4.textAt(riga, dxMemData4.fieldIndex("Valuta")))
                   : Money{};
}

bool TEstrattoConto::Avvia()
{
    ui::WaitCursor attesa;
    ControlliSospesi sospesi(dxMemData1);
    CaricaSaldi();
    // Drops the order of a previous run, so that first() further on reaches the carried-forward
    // row, which is appended first.
    dxMemData1.clearSort();
    dxMemData1.emptyTable();
    query_.reset();
    Saltati.clear();
    TestoStato.clear();
    const Date inizio = periodo_.Inizio();
    // Going through sys_days lets the step cross months and years: a period from 1 January gives
    // 31 December of the year before.
    const Date vigilia{std::chrono::sys_days(inizio) - std::chrono::days(1)};

    dxMemData3.emptyTable();
    dxMemData3.append();
    dxMemData3.set("Descrizione", Caratteri(DescrizioneScelta(), 0, 60));
    dxMemData3.set("DataI", inizio);
    dxMemData3.set("DataF", periodo_.Fine());
    dxMemData3.post();

    dxMemData1.append();
    // The day before the period is earlier than any movement listed, which keeps this row on top
    // after the sort; CalcolaSaldi takes its starting balance from there.
    dxMemData1.set("Data", vigilia);
    dxMemData1.set("Descrizione", std::string(kRiporto));
    dxMemData1.set("Valuta", std::string(1, convertitore_.GetSiglaCurFormat()));
    dxMemData1.post();

    bool ok = true;
    const auto codice = CodiceScelto();
    // Without a usable code nothing is read and the result is still true; only a failed
    // carried-forward sum gives false.
    if (!codice) {
        TestoStato = VociConti.empty() ? "Nessuna cassa o banca in [Descrizione casse]"
                                       : "La cassa o banca scelta non ha un codice numerico";
    } else {
        codice_ = *codice;
        const auto& archivi = periodo_.Archivi();
        // One opening date for every archive: the reminder, when due, comes once and before any is read.
        const Date dal = DataSaldiIniziali(periodo_, dxMemData4, ValutaSaldi(), owner);
        CaricaSaldi(); // the dialog may have stored new amounts
        // With opening balances at 1 March and a period from 1 January the row's balance stays
        // blank, and the running balance starts from zero.
        if (dal > inizio) {
            // No carried-forward can be told from a later opening balance: said in the row and the status.
            const std::string avviso = "saldi iniziali al " + TestoData(dal) + ", dopo l'inizio del periodo";
            dxMemData1.first();
            dxMemData1.edit();
            dxMemData1.set("Descrizione", std::string(kRiporto) + " non calcolato: " + avviso);
            dxMemData1.post();
            TestoStato = "Riporto iniziale non calcolato: " + avviso;
        } else {
            // The opening amount enters once, outside the loop, and each archive adds its own
            // movements to it. When the opening date is the period's first day, the span up to the
            // day before holds no day and the opening amount is carried as it is.
            Money saldo = saldoIniziale();
            for (std::size_t i = 0; i < archivi.size() && ok; ++i) {
                if (!archivi[i].spuntato) continue;
                ok = ApriRiporti(static_cast<int>(i), dal);
                if (ok) LeggiRiporti(saldo);
            }
            dxMemData1.first();
            dxMemData1.edit();
            dxMemData1.set("Saldo", saldo);
            dxMemData1.post();
        }
        // Does not run after a failed carried-forward sum. A failure here is milder: the archive
        // goes into Saltati and the next one is read.
        for (std::size_t i = 0; i < archivi.size() && ok; ++i) {
            if (!archivi[i].spuntato) continue;
            if (ApriArchivio(static_cast<int>(i)))
                LeggiArchivio(static_cast<int>(i));
            else
                Saltati.push_back(archivi[i].percorso());
        }
        query_.reset();
    }
    // Archives are appended one after the other, so their dates interleave only after this sort.
    // It must precede CalcolaSaldi, whose balance follows the order of the rows.
    dxMemData1.sortBy("Data;Descrizione");
    CalcolaSaldi();
    dxMemData1.first();
    const std::string saltati = TestoArchiviSaltati(Saltati);
    // Joins the two texts with "; " only when both are there, so a lone one carries no separator.
    TestoStato = TestoStato.empty() ? saltati : saltati.empty() ? TestoStato : TestoStato + "; " + saltati;
    return ok;
}

// Fills gruppi_ with the archive's sums from the opening date to the day before the period. On
// failure it empties them again, so that a partial result never reaches the balance.
bool TEstrattoConto::ApriRiporti(int indice, Date dal)
{
    const std::string tabella =
        TabellaCompagna(periodo_.Archivi()[static_cast<std::size_t>(indice)].percorso(), "contab");
    const Date vigilia{std::chrono::sys_days(periodo_.Inizio()) - std::chrono::days(1)};
    FiltroPrimaNota filtro; // every kind a statement lists, this account
    filtro.Cassa = std::to_string(codice_);
    if (!LeggiGruppiRiporti(sessione_, tabella, filtro, dal, vigilia, &gruppi_)) {
        ui::messageBox("Impossibile calcolare il riporto iniziale di " + tabella + "\n" +
                           ErroreMotore(engine::lastError().code),
                       "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
        gruppi_.clear();
        return false;
    }
    return true;
}

// Each group is converted before it is added, since groups may differ in currency. From an opening
// 100, receipts of 50 and expenses of 30 leave 120. In a group of transfers, a "Cassa Banca" other
// than this account means money coming in.
void TEstrattoConto::LeggiRiporti(Money& saldo)
{
    const std::string conto = std::to_string(codice_);
    for (const GruppoRiporti& g : gruppi_)
        saldo +=
            versoIlConto(g.tipo, g.cassa == conto, convertitore_.ConvertiSingolPrezzo(g.importo, g.valuta));
    gruppi_.clear();
}

bool TEstrattoConto::ApriArchivio(int indice)
{
    query_.reset();
    const std::string archivio = periodo_.Archivi()[static_cast<std::size_t>(indice)].percorso();
    // The name from the first registry row of the code: two rows sharing it never list a movement twice.
    const std::string anagrafica = NomeSql(archivio);
    // The left join keeps movements that have no registry row, such as expenses without a client
    // code. The aliases keep the registry's names apart from the columns brought by a.*. The
    // account is bound twice because a transfer touches it from either side.
    const engine::Result r = sessione_.executeDirect(
        "SELECT a.*, o.Cognome AS Cognome_1, o.Nome AS Nome_1 FROM " +
            NomeSql(TabellaCompagna(archivio, "contab")) + " a LEFT JOIN " + anagrafica +
            " o ON o.rowid = (SELECT MIN(p.rowid) FROM " + anagrafica +
            " p WHERE p.\"Codice Cliente\" = a.\"Codice Cliente\") WHERE a." + kTipiEstratto +
            " AND a.Data BETWEEN ? AND ? AND (a.\"Cassa Banca\" = ? OR a.\"Banca di giro\" = ?) ORDER BY "
            "a.Data",
        {engine::Value{GiornoMotore(periodo_.Inizio())}, engine::Value{GiornoMotore(periodo_.Fine())},
         engine::Value{std::int64_t{codice_}}, engine::Value{std::int64_t{codice_}}},
        &query_);
    // A null cursor makes LeggiArchivio return at once; no box is shown, as the caller lists the
    // archive among the skipped.
    if (r != engine::rc::Ok) query_.reset();
    return r == engine::rc::Ok;
}

void TEstrattoConto::LeggiArchivio(int indice)
{
    if (!query_) return;
    engine::Record rec = query_->makeRecord();
    const auto campo = [&](const char* nome) { return rec.fieldNumber(nome); };
    // Column numbers are looked up once, as all the rows of the cursor share one layout.
    const int cCognome = campo("Cognome_1"), cNome = campo("Nome_1"), cData = campo("Data"),
              cDescrizione = campo("Descrizione"), cAuto = campo("Auto"), cValuta = campo("Valuta"),
              cTipo = campo("Tipo"), cCassa = campo("Cassa Banca");
    while (query_->next(&rec) == engine::rc::Ok) {
        const auto data = DataDi(rec, cData);
        dxMemData1.append();
        dxMemData1.set("Data", data ? report::Value{*data} : report::Value{});
        // The name takes only the room the description leaves, so a description of 100 characters
        // shows none. With both names missing, "Affitto" followed by two blanks is trimmed back to
        // "Affitto".
        dxMemData1.set("Descrizione",
                       senzaSpazi(Caratteri(Caratteri(TestoDi(rec, cDescrizione), 0, kCampoDescrizione) +
                                                " " + TestoDi(rec, cCognome) + " " + TestoDi(rec, cNome),
                                            0, kCampoDescrizione)));
        dxMemData1.set("nFile", std::int64_t{indice});
        dxMemData1.set("ID", std::int64_t{InteroDi(rec, cAuto)});
        const std::string valuta = TestoDi(rec, cValuta);
        // A row without a currency counts as 'L', so the later conversion has a letter to work on.
        dxMemData1.set("Valuta", valuta.empty() ? std::string("L") : valuta);
        // A missing column or a blank field must not pass for this account, even when its code is
        // 0.
        const bool daQuestoConto = cCassa > 0 && !rec.isBlank(cCassa) && InteroDi(rec, cCassa) == codice_;
        const Money verso = versoIlConto(InteroDi(rec, cTipo), daQuestoConto, plugins::TotaleRiga(rec));
        // The sign chooses the column and the amount is stored positive, still in the row's own
        // currency. A zero movement leaves both blank.
        if (verso > Money{})
            dxMemData1.set("Entrata", verso);
        else if (verso < Money{})
            dxMemData1.set("Uscita", -verso);
        dxMemData1.post();
    }
    query_.reset();
}

// Starts from the balance of the first row and rewrites each row's own: 120 carried, 30 in and 50
// out give 120, 150 and 100. The chart's two sums leave the carried amount out.
void TEstrattoConto::CalcolaSaldi()
{
    ControlliSospesi sospesi(dxMemData2);
    dxMemData2.emptyTable();
    Money entrate, uscite;
    Money b;
    const int cEntrata = dxMemData1.fieldIndex("Entrata"), cUscita = dxMemData1.fieldIndex("Uscita"),
              cSaldo = dxMemData1.fieldIndex("Saldo"), cValuta = dxMemData1.fieldIndex("Valuta");
    // A blank field holds no Money and counts as zero, as both columns do on the carried-forward
    // row.
    const auto importo = [&](int pos, int campo) {
        const report::Value v = dxMemData1.valueAt(pos, campo);
        const auto* m = std::get_if<Money>(&v);
        return m ? *m : Money{};
    };
    if (!dxMemData1.isEmpty()) b = importo(0, cSaldo);
    for (int pos = 0; pos < dxMemData1.recordCount(); ++pos) {
        const std::string valuta = dxMemData1.textAt(pos, cValuta);
        const Money entrata = importo(pos, cEntrata), uscita = importo(pos, cUscita);
        dxMemData1.moveTo(pos);
        dxMemData1.edit();
        // At most one of the two columns is filled per row, so testing them in turn loses nothing.
        // Conversion precedes the sums because rows may be in different currencies.
        if (!entrata.isZero()) {
            const Money c = convertitore_.ConvertiSingolPrezzo(entrata, valuta);
            entrate += c;
            b += c;
        } else if (!uscita.isZero()) {
            const Money c = convertitore_.ConvertiSingolPrezzo(uscita, valuta);
            uscite += c;
            b -= c;
        }
        // The balance is not among the sort keys, so posting it does not change the order this
        // loop walks by position.
        dxMemData1.set(cSaldo, b);
        dxMemData1.post();
    }
    // Both rows are written even at zero, so the chart has its two entries for an empty period
    // too.
    for (const auto& [descrizione, somma] : {std::pair{"Entrate", entrate}, std::pair{"Uscite", uscite}}) {
        dxMemData2.append();
        dxMemData2.set("Descrizione", std::string(descrizione));
        dxMemData2.set("Importo", somma);
        dxMemData2.post();
    }
    dxMemData2.first();
}

} // namespace clinora::summaries
