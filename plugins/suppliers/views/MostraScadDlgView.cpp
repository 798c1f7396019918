/*
 * Puts a modal window over a TMostraScadDlg, whose Scadenze table supplies the grid's rows and
 * whose methods decide on and carry out the payment. Selecting a row moves the table's cursor and
 * the payment button works from that cursor, so grid and table have to stay on the same record.
 * The button's state is asked of the logic again after each move or payment. The logic is held by
 * reference and must outlive the window.
 */
#include "plugins/suppliers/views/MostraScadDlgView.h"

#include "platform/report/views/SummaryGrid.h"
#include "platform/ui/qt/FormView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::suppliers {

MostraScadDlgView::MostraScadDlgView(TMostraScadDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), griglia_(new report::SummaryGrid(this)),
      paga_(new QPushButton(QStringLiteral("&Metti in pagamento"), this))
{
    setWindowTitle(QString::fromUtf8(TMostraScadDlg::kCaption));
    auto* strato = new QVBoxLayout(this);
    griglia_->setObjectName(QStringLiteral("Griglia"));
    report::GridColumn importo("Importo");
    importo.text = [this](int pos) { return logica_.TestoImporto(pos); };
    importo.footer = report::Footer::Sum;
    importo.footerMask = "#,##";
    report::GridColumn pagata("Pagato", "Pagata");
    pagata.check = true;
    griglia_->setTable(&logica_.Scadenze, {{"Data"}, {"Descrizione"}, importo, pagata, {"Numero", "ID Ft."}});
    griglia_->setBands(
        {{"Estremi Documento", {"Data", "Descrizione"}}, {"Importi", {"Importo", "Pagato", "Numero"}}});
    strato->addWidget(griglia_, 1);
    auto* riga = new QHBoxLayout;
    riga->addStretch(1);
    paga_->setObjectName(QStringLiteral("Paga"));
    paga_->setToolTip(QStringLiteral("Effettua il pagamento della scadenza selezionata"));
    auto* esci = new QPushButton(QStringLiteral("&Esci"), this);
    esci->setObjectName(QStringLiteral("Esci"));
    riga->addWidget(paga_);
    riga->addWidget(esci);
    strato->addLayout(riga);
    resize(560, 320);

    griglia_->onCurrentPosChanged = [this](int pos) {
        // A negative position means no row is selected; the table's cursor then stays where it
        // was.
        if (pos >= 0) logica_.Scadenze.moveTo(pos);
        aggiornaPulsante();
    };
    QObject::connect(paga_, &QPushButton::clicked, this, [this] {
        logica_.MettiInPagamento();
        // The grid follows the table's own record after the payment, or selects nothing (-1) when
        // the table is empty.
        griglia_->setCurrentPos(logica_.Scadenze.isEmpty() ? -1 : logica_.Scadenze.recNo());
        aggiornaPulsante();
    });
    QObject::connect(esci, &QPushButton::clicked, this, &QDialog::accept);
    if (!logica_.Scadenze.isEmpty()) griglia_->setCurrentPos(logica_.Scadenze.recNo());
    aggiornaPulsante();
    ui::settleForm(this);
}

MostraScadDlgView::~MostraScadDlgView()
{
    // The grid is a child widget, deleted by the base class after this body, so it lets go of the
    // logic's table first.
    griglia_->setTable(nullptr, {});
}

void MostraScadDlgView::aggiornaPulsante()
{
    paga_->setEnabled(logica_.PagamentoPossibile());
}

bool MostraScadDlgView::esegui(TMostraScadDlg& logica)
{
    // True means closed with "&Esci", false closed another way such as the Escape key. It does not
    // tell whether a payment was made, since that happens at the click.
    MostraScadDlgView v(logica);
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::suppliers
