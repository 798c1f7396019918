// The book frame's window: a QMainWindow of window class "MORVANE_AGENDA" with menu 100, the accelerators,
// the tool bar (docked at the top, with the group combo when there are two or more groups), the agenda
// bar (docked on the left while two or more agendas are open) and the client's work area in the middle.
// It shows SDIDecFrame's models and forwards to it: every command goes through the frame's Esegui,
// items and buttons are enabled as the command tables say, closing asks the frame.
//
// The client's work area comes from the installed way of showing a client (InstallaVistaCliente); without
// one the middle is an empty area.
#pragma once

#include "agenda/SDIDecFrame.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QComboBox;
class QToolBar;

namespace clinora::agenda {

// Makes the widget of a client (parented to `parent`).
using CreatoreVistaCliente = std::function<QWidget*(ClienteAgenda& cliente, QWidget* parent)>;
// Installs how clients are shown and returns the previous way (empty: an empty area).
CreatoreVistaCliente InstallaVistaCliente(CreatoreVistaCliente creatore);

class SDIDecFrameView final : public QMainWindow, public FinestraCornice
{
public:
    // The window of `cornice`, which it tells of itself (and forgets it again when it goes).
    explicit SDIDecFrameView(SDIDecFrame& cornice);
    ~SDIDecFrameView() override;

    QToolBar* barraStrumenti() const { return strumenti_; }
    QToolBar* barraAgende() const { return agende_; }
    QComboBox* comboGruppi() const { return combo_; }
    QWidget* client() const { return client_; }
    // Runs a command and brings the items' states up to date.
    void esegui(int comando);
    // Enables every item and button as the command tables say now.
    void aggiornaStati();

    // FinestraCornice
    ui::Owner Owner() const override { return {const_cast<SDIDecFrameView*>(this)}; }
    void ClienteInUscita() override;
    void ClienteCambiato() override;
    void BarraStrumentiCambiata() override;
    void BarraAgendeCambiata() override;
    void MenuCambiato() override;
    void GruppiCambiati() override;
    void FuocoAlCliente() override;
    void Chiudi() override;
    void PortaInPrimoPiano(const std::string& token) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void creaMenu();
    void creaAcceleratori();
    // Shows `gadget` on `barra`: rebuilt when the buttons differ, else only their pressed states.
    void mostraBarra(QToolBar* barra, const std::vector<Gadget>& gadget);
    QWidget* creaGadget(QToolBar* barra, const Gadget& g);

    SDIDecFrame& cornice_;
    QToolBar* strumenti_;
    QToolBar* agende_;
    QPointer<QComboBox> combo_;
    QPointer<QWidget> client_;
    // The items and buttons of each command, for their states.
    std::multimap<int, QPointer<QAction>> azioni_;
    std::multimap<int, QPointer<QWidget>> bottoni_;
};

} // namespace clinora::agenda
