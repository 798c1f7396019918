// The editor's windows offscreen: the names dialog's chart of fields, yellow when focused; the main
// window's commands and its close that a cancelled save question stops.
#include "platform/gdi/Picture.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tools/zones/views/MainZoneView.h"
#include "tools/zones/views/NomiZoneView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::zones;

// Drives the Qt windows against their logic objects, with files in a temporary folder and
// ScriptedUi answering the questions. Answers are set up before the step that asks for them, since
// the question comes up inside that call. Pending events are processed by hand, so that layout and
// activation have settled before positions and colours are read. Each test also saves a picture of
// its window.
TEST(ViewsTest, NamesDialogLaysOutTheChartAndMarksTheFocusedField)
{
    test::TempFolder dir("zone");
    TOKBottomDlg1 dlg(dir / "s.txt");
    dlg.FormShow();
    NomiZoneView v(dlg, nullptr);
    v.show();
    QApplication::processEvents();
    EXPECT_EQ(v.windowTitle().toStdString(), kCaptionNomi);
    EXPECT_EQ(v.Edit[0]->text(), "18");
    EXPECT_EQ(v.Edit[0]->width(), 21);
    EXPECT_EQ(v.Edit[0]->y(), v.Edit[15]->y());
    EXPECT_LT(v.Edit[0]->y(), v.Edit[16]->y());
    // Edit[7] ends the left half and Edit[8] starts the right one, so the extra spacing of the row
    // falls between them.
    EXPECT_GT(v.Edit[8]->x() - v.Edit[7]->x(), v.Edit[7]->x() - v.Edit[6]->x()) << "the gap between halves";
    EXPECT_LT(v.Edit[32]->y(), v.Edit[35]->y());
    EXPECT_LT(v.Edit[35]->y(), v.Edit[45]->y());
    // A field gets its focus event only while its window is active, and the yellow depends on that
    // event.
    v.activateWindow();
    v.Edit[20]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(v.Edit[20]->palette().color(QPalette::Base), QColor(Qt::yellow));
    v.Edit[21]->setFocus();
    QApplication::processEvents();
    EXPECT_NE(v.Edit[20]->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(v.Edit[21]->palette().color(QPalette::Base), QColor(Qt::yellow));
    QDir().mkpath(CLINORA_SCREENSHOTS);
    v.grab().save(QString(CLINORA_SCREENSHOTS) + "/zones-nomi.png");

    // OK with an empty field is refused and the dialog stays.
    v.Edit[3]->clear();
    ui::ScriptedUi ui;
    // The message counts fields from 1, so the emptied Edit[3] is named as Campo 4.
    ui.expect({ui::Answer::Ok, "Attenzione", {}, "Campo 4", {}, {}});
    v.accept();
    EXPECT_TRUE(v.isVisible());
}

TEST(ViewsTest, MainWindowFollowsItsLogicAndStaysWhenTheCloseIsCancelled)
{
    test::TempFolder dir("zone");
    test::RedirectedRegistry registro(dir / "config", dir / "machine.ini");
    const test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.string()); // the close tells no real main program
    gdi::Picture(300, 200).saveBmp(dir / "s.bmp");
    ui::ScriptedUi ui;
    // Declared before the view, which keeps a reference to it: locals are destroyed in reverse
    // order, so the view goes first.
    TMainZoneFrm frm(dir.path());
    MainZoneView v(frm);
    v.show();
    EXPECT_EQ(v.windowTitle().toStdString(), kTitolo);
    EXPECT_FALSE(v.Azione(Comando::Aggiungi)->isEnabled());
    ASSERT_TRUE(frm.ApriSfondo(dir / "s.bmp"));
    EXPECT_TRUE(v.Azione(Comando::Aggiungi)->isEnabled());
    EXPECT_FALSE(v.Azione(Comando::Salva)->isEnabled());
    ui.queueInput("GL");
    v.Azione(Comando::Aggiungi)->trigger();
    EXPECT_TRUE(v.Azione(Comando::Salva)->isEnabled());
    frm.Zoom(3);
    QApplication::processEvents();
    QDir().mkpath(CLINORA_SCREENSHOTS);
    v.grab().save(QString(CLINORA_SCREENSHOTS) + "/zones-editor.png");
    // Cancel makes the close query refuse, so the view ignores the close event. The callback to
    // the view stays in place, and the second attempt, answered No, goes through.
    ui.expect({ui::Answer::Cancel, {}, {}, "Vuoi salvare", {}, {}});
    EXPECT_FALSE(v.close());
    EXPECT_TRUE(v.isVisible());
    ui.answer(ui::Answer::No);
    EXPECT_TRUE(v.close());
}
