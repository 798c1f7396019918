// The tills and accounts dialogs on a fresh accounts settings file: the numbering of new tills, the
// parsing of account lines, the refusals (commas, a budget that is no number) and that the file
// changes only when the dialog is closed with OK.
#include "app/folder/Casse.h"
#include "app/folder/views/CasseView.h"
#include "app/folder/views/ElencoLogica.h"
#include "core/Casse.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SettingsFixture.h"
#include "tests/support/TempFolder.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace clinora::folder::test {

namespace {

class CasseDialogTest : public clinora::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        writeSettings("[Rete]\nAttiva=0\n[Descrizione casse]\n0=Cassa\n1=Banca\n");
        startSettings();
    }
    std::string file() const { return clinora::test::readFile(studio() / "ordiva.ini"); }

    clinora::test::RecordingUi ui_;
};

} // namespace

TEST_F(CasseDialogTest, ANewTillTakesTheNumberAfterTheLastOneInUse)
{
    TImpCasseDialog d;
    ASSERT_EQ(d.Lista.Strings, (std::vector<std::string>{"Cassa", "Banca"}));
    EXPECT_EQ(d.Lista.GetSelIndex(), 0);

    ui_.inputs = {std::string("Posta")};
    d.Nuovo();
    EXPECT_EQ(d.Lista.ItemDatas, (std::vector<core::ItemData>{0, 1, 2}));
    EXPECT_EQ(d.Lista.GetSelIndex(), 2);
    ASSERT_EQ(ui_.inputRequests.size(), 1u);
    EXPECT_EQ(ui_.inputRequests[0].caption, "Nuova banca");
    EXPECT_EQ(ui_.inputRequests[0].label, "Descrizione");

    // Till 1 goes: the next is numbered after the last one, not in the gap.
    d.Lista.Select(1);
    ui_.answer(ui::Answer::Ok);
    d.Elimina();
    EXPECT_EQ(ui_.boxes.back().text, "Vuoi eliminare la banca selezionata");
    EXPECT_EQ(ui_.boxes.back().caption, "Banca");
    EXPECT_EQ(d.Lista.GetSelIndex(), 0);
    ui_.inputs = {std::string("Carta")};
    d.Nuovo();
    EXPECT_EQ(d.Lista.ItemDatas, (std::vector<core::ItemData>{0, 2, 3}));

    // The last number may be below one in use (a list reordered in the file): raised past it.
    core::TListBoxData l;
    l.AddString("A", 3);
    l.AddString("B", 1);
    l.AddString("C", 2);
    d.Lista = l;
    ui_.inputs = {std::string("D")};
    d.Nuovo();
    EXPECT_EQ(d.Lista.ItemDatas.back(), 4);

    TImpCasseDialog vuota;
    vuota.Lista.Clear();
    ui_.inputs = {std::string("Prima")};
    vuota.Nuovo();
    EXPECT_EQ(vuota.Lista.ItemDatas, (std::vector<core::ItemData>{0}));
}

TEST_F(CasseDialogTest, TillEditsThatAreCancelledOrRefusedChangeNothing)
{
    TImpCasseDialog d;
    const core::TListBoxData prima = d.Lista;
    ui_.inputs = {std::nullopt};
    d.Modifica();
    ui_.inputs = {std::nullopt};
    d.Nuovo();
    ui_.answer(ui::Answer::Cancel);
    d.Elimina();
    // A name that cannot be the key of its opening balance is told and not taken.
    ui_.inputs = {std::string("a=b")};
    d.Modifica();
    EXPECT_EQ(d.Lista, prima);
    EXPECT_TRUE(ui_.hasText("non può essere il nome di una cassa"));

    ui_.inputs = {std::string(std::string(60, 'x'))};
    d.Modifica();
    EXPECT_EQ(d.Lista.Strings[0], std::string(39, 'x')); // the field's 39 characters
    EXPECT_EQ(ui_.inputRequests.front().text, "Cassa");
}

