/*
 * Checks the birthday search from the plain date rule up to a whole unattended run. Patients'
 * tables are created through the engine in a temporary folder and searched either directly or by a
 * form that takes its tables and dates from settings saved beforehand. What a run did is then read
 * from its result table, the captured log, the settings it wrote back and the SMS text received.
 */
#include "tools/greetings/Compleanni.h"

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/ipc/Endpoint.h"
#include "platform/registry/Registry.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ProgrammaSms.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace clinora;
using greetings::Date;
namespace fs = std::filesystem;

namespace {

// Takes day, month, year, the reverse of the order in which Date is built, so the cases below read
// like Italian dates.
Date d(int dd, int mm, int yyyy)
{
    return Date{std::chrono::year(yyyy), std::chrono::month(mm), std::chrono::day(dd)};
}

// Day number with 1 January of year 1 as day 1: the difference from that date is 0 for the day
// itself, hence the 1 added; 2 January of year 1 gives 2.
std::int32_t giornoMotore(Date data)
{
    using namespace std::chrono;
    return static_cast<std::int32_t>((sys_days(data) - sys_days(year(1) / January / 1)).count() + 1);
}

struct Paziente
{
    int codice;
    const char* cognome;
    // When empty, the date field is never written, which makes a patient without a birth date.
    std::optional<Date> nascita;
    bool sms = true;
    const char* cell = "333";
};

// A patients' registry table with the fields the search reads.
void registro(engine::Session& s, const fs::path& file, std::initializer_list<Paziente> pazienti)
{
    engine::TableDesc t;
    t.path = file.string();
    using engine::FieldType;
    // The put calls below address these fields by their place, counted from 1: 8 is "Data di
    // nascita" and 10 is "SMS". A field inserted or moved here shifts those numbers.
    t.fields = {
        {0, "Codice Cliente", FieldType::Short, 0, {}}, {0, "Cognome", FieldType::Alpha, 30, {}},
        {0, "Nome", FieldType::Alpha, 30, {}},          {0, "Indirizzo", FieldType::Alpha, 50, {}},
        {0, "Citta", FieldType::Alpha, 50, {}},         {0, "CAP", FieldType::Alpha, 5, {}},
        {0, "Provincia", FieldType::Alpha, 2, {}},      {0, "Data di nascita", FieldType::Date, 0, {}},
        {0, "TelCell", FieldType::Alpha, 30, {}},       {0, "SMS", FieldType::Logical, 0, {}}};
    // The ASSERT macros return without a value, so this helper must be void; a failure leaves the
    // helper, not the test that called it.
    ASSERT_EQ(s.createTable(t, false), 0);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(s.openTable(t.path, &c), 0);
    for (const auto& p : pazienti) {
        engine::Record r;
        ASSERT_EQ(c->init(&r), 0);
        ASSERT_EQ(r.putInt(1, p.codice), 0);
        ASSERT_EQ(r.putString(2, p.cognome), 0);
        ASSERT_EQ(r.putString(3, "ADA"), 0);
        ASSERT_EQ(r.putString(6, "10100"), 0);
        if (p.nascita) {
            ASSERT_EQ(r.putDate(8, giornoMotore(*p.nascita)), 0);
        }
        ASSERT_EQ(r.putString(9, p.cell), 0);
        ASSERT_EQ(r.putBool(10, p.sms), 0);
        ASSERT_EQ(c->append(r), 0);
    }
}

// Gives each row as surname/table place, such as "VERDI/2", so that one comparison covers the
// rows, their order and the table they came from.
std::vector<std::string> cognomi(const report::MemTable& t)
{
    std::vector<std::string> out;
    for (int r = 0; r < t.recordCount(); ++r)
        out.push_back(t.textAt(r, 0) + "/" + t.textAt(r, t.fieldIndex("nFile")));
    return out;
}

struct Ambiente
{
    // Declared first because both environment variables take their path from it; being destroyed
    // last, the folder also outlives them.
    test::TempFolder tmp;
    test::ScopedEnv config{"XDG_CONFIG_HOME", (tmp / "config").string()};
    test::ScopedEnv runtime{"XDG_RUNTIME_DIR", (tmp / "run").string()};
    std::unique_ptr<engine::Session> sessione;
    std::vector<std::string> registro;
    Date oggi = d(2, 1, 2027);

