// The dialog "Copia - Sposta Pazienti": the source patient and its archive, the open archives, the
// targets (cut into columns at their tabs), the source's folders, copy or move, the three parts and the
// add switch, and the buttons. It only lays out the controls of TCopiaPaz, hands the user's choices to
// it before each button and shows its lists again after.
#pragma once

#include "app/folder/CopiaSposta.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace clinora::folder {

class CopiaSpostaView final : public QDialog
{
public:
    explicit CopiaSpostaView(TCopiaPaz& logica, QWidget* parent = nullptr);
    ~CopiaSpostaView() override;
    static bool esegui(TCopiaPaz& logica);

    QListWidget* archivi() const { return archivi_; }
    QTreeWidget* destinazioni() const { return destinazioni_; }
    QListWidget* cartelle() const { return cartelle_; }
    QPushButton* avvia() const { return avvia_; }
    QCheckBox* anagrafica() const { return anagrafica_; }
    QCheckBox* aggiungi() const { return aggiungi_; }
    QRadioButton* sposta() const { return sposta_; }

    // The user's choices into the logic, and the logic's lists back into the controls.
    void leggi();
    void mostra();

private:
    TCopiaPaz& logica_;
    QLabel* paziente_;
    QLabel* file_;
    QListWidget* archivi_;
    QTreeWidget* destinazioni_;
    QListWidget* cartelle_;
    QRadioButton* copia_;
    QRadioButton* sposta_;
    QCheckBox* anagrafica_;
    QCheckBox* contabili_;
    QCheckBox* cliniche_;
    QCheckBox* aggiungi_;
    QPushButton* avvia_;
};

} // namespace clinora::folder
