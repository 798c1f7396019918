/*
 * Checks the suppliers' window and its ledger with no screen, from the settings read at creation
 * to the locking of a single row. The ledger tests first write suppliers and rows through the
 * fixture, then build a TClFornMain and open the archive with CambioArchivio(), which loads those
 * rows. They then change the view or edit through f.Libro and compare the visible rows, the totals
 * and the field values. The ScriptedUi is built before the window, and a message box must be
 * announced to it before the call that shows it. The last test needs no archive and checks the
 * table of actions alone.
 */
#include "plugins/suppliers/tests/Fornitori.h"

#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"

#include <set>

using namespace clinora;
using namespace clinora::suppliers;
using namespace clinora::suppliers::test;
using report::Money;

namespace {

// Renders a field value so that its type shows too: a string is quoted, an integer is bare and an
// unset field is "blank". An empty string gives '' and so differs from blank; other types, such as
// a double, give "?".
std::string vt(const engine::Value& v)
{
    if (const auto* t = std::get_if<std::string>(&v)) return "'" + *t + "'";
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (std::holds_alternative<std::monostate>(v)) return "blank";
    return "?";
}

// Expects a readable amount with a decimal comma, such as "316,4569", since the result is
// dereferenced directly.
Money m(const char* testo)
{
    return *Money::parse(testo);
}

// Collects one column from top to bottom, so a single comparison checks the number, the order and
// the content of the rows.
std::vector<std::string> colonna(report::MemTable& t, const char* campo)
{
    std::vector<std::string> v;
    for (int i = 0; i < t.recordCount(); ++i)
        v.push_back(t.textAt(i, t.fieldIndex(campo)));
    return v;
}

} // namespace

TEST_F(Fornitori, CreationReadsTheArchivesAsTheyStandAndTheListsOfTheSettings)
{
    ui::ScriptedUi ui;
    TClFornMain f(ambiente());
    ASSERT_EQ(f.Archivi().size(), 2u);
    EXPECT_EQ(f.Archivi()[0], "0=FORN.db");
    EXPECT_EQ(f.ArchivioScelto(), 0);
    EXPECT_FALSE(f.Libro.ContabOpen()) << "creation opens no archive";
    EXPECT_EQ(f.PercorsoScelto(), (host / "dati" / "FORN.db").string()) << "a bare name lies in dati";
    EXPECT_EQ(f.Caricamento, 0);

    EXPECT_EQ(colonna(f.dxMemDataCasse, "Descrizione"), (std::vector<std::string>{"Cassa", "Banca"}));
    // AF comes from [Conti Costo] and VE from [Conti ricavo]; both sections end up in one table.
    EXPECT_EQ(colonna(f.dxMemConti, "Sigla"), (std::vector<std::string>{"AF", "VE"}))
        << "costs, then revenues";
    // The setting "AB - Rossi Mario" is split at the dash: AB becomes the code and the rest the
    // description.
    EXPECT_EQ(colonna(f.dxMemDataOp, "Sigla"), (std::vector<std::string>{"AB", "CD"}));
    EXPECT_EQ(colonna(f.dxMemDataOp, "Descrizione"), (std::vector<std::string>{"Rossi Mario", "Bianchi"}));
    EXPECT_EQ(f.PercorsoGuida(), (host / "ClForn.chm").string());
    EXPECT_EQ(f.Periodo(), d(1, 1, 2026)) << "1 January of this year";
}

