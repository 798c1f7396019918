// The window of the invoice dialog: the five pages over a tab, the invoice text, the fiscal header in
// use and the buttons; and the discount dialog 403. The pages write every user edit into their records
// at once, so the records are current on every tab change and before checks, saves and prints.
#pragma once

#include "accounting/FatDialog.h"

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace clinora::accounting {

class FatPaginaView;
class TFat_Pg1View;

class FatDialogView : public QDialog
{
public:
    explicit FatDialogView(TFatDialog& logica, QWidget* parent = nullptr);
    void accept() override;
    // Shows the dialog modally; true on OK.
    static bool esegui(TFatDialog& logica);

    QTabWidget* schede() const { return schede_; }

private:
    QWidget* pagina4();
    QWidget* pagina5();
    // The records into every control.
    void mostra();

    TFatDialog& logica_;
    QTabWidget* schede_;
    TFat_Pg1View* pg1_;
    std::vector<FatPaginaView*> pagine_; // pages 1 to 3
    QListWidget* intestazioni_;
    QPlainTextEdit* testo_;
    QLabel* intestazione_;
    std::vector<std::pair<QLineEdit*, std::string*>> intestatario_;
};

class ScontoDialogView : public QDialog
{
public:
    explicit ScontoDialogView(TScontoDialog& logica, QWidget* parent = nullptr);
    void accept() override;
    static bool esegui(TScontoDialog& logica);

private:
    TScontoDialog& logica_;
};

} // namespace clinora::accounting
