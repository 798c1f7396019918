// The appointment book's dialog windows opened offscreen on a 1366 x 768 screen: each opens on its
// first field, tabs in reading order, shows everything and fits; the date fields fill in their slashes;
// and the windows hand the logic what the user set (the arrows of the hours, the marks of each group of
// the text-message dialog, the hidden non-working weekday).
#include "agenda/views/DialogViews.h"
#include "agenda/FileDBAg.h"
#include "agenda/tests/AgendaFixture.h"
#include "agenda/views/CopiaDataDlgView.h"
#include "agenda/views/GeneraOrariDialView.h"
#include "agenda/views/GiorniDialView.h"
#include "agenda/views/ImpostaOrariDialView.h"
#include "agenda/views/PeriodoDialogView.h"
#include "agenda/views/RicercaAppView.h"
#include "agenda/views/SelectSMSView.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/tests/FormChecks.h"
#include "tests/support/AperturaDialogo.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>

namespace clinora::agenda::test {
namespace {

constexpr int kPannello = 40; // the task bar's lines

// Finds a control by its resource number, which the views use as the object name. The result is
// null when there is no such control or it is of another type, and one test below counts on that.
template <class W> W* figlio(QWidget& w, int id)
{
    return w.findChild<W*>(QString::number(id));
}

// Prepares two groups with their tables and keeps alive the logic objects that the windows refer
// to.
class DialogViewsTest : public AgendaFixture
{
protected:
    void SetUp() override
    {
        AgendaFixture::SetUp();
        // "Studio" is written before "Chirurgia" so that a list in file order can be told from an
        // alphabetical one. The entry 0=0 takes Monday from the working days of "Studio".
        scrivi("agenda.ini", "[Gruppi]\nStudio=\nChirurgia=\n[Studio]\nPoltrona 1=P1.db\nPoltrona 2=P2.db\n"
                             "[Chirurgia]\nSala operatoria=P3.db\n[Giorni Studio]\n0=0\n");
        for (const char* t : {"P1.db", "P2.db", "P3.db"})
            creaAgenda(t);
        // The group is opened after its tables have been created, since the copy dialog works on
        // agendas that are already open.
        agende_ = std::make_unique<TFileDBAg>(&db_);
        agende_->ApriGruppo("Studio");
    }
    // The open agendas were built on the fixture's db_, so they are let go before it.
    void chiudiTutto() override { agende_.reset(); }

    // Creates an object and keeps it until the fixture is destroyed, so a window returned from a
    // factory still has its logic. The objects live on the heap, and the references handed out
    // stay good while tenuti_ grows.
    template <class T, class... A> T& tieni(A&&... argomenti)
    {
        auto p = std::make_shared<T>(std::forward<A>(argomenti)...);
        tenuti_.push_back(p);
        return *p;
    }

    // One dialog to open. apri is a function so that each window is built when its turn comes, not
    // all of them while the list is being made.
    struct Vista
    {
        const char* nome;
        std::function<std::unique_ptr<QWidget>()> apri;
        int primo; // the control it opens on
    };
    std::vector<Vista> viste()
    {
        // The factories run after viste() has returned. They capture the dates by reference, so
        // these must be kept by tieni and can't be plain local variables.
        auto& da = tieni<dbkit::TData>(dbkit::TData::today());
        auto& a = tieni<dbkit::TData>(dbkit::TData::today());
        return {
            {"orari", [this] { return std::make_unique<ImpostaOrariDialView>(tieni<TImpostaOrariDial>()); },
             TImpostaOrariDial::IdGruppo},
            {"giorni", [this] { return std::make_unique<GiorniDialView>(tieni<TGiorniDial>()); },
             TGiorniDial::IdGruppo},
            {"orari non attivi",
             [this] {
                 // This dialog is expected to open on IdLunedi + 1: Monday is not a working day of
                 // "Studio", its button is hidden, and Tuesday is the first that can take the
                 // focus.
                 return std::make_unique<GeneraOrariDialView>(
                     tieni<TGeneraOrariDial>("Poltrona 1", "Studio", false));
             },
             TGeneraOrariDial::IdLunedi + 1},
            {"periodo",
             [&, this] { return std::make_unique<PeriodoDialogView>(tieni<TPeriodoDialog>(da, a)); },
             TPeriodoDialog::IdDal},
            {"ricerca",
             [this] {
                 // The record is kept as well as the dialog, because the search logic holds on to
                 // it to give its result back.
                 return std::make_unique<RicercaAppView>(tieni<TRicercaApp>(tieni<TAppuntamentoRec>()));
             },
             TRicercaApp::IdTesto},
            {"copia giornata",
             [this] { return std::make_unique<CopiaDataDlgView>(tieni<TCopiaDataDlg>(*agende_)); },
             TCopiaDataDlg::IdDataOrigine},
            {"sms", [&, this] { return std::make_unique<SelectSMSView>(tieni<TSelectSMS>(da, a)); },
             TSelectSMS::IdDal},
        };
    }

