// A day at the front desk through the whole program: the shipped start-up (InstallaProgramma, as the
// program's entry point runs it) on a working folder made by clinora-prepara, offscreen, driven by keys
// and clicks. Every box the day meets is expected by name; any other fails the test. A picture of each
// screen goes to the screenshots folder.
#include "agenda/AgWin.h"
#include "agenda/AgendaIni.h"
#include "agenda/AppDlg.h"
#include "agenda/AppWin.h"
#include "agenda/SDIDecFrame.h"
#include "agenda/views/AppWinView.h"
#include "app/folder/SchedaAnagrafica.h"
#include "app/folder/tests/SfondoProva.h"
#include "app/shell/DocumentiDDE.h"
#include "app/shell/FotoDDE.h"
#include "app/shell/InstallaProgramma.h"
#include "app/shell/OpzioniCartella.h"
#include "app/shell/tests/ShellFixture.h"
#include "core/CodicDialog.h"
#include "core/FileDBCod.h"
#include "core/Globali.h"
#include "core/ModTerapieDialog.h"
#include "core/PrezziStruct.h"
#include "core/RicercaDialog.h"
#include "core/views/AnDialogView.h"
#include "core/views/AnagraficaView.h"
#include "core/views/CampiTerapia.h"
#include "core/views/RicercaDialogView.h"
#include "core/views/TerapieDialogView.h"
#include "dbkit/Money.h"
#include "dbkit/MotoreDB.h"
#include "dbkit/Preview.h"
#include "letters/LettereDialog.h"
#include "letters/views/LettereDialogView.h"
#include "maintenance/maint/Dialoghi.h"
#include "maintenance/repair/TUtility32.h"
#include "platform/engine/Engine.h"
#include "platform/module/Module.h"
#include "platform/path/Path.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace clinora::shell::test {
namespace {

using clinora::test::ExpectedBox;

class Giornata : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The folder as `make run` makes it: by the program that prepares it, not by a call of ours.
        std::error_code ec;
        std::filesystem::current_path(root_, ec);
        std::filesystem::remove_all(studio(), ec);
        QProcess prepara;
        prepara.start(QStringLiteral(CLINORA_PREPARA), {QString::fromStdString(studio().string())});
        ASSERT_TRUE(prepara.waitForFinished(60'000));
        ASSERT_EQ(prepara.exitCode(), 0) << prepara.readAllStandardError().toStdString();
        std::filesystem::current_path(studio());
        // The chart's background, unless the prepared folder brings its own.
        if (!std::filesystem::exists(studio() / "sc1.bmp")) folder::test::ScriviSfondoProva(studio());

        InstallaProgramma();
        finestre().splash = nullptr; // no splash over the pictures
        // The plug-ins and libraries loaded by name sit beside the test program, as beside Clinora.
        programma().cartellaProgramma = module::programFolder();
        QDir().mkpath(QStringLiteral(CLINORA_SCREENSHOTS));
    }

    void TearDown() override
    {
        // The program's own close: the work area, the archives and the book go while the windows can.
        if (app_) {
            EXPECT_TRUE(app_->CanClose());
        }
        app_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellFixture::TearDown();
    }

    QMainWindow* frame() const { return app_ ? dynamic_cast<QMainWindow*>(app_->Finestra()) : nullptr; }

    void foto(QWidget* w, const QString& nome)
    {
        QCoreApplication::processEvents();
        ASSERT_NE(w, nullptr);
        const QString file = QStringLiteral(CLINORA_SCREENSHOTS "/giornata-%1-%2.png")
                                 .arg(++foto_, 2, 10, QLatin1Char('0'))
                                 .arg(nome);
        EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
    }

    // A key of the catalogue, pressed on the frame as the receptionist presses it.
    void tasto(Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier)
    {
        QApplication::setActiveWindow(frame());
        QTest::keyClick(frame(), k, m);
        QCoreApplication::processEvents();
    }

    TipoArea area() const { return app_->Area() ? app_->Area()->Tipo() : TipoArea::Desktop; }

    // `azione` runs on the next modal dialog, from inside its own loop, as a person would answer it.
    // `sopra`: a dialog already open, over which the next one comes.
    void allaProssimaFinestra(std::function<void(QWidget&)> azione, QWidget* sopra = nullptr)
    {
        auto* attesa = new QTimer(frame());
        attesa->setInterval(20);
        QObject::connect(attesa, &QTimer::timeout, attesa,
                         [attesa, azione = std::move(azione), sopra = QPointer<QWidget>(sopra)] {
                             QWidget* w = QApplication::activeModalWidget();
                             if (!w || !w->isVisible() || w == sopra.data()) return;
                             attesa->stop();
                             attesa->deleteLater();
                             azione(*w);
                             // A dialog the answer left open (a box refused it) would hold the test for good.
                             QTimer::singleShot(15'000, w, [finestra = QPointer<QWidget>(w)] {
                                 if (!finestra || !finestra->isVisible()) return;
                                 ADD_FAILURE() << "still open: " << finestra->metaObject()->className();
                                 finestra->close();
                             });
                         });
        attesa->start();
    }

