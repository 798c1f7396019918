// The window of the dialog "Lettere tipo": the template list with its file buttons and the current file
// (its path elided in the middle), the options of the printed page, the text of the template and the
// font, preview, print and close buttons. It lays out the controls and forwards to TLettereDialog;
// every control carries its id as object name. Tab types a tab into the text (Ctrl+Tab leaves it), and
// closing by Esc or the title bar goes through the same check as "&Esci", so no edit is lost.
#pragma once

#include "letters/LettereDialog.h"
#include "letters/views/ControlliTesti.h"

#include <QDialog>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace clinora::letters {

class LettereDialogView : public QDialog
{
public:
    // Runs SetupWindow on the logic.
    explicit LettereDialogView(TLettereDialog& logica, QWidget* parent = nullptr);

    QCheckBox* casella(int id) const;
    QRadioButton* radio(int id) const;
    QPushButton* pulsante(int id) const;
    QLineEdit* suffisso() const { return suffisso_; }
    QComboBox* lista() const { return lista_; }
    QPlainTextEdit* testo() const { return testo_; }
    QLabel* file() const { return file_; }

    void accept() override;
    void reject() override;
    // Runs the dialog modally over the logic's parent; 1 after "&Esci", 0 when it cannot be shown.
    static bool esegui(TLettereDialog& logica);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void leggi();
    void mostra();
    void mostraFile();
    // The controls into the logic, `azione`, and the logic shown again.
    void comando(const std::function<void()>& azione);
    void chiudi(int risultato);

    TLettereDialog& logica_;
    ControlliTesti controlli_;
    QComboBox* lista_;
    QLabel* file_;
    QLineEdit* suffisso_;
    QPlainTextEdit* testo_;
};

} // namespace clinora::letters
