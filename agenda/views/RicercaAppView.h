// The window of the search dialog: the text to look for and the date to look from.
#pragma once

#include "agenda/RicercaApp.h"

#include <QDialog>

class QLineEdit;

namespace clinora::agenda {

class RicercaAppView : public QDialog
{
public:
    explicit RicercaAppView(TRicercaApp& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TRicercaApp& logica);

private:
    TRicercaApp& logica_;
    QLineEdit *testo_, *data_;
};

} // namespace clinora::agenda
