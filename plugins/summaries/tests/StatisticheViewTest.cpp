/*
 * Drives the real widgets of both statistics windows and of the kind change dialog, and checks
 * that what the user types or clicks reaches the logic behind them. The fixture prepares a host
 * folder and a TDatiGenForm, which supplies the views with their archives. Message boxes, the
 * print dialog and the status line go through a scripted interface, so each answer must be queued
 * before the action that asks for it. The views open on the machine's current year, not on the
 * date given to the fixture's form.
 */
#include "platform/ui/Dialogs.h"
#include "plugins/summaries/views/CambiaTipolgiaDlgView.h"
#include "plugins/summaries/views/Riepiloghi.h"
#include "plugins/summaries/views/StatTipologieFrmView.h"
#include "plugins/summaries/views/StatisticheContFrmView.h"

#include "plugins/summaries/tests/ArchiviDiProva.h"
#include "tests/support/ExpectedBox.h"

#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHorizontalBarSeries>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>

using namespace clinora;
using namespace clinora::summaries;
using namespace clinora::summaries::test;

// Each view made from ambiente() works on the same datiGen_ and database, so ticking or adding an
// archive there shows in a view that is already open, at its next run.
class StatisticheView : public ArchiviDiProva
{
protected:
    void SetUp() override
    {
        ArchiviDiProva::SetUp();
        rossi_ = archivio("ROSSI");
        // The form reads its settings from this folder: ordiva.ini names the archive under [File],
        // and the two report tables exist only as empty files.
        host_ = cartella() / "Suite";
        std::filesystem::create_directories(host_ / "report");
        std::ofstream(host_ / "ordiva.ini")
            << "[Valuta]\nlire=0\n[Tipologie]\n01=Conservativa\n02=Protesi\n[File]\n0=" << rossi_ << "\n";
        for (const char* t : {"riepcont.DB", "IntestRiep.db"})
            std::ofstream(host_ / "report" / t) << "";
        datiGen_ = std::make_unique<TDatiGenForm>(
            true, TDatiGenForm::Ambiente{[] { return giorno(23, 12, 2026); }, {host_, cartella()}});
        // Checks that the form took the archive from the ini file. A fatal failure in SetUp keeps
        // GoogleTest from running the test body, which would otherwise work on no data.
        ASSERT_EQ(datiGen_->Archivi().size(), 1u);
    }
    // Writes a finished treatment of kind 01 dated 2 May of the given year. The folder it refers
    // to is not created, so these tests rely on list prices for their amounts.
    void fatta(int anno, double prezzo)
    {
        clinica(rossi_, {{"Codice Cliente", valore(1)},
                         {"Numero Cartella", valore(1)},
                         {"Terapia", valore("A1")},
                         {"Tipo", valore("01")},
                         {"Prezzo", valore(prezzo)},
                         {"Fatto", valore(1)},
                         {"DataFatto", valore(giorno(2, 5, anno))},
                         {"Valuta", valore("E")}});
    }

    TAmbienteRiepilogo ambiente() { return {*datiGen_, *db(), nullptr}; }

    // Being the first member, it is destroyed after datiGen_, so the scripted interface is still
    // there while the form goes away.
    ui::ScriptedUi ui_;
    std::string rossi_;
    std::filesystem::path host_;
    std::unique_ptr<TDatiGenForm> datiGen_;
};

