// The window of the quote dialog "Preventivo" (dialog 1): the five pages under a tab control, the list
// and applied prices, the editable text of the quote and its buttons. It only lays out the controls and
// forwards to TPrevDlg; the text box shows the last composition until the user edits it.
#pragma once

#include "accounting/PrevDlg.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTabWidget;

namespace clinora::accounting {

class PrevDlgView : public QDialog
{
public:
    explicit PrevDlgView(TPrevDlg& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TPrevDlg& logica);

private:
    // The logic's texts and states into the controls that follow them.
    void mostra();
    // The text box into the logic, and page 4's data when it is shown (before print, preview, export
    // and OK).
    void prendiTesto();
    void inserisciTesto();

    TPrevDlg& logica_;
    QTabWidget* schede_;
    QLabel* listino_;
    QLabel* applicato_;
    QPlainTextEdit* testo_;
    std::vector<std::function<void()>> aggiorna_; // controls refreshed from the logic
};

} // namespace clinora::accounting
