// The dialog registry: the view registered for a logic class runs its dialogs, a test's override takes
// its place for a scope and leaves with it (also when an assertion or an exception ends the scope), and
// logic classes do not see each other's runners.
#include "platform/ui/Dialogs.h"

#include "platform/log/Log.h"
#include "platform/ui/scripted/ScriptedUi.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace clinora::ui;

namespace {

struct Margini
{
    int valore = 0;
};
struct Altro
{
    std::string testo;
};
struct Nessuno
{
};

} // namespace

TEST(Dialogs, ADialogWhoseViewIsNotRegisteredIsAnErrorToldAndLogged)
{
    ScriptedUi ui;
    BoxExpectation errore;
    errore.caption = "Errore";
    ui.expect(errore);
    const clinora::log::CapturedLines righe;
    Nessuno n;
    EXPECT_FALSE(dialogs().has<Nessuno>());
    EXPECT_FALSE(dialogs().run(n));
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_NE(ui.boxes()[0].text.find("Nessuno"), std::string::npos) << ui.boxes()[0].text;
    EXPECT_EQ(ui.boxes()[0].icon, Icon::Error);
    ASSERT_EQ(righe.lines().size(), 1u);
    EXPECT_NE(righe.lines()[0].find("Nessuno"), std::string::npos);
}

TEST(Dialogs, TheViewRunsUntilAnOverrideTakesItsPlaceForAScope)
{
    Dialogs d;
    d.add<Margini>([](Margini& m) {
        m.valore = 1;
        return true;
    });
    Margini m;
    EXPECT_TRUE(d.run(m));
    EXPECT_EQ(m.valore, 1);

    // The overrides of tests go through the process's registry.
    dialogs().add<Margini>([](Margini& x) {
        x.valore = 1;
        return true;
    });
    {
        const ScopedDialog<Margini> esterno([](Margini& x) {
            x.valore = 2;
            return false;
        });
        EXPECT_FALSE(dialogs().run(m));
        EXPECT_EQ(m.valore, 2);
        {
            const ScopedDialog<Margini> interno([](Margini& x) {
                x.valore = 3;
                return true;
            });
            EXPECT_TRUE(dialogs().run(m));
            EXPECT_EQ(m.valore, 3);
        }
        EXPECT_FALSE(dialogs().run(m)) << "the outer override is back";
        EXPECT_EQ(m.valore, 2);
    }
    EXPECT_TRUE(dialogs().run(m)) << "the view is back";
    EXPECT_EQ(m.valore, 1);
}

TEST(Dialogs, AViewTakenAwayLeavesNoRunnerButTheOverridesInForce)
{
    Dialogs d;
    d.add<Margini>([](Margini& m) {
        m.valore = 1;
        return true;
    });
    d.remove<Margini>();
    EXPECT_FALSE(d.has<Margini>());
    d.remove<Margini>(); // again: nothing to take

    dialogs().add<Margini>([](Margini&) { return true; });
    const ScopedDialog<Margini> prova([](Margini& m) {
        m.valore = 4;
        return true;
    });
    dialogs().remove<Margini>();
    Margini m;
    EXPECT_TRUE(dialogs().run(m));
    EXPECT_EQ(m.valore, 4);
}

TEST(Dialogs, AnEmptyOverrideStandsForNoWindowAndOverridesMayLeaveInAnyOrder)
{
    dialogs().add<Altro>([](Altro& a) {
        a.testo = "vista";
        return true;
    });
    Altro a;
    auto primo = std::make_unique<ScopedDialog<Altro>>(Dialogs::Runner<Altro>{});
    EXPECT_FALSE(dialogs().has<Altro>());
    EXPECT_FALSE(dialogs().run(a));
    EXPECT_EQ(a.testo, "");
    auto secondo = std::make_unique<ScopedDialog<Altro>>([](Altro& x) {
        x.testo = "prova";
        return true;
    });
    primo.reset(); // the outer one leaves first: the inner one stays in force
    EXPECT_TRUE(dialogs().run(a));
    EXPECT_EQ(a.testo, "prova");
    secondo.reset();
    EXPECT_TRUE(dialogs().run(a));
    EXPECT_EQ(a.testo, "vista");

    // Other logic classes are not affected by any of it.
    Margini m;
    const ScopedDialog<Altro> altro([](Altro&) { return false; });
    const ScopedDialog<Margini> margini([](Margini& x) {
        x.valore = 9;
        return true;
    });
    EXPECT_TRUE(dialogs().run(m));
    EXPECT_EQ(m.valore, 9);
}

TEST(Dialogs, AnOverrideLeavesWhenAnExceptionEndsItsScope)
{
    Nessuno n;
    try {
        const ScopedDialog<Nessuno> finto([](Nessuno&) { return true; });
        EXPECT_TRUE(dialogs().run(n));
        throw std::runtime_error("fine anticipata");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(dialogs().has<Nessuno>());
}