// Entry 0 is lire and entry 1 is euro. Midnight at the start of 31 December 2001 still gives lire
// and one second later gives euro, so the comparison with that instant is strict.
TEST_F(Fornitori, TheClockAroundTheLastDayOf2001SetsTheDisplayCurrency)
{
    ui::ScriptedUi ui;
    const std::pair<std::chrono::system_clock::time_point, int> casi[] = {
        {locale(2001, 12, 30, 23, 59, 59), 0},
        {locale(2001, 12, 31, 0, 0, 0), 0},
        {locale(2001, 12, 31, 0, 0, 1), 1},
        {locale(2026, 12, 23), 1},
    };
    for (const auto& [quando, voce] : casi) {
        adesso = quando;
        // A new window for each case, built after the clock is set, because the currency under
        // test is the one chosen at creation.
        TClFornMain f(ambiente());
        EXPECT_EQ(f.ComboBoxVal(), voce);
        EXPECT_EQ(f.EuroFieldCvt1.GetSiglaCurFormat(), voce ? 'E' : 'L');
    }
}

TEST_F(Fornitori, ViewSettingsComeBackAfterTheWindowIsClosed)
{
    // The inner block destroys the first window before the second is built, so the values checked
    // below have passed through the stored settings.
    ui::ScriptedUi ui;
    {
        TClFornMain f(ambiente());
        EXPECT_TRUE(f.DataAbilitata());
        f.ImpostaPeriodo(d(5, 3, 2025));
        f.ImpostaMostraTutto(true);
        f.ImpostaSoloDaPagare(true);
        f.ImpostaScanDoc(false);
        EXPECT_FALSE(f.DataAbilitata()) << "\"Mostra tutto\" disables the date";
        // D1 is the start date in force. With everything shown it drops to 1900, while the chosen
        // period is kept apart and comes back as 5 March 2025 below.
        EXPECT_EQ(f.D1(), d(1, 1, 1900));
    }
    TClFornMain f(ambiente());
    EXPECT_EQ(f.Periodo(), d(5, 3, 2025));
    EXPECT_TRUE(f.MostraTutto());
    EXPECT_FALSE(f.DataAbilitata());
    EXPECT_TRUE(f.SoloDaPagare());
    EXPECT_FALSE(f.ScanDoc());

    // an unreadable value keeps its default, the others are read
    registry::Registry utente(registry::Hive::CurrentUser);
    // Only this one value is spoiled. The next window falls back to 1 January of the clock's year
    // for it and still reads "Mostra tutto" as set.
    ASSERT_TRUE(utente.writeString(kChiaveFornitori, "Periodo", "non una data"));
    TClFornMain g(ambiente());
    EXPECT_EQ(g.Periodo(), d(1, 1, 2026));
    EXPECT_TRUE(g.MostraTutto());
}

// The rows mix lire and euro, paid and unpaid due dates, and two suppliers, so each total must
// both pick the right rows and convert them.
TEST_F(Fornitori, TotalsConvertEachRowIntoTheDisplayCurrency)
{
    fornitore(-1, "DENTALIA");
    riga({-1, 9, d(10, 3, 2026), 1000000, ""}); // lire
    riga({-1, 8, d(10, 3, 2026), 200, "E"});
    riga({-1, 2, d(10, 3, 2026), 50, "E", true});
    riga({-1, 2, d(10, 3, 2026), 70, "E", false});
    // Code -2 has no registry entry. If its 999 leaked into supplier -1, the invoiced total would
    // show it.
    riga({-2, 9, d(10, 3, 2026), 999, "E"}); // another supplier
    ui::ScriptedUi ui;
    TClFornMain f(ambiente());
    ASSERT_TRUE(f.CambioArchivio());
    ASSERT_EQ(f.Libro.Codice(), -1);
    // The documents page is current, so of the four rows of supplier -1 only the one of kind 9 is
    // listed.
    EXPECT_EQ(f.Libro.Righe().recordCount(), 1);
    // 1000000 lire at 1936.27 to the euro is 516.4569 to four decimals. Less the 200 paid, this
    // leaves the balance of 316.4569 checked below.
    EXPECT_EQ(f.Libro.TotFatturato.toPlainText(), "516.4569");
    EXPECT_EQ(f.Libro.TotPagato, m("200"));
    EXPECT_EQ(f.Libro.TotInScadenza, m("70")) << "a paid due date is not \"In scadenza\"";
    report::MemTable& tot = f.Libro.dxMemDataTot;
    EXPECT_EQ(tot.money("Saldo"), m("316,4569"));
    EXPECT_EQ(tot.text("Valuta"), "E");

    // in lire the euro amounts are multiplied by the rate
    f.ImpostaComboVal(0);
    // Each total is worked out again from the stored rows. The lire row counts as it is, so the
    // result is exactly 1000000 and not the rounded 516.4569 multiplied back. The payment becomes
    // 200 x 1936.27 = 387254.
    EXPECT_EQ(f.Libro.TotFatturato, m("1000000"));
    EXPECT_EQ(f.Libro.TotPagato, m("387254"));
    EXPECT_EQ(f.Libro.dxMemDataTot.text("Valuta"), "L");
}

