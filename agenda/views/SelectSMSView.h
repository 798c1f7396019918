// The window of the text-message dialog: the period, the groups with their marks and, beside them, the
// agendas of the group selected with theirs.
#pragma once

#include "agenda/SelectSMS.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace clinora::agenda {

class SelectSMSView : public QDialog
{
public:
    explicit SelectSMSView(TSelectSMS& logica, QWidget* parent = nullptr);

    QListWidget* gruppi() const { return gruppi_; }
    QListWidget* agende() const { return agende_; }

    void accept() override;
    static bool esegui(TSelectSMS& logica);

private:
    void mostraAgende();

    TSelectSMS& logica_;
    QLineEdit *dal_, *al_;
    QListWidget *gruppi_, *agende_;
};

} // namespace clinora::agenda
