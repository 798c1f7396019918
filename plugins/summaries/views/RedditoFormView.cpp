/*
 * Shows a year's income as three figures and as cost and revenue lists, with a chart beside each
 * list. logica_ owns the lists and the totals; the grids are bound to the lists once, while
 * disegna copies the values into new charts and labels, so it must run again after the data
 * changes. Avvia does this in order: compute, draw, then set the status text. A change of year
 * reaches Esegui only if logica_ accepts the typed text.
 */
#include "plugins/summaries/views/RedditoFormView.h"

#include "platform/report/views/BarChart.h"
#include "platform/ui/Ui.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::summaries {

namespace {

QLabel* cifra(const QColor& colore)
{
    auto* l = new QLabel;
    QFont f = l->font();
    f.setBold(true);
    // Scales the default size, so a 10 point font becomes 13 point.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colore);
    l->setPalette(p);
    return l;
}

// The grid is bound to the list by address, so the list must be a lasting object such as the
// members of logica_.
report::SummaryGrid* griglia(report::MemTable& lista, const char* titoloImporto)
{
    auto* g = new report::SummaryGrid;
    report::GridColumn dettaglio("Dettaglio", "D");
    dettaglio.width = 20;
    report::GridColumn importo("Importo", titoloImporto); // in the display currency already
    g->setTable(&lista, {dettaglio, {"Sigla"}, {"Descrizione"}, importo});
    return g;
}

} // namespace

// logica_ receives EuroFieldCvt1, which is declared ahead of it in the class and so is already
// built. The starting year is the current one.
RedditoFormView::RedditoFormView(const TAmbienteRiepilogo& ambiente, QWidget* parent)
    : TRiepForm(ambiente, parent),
      logica_(ambiente.DatiGen.IniSetup, EuroFieldCvt1, QDate::currentDate().year())
{
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(6, 4, 6, 4);
    ComboBoxAnno = new QComboBox;
    ComboBoxAnno->setEditable(true);
    // A year typed by hand is used but not added to the list.
    ComboBoxAnno->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& voce : logica_.VociAnno)
        ComboBoxAnno->addItem(QString::fromStdString(voce));
    ComboBoxAnno->setCurrentIndex(0);
    auto* anno = new QLabel(QStringLiteral("Anno"));
    anno->setBuddy(ComboBoxAnno);
    SpeedButton1 = new QToolButton;
    SpeedButton1->setText(QStringLiteral("Conti fuori reddito"));
    ComboBoxReport = new QComboBox;
    ComboBoxReport->setToolTip(QStringLiteral("Report di stampa"));
    barra->addWidget(anno);
    barra->addWidget(ComboBoxAnno);
    barra->addWidget(SpeedButton1);
    barra->addStretch(1);
    barra->addWidget(ComboBoxReport);
    colonna->addLayout(barra);

    auto* cifre = new QHBoxLayout;
    cifre->setContentsMargins(6, 0, 6, 4);
    LabelReddito = cifra(Qt::black);
    LabelRicavi = cifra(QColor(0, 128, 0));
    LabelCosti = cifra(Qt::red);
    for (QLabel* l : {LabelReddito, LabelRicavi, LabelCosti})
        cifre->addWidget(l);
    cifre->addStretch(1);
    colonna->addLayout(cifre);

    // Half the primary screen's width for the charts, or 683 pixels (1366 / 2) when there is no
    // screen.
    const int meta =
        (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size().width() : 1366) / 2;
    // The chart view is returned through the reference, which sets the member that disegna uses
    // later. The layout gives the chart and the grid to the group box as children.
    const auto pannello = [&](const char* titolo, QChartView*& grafico, report::SummaryGrid* g) {
        auto* riquadro = new QGroupBox(QString::fromUtf8(titolo));
        auto* riga = new QHBoxLayout(riquadro);
        grafico = new QChartView;
        grafico->setFixedWidth(meta);
        riga->addWidget(grafico);
        riga->addWidget(g, 1);
        return riquadro;
    };
    GrigliaCosti = griglia(logica_.ListaCosti, "Pagamenti");
    GrigliaRicavi = griglia(logica_.ListaRicavi, "Incassi");
    auto* divisore = new QSplitter(Qt::Vertical);
    divisore->addWidget(pannello("Costi", GraficoCosti, GrigliaCosti));
    divisore->addWidget(pannello("Ricavi", GraficoRicavi, GrigliaRicavi));
    colonna->addWidget(divisore, 1);

    AssociaConvertitore(&EuroFieldCvt1);
    Griglia1 = GrigliaCosti;
    TitoloGriglia1 = "Costi";
    Griglia2 = GrigliaRicavi;
    TitoloGriglia2 = "Ricavi";
    Report = &frReport1;
    // The report takes revenues first and costs second, the reverse of the grids above.
    DatiReport1 = &logica_.ListaRicavi;
    DatiReport2 = &logica_.ListaCosti;
    ElencaReport(frReport1.Tipo, ComboBoxReport);
    CaricaReport(ComboBoxReport->currentIndex());
    connect(ComboBoxReport, &QComboBox::currentIndexChanged, this, [this](int i) { CaricaReport(i); });

    // This signal fires for a choice from the list and for each edit of the text, so retyping 2023
    // as 2024 also passes through 202. CambiaAnno's result decides whether a run follows.
    connect(ComboBoxAnno, &QComboBox::editTextChanged, this, [this](const QString& testo) {
        if (logica_.CambiaAnno(testo.toStdString())) Esegui();
    });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { logica_.ContiFuoriReddito(ui::Owner{window()}); });
    // The position passed in is ignored; Dettaglio reads the grid's current row itself.
    GrigliaCosti->onRowActivated = [this](int) { Dettaglio(true); };
    GrigliaRicavi->onRowActivated = [this](int) { Dettaglio(false); };
    // Gives the charts and captions a first drawing before Avvia has run.
    disegna();
}

