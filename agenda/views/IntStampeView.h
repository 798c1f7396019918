// The window of dialog 209 "Intestazione stampa": the header line (at most 120 characters typed) and
// the buttons that choose the header and memo fonts. Esc and the close box are "Annulla".
#pragma once

#include "agenda/IntStampe.h"

#include <QDialog>

class QPlainTextEdit;

namespace clinora::agenda {

class IntStampeView : public QDialog
{
public:
    explicit IntStampeView(TIntStampe& logica, QWidget* parent = nullptr);

    QPlainTextEdit* testo() const { return testo_; }
    void accept() override;
    void reject() override;
    static bool esegui(TIntStampe& logica, QWidget* parent = nullptr);

private:
    TIntStampe& logica_;
    QPlainTextEdit* testo_;
};

} // namespace clinora::agenda