    // The item `testo` of the menu `menu` of the frame's menu bar, clicked.
    void voceDiMenu(const QString& menu, const QString& testo)
    {
        QAction* trovata = nullptr;
        for (QAction* m : frame()->menuBar()->actions())
            if (m->text() == menu && m->menu())
                for (QAction* a : m->menu()->actions())
                    if (a->text().section(QLatin1Char('\t'), 0, 0) == testo) trovata = a;
        ASSERT_NE(trovata, nullptr) << menu.toStdString() << " / " << testo.toStdString();
        trovata->trigger();
        QCoreApplication::processEvents();
    }

    // The button of command `id` on the frame's bars, clicked.
    void bottone(int id)
    {
        for (QToolBar* b : frame()->findChildren<QToolBar*>())
            for (QAction* a : b->actions())
                if (a->data().toInt() == id && b->isVisible()) {
                    QTest::mouseClick(b->widgetForAction(a), Qt::LeftButton);
                    QCoreApplication::processEvents();
                    return;
                }
        ADD_FAILURE() << "no button " << id;
    }

    // The appointment book by Ctrl+F3 from the frame: its window, null when it did not open.
    QWidget* apriAgenda()
    {
        tasto(Qt::Key_F3);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("MORVANE_AGENDA") && w->isVisible()) return w;
        return nullptr;
    }

    // The program started, its frame shown, the folder area by Ctrl+F2 and a new patient made there.
    void cartelleConPaziente(const char* cognome, const char* nome)
    {
        avvia();
        ASSERT_NE(frame(), nullptr);
        frame()->resize(1366, 740);
        frame()->show();
        tasto(Qt::Key_F2);
        ASSERT_EQ(area(), TipoArea::Cartelle);
        nuovoPaziente(cognome, nome);
    }

    // A new patient by the folder's menu, left current.
    void nuovoPaziente(const char* cognome, const char* nome)
    {
        allaProssimaFinestra([=](QWidget& w) {
            auto* scheda = dynamic_cast<core::AnagraficaView*>(&w);
            ASSERT_NE(scheda, nullptr) << w.metaObject()->className();
            QTest::keyClicks(scheda->paginaPaziente()->casella(core::TAnDialog::IdCognome), cognome);
            QTest::keyClicks(scheda->paginaPaziente()->casella(core::TAnDialog::IdNome), nome);
            scheda->accept();
        });
        voceDiMenu(QStringLiteral("&Operazioni"), QStringLiteral("N&uovo Paziente"));
        ASSERT_TRUE(app_->Area()->PazienteEsterno());
        ASSERT_EQ(app_->Area()->PazienteEsterno()->cognome, cognome);
    }

    // A window of the program's own, by its title (what the plug-ins show is reached this way: their
    // classes live in their libraries).
    static QWidget* finestraDiTitolo(const QString& titolo)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == titolo) return w;
        return nullptr;
    }
    static QMainWindow* finestraRiepiloghi()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle().startsWith(QLatin1String("Clinora 2001 - Riepiloghi contabili")))
                return qobject_cast<QMainWindow*>(w);
        return nullptr;
    }

    int foto_ = 0;
};

// What the start-up installs: every seam of the neighbours filled, and the views of the libraries the
// program links registered, so that none of their dialogs is a silent Cancel.
TEST_F(Giornata, LAvvioRiempieOgniServizioERegistraLeVisteDelleLibrerie)
{
    EXPECT_TRUE(servizioAgenda().GetAgenda);
    EXPECT_TRUE(servizioAgenda().SelectAgenda);
    EXPECT_TRUE(servizioManutenzione().ManutWindow);
    EXPECT_TRUE(servizioManutenzione().RistrutturaFile);
    const Finestre& f = finestre();
    EXPECT_TRUE(f.frame && f.desktop && f.cartelle && f.vistaCodici && f.casse && f.conti);
    const ui::Dialogs& d = ui::dialogs();
    EXPECT_TRUE(d.has<core::TRicercaDialog>());
    EXPECT_TRUE(d.has<core::AvvisoApertura>());
    EXPECT_TRUE(d.has<dbkit::RichiestaAnteprima>());
    EXPECT_TRUE(d.has<letters::TLettereDialog>());
    EXPECT_TRUE(d.has<agenda::TAppDlg>());
    EXPECT_TRUE(d.has<tblfix::TTUtility32>());
    EXPECT_TRUE(d.has<manut::TFileRiparaDial>());
    EXPECT_TRUE(d.has<folder::SchedaAnagrafica>());
    EXPECT_TRUE(d.has<TImpostazioniCartella>());
    // The outside programs' links are the real ones, not the inert stand-ins.
    const Collegamenti c = NuoviCollegamenti((studio() / "ordiva.ini").string());
    EXPECT_NE(dynamic_cast<FotoDDE*>(c.FotoDDE.get()), nullptr);
    EXPECT_NE(dynamic_cast<DocumentiDDE*>(c.DocumentiDDE.get()), nullptr);
}

