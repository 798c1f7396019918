// The window "Periodo e file": a tool window that stays above the others, with the pages "Periodo",
// "Predefiniti", "Criteri" and "Valuta" over its logic; its placement is kept in the registry.
#pragma once

#include "plugins/summaries/DatiGenForm.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;

namespace clinora::summaries {

class DatiGenFormView : public QWidget
{
public:
    DatiGenFormView(TDatiGenForm& logica, QWidget* parent = nullptr);
    ~DatiGenFormView() override;

    QTabWidget& pagine() { return *pagine_; }
    QDateEdit& inizio() { return *inizio_; }
    QDateEdit& fine() { return *fine_; }
    QListWidget& archivi() { return *archivi_; }
    QListWidget& predefiniti() { return *predefiniti_; }
    QLineEdit& cambio() { return *cambio_; }
    QCheckBox& noCvt() { return *noCvt_; }
    QRadioButton& criterio(int i) { return *criteri_[i]; }
    QRadioButton& valuta(int i) { return *valute_[i]; }

    // Shows the logic's state again (dates, archives), as after a change the logic made itself.
    void aggiorna();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void salvaPosizione() const;
    void ripristinaPosizione();

    TDatiGenForm& logica_;
    QTabWidget* pagine_;
    QDateEdit* inizio_;
    QDateEdit* fine_;
    QListWidget* archivi_;
    QListWidget* predefiniti_;
    QRadioButton* criteri_[5];
    QRadioButton* valute_[2];
    QLineEdit* cambio_;
    QCheckBox* noCvt_;
    bool aggiornando_ = false;
    bool alBordo_ = false;
};

} // namespace clinora::summaries
