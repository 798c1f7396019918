// The background chooser's window over its logic's rows.
#include "imaging/acquire/views/SelectsfondoView.h"

#include "platform/ui/qt/FormView.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace clinora::imaging {

// Builds a table once from the logic's rows, in their order, so a table row number is also an
// index into Righe. The row in Riga is preselected if it exists, and accept writes the selected
// one back before closing. Cancelling does not go through accept, so Riga keeps its earlier value;
// esegui tells the caller which of the two happened.
SelectsfondoView::SelectsfondoView(TForm2& logic, QWidget* parent) : QDialog(parent), logic_(logic)
{
    setWindowTitle(TForm2::kCaption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(505, 427);

    griglia_ = new QTableWidget(static_cast<int>(logic.Righe.size()), 4, this);
    griglia_->setHorizontalHeaderLabels(
        {"", TForm2::kIntestazioni[0], TForm2::kIntestazioni[1], TForm2::kIntestazioni[2]});
    griglia_->verticalHeader()->hide();
    griglia_->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia_->setSelectionMode(QAbstractItemView::SingleSelection);
    griglia_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    griglia_->setWordWrap(true);
    QHeaderView* h = griglia_->horizontalHeader();
    h->setFixedHeight(20);
    h->setSectionResizeMode(QHeaderView::Interactive);
    // This must follow the call for all sections, which would otherwise make the narrow first
    // column resizable again.
    h->setSectionResizeMode(0, QHeaderView::Fixed);
    // The last column takes whatever width the others leave, so the picture column grows with the
    // window.
    h->setStretchLastSection(true);
    griglia_->setColumnWidth(0, 15);
    griglia_->setColumnWidth(1, 82);
    griglia_->setColumnWidth(2, 145);
    griglia_->setColumnWidth(3, TForm2::kLarghezzaImmagine);
    griglia_->verticalHeader()->setDefaultSectionSize(TForm2::kAltezzaRiga);
    for (int i = 0; i < griglia_->rowCount(); ++i) {
        const TForm2::RigaSfondo& r = logic.Righe[static_cast<std::size_t>(i)];
        griglia_->setItem(i, 0, new QTableWidgetItem);
        griglia_->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(r.File)));
        auto* info = new QTableWidgetItem(QString::fromStdString(r.Informazioni));
        info->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        griglia_->setItem(i, 2, info);
        griglia_->setItem(i, 3, new QTableWidgetItem);
        // The picture sits in a label laid over the cell, which the table then owns. A row without
        // a picture keeps just its empty item and can still be selected.
        if (!r.Immagine.isNull()) {
            auto* cella = new QLabel;
            cella->setAlignment(Qt::AlignCenter);
            cella->setPixmap(QPixmap::fromImage(r.Immagine));
            griglia_->setCellWidget(i, 3, cella);
        }
    }
    // An index outside the table, such as -1 or any index when there are no rows, leaves the
    // selection alone.
    if (logic.Riga >= 0 && logic.Riga < griglia_->rowCount()) griglia_->selectRow(logic.Riga);

    auto* bottoni = new QDialogButtonBox(this);
    bottoni->addButton("&Ok", QDialogButtonBox::AcceptRole);
    bottoni->addButton("&Annulla", QDialogButtonBox::RejectRole);
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(griglia_, 1);
    layout->addWidget(bottoni);
    ui::settleForm(this);
}

void SelectsfondoView::accept()
{
    const QList<QTableWidgetSelectionRange> scelte = griglia_->selectedRanges();
    // Single row selection means the first range is the chosen row, and its top is the index. With
    // nothing selected OK still closes the dialog, and Riga becomes -1, so the caller has to check
    // it even after a true result.
    logic_.Riga = scelte.isEmpty() ? -1 : scelte.first().topRow();
    QDialog::accept();
}

bool SelectsfondoView::esegui(TForm2& logic)
{
    // The view lives only for this call; the choice outlasts it because it is stored in the logic.
    SelectsfondoView view(logic, QApplication::activeWindow());
    return view.exec() == QDialog::Accepted;
}

} // namespace clinora::imaging
