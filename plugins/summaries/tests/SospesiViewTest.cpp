/*
 * Drives the summary windows and their dialogs through their widgets, over a small installation
 * folder with its ini files and one archive of two patients. A combo change, click or double click
 * reaches the window's logic, which recomputes the list or writes to the archive; the tests then
 * look at the grid model, the in-memory tables and the stored rows. Dialogs are answered by
 * ScopedDialog callbacks, which edit the dialog's data object and return whether it was confirmed.
 * The ini files must exist before the objects that read them are used.
 */
#include "plugins/summaries/views/AppuntamentiDlgView.h"
#include "plugins/summaries/views/DialogViews.h"
#include "plugins/summaries/views/PrevisioniFrmView.h"
#include "plugins/summaries/views/Riepiloghi.h"
#include "plugins/summaries/views/SospesiFrmView.h"

#include "agenda/TabellaAgenda.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Dialogs.h"
#include "plugins/summaries/tests/ArchiviDiProva.h"
#include "tests/support/RecordingUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>

using namespace clinora;
using namespace clinora::summaries;
using namespace clinora::summaries::test;

namespace {

class SospesiView : public ArchiviDiProva
{
protected:
    // The archive comes first because its path is written into ordiva.ini, and that file comes
    // before TDatiGenForm, which is given the folder holding it.
    void SetUp() override
    {
        ArchiviDiProva::SetUp();
        rossi_ = archivioConChiave("ROSSI");
        for (auto [codice, cognome, nome] : {std::tuple{1, "Rossi", "Mario"}, {2, "Gialli", "Ugo"}}) {
            riga(rossi_, {{"Codice Cliente", valore(codice)},
                          {"Cognome", valore(cognome)},
                          {"Nome", valore(nome)},
                          {"Altro", valore("vecchia")},
                          {"Indirizzo", valore("Via Roma 1")},
                          {"Citta", valore("Pisa")}});
            // Amounts follow the code, so the two balances differ: 100 - 10 = 90 for Rossi and 200
            // - 10 = 190 for Gialli.
            inCartelle(rossi_, {{"Codice Cliente", valore(codice)},
                                {"Numero Cartella", valore(1)},
                                {"Preventivo", valore(100.0 * codice)},
                                {"CureFatte", valore(100.0 * codice)},
                                {"Acconti", valore(10.0)},
                                {"Disattiva", valore(0)},
                                {"Valuta", valore("E")}});
        }
        host_ = cartella() / "Suite";
        std::filesystem::create_directories(host_ / "report");
        std::ofstream(host_ / "ordiva.ini") << "[Valuta]\nlire=0\n[File]\n0=" << rossi_ << "\n";
        for (const char* t : {"riepcont.DB", "IntestRiep.db"})
            std::ofstream(host_ / "report" / t) << "";
        // The current date is supplied by a function fixed at 1 March 2025, so dates proposed by
        // the dialogs do not depend on the day of the run.
        datiGen_ = std::make_unique<TDatiGenForm>(
            true, TDatiGenForm::Ambiente{[] { return giorno(1, 3, 2025); }, {host_, cartella()}});
    }
    // Dereferences datiGen_, so it can be used only once SetUp has run.
    TAmbienteRiepilogo ambiente() { return {*datiGen_, *db(), nullptr}; }
    std::string altro(int codice) { return testoAnagrafica(rossi_, codice, "Altro"); }

    clinora::test::RecordingUi ui_;
    std::string rossi_;
    std::filesystem::path host_;
    std::unique_ptr<TDatiGenForm> datiGen_;
};

} // namespace

