// The window of the close-archive dialog: the open archives in list 101, OK and Annulla.
#pragma once

#include "core/ChiudiArchivi.h"

#include <QDialog>

class QListWidget;

namespace clinora::core {

class ChiudiArchiviView : public QDialog
{
public:
    // Runs SetupWindow on the logic.
    explicit ChiudiArchiviView(TChiudiArchivi& logica, QWidget* parent = nullptr);

    QListWidget* lista() const { return lista_; }
    void accept() override;
    // Runs the dialog modally; true on OK (whether or not an archive was selected).
    static bool esegui(TChiudiArchivi& logica, QWidget* parent = nullptr);

private:
    TChiudiArchivi& logica_;
    QListWidget* lista_;
};

} // namespace clinora::core
