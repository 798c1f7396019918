// The main frame's window: a QMainWindow whose central area holds the work area's window, with the
// three control bars ("Tool Bar", "File", "Catalogo"), the status bar (the message and two text fields
// of ten characters) and the menu. It lays the window out and forwards to SDIDecFrame: commands go
// through the frame's command table, closing asks the frame.
#pragma once

#include "app/shell/Finestre.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QAction;
class QToolBar;
class QVBoxLayout;

namespace clinora::shell {

class BarraQt;

class FrameView final : public QMainWindow, public FinestraPrincipale
{
public:
    FrameView(SDIDecFrame& frame, const OpzioniBarre& barre);
    ~FrameView() override;

    QToolBar* barraStrumenti() const { return barraStrumenti_; }
    QToolBar* barraFile() const { return barraFile_; }
    QToolBar* barraCatalogo() const { return barraCatalogo_; }
    QLabel* testo1() const { return testo1_; }
    QLabel* testo2() const { return testo2_; }
    QWidget* client() const { return client_; }
    // The frame's logic, for the work areas' windows that ask it for its services.
    SDIDecFrame& Frame() const { return frame_; }

    // FinestraPrincipale
    ui::Owner Owner() const override;
    void ImpostaClient(AreaLavoro* area) override;
    void ImpostaTitolo(const std::string& titolo) override;
    void Mostra(bool massimizzata) override;
    void Nascondi() override;
    void Ripristina() override;
    void PortaInPrimoPiano(const std::string& tokenAttivazione) override;
    PosizioneFinestra Posizione() const override;
    void ImpostaPosizione(const PosizioneFinestra& posizione) override;
    void Chiudi() override;
    std::unique_ptr<core::TListBox> FinestraRistruttura() override;
    BarraControllo* Barra(QualeBarra quale) override;
    void DisponiBarre() override;
    void ProgrammiUtente(const std::vector<VoceMenu>& voci) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void creaMenu();
    void creaBarre(const OpzioniBarre& barre);
    void creaBarraStato();
    // Accelerator table 100 (DescrittoriComandi.h) as window-wide keys.
    void creaAcceleratori();
    // The frame's pop-ups with the work area's merged in (MenuArea); `client` the area's window, whose
    // own keys stay its own.
    void unisciMenu(const MenuArea* menu, const QWidget* client);
    QMenu* nuovoMenu(const QString& titolo);

    SDIDecFrame& frame_;
    QToolBar* barraStrumenti_ = nullptr;
    QToolBar* barraFile_ = nullptr;
    QToolBar* barraCatalogo_ = nullptr;
    std::unique_ptr<BarraQt> strumenti_, file_, catalogo_;
    QLabel* testo1_ = nullptr;
    QLabel* testo2_ = nullptr;
    QWidget* centro_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QPointer<QWidget> client_;
    QMenu* menuFile_ = nullptr;
    std::vector<QMenu*> menuFrame_;   // the frame's own pop-ups after "File"
    std::vector<QMenu*> menuArea_;    // those of the work area in force
    std::vector<QAction*> programmi_; // the user's programs on the fourth pop-up
    // The placement as it was last set or read, for what the window cannot tell (flags, the minimised
    // and maximised positions).
    PosizioneFinestra posizione_;
    bool posizioneImpostata_ = false;
};

} // namespace clinora::shell
