// The window "Seleziona Sfondo": the grid of the background chooser (a narrow fixed column, then
// "File", "Informazioni" and "Immagine" with the thumbnail centred in its cell), whole-row selection,
// and the buttons "&Ok" and "&Annulla".
#pragma once

#include "imaging/acquire/Selectsfondodlg.h"

#include <QDialog>

class QTableWidget;

namespace clinora::imaging {

class SelectsfondoView : public QDialog
{
public:
    explicit SelectsfondoView(TForm2& logic, QWidget* parent = nullptr);

    QTableWidget* griglia() const { return griglia_; }
    void accept() override;

    // The view's runner for the dialog registry.
    static bool esegui(TForm2& logic);

private:
    TForm2& logic_;
    QTableWidget* griglia_ = nullptr;
};

} // namespace clinora::imaging
