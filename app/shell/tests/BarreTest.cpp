// The frame's control bars on the real window, offscreen: what each work area puts on them, large and
// small buttons, hidden bars, and the switch of kind from the options while the folder is open.
#include "app/shell/Barre.h"
#include "app/shell/tests/ShellFixture.h"
#include "app/shell/views/BarraQt.h"
#include "app/shell/views/FrameView.h"
#include "app/shell/views/Viste.h"

#include <QToolBar>

namespace clinora::shell::test {
namespace {

std::vector<int> comandi(const std::vector<Pulsante>& p)
{
    std::vector<int> v;
    for (const Pulsante& x : p)
        v.push_back(x.comando);
    return v;
}

class BarreTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallaViste();
        finestre().splash = nullptr;
        finestre().cartelle = [this] { return std::make_unique<AreaFinta>(TipoArea::Cartelle, cartelle_); };
    }
    FrameView* vista() const { return static_cast<FrameView*>(app_->Finestra()); }
    BarraControllo& barra(QualeBarra q) const { return *vista()->Barra(q); }
    bool visibile(QualeBarra q) const { return barra(q).Visibile(); }
    std::shared_ptr<RegistroArea> cartelle_ = std::make_shared<RegistroArea>();
};

TEST_F(BarreTest, LargeButtonsFollowTheWorkAreaAndComeBackOnTheDesktop)
{
    avvia();
    EXPECT_TRUE(visibile(QualeBarra::Strumenti));
    EXPECT_FALSE(visibile(QualeBarra::File));
    EXPECT_FALSE(visibile(QualeBarra::Catalogo));
    const std::vector<int> desktop = barra(QualeBarra::Strumenti).Comandi();
    EXPECT_EQ(desktop, comandi(BarraDesktop()));
    EXPECT_EQ(std::count_if(desktop.begin(), desktop.end(), [](int c) { return c != 0; }), 10);
    EXPECT_EQ(vista()->barraStrumenti()->iconSize(), QSize(50, 25));

    app_->CmCartelle();
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), comandi(BottoniArea(TipoArea::Cartelle, true)));
    EXPECT_EQ(vista()->barraStrumenti()->windowTitle(), "Clinica");
    EXPECT_TRUE(visibile(QualeBarra::Strumenti));

    // A button goes to the work area first, then to the frame.
    const auto bottone = [this](int comando) {
        for (QAction* a : vista()->barraStrumenti()->actions())
            if (a->data().toInt() == comando) return a;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(bottone(101), nullptr);
    bottone(101)->trigger();
    bottone(11842)->trigger();
    EXPECT_EQ(cartelle_->comandi, (std::vector<int>{101, 11842}));

    app_->CmCatalogo();
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), desktop);
    EXPECT_EQ(vista()->barraStrumenti()->windowTitle(), "Tool Bar");

    app_->ImpostaArea(std::make_unique<AreaFinta>(TipoArea::Prezzi, desktop_));
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), (std::vector<int>{306, 307, 308, 0, 310, 311, 313}));
    EXPECT_EQ(vista()->barraStrumenti()->windowTitle(), "Prestazioni");
}

TEST_F(BarreTest, SmallButtonsKeepFileAndCatalogoAndShowTheAreaBarOnlyInAnArea)
{
    scrivi("DeskTop", "Toolbar", "0");
    avvia();
    EXPECT_FALSE(visibile(QualeBarra::Strumenti));
    EXPECT_TRUE(visibile(QualeBarra::File));
    EXPECT_TRUE(visibile(QualeBarra::Catalogo));
    EXPECT_EQ(barra(QualeBarra::File).Comandi(), comandi(BarraFile()));
    EXPECT_EQ(barra(QualeBarra::Catalogo).Comandi(), comandi(BarraCatalogo()));
    EXPECT_EQ(vista()->barraFile()->iconSize(), QSize(18, 18));

    app_->ImpostaArea(std::make_unique<AreaFinta>(TipoArea::Prezzi, desktop_));
    EXPECT_TRUE(visibile(QualeBarra::Strumenti));
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), comandi(BottoniArea(TipoArea::Prezzi, false)));
    app_->CmCatalogo();
    EXPECT_FALSE(visibile(QualeBarra::Strumenti));
    EXPECT_TRUE(visibile(QualeBarra::File));
}

TEST_F(BarreTest, HiddenBarsStayHiddenButTheAccountViewStillFillsItsBar)
{
    scrivi("DeskTop", "Visualizza Toolbar", "0");
    avvia();
    for (QualeBarra q : {QualeBarra::Strumenti, QualeBarra::File, QualeBarra::Catalogo})
        EXPECT_FALSE(visibile(q));
    const std::vector<int> desktop = barra(QualeBarra::Strumenti).Comandi();
    app_->CmCartelle();
    EXPECT_FALSE(visibile(QualeBarra::Strumenti));
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), desktop); // not filled
    app_->ImpostaArea(std::make_unique<AreaFinta>(TipoArea::Conto, desktop_));
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), comandi(BottoniArea(TipoArea::Conto, true)));
    EXPECT_FALSE(visibile(QualeBarra::Strumenti));
}

TEST_F(BarreTest, SwitchingFromSmallToLargeInTheFolderAndTurningHintsAndTipsOff)
{
    scrivi("DeskTop", "Toolbar", "0");
    avvia();
    app_->CmCartelle();
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), comandi(BottoniArea(TipoArea::Cartelle, false)));
    scrivi("DeskTop", "Toolbar", "1");
    scrivi("DeskTop", "ToolTip", "0");
    scrivi("DeskTop", "HintMode", "0");
    app_->AggiornaToolbar();
    EXPECT_FALSE(visibile(QualeBarra::File));
    EXPECT_FALSE(visibile(QualeBarra::Catalogo));
    EXPECT_TRUE(visibile(QualeBarra::Strumenti));
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), comandi(BottoniArea(TipoArea::Cartelle, true)));
    EXPECT_EQ(app_->Barre().toolbar, 1);
    auto* strumenti = static_cast<BarraQt*>(&barra(QualeBarra::Strumenti));
    EXPECT_FALSE(strumenti->Tooltip());
    for (QAction* a : vista()->barraStrumenti()->actions())
        EXPECT_TRUE(a->statusTip().isEmpty());

    scrivi("DeskTop", "Visualizza Toolbar", "0");
    app_->AggiornaToolbar();
    for (QualeBarra q : {QualeBarra::Strumenti, QualeBarra::File, QualeBarra::Catalogo})
        EXPECT_FALSE(visibile(q));
    scrivi("DeskTop", "Visualizza Toolbar", "1");
    scrivi("DeskTop", "Toolbar", "0");
    app_->AggiornaToolbar();
    EXPECT_TRUE(visibile(QualeBarra::File));
    EXPECT_TRUE(visibile(QualeBarra::Catalogo));
    EXPECT_TRUE(visibile(QualeBarra::Strumenti));
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), comandi(BottoniArea(TipoArea::Cartelle, false)));
}

} // namespace
} // namespace clinora::shell::test