TEST_F(Giornata, UnaGiornataDiStudioDallAvvioAllaChiusura)
{
    avvia();
    ASSERT_NE(frame(), nullptr);
    frame()->resize(1366, 740);
    frame()->show();
    foto(frame(), "sommario");

    // Each work area from the desktop by its key, and back with Ctrl+F8.
    const std::pair<Qt::Key, TipoArea> aree[] = {{Qt::Key_F2, TipoArea::Cartelle},
                                                 {Qt::Key_F6, TipoArea::Prezzi},
                                                 {Qt::Key_F7, TipoArea::Manutenzione}};
    for (const auto& [k, tipo] : aree) {
        tasto(k);
        EXPECT_EQ(area(), tipo) << k;
        foto(frame(), QStringLiteral("area-%1").arg(static_cast<int>(tipo)));
        tasto(Qt::Key_F8);
        EXPECT_EQ(area(), TipoArea::Desktop) << k;
    }
    EXPECT_EQ(programma().fileDB.Archivi.size(), 1u) << "the archives closed by the maintenance are back";

    // The plug-ins not built yet say so.
    for (Qt::Key k : {Qt::Key_F5}) {
        ui_.expect(ExpectedBox().caption("Modulo non disponibile").containing("non e' ancora disponibile"));
        tasto(k);
    }
    EXPECT_EQ(ui_.pendingAnswers(), 0u);

    // The accounting summaries: the plug-in's window over the practice's archives, its period window
    // shown and hidden by "Periodo", then closed by "Esci", which frees both.
    tasto(Qt::Key_F4);
    QMainWindow* riepiloghi = finestraRiepiloghi();
    ASSERT_NE(riepiloghi, nullptr);
    EXPECT_TRUE(riepiloghi->isVisible());
    foto(riepiloghi, "riepiloghi");
    const auto azione = [&riepiloghi](const char* nome) {
        QAction* a = riepiloghi->findChild<QAction*>(QString::fromLatin1(nome));
        EXPECT_NE(a, nullptr) << nome;
        return a;
    };
    azione("ActionDatiGen")->trigger();
    QWidget* periodo = finestraDiTitolo(QStringLiteral("Periodo e file"));
    ASSERT_NE(periodo, nullptr);
    EXPECT_TRUE(periodo->isVisible());
    QListWidget* elenco = nullptr;
    for (QListWidget* l : periodo->findChildren<QListWidget*>())
        if (l->count() > 0 && l->item(0)->text().startsWith(QLatin1String("0="))) elenco = l;
    ASSERT_NE(elenco, nullptr);
    ASSERT_EQ(elenco->count(), 1);
    EXPECT_EQ(elenco->item(0)->text().toStdString(), "0=" + programma().fileDB.Archivi[0]->Percorso);
    EXPECT_EQ(elenco->item(0)->checkState(), Qt::Checked);
    foto(periodo, "riepiloghi-periodo");
    azione("ActionDatiGen")->trigger();
    EXPECT_FALSE(periodo->isVisible());
    // The first summary the plug-in ships, opened by its action inside the window, then home again.
    const char* const sommari[] = {"ActionPrimaNota",      "ActionFatture",      "ActionEstrattoConto",
                                   "ActionReddito",        "ActionSospesiPag",   "ActionPrevisioni",
                                   "ActionBilancioMedico", "ActionScadenziario", "ActionRegMov",
                                   "ActionStat",           "ActionRiepAnag",     "ActionStatTipol"};
    for (const char* nome : sommari) {
        QAction* a = azione(nome);
        if (!a || !a->isEnabled()) continue;
        a->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(riepiloghi->windowTitle(),
                  QStringLiteral("Clinora 2001 - Riepiloghi contabili - ") + a->text());
        EXPECT_TRUE(a->isChecked());
        auto* pannello = riepiloghi->findChild<QWidget*>(QStringLiteral("Panel1"));
        ASSERT_NE(pannello, nullptr);
        foto(riepiloghi, QStringLiteral("riepilogo-%1").arg(QLatin1String(nome)));
        azione("ActionHome")->trigger();
        EXPECT_EQ(riepiloghi->windowTitle(), QStringLiteral("Clinora 2001 - Riepiloghi contabili"));
        EXPECT_EQ(ui_.pendingAnswers(), 0u);
        break;
    }
    azione("ActionClose")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(finestraRiepiloghi(), nullptr);
    EXPECT_EQ(finestraDiTitolo(QStringLiteral("Periodo e file")), nullptr);

    // A supplier's card through the suppliers' plug-in, on the archive the program has open.
    {
        ASSERT_EQ(programma().fileDB.Archivi.size(), 1u);
        std::unique_ptr<engine::Cursor> an;
        ASSERT_EQ((*dbkit::GetphDb())->openTable(programma().fileDB.Archivi[0]->Percorso, &an), 0);
        engine::Record r = an->makeRecord();
        ASSERT_EQ(r.putString(r.fieldNumber("Cognome"), "FORNITURE DENTALI SRL"), 0);
        ASSERT_EQ(r.putInt(r.fieldNumber("Codice Cliente"), -1), 0);
        ASSERT_EQ(an->insert(r), 0);
        an.reset();
        tasto(Qt::Key_F9);
        QWidget* fornitori = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ClFornMain") && w->isVisible()) fornitori = w;
        ASSERT_NE(fornitori, nullptr) << "Ctrl+F9 opens the suppliers' window";
        EXPECT_EQ(fornitori->windowTitle(), QStringLiteral("Schede Fornitori"));
        // the docked card (the action "Anagrafica" opens it as a dialog)
        auto* anagrafica = fornitori->findChild<QAction*>(QStringLiteral("ActionFinAn"));
        ASSERT_NE(anagrafica, nullptr);
        anagrafica->trigger();
        auto* scheda = fornitori->findChild<QWidget*>(QStringLiteral("ToolWindowAn"));
        ASSERT_NE(scheda, nullptr);
        EXPECT_TRUE(scheda->isVisible());
        auto* cognome = scheda->findChild<QLineEdit*>(QStringLiteral("Cognome"));
        ASSERT_NE(cognome, nullptr);
        EXPECT_EQ(cognome->text(), QStringLiteral("FORNITURE DENTALI SRL"));
        foto(fornitori, "fornitori");
        fornitori->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui_.pendingAnswers(), 0u);
    }

    // The price list: a new practice's list may be empty; the code the day needs is entered there.
    tasto(Qt::Key_F6);
    ASSERT_EQ(area(), TipoArea::Prezzi);
    if (programma().fileDBCod.Codici.size() == 0) {
        bool codiceVisto = false;
        allaProssimaFinestra([&](QWidget& w) {
            codiceVisto = true;
            const auto campo = [&w](int id) { return w.findChild<QLineEdit*>(QString::number(id)); };
            ASSERT_NE(campo(core::TCodicDialog::IdTerapia), nullptr);
            QTest::keyClicks(campo(core::TCodicDialog::IdTerapia), "ABL");
            QTest::keyClicks(campo(core::TCodicDialog::IdDescrizione), "Ablazione tartaro");
            campo(core::TCodicDialog::IdPrezzo)->selectAll();
            QTest::keyClicks(campo(core::TCodicDialog::IdPrezzo), "60");
            foto(&w, "nuovo-codice");
            QTest::keyClick(&w, Qt::Key_Return);
        });
        voceDiMenu(QStringLiteral("&Modifica"), QStringLiteral("&Nuova Prestazione"));
        EXPECT_TRUE(codiceVisto);
        voceDiMenu(QStringLiteral("&File"), QStringLiteral("&Salva"));
    }
    ASSERT_GE(programma().fileDBCod.Codici.size(), 1u);
    foto(frame(), "listino");
    tasto(Qt::Key_F8);
    ASSERT_EQ(area(), TipoArea::Desktop);

    // A new patient in the folder window, by its menu.
    tasto(Qt::Key_F2);
    ASSERT_EQ(area(), TipoArea::Cartelle);
    bool schedaVista = false;
    allaProssimaFinestra([&](QWidget& w) {
        auto* scheda = dynamic_cast<core::AnagraficaView*>(&w);
        ASSERT_NE(scheda, nullptr) << w.metaObject()->className();
        schedaVista = true;
        QTest::keyClicks(scheda->paginaPaziente()->casella(core::TAnDialog::IdCognome), "ROSSI");
        QTest::keyClicks(scheda->paginaPaziente()->casella(core::TAnDialog::IdNome), "MARIO");
        foto(scheda, "nuovo-paziente");
        scheda->accept();
    });
    voceDiMenu(QStringLiteral("&Operazioni"), QStringLiteral("N&uovo Paziente"));
    EXPECT_TRUE(schedaVista);
    foto(frame(), "cartella-rossi");
    ASSERT_TRUE(app_->Area()->PazienteEsterno());
    EXPECT_EQ(app_->Area()->PazienteEsterno()->cognome, "ROSSI");

    // The patient closed, and found again by the search.
    voceDiMenu(QStringLiteral("&Operazioni"), QStringLiteral("&Chiudi Paziente"));
    EXPECT_FALSE(app_->Area()->PazienteEsterno());
    bool ricercaVista = false;
    allaProssimaFinestra([&](QWidget& w) {
        auto* ricerca = dynamic_cast<core::RicercaDialogView*>(&w);
        ASSERT_NE(ricerca, nullptr) << w.metaObject()->className();
        ricercaVista = true;
        QTest::keyClicks(ricerca->cognome(), "ROS");
        QTest::mouseClick(ricerca->ricerca(), Qt::LeftButton);
        ASSERT_EQ(ricerca->risultati()->topLevelItemCount(), 1);
        ricerca->risultati()->setCurrentItem(ricerca->risultati()->topLevelItem(0));
        foto(ricerca, "ricerca-paziente");
        QTest::mouseClick(ricerca->ok(), Qt::LeftButton);
    });
    voceDiMenu(QStringLiteral("&Operazioni"), QStringLiteral("&Ricerca Paziente"));
    EXPECT_TRUE(ricercaVista);
    ASSERT_TRUE(app_->Area()->PazienteEsterno());
    EXPECT_EQ(app_->Area()->PazienteEsterno()->nome, "MARIO");

    // A treatment planned on the chart, then marked done.
    bool terapiaVista = false;
    allaProssimaFinestra([&](QWidget& w) {
        auto* terapia = dynamic_cast<core::TerapieDialogView*>(&w);
        ASSERT_NE(terapia, nullptr) << w.metaObject()->className();
        terapiaVista = true;
        ASSERT_GE(terapia->codici()->count(), 1);
        terapia->codici()->setCurrentRow(0);
        // The tooth, in the details that "Expert" shows.
        QTest::mouseClick(terapia->findChild<QPushButton*>(QString::number(core::TTerapieDialog::IdExpert)),
                          Qt::LeftButton);
        QTest::keyClicks(terapia->campi()->casella(core::TTrasferimentoTerapia::IdDente), "16");
        foto(terapia, "nuova-prestazione");
        QTest::mouseClick(terapia->ok(), Qt::LeftButton);
    });
    voceDiMenu(QStringLiteral("&Clinica"), QStringLiteral("&Nuova Prestazione"));
    EXPECT_TRUE(terapiaVista);
    foto(frame(), "prestazione-da-fare");
    // Made current by a click in the tree of the treatments to do, then done.
    QTreeWidgetItem* daFare = nullptr;
    QTreeWidget* albero = nullptr;
    for (QTreeWidget* t : frame()->findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator i(t); *i; ++i)
            if ((*i)->text(0).contains(QLatin1String("ABL")) && t->isVisible()) {
                daFare = *i;
                albero = t;
            }
    ASSERT_NE(daFare, nullptr) << "the new treatment is not in a tree";
    albero->scrollToItem(daFare);
    QTest::mouseClick(albero->viewport(), Qt::LeftButton, {}, albero->visualItemRect(daFare).center());
    voceDiMenu(QStringLiteral("&Clinica"), QStringLiteral("&Fatto/Da Fare"));
    ASSERT_TRUE(core::_PrezziStruct);
    // The matured amount is the chosen code's price, in the practice's currency.
    const double prezzo = core::_PrezziStruct->CureFatte;
    ASSERT_GT(prezzo, 0.0);
    const QString importo =
        QLatin1Char(' ') + QString::fromStdString(dbkit::Punteggia(prezzo, core::_PrezziStruct->Valuta));
    foto(frame(), "prestazione-fatta");

    // The payment in the account view, by its key; the account view gives the folder back.
    voceDiMenu(QStringLiteral("&Clinica"), QStringLiteral("&Contabilita"));
    ASSERT_EQ(area(), TipoArea::Conto);
    foto(frame(), "contabilita");
    const auto incassato = [this]() -> QString {
        for (QLabel* l : frame()->findChildren<QLabel*>())
            if (l->isVisible() && l->text().startsWith(QLatin1String("INCASSATO"))) return l->text();
        return {};
    };
    const QString primaDelPagamento = incassato();
    EXPECT_FALSE(primaDelPagamento.isEmpty());
    bool pagamentoVisto = false;
    bool fineCuraVista = false;
    allaProssimaFinestra([&](QWidget& w) {
        pagamentoVisto = true;
        foto(&w, "pagamento");
        // The account settled, the folder offers the end of care: the day keeps its folder.
        allaProssimaFinestra(
            [&](QWidget& fine) {
                fineCuraVista = true;
                foto(&fine, "fine-cura");
                if (auto* d = qobject_cast<QDialog*>(&fine))
                    d->reject();
                else
                    fine.close();
            },
            &w);
        QTest::keyClick(&w, Qt::Key_Return);
    });
    tasto(Qt::Key_F2, Qt::AltModifier);
    EXPECT_TRUE(pagamentoVisto) << "Alt+F2 in the account view";
    EXPECT_TRUE(fineCuraVista) << "a settled account offers the end of care";
    // The matured amount was proposed and taken.
    EXPECT_TRUE(incassato().endsWith(importo)) << incassato().toStdString();
    foto(frame(), "pagamento-registrato");
    // The invoice of the day, by Alt+F3.
    bool fatturaVista = false;
    allaProssimaFinestra([&](QWidget& w) {
        fatturaVista = true;
        foto(&w, "fattura");
        // Settled again once the invoice records its payment: the end of care is offered again and declined.
        allaProssimaFinestra(
            [&](QWidget& fine) {
                if (auto* d = qobject_cast<QDialog*>(&fine))
                    d->reject();
                else
                    fine.close();
            },
            &w);
        QTest::keyClick(&w, Qt::Key_Return);
    });
    tasto(Qt::Key_F3, Qt::AltModifier);
    EXPECT_TRUE(fatturaVista) << "Alt+F3 in the account view";
    // The invoiced total carries the treatment (and the stamp duty the practice's settings add above their
    // minimum): it is no longer nothing.
    QString fatturato;
    for (QLabel* l : frame()->findChildren<QLabel*>())
        if (l->isVisible() && l->text().startsWith(QLatin1String("FATTURATO"))) fatturato = l->text();
    EXPECT_FALSE(fatturato.isEmpty());
    EXPECT_FALSE(fatturato.endsWith(QLatin1String(" 0")) || fatturato.endsWith(QLatin1String(" 0,00")))
        << "the invoice of the treatment was saved: " << fatturato.toStdString();
    foto(frame(), "fattura-registrata");
    bottone(406); // back to the clinical folder
    QTest::qWait(50);
    EXPECT_EQ(area(), TipoArea::Cartelle);

    // The quote of the treatments, with its preview.
    bool anteprimaVista = false;
    allaProssimaFinestra([&](QWidget& preventivo) {
        foto(&preventivo, "preventivo");
        auto* anteprima = preventivo.findChild<QPushButton*>(QStringLiteral("110"));
        ASSERT_NE(anteprima, nullptr);
        ASSERT_TRUE(anteprima->isEnabled());
        allaProssimaFinestra(
            [&](QWidget& w) {
                anteprimaVista = true;
                foto(&w, "anteprima-preventivo");
                w.close();
            },
            &preventivo);
        QTest::mouseClick(anteprima, Qt::LeftButton);
        preventivo.close();
    });
    voceDiMenu(QStringLiteral("&Clinica"), QStringLiteral("&Preventivo"));
    EXPECT_TRUE(anteprimaVista);

    // The folder's options sheet, from its menu; left with Esc.
    bool opzioniViste = false;
    allaProssimaFinestra([&](QWidget& w) {
        opzioniViste = w.windowTitle() == QLatin1String(TImpostazioniCartella::kCaption);
        foto(&w, "opzioni");
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    voceDiMenu(QStringLiteral("&Clinica"), QStringLiteral("Op&zioni..."));
    EXPECT_TRUE(opzioniViste);

    // The countdown timer, from the folder's menu: a window of its own.
    voceDiMenu(QStringLiteral("&Clinica"), QStringLiteral("Attiva &timer"));
    QWidget* timer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QLatin1String("Timer") && w->isVisible()) timer = w;
    ASSERT_NE(timer, nullptr) << "the timer did not open";
    foto(timer, "timer");

    // The appointment book, by Ctrl+F3, a window of its own that other windows find by its class.
    tasto(Qt::Key_F3);
    QWidget* agenda = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("MORVANE_AGENDA") && w->isVisible()) agenda = w;
    ASSERT_NE(agenda, nullptr) << "the book did not open";
    EXPECT_TRUE(ipc::findWindow(kClasseAgenda));
    foto(agenda, "agenda");

    // From the folder: the patient's appointments looked up in the open book ("CERCAAPPUNTPAZIENTE"),
    // and the doctor's book by Shift+F3 ("SELECTAGENDA" by value).
    // No appointment is booked yet, and the new practice ties no agenda to its doctor: the book says so.
    ui_.expect(ExpectedBox().caption("ROSSI MARIO").text("Nessun appuntamento trovato"));
    ui_.expect(ExpectedBox().caption("Agenda").text("Nessuna agenda associata al medico corrente"));
    QApplication::setActiveWindow(frame());
    voceDiMenu(QStringLiteral("&Clinica"), QStringLiteral("&Ricerca Appuntamenti"));
    QTest::qWait(100);
    foto(agenda, "appuntamenti-paziente");
    tasto(Qt::Key_F3, Qt::ShiftModifier);
    for (int i = 0; i < 100 && ui_.pendingAnswers() > 0; ++i)
        QTest::qWait(50);
    EXPECT_EQ(ui_.pendingAnswers(), 0u) << "the book was not reached";
    EXPECT_TRUE(ipc::findWindow(kClasseAgenda));

    // Back to the desktop; the patient is saved and let go.
    QApplication::setActiveWindow(frame());
    tasto(Qt::Key_F8);
    EXPECT_EQ(area(), TipoArea::Desktop);
    EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

