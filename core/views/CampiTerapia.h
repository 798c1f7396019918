// The detail controls of a treatment shared by both treatment dialogs' windows: description, dates,
// time, price, currency, note, the two check boxes, the operators and kinds combos and the colour
// swatch, each named by its control id, with the transfer to and from TTrasferimentoTerapia.
#pragma once

#include "core/ListBoxData.h"
#include "core/ModTerapieDialog.h"

#include <QWidget>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace clinora::core {

class ST_COLOR;

class CampiTerapiaView : public QWidget
{
public:
    // With `etichette` the teeth, code, operator and kind are labels; otherwise the teeth and code are
    // boxes too.
    CampiTerapiaView(QWidget* parent, const TListBoxData* operatori, const std::vector<std::string>& tipi,
                     bool etichette);
    QLineEdit* casella(int id) const;
    QLabel* etichetta(int id) const;
    QCheckBox* stato() const { return stato_; }
    QCheckBox* convenzione() const { return convenzione_; }
    QComboBox* operatori() const { return operatori_; }
    QComboBox* tipi() const { return tipi_; }
    ST_COLOR* colore() const { return colore_; }

    // Shows the record (and the combos' choices) without raising the change callbacks.
    void Mostra(const TTrasferimentoTerapia& t, int operatore, int tipo);
    // Takes what the controls hold.
    void Leggi(TTrasferimentoTerapia& t) const;
    std::function<void(int)> onOperatore, onTipo;

private:
    std::map<int, QLineEdit*> caselle_;
    std::map<int, QLabel*> etichette_;
    QCheckBox* stato_;
    QCheckBox* convenzione_;
    QComboBox* operatori_;
    QComboBox* tipi_;
    ST_COLOR* colore_;
};

} // namespace clinora::core
