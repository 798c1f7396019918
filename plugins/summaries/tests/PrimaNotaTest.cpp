// The cash and bank journal over a practice: its lines and their signs, the kind and account filter,
// the person's address, the balances with their carried-forward amounts, and the double click into the
// entry dialogs.
#include "plugins/summaries/PrimaNota.h"
#include "plugins/summaries/RegMovDlg.h"
#include "plugins/summaries/RegPagDlg.h"
#include "plugins/summaries/SaldiIniziali.h"
#include "plugins/summaries/tests/MovimentiFixture.h"

#include "platform/ui/Dialogs.h"

#include <filesystem>

namespace clinora::summaries::test {

namespace {

// Movement kinds as stored in the tipo field: the condition test below ties 0 to the clienti box
// and 8 to the fornitori box, while 3, 4 and 5 belong to the generali one.
constexpr int kCliente = 0;
constexpr int kFornitore = 8;

using Campi = std::vector<std::pair<std::string, engine::Value>>;
engine::Value valore(const char* s)
{
    return engine::Value{std::string(s)};
}
// Widens to 64 bits because the engine value is built from std::int64_t; the overload lets a Campi
// list mix numbers and texts through one name.
engine::Value valore(int v)
{
    return engine::Value{std::int64_t{v}};
}

// Journal over three archives, each given a registry table, with the euro as display currency.
// Tests write rows, call Avvia on nota_ and compare its tables as texts. Avvia has to be called
// again after a filter, setting or period changes, because the tables keep the last run's rows.
class Giornale : public Pratica
{
protected:
    void SetUp() override
    {
        // The base comes first: sessione_, periodo_ and the archive paths used below are its
        // members.
        Pratica::SetUp();
        for (const char* nome : {"ROSSI.db", "VERDI.db", "BIANCHI.db"})
            creaTabella(archivio(nome), dbkit::test::kAnagraficaAttesa);
        convertitore_.SetCurrentFormat(report::TEuroFieldCvt::Valuta::Euro);
        nota_ = std::make_unique<TPrimaNota>(*sessione_, *periodo_, convertitore_);
        // Fills the account and cash lists from the ini; ComboBoxConti and the balance rows depend
        // on them, so a test that rewrites the ini has to load them again.
        nota_->CaricaListe(periodo_->IniSetup);
    }
    void TearDown() override
    {
        // The journal works on the session and period of the base fixture, so it goes before the
        // base takes them down.
        nota_.reset();
        Pratica::TearDown();
    }

