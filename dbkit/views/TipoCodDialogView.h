// The window of the treatment types dialog: the list of types, the buttons and the font sample. Every
// button forwards to TTipoCodDialog, and the list is shown again from it afterwards.
#pragma once

#include "dbkit/TipoCodDialog.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace clinora::dbkit {

class FontSample;

class TipoCodDialogView : public QDialog
{
public:
    explicit TipoCodDialogView(TTipoCodDialog& logica, QWidget* parent = nullptr);

    QListWidget* elenco() const { return elenco_; }
    FontSample* campione() const { return campione_; }
    QPushButton* pulsante(int id) const;

    void accept() override;
    static bool esegui(TTipoCodDialog& logica);

private:
    void mostra();
    void comando(void (TTipoCodDialog::*azione)());

    TTipoCodDialog& logica_;
    QListWidget* elenco_;
    FontSample* campione_;
    bool mostrando_ = false;
};

} // namespace clinora::dbkit
