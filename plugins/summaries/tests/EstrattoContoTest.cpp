// The account statement over a practice of three archives: the carried-forward row, the signs of each
// kind, the running balance and the chart, the opening date asked once, a later opening date told, and
// the window the plug-in opens for "Estratto Conto".
#include "plugins/summaries/EstrattoConto.h"
#include "plugins/summaries/SaldiIniziali.h"
#include "plugins/summaries/tests/MovimentiFixture.h"
#include "plugins/summaries/views/EstrattoContoFrm.h"
#include "plugins/summaries/views/Riepiloghi.h"

#include "platform/report/views/SummaryGrid.h"
#include "platform/ui/Dialogs.h"

#include <QChart>
#include <QComboBox>

namespace clinora::summaries::test {

namespace {

// The file numbers are the positions that Spunta takes, and the account numbers are the values of
// ComboBoxConti. The text must end with a newline, since saldi appends the opening balance section
// straight after it.
constexpr const char* kIni = "[Valuta]\nlire=0\n[File]\n0=ROSSI.db\n1=VERDI.db\n2=BIANCHI.db\n"
                             "[Descrizione casse]\n0=Cassa\n1=Banca\n";

// Fixture whose settings can be rewritten in the middle of a test. The movements live in the
// archives, so they outlast a call to saldi, while the period, the ticks and the chosen account
// start afresh.
class Estratto : public Pratica
{
protected:
    void SetUp() override
    {
        Pratica::SetUp();
        for (const char* nome : {"ROSSI.db", "VERDI.db", "BIANCHI.db"})
            creaTabella(archivio(nome), dbkit::test::kAnagraficaAttesa);
        // Must come last: this call creates the period and the statement that the tests use.
        saldi("Data=01/01/2026\nValuta=E\nCassa=1000\nBanca=250,5\n");
    }
    void TearDown() override
    {
        // The statement goes first because it was built on the base fixture's session and period.
        estratto_.reset();
        Pratica::TearDown();
    }

    // The settings with these opening balances, the period March 2026, only ROSSI ticked.
    void saldi(const std::string& sezione)
    {
        // Released from the dependent object down: the statement was built on the period, so it
        // cannot outlive it.
        estratto_.reset();
        registro_.reset();
        periodo_.reset();
        // Written before the period object is made, so that the new object starts from these
        // settings.
        prova::scrivi(host_ / "ordiva.ini", std::string(kIni) + "[Saldo Iniziale]\n" + sezione);
        // Today is pinned to 15 March 2026, so whether an opening date is old enough for the
        // reminder does not depend on the day the tests run.
        periodo_ = std::make_unique<TDatiGenForm>(
            true, TDatiGenForm::Ambiente{[] { return d(15, 3, 2026); }, {host_, tmp_.path()}});
        periodo_->ImpostaPeriodo(d(1, 3, 2026), d(31, 3, 2026));
        // A test that needs other archives has to tick them after its last call to saldi, because
        // the ticks are set again here.
        periodo_->Spunta(1, false);
        periodo_->Spunta(2, false);
        estratto_ = std::make_unique<TEstrattoConto>(*sessione_, *periodo_, convertitore_);
    }

    // One statement row as text. Equality covers all five fields, and the stream operator lets a
    // failed comparison print readable rows.
    struct Vista
    {
        std::string data, descrizione, entrata, uscita, saldo;
        friend bool operator==(const Vista&, const Vista&) = default;
        friend std::ostream& operator<<(std::ostream& o, const Vista& v)
        {
            return o << v.data << " | " << v.descrizione << " | " << v.entrata << " | " << v.uscita << " | "
                     << v.saldo;
        }
    };
    // The statement's rows as plain texts (amounts as stored in the row, 4 places dropped to 2).
    std::vector<Vista> righe() const
    {
        // Reads by position, so the table's current row stays where it was.
        std::vector<Vista> out;
        const report::MemTable& t = estratto_->dxMemData1;
        // A cell that holds no amount gives an empty text, which keeps a blank credit or debit
        // distinct from 0.00.
        const auto importo = [&](int pos, const char* campo) {
            const report::Value v = t.valueAt(pos, t.fieldIndex(campo));
            const auto* m = std::get_if<Money>(&v);
            return m ? m->toPlainText(2) : std::string();
        };
        // The first five characters of the date are day and month, so 28/02/2026 becomes 28/02.
        for (int pos = 0; pos < t.recordCount(); ++pos)
            out.push_back({t.textAt(pos, t.fieldIndex("Data")).substr(0, 5),
                           t.textAt(pos, t.fieldIndex("Descrizione")), importo(pos, "Entrata"),
                           importo(pos, "Uscita"), importo(pos, "Saldo")});
        return out;
    }
    Money grafico(int riga) const
    {
        // Column 1 of the chart table holds the amount; row 0 is the money in and row 1 the money
        // out. A cell without an amount reads as a default Money.
        const report::Value v = estratto_->dxMemData2.valueAt(riga, 1);
        const auto* m = std::get_if<Money>(&v);
        return m ? *m : Money{};
    }

