// The treatment chronology's logic: the tabs, the edit of a treatment in place, the print list and the
// printing commands with and without a printer, and the entry over the caller's record.
#include "lists/pick/TabDialog.h"
#include "core/DatabaseCartelle.h"
#include "core/Item.h"
#include "core/ModTerapieDialog.h"
#include "dbkit/Preview.h"
#include "lists/pick/PickEntries.h"
#include "platform/gdi/PrinterSettings.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SettingsFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QPrinter>

#include <memory>
#include <string>
#include <vector>

namespace clinora::pick::test {
namespace {

// Builds a treatment in which only code, description and time vary. The done date stays unset;
// SetUp fills it in for the treatment that is done.
core::TClinicaRec terapia(const std::string& codice, const std::string& descrizione, const std::string& tempo)
{
    core::TClinicaRec r;
    r.Dente = "11";
    r.Terapia = codice;
    r.Descrizione = descrizione;
    r.Data = "05/03/2024";
    r.Dottore = "AB";
    r.Tempo = tempo;
    r.Note = "nota";
    return r;
}

// Shares one done treatment and three still to do, while the third tab stays empty. The tests hold
// plain pointers to the treatments, which live in dente, so an edit made through one dialog is
// seen by the next one built.
class TabDialogTest : public clinora::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The settings are written before startSettings() so that it starts from them.
        writeSettings("[Rete]\nAttiva=0\n");
        startSettings();
        fatta = dente.AggiungiDato(terapia("OTT", "Otturazione", "30"));
        fatta->Rec.DataFatto = "06/03/2024";
        for (const char* d : {"Ablazione", "Corona", "Perno"})
            daFare.push_back(dente.AggiungiDato(terapia("COR", d, "20")));
        operatori.AddString("AB - ROSSI", 0x0000FF);
    }

    // Makes new row texts and pointers at each call. A test can therefore change a dialog's lists
    // without touching daFare, while the treatments themselves stay shared.
    std::array<RigheTerapie, TTabDialog::kSchede> liste() const
    {
        std::array<RigheTerapie, TTabDialog::kSchede> l;
        l[0].Aggiungi(TTabDialog::RigaTerapia(*fatta), fatta);
        for (core::Item* i : daFare)
            l[1].Aggiungi(TTabDialog::RigaTerapia(*i), i);
        return l;
    }

    // Builds the dialog and sets it up, so it is returned ready for commands. By default there is
    // no printer and the folder is active; a nonzero disattiva makes treatments open read-only.
    std::unique_ptr<TTabDialog> dialogo(QPrinter* stampante = nullptr, std::int16_t disattiva = 0)
    {
        auto d = std::make_unique<TTabDialog>(ui::Owner{}, liste(),
                                              std::array<std::string, 4>{"30", "30", "60", "20"}, &operatori,
                                              tipi, disattiva, stampante);
        d->SetupWindow();
        return d;
    }

    // The user's settings file, where the tests store column positions and margins before they
    // build a dialog that reads them.
    std::filesystem::path fileUtente() const
    {
        return path::toNative(dbkit::cFileIni()->GetFileIni(dbkit::e_sec_type::Utente));
    }

    // Records message boxes, so a test can check that a command stayed silent.
    clinora::test::RecordingUi ui;
    core::Item dente;
    core::Item* fatta = nullptr;
    std::vector<core::Item*> daFare;
    core::TListBoxData operatori;
    const std::vector<std::string> tipi{"CO", "PR"};
};

TEST_F(TabDialogTest, ARowHoldsTheEightClinicalTexts)
{
    // The order is date, done date, tooth, code, description, note, doctor and time. A tab follows
    // every text, the last one included.
    EXPECT_EQ(TTabDialog::RigaTerapia(*fatta),
              "05/03/2024\t06/03/2024\t11\tOTT\tOtturazione\tnota\tAB\t30\t");
}

TEST_F(TabDialogTest, OnlyTheCurrentTabsListIsShown)
{
    const auto d = dialogo();
    EXPECT_EQ(d->Scheda(), 0);
    // 7 and -1 are no tabs and fall back to tab 0. Since 7 comes right after 1, the test can tell
    // falling back to the first tab from staying on the former one.
    for (int s : {2, 1, 7, -1}) {
        d->CambiaScheda(s);
        const int atteso = s >= 0 && s < 3 ? s : 0;
        for (int l = 0; l < 3; ++l)
            EXPECT_EQ(d->ListaAttiva(l), l == atteso) << s << " " << l;
    }
}

