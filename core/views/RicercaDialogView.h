// The window of the search dialog: criteria, the "substrings" box, the search button, the hits (one
// column per part of the display line), the open files and the two totals. It lays out the controls
// and forwards to TRicercaDialog; every control carries its id as object name.
#pragma once

#include "core/RicercaDialog.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace clinora::core {

class RicercaDialogView : public QDialog
{
public:
    // Runs SetupWindow on the logic.
    explicit RicercaDialogView(TRicercaDialog& logica, QWidget* parent = nullptr);

    QLineEdit* cognome() const { return cognome_; }
    QLineEdit* nome() const { return nome_; }
    QLineEdit* cf() const { return cf_; }
    QCheckBox* sottostringhe() const { return sottostringhe_; }
    QPushButton* ricerca() const { return ricerca_; }
    QPushButton* ok() const { return ok_; }
    QTreeWidget* risultati() const { return risultati_; }
    QListWidget* file() const { return file_; }
    QLabel* totRicercati() const { return totRicercati_; }
    QLabel* totFile() const { return totFile_; }

    void accept() override;
    // Runs the dialog modally; true on OK.
    static bool esegui(TRicercaDialog& logica, QWidget* parent = nullptr);

private:
    void cerca();
    void fileCambiati();
    void mostraRisultati();
    void aggiornaPredefinito();

    TRicercaDialog& logica_;
    QLineEdit* cognome_;
    QLineEdit* nome_;
    QLineEdit* cf_;
    QCheckBox* sottostringhe_;
    QPushButton* ricerca_;
    QTreeWidget* risultati_;
    QListWidget* file_;
    QLabel* totRicercati_;
    QLabel* totFile_;
    QPushButton* ok_;
    QPushButton* annulla_;
};

} // namespace clinora::core
