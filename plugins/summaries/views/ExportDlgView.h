// The dialog "Esporta riepilogo" over its logic: the formats, the list of the summary's grids, the file
// with its "Scelta file" button, OK and "Annulla".
#pragma once

#include "plugins/summaries/ExportDlg.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace clinora::summaries {

class ExportDlgView : public QDialog
{
public:
    ExportDlgView(TExportDlg& logica, QWidget* parent = nullptr);

    QRadioButton& formato(int i) { return *formati_[i]; }
    QComboBox& riepilogo() { return *riepilogo_; }
    QLineEdit& file() { return *file_; }
    QToolButton& sceltaFile() { return *sceltaFile_; }

    void accept() override;

private:
    TExportDlg& logica_;
    QRadioButton* formati_[3];
    QComboBox* riepilogo_;
    QLineEdit* file_;
    QToolButton* sceltaFile_;
};

} // namespace clinora::summaries
