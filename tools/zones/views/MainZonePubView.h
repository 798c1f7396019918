// "Pubblicazione sfondo grafico su Web": the top panel with "Scelta sfondo", "Pubblica" and "Esci",
// the author's fields, the date, the revision and the description, the chosen picture in a scroll
// box, and a status bar with the sending's texts. Every click goes to the logic.
#pragma once

#include "tools/zones/MainZonePubDlg.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QToolButton;

namespace clinora::zones {

class MainZonePubView : public QDialog
{
public:
    MainZonePubView(TMainZonePubDlg& dlg, QWidget* parent);
    static bool esegui(TMainZonePubDlg& dlg);

    QToolButton* Scelta = nullptr;
    QToolButton* Pubblica = nullptr;
    QToolButton* Esci = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditEmail = nullptr;
    QDateEdit* DateRev = nullptr;
    QLineEdit* EditRev = nullptr;
    QPlainTextEdit* MemoCom = nullptr;
    QLabel* Anteprima = nullptr;
    QStatusBar* Stato = nullptr;

    void sceltaClick();
    void pubblicaClick();

private:
    void leggiCampi();

    TMainZonePubDlg& dlg_;
};

} // namespace clinora::zones
