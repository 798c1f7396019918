// The window "Periodo e file": a tool window that stays above the others, with the pages "Periodo",
// "Predefiniti", "Criteri" and "Valuta" over its logic; its placement is kept in the registry.
#pragma once

#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/Intestazioni.h"

#include <QWidget>

class QAbstractButton;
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
    // Without `intestazioni` (or with its table missing) the headers page stays empty.
    DatiGenFormView(TDatiGenForm& logica, TIntestazioni* intestazioni = nullptr, QWidget* parent = nullptr);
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

    QLineEdit& nomeIntestazione() { return *nome_; }
    QWidget& testoIntestazione() { return *testoVista_; }
    // The navigator's buttons: 0 prior, 1 next, 2 insert, 3 delete, 4 post, 5 refresh; 6 "Modifica".
    QAbstractButton& navigatore(int i) { return *navigatore_[i]; }

    // Shows the logic's state again (dates, archives), as after a change the logic made itself.
    void aggiorna();
    void mostraIntestazione();
    // "Modifica": the current header's text in the editor; saved into the table when the editor is
    // saved, left as it was otherwise.
    bool modificaIntestazione();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void salvaPosizione() const;
    void ripristinaPosizione();

    TDatiGenForm& logica_;
    TIntestazioni* intestazioni_;
    rtfedit::TRichEditOleDB testo_;
    QLineEdit* nome_;
    QWidget* testoVista_;
    QAbstractButton* navigatore_[7];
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
