// The quote's letterhead, dates, preview and print: the letterhead chosen on the last page is the one
// the printout prints; the date fields take the picture dd/mm/yyyy and a date that is none stops the
// preview, the print or the plan with the date as typed; printing asks the copies, prints each as a job
// of its own with the pause between them and closes as OK only after every job went through.
#include "accounting/PrevDlg.h"
#include "accounting/tests/PrevDlgFixture.h"

#include "core/AcctEntries.h"
#include "core/Globali.h"
#include "dbkit/Intestazione.h"
#include "platform/gdi/RecordingCanvas.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <new>
#include <stdexcept>

extern "C" int32_t Preventivo(const ClAcctRichiestaPreventivo*);

namespace clinora::accounting::test {
namespace {

using core::Item;

class PrevStampaTest : public PrevDlgFixture
{
protected:
    void SetUp() override
    {
        PrevDlgFixture::SetUp();
        intestPrima_ = std::move(core::_intestazione);
        prezziPrima_ = std::move(core::_PrezziStruct);
    }
    void TearDown() override
    {
        core::_intestazione = std::move(intestPrima_);
        core::_PrezziStruct = std::move(prezziPrima_);
        PrevDlgFixture::TearDown();
    }
    // Three letterheads listed, "sud" the user's default, "nord" without a file; the process's shared
    // letterhead over them.
    void treIntestazioni()
    {
        writeSettings("[Rete]\nAttiva=0\n[Intestazioni]\nintest=\nsud=\nnord=\n"
                      "[Intestazione default]\nFile=sud\n");
        startSettings();
        write("intest.txt", "1 0 0\nStudio Centrale\nVia Po 1\n\n\n\n\n\n\n\n\n");
        write("sud.txt", "0 1 0\nStudio Sud\nVia Mare 3\n\n\n\n\n\n\n\n\n");
        core::_intestazione = std::make_unique<dbkit::TIntestazione>(*core::luoghiIntestazione());
    }
    // The texts that page 1 of `p` draws.
    static std::vector<std::string> testiPagina1(gdi::Printout& p)
    {
        gdi::RecordingCanvas canvas{gdi::DeviceCaps::forPixels(800, 1200)};
        p.setPrintParams(&canvas, {800, 1200});
        gdi::Rect r{0, 0, 800, 1200};
        p.printPage(1, r, gdi::kPrintAll);
        std::vector<std::string> out;
        for (const gdi::Record& x : canvas.records())
            if (x.kind == gdi::RecordKind::Text) out.push_back(x.text);
        return out;
    }
    static bool contiene(const std::vector<std::string>& v, const std::string& s)
    {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    std::unique_ptr<dbkit::TIntestazione> intestPrima_;
    std::unique_ptr<core::TPrezziStruct> prezziPrima_;
};

TEST_F(PrevStampaTest, TheLetterheadChosenIsLoadedAndPrinted)
{
    treIntestazioni();
    terapia("11", 100);
    auto d = dialogo(true);
    EXPECT_EQ(d->Intestazioni.Strings, (std::vector<std::string>{"intest", "sud", "nord"}));
    EXPECT_EQ(core::_intestazione->nome(), "sud"); // the default, loaded as the dialog is built
    EXPECT_EQ(core::_intestazione->riga(0), "Studio Sud");

    struct Caso
    {
        int riga;
        const char *nome, *primaRiga;
    };
    const std::vector<Caso> casi{{0, "intest", "Studio Centrale"}, {2, "nord", ""}, {1, "sud", "Studio Sud"}};
    for (const Caso& c : casi) {
        d->Intestazioni.SelIndices.assign(1, c.riga);
        d->CaricaIntestazione();
        EXPECT_EQ(core::_intestazione->nome(), c.nome);
        EXPECT_EQ(core::_intestazione->riga(0), c.primaRiga) << c.nome; // no file: an empty letterhead
    }

    // The preview and the printer get a printout that prints the letterhead chosen.
    d->Intestazioni.SelIndices.assign(1, 0);
    d->CaricaIntestazione();
    std::vector<std::string> anteprima, stampa;
    d->Anteprima = [&](gdi::Printout& p, gdi::Size&, gdi::Size&) { anteprima = testiPagina1(p); };
    d->DialogoStampa = [] { return std::optional<int>(1); };
    d->StampaCopia = [&](gdi::Printout& p) {
        stampa = testiPagina1(p);
        return gdi::PrintResult{true, 1, ""};
    };
    d->CmAnteprima();
    EXPECT_TRUE(contiene(anteprima, "Studio Centrale")) << anteprima.size();
    EXPECT_TRUE(contiene(anteprima, "Via Po 1"));
    EXPECT_FALSE(contiene(anteprima, "Studio Sud"));
    EXPECT_TRUE(d->CmStampa());
    EXPECT_TRUE(contiene(stampa, "Studio Centrale"));
}

TEST_F(PrevStampaTest, ADateOfTheTextThatIsNoDateStopsPreviewAndPrint)
{
    terapia("11", 100);
    struct Caso
    {
        const char* data;
        bool valida;
    };
    const std::vector<Caso> casi{
        {"", true},        {"30/06/2024", true}, {"29/02/2024", true}, {"31/02/2024", false},
        {"12/03/", false}, // what the picture leaves of a date typed in part
        {"1/1/24", false}, // a year of two digits says no century
    };
    for (const Caso& c : casi) {
        auto d = dialogo(true);
        int anteprime = 0, dialoghi = 0;
        d->Anteprima = [&](gdi::Printout&, gdi::Size&, gdi::Size&) { ++anteprime; };
        d->DialogoStampa = [&] {
            ++dialoghi;
            return std::optional<int>(); // cancelled: nothing printed, the dialog stays
        };
        d->Pg1.Data = c.data;
        ui.boxes.clear();
        d->CmAnteprima();
        EXPECT_FALSE(d->CmStampa());
        EXPECT_EQ(anteprime, c.valida ? 1 : 0) << c.data;
        EXPECT_EQ(dialoghi, c.valida ? 1 : 0) << c.data;
        if (c.valida) {
            EXPECT_TRUE(ui.boxes.empty()) << c.data;
            continue;
        }
        ASSERT_EQ(ui.boxes.size(), 2u) << c.data; // once for the preview, once for the print
        EXPECT_EQ(ui.boxes[0].caption, "Data non valida");
        EXPECT_EQ(ui.boxes[0].text, c.data);
        EXPECT_EQ(d->Pg1.Data, c.data); // kept as typed
    }
}

TEST_F(PrevStampaTest, APrintoutThatCannotBeBuiltIsToldAsAFailedFunctionAndTheDialogStays)
{
    terapia("11", 100);
    auto d = dialogo(true);
    d->Anteprima = [](gdi::Printout&, gdi::Size&, gdi::Size&) { throw std::bad_alloc(); };
    d->DialogoStampa = [] { return std::optional<int>(1); };
    d->StampaCopia = [](gdi::Printout&) -> gdi::PrintResult { throw std::runtime_error("spool"); };
    ui.boxes.clear();
    d->CmAnteprima();
    EXPECT_FALSE(d->CmStampa()); // not closed as OK
    ASSERT_EQ(ui.boxes.size(), 2u);
    for (const auto& b : ui.boxes) {
        EXPECT_EQ(b.text, "Funcion failed");
        EXPECT_EQ(b.caption, "Gestione Errori");
    }
}

TEST_F(PrevStampaTest, PrintingAsksTheCopiesPrintsEachAsAJobAndThenClosesAsOk)
{
    writeSettings("[Rete]\nAttiva=0\n[Printer]\nDelay=250\n");
    startSettings();
    Item* t = terapia("31", 100);
    terapia("11", 200);
    std::vector<std::string> passi;
    auto preparato = [&](short disattiva) {
        auto d = dialogo(true, disattiva);
        d->CmQuadrante(104);
        d->Testo = "Riga scritta\r\na mano";
        d->DialogoStampa = [&] {
            passi.push_back("dialogo");
            return std::optional<int>(3);
        };
        d->StampaCopia = [&, dlg = d.get()](gdi::Printout&) {
            passi.push_back("copia " + std::to_string(dlg->RigheCorpo.size()));
            return gdi::PrintResult{true, 1, ""};
        };
        d->Attendi = [&](int ms) { passi.push_back("attesa " + std::to_string(ms)); };
        return d;
    };

    // A deactivated folder still prints, and the print that went through confirms as OK does.
    auto d = preparato(1);
    EXPECT_FALSE(d->OkAbilitato());
    EXPECT_TRUE(d->CmStampa());
    EXPECT_EQ(passi, (std::vector<std::string>{"dialogo", "copia 2", "attesa 250", "copia 2", "attesa 250",
                                               "copia 2"})); // the text box's two lines, as printed
    EXPECT_EQ(t->Rec.Stato, 1);

    // A cancelled dialog or a job that fails prints no further and writes nothing back.
    t->Rec.Stato = 0;
    passi.clear();
    auto annullata = preparato(0);
    annullata->DialogoStampa = [] { return std::optional<int>(); };
    EXPECT_FALSE(annullata->CmStampa());
    EXPECT_TRUE(passi.empty());

    auto fallita = preparato(0);
    int copie = 0;
    fallita->StampaCopia = [&](gdi::Printout&) {
        return ++copie == 2 ? gdi::PrintResult{false, 0, "Stampante non pronta"}
                            : gdi::PrintResult{true, 1, ""};
    };
    ui.boxes.clear();
    EXPECT_FALSE(fallita->CmStampa());
    EXPECT_EQ(copie, 2);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Stampante non pronta");
    EXPECT_EQ(t->Rec.Stato, 0);

    // Without a printer neither the preview nor the print does anything.
    passi.clear();
    auto senza = dialogo(false);
    senza->DialogoStampa = [&] {
        passi.push_back("dialogo");
        return std::optional<int>(1);
    };
    senza->Anteprima = [&](gdi::Printout&, gdi::Size&, gdi::Size&) { passi.push_back("anteprima"); };
    senza->CmAnteprima();
    EXPECT_FALSE(senza->CmStampa());
    EXPECT_TRUE(passi.empty());
}

// The window: the three date fields take the picture, a deposit date that is no date keeps the dialog
// open with the date as typed, the picture emptied is no date at all, and a row of the letterhead list
// loads its letterhead.
TEST_F(PrevStampaTest, TheWindowsDateFieldsAndLetterheadList)
{
    treIntestazioni();
    terapia("11", 1000);
    ClAcctRichiestaPreventivo r = richiesta();
    bool visto = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        visto = true;
        for (const char* id : {"410", "105", "142"}) {
            auto* e = w->findChild<QLineEdit*>(id);
            ASSERT_TRUE(e) << id;
            EXPECT_TRUE(e->inputMask().startsWith("99/99/9999")) << id;
        }
        auto* lista = w->findChild<QListWidget*>("501");
        ASSERT_TRUE(lista);
        EXPECT_EQ(lista->currentRow(), 1);
        lista->setCurrentRow(0);
        EXPECT_EQ(core::_intestazione->nome(), "intest");

        w->findChild<QCheckBox*>("141")->click(); // "Rateizza": the plan's fields open
        auto* rate = w->findChild<QLineEdit*>("113");
        ASSERT_TRUE(rate->isEnabled());
        QTest::keyClicks(rate, "2");
        auto* dataAc = w->findChild<QLineEdit*>("105");
        dataAc->selectAll();
        QTest::keyClicks(dataAc, "31022024");
        EXPECT_EQ(dataAc->text(), "31/02/2024");
        ui.boxes.clear();
        w->findChild<QPushButton*>("1")->click();
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].caption, "Data non valida");
        EXPECT_TRUE(w->isVisible()); // still open, the date as typed
        EXPECT_EQ(dataAc->text(), "31/02/2024");
        EXPECT_TRUE(scadenze().empty());

        dataAc->selectAll();
        QTest::keyClick(dataAc, Qt::Key_Backspace);
        EXPECT_EQ(dataAc->text(), "//");
        w->findChild<QPushButton*>("1")->click(); // an empty deposit date passes
        if (w->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            w->reject();
        }
    });
    EXPECT_EQ(Preventivo(&r), 1);
    EXPECT_TRUE(visto);
    const std::vector<core::TContabRec> s = scadenze();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].Descrizione, "Rata n. 1");
    EXPECT_EQ(s[0].Importo, "500,00");
}

} // namespace
} // namespace clinora::accounting::test
