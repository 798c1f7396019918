// The conversion dialog: its logic sets the process's currency answer only on OK, and its window shows
// the path and the two choices and hands the user's choice to the logic.
#include "dbkit/views/DialConvView.h"
#include "dbkit/DialConv.h"
#include "platform/ui/Dialogs.h"

#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <optional>

namespace clinora::dbkit {
namespace {

// Keeps the process's answer as a test found it; the dialog answered by the test's runner of the moment.
class DialConvTest : public ::testing::Test
{
protected:
    void SetUp() override { risposta_ = RispostaLire(); }
    void TearDown() override { ImpostaRispostaLire(risposta_); }
    void installa(ui::Dialogs::Runner<TDialConv> e)
    {
        finto_.reset();
        finto_.emplace(std::move(e));
    }

private:
    bool risposta_ = true;
    std::optional<ui::ScopedDialog<TDialConv>> finto_;
};

TEST_F(DialConvTest, AnswerChangesOnlyOnOk)
{
    ImpostaRispostaLire(true);
    std::string visto;
    installa([&](TDialConv& d) {
        visto = d.percorso();
        EXPECT_TRUE(d.lire()); // lire is the choice at start
        d.scegliEuro();
        return false; // cancelled
    });
    EXPECT_FALSE(EseguiDialConv("C:\\dati\\ROSSI.db"));
    EXPECT_EQ(visto, "C:\\dati\\ROSSI.db");
    EXPECT_TRUE(RispostaLire());

    installa([](TDialConv& d) {
        d.scegliEuro();
        return true;
    });
    EXPECT_TRUE(EseguiDialConv("x.db"));
    EXPECT_FALSE(RispostaLire());

    installa([](TDialConv& d) {
        d.scegliLire();
        return true;
    });
    EXPECT_TRUE(EseguiDialConv("x.db"));
    EXPECT_TRUE(RispostaLire());
}

TEST_F(DialConvTest, WithoutAWindowTheDialogIsRefused)
{
    ImpostaRispostaLire(false);
    installa({});
    EXPECT_FALSE(EseguiDialConv("x.db"));
    EXPECT_FALSE(RispostaLire());
}

TEST_F(DialConvTest, ViewShowsTheChoicesAndPassesTheSelectionOn)
{
    TDialConv logica("C:\\dati\\contab\\ROSSI.db");
    DialConvView view(logica);
    EXPECT_EQ(view.windowTitle().toStdString(), "Scelta modalità di conversione");
    EXPECT_TRUE(view.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(view.percorso()->text().toStdString(), "C:\\dati\\contab\\ROSSI.db");
    EXPECT_EQ(view.lire()->text().toStdString(), "Attualmente il file contiene i prezzi in lire");
    EXPECT_EQ(view.euro()->text().toStdString(), "I prezzi sono già espressi in Euro");
    EXPECT_TRUE(view.lire()->isChecked());
    EXPECT_FALSE(view.euro()->isChecked());

    view.euro()->setChecked(true);
    EXPECT_FALSE(view.lire()->isChecked()); // one choice at a time
    view.accept();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_TRUE(logica.euro());
}

} // namespace
} // namespace clinora::dbkit
