/*
 * Builds the report list dialog and keeps its grid in step with the logic object, which holds the
 * data. Navigator buttons call the logic and then redraw through mostra; selecting a row or
 * editing a name in the grid goes the other way, into the logic. Since mostra changes the same
 * grid whose signals feed the logic, mostrando_ marks the redraw so that the handlers ignore it.
 */
#include "plugins/common/views/ReportoElencoDlgView.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace clinora::plugins {

ReportoElencoDlgView::ReportoElencoDlgView(TReportoElencoDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica)
{
    setWindowTitle(QStringLiteral("Elenco report"));
    auto* colonna = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    struct Voce
    {
        const char* testo;
        const char* suggerimento;
        std::function<void()> azione;
    };
    // The order is fixed: mostra enables entries 7 and 8 by index, and callers of navigatore(int)
    // count on the same positions.
    const Voce voci[9] = {
        {"|<", "Primo", [this] { logica_.Primo(); }},
        {"<", "Precedente", [this] { logica_.Precedente(); }},
        {">", "Successivo", [this] { logica_.Successivo(); }},
        {">|", "Ultimo", [this] { logica_.Ultimo(); }},
        {"+", "Inserisci", [this] { logica_.Inserisci(); }},
        {"-", "Cancella", [this] { logica_.Cancella(); }},
        {"^", "Modifica", [this] { logica_.Modifica(); }},
        {"\u2713", "Registra", [this] { logica_.Registra(); }},
        {"x", "Annulla", [this] { logica_.Annulla(); }},
    };
    for (int i = 0; i < 9; ++i) {
        navigatore_[i] = new QToolButton;
        navigatore_[i]->setText(QString::fromUtf8(voci[i].testo));
        navigatore_[i]->setToolTip(QString::fromUtf8(voci[i].suggerimento));
        // The action is copied into the closure because voci is a local array that is gone when
        // the constructor returns.
        connect(navigatore_[i], &QToolButton::clicked, this, [this, azione = voci[i].azione] {
            azione();
            mostra();
        });
        barra->addWidget(navigatore_[i]);
    }
    barra->addStretch(1);
    colonna->addLayout(barra);

    griglia_ = new QTableWidget(0, 2);
    griglia_->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Nome")});
    griglia_->horizontalHeader()->setStretchLastSection(true);
    griglia_->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia_->setSelectionMode(QAbstractItemView::SingleSelection);
    colonna->addWidget(griglia_, 1);

    auto* tasti = new QDialogButtonBox;
    tasti->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    colonna->addWidget(tasti);
    connect(tasti, &QDialogButtonBox::accepted, this, [this] {
        // The dialog closes only if Registra succeeds; otherwise it stays open with the entry as
        // it is.
        if (logica_.Registra()) accept();
    });

    connect(griglia_, &QTableWidget::currentCellChanged, this, [this](int riga, int, int, int) {
        // Row -1 means that no cell is current, as when the grid becomes empty, and there is
        // nothing to move to.
        if (mostrando_ || riga < 0) return;
        logica_.Vai(riga);
        mostra();
    });
    connect(griglia_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* voce) {
        if (mostrando_ || voce->column() != 1) return;
        // ImpostaNome takes no row, so the logic has to be moved to the edited row first.
        logica_.Vai(voce->row());
        logica_.ImpostaNome(voce->text().toStdString());
    });
    mostra();
    resize(420, 300);
}

void ReportoElencoDlgView::mostra()
{
    // Filling cells and setting the current one emit itemChanged and currentCellChanged. Without
    // this flag they would write back into the logic and call mostra again from within itself.
    mostrando_ = true;
    griglia_->setRowCount(logica_.Conta());
    for (int r = 0; r < logica_.Conta(); ++r) {
        // Tipo() takes no row: the same type is shown on each line. The grid owns the items and
        // deletes those that setItem replaces, so nothing is freed here.
        auto* tipo = new QTableWidgetItem(QString::fromStdString(logica_.Tipo()));
        tipo->setFlags(tipo->flags() & ~Qt::ItemIsEditable);
        griglia_->setItem(r, 0, tipo);
        griglia_->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(logica_.Nome(r))));
    }
    // With a negative position there is no current report, and the grid's selection is left alone.
    if (logica_.Corrente() >= 0) griglia_->setCurrentCell(logica_.Corrente(), 1);
    // Registra and Annulla make sense only while an edit is open.
    navigatore_[7]->setEnabled(logica_.InModifica());
    navigatore_[8]->setEnabled(logica_.InModifica());
    mostrando_ = false;
}

} // namespace clinora::plugins
