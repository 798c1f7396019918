// The journal window over a practice: what its grids, its balance panel and its boxes show, "Attiva
// Riporti" kept between sessions, and the summary table of the plug-in that opens it.
#include "plugins/summaries/views/PrimaNotaFrm.h"
#include "plugins/summaries/SaldiIniziali.h"
#include "plugins/summaries/tests/MovimentiFixture.h"
#include "plugins/summaries/views/Riepiloghi.h"

#include "platform/registry/Registry.h"
#include "platform/report/views/SummaryGrid.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace clinora::summaries::test {

namespace {

// Adds an empty registry table for each archive to the practice, beside the accounting tables the
// base makes.
class FinestraPrimaNota : public Pratica
{
protected:
    void SetUp() override
    {
        // Has to come first: it creates the folders and starts the session that creaTabella needs.
        Pratica::SetUp();
        for (const char* nome : {"ROSSI.db", "VERDI.db", "BIANCHI.db"})
            creaTabella(archivio(nome), dbkit::test::kAnagraficaAttesa);
    }
    // Holds references to the fixture's period and session, so a window made from it must be gone
    // before TearDown. Windows local to a test body are.
    TAmbienteRiepilogo ambiente() { return {*periodo_, *sessione_, nullptr}; }

    // The cells of a grid's column, in its rows' order.
    static std::vector<std::string> colonna(report::SummaryGrid& g, const char* campo)
    {
        // Finds the column by its field name and reads the text as displayed, so the currency
        // format is part of what is compared.
        std::vector<std::string> out;
        auto& m = g.model();
        const int c = m.columnOf(campo);
        for (int r = 0; r < m.rowCount(); ++r)
            out.push_back(m.index(r, c).data().toString().toStdString());
        return out;
    }
};

} // namespace

TEST_F(FinestraPrimaNota, TheJournalAndItsBalancesShowInTheDisplayCurrency)
{
    // Replaces the fixture's settings before the window is built. The opening balance is in lire:
    // 1936270 at 1936.27 to the euro is 1000 euro.
    prova::scrivi(host_ / "ordiva.ini", "[Valuta]\nlire=0\n[File]\n0=ROSSI.db\n1=VERDI.db\n2=BIANCHI.db\n"
                                        "[Descrizione casse]\n0=Cassa\n1=Banca\n[Conti ricavo]\nR1=Ricavi\n"
                                        "[Saldo Iniziale]\nData=01/01/2026\nValuta=L\nCassa=1936270\n");
    // A transfer of 100 from cash 0 to bank 1. It is one row in the table but two in the journal,
    // out of Cassa and into Banca.
    scrivi("ROSSI.db", {kGiroconto, d(11, 3, 2026), 100, 0, 1});
    // The empty currency counts as lire, so 193627 shows as 100 euro and its Valuta cell reads L.
    scrivi("ROSSI.db", {kEntrata, d(12, 3, 2026), 193627, 0, std::nullopt, "lire", ""});
    TFormPrimaNota f(ambiente());
    f.Esegui();
    EXPECT_EQ(colonna(f.Griglia(), "Entrata"), (std::vector<std::string>{"€ 0", "€ 100,00", "€ 100,00"}));
    EXPECT_EQ(colonna(f.Griglia(), "Uscita"), (std::vector<std::string>{"€ 100,00", "€ 0", "€ 0"}));
    EXPECT_EQ(colonna(f.Griglia(), "Cassa_Banca"), (std::vector<std::string>{"Cassa", "Banca", "Cassa"}));
    EXPECT_EQ(colonna(f.Griglia(), "Valuta"), (std::vector<std::string>{"E", "E", "L"}));
    auto& m = f.Griglia().model();
    EXPECT_EQ(m.caption(m.columnOf("nFile")), "File");
    EXPECT_EQ(m.caption(m.columnOf("LkOp")), "Op.");

    EXPECT_EQ(colonna(f.GrigliaSaldi(), "Descrizione"), (std::vector<std::string>{"Cassa", "Banca"}));
    EXPECT_EQ(colonna(f.GrigliaSaldi(), "SIniziale"), (std::vector<std::string>{"€ 1.000,00", "€ 0"}));
    // Cassa opens with 1000, gives 100 to the transfer and takes in 100, so it ends at 1000; Banca
    // goes from 0 to 100. The footer adds them up to 1100.
    EXPECT_EQ(colonna(f.GrigliaSaldi(), "STotale"), (std::vector<std::string>{"€ 1.000,00", "€ 100,00"}));
    auto& s = f.GrigliaSaldi().model();
    EXPECT_EQ(s.caption(s.columnOf("SPeriodo")), "S.do Periodo");
    EXPECT_EQ(f.GrigliaSaldi().footerText(s.columnOf("STotale")), "1.100,00");
    EXPECT_EQ(f.TitoloSaldi().text(), "Saldi Cassa e Banche dal 10/03/2026 al 20/03/2026");

    EXPECT_EQ(f.ComboBoxConti().count(), 3);
    EXPECT_EQ(f.ComboBoxConti().itemText(0), TPrimaNota::kTutteLeCasse);
    EXPECT_EQ(f.ComboBoxConti().itemText(2), "1=Banca");
    EXPECT_EQ(f.TipoReport(), "prima nota");
    // The report reads the window's own rows through these pointers, which are therefore good only
    // as long as the window lives.
    EXPECT_EQ(f.DatiReport1, &f.Nota().Righe);
    EXPECT_EQ(f.DatiReport2, &f.Nota().Saldi.Saldi);
    EXPECT_EQ(f.TitoloGriglia1, "Prima nota");
    EXPECT_EQ(f.TitoloGriglia2, "Saldi");
    EXPECT_EQ(f.Casella(5).toolTip(), "Considera i riporti del periodo precedente");

    // the choice and the boxes compute again
    f.ComboBoxConti().setCurrentIndex(2);
    // Restricted to Banca, the journal keeps the incoming half of the transfer; box 3 then removes
    // that row as well.
    EXPECT_EQ(f.Griglia().model().rowCount(), 1);
    f.Casella(3).click();
    EXPECT_EQ(f.Griglia().model().rowCount(), 0);
    EXPECT_FALSE(f.Casella(4).isEnabled());
}