TEST_F(CasseDialogTest, AccountLinesSplitAtTheFirstDash)
{
    const struct
    {
        const char* riga;
        core::ItemData budget;
        const char *sigla, *descrizione, *testoBudget;
    } casi[] = {{"C13-Cancelleria", 500, "C13", "Cancelleria", "500"},
                {"R1-Prest. - varie", 0, "R1", "Prest. - varie", "0"},
                {"Senza trattino", 7, "", "", "7"},
                {"-Solo descrizione", 0, "", "Solo descrizione", "0"}};
    for (const auto& c : casi) {
        TModContoDlg d;
        TImpContiDialog::DaRiga(c.riga, c.budget, d);
        EXPECT_EQ(d.Sigla, c.sigla) << c.riga;
        EXPECT_EQ(d.Descrizione, c.descrizione) << c.riga;
        EXPECT_EQ(d.Budget, c.testoBudget) << c.riga;
    }
}

TEST_F(CasseDialogTest, AccountsAreAddedChangedMovedAndRefused)
{
    TImpContiDialog d;
    EXPECT_EQ(d.Tipo(), 0);
    const core::TListBoxData costi = d.Costi();
    ASSERT_GE(costi.GetCount(), 2);

    // The account dialog answers as the user would.
    TModContoDlg risposta;
    bool ok = true;
    TModContoDlg visto;
    ui::ScopedDialog<TModContoDlg> dialogo([&](TModContoDlg& m) {
        visto = m;
        m.Sigla = risposta.Sigla;
        m.Descrizione = risposta.Descrizione;
        m.Budget = risposta.Budget;
        return ok;
    });

    risposta.Sigla = "C13";
    risposta.Descrizione = "Cancelleria";
    risposta.Budget = "500";
    d.Nuovo();
    EXPECT_EQ(d.Lista().Strings.back(), "C13-Cancelleria");
    EXPECT_EQ(d.Lista().ItemDatas.back(), 500);
    EXPECT_EQ(d.Lista().GetSelIndex(), d.Lista().GetCount() - 1);

    // Refused: a comma in the description, a dash in the code, an empty field, a cancel.
    const core::TListBoxData dopoNuovo = d.Lista();
    for (const auto& [sigla, descrizione, conferma] :
         std::vector<std::tuple<std::string, std::string, bool>>{{"C14", "Carta, penne", true},
                                                                 {"C-1", "Carta", true},
                                                                 {"", "Carta", true},
                                                                 {"C15", "", true},
                                                                 {"C16", "Carta", false}}) {
        risposta.Sigla = sigla;
        risposta.Descrizione = descrizione;
        ok = conferma;
        d.Nuovo();
        EXPECT_EQ(d.Lista(), dopoNuovo) << sigla << " " << descrizione;
    }
    EXPECT_TRUE(ui_.hasText("La virgola non è consentita nella descrizione del conto"));
    ok = true;

    // Modify fills the dialog from the line; a comma keeps the line as it was.
    risposta.Sigla = "C13";
    risposta.Descrizione = "Cancelleria, toner";
    d.Modifica();
    EXPECT_EQ(visto.Sigla, "C13");
    EXPECT_EQ(visto.Descrizione, "Cancelleria");
    EXPECT_EQ(visto.Budget, "500");
    EXPECT_EQ(d.Lista().Strings.back(), "C13-Cancelleria");
    risposta.Descrizione = "Toner";
    risposta.Budget = "750";
    d.Modifica();
    EXPECT_EQ(d.Lista().Strings.back(), "C13-Toner");
    EXPECT_EQ(d.Lista().ItemDatas.back(), 750);

    // The last line does not go further down; up it changes place and keeps text and budget.
    const int ultima = d.Lista().GetCount() - 1;
    d.Giu();
    EXPECT_EQ(d.Lista().Strings[std::size_t(ultima)], "C13-Toner");
    EXPECT_EQ(d.Lista().GetSelIndex(), ultima);
    d.Su();
    EXPECT_EQ(d.Lista().Strings[std::size_t(ultima - 1)], "C13-Toner");
    EXPECT_EQ(d.Lista().ItemDatas[std::size_t(ultima - 1)], 750);
    EXPECT_EQ(d.Lista().GetSelIndex(), ultima - 1);
    d.Lista().Select(0);
    const core::TListBoxData primaSu = d.Lista();
    d.Su();
    EXPECT_EQ(d.Lista(), primaSu);

    // Delete selects the line before.
    d.Lista().Select(ultima - 1);
    ui_.answer(ui::Answer::Ok);
    d.Elimina();
    EXPECT_EQ(ui_.boxes.back().caption, "C13-Toner");
    EXPECT_EQ(d.Lista().GetSelIndex(), ultima - 2);
    EXPECT_EQ(d.Lista().GetCount(), ultima);

    // The revenue list is the other one; the costs keep what was done to them.
    const core::TListBoxData costiOra = d.Lista();
    d.CambiaTipo(1);
    EXPECT_EQ(d.Lista(), d.Ricavi());
    d.CambiaTipo(0);
    EXPECT_EQ(d.Lista(), costiOra);
}