    Ambiente()
    {
        fs::create_directories(tmp / "run");
        // Leaves the folder with mode 0700, the access the XDG specification asks of a runtime
        // directory.
        fs::permissions(tmp / "run", fs::perms::owner_all);
        sessione = test::startTestSession(tmp / "lock", tmp / "priv");
    }
    // Runs before the members are destroyed, so the session ends while its folders and the
    // redirected environment are still in place.
    ~Ambiente() { test::stopTestSession(sessione); }
    greetings::TForm1::Ambiente form()
    {
        greetings::TForm1::Ambiente a;
        a.sessione = sessione.get();
        // The functions capture this object, so it must outlive every form built from them; `oggi`
        // is read at each call, not copied here.
        a.oggi = [this] { return oggi; };
        a.log = [this](const std::string& t) { registro.push_back(t); };
        a.sms.cartellaProgramma = tmp.path();
        return a;
    }
    void impostazioni(const greetings::Impostazioni& i) { ASSERT_TRUE(i.Scrivi()); }
};

} // namespace

TEST(Compleanni, AnniversariesFallInThePeriodOfOneOrTwoYears)
{
    // The period from 28/12/2026 to 3/1/2027 touches two years, so the day must be tried in both:
    // 30 December falls in it as 30/12/2026, 2 January as 2/1/2027. A birthday on 29 February has
    // no day in 2027 and is not moved to a neighbouring one, although 28 February and 1 March both
    // lie in that period.
    struct Caso
    {
        Date nascita, dal, al;
        bool cade;
    } casi[] = {
        {d(30, 12, 1970), d(28, 12, 2026), d(3, 1, 2027), true},
        {d(2, 1, 1980), d(28, 12, 2026), d(3, 1, 2027), true},
        {d(27, 12, 1980), d(28, 12, 2026), d(3, 1, 2027), false},
        {d(4, 1, 1980), d(28, 12, 2026), d(3, 1, 2027), false},
        {d(28, 12, 1980), d(28, 12, 2026), d(3, 1, 2027), true}, // both bounds count
        {d(3, 1, 1980), d(28, 12, 2026), d(3, 1, 2027), true},
        {d(29, 2, 1980), d(1, 2, 2028), d(31, 3, 2028), true}, // a leap year
        {d(29, 2, 1980), d(1, 2, 2027), d(31, 3, 2027), false},
        {d(15, 6, 1990), d(15, 6, 2026), d(15, 6, 2026), true},
        {d(15, 6, 1990), d(16, 6, 2026), d(15, 6, 2026), false}, // an empty period
    };
    for (const auto& c : casi)
        EXPECT_EQ(greetings::Anniversario(c.nascita, c.dal, c.al), c.cade)
            << greetings::Anniversario(c.nascita, c.dal, c.al);
}

TEST(Compleanni, TheSearchListsThePatientsOfTheTickedTablesWithTheirTablesPlace)
{
    Ambiente a;
    ASSERT_TRUE(a.sessione);
    // Only ROSSI and AZZURRI may come out of this table. BIANCHI has no birth date; FORNITORE and
    // ALTRO have birthdays within the period, but their codes, 0 and -3, are not positive.
    registro(*a.sessione, a.tmp / "ROSSI.db",
             {{1, "ROSSI", d(30, 12, 1970)},
              {2, "BIANCHI", std::nullopt},
              {0, "FORNITORE", d(30, 12, 1970)},
              {-3, "ALTRO", d(31, 12, 1970)},
              {4, "AZZURRI", d(1, 1, 1999)}});
    registro(*a.sessione, a.tmp / "VERDI.db", {{1, "VERDI", d(2, 1, 1980)}, {2, "NERI", d(5, 1, 1980)}});
    report::MemTable risultato(greetings::CampiRisultato());
    // The second table does not exist: the search must go on past it, and VERDI must still report
    // place 2, not 1.
    std::vector<greetings::Tabella> tabelle{{"0=" + (a.tmp / "ROSSI.db").string(), true},
                                            {"1=" + (a.tmp / "manca.db").string(), true},
                                            {"2=" + (a.tmp / "VERDI.db").string(), true}};
    EXPECT_EQ(greetings::CercaCompleanni(*a.sessione, tabelle, d(28, 12, 2026), d(3, 1, 2027), risultato), 3);
    // ROSSI was appended before AZZURRI, yet AZZURRI is expected first: the rows come by surname,
    // not in the order of the table.
    EXPECT_EQ(cognomi(risultato), (std::vector<std::string>{"AZZURRI/0", "ROSSI/0", "VERDI/2"}));
    EXPECT_EQ(risultato.textAt(1, risultato.fieldIndex("DataNascita")), "30/12/1970");
    EXPECT_EQ(risultato.textAt(1, risultato.fieldIndex("Cap")), "10100");

    // With the first table unticked only VERDI is left, so the count drops from 3 to 1.
    tabelle[0].spuntata = false;
    risultato.emptyTable();
    EXPECT_EQ(greetings::CercaCompleanni(*a.sessione, tabelle, d(28, 12, 2026), d(3, 1, 2027), risultato), 1);
}

