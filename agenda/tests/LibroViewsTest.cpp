// The whole book offscreen: the frame with its real client over a group of two agendas, driven by
// clicks, keys and the frame's commands - appointments created, moved, copied to the other agenda and
// deleted, a week printed to PDF, a search opening the list window whose "Vai a" goes back to the
// appointment - with the tables checked row by row and the week view kept as a picture.
#include "agenda/AppListBox.h"
#include "agenda/ClienteLibro.h"
#include "agenda/CopiaDataDlg.h"
#include "agenda/GiorniDial.h"
#include "agenda/Imposta.h"
#include "agenda/ImpostaOrariDial.h"
#include "agenda/PeriodoDialog.h"
#include "agenda/SelectSMS.h"
#include "agenda/tests/CorniceFixture.h"
#include "agenda/tests/Foto.h"
#include "agenda/views/AppWinView.h"
#include "agenda/views/CartelleView.h"
#include "agenda/views/ClienteLibroView.h"
#include "agenda/views/SDIDecFrameView.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPrinter>
#include <QTest>

namespace clinora::agenda::test {
namespace {

class LibroViewsTest : public CorniceFixture
{
protected:
    void SetUp() override
    {
        CorniceFixture::SetUp();
        UltimaVista = -1;
        OperazioneInCorso = false;
        NomiVisibili = true;
        // The real client and its views in place of the fixture's recording client.
        (void)InstallaCreatoreCliente({});
        InstallaLibroViste();
        gruppi({{"", {"Uno", "Due"}}}, "[Giorni]\n5=0\n6=0\n");
        lunedi_ = dbkit::TData::today();
        lunedi_ = lunedi_ - GiornoSettimana(lunedi_);
    }
    void chiudiTutto() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == SDIDecFrame::kClasseLista) delete w;
        CorniceFixture::chiudiTutto();
    }
    std::string data(int d) const { return dbkit::FormatDate((lunedi_ + d).toEngineDate()); }
    void appunti(const std::string& t)
    {
        ui::ClipboardContent c;
        c.text = t;
        ASSERT_TRUE(ui::current().setClipboard(c));
    }
    // A click in the middle of cell (column, row) of the grid window.
    static void clic(AppWinView& g, int colonna, int riga)
    {
        const TAgWin& w = g.Logica().Proprietario();
        const int y = (riga - g.Logica().Scorrimento()) * w.etichetta.cy + w.etichetta.cy / 2;
        QTest::mouseClick(&g, Qt::LeftButton, {},
                          QPoint(w.etichetta.cx + colonna * w.cella.cx + w.cella.cx / 2, y));
    }

    dbkit::TData lunedi_;
};

