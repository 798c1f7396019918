// The windows of "Modifica Fattura" and of "Numerazione fatture errata".
#pragma once

#include "plugins/summaries/ModFatturaDlg.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace clinora::summaries {

// The window keeps a reference to the caller's TModFatturaDlg, so that object must outlive it.
class ModFatturaDlgView : public QDialog
{
public:
    explicit ModFatturaDlgView(TModFatturaDlg& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TModFatturaDlg& logica);

    // These accessors dereference the pointers below without a check. The pointers have no
    // initialisers, so the constructor must set them before an accessor is used.
    QDateEdit& data() { return *data_; }
    QLineEdit& numero() { return *numero_; }
    QLineEdit& importo() { return *importi_[0]; }
    QLineEdit& ritenuta() { return *importi_[3]; }
    QCheckBox& pagata() { return *pagata_; }
    QPlainTextEdit& descrizione() { return *descrizione_; }

private:
    void leggi();
    void mostraImporti();

    TModFatturaDlg& logica_;
    QDateEdit* data_;
    QComboBox* valuta_;
    QLineEdit* numero_;
    // The position in the array is the field's identity: importo() is index 0, so reordering the
    // boxes silently changes what the accessors return.
    QLineEdit* importi_[4]; // Importo, Importo Tasse, ImportoRA, ImportoIva
    QCheckBox* pagata_;
    QPlainTextEdit* descrizione_;
};

// Unlike the invoice window, this one stores no reference to its logic object.
class NumFattureDlgView : public QDialog
{
public:
    explicit NumFattureDlgView(TNumFattureDlg& logica, QWidget* parent = nullptr);
    static bool esegui(TNumFattureDlg& logica);
    QListWidget& elenco() { return *elenco_; }

private:
    QListWidget* elenco_;
};

} // namespace clinora::summaries
