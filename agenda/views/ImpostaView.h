// The window of dialog 152 "Imposta Agende default": the group combo, the agendas of the group (name,
// doctor, table) and the buttons beside them. Esc and the close box are "Annulla".
#pragma once

#include "agenda/Imposta.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace clinora::agenda {

class ImpostaView : public QDialog
{
public:
    explicit ImpostaView(TImposta& logica, QWidget* parent = nullptr);

    QComboBox* gruppi() const { return gruppi_; }
    QTreeWidget* lista() const { return lista_; }
    void accept() override;
    void reject() override;
    static bool esegui(TImposta& logica, QWidget* parent = nullptr);

private:
    // Shows the logic's groups and lines again.
    void mostra();
    QPushButton* bottone(const char* testo, int id, void (TImposta::*azione)());

    TImposta& logica_;
    QComboBox* gruppi_;
    QTreeWidget* lista_;
    bool mostrando_ = false;
};

} // namespace clinora::agenda
