/*
 * Shows the economic statistics of clinical services as a bar chart, chosen by type, year and
 * price kind. Each control writes its choice into the logic and then calls `Esegui`, which runs
 * `Avvia`: the logic fills its table, and the chart is rebuilt from that table. The controls get
 * their initial values before their signals are connected, so building the window computes nothing
 * and shows an empty chart until the first run.
 */
#include "plugins/summaries/views/StatTipologieFrmView.h"

#include "platform/report/views/BarChart.h"
#include "platform/report/views/QtDate.h"
#include "platform/ui/qt/FormView.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::summaries {

namespace {

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// The logic starts from the current year, and its list of years fills the combo below.
StatTipologieFrmView::StatTipologieFrmView(const TAmbienteRiepilogo& ambiente, QWidget* parent)
    : TRiepForm(ambiente, parent), logica_(QDate::currentDate().year())
{
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    auto* striscia =
        new QLabel(QStringLiteral("I dati economici di queste statistiche sono estratti dai prezzi "
                                  "inseriti in cartella clinica per ogni prestazione"));
    striscia->setWordWrap(true);
    striscia->setAutoFillBackground(true);
    striscia->setMargin(4);
    QPalette p = striscia->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
    striscia->setPalette(p);
    colonna->addWidget(striscia);

    auto* pannello = new QHBoxLayout;
    pannello->setContentsMargins(6, 4, 6, 4);
    auto* tipo = new QVBoxLayout;
    ComboBoxTipo = new QComboBox;
    for (const std::string& voce : TStatTipologieFrm::VociTipo())
        ComboBoxTipo->addItem(qs(voce));
    auto* etichettaTipo = new QLabel(QStringLiteral("Statistiche economiche per"));
    etichettaTipo->setBuddy(ComboBoxTipo);
    tipo->addWidget(etichettaTipo);
    tipo->addWidget(ComboBoxTipo);
    pannello->addLayout(tipo);

    auto* anno = new QVBoxLayout;
    ComboBoxAnno = new QComboBox;
    ComboBoxAnno->setEditable(true);
    // A typed year is used without being added to the list, even when Enter is pressed.
    ComboBoxAnno->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& voce : logica_.VociAnno)
        ComboBoxAnno->addItem(qs(voce));
    // Selects the second entry of the list; the handler isn't connected yet, so this doesn't reach
    // `CambiaAnno`.
    ComboBoxAnno->setCurrentIndex(1);
    auto* etichettaAnno = new QLabel(QStringLiteral("Prestazioni effettuate l'anno"));
    etichettaAnno->setBuddy(ComboBoxAnno);
    anno->addWidget(etichettaAnno);
    anno->addWidget(ComboBoxAnno);
    pannello->addLayout(anno);

    auto* prezzi = new QGroupBox;
    auto* righePrezzi = new QHBoxLayout(prezzi);
    auto* gruppo = new QButtonGroup(this);
    RGPrezzi[0] = new QRadioButton(QStringLiteral("Prezzi di listino"));
    RGPrezzi[1] = new QRadioButton(QStringLiteral("Prezzi scontati"));
    for (int i = 0; i < 2; ++i) {
        // The button's id is its position in `RGPrezzi`: 0 for list prices, 1 for discounted ones.
        // The same number goes to the logic.
        gruppo->addButton(RGPrezzi[i], i);
        righePrezzi->addWidget(RGPrezzi[i]);
    }
    RGPrezzi[0]->setChecked(true);
    pannello->addWidget(prezzi);

    SpeedButton1 = new QToolButton;
    SpeedButton1->setText(QStringLiteral("Stampa grafico"));
    SpeedButton2 = new QToolButton;
    SpeedButton2->setText(QStringLiteral("Cambia tipologia"));
    pannello->addWidget(SpeedButton1, 0, Qt::AlignBottom);
    pannello->addStretch(1);
    pannello->addWidget(SpeedButton2, 0, Qt::AlignBottom);
    colonna->addLayout(pannello);