// The title of the last computation serves as the sign of whether a new one took place: it must
// stay the same while the year is incomplete and change with the fourth character.
TEST_F(StatisticheView, TypingTheYearRecomputesOnceItIsWhole)
{
    fatta(2001, 120);
    StatTipologieFrmView view(ambiente());
    view.Avvia();
    const std::string anno = std::to_string(QDate::currentDate().year());
    EXPECT_EQ(view.logica().Titolo2, "Anno " + anno);
    EXPECT_EQ(view.ComboBoxAnno->currentText().toStdString(), anno);

    // Keys are sent to the combo's line edit one at a time, so the view passes through the same
    // partial texts as with a real user.
    view.ComboBoxAnno->lineEdit()->clear();
    QTest::keyClicks(view.ComboBoxAnno->lineEdit(), "20");
    EXPECT_EQ(view.logica().Titolo2, "Anno " + anno); // not computed while typing
    // These two keys complete 2001, and the year is computed without Enter or a change of focus.
    QTest::keyClicks(view.ComboBoxAnno->lineEdit(), "01");
    EXPECT_EQ(view.logica().Titolo2, "Anno 2001");
    ASSERT_NE(view.grafico(), nullptr);
    EXPECT_EQ(view.grafico()->title().toStdString(),
              "Statistiche economiche per Tipologie di prestazione<br>Anno 2001");
    view.logica().dxMemData1.first();
    EXPECT_EQ(view.logica().dxMemData1.money("Importo").toPlainText(2), "120.00");

    // a fourth character that makes no year is refused there and then
    view.ComboBoxAnno->lineEdit()->clear();
    ui_.expect(clinora::test::boxContaining("Attenzione", "\"20x1\" non è un anno"));
    QTest::keyClicks(view.ComboBoxAnno->lineEdit(), "20x1");
    // The refused text leaves the last result on view.
    EXPECT_EQ(view.logica().Titolo2, "Anno 2001");
    // choosing "Escludi filtro anno" computes every year
    view.ComboBoxAnno->setCurrentIndex(0);
    // The title is simply "Anno " followed by the combo's text, hence this wording when there is
    // no filter.
    EXPECT_EQ(view.logica().Titolo2, "Anno Escludi filtro anno");
}

// Index 2 of the kind combo is the operator. The click on the second price button must reach the
// logic as RGPrezzi 1, the mode with discounts.
TEST_F(StatisticheView, TheChoicesRecomputeAndTheChartPrintsAfterItsDialog)
{
    fatta(2025, 100);
    StatTipologieFrmView view(ambiente());
    view.ComboBoxAnno->setCurrentIndex(0);
    view.ComboBoxTipo->setCurrentIndex(2);
    EXPECT_EQ(view.logica().Titolo1, "Statistiche economiche per Operatore");
    view.RGPrezzi[1]->click();
    EXPECT_EQ(view.logica().RGPrezzi, 1);

    int stampe = 0;
    // Replaces the real printing step, so the test counts the jobs and needs no printer.
    view.stampa = [&](gdi::Printout& p, const ui::PrintSettings&) {
        ++stampe;
        EXPECT_EQ(p.title(), "Statististiche economiche cliniche");
        return gdi::PrintResult{true, 1, {}};
    };
    // A cancelled print dialog must end the matter before stampa is called; the second click, with
    // the dialog accepted, brings the count to one.
    ui_.queueCancel(ui::Dialog::Print);
    view.SpeedButton1->click();
    EXPECT_EQ(stampe, 0);
    ui_.queuePrint({});
    view.SpeedButton1->click();
    EXPECT_EQ(stampe, 1);
}

// Both archives hold an A1 treatment of kind 01 on the same day, so the only thing that keeps
// VERDI unchanged is its missing tick.
TEST_F(StatisticheView, TheKindChangeDialogChangesTheTickedArchivesAndStaysOpen)
{
    fatta(2025, 100);
    const std::string verdi = archivio("VERDI");
    clinica(verdi,
            {{"Terapia", valore("A1")}, {"Tipo", valore("01")}, {"DataFatto", valore(giorno(2, 5, 2025))}});
    TCambiaTipolgiaDlg dlg(*db(), archivi(), datiGen_->IniSetup, giorno(23, 12, 2026));
    CambiaTipolgiaDlgView view(dlg, nullptr);
    EXPECT_EQ(view.windowTitle().toStdString(), "Sostituzione tipologia");
    ASSERT_EQ(view.RxCheckListBox1->count(), 2);
    EXPECT_EQ(view.ComboBoxTipo->count(), 2);
    // Cancel is the default button, so pressing Enter by accident does not rewrite the archives.
    EXPECT_TRUE(view.CancelBtn->isDefault());
    view.RxCheckListBox1->item(1)->setCheckState(Qt::Unchecked);
    view.EditSigla->setText("A1");
    // The combo lists the two kinds of the ini file in order, so index 1 is 02, the code that the
    // confirmation must quote.
    view.ComboBoxTipo->setCurrentIndex(1);
    // Start and end are the same day as the treatment, which is found only if both limits are
    // included.
    view.DateTimePicker1->setDate(QDate(2025, 5, 2));
    view.DateTimePicker2->setDate(QDate(2025, 5, 2));
    // Two boxes are expected from a single click: the confirmation first, then the outcome with
    // its count. One treatment is counted, not two, because VERDI is unticked.
    ui_.expect(clinora::test::boxContaining("Conferma sostituzione", "A1 la tipolgia 02"));
    ui_.expect(clinora::test::boxContaining("Sostituzione tipologia", "con successo: 1 prestazione"));
    view.OKBtn->click();
    EXPECT_TRUE(dlg.Modificato);
    EXPECT_FALSE(dlg.Archivi[1].spuntato);
    // Reads the kind back from the table file itself, so the check does not depend on what the
    // dialog believes it has written.
    const auto tipo = [&](const std::string& a) {
        std::string t;
        const auto r = righe(TabellaCompagna(a, "clinica"));
        EXPECT_EQ(r.at(0).getString(r.at(0).fieldNumber("Tipo"), &t), 0);
        return t;
    };
    EXPECT_EQ(tipo(rossi_), "02");
    EXPECT_EQ(tipo(verdi), "01");
}