    report::TEuroFieldCvt convertitore_;
    std::unique_ptr<TEstrattoConto> estratto_;
};

} // namespace

TEST_F(Estratto, TheCarryIsTheOpeningBalanceOnceAndEveryArchivesEarlierMovements)
{
    // The fields are kind, date, amount, account, the other account of a transfer, description and
    // currency. The carry is 1000 + 100 = 1100: the December movement is older than the opening
    // date and the 900 belongs to account 1. The 40 of March then brings the balance to 1140.
    scrivi("ROSSI.db", {kEntrata, d(10, 2, 2026), 100, 0, std::nullopt, "febbraio"});
    scrivi("ROSSI.db", {kEntrata, d(31, 12, 2025), 7000, 0, std::nullopt, "prima dei saldi"});
    scrivi("ROSSI.db", {kEntrata, d(5, 3, 2026), 40, 0, std::nullopt, "marzo"});
    scrivi("ROSSI.db", {kEntrata, d(6, 3, 2026), 900, 1, std::nullopt, "altra banca"});
    ASSERT_TRUE(estratto_->Avvia());
    EXPECT_EQ(righe(), (std::vector<Vista>{{"28/02", "Riporto iniziale", "", "", "1100.00"},
                                           {"05/03", "marzo", "40.00", "", "1140.00"}}));
    EXPECT_EQ(estratto_->dxMemData3.text("Descrizione"), "Cassa");

    // two archives with 50 each before the period: the opening amount once, plus 100
    saldi("Data=01/01/2026\nValuta=E\nCassa=1000\n");
    // The rewrite left ROSSI ticked alone, so the ticks are swapped to the two other archives.
    // Adding the opening 1000 once per archive would give 2100 here.
    periodo_->Spunta(0, false);
    periodo_->Spunta(1, true);
    periodo_->Spunta(2, true);
    scrivi("VERDI.db", {kEntrata, d(3, 1, 2026), 50});
    scrivi("BIANCHI.db", {kEntrata, d(4, 1, 2026), 50});
    ASSERT_TRUE(estratto_->Avvia());
    EXPECT_EQ(righe().at(0).saldo, "1100.00");

    // a period opening on the opening date: the opening amount alone; lire stored, euro shown
    saldi("Data=01/03/2026\nValuta=L\nCassa=1936270\n");
    // 1936270 lire / 1936.27 = 1000 euro. The February movement in ROSSI.db precedes the new
    // opening date and no longer counts.
    ASSERT_TRUE(estratto_->Avvia());
    EXPECT_EQ(righe().at(0).saldo, "1000.00");
}

TEST_F(Estratto, EachKindCountsInOrOutOfTheChosenAccount)
{
    // A transfer leaves account 0 for account 1, so it is a debit in the first statement and a
    // credit in the second.
    scrivi("ROSSI.db", {kGiroconto, d(2, 3, 2026), 200, 0, 1, "giroconto"});
    // A negative amount of an incoming kind is shown as a positive debit of 30.
    scrivi("ROSSI.db", {0, d(3, 3, 2026), -30, 0, std::nullopt, "rimborso"});
    scrivi("ROSSI.db", {kUscita, d(4, 3, 2026), 40, 0, std::nullopt, "affitto"});
    scrivi("ROSSI.db", {8, d(5, 3, 2026), 60, 0, std::nullopt, "fornitore"});
    // A zero amount still gets its row, with both columns blank and the balance unchanged.
    scrivi("ROSSI.db", {kEntrata, d(6, 3, 2026), 0, 0, std::nullopt, "zero"});
    // The row keeps the stored 193627 lire, but the balance grows by their value in euro: 670 +
    // 100 = 770.
    scrivi("ROSSI.db", {kEntrata, d(7, 3, 2026), 193627, 0, std::nullopt, "in lire", "L"});
    // This kind touches no account, so it must appear neither in the rows nor in the balance.
    scrivi("ROSSI.db", {kNoCassa, d(8, 3, 2026), 5, 0, std::nullopt, "senza cassa"});
    saldi("Data=01/01/2026\nValuta=E\nCassa=1000\nBanca=250,5\n");
    ASSERT_TRUE(estratto_->Avvia());
    EXPECT_EQ(righe(), (std::vector<Vista>{{"28/02", "Riporto iniziale", "", "", "1000.00"},
                                           {"02/03", "giroconto", "", "200.00", "800.00"},
                                           {"03/03", "rimborso", "", "30.00", "770.00"},
                                           {"04/03", "affitto", "", "40.00", "730.00"},
                                           {"05/03", "fornitore", "", "60.00", "670.00"},
                                           {"06/03", "zero", "", "", "670.00"},
                                           {"07/03", "in lire", "193627.00", "", "770.00"}}));
    EXPECT_EQ(estratto_->dxMemData2.textAt(0, 0), "Entrate");
    // The chart is in euro and leaves out the carry: 100 came in and 200 + 30 + 40 + 60 = 330 went
    // out. The refund adds to the money out and does not lower the money in.
    EXPECT_EQ(grafico(0), Money::whole(100));
    EXPECT_EQ(estratto_->dxMemData2.textAt(1, 0), "Uscite");
    EXPECT_EQ(grafico(1), Money::whole(330));

    // the same transfer seen from the bank: a credit
    estratto_->ComboBoxConti = 1;
    ASSERT_TRUE(estratto_->Avvia());
    // The transfer is the one movement that touches the bank, so 250.50 + 200 = 450.50.
    EXPECT_EQ(righe(), (std::vector<Vista>{{"28/02", "Riporto iniziale", "", "", "250.50"},
                                           {"02/03", "giroconto", "200.00", "", "450.50"}}));
    EXPECT_EQ(estratto_->dxMemData3.text("Descrizione"), "Banca");
}

TEST_F(Estratto, AmountsAddUpInFixedPointWithNoFloatRemainder)
{
    // 0.1 has no exact binary form, and adding ten of them as doubles gives slightly less than 1.
    saldi("Data=01/01/2026\nValuta=E\nCassa=0,1\n");
    for (int i = 0; i < 10; ++i)
        scrivi("ROSSI.db", {kEntrata, d(1 + i, 2, 2026), 0.1});
    for (int i = 0; i < 3; ++i)
        scrivi("ROSSI.db", {kUscita, d(2 + i, 3, 2026), 0.1});
    ASSERT_TRUE(estratto_->Avvia());
    const report::MemTable& t = estratto_->dxMemData1;
    // Money counts in ten-thousandths: 0.1 + 10 x 0.1 = 1.1 is 11000 units. Row 3 is the last of
    // the three debits, 1.1 - 0.3 = 0.8, or 8000 units.
    EXPECT_EQ(t.valueAt(0, t.fieldIndex("Saldo")), report::Value{Money::fromUnits(11000)});
    EXPECT_EQ(t.valueAt(3, t.fieldIndex("Saldo")), report::Value{Money::fromUnits(8000)});
    EXPECT_EQ(grafico(1), Money::fromUnits(3000));
}

TEST_F(Estratto, TheRowNamesThePatientOnceAndKeepsToTheFieldsWidth)
{
    anagrafica("ROSSI.db", 7, "BIANCHI", "ANNA");
    anagrafica("ROSSI.db", 7, "BIANCHI", "ANNA MARIA"); // two registry rows share the code
    // The movements are appended through a cursor because they need a registry code, which the
    // scrivi calls in these tests do not give.
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(sessione_->openTable(contab("ROSSI.db"), &c), 0);
    // The short text leaves room for the patient's name. The 120 letters overrun the 100 that the
    // row keeps, so there the name is cut off entirely.
    for (const std::string& descrizione : {std::string("Seduta"), std::string(120, 'x')}) {
        engine::Record r = c->makeRecord();
        Movimento m;
        m.CodiceCliente = 7;
        m.Tipo = 0;
        m.Data = d(9, 3, 2026);
        m.Importo = euro(80);
        m.CassaBanca = 0;
        m.Descrizione = descrizione;
        m.Valuta = "E";
        ASSERT_TRUE(ScriviMovimento(m, r));
        ASSERT_EQ(c->append(r), 0) << engine::lastError().text;
    }
    ASSERT_TRUE(estratto_->Avvia());
    const auto r = righe();
    // The carry and two movements. Pairing each movement with both registry rows of code 7 would
    // list it twice.
    ASSERT_EQ(r.size(), 3u) << "each movement once";
    // Of the two registry rows the name comes from the one added first.
    EXPECT_EQ(r[1].descrizione, "Seduta BIANCHI ANNA");
    EXPECT_EQ(r[2].descrizione, std::string(100, 'x'));
    // 1000 + 80 + 80: the second registry row does not count a movement again.
    EXPECT_EQ(r[2].saldo, "1160.00");
}

TEST_F(Estratto, TheReminderComesOnceForAllTheArchivesBeforeAnyIsRead)
{
    // The opening date is exactly one year before the pinned today, and that is already enough to
    // bring up the reminder.
    saldi("Data=15/03/2025\nValuta=E\nCassa=1000\n");
    for (int i = 0; i < 3; ++i)
        periodo_->Spunta(i, true);
    for (const char* nome : {"ROSSI.db", "VERDI.db", "BIANCHI.db"})
        scrivi(nome, {kEntrata, d(1, 6, 2025), 10});
    int promemoria = 0;
    // Answering no keeps the old opening date, and the statement goes on from it: 1000 + 3 x 10 =
    // 1030.
    ui::ScopedDialog<TMsgSaldiDlg1> r([&](TMsgSaldiDlg1&) {
        ++promemoria;
        return false;
    });
    ASSERT_TRUE(estratto_->Avvia());
    EXPECT_EQ(promemoria, 1);
    EXPECT_EQ(righe().at(0).saldo, "1030.00") << "every archive from the one date";

    // confirmed: the dialog's new date and amount are what the statement starts from
    ui::ScopedDialog<TMsgSaldiDlg1> ok([&](TMsgSaldiDlg1&) {
        ++promemoria;
        return true;
    });
    ui::ScopedDialog<TSaldiInizialiDlg> dialogo([](TSaldiInizialiDlg& l) {
        l.Data = d(1, 1, 2026);
        l.Righe[0].importo = Money::whole(2000);
        return l.Ok();
    });
    ASSERT_TRUE(estratto_->Avvia());
    // Declining the first time did not silence the reminder, so the second run brings it up again.
    EXPECT_EQ(promemoria, 2);
    // The movements of June 2025 now precede the opening date of 1 January 2026, so the new amount
    // stands alone.
    EXPECT_EQ(righe().at(0).saldo, "2000.00");
}

TEST_F(Estratto, AnOpeningDateAfterThePeriodsStartIsToldAndNoCarryIsMadeUp)
{
    // The period opens on 1 March, nine days before the balances are known, so there is no amount
    // to carry to its start.
    saldi("Data=10/03/2026\nValuta=E\nCassa=1000\n");
    scrivi("ROSSI.db", {kEntrata, d(12, 3, 2026), 40});
    ASSERT_TRUE(estratto_->Avvia());
    const auto r = righe();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].descrizione,
              "Riporto iniziale non calcolato: saldi iniziali al 10/03/2026, dopo l'inizio del periodo");
    EXPECT_EQ(estratto_->TestoStato,
              "Riporto iniziale non calcolato: saldi iniziali al 10/03/2026, dopo l'inizio del periodo");
    // With no carry the running balance starts from zero, and the opening 1000 is not added.
    EXPECT_EQ(r[1].saldo, "40.00");
}

