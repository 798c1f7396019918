// The zone names dialog.
#include "tools/zones/views/NomiZoneView.h"

#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace clinora::zones {

namespace {

// Lays out the name fields of a TOKBottomDlg1 as rows of narrow boxes and hands the texts back on
// OK. The row ends in kFineRighe drive the layout, while the index of a field is the same in the
// view and in the logic. The dialog filters the events of its fields to colour the focused one. It
// closes on OK only if the logic accepts the names.
constexpr int kLarghezzaCampo = 21;

} // namespace

NomiZoneView::NomiZoneView(TOKBottomDlg1& dlg, QWidget* parent) : QDialog(parent), dlg_(dlg)
{
    setWindowTitle(QString::fromUtf8(kCaptionNomi));
    auto* colonna = new QVBoxLayout(this);
    // Each row is centred, split into its two halves of the mouth (the three areas stand alone).
    std::size_t inizio = 0;
    // Each entry is the index just past the row's last field, and so also the start of the next
    // row.
    for (const std::size_t fine : kFineRighe) {
        auto* riga = new QHBoxLayout;
        riga->setSpacing(1);
        riga->addStretch(1);
        // A row from 0 to 16 is split before field 8. For a row of three, meta equals fine, which
        // the loop never reaches, so no gap is added.
        const std::size_t meta = fine - inizio == 3 ? fine : inizio + (fine - inizio) / 2;
        for (std::size_t i = inizio; i < fine; ++i) {
            if (i == meta && meta != fine) riga->addSpacing(8);
            auto* campo = new QLineEdit(QString::fromStdString(dlg.Edit[i]), this);
            campo->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
            campo->setFixedWidth(kLarghezzaCampo);
            campo->setMaxLength(static_cast<int>(kMaxNome));
            campo->setAlignment(Qt::AlignCenter);
            campo->setAutoFillBackground(true);
            campo->installEventFilter(this);
            riga->addWidget(campo);
            Edit[i] = campo;
        }
        riga->addStretch(1);
        colonna->addLayout(riga);
        inizio = fine;
    }
    colonna->addStretch(1);
    colonna->addWidget(ui::okCancelButtons(this));
    resize(429, 214);
    ui::settleForm(this);
}

bool NomiZoneView::eventFilter(QObject* o, QEvent* e)
{
    if (auto* campo = qobject_cast<QLineEdit*>(o);
        campo && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        QPalette p = campo->palette();
        // On leaving, the field takes the dialog's own base colour, as its own palette still holds
        // the yellow.
        p.setColor(QPalette::Base,
                   e->type() == QEvent::FocusIn ? QColor(Qt::yellow) : palette().color(QPalette::Base));
        campo->setPalette(p);
    }
    // The event is passed on, so the field still does its normal focus handling.
    return QDialog::eventFilter(o, e);
}

void NomiZoneView::accept()
{
    // All names are copied before the check, so after a refusal the logic already holds the
    // rejected texts.
    for (std::size_t i = 0; i < Edit.size(); ++i)
        dlg_.Edit[i] = Edit[i]->text().toStdString();
    if (dlg_.OKBtnClick()) QDialog::accept();
}

bool NomiZoneView::esegui(TOKBottomDlg1& dlg)
{
    return ui::runModal<NomiZoneView>(dlg);
}

} // namespace clinora::zones
