/*
 * Runs the per-person summary and the operators' balance as real widgets over one small archive,
 * and checks what a user would read in them: group footers, grand totals, bars and the effect of
 * each control. A test first writes accounting rows, then builds the view and calls Esegui; after
 * that it changes a control and looks at the view or its tables again, without a second Esegui.
 * The period and the operators come from the settings made in SetUp, so the rows' date must stay
 * inside that period.
 */
#include "plugins/summaries/views/BilancioMediciFrmView.h"
#include "plugins/summaries/views/FatturePagamentiFormView.h"

#include "platform/ui/scripted/ScriptedUi.h"
#include "plugins/summaries/tests/ArchiviDiProva.h"

#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QHorizontalStackedBarSeries>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <fstream>

using namespace clinora;
using namespace clinora::summaries;
using namespace clinora::summaries::test;
using report::SummaryGridModel;

class AnagraficheView : public ArchiviDiProva
{
protected:
    void SetUp() override
    {
        ArchiviDiProva::SetUp();
        // Of the companion tables only the accounting one is made, as these tests write no
        // clinical or folder rows.
        rossi_ = archivio("ROSSI", false, false, true);
        paziente(rossi_, 1, "Rossi", "Mario");
        paziente(rossi_, 2, "Bianchi", "Anna");
        const auto host = cartella() / "Suite";
        std::filesystem::create_directories(host / "report");
        // Operator 00 has a share of 40 per cent and operator 07 has none listed, which the
        // balance test relies on. The archive's path is known only at run time, so it is written
        // into the settings here.
        std::ofstream(host / "ordiva.ini") << "[Valuta]\nlire=0\n[Operatori]\n0=00 - Medico 1\n1=07 - Altro\n"
                                              "[Perc Operatori]\n00=40\n[File]\n0="
                                           << rossi_ << "\n";
        for (const char* t : {"riepcont.DB", "IntestRiep.db"})
            std::ofstream(host / "report" / t) << "";
        // The clock is fixed at 23 December 2026, so the chosen period does not depend on the day
        // the tests run.
        datiGen_ = std::make_unique<TDatiGenForm>(
            true, TDatiGenForm::Ambiente{[] { return giorno(23, 12, 2026); }, {host, cartella()}});
        datiGen_->Predefinito(15); // "Anno Corrente": all of 2026
    }
    void movimento(int codice, int tipo, double importo, const char* valuta = "E", const char* dottore = "")
    {
        // Every row has the same date, 10 February 2026, so the tests differ only in person, kind,
        // amount, currency and operator.
        contab(rossi_, {{"Codice Cliente", valore(codice)},
                        {"Tipo", valore(tipo)},
                        {"Data", valore(giorno(10, 2, 2026))},
                        {"Importo", valore(importo)},
                        {"Dottore", valore(dottore)},
                        {"Valuta", valore(valuta)}});
    }
    TAmbienteRiepilogo ambiente() { return {*datiGen_, *db(), nullptr}; }

    // Each group's name and its footer's texts in the columns given.
    static std::vector<std::string> piedi(const report::SummaryGrid& grid,
                                          const std::vector<const char*>& campi)
    {
        std::vector<std::string> out;
        const SummaryGridModel& m = grid.model();
        for (int g = 0; g < m.rowCount(); ++g) {
            const QModelIndex gruppo = m.index(g, 0);
            std::string riga = m.data(gruppo).toString().toStdString();
            for (int r = 0; r < m.rowCount(gruppo); ++r) {
                const QModelIndex i = m.index(r, 0, gruppo);
                // A group's children are its data rows and its footer; only the footer's texts are
                // gathered, in the order of `campi`.
                if (m.kind(i) != SummaryGridModel::NodeKind::GroupFooter) continue;
                for (const char* c : campi)
                    riga += " | " + m.data(i.siblingAtColumn(m.columnOf(c))).toString().toStdString();
            }
            out.push_back(riga);
        }
        return out;
    }
    static QModelIndex piedeSaldo(const report::SummaryGrid& grid, int gruppo)
    {
        const SummaryGridModel& m = grid.model();
        const QModelIndex g = m.index(gruppo, 0);
        // Takes the group's last child as its footer, which holds as long as the footer follows
        // the data rows.
        return m.index(m.rowCount(g) - 1, m.columnOf("Saldo"), g);
    }

    ui::ScriptedUi ui_;
    std::string rossi_;
    std::unique_ptr<TDatiGenForm> datiGen_;
};

