/*
 * Lets the user pick a format, one of the summary's grids and a target file, and keeps these
 * choices in the logic object as they are made. The path is the shared piece: the text field and
 * the logic can both change it, so handlers copy the field into the logic before calling it and
 * show the logic's path afterwards. OK closes the dialog only when the logic agrees.
 */
#include "plugins/summaries/views/ExportDlgView.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::summaries {

ExportDlgView::ExportDlgView(TExportDlg& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    setWindowTitle(QStringLiteral("Esporta riepilogo"));
    auto* colonna = new QVBoxLayout(this);

    auto* gruppo = new QGroupBox(QStringLiteral("Scelta formato di esportazione"));
    auto* riga = new QHBoxLayout(gruppo);
    auto* pulsanti = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        formati_[i] = new QRadioButton(QString::fromStdString(TExportDlg::Formati()[i]));
        // The button's id is its position in the list of formats, and this same number goes to the
        // logic on a click.
        pulsanti->addButton(formati_[i], i);
        riga->addWidget(formati_[i]);
    }
    // The logic's present format is used as an index here, so it must be 0, 1 or 2.
    formati_[logica_.Formato()]->setChecked(true);
    colonna->addWidget(gruppo);

    colonna->addWidget(new QLabel(QStringLiteral("Riepilogo")));
    riepilogo_ = new QComboBox;
    for (const auto& voce : logica_.Voci())
        riepilogo_->addItem(QString::fromStdString(voce));
    riepilogo_->setCurrentIndex(logica_.Scelta);
    colonna->addWidget(riepilogo_);

    colonna->addWidget(new QLabel(QStringLiteral("File")));
    auto* rigaFile = new QHBoxLayout;
    file_ = new QLineEdit(QString::fromStdString(logica_.Percorso));
    sceltaFile_ = new QToolButton;
    sceltaFile_->setText(QStringLiteral("..."));
    sceltaFile_->setToolTip(QStringLiteral("Scelta file"));
    rigaFile->addWidget(file_, 1);
    rigaFile->addWidget(sceltaFile_);
    colonna->addLayout(rigaFile);
    colonna->addStretch(1);

    auto* tasti = new QDialogButtonBox;
    QPushButton* ok = tasti->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    tasti->addButton(QStringLiteral("&Annulla"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    colonna->addWidget(tasti);

    // The typed path is stored first, because choosing a format may change the path and must start
    // from what the user sees.
    connect(pulsanti, &QButtonGroup::idClicked, this, [this](int i) {
        logica_.Percorso = file_->text().toStdString();
        logica_.ScegliFormato(i);
        file_->setText(QString::fromStdString(logica_.Percorso));
    });
    connect(riepilogo_, &QComboBox::currentIndexChanged, this, [this](int i) { logica_.Scelta = i; });
    // textEdited is sent for typing only, not for setText(), so showing a path from the logic does
    // not come back here.
    connect(file_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logica_.Percorso = t.toStdString(); });
    connect(sceltaFile_, &QToolButton::clicked, this, [this] {
        logica_.Percorso = file_->text().toStdString();
        // When no file is chosen the field keeps its text.
        if (logica_.ScegliFile()) file_->setText(QString::fromStdString(logica_.Percorso));
    });
    // accept is virtual, so this connection ends up in the override below and its check.
    connect(tasti, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(tasti, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fixed at the natural size but not under 313 by 234: a hint of 280 by 260 gives 313 by 260.
    setFixedSize(sizeHint().expandedTo(QSize(313, 234)));
}

void ExportDlgView::accept()
{
    logica_.Percorso = file_->text().toStdString();
    // On a refusal the dialog stays open with the user's entries in place.
    if (logica_.Ok()) QDialog::accept();
}

} // namespace clinora::summaries
