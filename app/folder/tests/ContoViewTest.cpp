// The account view in the frame: it stands in for the folder window with its own menu, keeps the
// frame's archive commands off, and gives the folder window back; the settings dialogs of the tills and
// accounts open from the frame's menu.
#include "app/folder/Casse.h"
#include "app/folder/tests/CartelleNelFrame.h"
#include "app/folder/views/ContoWinView.h"
#include "app/folder/views/LayWindowView.h"
#include "app/folder/views/VisteCartelle.h"
#include "app/shell/ComandiApplicazione.h"
#include "app/shell/views/FrameView.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace clinora::folder::test {

class ContoNelFrame : public CartelleNelFrame
{
};

TEST_F(ContoNelFrame, TheAccountViewStandsInForTheFolderWindowAndGivesItBack)
{
    avviaConCartelle();
    app_->CmCartelle();
    auto* cartelle = dynamic_cast<LayWindowView*>(app_->Area());
    ASSERT_NE(cartelle, nullptr);
    ASSERT_TRUE(cartelle->MostraContabilita());
    auto* conto = dynamic_cast<ContoWinView*>(app_->Area());
    ASSERT_NE(conto, nullptr);
    EXPECT_EQ(app_->Accantonata(), cartelle);
    EXPECT_EQ(conto->totale(ListaConto::Competenze)->text(), "Incassi di competenza operatori");

    auto* frame = dynamic_cast<shell::FrameView*>(app_->Finestra());
    ASSERT_NE(frame, nullptr);
    QStringList titoli;
    for (QAction* a : frame->menuBar()->actions())
        titoli << a->text();
    EXPECT_TRUE(titoli.contains("&Contabilita'"));
    // Without a patient held here nothing of the ledger can change; the archive commands wait.
    for (int id : {cmdConto::NuovoPagamento, cmdConto::NuovaFattura, cmdConto::Cancella, 24331, 201, 207})
        EXPECT_FALSE(this->frame().StatoComando(id)->enabled) << id;
    EXPECT_FALSE(this->frame().EseguiComando(207));
    EXPECT_EQ(app_->Area(), conto);

    ASSERT_TRUE(this->frame().EseguiComando(cmdConto::TornaClinica));
    EXPECT_EQ(app_->Area(), conto); // not while its own command runs
    QCoreApplication::processEvents();
    EXPECT_EQ(app_->Area(), cartelle);
    EXPECT_EQ(app_->Accantonata(), nullptr);
}

TEST_F(ContoNelFrame, TheTillsAndAccountsDialogsOpenFromTheDesktop)
{
    desktopNeutro();
    avviaConCartelle();
    int casse = 0, conti = 0;
    ui::ScopedDialog<TImpCasseDialog> c([&](TImpCasseDialog&) { return ++casse, false; });
    ui::ScopedDialog<TImpContiDialog> k([&](TImpContiDialog&) { return ++conti, false; });
    EXPECT_TRUE(frame().StatoComando(shell::CmCasseBanche)->enabled);
    EXPECT_TRUE(frame().EseguiComando(shell::CmCasseBanche));
    EXPECT_TRUE(frame().EseguiComando(shell::CmContiCostoRicavo));
    EXPECT_EQ(casse, 1);
    EXPECT_EQ(conti, 1);
    app_->CmCartelle();
    EXPECT_FALSE(frame().StatoComando(shell::CmCasseBanche)->enabled);
}

} // namespace clinora::folder::test