    // A row with the fields given by name, beside those of `r`; its Auto.
    std::int32_t scriviCon(const std::string& nome, const Riga& r, const Campi& campi)
    {
        // Works in two passes: scrivi appends the plain row and gives its Auto, then a cursor
        // finds that row again and overwrites the named fields. The checks here are EXPECT ones
        // because ASSERT needs a function returning void.
        const std::int32_t id = scrivi(nome, r);
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(sessione_->openTable(contab(nome), &c), 0);
        engine::Record rec = c->makeRecord();
        while (c->next(&rec) == 0) {
            // Rows are matched by Auto, not by position, so earlier rows of the archive keep their
            // values.
            if (LeggiMovimento(rec).Auto != id) continue;
            for (const auto& [campo, v] : campi)
                EXPECT_EQ(rec.put(rec.fieldNumber(campo), v), 0) << campo;
            EXPECT_EQ(c->modify(rec), 0) << engine::lastError().text;
        }
        return id;
    }
    // The movement of ROSSI.db whose Auto is `id`.
    Movimento movimento(std::int32_t id)
    {
        // Reads the archive's rows again, so a test sees what was stored and not what a dialog
        // still holds.
        for (const Movimento& m : righe("ROSSI.db"))
            if (m.Auto == id) return m;
        // An unknown id gives a default movement, which shows up as a failed comparison in the
        // caller.
        return {};
    }
    // Adds a registry row; the code is not checked for duplicates, and one test uses this to give
    // two people the same code. A failed ASSERT leaves this helper but not the test that called
    // it.
    void persona(const std::string& nome, int codice, const char* cognome, const char* indirizzo)
    {
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(sessione_->openTable(archivio(nome), &c), 0);
        engine::Record r = c->makeRecord();
        r.clear();
        ASSERT_EQ(r.put(r.fieldNumber("Codice Cliente"), engine::Value{std::int64_t{codice}}), 0);
        ASSERT_EQ(r.put(r.fieldNumber("Cognome"), engine::Value{std::string(cognome)}), 0);
        ASSERT_EQ(r.put(r.fieldNumber("Nome"), engine::Value{std::string("Anna")}), 0);
        ASSERT_EQ(r.put(r.fieldNumber("Indirizzo"), engine::Value{std::string(indirizzo)}), 0);
        ASSERT_EQ(c->append(r), 0) << engine::lastError().text;
    }
    // Replaces the whole ini, so the currency, archive, cash and account sections are written
    // again before `aggiunta`, which brings whole sections of its own such as [Saldo Iniziale].
    void impostazioni(const std::string& aggiunta)
    {
        prova::scrivi(
            host_ / "ordiva.ini",
            "[Valuta]\nlire=0\n[File]\n0=ROSSI.db\n1=VERDI.db\n2=BIANCHI.db\n"
            "[Descrizione casse]\n0=Cassa\n1=Banca\n[Conti Costo]\nA1=Affitto\n[Conti ricavo]\nR1=Ricavi\n"
            "[Operatori]\n0=00 - Medico 1\n" +
                aggiunta);
        nota_->CaricaListe(periodo_->IniSetup);
    }

    // The journal's lines as "dd/mm Entrata Uscita CB ID" texts.
    std::vector<std::string> linee()
    {
        std::vector<std::string> out;
        auto& t = nota_->Righe;
        for (int i = 0; i < t.recordCount(); ++i) {
            // Moves the table's current row and leaves it on the last one; a test that reads
            // fields afterwards must position the table itself.
            t.moveTo(i);
            // An amount column with no value leaves two spaces or a space at the edge: "11/03
            // 100,00 0 5" is an outgoing 100 on account 0, and "11/03 100,00  1 5" an incoming one
            // on account 1.
            out.push_back(t.text("Data").substr(0, 5) + " " + t.text("Entrata") + " " + t.text("Uscita") +
                          " " + t.text("CB") + " " + t.text("ID"));
        }
        return out;
    }
    // The balance rows as "Descrizione SIniziale Entrate Uscite STotale".
    std::vector<std::string> saldi()
    {
        // An account without a description gives a text starting with a space. Like linee, this
        // leaves the table on its last row.
        std::vector<std::string> out;
        auto& t = nota_->Saldi.Saldi;
        for (int i = 0; i < t.recordCount(); ++i) {
            t.moveTo(i);
            out.push_back(t.text("Descrizione") + " " + t.text("SIniziale") + " " + t.text("Entrate") + " " +
                          t.text("Uscite") + " " + t.text("STotale"));
        }
        return out;
    }

