// A dialog view as its user first meets it, for the tables of dialogs of the view tests: shown, it
// opens on its first field, Tab walks it in reading order, nothing is cut off or covers anything, and
// it stays on the screen above a task bar. Its picture goes to the run's screenshots for a look.
#pragma once

#include "platform/ui/qt/FormView.h"
#include "platform/ui/tests/FormChecks.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace clinora::test {

// Shows `w` and checks it, then closes it. `primo` finds the control it must open on once shown (none:
// any input field will do); `pannello` the task bar's height; the picture is "<foto>.png" in
// CLINORA_SCREENSHOTS.
inline void ControllaApertura(QWidget& w, const std::function<QWidget*(QWidget&)>& primo, int pannello,
                              const std::string& foto)
{
    w.show();
    QCoreApplication::processEvents();
    if (primo) {
        QWidget* atteso = primo(w);
        ASSERT_TRUE(atteso);
        EXPECT_EQ(w.focusWidget(), atteso) << "opens on " << ui::test::nameOf(w.focusWidget());
    } else {
        EXPECT_TRUE(w.focusWidget() && ui::isInput(w.focusWidget()))
            << "opens on " << ui::test::nameOf(w.focusWidget());
    }
    EXPECT_EQ(ui::test::screenProblems(&w, pannello), std::vector<std::string>{});
    EXPECT_EQ(ui::test::tabChainProblems(&w), std::vector<std::string>{});
    EXPECT_EQ(ui::test::layoutProblems(&w), std::vector<std::string>{});
    const std::filesystem::path cartella = CLINORA_SCREENSHOTS;
    std::filesystem::create_directories(cartella);
    w.grab().save(QString::fromStdString((cartella / (foto + ".png")).string()));
    w.close();
}

} // namespace clinora::test