TEST_F(Estratto, AnUnreadableArchiveStopsTheCarryAndIsTold)
{
    periodo_->Spunta(1, true);
    // VERDI stays ticked while its movements file is gone, so the run meets an archive it cannot
    // read.
    fs::remove(contab("VERDI.db"));
    scrivi("ROSSI.db", {kEntrata, d(5, 3, 2026), 40});
    // The opening date is 1 January, so the carry needs both archives. A partial sum would be a
    // wrong balance, and the run stops with one message.
    EXPECT_FALSE(estratto_->Avvia());
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(ui_.boxes[0].text.find("Impossibile calcolare il riporto iniziale"), std::string::npos);
    EXPECT_EQ(righe().size(), 1u) << "no period row after a carry that could not be made";

    // with no carry to make, the period's unreadable archive is skipped and named in the status
    saldi("Data=10/03/2026\nValuta=E\nCassa=1000\n");
    // Ticked again because saldi made a new period object with ROSSI alone.
    periodo_->Spunta(1, true);
    EXPECT_TRUE(estratto_->Avvia());
    // The note about the missing carry and the movement from ROSSI, which is still read.
    EXPECT_EQ(righe().size(), 2u);
    EXPECT_EQ(estratto_->Saltati, std::vector<std::string>{archivio("VERDI.db")});
    EXPECT_NE(estratto_->TestoStato.find("; Dati parziali: archivio non letto VERDI.db"), std::string::npos)
        << estratto_->TestoStato;
}

