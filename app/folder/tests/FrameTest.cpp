// The folder window as the frame's work area: its menu merged into the frame's while it is the client.
#include "app/folder/tests/CartelleNelFrame.h"
#include "app/shell/ProgrammiEsterni.h"

#include <QMenu>
#include <QMenuBar>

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
    ASSERT_EQ(conCartelle.size(), prima.size() + 1);
    EXPECT_EQ(conCartelle.at(1), "&Operazioni");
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

} // namespace clinora::folder::test