// The documents page lists kinds 9 and 7, the payments page kind 8 and the due dates page kind 2.
TEST_F(Fornitori, PagesShowTheirKindsAndOnlyToPayHidesPaidDocumentsButNotFromTheTotals)
{
    fornitore(-1, "DENTALIA");
    riga({-1, 9, d(1, 2, 2026), 100, "E", false, "A"});
    riga({-1, 7, d(2, 2, 2026), 300, "E", false, "B"});
    riga({-1, 8, d(3, 2, 2026), 300});
    riga({-1, 2, d(4, 2, 2026), 40, "E", false, "12"});
    ui::ScriptedUi ui;
    TClFornMain f(ambiente());
    ASSERT_TRUE(f.CambioArchivio());
    report::MemTable& righe = f.Libro.Righe();
    EXPECT_EQ(colonna(righe, "Numero"), (std::vector<std::string>{"A", "B"}));
    // Record numbers start at 0, so 1 is the second of two rows.
    EXPECT_EQ(righe.recNo(), 1) << "the last row is current";
    f.ImpostaSoloDaPagare(true);
    // Row B was written with Pagato false; it is hidden because its kind is 7, not because of that
    // flag.
    EXPECT_EQ(colonna(f.Libro.Righe(), "Numero"), (std::vector<std::string>{"A"}));
    EXPECT_EQ(f.Libro.TotFatturato, m("400")) << "the totals keep the paid document";
    f.CambiaPagina(Pagina::Pagamenti);
    EXPECT_EQ(f.Libro.Righe().recordCount(), 1);
    f.CambiaPagina(Pagina::Scadenze);
    EXPECT_EQ(colonna(f.Libro.Righe(), "Numero"), (std::vector<std::string>{"12"}));
}

// The default period starts on 1 January 2026, so the row of 2020 is hidden at first and is
// missing from the total as well: 20, then 30 with everything shown.
TEST_F(Fornitori, ThePeriodHidesOlderRowsAndShowAllBringsThemBack)
{
    fornitore(-1, "DENTALIA");
    fornitore(-2, "ORTHO");
    riga({-2, 9, d(5, 5, 2020), 10});
    riga({-2, 9, d(5, 5, 2026), 20});
    ui::ScriptedUi ui;
    TClFornMain f(ambiente());
    ASSERT_TRUE(f.CambioArchivio());
    // Opening the archive does not land on ORTHO, so the test moves there. The reload below must
    // then keep this choice and not go back to the first supplier.
    ASSERT_TRUE(f.Libro.VaiACodice(-2));
    EXPECT_EQ(f.Libro.Righe().recordCount(), 1);
    EXPECT_EQ(f.Libro.TotFatturato, m("20"));
    f.ImpostaMostraTutto(true);
    EXPECT_EQ(f.Libro.Codice(), -2) << "the same supplier after the change";
    EXPECT_EQ(f.Libro.Righe().recordCount(), 2);
    EXPECT_EQ(f.Libro.TotFatturato, m("30"));
    f.ImpostaMostraTutto(false);
    // A start date after every row must leave the page empty and bring the total back to zero,
    // with nothing left over from the previous view.
    f.ImpostaPeriodo(d(1, 1, 2027));
    EXPECT_EQ(f.Libro.Righe().recordCount(), 0);
    EXPECT_EQ(f.Libro.TotFatturato, Money());
}

