// A control bar of the main frame over a QToolBar: buttons with the command's icon (large with its word
// under it, small with the icon alone) whose commands go through the frame's command table,
// status-line hints and tips that can be switched off.
#pragma once

#include "app/shell/Barre.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QToolBar;

namespace clinora::shell {

class BarraQt final : public QObject, public BarraControllo
{
public:
    // `esegui` carries out a command of the bar.
    BarraQt(QToolBar* barra, std::function<void(int)> esegui);

    QToolBar* barra() const { return barra_; }

    void Svuota() override;
    void Aggiungi(const std::vector<Pulsante>& pulsanti, bool grandi) override;
    void ImpostaTitolo(const std::string& titolo) override;
    void Mostra(bool mostra) override;
    bool Visibile() const override;
    void Suggerimenti(bool messaggi, bool tooltip) override;
    std::vector<int> Comandi() const override;

    bool Tooltip() const { return tooltip_; }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void applicaSuggerimenti();

    QPointer<QToolBar> barra_;
    std::function<void(int)> esegui_;
    bool messaggi_ = true;
    bool tooltip_ = true;
};

} // namespace clinora::shell
