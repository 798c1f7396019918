// The window of the standard-archives dialog, and of the price-list one that shares its layout: the
// list 101 and the buttons OK, Annulla, Aggiungi and Elimina. It forwards to the logic and redraws the
// list after each button.
#pragma once

#include "core/ImpostaArchivi.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace clinora::core {

class ImpostaArchiviView : public QDialog
{
public:
    // Runs SetupWindow on the logic.
    explicit ImpostaArchiviView(TImpostaArchivi& logica, QWidget* parent = nullptr);

    QListWidget* lista() const { return lista_; }
    QPushButton* bottone(int id) const;

    void accept() override;
    static bool esegui(TImpostaArchivi& logica, QWidget* parent = nullptr);

private:
    void mostra();

    TImpostaArchivi& logica_;
    QListWidget* lista_;
    QPushButton* ok_;
    QPushButton* annulla_;
    QPushButton* aggiungi_;
    QPushButton* elimina_;
};

} // namespace clinora::core
