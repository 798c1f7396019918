// "Clinora 2001 - Riepiloghi contabili": the plug-in's main window. Its tool bar, "&File" menu and the
// link panel reach one action table; a summary chosen opens inside the panel (the one before it is
// freed) and is computed at once; the title and the check mark tell which one is open. The period
// window's changes compute the open summary again and refresh the status line.
#pragma once

#include "plugins/summaries/AzioniRiepiloghi.h"
#include "plugins/summaries/views/Riepiloghi.h"

#include "rtfedit/CommandTable.h"

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QStackedLayout;
class QToolButton;

namespace clinora::summaries {

struct TAmbienteFormMain
{
    TAmbienteRiepilogo riepiloghi;
    QWidget* periodo = nullptr; // the period window, shown and hidden by "Periodo"
    std::string cartellaHost;   // where the help file lies
    TabellaRiepiloghi tabella = RiepiloghiDelPlugin();
    // Opens the help file (the desktop's program by default; what it answers is not looked at).
    std::function<void(const std::filesystem::path&)> apriGuida;
};

class TFormMain : public QMainWindow
{
public:
    explicit TFormMain(TAmbienteFormMain ambiente);
    ~TFormMain() override;

    int AzioneCorrente = -1;
    TRiepForm* FormCorrente() const { return formCorrente_.get(); }

    // Runs an action as its button or menu item does (nothing when it is disabled).
    bool Esegui(int azione);
    bool Abilitata(int azione) const;
    bool Spuntata(int azione) const;
    QAction& Azione(int azione) { return *azioni_[static_cast<std::size_t>(azione)]; }
    QToolButton& PulsanteRiepiloghi() { return *riepiloghi_; }
    QLabel& Collegamento(int i) { return *collegamenti_[static_cast<std::size_t>(i)]; }
    QWidget& Panel1() { return *panel1_; }
    QString TestoStato() const;

    // Closes the open summary: back to the links.
    void Home();
    void ImpostaTitolo(int azione);
    // The enabled and checked states of every action, as their update handlers give them.
    void AggiornaAzioni();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void apri(int azione);
    void periodo();
    void saldiIniziali();
    void guida();
    void aggiornaStato();

    TAmbienteFormMain ambiente_;
    rtfedit::CommandTable comandi_;
    std::array<QAction*, NumeroAzioni> azioni_{};
    std::array<QLabel*, 12> collegamenti_{};
    QToolButton* riepiloghi_ = nullptr;
    QWidget* panel1_ = nullptr;
    QStackedLayout* pila_ = nullptr;
    QLabel* stato_ = nullptr;
    std::unique_ptr<TRiepForm> formCorrente_;
};

} // namespace clinora::summaries