    DBChart1 = new QChartView;
    DBChart1->setRenderHint(QPainter::Antialiasing);
    colonna->addWidget(DBChart1, 1);

    connect(ComboBoxTipo, &QComboBox::currentIndexChanged, this, [this](int i) {
        logica_.ComboBoxTipo = i;
        Esegui();
    });
    // The signal comes both from picking an entry and from each key typed: entering "2019" passes
    // "2", "20", "201" and "2019". `CambiaAnno` decides which texts call for a new computation.
    connect(ComboBoxAnno, &QComboBox::editTextChanged, this, [this](const QString& testo) {
        if (logica_.CambiaAnno(testo.toStdString())) Esegui();
    });
    connect(gruppo, &QButtonGroup::idClicked, this, [this](int i) {
        // `idClicked` is also sent for a click on the button already selected, which would repeat
        // the same computation.
        if (logica_.RGPrezzi == i) return;
        logica_.RGPrezzi = i;
        Esegui();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { StampaGrafico(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { CambiaTipologia(); });

    // Done while the window is being built, so the period window's currency settings are in the
    // converter before the first `Avvia` uses it.
    AssociaConvertitore(&EuroFieldCvt1);
    disegna();
    ui::settleForm(this);
}

StatTipologieFrmView::~StatTipologieFrmView() = default;

void StatTipologieFrmView::Avvia()
{
    // The table must be filled before drawing, because `disegna` reads nothing else than the
    // logic's titles and rows. If this call throws, the old chart and status text stay.
    logica_.Avvia(Sessione(), DatiGen().Archivi(), DatiGen().IniSetup, EuroFieldCvt1);
    disegna();
    // The logic's own message has priority; when it is empty, the status bar shows the period
    // window's text.
    ui::current().setStatus(ui::StatusField::Message,
                            logica_.TestoStato.empty() ? DatiGen().TestoStato() : logica_.TestoStato);
}

QChart* StatTipologieFrmView::grafico() const
{
    return DBChart1->chart();
}

// Rebuilds the whole chart from the logic's table, one bar per row in table order. With no rows it
// gives a chart without bars, as at the window's opening.
void StatTipologieFrmView::disegna()
{
    report::BarChartDesc desc;
    // The second title goes on a line of its own: "A" and "B" give "A<br>B", while an empty second
    // title gives just "A", with no blank line.
    desc.title = logica_.Titolo1 + (logica_.Titolo2.empty() ? "" : "<br>" + logica_.Titolo2);
    desc.colourEachBar = true;
    desc.marks = report::BarChartDesc::Marks::Percent;
    desc.legend = false;
    report::BarSeries serie;
    serie.name = "Importo";
    report::MemTable& t = logica_.dxMemData1;
    for (int i = 0; i < t.recordCount(); ++i) {
        desc.categories.push_back(t.textAt(i, t.fieldIndex("Nome")));
        const report::Value v = t.valueAt(i, t.fieldIndex("Importo"));
        const auto* m = std::get_if<report::Money>(&v);
        // A row whose amount isn't a Money value still adds a 0.0, so the values stay aligned with
        // the category names: skipping it would shift every later bar under the wrong name.
        serie.values.push_back(m ? m->toDouble() : 0.0);
    }
    desc.series.push_back(std::move(serie));
    report::ShowChart(*DBChart1, report::MakeBarChart(desc));
}

void StatTipologieFrmView::StampaGrafico()
{
    // The namespace is needed: inside the class the plain name finds this method, which hides the
    // free function. It prints the chart now on display, without computing it again.
    summaries::StampaGrafico(*grafico(), "Statististiche economiche cliniche", ui::Owner{window()}, stampa);
}

// Works on the ticked archives as of today's date. The statistics run again only when the change
// reports success, so otherwise the chart stays as it was.
void StatTipologieFrmView::CambiaTipologia()
{
    if (TStatTipologieFrm::CambiaTipologia(Sessione(), DatiGen().Archivi(), DatiGen().IniSetup,
                                           report::fromQDate(QDate::currentDate()), ui::Owner{window()}))
        Esegui();
}

} // namespace clinora::summaries
