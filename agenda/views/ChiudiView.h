// The window of dialog 206 "Chiudi Agenda": the open agendas under "Seleziona l'agenda da chiudere";
// OK or a double click closes the selected one.
#pragma once

#include "agenda/Chiudi.h"

#include <QDialog>

class QListWidget;

namespace clinora::agenda {

class ChiudiView : public QDialog
{
public:
    explicit ChiudiView(TChiudi& logica, QWidget* parent = nullptr);

    QListWidget* lista() const { return lista_; }
    void accept() override;
    static bool esegui(TChiudi& logica, QWidget* parent = nullptr);

private:
    TChiudi& logica_;
    QListWidget* lista_;
};

} // namespace clinora::agenda
