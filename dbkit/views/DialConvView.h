// The window of the conversion dialog: the file's path, the question and the two choices, OK and
// Annulla. It only lays out controls; the choice is TDialConv's.
#pragma once

#include "dbkit/DialConv.h"

#include <QDialog>

class QLabel;
class QRadioButton;

namespace clinora::dbkit {

class DialConvView : public QDialog
{
public:
    explicit DialConvView(TDialConv& logica, QWidget* parent = nullptr);

    QLabel* percorso() const { return percorso_; }
    QRadioButton* lire() const { return lire_; }
    QRadioButton* euro() const { return euro_; }

    void accept() override;

    // Shows the dialog modally over the active window; true on OK. Needs a QApplication.
    static bool esegui(TDialConv& logica);

private:
    TDialConv& logica_;
    QLabel* percorso_;
    QRadioButton* lire_;
    QRadioButton* euro_;
};

} // namespace clinora::dbkit
