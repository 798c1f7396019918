// Test main for suites that need widgets: one QApplication for the whole run, offscreen on a screen of
// 1366 x 768 (the smallest a surgery's front desk has), with Qt's own texts in Italian as the programs
// show them, and only the fonts of cmake/fonts.conf (also when the program is run without CTest). Every
// dialog and menu a test shows is checked for two items answering the same Alt letter.
#include "platform/ui/qt/ItalianTexts.h"
#include "platform/ui/tests/FormChecks.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

class ControlloMnemonici final : public QObject
{
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        std::vector<std::string> problemi;
        if (auto* m = qobject_cast<QMenu*>(w))
            problemi = clinora::ui::test::mnemonicProblems(static_cast<const QMenu*>(m));
        else if (w->isWindow() && qobject_cast<QDialog*>(w))
            problemi = clinora::ui::test::mnemonicProblems(w);
        for (const std::string& p : problemi)
            ADD_FAILURE() << "\"" << w->windowTitle().toStdString() << "\" (" << w->metaObject()->className()
                          << "): " << p;
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    const char* piattaforma = std::getenv("QT_QPA_PLATFORM");
    if (!piattaforma || std::string(piattaforma) == "offscreen")
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" CLINORA_OFFSCREEN_SCREEN, 1);
    // The fonts' configuration sits beside the screen's.
    const std::string schermo = CLINORA_OFFSCREEN_SCREEN;
    setenv("FONTCONFIG_FILE", (schermo.substr(0, schermo.rfind('/') + 1) + "fonts.conf").c_str(), 1);
    QApplication app(argc, argv);
    clinora::ui::installItalianTexts();
    ControlloMnemonici mnemonici;
    app.installEventFilter(&mnemonici);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
