// The window of the working-hours dialog: the group, the start and end times moved by their arrows,
// and the slot length.
#pragma once

#include "agenda/ImpostaOrariDial.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollBar;

namespace clinora::agenda {

class ImpostaOrariDialView : public QDialog
{
public:
    explicit ImpostaOrariDialView(TImpostaOrariDial& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TImpostaOrariDial& logica);

private:
    void mostra();

    TImpostaOrariDial& logica_;
    QComboBox* gruppo_;
    QLabel *oreInizio_, *minutiInizio_, *oreFine_, *minutiFine_;
    QScrollBar *scorriInizio_, *scorriFine_;
    QComboBox* intervallo_;
};

} // namespace clinora::agenda
