// The window of the dialog "Ristruttura" (table repair): the file field with "Sfoglia...", the backup
// box, the ten properties, the four phase gauges, the message and the notes of the last action, and the
// buttons "&Verifica", "&Ricostruisci", "&Esci". It shows TTUtility32 and forwards to it; every control
// carries its id as object name.
#pragma once

#include "maintenance/repair/TUtility32.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace clinora::tblfix {

class TUtility32View : public QDialog
{
public:
    // Runs SetupWindow on the logic.
    explicit TUtility32View(TTUtility32& logica, QWidget* parent = nullptr);
    QPushButton* pulsante(int id) const;
    QListWidget* note() const { return note_; }
    // Runs the dialog modally over the logic's parent; true after "&Esci".
    static bool esegui(TTUtility32& logica);

private:
    void mostra();
    void comando(const std::function<void()>& azione);

    TTUtility32& logica_;
    QLineEdit* file_;
    QCheckBox* backup_;
    std::array<QLabel*, TTUtility32::NumProprieta> proprieta_{};
    std::array<QProgressBar*, TTUtility32::NumFasi> indicatori_{};
    QLabel* messaggio_;
    QListWidget* note_;
};

} // namespace clinora::tblfix