TEST_F(Fornitori, ANewRowTakesThePageDefaultsAndLireAreStoredEmpty)
{
    fornitore(-1, "ALFA", "AF", "1");
    fornitore(-2, "BETA");
    ui::ScriptedUi ui;
    TClFornMain f(ambiente());
    ASSERT_TRUE(f.CambioArchivio());
    ASSERT_EQ(f.Libro.Codice(), -1);

    ASSERT_TRUE(f.Libro.Nuova());
    EXPECT_EQ(vt(f.Libro.Valore("Tipo")), std::to_string(9));
    EXPECT_EQ(vt(f.Libro.Valore("DescrMov")), "'Fattura'");
    EXPECT_EQ(vt(f.Libro.Valore("Valuta")), "'E'");
    EXPECT_EQ(vt(f.Libro.Valore("Codice Cliente")), std::to_string(-1));
    // The date comes from the fixture's clock, 23 December 2026, as the engine's day number.
    EXPECT_EQ(vt(f.Libro.Valore("Data")), std::to_string(GiornoMotore(d(23, 12, 2026))));
    // The row is dropped before the page changes, because a page switch posts a pending edit and
    // would store it.
    f.Libro.Annulla();

    f.CambiaPagina(Pagina::Pagamenti);
    ASSERT_TRUE(f.Libro.Nuova());
    EXPECT_EQ(vt(f.Libro.Valore("Tipo")), std::to_string(8));
    // The account and the till come from the supplier's registry entry, which was written with
    // "AF" and "1".
    EXPECT_EQ(vt(f.Libro.Valore("Conto")), "'AF'");
    // The till is text in the registry but an integer in the ledger, hence no quotes.
    EXPECT_EQ(vt(f.Libro.Valore("Cassa Banca")), std::to_string(1));
    ASSERT_TRUE(f.Libro.Imposta("Importo", 25.0));
    ASSERT_TRUE(f.Libro.Imposta("Valuta", std::string("L")));
    ASSERT_TRUE(f.Libro.Registra());
    EXPECT_EQ(f.Libro.Righe().recordCount(), 1);
    // Lookup columns turn the stored codes into names: till 1 is the second in the settings,
    // Banca, and AF is Affitto.
    EXPECT_EQ(f.Libro.Righe().text("LkCassa"), "Banca");
    EXPECT_EQ(f.Libro.Righe().text("LkConto"), "Affitto");
    EXPECT_EQ(f.Libro.Righe().text("Valuta"), "") << "lire are stored as an empty currency";

    // a supplier without defaults leaves both empty
    ASSERT_TRUE(f.Libro.VaiACodice(-2));
    ASSERT_TRUE(f.Libro.Nuova());
    EXPECT_EQ(vt(f.Libro.Valore("Conto")), "blank");
    // Blank and not 0, because 0 is a real till, Cassa.
    EXPECT_EQ(vt(f.Libro.Valore("Cassa Banca")), "blank");
    f.Libro.Annulla();
}

// The edit is never confirmed explicitly. Leaving the page must store it, and coming back shows
// "A-bis", which proves that it was saved and not discarded.
TEST_F(Fornitori, APageSwitchPostsAPendingEdit)
{
    fornitore(-1, "ALFA");
    riga({-1, 9, d(10, 3, 2026), 100, "E", false, "A"});
    ui::ScriptedUi ui;
    TClFornMain f(ambiente());
    ASSERT_TRUE(f.CambioArchivio());
    ASSERT_TRUE(f.Libro.Modifica());
    ASSERT_TRUE(f.Libro.Imposta("Numero", std::string("A-bis")));
    f.CambiaPagina(Pagina::Pagamenti);
    EXPECT_EQ(f.Libro.StatoContab(), TLibroFornitori::Stato::Browse);
    f.CambiaPagina(Pagina::Documenti);
    EXPECT_EQ(colonna(f.Libro.Righe(), "Numero"), std::vector<std::string>{"A-bis"});
}

