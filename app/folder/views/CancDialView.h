// The dialog "Cancella tutto": its two check boxes and OK / Annulla, written back into TCancDial on OK.
#pragma once

#include "app/folder/CancDial.h"

#include <QDialog>

class QCheckBox;

namespace clinora::folder {

class CancDialView final : public QDialog
{
public:
    explicit CancDialView(TCancDial& logica, QWidget* parent = nullptr);
    static bool esegui(TCancDial& logica);
    void accept() override;

private:
    TCancDial& logica_;
    QCheckBox* clinica_;
    QCheckBox* contabile_;
};

} // namespace clinora::folder