// The book is a window of its own, and the catalogue's keys work from it too: Ctrl+F2 to the folders,
// Ctrl+F8 back to the desktop, each bringing the main window to the front.
TEST_F(Giornata, DallAgendaICtrlF2ECtrlF8PortanoAlleCartelleEAlSommario)
{
    avvia();
    ASSERT_NE(frame(), nullptr);
    frame()->resize(1366, 740);
    frame()->show();
    QWidget* agenda = apriAgenda();
    ASSERT_NE(agenda, nullptr) << "the book did not open";

    const auto dallAgenda = [&](Qt::Key k) {
        QApplication::setActiveWindow(agenda);
        QTest::keyClick(agenda, k, Qt::ControlModifier);
        QCoreApplication::processEvents();
    };
    dallAgenda(Qt::Key_F2);
    EXPECT_EQ(area(), TipoArea::Cartelle) << "Ctrl+F2 from the book";
    EXPECT_EQ(QApplication::activeWindow(), frame());
    foto(frame(), "cartelle-dall-agenda");
    dallAgenda(Qt::Key_F8);
    EXPECT_EQ(area(), TipoArea::Desktop) << "Ctrl+F8 from the book";
    EXPECT_EQ(QApplication::activeWindow(), frame());
    EXPECT_TRUE(ipc::findWindow(kClasseAgenda)) << "the book stays open";
    EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

// The patient booked in the book from the folder: the name the book takes from the folder pasted on a
// slot, the appointment moved two slots later by cut and paste, and listed by the folder's search.
TEST_F(Giornata, UnPazienteFissatoSpostatoEdElencatoInAgenda)
{
    cartelleConPaziente("VERDI", "LUCA");
    ASSERT_FALSE(HasFatalFailure());
    QWidget* agenda = apriAgenda(); // with the patient's name on the clipboard
    ASSERT_NE(agenda, nullptr) << "the book did not open";
    auto* griglia = agenda->findChild<agenda::AppWinView*>(QStringLiteral("TAppWin"));
    ASSERT_NE(griglia, nullptr) << "the week view";
    // A new practice's book has no agenda yet: the first one made by its File menu.
    ui_.queueSaveFile(std::filesystem::path(path::toNative(agenda::CartellaTabelleAgende())) /
                      "Poltrona1.db");
    auto* nuova = agenda->findChild<QAction*>(QStringLiteral("24331"));
    ASSERT_NE(nuova, nullptr);
    nuova->trigger();
    QCoreApplication::processEvents();
    griglia = agenda->findChild<agenda::AppWinView*>(QStringLiteral("TAppWin"));
    ASSERT_NE(griglia, nullptr);
    agenda::TAppWin& g = griglia->Logica();
    const auto clic = [&](int colonna, int riga) {
        const agenda::TAgWin& w = g.Proprietario();
        const int y = (riga - g.Scorrimento()) * w.etichetta.cy + w.etichetta.cy / 2;
        QTest::mouseClick(griglia, Qt::LeftButton, {},
                          QPoint(w.etichetta.cx + colonna * w.cella.cx + w.cella.cx / 2, y));
    };
    const auto tastoAgenda = [&](Qt::Key k, Qt::KeyboardModifiers m) {
        QApplication::setActiveWindow(agenda);
        QTest::keyClick(griglia, k, m);
        QCoreApplication::processEvents();
    };

    // Booked: next week (the search looks from tomorrow on), Monday's third slot, the name pasted by
    // Shift+Ins.
    tastoAgenda(Qt::Key_PageDown, {});
    clic(0, 2);
    const int primo = g.Cursore();
    tastoAgenda(Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_TRUE(g.Corrente());
    EXPECT_EQ(g.Corrente()->Testo(), "VERDI LUCA");
    foto(agenda, "agenda-appuntamento");

    // Moved: cut by Shift+Del, two slots down, pasted again.
    tastoAgenda(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(g.Corrente()->Testo().empty()) << "cut from its first slot";
    tastoAgenda(Qt::Key_Down, {});
    tastoAgenda(Qt::Key_Down, {});
    const int secondo = g.Cursore();
    EXPECT_EQ(secondo, primo + 2);
    tastoAgenda(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(g.Corrente()->Testo(), "VERDI LUCA");
    foto(agenda, "agenda-appuntamento-spostato");

    // Listed: the folder's search finds the one appointment, at its new time.
    QApplication::setActiveWindow(frame());
    voceDiMenu(QStringLiteral("&Clinica"), QStringLiteral("&Ricerca Appuntamenti"));
    QWidget* lista = nullptr;
    for (int i = 0; i < 200 && !lista; ++i) {
        QTest::qWait(50);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(agenda::SDIDecFrame::kClasseLista) && w->isVisible())
                lista = w;
    }
    ASSERT_NE(lista, nullptr) << "no list of appointments";
    EXPECT_EQ(lista->windowTitle(), QStringLiteral("Appuntamenti VERDI LUCA"));
    auto* righe = lista->findChild<QListWidget*>();
    ASSERT_NE(righe, nullptr);
    ASSERT_EQ(righe->count(), 1);
    const std::string ora =
        g.Proprietario().orari.celle[static_cast<std::size_t>(secondo % g.Righe())]->testo;
    EXPECT_NE(righe->item(0)->text().toStdString().find("alle ore " + ora), std::string::npos)
        << righe->item(0)->text().toStdString();
    foto(lista, "agenda-elenco-appuntamenti");
    EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

// A letter to the patient from the folder's menu, typed and printed to a PDF file chosen in the print
// dialog; the text is not kept as a template.
TEST_F(Giornata, UnaLetteraAlPazienteStampataInUnFilePdf)
{
    cartelleConPaziente("BIANCHI", "ANNA");
    ASSERT_FALSE(HasFatalFailure());
    const std::filesystem::path pdf = std::filesystem::path(CLINORA_SCREENSHOTS) / "giornata-lettera.pdf";
    std::error_code ec;
    std::filesystem::remove(pdf, ec);
    ui::PrintSettings suFile;
    suFile.outputFile = pdf;
    bool letteraVista = false;
    allaProssimaFinestra([&](QWidget& w) {
        auto* lettera = dynamic_cast<letters::LettereDialogView*>(&w);
        ASSERT_NE(lettera, nullptr) << w.metaObject()->className();
        letteraVista = true;
        QTest::keyClicks(lettera->testo(), "Gentile paziente, le ricordiamo il controllo di giugno.");
        foto(lettera, "lettera");
        ui_.queuePrint(suFile);
        QTest::mouseClick(lettera->pulsante(letters::TLettereDialog::IdStampa), Qt::LeftButton);
        ui_.expect(ExpectedBox(ui::Answer::No).text("Salvare le modifiche fatte"));
        QTest::mouseClick(lettera->pulsante(letters::TLettereDialog::IdEsci), Qt::LeftButton);
    });
    voceDiMenu(QStringLiteral("&Stampe"), QStringLiteral("&Lettera"));
    EXPECT_TRUE(letteraVista);
    EXPECT_EQ(ui_.pendingAnswers(), 0u);
    ASSERT_EQ(ui_.printRequests().size(), 1u);
    EXPECT_GE(clinora::test::countPdfPages(pdf), 1) << pdf;
    ASSERT_TRUE(programma().stampante);
    EXPECT_TRUE(programma().stampante->outputFileName().isEmpty()) << "the next print goes to the printer";
}

} // namespace
} // namespace clinora::shell::test
