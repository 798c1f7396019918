// The window of the copy-of-a-day dialog: source day and agenda, target day and agenda, the way of
// copying, and the buttons "Copia" (the dialog stays open) and "Esci".
#pragma once

#include "agenda/CopiaDataDlg.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace clinora::agenda {

class CopiaDataDlgView : public QDialog
{
public:
    explicit CopiaDataDlgView(TCopiaDataDlg& logica, QWidget* parent = nullptr);

    // Button "Copia".
    void copia();
    static bool esegui(TCopiaDataDlg& logica);

private:
    TCopiaDataDlg& logica_;
    QLineEdit *origine_, *destinazione_;
    QComboBox *agendaOrigine_, *agendaDestinazione_;
    QRadioButton *elimina_, *inserisci_;
};

} // namespace clinora::agenda