TEST(Compleanni, TheFirstRunSearchesNothingAndAnUnattendedRunWithNothingFoundLogsAndEnds)
{
    Ambiente a;
    ASSERT_TRUE(a.sessione);
    registro(*a.sessione, a.tmp / "ROSSI.db", {{1, "ROSSI", d(15, 6, 1970)}});
    ui::ScriptedUi ui; // any box fails the test
    {
        greetings::TForm1 f(a.form(), true);
        EXPECT_TRUE(f.FormShow()) << "no settings: nothing searched, nothing ended";
        EXPECT_TRUE(a.registro.empty());
    }
    greetings::Impostazioni i;
    i.file = {"0=" + (a.tmp / "ROSSI.db").string()};
    // The only date saved here, so the search starts on the day after it: from 1/1/2027 to today,
    // 2/1/2027, as the log line below says. The one patient was born on 15 June and is not found.
    i.data2 = d(31, 12, 2026);
    a.impostazioni(i);
    greetings::TForm1 f(a.form(), true);
    EXPECT_FALSE(f.FormShow()) << "nothing found: the unattended run ends";
    ASSERT_EQ(a.registro.size(), 1u);
    EXPECT_EQ(a.registro[0], "Nessun compleanno tra il 01/01/2027 ed il 02/01/2027");
    // Today is stored even though nothing was found, so the next unattended run does not go over
    // these days again.
    EXPECT_EQ(greetings::Impostazioni::Leggi()->ultimoAutomatico, d(2, 1, 2027));
}

TEST(Compleanni, AnUnattendedRunGoesOnFromTheLastUnattendedOneAndSendsWithItsMessage)
{
    Ambiente a;
    ASSERT_TRUE(a.sessione);
    // The birthdays sit on the edges of the period: 20 December is the day after the last
    // unattended run and 2 January is today. VERDI does not accept SMS, so she is found but must
    // not be sent to.
    registro(*a.sessione, a.tmp / "ROSSI.db",
             {{1, "ROSSI", d(20, 12, 1970)}, {2, "VERDI", d(1, 1, 1980), false}, {3, "NERI", d(2, 1, 1981)}});
    test::ProgrammaSms sms;
    std::vector<std::pair<std::int64_t, std::int64_t>> messaggi;
    sms.finestra.onMessage([&](const ipc::Message& m) -> std::int64_t {
        if (m.number == greetings::kMessaggioTesto) messaggi.emplace_back(m.wParam, m.lParam);
        return 0;
    });
    ui::ScriptedUi ui;
    greetings::Impostazioni i;
    i.file = {"0=" + (a.tmp / "ROSSI.db").string()};
    // the window looked at the new year already; the unattended run last went through 19 December
    i.data1 = d(1, 1, 2027);
    i.data2 = d(31, 1, 2027);
    i.ultimoAutomatico = d(19, 12, 2026);
    i.invioAutomatico = true;
    i.idMessaggio = -1;
    a.impostazioni(i);
    {
        greetings::TForm1 f(a.form(), true);
        EXPECT_TRUE(f.FormShow()) << "no message chosen: nothing sent, the window stays";
        // Counted from the last unattended run, 19 December, and not from data2, which would give
        // 1 February 2027.
        EXPECT_EQ(f.dal, d(20, 12, 2026));
        EXPECT_EQ(f.risultato.recordCount(), 3);
        EXPECT_TRUE(sms.ricevuti.empty());
    }
    i = *greetings::Impostazioni::Leggi();
    // Set back so that the second run covers 20 December to 2 January again, whatever the first
    // one stored.
    i.ultimoAutomatico = d(19, 12, 2026);
    i.idMessaggio = 7;
    a.impostazioni(i);
    greetings::TForm1 f(a.form(), true);
    EXPECT_FALSE(f.FormShow()) << "sent: the run ends";
    ASSERT_EQ(sms.ricevuti.size(), 1u);
    // One line for each patient who accepts SMS, ended by CR LF and in surname order; VERDI is
    // left out, though she was among the three rows found.
    EXPECT_EQ(sms.ricevuti[0].bytes, "NERI, ADA,333\r\nROSSI, ADA,333\r\n");
    QElapsedTimer t;
    t.start();
    // The message is delivered through the event loop, so it may not have arrived when FormShow
    // returns. The loop stops at the first one and gives up after 30 seconds.
    while (messaggi.empty() && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], std::make_pair(std::int64_t{7}, std::int64_t{1}));
}
