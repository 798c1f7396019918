// The windows of "Copia / Sposta", "Scelta fornitore" and "Elimina periodo contabile del fornitore"
// (CopiaSposta.h).
#pragma once

#include "plugins/suppliers/CopiaSposta.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;

namespace clinora::report {
class SummaryGrid;
}

namespace clinora::suppliers {

class CopiaSpostaDlgView : public QDialog
{
public:
    CopiaSpostaDlgView(TCopiaSpostaDlg& logica, QWidget* parent = nullptr);
    static bool esegui(TCopiaSpostaDlg& logica);
    // The accessors return children owned by the dialog, so the references are valid only while it
    // exists.
    QComboBox& archivi() { return *archivi_; }
    QRadioButton& sposta() { return *sposta_; }
    void done(int esito) override;

private:
    void mostra();
    // Refers to the caller's object, which must outlive the view: signal handlers write the user's
    // choices into it while the dialog is open.
    TCopiaSpostaDlg& logica_;
    QComboBox* archivi_ = nullptr;
    QRadioButton* copia_ = nullptr;
    QRadioButton* sposta_ = nullptr;
};

class SceltaFornDlgView : public QDialog
{
public:
    SceltaFornDlgView(TSceltaFornDlg& logica, QWidget* parent = nullptr);
    // Needed because the grid holds a pointer to the table inside logica_ and has to let go of it.
    ~SceltaFornDlgView() override;
    static bool esegui(TSceltaFornDlg& logica);

private:
    TSceltaFornDlg& logica_;
    report::SummaryGrid* griglia_ = nullptr;
};

// Edits stay in the widgets until done() sees an acceptance; there is no write-back while the user
// is still changing the dates.
class CanPeriodoDlgView : public QDialog
{
public:
    CanPeriodoDlgView(TCanPeriodoDlg& logica, QWidget* parent = nullptr);
    static bool esegui(TCanPeriodoDlg& logica);
    QDateEdit& dal() { return *dal_; }
    QDateEdit& al() { return *al_; }
    QCheckBox& nonEliminare() { return *nonEliminare_; }
    void done(int esito) override;

private:
    TCanPeriodoDlg& logica_;
    QDateEdit* dal_ = nullptr;
    QDateEdit* al_ = nullptr;
    QCheckBox* nonEliminare_ = nullptr;
};

} // namespace clinora::suppliers
