// The patient page of the registry sheet: one box per field of TAnDialog's controls (hidden ones
// stay hidden), the five combos and the SMS box. It shows the logic's texts, forwards every edit and
// choice to it, and reads nothing back into the record itself.
#pragma once

#include "core/AnDialog.h"

#include <QWidget>

#include <map>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace clinora::core {

class AnDialogView : public QWidget
{
public:
    // Runs SetupWindow on the logic.
    explicit AnDialogView(TAnDialog& logica, QWidget* parent = nullptr);

    QLineEdit* casella(int id) const;
    QComboBox* combo(int id) const;
    QCheckBox* sms() const { return sms_; }
    TAnDialog& logica() const { return logica_; }
    // Shows the logic's texts again (after set-up or a change made by the logic), each field from its
    // start but `inScrittura`, the one being typed in.
    void mostra(const QLineEdit* inScrittura = nullptr);

private:
    void dataCambiata(const QString& testo);

    TAnDialog& logica_;
    std::map<int, QLineEdit*> caselle_;
    std::map<int, QComboBox*> combo_;
    QCheckBox* sms_;
    QString dataPrecedente_;
};

} // namespace clinora::core
