// The settings sheet "Impostazioni" of the desktop with its one page "Sfondo": the list of bitmaps, the
// browse button and the preview.
#pragma once

#include "app/shell/SetupSfondi.h"

#include <QDialog>

class QListWidget;

namespace clinora::shell {

class AnteprimaBmp;

class SetupSfondiView : public QDialog
{
public:
    explicit SetupSfondiView(TSetupSfondi& logica, QWidget* parent = nullptr);
    QListWidget* elenco() const { return elenco_; }
    AnteprimaBmp* anteprima() const { return anteprima_; }
    void accept() override;
    static bool esegui(TSetupSfondi& logica);

private:
    void riempi();

    TSetupSfondi& logica_;
    QListWidget* elenco_;
    AnteprimaBmp* anteprima_;
};

} // namespace clinora::shell