TEST_F(Estratto, ThePluginOpensTheStatementWindow)
{
    scrivi("ROSSI.db", {kEntrata, d(5, 3, 2026), 193627, 0, std::nullopt, "in lire", "L"});
    TAmbienteRiepilogo ambiente{*periodo_, *sessione_, nullptr};
    const auto tabella = RiepiloghiDelPlugin();
    ASSERT_TRUE(tabella.count(TagEstrattoConto));
    auto finestra = tabella.at(TagEstrattoConto)(ambiente);
    // The cast to a reference throws if the table makes another kind of window, which fails the
    // test at this point.
    auto& f = dynamic_cast<TEstrattoContoFrm&>(*finestra);
    f.Esegui();
    EXPECT_EQ(f.TipoReport(), "Estratto Conto");
    EXPECT_EQ(f.TitoloGriglia1, "Estratto Conto");
    EXPECT_EQ(f.ComboBoxConti->count(), 2);
    EXPECT_EQ(f.ComboBoxConti->itemText(1), "1=Banca");
    // Columns are looked up by field name, so the checks do not depend on their order in the grid.
    auto& m = f.dxDBGrid1->model();
    EXPECT_EQ(m.caption(m.columnOf("Entrata")), "Credito");
    EXPECT_EQ(m.caption(m.columnOf("Uscita")), "Debito");
    EXPECT_EQ(m.caption(m.columnOf("nFile")), "File");
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.index(1, m.columnOf("Entrata")).data().toString(), "€ 100,00") << "in the display currency";
    // The grid shows a blank debit as a zero amount, although the row itself holds none.
    EXPECT_EQ(m.index(1, m.columnOf("Uscita")).data().toString(), "€ 0");
    EXPECT_EQ(m.index(1, m.columnOf("Saldo")).data().toString(), "€ 1.100,00");
    EXPECT_EQ(f.grafico()->title(), "Entrate Uscite del periodo");

    // a new account runs the statement again
    f.ComboBoxConti->setCurrentIndex(1);
    // No call to Esegui is needed here: changing the selection has already run the statement for
    // the bank, which has no movements, so its opening 250,50 is shown.
    EXPECT_EQ(m.index(0, m.columnOf("Saldo")).data().toString(), "€ 250,50");

    // "Saldi Inizio Anno" edits the statement's opening balances, as stored
    ui::ScopedDialog<TSaldiInizialiDlg> dialogo([](TSaldiInizialiDlg& l) {
        EXPECT_EQ(l.Righe.at(1).importo, Money::fromDouble(250.5));
        l.Righe[1].importo = Money::whole(300);
        return l.Ok();
    });
    // True means that the dialog was confirmed. The test then runs Esegui before it reads the new
    // amount from the grid.
    EXPECT_EQ(f.SaldiIniziali(), std::optional<bool>(true));
    f.Esegui();
    EXPECT_EQ(m.index(0, m.columnOf("Saldo")).data().toString(), "€ 300,00");
}

TEST_F(Estratto, WithNoAccountInTheSettingsNothingIsReadAndTheStatusSaysWhy)
{
    estratto_.reset();
    prova::scrivi(host_ / "ordiva.ini", "[Valuta]\nlire=0\n[File]\n0=ROSSI.db\n");
    // Declared before the statement that is built on it, so it is destroyed after it.
    TDatiGenForm periodo(true, TDatiGenForm::Ambiente{[] { return d(15, 3, 2026); }, {host_, tmp_.path()}});
    scrivi("ROSSI.db", {kEntrata, d(5, 3, 2026), 40});
    TEstrattoConto e(*sessione_, periodo, convertitore_);
    // -1 stands for no account. Having none is not treated as a failure: the run returns true and
    // the reason goes to the status text.
    EXPECT_EQ(e.ComboBoxConti, -1);
    EXPECT_TRUE(e.Avvia());
    EXPECT_EQ(e.dxMemData1.recordCount(), 1);
    EXPECT_EQ(e.TestoStato, "Nessuna cassa o banca in [Descrizione casse]");
}

} // namespace clinora::summaries::test
