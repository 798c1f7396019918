// The window of "Scadenze" (MostraScadDlg.h): the document's due dates in a banded grid, "&Esci" and
// "&Metti in pagamento", the latter enabled on an instalment not paid yet.
#pragma once

#include "plugins/suppliers/MostraScadDlg.h"

#include <QDialog>

class QPushButton;

namespace clinora::report {
class SummaryGrid;
}

namespace clinora::suppliers {

class MostraScadDlgView : public QDialog
{
public:
    explicit MostraScadDlgView(TMostraScadDlg& logica, QWidget* parent = nullptr);
    ~MostraScadDlgView() override;
    static bool esegui(TMostraScadDlg& logica);

    report::SummaryGrid& griglia() { return *griglia_; }
    QPushButton& paga() { return *paga_; }

private:
    void aggiornaPulsante();

    TMostraScadDlg& logica_;
    report::SummaryGrid* griglia_;
    QPushButton* paga_;
};

} // namespace clinora::suppliers
