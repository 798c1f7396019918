// The window of the new-treatment dialog ("Nuova Prestazione"): the codes list with its search box and
// attachments, the tooth boxes with the group boxes, the treatment's details, "&Cumula", and the
// buttons "&Expert", "Co&dici >>", "A&ggiungi", OK and "&Annulla". Compact, it shows only the codes.
// It forwards every event to TTerapieDialog and shows back what the logic holds.
#pragma once

#include "core/TerapieDialog.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace clinora::core {

class CaselleDentiView;
class CampiTerapiaView;

class TerapieDialogView : public QDialog
{
public:
    explicit TerapieDialogView(TTerapieDialog& logica, QWidget* parent = nullptr);
    QListWidget* codici() const { return codici_; }
    QListWidget* allegati() const { return allegati_; }
    QLineEdit* cerca() const { return cerca_; }
    CaselleDentiView* denti() const { return denti_; }
    CampiTerapiaView* campi() const { return campi_; }
    QPushButton* ok() const { return ok_; }
    QWidget* dettagli() const { return dettagli_; }
    void accept() override;
    static bool esegui(TTerapieDialog& logica);

private:
    // Shows what the logic holds, without raising change events.
    void daLogica();
    void riempiCodici();

    TTerapieDialog& logica_;
    QListWidget* codici_;
    QListWidget* allegati_;
    QLineEdit* cerca_;
    QLabel* totale_;
    QCheckBox* cumula_;
    CaselleDentiView* denti_;
    CampiTerapiaView* campi_;
    QWidget* dettagli_;
    QPushButton* ok_;
};

} // namespace clinora::core