TEST_F(SospesiView, ThePluginOpensBothWindowsWithTheirDialogs)
{
    const TabellaRiepiloghi tabella = RiepiloghiDelPlugin();
    // Asserted rather than expected, because at() below throws when the tag has no entry.
    ASSERT_TRUE(tabella.count(TagSospesiPag));
    ASSERT_TRUE(tabella.count(TagPrevisioni));
    EXPECT_TRUE(ui::dialogs().has<TProvaAppDlg>());
    EXPECT_TRUE(ui::dialogs().has<TNoteSospesiDlg>());
    // The table maps a tag to a factory; calling it with the environment yields a window owned by
    // the caller.
    std::unique_ptr<TRiepForm> s = tabella.at(TagSospesiPag)(ambiente());
    ASSERT_TRUE(dynamic_cast<SospesiFrmView*>(s.get()));
    std::unique_ptr<TRiepForm> p = tabella.at(TagPrevisioni)(ambiente());
    ASSERT_TRUE(dynamic_cast<PrevisioniFrmView*>(p.get()));
    EXPECT_EQ(p->TitoloGriglia1, "Previsioni entrate");
    EXPECT_EQ(s->TitoloGriglia1, "Sospesi di pagamento");
    EXPECT_EQ(s->TipoReport(), "Sospesi");
    EXPECT_EQ(p->TipoReport(), "Previsioni");
    // Destroying the window is what stores the layout, so this must come before the registry key
    // is looked for.
    s.reset(); // keeps its grid's layout
    registry::Registry utente(registry::Hive::CurrentUser);
    EXPECT_TRUE(utente.openKey(std::string(kChiaveRiepiloghi) + "\\grid\\sospesi"));
    TogliDialoghi();
    EXPECT_FALSE(ui::dialogs().has<TProvaAppDlg>());
    EXPECT_FALSE(ui::dialogs().has<TNoteSospesiDlg>());
    // The dialog registry is shared by the whole process, so the dialogs removed above are put
    // back for the tests that follow.
    RegistraDialoghi();
}