TEST_F(LibroViewsTest, AGroupOfTwoAgendasDrivenEndToEnd)
{
    riga(tabella("Due.db"), (lunedi_ + 2).toEngineDate(), 14 * 60, "Verdi Luca", 2);
    SDIDecFrame cornice;
    auto* v = new SDIDecFrameView(cornice);
    std::unique_ptr<SDIDecFrameView> custode(v);
    cornice.SetupWindow();
    v->resize(1366, 768);
    v->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    auto* libro = dynamic_cast<ClienteLibro*>(&cornice.Cliente());
    ASSERT_NE(libro, nullptr) << "the frame holds the real client";
    ASSERT_EQ(libro->NumeroAgende(), 2u);
    auto* griglia = v->findChild<AppWinView*>("TAppWin");
    ASSERT_NE(griglia, nullptr);
    TAppWin& g = griglia->Logica();
    ASSERT_EQ(libro->Griglia(), &g);
    ASSERT_EQ(g.Colonne(), 5);

    // Create: a name pasted on Monday 10:00, another on Tuesday 09:30 reached by the keys.
    clic(*griglia, 0, 2);
    EXPECT_EQ(g.Cursore(), 2);
    appunti("Rossi Mario,123");
    EXPECT_TRUE(cornice.Esegui(cm::Incolla));
    QTest::keyClick(griglia, Qt::Key_Right);
    QTest::keyClick(griglia, Qt::Key_Up);
    EXPECT_EQ(g.Cursore(), 21 + 1);
    appunti("Bianchi Anna");
    EXPECT_TRUE(cornice.Esegui(cm::Incolla));

    // Move Rossi two slots down by cut and paste.
    clic(*griglia, 0, 2);
    EXPECT_TRUE(cornice.Esegui(cm::Taglia));
    QTest::keyClick(griglia, Qt::Key_Down);
    QTest::keyClick(griglia, Qt::Key_Down);
    EXPECT_TRUE(cornice.Esegui(cm::Incolla));

    // Copy it to the same slot of the second agenda.
    EXPECT_TRUE(cornice.Esegui(cm::Copia));
    EXPECT_TRUE(cornice.Esegui(cm::Agenda1 + 1));
    EXPECT_EQ(Agende().Corrente, 1);
    clic(*griglia, 0, 4);
    EXPECT_TRUE(cornice.Esegui(cm::Incolla));

    // Delete Bianchi from the first agenda, after the confirmation.
    EXPECT_TRUE(cornice.Esegui(cm::Agenda1));
    clic(*griglia, 1, 1);
    ui_.expect("Bianchi Anna", "Confermi la cancellazione", ui::Answer::Ok);
    EXPECT_TRUE(cornice.Esegui(cm::Elimina));

    EXPECT_EQ(righe(tabella("Uno.db")), (std::vector<std::string>{data(0) + " 11:00 Rossi Mario"}));
    EXPECT_EQ(righe(tabella("Due.db")),
              (std::vector<std::string>{data(0) + " 11:00 Rossi Mario", data(2) + " 14:00 Verdi Luca [2]"}));

    // A week to PDF through the print dialog.
    const auto pdf = root_ / "settimana.pdf";
    QPrinter& stampante = StampanteAgenda();
    stampante.setOutputFormat(QPrinter::PdfFormat);
    stampante.setOutputFileName(QString::fromStdString(pdf.string()));
    ui_.queuePrint({});
    EXPECT_TRUE(cornice.Esegui(cm::Stampa));
    EXPECT_GE(clinora::test::countPdfPages(pdf), 1);

    // Search the appointment under the cursor: the list window, its "Vai a" on the second agenda's line.
    clic(*griglia, 0, 4);
    EXPECT_TRUE(cornice.Esegui(cm::CercaCorrente));
    CartelleView* lista = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == SDIDecFrame::kClasseLista) lista = static_cast<CartelleView*>(w);
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->windowTitle().toStdString(), "Appuntamenti Rossi Mario");
    ASSERT_EQ(lista->Elenco()->count(), 2);
    EXPECT_EQ(lista->Modo()->currentIndex(), TAppListBox::kPerCodice) << "criteria with a badge";
    lista->Elenco()->setCurrentRow(1);
    lista->Esegui(CartelleView::IdVaiA);
    EXPECT_EQ(Agende().Corrente, 1);
    EXPECT_EQ(g.Cursore(), 4);
    EXPECT_EQ(g.Corrente()->Testo(), "Rossi Mario");

    QApplication::processEvents();
    foto(*v, "agenda-settimana-appuntamenti");
    foto(*lista, "agenda-lista-appuntamenti");

    // A change of group rebuilds the grid window: the list's commands then close it.
    QPointer<CartelleView> guardia(lista);
    cornice.CmCambiaGruppo();
    lista->Esegui(CartelleView::IdStampa);
    QApplication::processEvents();
    EXPECT_TRUE(guardia.isNull()) << "its grid window is gone";
}

TEST_F(LibroViewsTest, TheClientsCommandsRunTheBooksDialogs)
{
    ClienteLibro c(nullptr);
    std::vector<std::string> aperti;
    const auto registra = [&aperti](const char* nome) {
        return [&aperti, nome](auto&) {
            aperti.emplace_back(nome);
            return false;
        };
    };
    const ui::ScopedDialog<TImpostaOrariDial> orari(registra("orari"));
    const ui::ScopedDialog<TGiorniDial> giorni(registra("giorni"));
    const ui::ScopedDialog<TPeriodoDialog> periodo(registra("periodo"));
    const ui::ScopedDialog<TCopiaDataDlg> copia(registra("copia"));
    const ui::ScopedDialog<TSelectSMS> sms(registra("sms"));
    for (const int id : {cm::Orari, cm::Giorni, cm::CancellaPeriodo, cm::CopiaGiornata, cm::InviaSms})
        EXPECT_TRUE(c.Comandi().execute(id)) << id;
    EXPECT_EQ(aperti, (std::vector<std::string>{"orari", "giorni", "periodo", "copia", "sms"}));
    ui_.queueCancel(ui::Dialog::Font);
    EXPECT_TRUE(c.Comandi().execute(cm::Carattere));
    EXPECT_EQ(ui_.fontRequests().size(), 1u);
    EXPECT_TRUE(TImposta::OrariDisponibili()) << "the settings dialog has its inactive-hours dialog";
    EXPECT_TRUE(c.Comandi().execute(cm::Agenda1 + 1));
    EXPECT_EQ(Agende().Corrente, 1);
    EXPECT_FALSE(c.Comandi().execute(cm::Agenda1 + 5)) << "no such open agenda";
}

} // namespace
} // namespace clinora::agenda::test
