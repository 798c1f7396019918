// The window of the appointment dialog: lays out the fields of TAppDlg and forwards the user's typing,
// the length arrows, "&Ricerca" and OK to it.
#pragma once

#include "agenda/AppDlg.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

namespace clinora::agenda {

class IconStatoView;

class AppDlgView : public QDialog
{
public:
    explicit AppDlgView(TAppDlg& logica, QWidget* parent = nullptr);
    ~AppDlgView() override;

    void accept() override;
    // Runs the dialog over the active window; true when the appointment was stored.
    static bool esegui(TAppDlg& logica);

private:
    // Fields from the logic.
    void mostra();
    // Logic from the fields.
    void leggi();

    TAppDlg& logica_;
    QLabel* agenda_;
    QLabel* giorno_;
    QLabel* ora_;
    QLabel* dalle_;
    QLabel* alle_;
    QLineEdit* testo_;
    QLineEdit* tempo_;
    QScrollBar* frecce_;
    IconStatoView* stato_;
    QPlainTextEdit* nota_;
    QLineEdit* badge_;
};

} // namespace clinora::agenda
