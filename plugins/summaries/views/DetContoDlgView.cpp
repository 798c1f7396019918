/*
 * Builds two read-out dialogs, each a grid over a table held by its logic object, with one closing
 * button. Both constructors get the grid and button from griglia(), then name the columns, set a
 * starting size and finish with ui::settleForm(). The static esegui() functions hand the logic to
 * ui::runModal(), which is told the view class to use; no choice is written back to the logic
 * here.
 */
#include "plugins/summaries/views/DetContoDlgView.h"

#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::summaries {

namespace {

// The grid filling the dialog and one closing button under it.
report::SummaryGrid* griglia(QDialog* dialogo, const char* esci)
{
    // Creating the layout with the dialog as parent installs it there, so the grid and the button
    // become the dialog's children and are deleted with it. The pointer returned is not an owner.
    auto* colonna = new QVBoxLayout(dialogo);
    auto* g = new report::SummaryGrid;
    colonna->addWidget(g, 1);
    auto* riga = new QHBoxLayout;
    auto* chiudi = new QPushButton(QString::fromUtf8(esci));
    chiudi->setDefault(true);
    // The button ends the dialog as accepted, while closing it from the window frame counts as
    // rejected, so the two results differ although nothing is edited.
    QObject::connect(chiudi, &QPushButton::clicked, dialogo, &QDialog::accept);
    riga->addStretch(1);
    riga->addWidget(chiudi);
    colonna->addLayout(riga);
    return g;
}

} // namespace

DetContoDlgView::DetContoDlgView(TDetContoDlg& dlg, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setWindowTitle(QString::fromStdString(dlg.Caption()));
    dxDBGrid1 = griglia(this, "&Esci");
    report::GridColumn descrizione("Descrizione");
    descrizione.width = ui::charactersWidth(this, 30);
    dxDBGrid1->setTable(&dlg.dxMemData1, {{"Data"},
                                          descrizione,
                                          {"EntrataVis", "Entrata"},
                                          {"UscitaVis", "Uscita"},
                                          {"CB", "Cassa/Banca"},
                                          {"Cognome"},
                                          {"Nome"},
                                          {"nFile", "File"},
                                          {"Valuta"}});
    resize(637, 482);
    ui::settleForm(this);
}

bool DetContoDlgView::esegui(TDetContoDlg& dlg)
{
    return ui::runModal<DetContoDlgView>(dlg);
}

ContiFuoriRedditoDlgView::ContiFuoriRedditoDlgView(TContiFuoriRedditoDlg& dlg, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Conti Fuori Reddito"));
    dxDBGrid1 = griglia(this, "Esci");
    // Marks a column to be summed in the footer; only the two amount columns go through it.
    const auto somma = [](const char* campo) {
        report::GridColumn c(campo);
        c.footer = report::Footer::Sum;
        return c;
    };
    dxDBGrid1->setTable(&dlg.lista,
                        {{"Sigla"}, {"Descrizione"}, somma("Incassi"), somma("Pagamenti"), {"Valuta"}});
    resize(560, 300);
    ui::settleForm(this);
}

bool ContiFuoriRedditoDlgView::esegui(TContiFuoriRedditoDlg& dlg)
{
    return ui::runModal<ContiFuoriRedditoDlgView>(dlg);
}

} // namespace clinora::summaries