RedditoFormView::~RedditoFormView() = default;

void RedditoFormView::Dettaglio(bool costi)
{
    report::SummaryGrid* g = costi ? GrigliaCosti : GrigliaRicavi;
    const int riga = g->currentPos();
    // No current row, as in an empty grid, means there is no detail to open.
    if (riga < 0) return;
    logica_.Dettaglio(costi, riga, Sessione(), DatiGen().Archivi(), ui::Owner{window()});
}

void RedditoFormView::disegna()
{
    const auto grafico = [](QChartView* vista, report::MemTable& lista) {
        report::BarChartDesc desc;
        desc.horizontal = true;
        desc.colourEachBar = true;
        desc.marks = report::BarChartDesc::Marks::Percent;
        report::BarSeries serie{"Importo", {}, {}};
        for (int i = 0; i < lista.recordCount(); ++i) {
            desc.categories.push_back(lista.textAt(i, lista.fieldIndex("Descrizione")));
            const report::Value v = lista.valueAt(i, lista.fieldIndex("Importo"));
            const auto* m = std::get_if<report::Money>(&v);
            // A value that is not Money counts as 0.0 instead of being skipped, which keeps the
            // values in step with the categories: the third bar must belong to the third name.
            serie.values.push_back(m ? m->toDouble() : 0.0);
        }
        desc.series.push_back(std::move(serie));
        auto chart = report::MakeBarChart(desc);
        chart->legend()->setAlignment(Qt::AlignTop);
        report::ShowChart(*vista, std::move(chart));
    };
    grafico(GraficoCosti, logica_.ListaCosti);
    grafico(GraficoRicavi, logica_.ListaRicavi);
    report::MemTable& totali = logica_.dxMemData1;
    const auto testo = [&](const char* campo) {
        // Without a totals row the labels show their caption alone, such as "Reddito ".
        if (totali.recordCount() == 0) return QString();
        // money and text are called without a row number, so the table is moved to its first
        // record beforehand.
        totali.first();
        return QString::fromStdString(EuroFieldCvt1.Testo(totali.money(campo), totali.text("Valuta")));
    };
    LabelReddito->setText(QStringLiteral("Reddito ") + testo("Reddito"));
    LabelRicavi->setText(QStringLiteral("Ricavi ") + testo("Ricavi"));
    LabelCosti->setText(QStringLiteral("Costi ") + testo("Costi"));
}

void RedditoFormView::Avvia()
{
    logica_.Avvia(Sessione(), DatiGen().Archivi(), TRedditoForm::LeggiOpzioni());
    disegna();
    // The logic's own message comes first; if it is empty, the period window's status text is
    // shown.
    ui::current().setStatus(ui::StatusField::Message,
                            logica_.TestoStato.empty() ? DatiGen().TestoStato() : logica_.TestoStato);
}

} // namespace clinora::summaries
