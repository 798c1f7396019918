// The window of the paste dialog: the code under which a copied main code is pasted.
#pragma once

#include "core/IncollaDial.h"

#include <QDialog>

class QLineEdit;

namespace clinora::core {

class IncollaDialView : public QDialog
{
public:
    explicit IncollaDialView(TIncollaDial& logica, QWidget* parent = nullptr);

    QLineEdit* sigla() const { return sigla_; }

    void accept() override;
    static bool esegui(TIncollaDial& logica);

private:
    TIncollaDial& logica_;
    QLineEdit* sigla_;
};

} // namespace clinora::core
