// The window "Gestione compleanni": the last period, the period chosen, the patient tables with their
// ticks, the result grid and the tool bar "Avvia", "Sms", "Pianifica".
#pragma once

#include "platform/report/views/SummaryGrid.h"
#include "tools/greetings/Compleanni.h"
#include "tools/greetings/Pianificazione.h"

#include <QMainWindow>

class QAction;
class QDateEdit;
class QLabel;
class QListWidget;

namespace clinora::greetings {

class AuguriMainView : public QMainWindow
{
public:
    // `pianificatore` (may be null) serves "Pianifica"; `programma` is this program's path.
    AuguriMainView(TForm1& logica, Pianificatore* pianificatore, std::filesystem::path programma,
                   QWidget* parent = nullptr);
    ~AuguriMainView() override;

    report::SummaryGrid& griglia() { return *griglia_; }
    QListWidget& tabelle() { return *tabelle_; }
    QAction& avvia() { return *avvia_; }
    QAction& sms() { return *sms_; }
    QAction& pianifica() { return *pianifica_; }
    QDateEdit& dal() { return *dal_; }
    QDateEdit& al() { return *al_; }

    void aggiorna();
    void apriPianificazione();

protected:
    // Delete on the grid: the row goes after a confirmation.
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    TForm1& logica_;
    Pianificatore* pianificatore_;
    std::filesystem::path programma_;
    QLabel* ultimo_;
    QDateEdit* dal_;
    QDateEdit* al_;
    QListWidget* tabelle_;
    report::SummaryGrid* griglia_;
    QAction* avvia_;
    QAction* sms_;
    QAction* pianifica_;
    bool aggiornando_ = false;
};

// The dialog "Pianificazione di avvio" over its logic; "Esci" ends it with OK.
bool MostraPianificazione(TAuguriPianifDlg& logica, QWidget* owner);

} // namespace clinora::greetings
