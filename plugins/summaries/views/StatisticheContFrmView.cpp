/*
 * Fills the two choice boxes and draws the table held by logica_ as a chart with three bars per
 * row. A change in either box stores the chosen position in logica_ and calls Esegui. Avvia has
 * logica_ compute from the session and the archives, then disegna builds a new chart from the
 * result. Since disegna reads only what logica_ already holds, it has to come after the
 * computation.
 */
#include "plugins/summaries/views/StatisticheContFrmView.h"

#include "platform/report/views/BarChart.h"
#include "platform/ui/qt/FormView.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::summaries {

StatisticheContFrmView::StatisticheContFrmView(const TAmbienteRiepilogo& ambiente, QWidget* parent)
    : TRiepForm(ambiente, parent), logica_(QDate::currentDate().year())
{
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    auto* striscia = new QHBoxLayout;
    striscia->setContentsMargins(6, 4, 6, 4);
    ComboBox1 = new QComboBox;
    // Both boxes are filled before the signals are connected: the first item added to an empty box
    // changes its index, and that must not start a run.
    for (const std::string& voce : TStatisticheContFrm::Scelte())
        ComboBox1->addItem(QString::fromStdString(voce));
    ComboBoxAnno = new QComboBox;
    for (const std::string& voce : logica_.VociAnno)
        ComboBoxAnno->addItem(QString::fromStdString(voce));
    SpeedButton1 = new QToolButton;
    SpeedButton1->setText(QStringLiteral("Stampa grafico"));
    striscia->addWidget(ComboBox1);
    striscia->addWidget(ComboBoxAnno);
    striscia->addWidget(SpeedButton1);
    striscia->addStretch(1);
    colonna->addLayout(striscia);

    DBChart1 = new QChartView;
    DBChart1->setRenderHint(QPainter::Antialiasing);
    colonna->addWidget(DBChart1, 1);

    // logica_ gets the position, not the text, so the items must stay in the order of Scelte() and
    // VociAnno.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
        logica_.ComboBox1 = i;
        Esegui();
    });
    connect(ComboBoxAnno, &QComboBox::currentIndexChanged, this, [this](int i) {
        logica_.ComboBoxAnno = i;
        Esegui();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { StampaGrafico(); });

    AssociaConvertitore(&EuroFieldCvt1);
    // Draws logica_ as constructed, so the view has a titled chart before the first Avvia.
    disegna();
    ui::settleForm(this);
}

StatisticheContFrmView::~StatisticheContFrmView() = default;

void StatisticheContFrmView::Avvia()
{
    logica_.Avvia(Sessione(), DatiGen().Archivi(), EuroFieldCvt1);
    disegna();
    ui::current().setStatus(ui::StatusField::Message,
                            logica_.TestoStato.empty() ? DatiGen().TestoStato() : logica_.TestoStato);
}

QChart* StatisticheContFrmView::grafico() const
{
    return DBChart1->chart();
}

void StatisticheContFrmView::disegna()
{
    report::BarChartDesc desc;
    desc.title = logica_.Titolo;
    desc.horizontal = true;
    desc.marks = report::BarChartDesc::Marks::Value;
    report::MemTable& t = logica_.dxMemDataFatt;
    report::BarSeries clienti{logica_.TitoloClienti, QColor(Qt::green), {}};
    report::BarSeries fornitori{logica_.TitoloFornitori, QColor(Qt::red), {}};
    report::BarSeries saldo{"Saldo", QColor(Qt::yellow), {}};
    // A cell that holds no Money counts as 0.0 instead of being skipped, which keeps the bars
    // lined up with their months.
    const auto denaro = [&](int riga, const char* campo) {
        const report::Value v = t.valueAt(riga, t.fieldIndex(campo));
        const auto* m = std::get_if<report::Money>(&v);
        return m ? m->toDouble() : 0.0;
    };
    for (int i = 0; i < t.recordCount(); ++i) {
        desc.categories.push_back(t.textAt(i, t.fieldIndex("Mese")));
        clienti.values.push_back(denaro(i, "Clienti"));
        fornitori.values.push_back(denaro(i, "Fornitori"));
        saldo.values.push_back(logica_.Saldo(i).toDouble());
    }
    desc.series = {std::move(clienti), std::move(fornitori), std::move(saldo)};
    report::ShowChart(*DBChart1, report::MakeBarChart(desc));
}

void StatisticheContFrmView::StampaGrafico()
{
    // The namespace is needed: the bare name would find this method, which takes no arguments.
    summaries::StampaGrafico(*grafico(), "Statistiche mensili", ui::Owner{window()}, stampa);
}

} // namespace clinora::summaries
