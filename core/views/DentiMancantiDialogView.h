// The window of the missing-teeth dialog: the 52 tooth boxes and the three buttons.
#pragma once

#include "core/DentiMancantiDialog.h"

#include <QDialog>

namespace clinora::core {

class CaselleDentiView;

class DentiMancantiDialogView : public QDialog
{
public:
    explicit DentiMancantiDialogView(TDentiMancantiDialog& logica, QWidget* parent = nullptr);
    CaselleDentiView* caselle() const { return caselle_; }
    void accept() override;
    static bool esegui(TDentiMancantiDialog& logica);

private:
    void aggiorna();
    TDentiMancantiDialog& logica_;
    CaselleDentiView* caselle_;
};

} // namespace clinora::core
