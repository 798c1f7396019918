/*
 * Shows the invoices grouped by name over the memory table that logica_ fills, and keeps the grid
 * in step with the controls above it. Avvia hands the session, the archives and the period to
 * logica_, then applies the expansion and sets the status text. The choice of suppliers is stored
 * in logica_ before a new run, while "Espandi" acts on the view alone. The delegate of the balance
 * column asks Segnato which cells to draw by hand. The grid's layout is read in the constructor
 * and saved in the destructor.
 */
#include "plugins/summaries/views/FatturePagamentiFormView.h"

#include "platform/registry/Registry.h"
#include "platform/ui/Ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace clinora::summaries {

namespace {

const std::string kChiaveGriglia = std::string(kChiaveRiepiloghi) + "\\grid\\" + kGrigliaAnagrafiche;

// The balance footers that are not nought: white behind the bold text, a marker before it.
class SaldoDelegate : public QStyledItemDelegate
{
public:
    SaldoDelegate(const FatturePagamentiFormView& vista, QObject* parent)
        : QStyledItemDelegate(parent), vista_(vista)
    {
    }
    // A marked cell is painted by hand from background to text, so the base class's selection and
    // focus drawing does not appear on it.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!vista_.Segnato(index)) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        p->save();
        p->fillRect(option.rect, Qt::white);
        // The marker's side is half the row height but at least 6: a height of 20 gives 10, a
        // height of 10 gives 6 rather than 5.
        const int lato = std::max(6, option.rect.height() / 2);
        const QRect segno(option.rect.left() + 3, option.rect.center().y() - lato / 2, lato, lato);
        QPainterPath freccia;
        freccia.moveTo(segno.topLeft());
        freccia.lineTo(segno.right(), segno.center().y());
        freccia.lineTo(segno.bottomLeft());
        freccia.closeSubpath();
        p->fillPath(freccia, QColor(Qt::red));
        QFont grassetto = option.font;
        grassetto.setBold(true);
        p->setFont(grassetto);
        p->setPen(Qt::black);
        // The text area starts lato + 6 pixels in: with a side of 10 the marker covers pixels 3 to
        // 12 and the text area begins at 16.
        p->drawText(option.rect.adjusted(segno.width() + 6, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                    index.data().toString());
        p->restore();
    }

private:
    const FatturePagamentiFormView& vista_;
};

} // namespace

// EuroFieldCvt1 is declared before logica_ in the class and is therefore built first, ready to be
// passed to it here.
FatturePagamentiFormView::FatturePagamentiFormView(const TAmbienteRiepilogo& ambiente, QWidget* parent)
    : TRiepForm(ambiente, parent), logica_(EuroFieldCvt1)
{
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(6, 4, 6, 4);
    CheckBox1 = new QCheckBox(QStringLiteral("Espandi"));
    RadioButtonC = new QRadioButton(QStringLiteral("Clienti"));
    RadioButtonF = new QRadioButton(QStringLiteral("Fornitori"));
    RadioButtonC->setChecked(true);
    barra->addWidget(CheckBox1);
    barra->addWidget(RadioButtonC);
    barra->addWidget(RadioButtonF);
    barra->addStretch(1);
    colonna->addLayout(barra);

    dxDBGrid1 = new report::SummaryGrid;
    const auto importo = [](const char* campo, const char* titolo, const char* piede) {
        report::GridColumn c(campo, titolo);
        c.footer = report::Footer::Sum;
        c.groupFooterMask = piede;
        c.footerMask = TFatturePagamentiForm::kPiedeTotale;
        return c;
    };
    // Not shown as a column, but it must stay in the list because the grouping below is by this
    // field.
    report::GridColumn cognome("Cognome");
    cognome.visible = false;
    report::GridColumn pagata("Pagata");
    pagata.check = true;
    dxDBGrid1->setTable(&logica_.dxMemData1,
                        {cognome,
                         {"Data"},
                         {"Numero"},
                         importo("FatturatoVis", "Fatturato", TFatturePagamentiForm::kPiedeFatturato),
                         importo("PagatoVis", "Pagato", TFatturePagamentiForm::kPiedePagato),
                         importo("Saldo", "Saldo", TFatturePagamentiForm::kPiedeSaldo),
                         pagata,
                         {"nFile", "File"}});
    dxDBGrid1->setGroupBy({"Cognome"});
    dxDBGrid1->setGroupPanelVisible(true);
    // 15977833 is 0xF3CD69 with blue in the high byte, so red is 0x69, green 0xCD and blue 0xF3.
    dxDBGrid1->setGroupColour(QColor(0x69, 0xCD, 0xF3)); // 15977833 as the old colour number
    dxDBGrid1->view().setItemDelegateForColumn(dxDBGrid1->model().columnOf("Saldo"),
                                               new SaldoDelegate(*this, dxDBGrid1));
    dxDBGrid1->restoreLayout(registry::Registry(registry::Hive::CurrentUser), kChiaveGriglia);
    colonna->addWidget(dxDBGrid1, 1);

    AssociaConvertitore(&EuroFieldCvt1);
    Griglia1 = dxDBGrid1;
    TitoloGriglia1 = "Riepilogo per anagrafica";

    // The radio buttons exclude each other, so this one toggles once whichever is clicked;
    // connecting both would run the summary twice. RadioButtonC was checked before this
    // connection, so building the window starts no run.
    connect(RadioButtonF, &QRadioButton::toggled, this, [this](bool fornitori) {
        logica_.Fornitori = fornitori;
        Esegui();
    });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { espandi(); });
}

FatturePagamentiFormView::~FatturePagamentiFormView()
{
    registry::Registry utente(registry::Hive::CurrentUser);
    (void)dxDBGrid1->saveLayout(utente, kChiaveGriglia); // a layout that cannot be kept is no loss
}

// Column and node kind are tested before the text, so SegnaSaldo judges just the balance in a
// group's footer, as the grid displays it.
bool FatturePagamentiFormView::Segnato(const QModelIndex& index) const
{
    const auto& model = dxDBGrid1->model();
    return index.isValid() && index.column() == model.columnOf("Saldo") &&
           model.kind(index) == report::SummaryGridModel::NodeKind::GroupFooter &&
           TFatturePagamentiForm::SegnaSaldo(index.data().toString().toStdString());
}

void FatturePagamentiFormView::espandi()
{
    if (CheckBox1->isChecked())
        dxDBGrid1->view().expandAll();
    else
        dxDBGrid1->view().collapseAll();
}

void FatturePagamentiFormView::Avvia()
{
    logica_.Avvia(Sessione(), DatiGen().Archivi(), DatiGen().Inizio(), DatiGen().Fine());
    // Applied after the run, so that the check box also governs the groups just filled in.
    espandi();
    ui::current().setStatus(ui::StatusField::Message,
                            logica_.TestoStato.empty() ? DatiGen().TestoStato() : logica_.TestoStato);
}

} // namespace clinora::summaries
