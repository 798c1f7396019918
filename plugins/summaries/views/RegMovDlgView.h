// The windows of the entry dialogs "Registrazione movimento contabile": the movement dialog (date and
// currency, the three amounts and their total, description, kind of movement, the cash and bank accounts,
// account, operator and archive) and the payment dialog (the same without the kind, the transfer account,
// the total and the archive). They lay out the controls and forward to the logic.
#pragma once

#include "plugins/summaries/RegMovDlg.h"
#include "plugins/summaries/RegPagDlg.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace clinora::summaries {

class RegistrazioneDlgView : public QDialog
{
public:
    // `movimento` is the logic itself for the movement dialog, null for the payment dialog.
    RegistrazioneDlgView(TRegistrazioneDlg& logica, TRegMovDlg* movimento, QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

    static bool eseguiMovimento(TRegMovDlg& logica);
    static bool eseguiPagamento(TRegPagDlg& logica);

    QDateEdit& data() { return *data_; }
    QComboBox& valuta() { return *valuta_; }
    QLineEdit& importo() { return *importo_; }
    QLineEdit& iva() { return *iva_; }
    QLineEdit& esente() { return *esente_; }
    QLabel* totale() { return totale_; }
    QPlainTextEdit& descrizione() { return *descrizione_; }
    QButtonGroup* tipo() { return tipo_; }
    QComboBox& cassa() { return *cassa_; }
    QComboBox* giro() { return giro_; }
    QComboBox& conto() { return *conto_; }
    QComboBox& operatore() { return *operatore_; }
    QComboBox* file() { return file_; }

private:
    // Everything from the logic's row again.
    void mostra();
    void mostraImporti();
    void abilita();
    // Everything typed into the logic's row.
    void leggi();
    QWidget* controllo(CampoDlg campo);

    TRegistrazioneDlg& logica_;
    TRegMovDlg* movimento_;
    bool mostrando_ = false;
    QDateEdit* data_;
    QComboBox* valuta_;
    QLineEdit* importo_;
    QLineEdit* iva_;
    QLineEdit* esente_;
    QLabel* totale_ = nullptr;
    QPlainTextEdit* descrizione_;
    QButtonGroup* tipo_ = nullptr;
    QComboBox* cassa_;
    QComboBox* giro_ = nullptr;
    QComboBox* conto_;
    QComboBox* operatore_;
    QLineEdit* codiceOperatore_;
    QComboBox* file_ = nullptr;
};

} // namespace clinora::summaries