// The row is dated in the machine's current year because that is the year the view opens on. With
// no supplier invoices, the balance equals the customers' 80.
TEST_F(StatisticheView, MonthsChartHasThreeSeriesOverTwelveMonths)
{
    contab(rossi_, {{"Tipo", valore(1)},
                    {"Data", valore(giorno(3, 2, QDate::currentDate().year()))},
                    {"Importo", valore(80.0)},
                    {"Valuta", valore("E")}});
    StatisticheContFrmView view(ambiente());
    view.Avvia();
    // value(0) gives null when the chart has no series, and the cast passes that on, so an empty
    // chart fails the assertion below instead of crashing.
    auto* serie = qobject_cast<QHorizontalBarSeries*>(view.grafico()->series().value(0));
    ASSERT_NE(serie, nullptr);
    ASSERT_EQ(serie->count(), 3);
    EXPECT_EQ(serie->barSets()[0]->label().toStdString(), "Clienti");
    EXPECT_EQ(serie->barSets()[1]->label().toStdString(), "Fornitori");
    EXPECT_EQ(serie->barSets()[2]->label().toStdString(), "Saldo");
    // Months are counted from zero, so position 1 is February.
    EXPECT_EQ(serie->barSets()[0]->at(1), 80.0);
    EXPECT_EQ(serie->barSets()[2]->at(1), 80.0);
    EXPECT_EQ(view.grafico()->title().toStdString(), "Riepilogo mensile fatture clienti e fornitori");
    // Changing the choice rebuilds the chart, so serie may now point to a deleted object; it is
    // compared by address below and must not be dereferenced.
    view.ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(view.grafico()->title().toStdString(), "Riepilogo mensile incassi e pagamenti");
    EXPECT_EQ(serie == view.grafico()->series().value(0), false); // drawn again
}

// NERI lacks both the clinical and the accounting table, so one archive makes either view report
// partial data.
TEST_F(StatisticheView, ASkippedArchiveIsNamedInTheStatusLine)
{
    fatta(2025, 100);
    datiGen_->AggiungiArchivio(archivio("NERI", false, true, false));
    StatTipologieFrmView tipologie(ambiente());
    tipologie.Esegui();
    EXPECT_EQ(ui_.status(ui::StatusField::Message), "Dati parziali: archivio non letto NERI.db");
    StatisticheContFrmView mesi(ambiente());
    mesi.Esegui();
    EXPECT_EQ(ui_.status(ui::StatusField::Message), "Dati parziali: archivio non letto NERI.db");
    // Once NERI is unticked, the next run has nothing to report, and the status line shows the
    // form's own text again in place of the old warning.
    datiGen_->Spunta(1, false);
    mesi.Esegui();
    EXPECT_EQ(ui_.status(ui::StatusField::Message), datiGen_->TestoStato());
}

// The table maps a tag to a function that builds the view. The tags are asserted first, because
// at() throws on a missing one. The cast then shows that each tag yields its own window and that
// the two are not swapped.
TEST_F(StatisticheView, TheMainWindowOpensBothAndTheKindChangeHasItsView)
{
    const TabellaRiepiloghi tabella = RiepiloghiDelPlugin();
    ASSERT_TRUE(tabella.count(TagStat));
    ASSERT_TRUE(tabella.count(TagStatTipol));
    EXPECT_NE(dynamic_cast<StatisticheContFrmView*>(tabella.at(TagStat)(ambiente()).get()), nullptr);
    EXPECT_NE(dynamic_cast<StatTipologieFrmView*>(tabella.at(TagStatTipol)(ambiente()).get()), nullptr);
    EXPECT_TRUE(ui::dialogs().has<TCambiaTipolgiaDlg>());
}
