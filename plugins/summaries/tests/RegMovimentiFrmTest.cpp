// The register window over a practice: what its grid shows, its buttons, and the summary table of the
// plug-in that opens it.
#include "plugins/summaries/views/RegMovimentiFrm.h"
#include "plugins/summaries/CopiaSpostaMovDlg.h"
#include "plugins/summaries/RegMovDlg.h"
#include "plugins/summaries/tests/MovimentiFixture.h"
#include "plugins/summaries/views/Riepiloghi.h"

#include "platform/registry/Registry.h"
#include "platform/report/views/SummaryGrid.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QToolButton>

namespace clinora::summaries::test {

namespace {

// Builds the window's surroundings from the period and session of the base fixture, and reads the
// grid back as the user sees it.
class Finestra : public Pratica
{
protected:
    // The null pointer is the archive of stored reports: the register window opens and works
    // without one.
    TAmbienteRiepilogo ambiente() { return {*periodo_, *sessione_, nullptr}; }

    // The grid's cells of a column, in its rows' order.
    static std::vector<std::string> colonna(TRegMovimentiFrm& f, const char* campo)
    {
        // Cells are read through the model's display data, so the strings compared carry the
        // currency sign and the decimal comma. The column is looked up by field name and doesn't
        // depend on where it stands in the grid.
        std::vector<std::string> out;
        auto& m = f.Griglia().model();
        const int c = m.columnOf(campo);
        for (int r = 0; r < m.rowCount(); ++r)
            out.push_back(m.index(r, c).data().toString().toStdString());
        return out;
    }
};

} // namespace

TEST_F(Finestra, TheGridShowsEachAmountInTheDisplayCurrency)
{
    // A transfer of 100 shows on both sides, out of "Cassa" and into "Banca". The second row has
    // no stored currency and counts as lire: 193627 / 1936,27 = 100, hence "€ 100,00" under Uscita
    // and "€ 0" under Entrata.
    scrivi("ROSSI.db", {kGiroconto, d(11, 3, 2026), 100, 0, 1});
    scrivi("ROSSI.db", {kUscita, d(12, 3, 2026), 193627, 0, std::nullopt, "lire", ""});
    TRegMovimentiFrm f(ambiente());
    f.Esegui();
    EXPECT_EQ(colonna(f, "Entrata"), (std::vector<std::string>{"€ 100,00", "€ 0"}));
    EXPECT_EQ(colonna(f, "Uscita"), (std::vector<std::string>{"€ 100,00", "€ 100,00"}));
    EXPECT_EQ(colonna(f, "Banca1"), (std::vector<std::string>{"Cassa", "Cassa"}));
    EXPECT_EQ(colonna(f, "Banca2"), (std::vector<std::string>{"Banca", ""}));
    EXPECT_EQ(colonna(f, "Valuta"), (std::vector<std::string>{"E", "L"}));
    EXPECT_EQ(f.Griglia().model().caption(f.Griglia().model().columnOf("nFile")), "File");
    EXPECT_EQ(f.TitoloGriglia1, "Registrazione movimenti");
    EXPECT_EQ(f.TipoReport(), "Movimenti generali");
    // The report prints from the very table the register fills, not from a copy: the addresses are
    // compared.
    EXPECT_EQ(f.DatiReport1, &f.Registro().Registro);

    QStringList testi;
    for (int i = 0; i < 5; ++i)
        testi << f.Pulsante(i).text();
    EXPECT_EQ(testi, (QStringList{"&Nuovo", "&Modifica", "&Elimina", "Elimina il &Periodo", "Copia/Sposta"}));
    EXPECT_EQ(f.Pulsante(0).toolTip(), "Introduci una nuova registrazione");
    EXPECT_EQ(f.ComboBoxReport().toolTip(), "Report di stampa");
}

TEST_F(Finestra, ButtonsAndDoubleClickWorkOnTheSelectedRow)
{
    // Keeps the identifier given to the first row, so that the dialog can be checked to open on
    // that movement and not merely on some row.
    const std::int32_t primo = scrivi("ROSSI.db", {kUscita, d(12, 3, 2026), 10});
    scrivi("ROSSI.db", {kUscita, d(13, 3, 2026), 20});
    TRegMovimentiFrm f(ambiente());
    f.Esegui();
    f.Griglia().setCurrentPos(0);
    int modifiche = 0;
    {
        // While it is in scope, this handler stands in for the dialog's window: it plays the user,
        // changes the amount and returns whether the close was allowed.
        ui::ScopedDialog<TRegMovDlg> vista([&](TRegMovDlg& dlg) {
            ++modifiche;
            EXPECT_EQ(dlg.Riga().Auto, primo);
            dlg.Riga().Importo = euro(11);
            return dlg.FormCloseQuery(true);
        });
        f.Griglia().onRowActivated(0);
    }
    EXPECT_EQ(modifiche, 1);
    EXPECT_EQ(righe("ROSSI.db")[0].Importo, euro(11));
    // The grid shows the new amount with no further call to Esegui, so the edit refreshes the list
    // by itself.
    EXPECT_EQ(colonna(f, "Uscita").front(), "€ 11,00");

    f.Griglia().setCurrentPos(1);
    // The answer is queued before the click, because the confirmation is asked and answered inside
    // click().
    ui_.answer(ui::Answer::Ok);
    f.Pulsante(2).click();
    EXPECT_EQ(righe("ROSSI.db").size(), 1u);
    EXPECT_EQ(f.Registro().Registro.recordCount(), 1);

    ui_.answer(ui::Answer::Ok);
    // Button 3 deletes what is left of the period, here the one row edited above, and the grid
    // empties along with the archive.
    f.Pulsante(3).click();
    EXPECT_TRUE(righe("ROSSI.db").empty());
    EXPECT_EQ(f.Griglia().model().rowCount(), 0);
}

TEST_F(Finestra, ThePluginOpensTheRegisterAndItsDialogs)
{
    // Asking for the plug-in's table also registers its dialogs, as the two checks below show. The
    // table maps a tag to a function that builds the window from its surroundings.
    const TabellaRiepiloghi tabella = RiepiloghiDelPlugin();
    ASSERT_TRUE(tabella.count(TagRegMov));
    EXPECT_TRUE(ui::dialogs().has<TRegMovDlg>());
    EXPECT_TRUE(ui::dialogs().has<TCopiaSpostaMovDlg>());
    std::unique_ptr<TRiepForm> f = tabella.at(TagRegMov)(ambiente());
    ASSERT_TRUE(dynamic_cast<TRegMovimentiFrm*>(f.get()));
    f.reset(); // keeps its grid's layout
    // The key is looked for only after the window is destroyed, since that is when the layout is
    // written.
    registry::Registry utente(registry::Hive::CurrentUser);
    EXPECT_TRUE(utente.openKey(TRegMovimentiFrm::kChiaveGriglia));
}

} // namespace clinora::summaries::test
