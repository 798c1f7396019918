// The windows of the multi-user and system settings: the main dialog (network, lock and server folders)
// and the advanced one (shared kinds, hard locking, timers, user folder, the registry editor).
#pragma once

#include "app/shell/ReteDialog.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;

namespace clinora::shell {

class ReteDialogView : public QDialog
{
public:
    explicit ReteDialogView(TReteDialog& logica, QWidget* parent = nullptr);
    void accept() override;
    static bool esegui(TReteDialog& logica);

private:
    void aiLogica();
    void dallaLogica();

    TReteDialog& logica_;
    QCheckBox* rete_;
    QCheckBox* centralizza_;
    QLineEdit* netDir_;
    QLineEdit* commonPath_;
};

class ReteDialogAdvView : public QDialog
{
public:
    explicit ReteDialogAdvView(TReteDialogAdv& logica, QWidget* parent = nullptr);
    void accept() override;
    static bool esegui(TReteDialogAdv& logica);

private:
    TReteDialogAdv& logica_;
    QCheckBox* hardLock_;
    std::array<QCheckBox*, 11> condivisi_{};
    QLineEdit* timerAgenda_;
    QLineEdit* timeout_;
    QLineEdit* userPath_;
};

} // namespace clinora::shell
