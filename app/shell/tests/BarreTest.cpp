// The frame's control bars on the real window, offscreen: what each work area puts on them, large and
// small buttons, hidden bars, and the switch of kind from the options while the folder is open.
#include "app/shell/Barre.h"
#include "app/shell/tests/ShellFixture.h"
#include "app/shell/views/BarraQt.h"
#include "app/shell/views/FrameView.h"
#include "app/shell/views/Viste.h"
#include "platform/ui/Comandi.h"
#include "platform/ui/qt/Icone.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace clinora::shell::test {
namespace {

// Reduces a bar's description to its command numbers in their order, the same shape
// BarraControllo::Comandi() returns, so a test can compare the two directly. Separators stay in
// the list as 0.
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
        // The base fixture goes first, then the real views. The two entries set afterwards have
        // the last word over whatever InstallaViste() put in finestre(), and avvia() in the tests
        // comes later still.
        ShellFixture::SetUp();
        InstallaViste();
        finestre().splash = nullptr;
        // Each folder area shares the same record, so a test can read what an area received even
        // after the area itself is gone. The lambda reads cartelle_ through this and must not
        // outlive the fixture.
        finestre().cartelle = [this] { return std::make_unique<AreaFinta>(TipoArea::Cartelle, cartelle_); };
    }
    // An unchecked cast: it holds only because the frame is the FrameView of the real views. There
    // is a window only after avvia(), so barra() and visibile(), which dereference the result,
    // must not be called earlier.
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
    // Kept as the reference for the return to the desktop further down, where the bar must show
    // this same list again.
    const std::vector<int> desktop = barra(QualeBarra::Strumenti).Comandi();
    EXPECT_EQ(desktop, comandi(BarraDesktop()));
    // Zeros are separators, so this counts ten real buttons whatever the grouping.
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
        // The cast gives both returns of the lambda the same type; with a plain nullptr the return
        // type could not be deduced.
        return static_cast<QAction*>(nullptr);
    };
    // An assertion and not an expectation, because the next line dereferences the result.
    ASSERT_NE(bottone(101), nullptr);
    bottone(101)->trigger();
    bottone(11842)->trigger();
    // Both numbers reach the area, in the order of the clicks, and an area that takes a command
    // ends its journey there.
    EXPECT_EQ(cartelle_->comandi, (std::vector<int>{101, 11842}));

    app_->CmCatalogo();
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), desktop);
    EXPECT_EQ(vista()->barraStrumenti()->windowTitle(), "Tool Bar");

    app_->ImpostaArea(std::make_unique<AreaFinta>(TipoArea::Prezzi, desktop_));
    // Spelled out here instead of taken from BottoniArea(), so a change to the price list's table
    // shows up: six buttons, with a separator after the third.
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), (std::vector<int>{306, 307, 308, 0, 310, 311, 313}));
    EXPECT_EQ(vista()->barraStrumenti()->windowTitle(), "Prestazioni");
}

TEST_F(BarreTest, SmallButtonsKeepFileAndCatalogoAndShowTheAreaBarOnlyInAnArea)
{
    // Written before avvia() so the frame starts with small buttons; a change made later needs
    // AggiornaToolbar() to take effect.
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
    // The second argument chooses the set: false for small buttons, true for large ones.
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), comandi(BottoniArea(TipoArea::Prezzi, false)));
    app_->CmCatalogo();
    // With small buttons the desktop has no area bar of its own: File and Catalogo carry its
    // commands, so Strumenti is hidden again.
    EXPECT_FALSE(visibile(QualeBarra::Strumenti));
    EXPECT_TRUE(visibile(QualeBarra::File));
}

