// The window of the quote dialog "Preventivo" (dialog 1): the five pages under a tab control, the list
// and applied prices, the editable text of the quote and its buttons. It only lays out the controls and
// forwards to TPrevDlg; the text box shows the last composition until the user edits it.
#pragma once

#include "accounting/PrevDlg.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace clinora::accounting {

class PrevDlgView;

// The five pages under the tab control, "Importo", "Rateizzazione", "Testo", "Note" and
// "Intestazioni": each lays its controls out over its record of the logic (TPrevPg1Rec ... and the
// letterheads' list) and forwards to the logic's handlers.
template <int N> class TPrevPagina : public QWidget
{
public:
    explicit TPrevPagina(PrevDlgView& dialogo);
};
using TPrevPg1 = TPrevPagina<1>;
using TPrevPg2 = TPrevPagina<2>;
using TPrevPg3 = TPrevPagina<3>;
using TPrevPg4 = TPrevPagina<4>;
using TPrevPg5 = TPrevPagina<5>;

class PrevDlgView : public QDialog
{
public:
    explicit PrevDlgView(TPrevDlg& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TPrevDlg& logica);

private:
    template <int N> friend class TPrevPagina;

    // The controls of the pages, bound to a field of the logic: `dopo` runs after the user changed it,
    // then the dialog shows the logic again. An edit of `larghezza` - 1 characters taking `filtro`; a
    // date with the picture "##/##/####"; a check box.
    QLineEdit* edit(QWidget* pagina, int id, std::string& campo, int larghezza, const QString& filtro,
                    std::function<void()> dopo);
    QLineEdit* data(QWidget* pagina, int id, std::string& campo, std::function<void()> dopo);
    QCheckBox* casella(QWidget* pagina, int id, const char* testo, bool& campo, std::function<void()> dopo);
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
