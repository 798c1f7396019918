// The client window of the book: a widget that a frame holds below its tool bar. It paints the title
// and label bands through the logic (TAgWin), lays the grid window out below them, passes the keys of
// the book's views on, and counts minutes with the network refresh timer. A frame drives it by the few
// calls below; a standalone run needs nothing else.
#pragma once

#include "agenda/AgWin.h"

#include <QWidget>

#include <memory>
#include <string>

namespace clinora::agenda {

class AgWinView : public QWidget
{
public:
    using CreatoreTimer = std::function<std::unique_ptr<TimerAgenda>()>;

    // Builds the client of the current group on `agende` (opening its agendas); without `timer` the
    // timers run on the event loop.
    AgWinView(TFileDBAg& agende, QWidget* parent = nullptr, CreatoreTimer timer = {});
    // Shows a client window that lives elsewhere (the frame's client); ImpostaGruppo is then the
    // frame's business and does nothing here.
    AgWinView(TFileDBAg& agende, TAgWin& logica, QWidget* parent = nullptr);
    ~AgWinView() override;

    TAgWin& Logica() { return *attiva_; }
    // The grid window (a child of this widget, laid out below the header bands) and its operations.
    void ImpostaGriglia(QWidget* finestra, GrigliaAgenda* griglia);
    // Runs command `id` (a view: 109, 110, 111, 123; an agenda: 301-312; ...) and repaints.
    bool Esegui(int id);
    // Shows group `gruppo` in place of the current one: the open agendas are closed, the group's are
    // opened, the labels read again, and the view last chosen is kept.
    void ImpostaGruppo(std::string_view gruppo);
    // After agendas were opened or closed.
    void AggiornaAgende();
    // The book's font from now on (after the font dialog): rows and cells measured again.
    void ImpostaCarattere(const gdi::LogFont& f);
    // The network refresh (command 118).
    void Aggiorna() { Esegui(cm::Refresh); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void disponi();
    // A new logic for the current group.
    void crea();
    void misura();

    TFileDBAg& agende_;
    CreatoreTimer creaTimer_;
    std::unique_ptr<TAgWin> logica_;
    TAgWin* attiva_ = nullptr; // logica_, or the one shown from elsewhere
    GrigliaAgenda* griglia_ = nullptr;
    QWidget* finestraGriglia_ = nullptr;
    bool avviata_ = false;
};

} // namespace clinora::agenda
