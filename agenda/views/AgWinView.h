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
    // Builds the client of the current group on `agende` (opening its agendas); `timer` null gives one
    // on the event loop.
    AgWinView(TFileDBAg& agende, QWidget* parent = nullptr, std::unique_ptr<TimerAgenda> timer = nullptr);
    ~AgWinView() override;

    TAgWin& Logica() { return *logica_; }
    // The grid window (a child of this widget, laid out below the header bands) and its operations.
    void ImpostaGriglia(QWidget* finestra, GrigliaAgenda* griglia);
    // Runs command `id` (a view: 109, 110, 111, 123; an agenda: 301-312; ...) and repaints.
    bool Esegui(int id);
    // After agendas were opened or closed.
    void AggiornaAgende();
    // The network refresh (command 118).
    void Aggiorna() { Esegui(cm::Refresh); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void disponi();

    std::unique_ptr<TAgWin> logica_;
    QWidget* finestraGriglia_ = nullptr;
    bool avviata_ = false;
};

} // namespace clinora::agenda
