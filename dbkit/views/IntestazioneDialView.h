// The window of the letterhead dialog: ten lines, the alignment, the fonts, print and preview, and the
// list of letterheads with its buttons. Before each command the controls are copied into the logic's
// fields; afterwards the window shows the fields, the list and the default again.
#pragma once

#include "dbkit/IntestazioneDial.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace clinora::dbkit {

class IntestazioneDialView : public QDialog
{
public:
    explicit IntestazioneDialView(TIntestazioneDial& logica, QWidget* parent = nullptr);

    QLineEdit* riga(int i) const { return righe_.at(static_cast<std::size_t>(i)); }
    QRadioButton* allineamento(int id) const;
    QComboBox* elenco() const { return elenco_; }
    QLabel* predefinita() const { return predefinita_; }
    QPushButton* pulsante(int id) const;

    void accept() override;
    static bool esegui(TIntestazioneDial& logica);

private:
    void leggi();
    void mostra();
    void comando(void (TIntestazioneDial::*azione)());

    TIntestazioneDial& logica_;
    std::array<QLineEdit*, TIntestazione::kRighe> righe_{};
    QRadioButton* sinistro_;
    QRadioButton* centrato_;
    QRadioButton* destro_;
    QComboBox* elenco_;
    QLabel* predefinita_;
    bool mostrando_ = false;
};

} // namespace clinora::dbkit