TEST_F(TabDialogTest, ModificaWithoutASelectionOrATreatmentDoesNothing)
{
    int aperture = 0;
    // The replacement only counts, so an opening in one of the three refused cases below would
    // show in aperture.
    const ui::ScopedDialog<core::TModTerapieDialog> finto([&](core::TModTerapieDialog&) {
        ++aperture;
        return true;
    });
    auto d = dialogo();
    const RigheTerapie prima = d->Lista(0);
    EXPECT_EQ(d->CmModifica(), -1);
    d->CambiaScheda(2); // the empty tab
    // Index 0 is not negative but lies past the end of an empty list, so the command has to
    // compare the selection with the row count as well.
    d->Lista(2).Selezione = 0;
    EXPECT_EQ(d->CmModifica(), -1);
    d->CambiaScheda(1);
    // Only this dialog's copy of the pointer is cleared; the treatment and daFare stay as they
    // were.
    d->Lista(1).Item[1] = nullptr; // a row without a treatment
    d->Lista(1).Selezione = 1;
    EXPECT_EQ(d->CmModifica(), -1);
    EXPECT_EQ(aperture, 0);
    EXPECT_EQ(d->Lista(0).Righe, prima.Righe);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TabDialogTest, AnEditReplacesTheRowAtItsIndexAndKeepsItsTreatment)
{
    // The replacement reads conferma at each opening, so the same dialog can be cancelled and then
    // confirmed. solaLettura starts at -1, meaning that no treatment was opened yet.
    bool conferma = false;
    short solaLettura = -1;
    const ui::ScopedDialog<core::TModTerapieDialog> finto([&](core::TModTerapieDialog& dlg) {
        dlg.SetupWindow();
        solaLettura = dlg.OkAbilitato() ? 0 : 1;
        EXPECT_EQ(dlg.operatori(), &operatori);
        EXPECT_EQ(dlg.tipi(), tipi);
        dlg.Dati.Descrizione = "Capsula";
        // On the cancelled pass CanClose is skipped, so the new description stays in the dialog's
        // own data.
        return conferma && dlg.CanClose();
    });
    auto d = dialogo();
    d->CambiaScheda(1);
    // The middle of three rows is edited, so a row inserted, removed or written one place off
    // would disturb row 0 or row 2, both compared below.
    d->Lista(1).Selezione = 1;
    const std::vector<std::string> prima = d->Lista(1).Righe;
    EXPECT_EQ(d->CmModifica(), -1) << "a cancelled edit changes nothing";
    EXPECT_EQ(d->Lista(1).Righe, prima);
    EXPECT_EQ(daFare[1]->Rec.Descrizione, "Corona");

    conferma = true;
    // The answer is the index of the changed row, here 1, which the view uses to refresh that
    // line. A negative answer means nothing changed.
    EXPECT_EQ(d->CmModifica(), 1);
    EXPECT_EQ(solaLettura, 0);
    EXPECT_EQ(daFare[1]->Rec.Descrizione, "Capsula") << "the folder's treatment is changed in place";
    ASSERT_EQ(d->Lista(1).Conta(), 3);
    EXPECT_EQ(d->Lista(1).Righe[1], TTabDialog::RigaTerapia(*daFare[1]));
    EXPECT_EQ(d->Lista(1).Item[1], daFare[1]);
    EXPECT_EQ(d->Lista(1).Selezione, 1);
    EXPECT_EQ(d->Lista(1).Righe[0], prima[0]);
    EXPECT_EQ(d->Lista(1).Righe[2], prima[2]);
    EXPECT_EQ(d->Tempi()[2], "60") << "the times are not recomputed";

    // This dialog is built after the edit, so its rows already read "Capsula". solaLettura was 0
    // until now, so finding 1 proves that the treatment was opened again, this time without OK.
    auto chiusa = dialogo(nullptr, 1);
    chiusa->CambiaScheda(1);
    chiusa->Lista(1).Selezione = 0;
    (void)chiusa->CmModifica(); // the read-only dialog is only looked at here
    EXPECT_EQ(solaLettura, 1) << "a deactivated folder opens the treatment read-only";
}