TEST_F(BarreTest, HiddenBarsStayHiddenButTheAccountViewStillFillsItsBar)
{
    // This key outranks the kind of button. Toolbar is left unwritten, so the large set applies,
    // which is why the account view is compared with BottoniArea(..., true).
    scrivi("DeskTop", "Visualizza Toolbar", "0");
    avvia();
    for (QualeBarra q : {QualeBarra::Strumenti, QualeBarra::File, QualeBarra::Catalogo})
        EXPECT_FALSE(visibile(q));
    // A hidden bar still holds its commands, so the list can tell "not filled" from "filled but
    // not visible".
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
    // The keys change while the folder is open. AggiornaToolbar() must apply them to the area
    // already on screen, with no change of area to trigger the refill.
    scrivi("DeskTop", "Toolbar", "1");
    scrivi("DeskTop", "ToolTip", "0");
    scrivi("DeskTop", "HintMode", "0");
    app_->AggiornaToolbar();
    EXPECT_FALSE(visibile(QualeBarra::File));
    EXPECT_FALSE(visibile(QualeBarra::Catalogo));
    EXPECT_TRUE(visibile(QualeBarra::Strumenti));
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), comandi(BottoniArea(TipoArea::Cartelle, true)));
    EXPECT_EQ(app_->Barre().toolbar, 1);
    // Tooltip() is not reached through the BarraControllo reference, hence the cast to the Qt
    // class behind it.
    auto* strumenti = static_cast<BarraQt*>(&barra(QualeBarra::Strumenti));
    EXPECT_FALSE(strumenti->Tooltip());
    for (QAction* a : vista()->barraStrumenti()->actions())
        EXPECT_TRUE(a->statusTip().isEmpty());

    scrivi("DeskTop", "Visualizza Toolbar", "0");
    app_->AggiornaToolbar();
    for (QualeBarra q : {QualeBarra::Strumenti, QualeBarra::File, QualeBarra::Catalogo})
        EXPECT_FALSE(visibile(q));
    // Visibility and kind change together: a bar coming back from hidden must take the small set
    // and not show the large buttons it held before.
    scrivi("DeskTop", "Visualizza Toolbar", "1");
    scrivi("DeskTop", "Toolbar", "0");
    app_->AggiornaToolbar();
    EXPECT_TRUE(visibile(QualeBarra::File));
    EXPECT_TRUE(visibile(QualeBarra::Catalogo));
    EXPECT_TRUE(visibile(QualeBarra::Strumenti));
    EXPECT_EQ(barra(QualeBarra::Strumenti).Comandi(), comandi(BottoniArea(TipoArea::Cartelle, false)));
}

// Every command of every bar, large and small, in every work area.
std::vector<std::pair<std::string, std::vector<Pulsante>>> tutteLeBarre()
{
    std::vector<std::pair<std::string, std::vector<Pulsante>>> b = {
        {"desktop", BarraDesktop()}, {"File", BarraFile()}, {"Catalogo", BarraCatalogo()}};
    // Four areas in two sizes, added to the three fixed bars, make eleven entries. Each name, such
    // as "conto piccoli", ends up in the failure trace; nome is a plain C string, so it is wrapped
    // in std::string before the concatenation.
    for (const auto& [nome, area] :
         {std::pair{"cartelle", TipoArea::Cartelle}, std::pair{"prezzi", TipoArea::Prezzi},
          std::pair{"manutenzione", TipoArea::Manutenzione}, std::pair{"conto", TipoArea::Conto}})
        for (bool grandi : {true, false})
            b.emplace_back(std::string(nome) + (grandi ? " grandi" : " piccoli"), BottoniArea(area, grandi));
    return b;
}

TEST_F(BarreTest, EveryCommandOfEveryBarHasAnIconATooltipAndAWordOfItsOwn)
{
    avvia();
    for (const auto& [nome, pulsanti] : tutteLeBarre())
        for (const Pulsante& p : pulsanti) {
            // Separators have no descriptor, so looking one up would stop the test at the
            // assertion below.
            if (p.comando == 0) continue;
            SCOPED_TRACE(nome + " " + std::to_string(p.comando));
            const ui::DescrittoreComando* d = ui::comandi().trova(p.comando);
            ASSERT_NE(d, nullptr);
            // Our own set carries every icon, so that no bar depends on the theme installed.
            EXPECT_TRUE(ui::iconaPropria(d->icona)) << d->icona;
            EXPECT_FALSE(ui::iconaComando(p.comando).isNull());
            const std::string tip = Tooltip(p.comando);
            EXPECT_FALSE(tip.empty());
            // Position 0 means the tip does not open with a digit. A tip that fell back to the
            // bare number, such as "202", would give npos, and "202 Agenda" would give 3.
            EXPECT_EQ(tip.find_first_not_of("0123456789"), 0u) << tip;
            EXPECT_FALSE(Suggerimento(p.comando).empty());
            EXPECT_FALSE(Etichetta(p.comando).empty());
        }

    // On the window: the icon, the word whole, the tooltip with the key, never the command's number.
    for (QToolBar* b : {vista()->barraStrumenti(), vista()->barraCatalogo()}) {
        // With large buttons the catalogue bar starts hidden, so it is shown before its buttons
        // are looked up and measured.
        b->show();
        for (QAction* a : b->actions()) {
            if (a->isSeparator()) continue;
            SCOPED_TRACE(a->data().toInt());
            EXPECT_FALSE(a->icon().isNull());
            EXPECT_NE(a->text(), QString::number(a->data().toInt()));
            EXPECT_NE(a->toolTip(), QString::number(a->data().toInt()));
            auto* bottone = qobject_cast<QToolButton*>(b->widgetForAction(a));
            ASSERT_NE(bottone, nullptr);
            // The width the button asks for must hold its whole label in its own font, or the word
            // would be cut.
            EXPECT_GE(bottone->sizeHint().width(), bottone->fontMetrics().horizontalAdvance(a->text()));
        }
    }
    app_->CmCartelle();
    for (QAction* a : vista()->barraStrumenti()->actions())
        if (a->data().toInt() == 202) {
            EXPECT_EQ(a->toolTip(), "Agenda: Apre l'agenda degli appuntamenti (Ctrl+F3)");
        }
}

