// "Nomi zone per i dialoghi d'inserimento dati": the 55 name fields laid out as a dental chart (upper
// and lower permanent teeth, the three areas, upper and lower deciduous teeth); the field with the
// focus is yellow.
#pragma once

#include "tools/zones/NomiZoneDlg.h"

#include <QDialog>
#include <array>

class QLineEdit;

namespace clinora::zones {

class NomiZoneView : public QDialog
{
public:
    NomiZoneView(TOKBottomDlg1& dlg, QWidget* parent);
    static bool esegui(TOKBottomDlg1& dlg);

    std::array<QLineEdit*, kNomiZone> Edit{};

    void accept() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TOKBottomDlg1& dlg_;
};

} // namespace clinora::zones
