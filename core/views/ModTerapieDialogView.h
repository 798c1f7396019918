// The window of the treatment dialog ("Modifica" / "Aggiungi"): the treatment's detail controls, the
// total beside the price, OK (disabled when read-only) and "&Annulla". It forwards to TModTerapieDialog.
#pragma once

#include "core/ModTerapieDialog.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace clinora::core {

class CampiTerapiaView;

class ModTerapieDialogView : public QDialog
{
public:
    explicit ModTerapieDialogView(TModTerapieDialog& logica, QWidget* parent = nullptr);
    CampiTerapiaView* campi() const { return campi_; }
    QLabel* totale() const { return totale_; }
    QPushButton* ok() const { return ok_; }
    void accept() override;
    static bool esegui(TModTerapieDialog& logica);

private:
    TModTerapieDialog& logica_;
    CampiTerapiaView* campi_;
    QLabel* totale_;
    QPushButton* ok_;
};

} // namespace clinora::core