    std::unique_ptr<TFileDBAg> agende_;
    // Objects of different types side by side: a shared_ptr<void> made from a shared_ptr<T> still
    // destroys its object as a T.
    std::vector<std::shared_ptr<void>> tenuti_;
};

TEST_F(DialogViewsTest, EveryDialogOpensOnItsFirstFieldTabsInReadingOrderAndFitsTheScreen)
{
    for (const Vista& v : viste()) {
        SCOPED_TRACE(v.nome);
        std::unique_ptr<QWidget> w = v.apri();
        clinora::test::ControllaApertura(
            *w, [&v](QWidget& d) { return figlio<QWidget>(d, v.primo); }, kPannello,
            "agenda-" + std::string(v.nome));
        // An ASSERT that fails inside the helper leaves the helper only. Without this line the
        // loop would go on with the next window.
        if (HasFatalFailure()) return;
    }
}

TEST_F(DialogViewsTest, DateFieldsFillInTheirSlashes)
{
    dbkit::TData da = dbkit::TData::today(), a = da;
    PeriodoDialogView v(tieni<TPeriodoDialog>(da, a));
    v.show();
    QLineEdit* dal = figlio<QLineEdit>(v, TPeriodoDialog::IdDal);
    // The field opens with a date already in it, and typing would add to that.
    dal->clear();
    // Eight digits become ten characters: a slash comes in after the day and another after the
    // month.
    QTest::keyClicks(dal, "05032024");
    EXPECT_EQ(dal->text().toStdString(), "05/03/2024");
    dal->clear();
    QTest::keyClicks(dal, "0a5");
    // The slash isn't there yet after two digits: the text is "05" and not "05/".
    EXPECT_EQ(dal->text().toStdString(), "05") << "a letter is not taken";
}

TEST_F(DialogViewsTest, TheWindowsHandTheLogicWhatTheUserSet)
{
    // Hours: the group list is alphabetical; the arrows move the time by five minutes.
    auto& orari = tieni<TImpostaOrariDial>();
    // The group at the top of the list is also the one being edited, so the hours set here are
    // stored under "Orari Chirurgia".
    ImpostaOrariDialView o(orari);
    o.show();
    auto* gruppo = figlio<QComboBox>(o, TImpostaOrariDial::IdGruppo);
    EXPECT_EQ(gruppo->itemText(0).toStdString(), "Chirurgia");
    EXPECT_TRUE(gruppo->isEnabled());
    // The step is a subtraction on the scroll bar, as from its upper arrow, yet the time goes
    // forward, from 09:00 to 09:05. The label shows the bare "5", while the file gets two digits.
    figlio<QScrollBar>(o, TImpostaOrariDial::IdScorriInizio)
        ->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(figlio<QLabel>(o, TImpostaOrariDial::IdMinutiInizio)->text().toStdString(), "5");
    figlio<QComboBox>(o, TImpostaOrariDial::IdIntervallo)->setCurrentIndex(0);
    o.accept();
    // The file is opened anew for each check, so what is read is what accept() has written.
    EXPECT_EQ(profile::IniFile(root_ / "agenda.ini").readString("Orari Chirurgia", "Ora Iniziale"), "09:05");
    EXPECT_EQ(profile::IniFile(root_ / "agenda.ini").readString("Orari Chirurgia", "Intervallo"), "10");

    // Inactive slots: Monday is no working day of the group, so its button is hidden.
    GeneraOrariDialView g(tieni<TGeneraOrariDial>("Poltrona 1", "Studio", false));
    g.show();
    EXPECT_FALSE(figlio<QRadioButton>(g, TGeneraOrariDial::IdLunedi)->isVisible());
    EXPECT_TRUE(figlio<QRadioButton>(g, TGeneraOrariDial::IdLunedi + 1)->isChecked());
    // The boxes are half an hour apart starting from 09:00. Box 20 is 09:00 plus ten hours, that
    // is 19:00, and it is the last: number 21 is not found.
    EXPECT_EQ(figlio<QCheckBox>(g, TGeneraOrariDial::IdPrimoPosto + 20)->text().toStdString(), "19:00");
    EXPECT_FALSE(figlio<QCheckBox>(g, TGeneraOrariDial::IdPrimoPosto + 21));
    // Box 8 is 09:00 plus four hours, so marking it alone gives the range 13:00-13:30.
    figlio<QCheckBox>(g, TGeneraOrariDial::IdPrimoPosto + 8)->setChecked(true);
    g.accept();
    // The section is the weekday counted from Monday as 0, so Tuesday is "1", and the key is the
    // agenda's name.
    EXPECT_EQ(profile::IniFile(root_ / "agenda.ini").readString("1", "Poltrona 1"), "13:00-13:30");

    // Text messages: each group keeps its own marks.
    dbkit::TData da = dbkit::TData::today(), a = da;
    auto& sms = tieni<TSelectSMS>(da, a);
    SelectSMSView s(sms);
    s.show();
    // Here the groups are in file order, unlike in the hours dialog: row 0 is "Studio" with two
    // agendas and row 1 "Chirurgia" with one.
    ASSERT_EQ(s.agende()->count(), 2);
    s.agende()->item(1)->setCheckState(Qt::Unchecked);
    // Changing row fills the agenda list again for the other group. The unchecked mark must have
    // been stored in the logic, or coming back to row 0 would show it checked.
    s.gruppi()->setCurrentRow(1);
    ASSERT_EQ(s.agende()->count(), 1);
    EXPECT_EQ(s.agende()->item(0)->checkState(), Qt::Checked);
    s.gruppi()->item(1)->setCheckState(Qt::Unchecked);
    s.gruppi()->setCurrentRow(0);
    EXPECT_EQ(s.agende()->item(1)->checkState(), Qt::Unchecked);
    s.accept();
    // Accepting drops "Chirurgia", whose own mark was removed. "Studio" stays with both its
    // agendas, the second marked as not chosen.
    ASSERT_EQ(sms.Gruppi.size(), 1u);
    EXPECT_FALSE(sms.Gruppi[0].Agende[1].Scelta);
}

TEST_F(DialogViewsTest, EveryLogicClassHasItsWindow)
{
    // The dialog registry is filled by this call. Each check then asks it for the window of one
    // logic class.
    RegistraViste();
    EXPECT_TRUE(ui::dialogs().has<TImpostaOrariDial>());
    EXPECT_TRUE(ui::dialogs().has<TGiorniDial>());
    EXPECT_TRUE(ui::dialogs().has<TGeneraOrariDial>());
    EXPECT_TRUE(ui::dialogs().has<TPeriodoDialog>());
    EXPECT_TRUE(ui::dialogs().has<TRicercaApp>());
    EXPECT_TRUE(ui::dialogs().has<TCopiaDataDlg>());
    EXPECT_TRUE(ui::dialogs().has<TSelectSMS>());
}

} // namespace
} // namespace clinora::agenda::test
