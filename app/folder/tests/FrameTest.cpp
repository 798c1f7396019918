// The folder window as the frame's work area: its menu merged into the frame's while it is the client.
#include "app/folder/tests/CartelleNelFrame.h"
#include "app/shell/Barre.h"
#include "app/shell/ProgrammiEsterni.h"

#include <QMenu>
#include <QMenuBar>
#include <set>

#include <gtest/gtest.h>

namespace clinora::folder::test {

namespace {

QStringList titoli(QMenuBar* barra)
{
    QStringList t;
    for (QAction* a : barra->actions())
        t << a->text();
    return t;
}

} // namespace

TEST_F(CartelleNelFrame, IlMenuDelleCartelleSiUnisceAQuelloDelFrameFinCheSonoIlClient)
{
    avviaConCartelle();
    auto* frame = dynamic_cast<shell::FrameView*>(app_->Finestra());
    ASSERT_NE(frame, nullptr);
    const QStringList prima = titoli(frame->menuBar());
    app_->CmCartelle();
    ASSERT_NE(app_->Area(), nullptr);
    EXPECT_EQ(app_->Area()->Tipo(), shell::TipoArea::Cartelle);
    const QStringList conCartelle = titoli(frame->menuBar());
    ASSERT_EQ(conCartelle.size(), prima.size() + 3);
    EXPECT_EQ(conCartelle.at(1), "&Operazioni");
    EXPECT_EQ(conCartelle.at(2), "&Clinica");
    EXPECT_EQ(conCartelle.at(3), "&Stampe");
    QMenu* operazioni = frame->menuBar()->actions().at(1)->menu();
    ASSERT_NE(operazioni, nullptr);
    emit operazioni->aboutToShow();
    for (QAction* a : operazioni->actions()) {
        if (a->text() == "Chi&udi Paziente") {
            EXPECT_FALSE(a->isEnabled()); // no patient open
        }
        if (a->text() == "&Ricerca Paziente") {
            EXPECT_TRUE(a->isEnabled()); // the standard archive is open
        }
    }
    // The outside programs' commands of the frame ask the folder window, which has no patient yet.
    EXPECT_FALSE(app_->Area()->PazienteEsterno());
    for (int id : {shell::ProgrammiEsterni::CmPrimoProgramma + 3, shell::ProgrammiEsterni::CmParodontologia})
        EXPECT_FALSE(this->frame().Comandi().state(id)->enabled) << id;
    app_->CmCatalogo();
    EXPECT_EQ(titoli(frame->menuBar()), prima);
}

// Every command of the folder's bars is on its menu, and no two items of the pop-ups the folder adds
// share a mnemonic ("Operazioni" keeps the texts it has always had).
TEST_F(CartelleNelFrame, IlMenuDelleCartellePortaOgniComandoDelleBarreSenzaTastiDoppi)
{
    avviaConCartelle();
    app_->CmCartelle();
    auto* frame = dynamic_cast<shell::FrameView*>(app_->Finestra());
    ASSERT_NE(frame, nullptr);
    std::set<int> nelMenu;
    for (QAction* popup : frame->menuBar()->actions()) {
        ASSERT_NE(popup->menu(), nullptr);
        std::set<QChar> mnemonici;
        const bool nuovo = popup->text() == "&Clinica" || popup->text() == "&Stampe";
        for (QAction* a : popup->menu()->actions()) {
            if (a->isSeparator()) continue;
            nelMenu.insert(a->data().toInt());
            if (!nuovo) continue;
            const QString testo = a->text().section(QLatin1Char('\t'), 0, 0);
            const qsizetype e = testo.indexOf(QLatin1Char('&'));
            if (e < 0 || e + 1 >= testo.size()) continue;
            EXPECT_TRUE(mnemonici.insert(testo.at(e + 1).toLower()).second)
                << popup->text().toStdString() << ": " << testo.toStdString();
        }
    }
    for (bool grandi : {true, false})
        for (const shell::Pulsante& p : shell::BottoniArea(shell::TipoArea::Cartelle, grandi)) {
            // 690 to 693 are the notes' own editing buttons; 4111/4112 and 1 are on "Operazioni".
            if (p.comando == 0 || (p.comando >= 690 && p.comando <= 693)) continue;
            EXPECT_TRUE(nelMenu.count(p.comando)) << p.comando;
        }
}

} // namespace clinora::folder::test