TEST_F(SospesiView, ListTotalsAndTheNoteByDoubleClick)
{
    SospesiFrmView f(ambiente());
    f.Esegui();
    TSospesiFrm& l = f.logica();
    ASSERT_EQ(l.dxMemData1.recordCount(), 2);
    const report::SummaryGridModel& m = f.dxDBGrid1->model();
    ASSERT_EQ(m.rowCount(), 2);
    // The address is a child node of its row, not a row of its own, so the top-level count stays
    // at the number of folders.
    ASSERT_EQ(m.rowCount(m.index(0, 0)), 1); // the address under the row
    EXPECT_EQ(m.kind(m.index(0, 0, m.index(0, 0))), report::SummaryGridModel::NodeKind::Preview);
    // The footer sums the two balances: 90 + 190 = 280.
    EXPECT_EQ(f.dxDBGrid1->footerText(f.dxDBGrid1->model().columnOf("Sospeso")).toStdString(), "Saldo 280");
    l.dxMemData1.first();
    EXPECT_EQ(l.dxMemData1.text("TotIndirizzo"), "Via Roma 1 Pisa - T.Ab  T.Uf  Cell ");
    // Changing the combo recomputes at once, without a call to Esegui.
    f.ComboBoxSaldo->setCurrentIndex(2); // negative balances: none
    EXPECT_EQ(l.dxMemData1.recordCount(), 0);
    // Back to positive balances, since the note steps need the rows listed again.
    f.ComboBoxSaldo->setCurrentIndex(0);

    // a cancelled note writes nothing
    const int gialli = l.dxMemData1.find("Cognome", {std::string("Gialli")});
    {
        // The callback changes the text and then cancels, which proves that the edit stays in the
        // dialog's object. The enclosing block ends this handler before the next one is set.
        ui::ScopedDialog<TNoteSospesiDlg> annulla([](TNoteSospesiDlg& d) {
            d.Altro = "cambiata";
            return false;
        });
        f.dxDBGrid1DblClick(gialli);
    }
    EXPECT_EQ(altro(2), "vecchia");
    l.dxMemData1.moveTo(gialli);
    EXPECT_EQ(l.dxMemData1.text("Altro"), "vecchia");
    {
        ui::ScopedDialog<TNoteSospesiDlg> conferma([](TNoteSospesiDlg& d) {
            // The dialog must open with the stored note, which also shows that the cancelled text
            // was not kept.
            EXPECT_EQ(d.Altro, "vecchia");
            d.Altro = "richiamare";
            return true;
        });
        f.dxDBGrid1DblClick(gialli);
    }
    EXPECT_EQ(altro(2), "richiamare");
    EXPECT_EQ(altro(1), "vecchia");
    EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(SospesiView, TheAppointmentFoundIsShownUnderTheRow)
{
    std::filesystem::create_directories(host_ / "agenda");
    const std::string p1 = (host_ / "agenda" / "P1.DB").string();
    ASSERT_TRUE(agenda::CreaTabellaAgenda(p1, db()));
    // The time is stored as milliseconds from midnight: 9 * 3600000 is 09:00. The appointment has
    // no patient code, only the name in capitals, and that is what the search has to match.
    riga(p1, {{"DATA", valore(giorno(10, 3, 2025))},
              {"ORA", valore(9 * 3600000)},
              {"APPUNT", valore("ROSSI MARIO")}});
    // The key, Poltrona 1, is the label that appears in the text found; its value names the table
    // in the agenda folder.
    std::ofstream(host_ / "agenda.ini") << "[Agenda]\nPoltrona 1=P1.DB\n";
    PrevisioniFrmView f(ambiente());
    // Selection 1 keeps balances other than zero, so both patients are listed before the search
    // narrows them.
    f.ComboBoxSaldo->setCurrentIndex(1);
    ASSERT_EQ(f.logica().dxMemData1.recordCount(), 2);
    ui::ScopedDialog<TProvaAppDlg> sceltaConAppuntamenti([](TProvaAppDlg& d) {
        EXPECT_EQ(TestoData(d.Dal), "01/03/2025");
        // Choice 1 keeps only patients with an appointment, which is why Gialli disappears from
        // the list.
        d.RadioGroup1 = 1;
        return true;
    });
    f.SpeedButton1->click();
    ASSERT_EQ(f.logica().dxMemData1.recordCount(), 1);
    // After the search the preview under the row switches from the address to the appointment, and
    // the check box is cleared to match.
    EXPECT_EQ(f.CampoAnteprima(), "App");
    EXPECT_FALSE(f.CheckBox1->isChecked());
    EXPECT_EQ(f.logica().dxMemData1.text("App"), "Ag. Poltrona 1 10/03/2025 09:00 ROSSI MARIO");
}

TEST_F(SospesiView, TheSmsTickIsTheListsOwn)
{
    SospesiFrmView f(ambiente());
    f.Esegui();
    report::MemTable& t = f.logica().dxMemData1;
    const int colonna = f.dxDBGrid1->model().columnOf("Sms");
    const QModelIndex cella = f.dxDBGrid1->model().indexOfTablePos(0, colonna);
    // The view's signal is emitted directly, so the test needs neither a visible window nor mouse
    // coordinates. Each click inverts the tick: the first sets it, the second clears it.
    emit f.dxDBGrid1->view().clicked(cella);
    t.moveTo(0);
    EXPECT_EQ(t.value("Sms"), report::Value{true});
    emit f.dxDBGrid1->view().clicked(cella);
    EXPECT_EQ(t.value("Sms"), report::Value{false});
}

TEST_F(SospesiView, TheDialogsViews)
{
    // Two groups of one file each give four entries: headings at 0 and 2, files at 1 and 3. The
    // headings cannot be ticked.
    std::ofstream(host_ / "agenda.ini") << "[Gruppi]\nA=\nB=\n[A]\nP1=P1.DB\n[B]\nP2=P2.DB\n";
    TProvaAppDlg d(datiGen_->IniSetup, giorno(1, 3, 2025));
    ProvaAppDlgView v(d, nullptr);
    EXPECT_EQ(v.windowTitle().toStdString(), "File agenda e periodo di ricerca");
    ASSERT_EQ(v.RxCheckListBox1->count(), 4);
    EXPECT_FALSE(v.RxCheckListBox1->item(0)->flags() & Qt::ItemIsEnabled); // "Gruppo A"
    EXPECT_EQ(v.RxCheckListBox1->item(0)->text().toStdString(), "Gruppo A");
    EXPECT_TRUE(v.RadioGroup1[0]->isChecked());
    v.RxCheckListBox1->item(3)->setCheckState(Qt::Unchecked);
    v.RadioGroup1[1]->setChecked(true);
    // The first button is the confirming one, as the Accepted result shows. On acceptance the
    // widget states are found in the dialog object: entry 3 unticked, entry 1 untouched, and the
    // radio choice.
    v.findChild<QDialogButtonBox*>()->buttons().first()->click();
    EXPECT_EQ(v.result(), QDialog::Accepted);
    EXPECT_TRUE(d.RxCheckListBox1[1].spuntata);
    EXPECT_FALSE(d.RxCheckListBox1[3].spuntata);
    EXPECT_EQ(d.RadioGroup1, 1);

    TNoteSospesiDlg n;
    n.Altro = "vecchia";
    NoteSospesiDlgView nv(n, nullptr);
    EXPECT_EQ(nv.Edit1->maxLength(), 60);
    nv.Edit1->setText("nuova");
    // Rejecting leaves the object as it was, although the edit box already holds the new text.
    nv.reject();
    EXPECT_EQ(n.Altro, "vecchia");
}
