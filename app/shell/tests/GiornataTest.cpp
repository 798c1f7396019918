// A day at the front desk through the whole program: the shipped start-up (InstallaProgramma, as the
// program's entry point runs it) on a working folder made by clinora-prepara, offscreen, driven by keys
// and clicks. Every box the day meets is expected by name; any other fails the test. A picture of each
// screen goes to the screenshots folder.
#include "app/folder/tests/SfondoProva.h"
#include "app/shell/InstallaProgramma.h"
#include "app/shell/tests/ShellFixture.h"
#include "core/views/AnDialogView.h"
#include "core/views/AnagraficaView.h"
#include "core/views/RicercaDialogView.h"
#include "platform/module/Module.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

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
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != frame()) w->close();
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
    void allaProssimaFinestra(std::function<void(QWidget&)> azione)
    {
        auto* attesa = new QTimer(frame());
        attesa->setInterval(20);
        QObject::connect(attesa, &QTimer::timeout, attesa, [attesa, azione = std::move(azione)] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible()) return;
            attesa->stop();
            attesa->deleteLater();
            azione(*w);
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

    int foto_ = 0;
};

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
    for (Qt::Key k : {Qt::Key_F4, Qt::Key_F9, Qt::Key_F5}) {
        ui_.expect(ExpectedBox().caption("Modulo non disponibile").containing("non e' ancora disponibile"));
        tasto(k);
    }
    EXPECT_EQ(ui_.pendingAnswers(), 0u);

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
    voceDiMenu(QStringLiteral("&Operazioni"), QStringLiteral("Chi&udi Paziente"));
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

    // The appointment book, by Ctrl+F3, a window of its own that other windows find by its class.
    tasto(Qt::Key_F3);
    QWidget* agenda = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("MORVANE_AGENDA") && w->isVisible()) agenda = w;
    ASSERT_NE(agenda, nullptr) << "the book did not open";
    EXPECT_TRUE(ipc::findWindow(kClasseAgenda));
    foto(agenda, "agenda");

    // Back to the desktop; the patient is saved and let go.
    QApplication::setActiveWindow(frame());
    tasto(Qt::Key_F8);
    EXPECT_EQ(area(), TipoArea::Desktop);
    EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

} // namespace
} // namespace clinora::shell::test