TEST_F(FinestraPrimaNota, AttivaRiportiIsKeptAndTheBalancesDialogGetsTheBalanceRows)
{
    {
        // The window lives in a block of its own, so that whatever it stores on closing is in the
        // registry before the checks below.
        TFormPrimaNota f(ambiente());
        EXPECT_TRUE(f.Casella(5).isChecked());
        f.Casella(5).click();
        EXPECT_FALSE(f.Nota().AttivaRiporti);
    }
    registry::Registry utente(registry::Hive::CurrentUser);
    EXPECT_EQ(utente.readInt(kChiaveRiepiloghi, TFormPrimaNota::kRiporti), 0);
    EXPECT_TRUE(utente.openKey(TFormPrimaNota::kChiaveGriglia));
    // A second window has to start from the stored 0, not from the checked state the first one
    // began with.
    TFormPrimaNota f(ambiente());
    EXPECT_FALSE(f.Casella(5).isChecked());

    std::vector<std::string> righe;
    // The function answers in place of the dialog while this object lives. It copies the
    // descriptions because the dialog's rows are read after the call, and its false means the user
    // cancelled.
    ui::ScopedDialog<TSaldiInizialiDlg> dialogo([&](TSaldiInizialiDlg& l) {
        for (const auto& r : l.Righe)
            righe.push_back(r.descrizione);
        return false;
    });
    // The optional holds false: the dialog was shown and refused, which differs from an empty
    // optional.
    EXPECT_EQ(f.SaldiIniziali(), std::optional<bool>(false));
    EXPECT_EQ(righe, (std::vector<std::string>{"Cassa", "Banca"}));
}

TEST_F(FinestraPrimaNota, ThePluginOpensTheJournal)
{
    const TabellaRiepiloghi tabella = RiepiloghiDelPlugin();
    ASSERT_TRUE(tabella.count(TagPrimaNota));
    // Goes through the factory in the plug-in's table, as the main window does, instead of naming
    // the class.
    std::unique_ptr<TRiepForm> f = tabella.at(TagPrimaNota)(ambiente());
    ASSERT_TRUE(dynamic_cast<TFormPrimaNota*>(f.get()));
    // The archives have tables but no movements; computing over them must raise no box.
    f->Esegui();
    EXPECT_TRUE(ui_.boxes.empty());
}

} // namespace clinora::summaries::test