// The frame's accelerators (table 100) in every work area, and the keys the merged menus show.
TEST_F(BarreTest, TheCatalogueKeysWorkInEveryWorkAreaAndTheMenuKeysToo)
{
    desktopNeutro();
    // A folder window that leaves the catalogue's commands to the application, as the real one does.
    struct CartelleNeutre final : AreaLavoro
    {
        TipoArea Tipo() const override { return TipoArea::Cartelle; }
        ui::Owner Finestra() const override { return {}; }
    };
    // Replaces the factory from SetUp(): AreaFinta takes commands itself, so the catalogue keys
    // would stop there and never change the area.
    finestre().cartelle = [] { return std::make_unique<CartelleNeutre>(); };
    avvia();
    // Qt fires a window's shortcuts only while that window is active, so the frame is shown and
    // activated before any key is sent.
    vista()->show();
    QApplication::setActiveWindow(vista());
    const auto tasto = [this](int key) {
        // Sends the key with Ctrl, then lets queued events run so that the area read next is
        // already the new one.
        QTest::keyClick(vista(), Qt::Key(key), Qt::ControlModifier);
        QCoreApplication::processEvents();
    };
    tasto(Qt::Key_F2);
    ASSERT_NE(app_->Area(), nullptr);
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Cartelle);
    tasto(Qt::Key_F8);
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Desktop);
    tasto(Qt::Key_F6);
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Prezzi);
    tasto(Qt::Key_F8);
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Desktop);

    // A menu item's key, shown after its tab, works from the frame.
    struct ConMenu final : AreaLavoro
    {
        TipoArea Tipo() const override { return TipoArea::Cartelle; }
        ui::Owner Finestra() const override { return {}; }
        const MenuArea* Menu() const override { return &menu; }
        // The comma expression records the id and then returns true, which marks the command as
        // taken.
        bool Comando(int id) override { return eseguiti.push_back(id), true; }
        // Two sources for a key: the first item carries its own after the tab, the second has none
        // and gets Ctrl+D from its command's descriptor.
        MenuArea menu{true, {{"&Conti", {{"Nuovo &Pagamento\tAlt + F2", 401}, {"&Modifica", 404}}}}};
        std::vector<int> eseguiti;
    };
    auto area = std::make_unique<ConMenu>();
    // Taken before the move, because the application owns the area afterwards. The pointer is good
    // only until CmCatalogo() replaces the area, so eseguiti is read before that call.
    ConMenu* conMenu = area.get();
    app_->ImpostaArea(std::move(area));
    // The area's menus are merged after the frame's first one, so index 1 is "&Conti".
    QMenu* conti = vista()->menuBar()->actions().at(1)->menu();
    ASSERT_NE(conti, nullptr);
    EXPECT_EQ(conti->actions().at(1)->text(), "&Modifica\tCtrl+D"); // the descriptor's key, shown
    QTest::keyClick(vista(), Qt::Key_F2, Qt::AltModifier);
    QTest::keyClick(vista(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(conMenu->eseguiti, (std::vector<int>{401, 404}));
    app_->CmCatalogo();
}

} // namespace
} // namespace clinora::shell::test