    // Declared before nota_, which is built with it, so it is also destroyed after it.
    report::TEuroFieldCvt convertitore_;
    std::unique_ptr<TPrimaNota> nota_;
};

} // namespace

TEST_F(Giornale, ATransferIsTwoLinesOfOneMovementAndTheFilterPicksThem)
{
    // The last two values are the account the money leaves, 0, and the one it reaches, 1. The date
    // lies in the fixture's period, 10 to 20 March 2026.
    const std::int32_t id = scrivi("ROSSI.db", {kGiroconto, d(11, 3, 2026), 100, 0, 1});
    const std::string n = std::to_string(id);
    nota_->Avvia();
    // The outgoing side comes first, and both lines carry the same ID. The two balances move by
    // opposite amounts, -100 and +100, so the transfer adds nothing to their sum.
    EXPECT_EQ(linee(), (std::vector<std::string>{"11/03  100,00 0 " + n, "11/03 100,00  1 " + n}));
    EXPECT_EQ(saldi(),
              (std::vector<std::string>{"Cassa 0,00 0,00 100,00 -100,00", "Banca 0,00 100,00 0,00 100,00"}));

    nota_->ComboBoxConti = 2; // "1=Banca"
    nota_->Avvia();
    EXPECT_EQ(linee(), (std::vector<std::string>{"11/03 100,00  1 " + n}));
    // Position 0 stands for all accounts, so account 0 is at position 1. With one account chosen,
    // the transfer shows the side of that account alone, though the same stored row matches both
    // choices.
    nota_->ComboBoxConti = 1;
    nota_->Avvia();
    EXPECT_EQ(linee(), (std::vector<std::string>{"11/03  100,00 0 " + n}));

    nota_->ComboBoxConti = 0;
    // The exclusion works on the kind, so both sides of the transfer go.
    nota_->Filtri.EscludiGiroconti = true;
    nota_->Avvia();
    EXPECT_TRUE(linee().empty());
}

TEST_F(Giornale, ANegativeAmountMovesToTheOtherColumn)
{
    struct Caso
    {
        int tipo;
        double importo;
        const char* atteso; // "Entrata Uscita"
    };
    // Incoming kinds are kCliente and kEntrata, outgoing ones kFornitore and kUscita. A negative
    // amount changes column and loses its sign: -50 from a client is 50,00 under Uscita. Zero
    // changes column too: a client's 0 is under Uscita and a supplier's under Entrata, so an
    // amount must be above zero to stay in its own column.
    const Caso casi[] = {
        {kCliente, -50, " 50,00"}, {kCliente, 30, "30,00 "},    {kCliente, 0, " 0,00"},
        {kEntrata, -5, " 5,00"},   {kFornitore, -20, "20,00 "}, {kFornitore, 0, "0,00 "},
        {kUscita, 40, " 40,00"},   {kUscita, -40, "40,00 "},
    };
    // One day per case, 10 to 17 March, keeps all eight inside the period and in the order of the
    // table.
    int giorno = 10;
    for (const Caso& c : casi)
        scrivi("ROSSI.db", {c.tipo, d(giorno++, 3, 2026), c.importo});
    nota_->Avvia();
    auto& t = nota_->Righe;
    // Stops the test on a wrong count, since the loop uses the row number to index casi.
    ASSERT_EQ(t.recordCount(), static_cast<int>(std::size(casi)));
    for (int i = 0; i < t.recordCount(); ++i) {
        t.moveTo(i);
        EXPECT_EQ(t.text("Entrata") + " " + t.text("Uscita"), casi[i].atteso)
            << casi[i].tipo << " " << casi[i].importo;
    }
}

TEST_F(Giornale, TheConditionFollowsTheBoxesAndBindsTheAccount)
{
    struct Caso
    {
        bool clienti, fornitori, generali, escludi;
        const char* atteso;
    };
    // The generali box brings kinds 3, 4 and 5, and the exclusion takes 5 away from it. With no
    // box ticked the condition is empty, which Avvia must take as "no rows" and not as "no
    // restriction".
    const Caso casi[] = {
        {true, true, true, false, "(tipo = 0 or tipo = 8 or tipo = 3 or tipo = 4 or tipo = 5)"},
        {false, true, true, false, "(tipo = 8 or tipo = 3 or tipo = 4 or tipo = 5)"},
        {true, false, false, false, "(tipo = 0)"},
        {true, true, false, false, "(tipo = 0 or tipo = 8)"},
        {false, false, true, true, "(tipo = 3 or tipo = 4)"},
        {false, false, false, false, ""},
    };
    for (const Caso& c : casi) {
        nota_->Filtri = {c.clienti, c.fornitori, c.generali, c.escludi, ""};
        EXPECT_EQ(nota_->Filtro(), c.atteso);
    }
    // The default filter has the three kind boxes ticked and transfers included, as the expected
    // text shows.
    nota_->Filtri = {};
    nota_->ComboBoxConti = 2;
    // The account is compared with both account fields, so a transfer is found from either side.
    // That takes two placeholders, and the same choice is bound twice.
    EXPECT_EQ(nota_->Filtro(), "(tipo = 0 or tipo = 8 or tipo = 3 or tipo = 4 or tipo = 5) and "
                               "(\"Cassa Banca\" = ? or \"Banca di giro\" = ?)");
    FiltroPrimaNota f;
    // The account's text travels in the parameters, one for each placeholder, and leaves no trace
    // in the condition.
    f.Cassa = "1'; DROP";
    EXPECT_EQ(f.Parametri().size(), 2u);
    EXPECT_EQ(f.Testo().find("DROP"), std::string::npos);

    // no kind box: nothing is read
    scrivi("ROSSI.db", {kEntrata, d(12, 3, 2026), 10});
    nota_->Filtri = {false, false, false, false, ""};
    nota_->Avvia();
    EXPECT_TRUE(linee().empty());
}

TEST_F(Giornale, ThePersonsAddressComesFromTheRegistryElseFromTheMovement)
{
    // The first movement's code matches this registry row, so its own address is ignored. The
    // second has code -3, with no registry row: surname empty, address and CAP from the movement
    // itself.
    persona("ROSSI.db", 7, "Rossi", "Via Roma 1");
    scriviCon("ROSSI.db", {kCliente, d(12, 3, 2026), 10},
              {{"Codice Cliente", valore(7)}, {"Indirizzo", valore("scritto sul movimento")}});
    scriviCon("ROSSI.db", {kFornitore, d(13, 3, 2026), 20},
              {{"Codice Cliente", valore(-3)},
               {"Indirizzo", valore("Via del Fornitore 9")},
               {"CAP", valore("40100")}});
    nota_->Avvia();
    auto& t = nota_->Righe;
    ASSERT_EQ(t.recordCount(), 2);
    t.moveTo(0);
    EXPECT_EQ(t.text("Cognome"), "Rossi");
    EXPECT_EQ(t.text("Indirizzo"), "Via Roma 1");
    t.moveTo(1);
    EXPECT_EQ(t.text("Cognome"), "");
    EXPECT_EQ(t.text("Indirizzo"), "Via del Fornitore 9");
    EXPECT_EQ(t.text("Cap"), "40100");
    // No cash was given for this row, so scrivi's default account 0 is shown under its name in the
    // list.
    EXPECT_EQ(t.text("Cassa_Banca"), "Cassa");
}

TEST_F(Giornale, AMovementIsListedOnceWhenTwoRegistryRowsShareItsCode)
{
    persona("ROSSI.db", 7, "Rossi", "Via Roma 1");
    // A plain join on the code would return the movement once per registry row, listing it twice
    // and raising the balance from 10 to 20.
    persona("ROSSI.db", 7, "Verdi", "Via Po 2");
    scriviCon("ROSSI.db", {kCliente, d(12, 3, 2026), 10}, {{"Codice Cliente", valore(7)}});
    nota_->Avvia();
    EXPECT_EQ(nota_->Righe.recordCount(), 1);
    EXPECT_EQ(saldi().front(), "Cassa 0,00 10,00 0,00 10,00");
}

TEST_F(Giornale, TheBalancesStartFromTheOpeningAmountAndWhatMovedBefore)
{
    // Cassa starts at 1000, gains 100 + 50 + 50 in February and gives 100 to the bank: 1.100.
    // Banca is 10 + 100 = 110. The 999 of December precedes the opening date and is left out,
    // being taken as already in the opening amount. The 30 of March belongs to the period and
    // brings Cassa to 1.070.
    impostazioni("[Saldo Iniziale]\nData=01/01/2026\nValuta=E\nCassa=1000\nBanca=10\n");
    scrivi("ROSSI.db", {kEntrata, d(10, 2, 2026), 100});
    scrivi("VERDI.db", {kEntrata, d(11, 2, 2026), 50});
    scrivi("BIANCHI.db", {kEntrata, d(12, 2, 2026), 50});
    scrivi("ROSSI.db", {kGiroconto, d(13, 2, 2026), 100, 0, 1});
    scrivi("ROSSI.db", {kUscita, d(31, 12, 2025), 999}); // before the opening date
    scrivi("ROSSI.db", {kUscita, d(12, 3, 2026), 30});   // the period's
    nota_->Avvia();
    EXPECT_EQ(saldi(), (std::vector<std::string>{"Cassa 1.100,00 0,00 30,00 1.070,00",
                                                 "Banca 110,00 0,00 0,00 110,00"}));
    EXPECT_EQ(nota_->Saldi.Titolo(), "Saldi Cassa e Banche dal 10/03/2026 al 20/03/2026");

    // a carried-forward transfer into the chosen bank still takes its amount out of the cash
    nota_->ComboBoxConti = 2;
    nota_->Avvia();
    EXPECT_EQ(saldi(),
              (std::vector<std::string>{"Cassa 900,00 0,00 0,00 900,00", "Banca 110,00 0,00 0,00 110,00"}));

    nota_->ComboBoxConti = 0;
    // Without carried-forward amounts the opening ones go too, and the balances show the period's
    // own movement: -30.
    nota_->AttivaRiporti = false;
    nota_->Avvia();
    EXPECT_EQ(saldi(),
              (std::vector<std::string>{"Cassa 0,00 0,00 30,00 -30,00", "Banca 0,00 0,00 0,00 0,00"}));

    // a period that starts on the opening date: the opening amount alone
    nota_->AttivaRiporti = true;
    // No day lies between the opening date and the period's start, so nothing is carried forward,
    // and no movement falls in these five days.
    periodo_->ImpostaPeriodo(d(1, 1, 2026), d(5, 1, 2026));
    nota_->Avvia();
    EXPECT_EQ(saldi(),
              (std::vector<std::string>{"Cassa 1.000,00 0,00 0,00 1.000,00", "Banca 10,00 0,00 0,00 10,00"}));

    // an opening date after the period's start: neither carried-forward nor opening amounts
    periodo_->ImpostaPeriodo(d(1, 12, 2025), d(31, 12, 2025));
    nota_->Avvia();
    EXPECT_EQ(saldi(),
              (std::vector<std::string>{"Cassa 0,00 0,00 999,00 -999,00", "Banca 0,00 0,00 0,00 0,00"}));
}

TEST_F(Giornale, TwoArchivesOfFiftyEachAddAHundred)
{
    // The amounts are equal on purpose: dropping the second archive's result as a duplicate of the
    // first would give 50.
    scrivi("VERDI.db", {kEntrata, d(11, 2, 2026), 50});
    scrivi("BIANCHI.db", {kEntrata, d(12, 2, 2026), 50});
    nota_->Avvia();
    EXPECT_EQ(saldi().front(), "Cassa 100,00 0,00 0,00 100,00");
}

TEST_F(Giornale, OpeningAmountsAreAddedWhenAnyArchivesCarryWasRead)
{
    impostazioni("[Saldo Iniziale]\nData=01/01/2026\nValuta=E\nCassa=1000\n");
    scrivi("ROSSI.db", {kEntrata, d(10, 2, 2026), 100});
    // the last ticked archive's table cannot be read
    std::filesystem::remove(contab("BIANCHI.db"));
    nota_->Avvia();
    // The opening 1000 plus the 100 read from ROSSI.db: a failure on the last archive must not
    // cancel what an earlier one gave.
    EXPECT_EQ(saldi().front(), "Cassa 1.100,00 0,00 0,00 1.100,00");
    EXPECT_TRUE(nota_->Saldi.RiportiLetti());
    EXPECT_TRUE(ui_.hasText("BIANCHI.db")); // its journal query told
}

TEST_F(Giornale, TheReminderComesOnceBeforeTheArchivesAreRead)
{
    // The opening date is in the year before the period's, and there is a movement on each side of
    // 1 January 2026, so the total tells which date was used.
    impostazioni("[Saldo Iniziale]\nData=01/01/2025\nValuta=E\nCassa=1000\n");
    scrivi("ROSSI.db", {kEntrata, d(10, 2, 2025), 100});
    scrivi("VERDI.db", {kEntrata, d(10, 2, 2026), 10});
    int promemoria = 0;
    // Captured by reference, so the one handler answers Annulla in the first run and OK in the
    // second.
    bool conferma = false;
    ui::ScopedDialog<TMsgSaldiDlg1> r([&](TMsgSaldiDlg1&) {
        ++promemoria;
        return conferma;
    });
    // Annulla: the stored date for every archive, the reminder not again for each
    nota_->Avvia();
    EXPECT_EQ(promemoria, 1);
    // 1000 + 100 + 10: both February movements follow the stored date.
    EXPECT_EQ(saldi().front(), "Cassa 1.110,00 0,00 0,00 1.110,00");
    promemoria = 0;
    conferma = true;
    // the balances dialog moves the opening date: every archive starts from the new one
    ui::ScopedDialog<TSaldiInizialiDlg> dialogo([&](TSaldiInizialiDlg& l) {
        l.Data = d(1, 1, 2026);
        // The first row is Cassa. From the new date the total is 500 + 10 = 510; the 100 of
        // February 2025 now precedes the opening and drops out.
        l.Righe[0].importo = euro(500);
        return l.Ok();
    });
    nota_->Avvia();
    EXPECT_EQ(promemoria, 1);
    EXPECT_EQ(saldi().front(), "Cassa 510,00 0,00 0,00 510,00");
}

TEST_F(Giornale, AnOpeningInLireShowsInEuro)
{
    // The amount is in lire: 1936270 / 1936.27 = 1000 euro, converted before it reaches the
    // balance row.
    impostazioni("[Saldo Iniziale]\nData=01/01/2026\nValuta=L\nCassa=1936270\n");
    nota_->Avvia();
    // Fields are read from the current row, so the table is put on Cassa first.
    nota_->Saldi.Saldi.first();
    EXPECT_EQ(nota_->Saldi.Saldi.text("SInizioAnno"), "1.000,00");
    EXPECT_EQ(nota_->Saldi.Saldi.text("Valuta"), "E");
    EXPECT_EQ(saldi().front(), "Cassa 1.000,00 0,00 0,00 1.000,00");
}

TEST_F(Giornale, AnAccountMissingFromTheListCountsInNoBalanceButItsCarryMakesARow)
{
    // Account 7 is in no list. The March 10 is listed in the journal but enters no balance; the
    // February 20 makes a third row with an empty description. The third movement is in lire on
    // the bank: 193627 / 1936.27 = 100.
    scrivi("ROSSI.db", {kEntrata, d(12, 3, 2026), 10, 7});
    scrivi("ROSSI.db", {kEntrata, d(12, 2, 2026), 20, 7});
    scrivi("ROSSI.db", {kEntrata, d(12, 3, 2026), 193627, 1, std::nullopt, "lire", "L"});
    nota_->Avvia();
    EXPECT_EQ(nota_->Righe.recordCount(), 2);
    EXPECT_EQ(saldi(), (std::vector<std::string>{"Cassa 0,00 0,00 0,00 0,00", "Banca 0,00 100,00 0,00 100,00",
                                                 " 20,00 0,00 0,00 20,00"}));
}

TEST_F(Giornale, AnEmptyJournalIgnoresTheDoubleClick)
{
    int aperti = 0;
    // The comma expression counts the opening and then answers OK, so a dialog opened by mistake
    // would be seen.
    ui::ScopedDialog<TRegPagDlg> pag([&](TRegPagDlg&) { return ++aperti, true; });
    ui::ScopedDialog<TRegMovDlg> mov([&](TRegMovDlg&) { return ++aperti, true; });
    nota_->Avvia();
    EXPECT_FALSE(nota_->DoppioClick());
    EXPECT_EQ(aperti, 0);
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(Giornale, ADoubleClickCorrectsTheMovementInTheRegistersDialogs)
{
    // The explicit nullopt leaves the payment without cash, so the dialog has to propose one.
    const std::int32_t pagamento =
        scriviCon("ROSSI.db", {kCliente, d(12, 3, 2026), 10, std::nullopt}, {{"Codice Cliente", valore(7)}});
    const std::int32_t fornitore =
        scriviCon("ROSSI.db", {kFornitore, d(13, 3, 2026), 20}, {{"Codice Cliente", valore(-2)}});
    const std::int32_t uscita = scrivi("ROSSI.db", {kUscita, d(14, 3, 2026), 30});
    nota_->Avvia();

    // a patient's payment with no account nor cash: "R1" and the first cash, saved as they are
    std::string conto;
    // The proposal is noted before the OK checks run. These need an account and a cash, so the
    // close succeeds on the proposed values alone.
    ui::ScopedDialog<TRegPagDlg> pag([&](TRegPagDlg& dlg) {
        conto = dlg.Riga().Conto;
        EXPECT_EQ(dlg.Riga().CassaBanca, 0);
        return dlg.FormCloseQuery(true);
    });
    // DoppioClick works on the current row, so the table is placed on the wanted movement first.
    ASSERT_TRUE(nota_->Righe.locate("ID", {report::Value{std::int64_t{pagamento}}}));
    EXPECT_TRUE(nota_->DoppioClick());
    EXPECT_EQ(conto, "R1");
    EXPECT_EQ(movimento(pagamento).Conto, "R1");
    EXPECT_EQ(nota_->Righe.text("ID"), std::to_string(pagamento)); // selected again

    // a supplier's: the first account of the list
    ASSERT_TRUE(nota_->Righe.locate("ID", {report::Value{std::int64_t{fornitore}}}));
    EXPECT_TRUE(nota_->DoppioClick());
    EXPECT_EQ(conto, "A1");

    // a general movement opens the movement dialog; Annulla writes nothing
    ui::ScopedDialog<TRegMovDlg> mov([&](TRegMovDlg& dlg) {
        EXPECT_EQ(dlg.Riga().Auto, uscita);
        EXPECT_FALSE(dlg.FileAbilitato);
        // The change stays in the dialog's row: the amount read back from the archive is still 30.
        dlg.Riga().Importo = euro(31);
        return false;
    });
    ASSERT_TRUE(nota_->Righe.locate("ID", {report::Value{std::int64_t{uscita}}}));
    EXPECT_FALSE(nota_->DoppioClick());
    EXPECT_EQ(movimento(uscita).Importo, euro(30));
}

TEST_F(Giornale, R1IsOfferedOnlyWhenItIsARevenueAccount)
{
    // R1 exists here but as a cost account, so a patient's payment gets P1, the first revenue
    // account.
    prova::scrivi(host_ / "ordiva.ini", "[Descrizione casse]\n0=Cassa\n[Conti Costo]\nR1=Riparazioni\n"
                                        "[Conti ricavo]\nP1=Prestazioni\nP2=Altro\n");
    // The ini was written directly and not through impostazioni, so the lists must be loaded again
    // by hand.
    nota_->CaricaListe(periodo_->IniSetup);
    scriviCon("ROSSI.db", {kCliente, d(12, 3, 2026), 10}, {{"Codice Cliente", valore(7)}});
    nota_->Avvia();
    std::string conto;
    ui::ScopedDialog<TRegPagDlg> pag([&](TRegPagDlg& dlg) {
        conto = dlg.Riga().Conto;
        return false;
    });
    nota_->Righe.first();
    EXPECT_FALSE(nota_->DoppioClick());
    EXPECT_EQ(conto, "P1");
}

} // namespace clinora::summaries::test
