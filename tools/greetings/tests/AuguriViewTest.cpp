/*
 * Drives the main window over a form that has no database session, a fixed date and two result
 * rows filled in by hand. It checks the window's texts, then row deletion behind a scripted
 * confirmation, then the modal scheduling dialog opened with no scheduler. The window works on the
 * form it is given, so each change made through the window is read back from that form.
 */
#include "tools/greetings/views/AuguriMainView.h"

#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace clinora;

TEST(AuguriView, TheWindowShowsTheResultAndDeletesARowAfterAConfirmation)
{
    test::TempFolder tmp;
    // Keeps the settings in the temporary folder instead of the user's own; it has to be set
    // before the form is built.
    test::ScopedEnv config{"XDG_CONFIG_HOME", (tmp / "config").string()};
    ui::ScriptedUi ui;
    greetings::TForm1::Ambiente a;
    // A fixed day, so that the start date expected below does not move with the clock.
    a.oggi = [] {
        return greetings::Date{std::chrono::year(2027), std::chrono::January, std::chrono::day(2)};
    };
    greetings::TForm1 f(a, false);
    f.tabelle = {{"0=/dati/ROSSI.db", true}};
    for (const char* cognome : {"ROSSI", "VERDI"}) {
        f.risultato.append();
        f.risultato.set("Cognome", std::string(cognome));
        f.risultato.set("Sms", true);
        f.risultato.post();
    }
    f.smsAbilitato = true;
    greetings::AuguriMainView v(f, nullptr, tmp / "clgreet");
    v.show();
    EXPECT_EQ(v.windowTitle(), "Gestione compleanni");
    EXPECT_EQ(v.avvia().toolTip(), "Avvia la ricerca (F5)");
    EXPECT_EQ(v.sms().toolTip(), "Invia Sms");
    EXPECT_EQ(v.pianifica().toolTip(), "Pianifico l'avvio di questa applicazione");
    EXPECT_TRUE(v.sms().isEnabled());
    EXPECT_EQ(v.tabelle().count(), 1);
    EXPECT_EQ(v.dal().date(), QDate(2027, 1, 1));
    EXPECT_EQ(v.griglia().model().caption(6), "Nato il");

    v.griglia().setCurrentPos(1);
    // The answer is queued before the key press, because the box is asked for while the key is
    // being handled. No leaves both rows; the same key with Yes then removes the current one,
    // VERDI at position 1.
    ui.expect(test::ExpectedBox(ui::Answer::No).containing("Cancellare"));
    QTest::keyClick(&v.griglia().view(), Qt::Key_Delete);
    EXPECT_EQ(f.risultato.recordCount(), 2);
    ui.expect(test::ExpectedBox(ui::Answer::Yes).containing("Cancellare"));
    QTest::keyClick(&v.griglia().view(), Qt::Key_Delete);
    ASSERT_EQ(f.risultato.recordCount(), 1);
    EXPECT_EQ(f.risultato.textAt(0, 0), "ROSSI");

    // "Pianifica" without a scheduler: the dialog says so; "Esci" takes back the switch
    QTimer::singleShot(0, [] {
        // Runs inside the dialog's own event loop: apriPianificazione() below returns only once
        // the dialog is closed, so these steps must be queued ahead of it.
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "Pianificazione di avvio");
        bool stato = false;
        for (auto* l : d->findChildren<QLabel*>())
            stato = stato || l->text() == "Il servizio di schedulatore non è installato.";
        EXPECT_TRUE(stato);
        d->findChild<QCheckBox*>()->setChecked(true);
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == "E&sci") b->click();
    });
    v.apriPianificazione();
    EXPECT_TRUE(f.invioAutomatico);
    EXPECT_EQ(f.idMessaggio, -1);
}
