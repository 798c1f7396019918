// The maintenance library in the main program: its work area with its own menu, the frame's commands
// it keeps off, and its rebuild behind the start-up's "-r".
#include "app/shell/AreaManutenzione.h"
#include "app/shell/Servizi.h"
#include "tests/support/TempFolder.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace clinora::shell::test {
namespace {

TEST(AreaManutenzioneTest, TheLibrarysWorkAreaAndRebuildAreInstalled)
{
    const ServizioManutenzione prima = servizioManutenzione();
    InstallaManutenzioneArchivi();
    const ServizioManutenzione& s = servizioManutenzione();
    ASSERT_TRUE(s.ManutWindow);
    std::unique_ptr<AreaLavoro> area = s.ManutWindow();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Tipo(), TipoArea::Manutenzione);
    EXPECT_NE(area->Finestra().widget, nullptr);
    const MenuArea* menu = area->Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->popup.size(), 1u);
    std::vector<int> id;
    for (const VoceMenu& v : menu->popup[0].voci)
        id.push_back(v.id);
    EXPECT_EQ(id, (std::vector<int>{702, 704, 701, 703, 705})); // the library's menu order
    EXPECT_TRUE(area->StatoComando(702)->enabled);
    EXPECT_FALSE(area->StatoComando(206)->enabled);
    EXPECT_FALSE(area->StatoComando(207).has_value());
    for (int frame : {201, 206, 208})
        EXPECT_TRUE(area->Comando(frame)) << frame << " is kept off while the archives are in maintenance";
    EXPECT_FALSE(area->Comando(207)) << "other frame commands stay the frame's";

    // A path that does not exist answers true at once, as the start-up's rebuild expects.
    const clinora::test::TempFolder t;
    EXPECT_TRUE(s.RistrutturaFile((t.path() / "NESSUNO.db").string(), false, {}, nullptr));
    area.reset();
    (void)InstallaServizioManutenzione(prima);
}

} // namespace
} // namespace clinora::shell::test