TEST_F(TabDialogTest, ThePrintListHoldsTheTitlesAndEveryRowWhole)
{
    auto d = dialogo();
    // The 300 characters and their tab must reach the print list uncut. The row has no treatment,
    // since printing needs only the text.
    const std::string lunga = std::string(300, 'x') + "\t";
    d->Lista(0).Aggiungi(lunga, nullptr);
    d->RiempiStampa();
    // Eight lines: three titles, two done rows and three rows to do. The title of the excluded
    // treatments is there although no row follows it.
    const std::vector<std::string> attese = {"Terapie Fatte",      d->Lista(0).Righe[0], lunga,
                                             "Terapie da Fare",    d->Lista(1).Righe[0], d->Lista(1).Righe[1],
                                             d->Lista(1).Righe[2], "Terapie Escluse"};
    EXPECT_EQ(d->Stampa().righe(), attese);
    // A second fill that kept the old lines would give 16 instead of 8.
    d->RiempiStampa();
    EXPECT_EQ(d->Stampa().righe(), attese) << "the list is emptied first";

    TTabDialog vuoto({}, {}, {}, nullptr, {}, 0, nullptr);
    vuoto.SetupWindow();
    vuoto.RiempiStampa();
    EXPECT_EQ(vuoto.Stampa().righe(),
              (std::vector<std::string>{"Terapie Fatte", "Terapie da Fare", "Terapie Escluse"}));
}

TEST_F(TabDialogTest, ThePrintListRestoresItsStoredLayout)
{
    EXPECT_EQ(dialogo()->Stampa().Colonne().posizioni(),
              std::vector<int>(TTabDialog::kPosizioni.begin(), TTabDialog::kPosizioni.end()));
    // Three of the eight positions are stored. They replace the first three, and the columns after
    // them keep their defaults from 190 to 690. The value is written before the dialog is built
    // because the layout is restored while it is being set up.
    ASSERT_TRUE(profile::IniFile(fileUtente()).writeString("Grid", "Terapie in stampa1", "70 140 180 "));
    const auto d = dialogo();
    EXPECT_EQ(d->Stampa().Colonne().posizioni(), (std::vector<int>{70, 140, 180, 190, 400, 620, 670, 690}));
    EXPECT_EQ(d->Stampa().Colonne().testata(), std::string(TTabDialog::kTestata));
}

TEST_F(TabDialogTest, WithoutAPrinterNothingIsPrintedOrPreviewed)
{
    int anteprime = 0;
    const ui::ScopedDialog<dbkit::RichiestaAnteprima> finto([&](dbkit::RichiestaAnteprima&) {
        ++anteprime;
        return true;
    });
    auto d = dialogo();
    EXPECT_FALSE(d->StampaAttiva());
    d->CmAnteprima();
    d->CmStampa();
    EXPECT_EQ(anteprime, 0);
    // An empty print list shows that both commands stop before filling it when there is no
    // printer.
    EXPECT_TRUE(d->Stampa().righe().empty());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TabDialogTest, ThePreviewShowsTheListPrintout)
{
    QPrinter stampante;
    // The first pair becomes margine1 and the second margine2, each as width and height, so
    // (60,70) is expected as Size{60, 70}.
    ASSERT_TRUE(profile::IniFile(fileUtente()).writeString("Stampante", "Margini", "(60,70)(80,90)"));
    std::vector<std::string> viste;
    const ui::ScopedDialog<dbkit::RichiestaAnteprima> finto([&](dbkit::RichiestaAnteprima& r) {
        EXPECT_EQ(r.titolo, "Anteprima di stampa");
        EXPECT_EQ(r.stampante, &stampante);
        EXPECT_EQ(*r.margine1, (gdi::Size{60, 70}));
        EXPECT_EQ(*r.margine2, (gdi::Size{80, 90}));
        EXPECT_EQ(r.fileUtente, fileUtente());
        EXPECT_NE(dynamic_cast<grid::TElencoPrintout*>(r.printout), nullptr);
        return true;
    });
    auto d = dialogo(&stampante);
    EXPECT_TRUE(d->StampaAttiva());
    d->CmAnteprima();
    // Three titles, one done row, three rows to do and no excluded row make 7.
    EXPECT_EQ(d->Stampa().ContaRighe(), 3 + 1 + 3);
    EXPECT_EQ(d->ImpostazioniStampa().titolo, "Elenco Terapie");
    EXPECT_EQ(d->ImpostazioniStampa().chiaveFont, "Elenco Terapie");
    EXPECT_FALSE(d->ImpostazioniStampa().conIntestazione);
    EXPECT_TRUE(d->ImpostazioniStampa().stampaRighe);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TabDialogTest, PrintingGoesThroughThePrintDialogToThePrinter)
{
    QPrinter stampante;
    // Printing to a PDF needs no real printer and leaves a file whose existence and page count can
    // be checked.
    stampante.setOutputFormat(QPrinter::PdfFormat);
    const std::filesystem::path pdf = root_ / "terapie.pdf";
    stampante.setOutputFileName(QString::fromStdString(pdf.string()));
    ui::ScriptedUi scelte;
    auto d = dialogo(&stampante);
    // 200 more rows make the printout run past one page.
    for (int i = 0; i < 200; ++i)
        d->Lista(2).Aggiungi("01/01/2024\t\t21\tABL\tAblazione " + std::to_string(i) + "\t\t\t10\t", nullptr);
    // The answer is queued before the command, because CmStampa asks for the print dialog while it
    // runs. After Cancel there must be no PDF.
    scelte.queueCancel(ui::Dialog::Print);
    d->CmStampa();
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // The accepted print dialog hands back the printer's own settings.
    scelte.queuePrint(gdi::readPrintSettings(stampante));
    d->CmStampa();
    EXPECT_EQ(scelte.printRequests().size(), 2u);
    // Only more than one page is required, as the exact number depends on fonts and margins.
    EXPECT_GT(clinora::test::countPdfPages(pdf), 1) << "the three lists and their 200 excluded rows";
    // The total is 207 lines, so the list filled for the second command did not add to an earlier
    // fill.
    EXPECT_EQ(d->Stampa().ContaRighe(), 3 + 1 + 3 + 200);
}