// Two sessions compete for one row in three stages: the other holds it, the other has changed it,
// and this window holds it. The order matters, since each stage starts from the lock state left by
// the one before.
TEST_F(Fornitori, AnEditTakesTheRowsLockAndReadsItAfresh)
{
    fornitore(-1, "ALFA");
    riga({-1, 9, d(10, 3, 2026), 100, "E", false, "A"});
    ui::ScriptedUi ui;
    TClFornMain f(ambiente());
    ASSERT_TRUE(f.CambioArchivio());

    // another workstation: its own session on the same lock folder
    auto altra = clinora::test::startTestSession(tmp / "lock", tmp / "postazione2", "segreteria");
    ASSERT_NE(altra, nullptr);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(altra->openTable(dbkit::PercorsoInSottocartella(percorso("FORN.db"), "contab"), &c), 0);
    engine::Record r = c->makeRecord();
    // Reads the first row and keeps a write lock on it until the modify with true below.
    ASSERT_EQ(c->first(&r, engine::LockType::Write), 0);

    // held there: refused, the holder named
    ui.expect(clinora::test::ExpectedBox().caption("Documento in uso").containing("segreteria"));
    EXPECT_FALSE(f.Libro.Modifica());
    EXPECT_EQ(f.Libro.StatoContab(), TLibroFornitori::Stato::Browse);

    // changed there and let go: told, and the edit starts from the row as it is now
    ASSERT_EQ(r.putString(r.fieldNumber("Numero"), "B"), 0);
    ASSERT_EQ(c->modify(r, true), 0);
    ui.expect(clinora::test::ExpectedBox().caption("Attenzione").containing("un'altra postazione"));
    ASSERT_TRUE(f.Libro.Modifica());
    EXPECT_EQ(vt(f.Libro.Valore("Numero")), "'B'");
    // The visible table must follow too, not only the edit buffer, or the list would still show
    // "A".
    EXPECT_EQ(f.Libro.Righe().text("Numero"), "B");

    // while this window edits, the other cannot change it
    ASSERT_EQ(c->first(&r), 0);
    ASSERT_EQ(r.putString(r.fieldNumber("Numero"), "C"), 0);
    EXPECT_EQ(c->modify(r), engine::rc::LockedByOther);
    ASSERT_TRUE(f.Libro.Imposta("Numero", std::string("D")));
    ASSERT_TRUE(f.Libro.Registra());
    EXPECT_EQ(ui.pendingAnswers(), 0u);
    ASSERT_EQ(c->first(&r), 0);
    // The row is read again before its values are taken, so the check sees what Registra stored
    // and not the "C" put into r above.
    ASSERT_EQ(c->reread(), 0);
    ASSERT_EQ(c->getRecord(&r), 0);
    std::string numero;
    ASSERT_EQ(r.getString(r.fieldNumber("Numero"), &numero), 0);
    EXPECT_EQ(numero, "D");
    // The cursor belongs to the second session, so it goes before that session is stopped.
    c.reset();
    clinora::test::stopTestSession(altra);
}