TEST_F(CasseDialogTest, TheBudgetMustBeAWholeNumber)
{
    for (const auto& [testo, accettato] : std::vector<std::pair<std::string, bool>>{
             {"", true}, {"500", true}, {" 12 ", true}, {"-3", true}, {"12,5", false}, {"dieci", false}}) {
        TModContoDlg d;
        d.Budget = testo;
        EXPECT_EQ(d.CanClose(), accettato) << testo;
    }
    EXPECT_TRUE(ui_.hasText("Il budget deve essere un numero intero"));
}

TEST_F(CasseDialogTest, TheFileChangesOnlyOnOk)
{
    const auto cancelleria = [](TModContoDlg& m) {
        m.Sigla = "C13";
        m.Descrizione = "Cancelleria";
        m.Budget = "500";
        return true;
    };
    {
        TImpContiDialog lettura;
    } // a fresh file gets the built-in accounts at the first read
    const std::string prima = file();
    {
        TImpCasseDialog d;
        ui_.inputs = {std::string("Posta")};
        d.Nuovo();
        // "Annulla": the dialog goes without CanClose.
    }
    {
        TImpContiDialog d;
        ui::ScopedDialog<TModContoDlg> dialogo(cancelleria);
        d.Nuovo();
    }
    EXPECT_EQ(file(), prima);

    TImpCasseDialog casse;
    ui_.inputs = {std::string("Posta")};
    casse.Nuovo();
    ASSERT_TRUE(casse.CanClose());
    core::TListBoxData letta;
    core::RiempiCasse(letta, 0);
    EXPECT_EQ(letta.Strings, (std::vector<std::string>{"Cassa", "Banca", "Posta"}));
    EXPECT_EQ(letta.ItemDatas, (std::vector<core::ItemData>{0, 1, 2}));

    TImpContiDialog conti;
    ui::ScopedDialog<TModContoDlg> dialogo(cancelleria);
    conti.Nuovo();
    ASSERT_TRUE(conti.CanClose());
    core::TListBoxData costi;
    core::RiempiContiCosto(costi);
    EXPECT_EQ(costi.Strings.back(), "C13-Cancelleria");
    EXPECT_EQ(costi.ItemDatas.back(), 500);

    // A list the file cannot take keeps the dialog open and the file as it was.
    const std::string salvato = file();
    TImpCasseDialog doppia;
    doppia.Lista.ItemDatas[1] = 0;
    EXPECT_FALSE(doppia.CanClose());
    EXPECT_EQ(file(), salvato);
}

TEST_F(CasseDialogTest, TheTillsViewHandsItsButtonsToTheLogic)
{
    TImpCasseDialog d;
    ImpCasseView v(d);
    EXPECT_EQ(v.windowTitle(), "Impostazioni Casse e banche");
    ASSERT_EQ(v.lista()->Righe(), 2);
    v.lista()->ScegliRiga(1);
    ui_.answer(ui::Answer::Ok);
    auto* elimina = v.findChild<QPushButton*>(QString::number(TImpCasseDialog::IdElimina));
    ASSERT_NE(elimina, nullptr);
    elimina->click();
    EXPECT_EQ(v.lista()->Righe(), 1);
    EXPECT_EQ(d.Lista.Strings, (std::vector<std::string>{"Cassa"}));
}

} // namespace clinora::folder::test
