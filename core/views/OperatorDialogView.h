// The windows of the operators dialog ("Impostazione Operatori") and of one operator ("Dati
// Operatore"). They lay out the controls and forward to TOperatorDialog and TDatiOperatorDialog.
#pragma once

#include "core/DatiOperatorDialog.h"
#include "core/OperatorDialog.h"

#include <QDialog>

class QLineEdit;

namespace clinora::core {

class ST_COLOR;
class TListColor;

class OperatorDialogView : public QDialog
{
public:
    explicit OperatorDialogView(TOperatorDialog& logica, QWidget* parent = nullptr);
    TListColor* lista() const { return lista_; }
    ST_COLOR* esclusi() const { return esclusi_; }
    void accept() override;

private:
    void aggiorna();
    TOperatorDialog& logica_;
    TListColor* lista_;
    ST_COLOR* esclusi_;
};

class DatiOperatorDialogView : public QDialog
{
public:
    explicit DatiOperatorDialogView(TDatiOperatorDialog& logica, QWidget* parent = nullptr);
    QLineEdit* casella(int id) const;
    void accept() override;
    static bool esegui(TDatiOperatorDialog& logica);

private:
    TDatiOperatorDialog& logica_;
    QLineEdit* sigla_;
    QLineEdit* nome_;
    QLineEdit* percentuale_;
    ST_COLOR* colore_;
};

} // namespace clinora::core