TEST_F(AnagraficheView, EachClientsFootersWithTheirMasksAndTheBalanceMarker)
{
    movimento(1, 1, 100);
    movimento(1, 1, 150);
    movimento(1, 0, 200);
    movimento(2, 1, 60);
    // At 1936.27 lire to the euro this row is worth 100 euro, so Bianchi is billed 60 + 100 = 160
    // and has paid 160, while Rossi is billed 100 + 150 = 250 and has paid 200.
    movimento(2, 1, 193627, "L"); // 100 euro
    movimento(2, 0, 160);
    FatturePagamentiFormView view(ambiente());
    view.Esegui();
    EXPECT_EQ(view.Griglia1, view.dxDBGrid1);
    EXPECT_EQ(view.TitoloGriglia1, "Riepilogo per anagrafica");
    EXPECT_EQ(view.Report, nullptr);
    const std::vector<const char*> campi{"FatturatoVis", "PagatoVis", "Saldo"};
    // The groups come in order of surname, not of code, and a settled balance reads "0" where the
    // other amounts have two decimals.
    EXPECT_EQ(piedi(*view.dxDBGrid1, campi),
              (std::vector<std::string>{
                  "Cognome : Bianchi Anna | Fatturato = 160,00 | Pagato = 160,00 | Saldo = 0",
                  "Cognome : Rossi Mario | Fatturato = 250,00 | Pagato = 200,00 | Saldo = 50,00"}));
    // The marker is for a balance that is still open: Bianchi's 0 has none, Rossi's 50 has it.
    EXPECT_FALSE(view.Segnato(piedeSaldo(*view.dxDBGrid1, 0)));
    EXPECT_TRUE(view.Segnato(piedeSaldo(*view.dxDBGrid1, 1)));
    const auto& m = view.dxDBGrid1->model();
    // The grand totals add the groups in euro, 160 + 250 and 0 + 50, with the lire row already
    // converted.
    EXPECT_EQ(m.grandFooterText(m.columnOf("FatturatoVis")).toStdString(), "410,00");
    EXPECT_EQ(m.grandFooterText(m.columnOf("Saldo")).toStdString(), "50,00");

    // shown in lire, the footers add lire
    view.ImpostaValuta(0);
    // The same 160 euro times 1936.27 gives 309.803,20 lire.
    EXPECT_EQ(piedi(*view.dxDBGrid1, {"FatturatoVis"})[0], "Cognome : Bianchi Anna | Fatturato = 309.803,20");

    // "Espandi" opens every group
    view.CheckBox1->setChecked(true);
    EXPECT_TRUE(view.dxDBGrid1->view().isExpanded(m.index(0, 0)));
    view.CheckBox1->setChecked(false);
    EXPECT_FALSE(view.dxDBGrid1->view().isExpanded(m.index(0, 0)));
}

TEST_F(AnagraficheView, SuppliersOnTheirButton)
{
    // Suppliers share the registry table with the patients; here the supplier is the row with a
    // negative code.
    paziente(rossi_, -3, "Forniture", "Srl");
    movimento(-3, 9, 70);
    movimento(1, 1, 100);
    FatturePagamentiFormView view(ambiente());
    view.Esegui();
    EXPECT_EQ(view.logica().dxMemData1.recordCount(), 1);
    view.RadioButtonF->click();
    // Both lists hold one row, so the count alone would not show that the click changed anything;
    // the name checked below does.
    ASSERT_EQ(view.logica().dxMemData1.recordCount(), 1);
    view.logica().dxMemData1.first();
    EXPECT_EQ(view.logica().dxMemData1.text("Cognome"), "Forniture Srl");
}

TEST_F(AnagraficheView, OperatorsBalanceChartAndChoices)
{
    // A receipt of 100 for operator 00 and an expense of 30 for operator 07, so that each sign of
    // the chart has one bar.
    movimento(1, 0, 100, "E", "00");
    movimento(1, 3, 30, "E", "07");
    BilancioMediciFrmView view(ambiente());
    EXPECT_EQ(view.Report, &view.frReport1);
    EXPECT_EQ(view.frReport1.Tipo, "Bilancio Medici");
    EXPECT_EQ(view.Griglia1, nullptr);
    EXPECT_EQ(view.ComboBoxOp->itemText(0).toStdString(), "<Tutti gli operatori>");
    view.Esegui();
    auto* serie = qobject_cast<QHorizontalStackedBarSeries*>(view.grafico()->series().value(0));
    ASSERT_NE(serie, nullptr);
    ASSERT_EQ(serie->count(), 2);
    EXPECT_EQ(serie->barSets()[0]->label().toStdString(), "Medico 1");
    // The receipt is shown at the operator's share, 40 per cent of 100, while the expense of
    // operator 07, who has no share listed, stays at its full 30 and is drawn as a negative value.
    // Each operator's set holds the figure at that operator's own position: 0 for the first, 1 for
    // the second.
    EXPECT_EQ(serie->barSets()[0]->at(0), 40.0);
    EXPECT_EQ(serie->barSets()[1]->at(1), -30.0);
    EXPECT_FALSE(view.grafico()->legend()->isVisible());

    view.CheckBoxPerc->setChecked(false);
    // With the percentages off, the receipt counts in full: 100 instead of 40.
    EXPECT_EQ(view.logica().dxMemData2.money("Entrate").toPlainText(2), "100.00");
    // Entry 0 stands for all operators, so entry 2 is the second one and leaves a single row.
    view.ComboBoxOp->setCurrentIndex(2);
    EXPECT_EQ(view.logica().dxMemData2.recordCount(), 1);
    view.ComboBoxOp->setCurrentIndex(0);
    // With both boxes off no movement is left to count, and the operators' table is emptied too
    // instead of keeping rows of zeros.
    view.CheckBoxR->setChecked(false);
    view.CheckBoxP->setChecked(false);
    EXPECT_EQ(view.logica().dxMemData1.recordCount(), 0);
    EXPECT_EQ(view.logica().dxMemData2.recordCount(), 0);
}