TEST_F(Fornitori, ActionsAreEnabledByTheCurrentRow)
{
    fornitore(-1, "ALFA");
    riga({-1, 9, d(1, 2, 2026), 100, "E", false, "A"});
    riga({-1, 2, d(1, 3, 2026), 50, "E", false, "7"});
    ui::ScriptedUi ui;
    TClFornMain f(ambiente());
    EXPECT_FALSE(f.Stato(ActionNewDoc).enabled) << "no archive open";
    EXPECT_FALSE(f.Stato(ActionDelete).enabled);
    ASSERT_TRUE(f.CambioArchivio());
    EXPECT_TRUE(f.Stato(ActionNewDoc).enabled);
    EXPECT_TRUE(f.Stato(ActionRegPagato).enabled);
    EXPECT_TRUE(f.Stato(ActionRegScad).enabled);
    // The current document is open but not split, so there are no due dates to show. The same
    // action is enabled for a row whose InScadenza is set.
    EXPECT_FALSE(f.Stato(ActionMostraScad).enabled);
    EXPECT_FALSE(f.Stato(ActionPagaDocdaScad).enabled);
    f.CambiaPagina(Pagina::Scadenze);
    // On the due dates page the current row is an instalment, so the document's payment action
    // gives way to the one that pays from a due date.
    EXPECT_FALSE(f.Stato(ActionRegPagato).enabled);
    EXPECT_TRUE(f.Stato(ActionPagaDocdaScad).enabled);
    EXPECT_TRUE(f.Stato(ActionClose).enabled);
}

TEST_F(Fornitori, TheHostsListReplacesTheArchivesAndOpensTheFirst)
{
    fornitore(-1, "ALFA");
    fornitore(-5, "ZETA", {}, {}, "ALTRO.db");
    ui::ScriptedUi ui;
    TClFornMain f(ambiente());
    ASSERT_TRUE(f.CambioArchivio());
    EXPECT_EQ(f.Libro.CampoFornitore("Cognome"), "ALFA");
    // The host's text has the same "number=path" form as the settings, with CRLF between the
    // lines. The first entry is opened at once, so ZETA appears without another CambioArchivio().
    f.CaricaArchivi("0=ALTRO.db\r\n1=" + percorso("FORN.db") + "\r\n");
    ASSERT_EQ(f.Archivi().size(), 2u);
    // A bare name is stored with its full path in dati.
    EXPECT_EQ(f.Archivi()[0], "0=" + (host.string() + "/dati/ALTRO.db"));
    EXPECT_EQ(f.Libro.CampoFornitore("Cognome"), "ZETA");

    // "Apri file": a file chosen once is added once
    ui.queueOpenFile(percorso("FORN.db"));
    EXPECT_FALSE(f.ActionOpenFile()) << "the same line is there already";
    ui.queueOpenFile(percorso("FORN.db"));
    // The list is cut down to one archive, so the file queued above is no longer a duplicate. It
    // is added with the next number, 1, and opened.
    f.CaricaArchivi("0=ALTRO.db\r\n");
    EXPECT_TRUE(f.ActionOpenFile());
    EXPECT_EQ(f.Archivi().back(), "1=" + percorso("FORN.db"));
    EXPECT_EQ(f.Libro.CampoFornitore("Cognome"), "ALFA");
}

// Guards the shortcuts: a key given to two actions fails here, because inserting it in the set a
// second time returns false. Actions without a key are skipped, so any number of them may have
// none.
TEST(AzioniFornitori, EachKeyReachesOneAction)
{
    std::set<std::string> tasti;
    ASSERT_EQ(AzioniFornitori().size(), 29u);
    for (std::size_t i = 0; i < AzioniFornitori().size(); ++i) {
        const auto& a = AzioniFornitori()[i];
        // Ids run from 1 in table order, so an action added to the table must take the id of its
        // position.
        EXPECT_EQ(a.comando.id, static_cast<int>(i + 1)) << a.nome;
        if (!a.comando.tasto.empty()) {
            EXPECT_TRUE(tasti.insert(a.comando.tasto).second) << a.comando.tasto;
        }
    }
    // the first action of each doubled key keeps it
    EXPECT_EQ(Descrizione(ActionRegScad).comando.tasto, "Ctrl+D");
    EXPECT_EQ(Descrizione(ActionDelete).comando.tasto, "") << "Ctrl+D never deletes";
    EXPECT_EQ(Descrizione(ActionRegPagato).comando.tasto, "Ctrl+P");
    EXPECT_EQ(Descrizione(ActionNewAn).comando.tasto, "Ctrl+A");
    EXPECT_EQ(Descrizione(ActionNewSca).comando.tasto, "Ctrl+S");
}
