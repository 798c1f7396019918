// The registry pages: the patient page's set-up (combos, hidden fields, age), its checks and texts,
// the new-patient page (archive choice, duplicate question), the payer page, the birth-date picture,
// and the sheet's window filled and saved offscreen.
#include "core/AnDialog.h"
#include "core/DatabaseAn.h"
#include "core/DatiFiscDial.h"
#include "core/NewAnDialog.h"
#include "core/Ricerca.h"
#include "core/tests/ArchivioFixture.h"
#include "core/views/AnDialogView.h"
#include "core/views/AnagraficaView.h"
#include "core/views/DatiFiscDialView.h"
#include "platform/path/Path.h"
#include "platform/ui/scripted/ScriptedUi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <fstream>

namespace clinora::core::test {
namespace {

namespace fs = std::filesystem;
using ui::Answer;

// An entry begins with the operator code that the dialog puts into the hidden IdDottore field when
// the entry is chosen. The order matters: a new patient starts with the first, "MR".
const std::vector<std::string> kOperatori = {"MR Mario Rossi", "LB Luca Bianchi", "AV Anna Verdi"};

// Expected ages are worked out from the current year, so they stay right as time passes. The valid
// birth dates used for them fall on 1 January: the birthday is already reached on whatever day the
// tests run, and the age is the plain difference of the years.
int annoCorrente()
{
    const auto oggi =
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    return static_cast<int>(oggi.year());
}

class AnagraficaDialogTest : public ArchivioFixture
{
protected:
    // The base fixture is set up first, then the archives are opened in a fixed order: PRIMO gets
    // number 0 and SECONDO number 1, the numbers the tests rely on.
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        creaEApri("PRIMO");
        creaEApri("SECONDO");
    }
    // Gives the folder that the settings name for `tipo` and creates it when it is missing, so a
    // test can put files there at once. Calling it again for an existing folder changes nothing.
    fs::path cartella(dbkit::e_sec_type tipo, const std::string& sotto = {}) const
    {
        fs::path p = path::toNative(dbkit::cFileIni()->GetDefaultDir(tipo));
        if (!sotto.empty()) p /= sotto;
        fs::create_directories(p);
        return p;
    }
    // What the file holds is irrelevant, as the combos list names. The temporary stream closes at
    // the end of the statement, so the file is on disk before the next step.
    static void tocca(const fs::path& p) { std::ofstream(p) << "x"; }
    // Stands in for the price list's revenue accounts. The text before the first hyphen is the
    // code that goes into the hidden field, as "CLB" for the third.
    static std::vector<std::string> conti()
    {
        return {"R1-Prest. Profess. non soggette a R.A.", "RC-Prest. di Conservativa",
                "CLB-Spese di laboratorio"};
    }
    // The sheet of a new patient with its two pages' logic, over the open archives.
    struct NuovaScheda
    {
        explicit NuovaScheda(core::TFileDB* archivi) : paziente({}, rec, archivio, archivi, &kOperatori)
        {
            paziente.ContiRicavo = conti;
        }
        // The order of these members matters: `paziente` and `pagante` are bound to the records
        // and the archive number, which must therefore be constructed before them and destroyed
        // after them.
        TAnStruct rec;
        TAnStructFiscale fisc;
        short archivio = 0;
        TNewAnDialog paziente;
        TDatiFiscDial pagante{fisc};
    };
};

TEST_F(AnagraficaDialogTest, SetupFillsTheCombosFromTheFoldersAndTheRecord)
{
    // The files are made out of order and with one that is no picture: the combo must sort the
    // names, leave "note.txt" out and begin with an empty entry.
    tocca(cartella(dbkit::e_sec_type::Grafici) / "sc2.bmp");
    tocca(cartella(dbkit::e_sec_type::Grafici) / "sc1.bmp");
    tocca(cartella(dbkit::e_sec_type::Grafici) / "note.txt");
    tocca(cartella(dbkit::e_sec_type::Listini, "codici") / "BASE.db");

    TAnStruct rec;
    rec.Cognome = "ROSSI";
    rec.Dottore = "lb";
    rec.Grafico = "sc1.bmp";
    rec.Prezziario = "BASE.db";
    rec.Conto = "RC";
    short archivio = 1;
    TAnDialog d({}, rec, archivio, fileDB_.get(), &kOperatori);
    // The source of the accounts has to be set before SetupWindow, which fills the combo from it:
    // three accounts and the empty entry make four.
    d.ContiRicavo = conti;
    d.SetupWindow();

    EXPECT_EQ(
        d.combo(TAnDialog::IdArchivio).voci,
        (std::vector<std::string>{ArchivioFixture::archivio("PRIMO"), ArchivioFixture::archivio("SECONDO")}));
    EXPECT_EQ(d.combo(TAnDialog::IdArchivio).selezione, 1);
    // A patient already in the registry cannot be moved to another archive from this page, so the
    // choice is shown but locked; the new-patient page below has it enabled.
    EXPECT_FALSE(d.combo(TAnDialog::IdArchivio).abilitato);
    EXPECT_EQ(d.combo(TAnDialog::IdOperatore).selezione, 1); // "lb" begins "LB Luca Bianchi"
    EXPECT_EQ(d.combo(TAnDialog::IdGrafico).voci, (std::vector<std::string>{"", "sc1.bmp", "sc2.bmp"}));
    EXPECT_EQ(d.combo(TAnDialog::IdGrafico).selezione, 1);
    EXPECT_EQ(d.combo(TAnDialog::IdPrezziario).voci, (std::vector<std::string>{"", "BASE.db"}));
    EXPECT_EQ(d.combo(TAnDialog::IdPrezziario).selezione, 1);
    EXPECT_EQ(d.combo(TAnDialog::IdConto).voci.size(), 4u);
    EXPECT_EQ(d.combo(TAnDialog::IdConto).voci.front(), "");
    // "RC" is the second account, but the empty entry at 0 moves it to index 2.
    EXPECT_EQ(d.combo(TAnDialog::IdConto).selezione, 2);
    EXPECT_EQ(d.Testo(TAnDialog::IdCognome), "ROSSI");
    EXPECT_EQ(d.Testo(TAnDialog::IdEta), "0"); // no birth date, no age

    // The choices go into the hidden fields; the empty entry empties them.
    const std::vector<std::tuple<int, int, int, std::string>> scelte = {
        {TAnDialog::IdOperatore, 2, TAnDialog::IdDottore, "AV"},
        {TAnDialog::IdGrafico, 2, TAnDialog::IdGraficoNascosto, "sc2.bmp"},
        {TAnDialog::IdGrafico, 0, TAnDialog::IdGraficoNascosto, ""},
        {TAnDialog::IdPrezziario, 0, TAnDialog::IdPrezziarioNascosto, ""},
        {TAnDialog::IdConto, 3, TAnDialog::IdContoNascosto, "CLB"},
        {TAnDialog::IdConto, 0, TAnDialog::IdContoNascosto, ""},
    };
    // The choices act on one dialog in turn, so each empty entry has a value to clear: the picture
    // field holds "sc2.bmp" just before entry 0 empties it.
    for (const auto& [combo, indice, nascosto, atteso] : scelte) {
        d.SelezioneCombo(combo, indice);
        EXPECT_EQ(d.Testo(nascosto), atteso) << combo << " " << indice;
    }
    // Missing folders leave those combos empty; the record's value stays in the hidden control.
    fs::remove_all(cartella(dbkit::e_sec_type::Grafici));
    // A second set-up reads the record again. No Apply has run, so the record still holds
    // "sc1.bmp" although the choices above emptied the hidden control.
    d.SetupWindow();
    EXPECT_TRUE(d.combo(TAnDialog::IdGrafico).voci.empty());
    EXPECT_EQ(d.Testo(TAnDialog::IdGraficoNascosto), "sc1.bmp");
}

TEST_F(AnagraficaDialogTest, ApplyChecksTheBirthDateAndTheSurnameAndOnlyThenWrites)
{
    // One attempt to apply the page: what is typed, the result, and the box that must appear. With
    // neither caption nor text, no box is expected.
    struct Caso
    {
        std::string data, cognome;
        int risultato;
        std::optional<std::string> caption, testo; // the box shown, if any
    };
    // A missing birth date is accepted but an impossible one is not, and a surname made of blanks
    // counts as missing. The date case gives no text, since only the caption of that box is
    // checked.
    const std::vector<Caso> casi = {
        {"", "ROSSI", TAnDialog::kApplyOk, {}, {}},
        {"01/02/1990", "ROSSI", TAnDialog::kApplyOk, {}, {}},
        {"31/02/1990", "ROSSI", TAnDialog::kApplyInvalido, "Data non valida", {}},
        {"", "", TAnDialog::kApplyInvalido, TAnDialog::kCaptionBox, TAnDialog::kCognomeNonInserito},
        {"", "   ", TAnDialog::kApplyInvalido, TAnDialog::kCaptionBox, TAnDialog::kCognomeNonInserito},
    };
    for (const Caso& c : casi) {
        ui::ScriptedUi ui;
        TAnStruct rec;
        rec.Cognome = "PRIMA";
        rec.Citta = "Roma";
        // Copied before set-up, so the comparison for a refused page covers SetupWindow as well as
        // Apply.
        const TAnStruct prima = rec;
        short archivio = 0;
        TAnDialog d({}, rec, archivio, fileDB_.get(), &kOperatori);
        d.SetupWindow();
        d.Testo(TAnDialog::IdDataNascita) = c.data;
        d.Testo(TAnDialog::IdCognome) = c.cognome;
        // The town (104) and the SMS flag are changed along with the fields under test, to show
        // that a refused page does not write even its valid fields.
        d.Testo(104) = "Milano";
        d.SMS = 1;
        // The expectation is registered before Apply, because the scripted interface has to answer
        // the box while Apply is still running.
        if (c.caption) {
            ui::BoxExpectation e;
            e.caption = c.caption;
            e.text = c.testo;
            if (c.testo) e.icon = ui::Icon::Warning;
            ui.expect(e);
        }
        EXPECT_EQ(d.Apply(), c.risultato) << c.data << "/" << c.cognome;
        if (c.risultato == TAnDialog::kApplyOk) {
            EXPECT_EQ(rec.Cognome, c.cognome);
            EXPECT_EQ(rec.Citta, "Milano");
            EXPECT_EQ(rec.DataDiNascita, c.data);
            EXPECT_EQ(rec.SMS, 1);
        } else {
            EXPECT_EQ(rec, prima) << "a refused page leaves the record alone";
        }
    }
}

TEST_F(AnagraficaDialogTest, AgeAppearsFromTheTenthCharacterOfTheBirthDate)
{
    TAnStruct rec;
    rec.Cognome = "ROSSI";
    rec.DataDiNascita = "01/01/1980";
    short archivio = 0;
    // Without an operators list (null) the page still sets up and works out the age.
    TAnDialog d({}, rec, archivio, fileDB_.get(), nullptr);
    d.SetupWindow();
    EXPECT_EQ(rec.Eta, std::to_string(annoCorrente() - 1980)); // set-up writes the age into the record
    EXPECT_EQ(d.Testo(TAnDialog::IdEta), rec.Eta);

    // CambiaDataNascita acts only while this flag is up; the view raises it for typed changes, and
    // here the test does so by hand.
    d.DataModificata = true;
    d.Testo(TAnDialog::IdDataNascita) = "01/";
    // "01/" has three characters, fewer than the ten of a whole date, so the earlier age stays in
    // place and no box interrupts the typing.
    EXPECT_FALSE(d.CambiaDataNascita());
    EXPECT_EQ(d.Testo(TAnDialog::IdEta), rec.Eta);
    d.Testo(TAnDialog::IdDataNascita) = "01/01/2000";
    EXPECT_FALSE(d.CambiaDataNascita());
    // The tenth character completes the date and the age follows at once: 2000 replaces 1980 as
    // the year subtracted.
    EXPECT_EQ(d.Testo(TAnDialog::IdEta), std::to_string(annoCorrente() - 2000));
    // Not modified by the user: nothing is computed.
    d.DataModificata = false;
    d.Testo(TAnDialog::IdDataNascita) = "01/01/1990";
    EXPECT_FALSE(d.CambiaDataNascita());
    // The edit now says 1990, yet the age is still the one for 2000, because the flag was down.
    EXPECT_EQ(d.Testo(TAnDialog::IdEta), std::to_string(annoCorrente() - 2000));

    // A date that makes no age: the date service's box, the edit emptied, the focus back on it.
    ui::ScriptedUi ui;
    ui.expect({Answer::Ok, "Data non valida", {}, {}, {}, {}});
    d.DataModificata = true;
    d.Testo(TAnDialog::IdDataNascita) = "45/13/1990";
    // True tells the caller that the date was rejected and the focus must go back to the edit.
    EXPECT_TRUE(d.CambiaDataNascita());
    EXPECT_EQ(d.Testo(TAnDialog::IdDataNascita), "");
    // With the flag down again, the emptied edit is not taken for a change typed by the user.
    EXPECT_FALSE(d.DataModificata);
}

TEST_F(AnagraficaDialogTest, ControlsAcceptTheirCharactersWithinTheirWidth)
{
    // Control, text and whether it may stand in the control. The check is for texts still being
    // typed, so a part such as "1203" or "12/03/19" passes, while wrong characters and excess
    // length fail: "12/03/19999" has eleven characters where ten fit. An unknown control (999)
    // refuses even the empty text.
    const std::vector<std::tuple<int, std::string, bool>> casi = {
        {105, "00184", true},
        {105, "0018A", false},
        {105, "001844", false},
        {106, "RM", true},
        {106, "rm", false},
        {106, "RMA", false},
        {117, "M", true},
        {117, "F", true},
        {117, "X", false},
        {117, "MF", false},
        {110, "42", true},
        {110, "4a", false},
        {101, std::string(25, 'A'), true},
        {101, std::string(26, 'A'), false},
        {101, "D'ANNUNZIÒ", true},
        {140, std::string(60, 'x'), true},
        {142, "CLBX", true},
        {142, "CLBXY", false},
        {143, std::string(15, '9'), true},
        {143, std::string(16, '9'), false},
        {109, "12/03/19", true},
        {109, "1203", true},
        {109, "12/a", false},
        {109, "12/03/19999", false},
        {999, "", false},
    };
    for (const auto& [id, testo, atteso] : casi)
        EXPECT_EQ(TAnDialog::Ammesso(id, testo), atteso) << id << " '" << testo << "'";

    // A slash is added as soon as the day or the month is complete: "12" becomes "12/" and "1203"
    // becomes "12/03/". A slash already there is not doubled, so "12/" stays as it is. No value
    // means the text is refused: a letter, a slash with no digits before it, or more than ten
    // characters.
    const std::vector<std::pair<std::string, std::optional<std::string>>> date = {
        {"", ""},
        {"1", "1"},
        {"12", "12/"},
        {"123", "12/3"},
        {"12/", "12/"},
        {"1203", "12/03/"},
        {"12031990", "12/03/1990"},
        {"12/03/1990", "12/03/1990"},
        {"12/03/19901", std::nullopt},
        {"1a", std::nullopt},
        {"/", std::nullopt},
    };
    for (const auto& [testo, atteso] : date)
        EXPECT_EQ(CompletaData(testo), atteso) << testo;
}

TEST_F(AnagraficaDialogTest, NewPatientChoosesItsArchiveAndIsAskedAboutADuplicate)
{
    // The namesake goes into archive 1 only, under code 4, so that the same name is a duplicate
    // there and not in archive 0.
    riga(*a(1).CursoreAn, {{1, std::string("ROSSI")}, {2, std::string("MARIO")}, {3, std::int64_t{4}}});
    TAnStruct rec;
    // Starts at 1 to show that set-up of a new patient goes back to the first archive, whatever
    // number the caller held.
    short archivio = 1;
    TNewAnDialog d({}, rec, archivio, fileDB_.get(), &kOperatori);
    d.SetupWindow();
    EXPECT_EQ(archivio, 0);
    EXPECT_EQ(d.combo(TAnDialog::IdArchivio).selezione, 0);
    EXPECT_TRUE(d.combo(TAnDialog::IdArchivio).abilitato);
    // Operator and sex have defaults on a new patient; they reach the record at the end although
    // nobody types them.
    EXPECT_EQ(d.Testo(TAnDialog::IdDottore), "MR");
    EXPECT_EQ(d.combo(TAnDialog::IdOperatore).selezione, 0);
    EXPECT_EQ(d.Testo(TAnDialog::IdSesso), "M");

    d.Testo(TAnDialog::IdCognome) = "ROSSI";
    d.Testo(TAnDialog::IdNome) = "MARIO";
    // Not a duplicate in the first archive: no question.
    {
        // This scripted interface ends with the block, before the next one is created for the
        // question in archive 1.
        ui::ScriptedUi ui;
        TAnStruct r2;
        short n2 = 0;
        TNewAnDialog primo({}, r2, n2, fileDB_.get(), &kOperatori);
        primo.SetupWindow();
        primo.Testo(TAnDialog::IdCognome) = "ROSSI";
        primo.Testo(TAnDialog::IdNome) = "MARIO";
        EXPECT_EQ(primo.Apply(), TAnDialog::kApplyOk);
        EXPECT_EQ(n2, 0);
        EXPECT_TRUE(ui.boxes().empty());
    }
    // The choice stays in the dialog for now: the caller's number changes only when Apply
    // succeeds.
    d.SelezioneCombo(TAnDialog::IdArchivio, 1);
    ui::ScriptedUi ui;
    ui.expect({Answer::No,
               TAnDialog::kCaptionBox,
               TNewAnDialog::kNominativoEsistente,
               {},
               ui::Icon::Question,
               ui::Buttons::YesNo});
    // Answering No refuses the page and leaves both the archive number and the record untouched,
    // so the user can correct the name and try again.
    EXPECT_EQ(d.Apply(), TAnDialog::kApplyInvalido);
    EXPECT_EQ(archivio, 0);
    EXPECT_TRUE(rec.Cognome.empty());
    // The second attempt asks again, as the earlier No is not remembered; Yes lets the namesake in
    // and writes archive and record together.
    ui.expect({Answer::Yes, {}, TNewAnDialog::kNominativoEsistente, {}, {}, {}});
    EXPECT_EQ(d.Apply(), TAnDialog::kApplyOk);
    EXPECT_EQ(archivio, 1);
    EXPECT_EQ(rec.Cognome, "ROSSI");
    EXPECT_EQ(rec.Sesso, "M");
    EXPECT_EQ(rec.Dottore, "MR");
}

TEST_F(AnagraficaDialogTest, ThePatientStaysWithItsArchiveWhenOthersCloseOrItDoes)
{
    // Three archives are open now, numbered 0 to 2, and the patient belongs to the last.
    creaEApri("TERZO");
    TAnStruct rec;
    rec.Cognome = "ROSSI";
    short archivio = 2;
    TAnDialog d({}, rec, archivio, fileDB_.get(), nullptr);
    d.SetupWindow();
    // Closing an archive moves down the numbers of those after it, so the 2 held by the caller no
    // longer names TERZO.
    ASSERT_TRUE(fileDB_->ChiudiArchivio(0)); // TERZO is number 1 now
    EXPECT_EQ(d.Apply(), TAnDialog::kApplyOk);
    // Apply finds the patient's archive again and writes its present number back: 2 becomes 1. The
    // path check then proves that this number names TERZO.
    EXPECT_EQ(archivio, 1);
    EXPECT_EQ(fileDB_->Archivio(archivio)->Percorso, ArchivioFixture::archivio("TERZO"));

    // Its own archive closed: refused, so no save goes by a number that names another archive.
    d.SetupWindow();
    ASSERT_TRUE(fileDB_->ChiudiArchivio(1));
    ui::ScriptedUi ui;
    // The box is recognised by the word "chiuso" and its warning icon; the rest of the text is
    // left open.
    ui.expect({Answer::Ok, {}, {}, "chiuso", ui::Icon::Warning, {}});
    EXPECT_EQ(d.Apply(), TAnDialog::kApplyInvalido);
}

TEST_F(AnagraficaDialogTest, PayerPageTakesAnythingIncludingNothing)
{
    TAnStructFiscale f;
    f.CognomeF = "VECCHIO";
    TDatiFiscDial d(f);
    d.SetupWindow();
    EXPECT_EQ(d.Testo(101), "VECCHIO");
    // Going through the page's own control list empties every field it shows. Equality with a
    // fresh record then proves that Apply also writes empty texts over old ones.
    for (const auto& c : TDatiFiscDial::Controlli())
        d.Testo(c.id).clear();
    EXPECT_EQ(d.Apply(), TAnDialog::kApplyOk);
    EXPECT_EQ(f, TAnStructFiscale{});
    // An emptied page means that the patient has no payer, which is how a payer is removed.
    EXPECT_FALSE(f.haPagante());

    d.Testo(101) = "BIANCHI";
    d.Testo(107) = "PADRE";
    d.Testo(109) = "31/02/1970"; // not checked here
    EXPECT_EQ(d.Apply(), TAnDialog::kApplyOk);
    EXPECT_EQ(f.CognomeF, "BIANCHI");
    EXPECT_EQ(f.Parentela, "PADRE");
    // The payer page filters characters and widths while typing, as the patient page does, even
    // though its Apply refuses nothing.
    EXPECT_TRUE(TDatiFiscDial::Ammesso(105, "20100"));
    EXPECT_FALSE(TDatiFiscDial::Ammesso(106, "mi"));
    EXPECT_FALSE(TDatiFiscDial::Ammesso(107, std::string(16, 'x')));
    EXPECT_EQ(TDatiFiscDial::Controllo(104)->etichetta, "Città");
    // The patient page spells them as the payer page does.
    EXPECT_EQ(TAnDialog::Controllo(104)->etichetta, "Città");
    EXPECT_EQ(TAnDialog::Controllo(110)->etichetta, "Età");
}

TEST_F(AnagraficaDialogTest, SheetIsFilledAndSavedOffscreen)
{
    TAnStruct rec;
    TAnStructFiscale fisc;
    short archivio = 0;
    TNewAnDialog paziente({}, rec, archivio, fileDB_.get(), &kOperatori);
    paziente.ContiRicavo = conti;
    TDatiFiscDial pagante(fisc);
    // The sheet saves through the registry accessor: a new code and row in the chosen archive.
    AnagraficaView v(paziente, pagante);
    v.show();
    AnDialogView* p = v.paginaPaziente();
    // An ASSERT and not an EXPECT, because the control is used through this pointer further on and
    // a null one would crash the test.
    ASSERT_TRUE(p->casella(TAnDialog::IdCognome));
    // isVisibleTo asks whether the control would show along with its page, so the answer does not
    // depend on which page is in front.
    EXPECT_FALSE(p->casella(TAnDialog::IdDottore)->isVisibleTo(p)); // hidden
    EXPECT_EQ(p->casella(TAnDialog::IdSesso)->text(), "M");
    EXPECT_TRUE(p->combo(TAnDialog::IdArchivio)->isEnabled());

    // OK with no surname: the box, and the sheet stays.
    {
        ui::ScriptedUi ui;
        ui.expect({Answer::Ok, {}, TAnDialog::kCognomeNonInserito, {}, {}, {}});
        v.accept();
        // No code was assigned, so the refused sheet did not get as far as saving.
        EXPECT_EQ(v.codiceNuovo(), 0);
        EXPECT_EQ(conta(*a(0).CursoreAn, 0, 3) + conta(*a(1).CursoreAn, 0, 3), 0);
    }

    // Real key events pass through the edit's filter and change handlers, which setting the text
    // directly would bypass.
    QTest::keyClicks(p->casella(TAnDialog::IdCognome), "VERDI");
    QTest::keyClicks(p->casella(TAnDialog::IdNome), "GIUSEPPE");
    QTest::keyClicks(p->casella(106), "rmRM"); // lower case refused by the filter
    EXPECT_EQ(p->casella(106)->text(), "RM");
    // Eight digits are typed and the slashes come from the completion; the tenth character then
    // brings up the age.
    QTest::keyClicks(p->casella(TAnDialog::IdDataNascita), "01011950");
    EXPECT_EQ(p->casella(TAnDialog::IdDataNascita)->text(), "01/01/1950");
    EXPECT_EQ(p->casella(TAnDialog::IdEta)->text().toStdString(), std::to_string(annoCorrente() - 1950));
    p->combo(TAnDialog::IdArchivio)->setCurrentIndex(1);
    // Qt sends `activated` for a choice by the user and not for setCurrentIndex, so the test emits
    // it by hand; without it the page would not learn of the choice.
    emit p->combo(TAnDialog::IdArchivio)->activated(1);
    p->combo(TAnDialog::IdConto)->setCurrentIndex(2);
    emit p->combo(TAnDialog::IdConto)->activated(2);
    EXPECT_EQ(p->casella(TAnDialog::IdContoNascosto)->text(), "RC");
    QTest::keyClicks(v.paginaPagante()->casella(101), "VERDI");

    // This time both pages pass, and the sheet saves the patient and the payer together before it
    // closes.
    v.accept();
    EXPECT_EQ(v.result(), QDialog::Accepted);
    EXPECT_EQ(archivio, 1);
    EXPECT_GT(v.codiceNuovo(), 0);
    EXPECT_EQ(rec.Cognome, "VERDI");
    EXPECT_EQ(rec.Provincia, "RM");
    EXPECT_EQ(rec.DataDiNascita, "01/01/1950");
    EXPECT_EQ(rec.Conto, "RC");
    EXPECT_FALSE(rec.Badge.empty()); // given by the save
    EXPECT_EQ(fisc.CognomeF, "VERDI");
    TRicerca ricerca(*fileDB_);
    short codice = 0;
    // The search also returns the code, which ties the row found to the one the sheet says it
    // created.
    EXPECT_TRUE(ricerca.Exist(1, "VERDI", "GIUSEPPE", &codice));
    EXPECT_EQ(codice, v.codiceNuovo());
    // The name must be missing from archive 0, which was the choice when the sheet opened.
    EXPECT_FALSE(ricerca.Exist(0, "VERDI", "GIUSEPPE"));

    // The row read back holds what the sheet showed, the payer included.
    TAnStruct letto;
    TAnStructFiscale lettoF;
    // The accessor gets records of its own, so the values compared below come from the table and
    // not from what the sheet still holds. It has to be positioned on the row before it loads it.
    DatabaseAn registro(&letto, &lettoF, &a(1).CursoreAn, &a(1).BufferAn, db_);
    ASSERT_TRUE(registro.PosizionaAnagrafica("VERDI", "GIUSEPPE", codice));
    ASSERT_TRUE(registro.CaricaAnagrafica());
    EXPECT_EQ(letto.Provincia, "RM");
    EXPECT_EQ(letto.DataDiNascita, "01/01/1950");
    EXPECT_EQ(letto.Conto, "RC");
    // Sex and operator were not typed: the defaults of the new-patient page have reached the
    // table.
    EXPECT_EQ(letto.Sesso, "M");
    EXPECT_EQ(letto.Dottore, "MR");
    EXPECT_EQ(letto.Badge, rec.Badge);
    EXPECT_EQ(lettoF.CognomeF, "VERDI");
}

TEST_F(AnagraficaDialogTest, EscWithTypedChangesAsksBeforeThrowingThemAway)
{
    // Both views below work on this one sheet; the first is destroyed at the end of its block,
    // before the second is built.
    NuovaScheda s(fileDB_.get());
    {
        // Nothing typed: Esc closes at once.
        AnagraficaView v(s.paziente, s.pagante);
        v.show();
        ui::ScriptedUi ui;
        // The key itself is sent here to prove that Esc leads to the closing path; the later steps
        // call reject() directly.
        QTest::keyClick(&v, Qt::Key_Escape);
        EXPECT_EQ(v.result(), QDialog::Rejected);
        EXPECT_TRUE(ui.boxes().empty());
    }
    AnagraficaView v(s.paziente, s.pagante);
    v.show();
    QTest::keyClicks(v.paginaPaziente()->casella(TAnDialog::IdCognome), "BIANCHI");
    // Everything after this depends on the sheet knowing that it was changed, so the test stops
    // here if it does not.
    ASSERT_TRUE(v.Modificato());
    ui::ScriptedUi ui;
    ui.expect({Answer::No, AnagraficaView::kCaption, AnagraficaView::kAbbandona, {}, {}, {}});
    v.reject();
    EXPECT_TRUE(v.isVisible()) << "No keeps the sheet and what was typed";
    EXPECT_EQ(v.paginaPaziente()->casella(TAnDialog::IdCognome)->text(), "BIANCHI");
    // The earlier answer does not carry over: a second attempt to leave asks again, and Yes closes
    // the sheet as rejected.
    ui.expect({Answer::Yes, AnagraficaView::kCaption, AnagraficaView::kAbbandona, {}, {}, {}});
    v.reject();
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(v.result(), QDialog::Rejected);
    // Two attempts and two boxes, so the question was put once for each.
    EXPECT_EQ(ui.boxes().size(), 2u);
}

TEST_F(AnagraficaDialogTest, SheetOfAnExistingPatientSavesIntoTheRowInHand)
{
    TAnStruct rec;
    TAnStructFiscale fisc;
    // The accessor is bound to the same records that the pages edit, and later the sheet saves
    // through it.
    DatabaseAn registro(&rec, &fisc, &a(0).CursoreAn, &a(0).BufferAn, db_);
    TAnStruct primo;
    primo.Cognome = "NERI";
    primo.Nome = "ADA";
    // Creates the row under a fixed code, 7, so that the checks can tell an update from an added
    // row.
    ASSERT_TRUE(registro.SalvaAnagrafica(primo, TAnStructFiscale{}, 7));
    // Loads the row into `rec` and `fisc` and leaves the accessor standing on it: this is the row
    // that the sheet will overwrite.
    ASSERT_TRUE(registro.CaricaAnagrafica());

    short archivio = 0;
    TAnDialog paziente({}, rec, archivio, fileDB_.get(), &kOperatori);
    paziente.ContiRicavo = conti;
    TDatiFiscDial pagante(fisc);
    // Given an accessor, the sheet saves into that accessor's current row instead of creating a
    // new code.
    AnagraficaView v(paziente, pagante, registro);
    v.show();
    AnDialogView* p = v.paginaPaziente();
    // The edit already holds "ADA", and typed keys would be added to it, so it is emptied first.
    p->casella(TAnDialog::IdNome)->clear();
    QTest::keyClicks(p->casella(TAnDialog::IdNome), "ADELE");
    QTest::keyClicks(p->casella(104), "ROMA");
    QTest::keyClicks(v.paginaPagante()->casella(101), "NERI SRL");
    v.accept();
    EXPECT_EQ(v.result(), QDialog::Accepted);

    // One row, code 7, now under the new name; nothing appended.
    EXPECT_EQ(conta(*a(0).CursoreAn, 7, 3), 1);
    TRicerca ricerca(*fileDB_);
    short codice = 0;
    EXPECT_TRUE(ricerca.Exist(0, "NERI", "ADELE", &codice));
    EXPECT_EQ(codice, 7);
    // The old name is gone: the row was renamed, not copied.
    EXPECT_FALSE(ricerca.Exist(0, "NERI", "ADA"));
    TAnStruct letto;
    TAnStructFiscale lettoF;
    // A separate accessor with fresh records reads the row again, to show that the town and the
    // payer are stored and not just held in memory.
    DatabaseAn rilettura(&letto, &lettoF, &a(0).CursoreAn, &a(0).BufferAn, db_);
    ASSERT_TRUE(rilettura.PosizionaAnagrafica("NERI", "ADELE", 7));
    ASSERT_TRUE(rilettura.CaricaAnagrafica());
    EXPECT_EQ(letto.Citta, "ROMA");
    EXPECT_EQ(lettoF.CognomeF, "NERI SRL");
}

} // namespace
} // namespace clinora::core::test
