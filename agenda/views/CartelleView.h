// The window of a list of found appointments ("Appuntamenti", class "AGENDA_LISTAPP"): a top-level tool
// window kept on top, with its bar (print, preview, go to, insert, delete and change a line, direct
// print, and the mode box "Ricerca per codice" / "Ricerca per nominativo") over the list of lines; each
// line with its note icon and, after a click, its note heading as tooltip. It owns its list logic and
// closes itself when a command finds the grid window gone.
#pragma once

#include "agenda/AppListBox.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QListWidget;

namespace clinora::ipc {
class Endpoint;
}

namespace clinora::agenda {

class CartelleView : public QWidget
{
public:
    static constexpr int IdStampa = 24337, IdAnteprima = 24340, IdVaiA = 170, IdCancella = 171,
                         IdInserisci = 172, IdDiretta = 173, IdModifica = 174, IdModo = 1107,
                         IdRicarica = 1108;

    explicit CartelleView(std::shared_ptr<TAppListBox> lista, QWidget* parent = nullptr);
    ~CartelleView() override;

    TAppListBox& Lista() { return *lista_; }
    // Runs a command of the bar or the menu.
    void Esegui(int id);
    QListWidget* Elenco() const { return elenco_; }
    QComboBox* Modo() const { return modo_; }

private:
    void riempi();

    std::shared_ptr<TAppListBox> lista_;
    QListWidget* elenco_;
    QComboBox* modo_ = nullptr;
    // The address by which the book's frame finds a list after a change of group.
    std::unique_ptr<ipc::Endpoint> indirizzo_;
};

} // namespace clinora::agenda
