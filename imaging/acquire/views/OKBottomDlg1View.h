// The "Acquisizione video" dialog over its logic (TOKBottomDlg1): the live picture, the check boxes,
// "&Cattura", the closing buttons, the "&Opzioni" menu with the camera chooser "Seleziona driver Vfw",
// and the status bar. What only a capture driver offered ("O&verlay" and the driver's own dialogs) is
// shown disabled, its tooltip saying why.
#pragma once

#include "imaging/acquire/OKBottomDlg1.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QMenu;
class QStatusBar;
class QPushButton;

namespace clinora::imaging {

class OKBottomDlg1View : public QDialog
{
public:
    explicit OKBottomDlg1View(TOKBottomDlg1& logic, QWidget* owner = nullptr);
    ~OKBottomDlg1View() override;

    // Shows the dialog modally; true on "&Salva e chiudi".
    static bool esegui(TOKBottomDlg1& logic);

    QCheckBox* CheckPrev() const { return prev_; }
    QCheckBox* CheckOverl() const { return overlay_; }
    QMenu* Opzioni() const { return opzioni_; }
    QStatusBar* StatusBar1() const { return status_; }
    QPushButton* Salva() const { return salva_; }
    QPushButton* BtStartStop() const { return cattura_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void aggiorna();
    void mostra(const QImage& frame);

    TOKBottomDlg1& logic_;
    QLabel* video_ = nullptr;
    QCheckBox* prev_ = nullptr;
    QCheckBox* overlay_ = nullptr;
    QMenu* opzioni_ = nullptr;
    QStatusBar* status_ = nullptr;
    QCheckBox* adatta_ = nullptr;
    QCheckBox* prop_ = nullptr;
    QPushButton* salva_ = nullptr;
    QPushButton* cattura_ = nullptr;
    bool mostrato_ = false;
};

} // namespace clinora::imaging
