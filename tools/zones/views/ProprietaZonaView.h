// "Proprietà zona sensibile": the name, the six numbers and the direction list of a zone. OK hands
// the fields to the logic, which refuses what the zone file could not keep.
#pragma once

#include "tools/zones/ProprietaZona.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;

namespace clinora::zones {

class ProprietaZonaView : public QDialog
{
public:
    ProprietaZonaView(TOKBottomDlg& dlg, QWidget* parent);
    static bool esegui(TOKBottomDlg& dlg);

    QLineEdit* EditNome = nullptr;
    std::array<QLineEdit*, 6> numeri{};
    QComboBox* direzione = nullptr;

    void accept() override;

private:
    TOKBottomDlg& dlg_;
};

} // namespace clinora::zones
