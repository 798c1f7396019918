// The window of the one-tooth selection: radio boxes for the teeth and "Globale".
#pragma once

#include "core/SchemaDentiDialog.h"

#include <QDialog>

namespace clinora::core {

class CaselleDentiView;

class SchemaDentiDialogView : public QDialog
{
public:
    explicit SchemaDentiDialogView(TSchemaDentiDialog& logica, QWidget* parent = nullptr);
    CaselleDentiView* caselle() const { return caselle_; }
    void accept() override;
    static bool esegui(TSchemaDentiDialog& logica);

private:
    TSchemaDentiDialog& logica_;
    CaselleDentiView* caselle_;
};

} // namespace clinora::core