TEST_F(TabDialogTest, TheEntryHandsTheCallersRecordToTheDialog)
{
    const std::string r0 = TTabDialog::RigaTerapia(*fatta);
    // The row holds a bare pointer into r0, so r0 has to live until the entry has returned.
    const ClPickRiga fatte[] = {{r0.c_str(), fatta}};
    // Zeroing the structure leaves the other two lists without rows and the unset times as empty
    // strings, as the dialog is expected to show them.
    ElencoCronologico elenco{};
    elenco.liste[CLPICK_FATTE] = {fatte, 1};
    std::snprintf(elenco.tempi[0], sizeof elenco.tempi[0], "%s", "30");
    // Five characters must arrive whole, so the field needs room for six with the terminator;
    // snprintf would cut a longer text.
    std::snprintf(elenco.tempi[3], sizeof elenco.tempi[3], "%s", "12345");
    const char* const codici[] = {"CO", "PR"};
    const ClPickTesti tipiC{codici, 2};
    core::TPrincipaleRec cartella;
    cartella.Disattiva = 1;
    int aperture = 0;
    const ui::ScopedDialog<TTabDialog> finto([&](TTabDialog& d) {
        ++aperture;
        EXPECT_EQ(d.Lista(0).Righe, std::vector<std::string>{r0});
        EXPECT_EQ(d.Lista(0).Item, std::vector<core::Item*>{fatta});
        EXPECT_EQ(d.Lista(1).Conta(), 0);
        EXPECT_EQ(d.Tempi(), (std::array<std::string, 4>{"30", "", "", "12345"}));
        EXPECT_FALSE(d.StampaAttiva());
        EXPECT_EQ(d.Stampa().Colonne().colonne(), 8) << "the dialog opens set up";
        bool solaLettura = false;
        // Registered inside the outer replacement because CmModifica opens the treatment dialog
        // while the chronology is still open. It answers false, so CmModifica returns -1.
        const ui::ScopedDialog<core::TModTerapieDialog> terapia([&](core::TModTerapieDialog& t) {
            t.SetupWindow();
            solaLettura = !t.OkAbilitato();
            EXPECT_EQ(t.tipi(), (std::vector<std::string>{"CO", "PR"}));
            return false;
        });
        d.Lista(0).Selezione = 0;
        EXPECT_EQ(d.CmModifica(), -1);
        EXPECT_TRUE(solaLettura);
        return true;
    });
    ListTerapieDlg(nullptr, &elenco, &operatori, &tipiC, &cartella, nullptr);
    // Without a list the entry returns and opens nothing, so the count stays at 1.
    ListTerapieDlg(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(aperture, 1);
}

} // namespace
} // namespace clinora::pick::test
