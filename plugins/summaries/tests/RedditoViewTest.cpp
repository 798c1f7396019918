/*
 * The income window and its two dialogs are driven through their real widgets, and the texts,
 * grids and chart they show are checked. The fixture writes an archive and a settings folder, then
 * builds the general data form that the window receives. Typing a year in the box makes the logic
 * recompute, and the labels follow. The dialog views are built on logic objects that the test has
 * already filled.
 */
#include "plugins/summaries/views/DetContoDlgView.h"
#include "plugins/summaries/views/RedditoFormView.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "plugins/summaries/tests/ArchiviDiProva.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>

using namespace clinora;
using namespace clinora::summaries;
using namespace clinora::summaries::test;

class RedditoView : public ArchiviDiProva
{
protected:
    void SetUp() override
    {
        ArchiviDiProva::SetUp();
        rossi_ = archivio("ROSSI", false, false, true);
        const auto host = cartella() / "Suite";
        std::filesystem::create_directories(host / "report");
        // The stream is a temporary, closed at the end of the statement, so the ini is complete on
        // disk before the form is built on that folder.
        std::ofstream(host / "ordiva.ini")
            << "[Valuta]\nlire=0\n[Conti Costo]\nC1=Affitto\n[Conti ricavo]\nR1=Visite\n"
               "[File]\n0="
            << rossi_ << "\n";
        for (const char* t : {"riepcont.DB", "IntestRiep.db"})
            std::ofstream(host / "report" / t) << "";
        // The date is fixed at 23 December 2026, so no result depends on the machine's clock.
        datiGen_ = std::make_unique<TDatiGenForm>(
            true, TDatiGenForm::Ambiente{[] { return giorno(23, 12, 2026); }, {host, cartella()}});
    }
    // The kind is 1 for cost accounts too, because the account's section in the ini decides
    // whether a row is a cost or a revenue.
    void riga(const char* conto, double importo, int anno)
    {
        contab(rossi_, {{"Tipo", valore(1)},
                        {"Data", valore(giorno(5, 5, anno))},
                        {"Conto", valore(conto)},
                        {"Importo", valore(importo)},
                        {"Valuta", valore("E")}});
    }
    TAmbienteRiepilogo ambiente() { return {*datiGen_, *db(), nullptr}; }

    ui::ScriptedUi ui_;
    std::string rossi_;
    std::unique_ptr<TDatiGenForm> datiGen_;
};

TEST_F(RedditoView, TheYearRecomputesOnceWholeAndTheFiguresFollow)
{
    riga("R1", 500, 2003);
    riga("C1", 200, 2003);
    RedditoFormView view(ambiente());
    // The general names refer to this window's own objects: the first grid is the costs one, and
    // the report is the view's member, not a copy.
    EXPECT_EQ(view.Griglia1, view.GrigliaCosti);
    EXPECT_EQ(view.TitoloGriglia1, "Costi");
    EXPECT_EQ(view.TitoloGriglia2, "Ricavi");
    EXPECT_EQ(view.Report, &view.frReport1);
    EXPECT_EQ(view.frReport1.Tipo, "Reddito");
    view.Esegui();
    // The rows are of 2003, so the first computation, on the starting year, finds none.
    EXPECT_EQ(view.logica().ListaRicavi.recordCount(), 0);

    // Without clearing, the keys would be added to the year already in the box.
    view.ComboBoxAnno->lineEdit()->clear();
    QTest::keyClicks(view.ComboBoxAnno->lineEdit(), "20");
    // Half a year must not start a computation; the list fills with the last two digits, when the
    // text reads 2003.
    EXPECT_EQ(view.logica().ListaRicavi.recordCount(), 0);
    QTest::keyClicks(view.ComboBoxAnno->lineEdit(), "03");
    EXPECT_EQ(view.logica().ListaRicavi.recordCount(), 1);
    // 500 of R1 less 200 of C1.
    EXPECT_EQ(view.LabelReddito->text().toStdString(), "Reddito € 300,00");
    EXPECT_EQ(view.LabelRicavi->text().toStdString(), "Ricavi € 500,00");
    EXPECT_EQ(view.LabelCosti->text().toStdString(), "Costi € 200,00");
    EXPECT_EQ(view.GraficoRicavi->chart()->series().size(), 1);
    EXPECT_EQ(view.logica().ValoreReport("Anno"), "2003");

    // a row's detail, and the list kept outside the income
    int dettagli = 0, fuori = 0;
    ui::ScopedDialog<TDetContoDlg> dettaglio([&](TDetContoDlg& d) {
        ++dettagli;
        EXPECT_EQ(d.Caption(), "Dettaglio Conto R1 - Visite");
        EXPECT_EQ(d.dxMemData1.recordCount(), 1);
        return true;
    });
    ui::ScopedDialog<TContiFuoriRedditoDlg> elenco([&](TContiFuoriRedditoDlg& d) {
        ++fuori;
        // Comparing addresses shows that the dialog works on the form's own list and not on a
        // copy.
        EXPECT_EQ(&d.lista, &view.logica().FuoriReddito);
        return true;
    });
    view.GrigliaRicavi->setCurrentPos(0);
    // The false picks the revenues grid, whose current row was set just above; R1 is its one row.
    view.Dettaglio(false);
    EXPECT_EQ(dettagli, 1);
    // A click runs its handler before returning, so the counter can be checked at once.
    view.SpeedButton1->click();
    EXPECT_EQ(fuori, 1);
}

TEST_F(RedditoView, TheDialogsShowTheirLists)
{
    riga("R1", 80, 2025);
    TDetContoDlg d;
    d.Sigla = "R1";
    d.Descrizione = "Visite";
    d.Dal = giorno(1, 1, 2025);
    d.Al = giorno(31, 12, 2025);
    d.ImpostaValuta("E");
    // The dialog's rows are loaded before the view is built on it.
    d.CaricaDettaglio(*db(), archivi());
    DetContoDlgView vista(d, nullptr);
    EXPECT_EQ(vista.windowTitle().toStdString(), "Dettaglio Conto R1 - Visite");
    // The column shown as Entrata is EntrataVis, the amount in the display currency.
    EXPECT_EQ(vista.dxDBGrid1->model().caption(vista.dxDBGrid1->model().columnOf("EntrataVis")).toStdString(),
              "Entrata");
    EXPECT_EQ(vista.dxDBGrid1->model().rowCount(), 1);

    report::MemTable lista({{"Sigla"},
                            {"Descrizione"},
                            {"Incassi", report::FieldType::Money},
                            {"Pagamenti", report::FieldType::Money},
                            {"Valuta"}});
    lista.append();
    // Incassi is the one field given a value; the footer adds the column up, here a single row of
    // 40.
    lista.set("Incassi", report::Money::whole(40));
    lista.post();
    // The dialog refers to this table without owning it, so the table must outlive both the dialog
    // and its view.
    TContiFuoriRedditoDlg fuori{lista, {}};
    ContiFuoriRedditoDlgView elenco(fuori, nullptr);
    EXPECT_EQ(elenco.windowTitle().toStdString(), "Conti Fuori Reddito");
    EXPECT_EQ(elenco.dxDBGrid1->footerText(elenco.dxDBGrid1->model().columnOf("Incassi")).toStdString(),
              "40,00");
}
