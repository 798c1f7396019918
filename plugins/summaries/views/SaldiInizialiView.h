// The dialogs "Saldi Iniziali" (the date, the currency, the grid of the accounts' opening amounts and the
// reminder's box) and "RIcorda!" (the yearly reminder) over their logic.
#pragma once

#include "plugins/summaries/SaldiIniziali.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QTableWidget;

namespace clinora::summaries {

class SaldiInizialiDlgView : public QDialog
{
public:
    explicit SaldiInizialiDlgView(TSaldiInizialiDlg& logica, QWidget* parent = nullptr);

    QDateEdit& data() { return *data_; }
    QComboBox& valuta() { return *valuta_; }
    QTableWidget& griglia() { return *griglia_; }
    QCheckBox& ricorda() { return *ricorda_; }
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void mostraRighe();
    void leggiRighe();

    TSaldiInizialiDlg& logica_;
    QDateEdit* data_;
    QComboBox* valuta_;
    QTableWidget* griglia_;
    QCheckBox* ricorda_;
};

class MsgSaldiDlg1View : public QDialog
{
public:
    explicit MsgSaldiDlg1View(TMsgSaldiDlg1& logica, QWidget* parent = nullptr);
    QCheckBox& ricorda() { return *ricorda_; }
    void done(int risultato) override;

private:
    TMsgSaldiDlg1& logica_;
    QCheckBox* ricorda_;
};

} // namespace clinora::summaries
