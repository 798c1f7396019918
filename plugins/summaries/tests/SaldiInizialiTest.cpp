/*
 * Exercises the opening balances from the settings file up to the window: the question of which
 * date applies, the dialog's conversion between lire and euro, and the grid on top of it. Each
 * test writes `ordiva.ini` in a `Studio`, builds a `TDatiGenForm` on it and hands in a balance
 * table. Changes made through the dialog or its view are then read back from the file. Where a
 * test rewrites the file midway, it builds a new `TDatiGenForm` before asking again. Dialogs are
 * answered by scripted lambdas, which also count how often they were opened.
 */
#include "plugins/summaries/SaldiIniziali.h"
#include "plugins/summaries/tests/StudioProva.h"
#include "plugins/summaries/views/DialogViews.h"
#include "plugins/summaries/views/SaldiInizialiView.h"

#include "platform/report/views/QtDate.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTableWidget>
#include <fstream>
#include <gtest/gtest.h>

using namespace clinora;
using namespace summaries;
using namespace summaries::prova;
using report::Money;
namespace fs = std::filesystem;

namespace {

// The balance table a summary hands in: its accounts' descriptions and amounts.
std::unique_ptr<report::MemTable> saldi(std::initializer_list<std::pair<const char*, double>> righe)
{
    auto t = std::make_unique<report::MemTable>(std::vector<report::FieldDef>{
        {"Descrizione", report::FieldType::Text, 30}, {"SInizioAnno", report::FieldType::Money}});
    // Each row must be appended, filled and posted in that order. A description may occur twice,
    // since rows are added without looking for an earlier one.
    for (const auto& [descrizione, importo] : righe) {
        t->append();
        t->set("Descrizione", descrizione);
        t->set("SInizioAnno", Money::fromDouble(importo));
        t->post();
    }
    return t;
}

// Reads in binary mode so that a before-and-after comparison also notices changed line endings.
std::string leggi(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Ends inside the `[Saldo Iniziale]` section, so a test can append `Data=`, `Valuta=` or an
// account's line directly and have it land there.
const std::string kIni = "[Descrizione casse]\n0=Cassa\n1=Banca\n[Saldo Iniziale]\n";

} // namespace

TEST(SaldiIniziali, NoDateIsTheFirstOfJanuaryWithNoReminderAndALastYearsDateBringsIt)
{
    Studio s(kIni);
    ui::ScriptedUi ui;
    TDatiGenForm dati(true, s.ambiente());
    auto t = saldi({{"Cassa", 0}});
    int promemoria = 0, dialoghi = 0;
    std::string testo;
    bool ricordaAncora = true;
    bool confermaPromemoria = true;
    // The lambda captures by reference, so the test changes the user's answer later without
    // registering a new script. `Ricorda` is the tick box, while the returned value is the
    // confirmation; the two are varied separately from the count.
    ui::ScopedDialog<TMsgSaldiDlg1> r([&](TMsgSaldiDlg1& l) {
        ++promemoria;
        testo = l.Testo();
        EXPECT_TRUE(l.Ricorda);
        l.Ricorda = ricordaAncora;
        return confermaPromemoria;
    });
    // The dialog must open on the stored date, not on the proposed one. The new date is kept only
    // because `Ok()` is called here.
    ui::ScopedDialog<TSaldiInizialiDlg> dialogo([&](TSaldiInizialiDlg& l) {
        ++dialoghi;
        EXPECT_EQ(TestoData(l.Data), "15/03/2025");
        l.Data = d(1, 1, 2026);
        return l.Ok();
    });

    EXPECT_EQ(TestoData(DataSaldiIniziali(dati, *t, 'E')), "01/01/2026");
    // A date that cannot be parsed counts as no date: 1 January of the current year, without a
    // reminder.
    scrivi(s.host / "ordiva.ini", kIni + "Data=non una data\n");
    TDatiGenForm illeggibile(true, s.ambiente());
    EXPECT_EQ(TestoData(DataSaldiIniziali(illeggibile, *t, 'E')), "01/01/2026");
    EXPECT_EQ(promemoria, 0);

    scrivi(s.host / "ordiva.ini", kIni + "Data=15/03/2025\n");
    TDatiGenForm vecchia(true, s.ambiente());
    // One call runs the whole chain: the 2025 date brings the reminder, its confirmation opens the
    // dialog, and the date set there is what the call returns.
    EXPECT_EQ(TestoData(DataSaldiIniziali(vecchia, *t, 'E')), "01/01/2026");
    EXPECT_EQ(promemoria, 1);
    EXPECT_EQ(dialoghi, 1);
    EXPECT_NE(testo.find("impostata al 15/03/2025. E' opportuno nell'anno 2026"), std::string::npos) << testo;
    EXPECT_NE(testo.find("al 1 Gennaio dell'anno 2026."), std::string::npos);
    EXPECT_EQ(TestoData(DataSaldiIniziali(vecchia, *t, 'E')), "01/01/2026") << "stored: no reminder";
    EXPECT_EQ(promemoria, 1);

    // the reminder unticked and cancelled: no more of it, the dialog not opened
    scrivi(s.host / "ordiva.ini", kIni + "Data=15/03/2025\n");
    TDatiGenForm ancora(true, s.ambiente());
    ricordaAncora = false;
    confermaPromemoria = false;
    // With the reminder cancelled, the old date stands. The second call returns it too, and the
    // count of 2 shows that only the first of these calls asked.
    EXPECT_EQ(TestoData(DataSaldiIniziali(ancora, *t, 'E')), "15/03/2025");
    EXPECT_EQ(TestoData(DataSaldiIniziali(ancora, *t, 'E')), "15/03/2025");
    EXPECT_EQ(promemoria, 2);
    EXPECT_EQ(dialoghi, 1);
    // The unticked box is stored as 0 in the user's own settings, not in `ordiva.ini`.
    EXPECT_EQ(s.utente.readInt(kChiaveRiepiloghi, "Ricorda Saldi"), std::optional<int>(0));
}

TEST(SaldiIniziali, TheDialogShowsTheStoredCurrencyAndOkWithoutAChangeWritesNothing)
{
    // The two amounts are written differently on purpose: dots as thousands separators and plain
    // digits both have to read as whole lire.
    Studio s(kIni + "Data=01/01/2026\nValuta=L\nCassa=1.000.000\nBanca=2500000\n");
    ui::ScriptedUi ui;
    TDatiGenForm dati(true, s.ambiente());
    ASSERT_EQ(dati.Cambio(), "1936,27");
    // Saving would rewrite `1.000.000` as `1000000`, so identical bytes further down prove that
    // nothing was written, not merely that the values agree.
    const std::string prima = leggi(s.host / "ordiva.ini");
    // the journal shows euro: its table holds the amounts converted
    auto t = saldi({{"Cassa", 516.46}, {"Banca", 1291.14}});
    {
        TSaldiInizialiDlg l(dati, *t);
        EXPECT_EQ(l.Valuta(), 0);
        ASSERT_EQ(l.Righe.size(), 2u);
        EXPECT_EQ(l.Righe[0].importo, Money::whole(1000000)) << "as stored, in lire";
        // Index 0 is lire and 1 is euro. 1,000,000 / 1936.27 gives 516.46 rounded; converting that
        // back would give 1,000,006, so returning to exactly 1,000,000 requires the unrounded
        // amount to be kept.
        l.ScegliValuta(1);
        EXPECT_EQ(l.Righe[0].importo, Money::fromDouble(516.46));
        l.ScegliValuta(0);
        EXPECT_EQ(l.Righe[0].importo, Money::whole(1000000)) << "switched back: not converted twice";
        EXPECT_TRUE(l.Ok());
    }
    EXPECT_EQ(leggi(s.host / "ordiva.ini"), prima) << "nothing changed, nothing written";

    // through the action: the caller's table follows in its own currency
    ui::ScopedDialog<TSaldiInizialiDlg> dialogo([](TSaldiInizialiDlg& l) {
        l.Righe[1].importo = Money::whole(3000000);
        return l.Ok();
    });
    // The file stays in lire while the table stays in euro: 3,000,000 / 1936.27 = 1549.37 is
    // expected in the Banca row.
    EXPECT_TRUE(ImpostaSaldiIniziali(dati, *t, 'E'));
    const std::string dopo = leggi(s.host / "ordiva.ini");
    EXPECT_NE(dopo.find("Cassa=1000000"), std::string::npos) << dopo;
    EXPECT_NE(dopo.find("Banca=3000000"), std::string::npos) << dopo;
    EXPECT_NE(dopo.find("Valuta=L"), std::string::npos);
    t->moveTo(1);
    EXPECT_EQ(t->money("SInizioAnno"), Money::fromDouble(1549.37));
}

TEST(SaldiIniziali, EuroChosenWritesTheAmountsConvertedUnderItsLetterWithACommaAndTheDateInFull)
{
    // Old spellings are read here: a date with a two-digit year, and a single dot taken as the
    // decimal point, unlike the grouped dots of `1.000.000`.
    Studio s(kIni + "Data=1/1/26\nValuta=L\nCassa=1936270\nBanca=1234.5\n");
    ui::ScriptedUi ui;
    TDatiGenForm dati(true, s.ambiente());
    // Cassa appears twice, so two rows compete for one key in the file. Row 0 holds 1000 after the
    // switch and row 2 gets 1200.5; `1200,50` must be what remains.
    auto t = saldi({{"Cassa", 0}, {"Banca", 0}, {"Cassa", 0}});
    TSaldiInizialiDlg l(dati, *t);
    EXPECT_EQ(TestoData(l.Data), "01/01/2026") << "an old text still reads";
    EXPECT_EQ(l.Righe[1].importo, Money::fromDouble(1234.5));
    l.ScegliValuta(1);
    EXPECT_EQ(l.Righe[0].importo, Money::whole(1000));
    l.Righe[2].importo = Money::fromDouble(1200.5); // a later row of one description wins
    l.Data = d(2, 1, 2026);
    EXPECT_TRUE(l.Ok());
    const profile::IniFile file(s.host / "ordiva.ini");
    EXPECT_EQ(file.readString("Saldo Iniziale", "Valuta"), "E");
    EXPECT_EQ(file.readString("Saldo Iniziale", "Data"), "02/01/2026");
    EXPECT_EQ(file.readString("Saldo Iniziale", "Cassa"), "1200,50");
    // 1234.5 lire / 1936.27 = 0.6376, rounded to two decimals.
    EXPECT_EQ(file.readString("Saldo Iniziale", "Banca"), "0,64");
}

TEST(SaldiInizialiView, TheGridShowsTheAccountsAndTheCurrencySwitchConvertsThem)
{
    Studio s(kIni + "Data=01/01/2026\nValuta=E\nCassa=1000\n");
    ui::ScriptedUi ui;
    TDatiGenForm dati(true, s.ambiente());
    auto t = saldi({{"Cassa", 0}, {"Banca", 0}});
    TSaldiInizialiDlg l(dati, *t);
    SaldiInizialiDlgView v(l);
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Saldi Iniziali"));
    ASSERT_EQ(v.griglia().rowCount(), 2);
    EXPECT_FALSE(v.griglia().item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(v.griglia().item(0, 1)->text(), QStringLiteral("1000,00"));
    EXPECT_EQ(v.griglia().item(1, 1)->text(), QStringLiteral("0,00"));
    EXPECT_EQ(v.valuta().currentText(), QStringLiteral("Euro"));
    // The edit goes through the grid cell, so the switch that follows must convert the typed value
    // and not the stored zero: 10 * 1936.27 = 19362.7, shown as 19363 because lire have no
    // decimals.
    v.griglia().item(1, 1)->setText(QStringLiteral("10"));
    v.valuta().setCurrentIndex(0);
    EXPECT_EQ(v.griglia().item(0, 1)->text(), QStringLiteral("1936270"));
    EXPECT_EQ(v.griglia().item(1, 1)->text(), QStringLiteral("19363"));
    v.data().setDate(QDate(2026, 1, 1));
    v.ricorda().setChecked(false);
    // Accepting the view has to save both destinations: the balances in `ordiva.ini` and the
    // reminder's tick in the user's settings.
    v.accept();
    EXPECT_EQ(v.result(), QDialog::Accepted);
    const profile::IniFile file(s.host / "ordiva.ini");
    EXPECT_EQ(file.readString("Saldo Iniziale", "Valuta"), "L");
    EXPECT_EQ(file.readString("Saldo Iniziale", "Banca"), "19363");
    EXPECT_EQ(s.utente.readInt(kChiaveRiepiloghi, "Ricorda Saldi"), std::optional<int>(0));
}
