// The historical folders' dialog views offscreen: they are installed with the folder window's views,
// and their OK follows the logic's rule while the user moves folders between the two lists.
#include "app/folder/CartelleStoriche.h"
#include "app/folder/Sostituisci.h"
#include "app/folder/views/DialoghiStoricheView.h"
#include "app/folder/views/VisteCartelle.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace clinora::folder::test {

namespace {

// The match is exact, so the mnemonic counts: the OK button is found as "&OK", not "OK". Null
// means no such button, and the callers assert on it before use.
QPushButton* bottone(QWidget* w, const QString& testo)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == testo) return b;
    return nullptr;
}

// Runs `azione` on the dialog once it is open modally.
void quandoAperto(std::function<void(QDialog&)> azione)
{
    // The zero timer fires only when an event loop runs, here the one of the modal dialog, so this
    // must be called before the call that opens the dialog. The inner lambda copies `azione`,
    // because this function has returned by then.
    QTimer::singleShot(0, [azione] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) azione(*d);
    });
}

core::TListBoxData treCartelle(bool conIndice)
{
    // With `conIndice` the position stands in both halves of the item data: folder 2 gives (2 <<
    // 16) | 2 = 131074, otherwise plain 2.
    core::TListBoxData l;
    for (short c : {0, 1, 2})
        l.AddString("01/01/2024 Tipo" + std::to_string(c), conIndice ? (core::ItemData{c} << 16) | c : c);
    return l;
}

TEST(StoricheView, IDialoghiSonoInstallatiConLeAltreViste)
{
    InstallaVisteCartelle();
    const ui::Dialogs& d = ui::dialogs();
    EXPECT_TRUE(d.has<TCartelleDial>());
    EXPECT_TRUE(d.has<TAnamnesiDial>());
    EXPECT_TRUE(d.has<TCartelleFondi>());
    EXPECT_TRUE(d.has<TCartelleRiordina>());
    EXPECT_TRUE(d.has<TStoricoDial>());
    EXPECT_TRUE(d.has<TSostDialog>());
}

TEST(StoricheView, OkDiRaggruppaSiAccendeConDueCartelle)
{
    TCartelleFondi logica({}, treCartelle(false));
    std::vector<bool> ok;
    quandoAperto([&](QDialog& d) {
        QPushButton* aggiungi = bottone(&d, ">>");
        QPushButton* conferma = bottone(&d, "&OK");
        ASSERT_TRUE(aggiungi && conferma);
        EXPECT_EQ(d.windowTitle(), "Raggruppa cartelle");
        ok.push_back(conferma->isEnabled());
        aggiungi->click();
        ok.push_back(conferma->isEnabled());
        aggiungi->click();
        ok.push_back(conferma->isEnabled());
        conferma->click();
    });
    EXPECT_TRUE(EseguiCartelleFondi(logica));
    // OK stays off with zero and one folder moved and goes on with the second.
    EXPECT_EQ(ok, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(logica.DaFondere.GetCount(), 2);
}

TEST(StoricheView, OkDiRiordinaSoloConTutteLeCartelleSpostate)
{
    TCartelleRiordina logica({}, treCartelle(true));
    std::vector<bool> ok;
    quandoAperto([&](QDialog& d) {
        QPushButton* aggiungi = bottone(&d, ">>");
        QPushButton* conferma = bottone(&d, "&OK");
        ASSERT_TRUE(aggiungi && conferma);
        // The state is read before each click and once more after the last, which gives four
        // readings for three folders. Only the last one, with the left list emptied, may be true.
        for (int i = 0; i < 3; ++i) {
            ok.push_back(conferma->isEnabled());
            aggiungi->click();
        }
        ok.push_back(conferma->isEnabled());
        conferma->click();
    });
    EXPECT_TRUE(EseguiCartelleRiordina(logica));
    EXPECT_EQ(ok, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(logica.Nuovo.GetCount(), 3);
}

} // namespace
} // namespace clinora::folder::test
