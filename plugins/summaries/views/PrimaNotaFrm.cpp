/*
 * Lays out the journal and balances window over nota_, which holds the two tables that the grids,
 * the chart and the printed report read. The constructor builds the widgets, binds the grids to
 * those tables and fills the lists before it connects the choices to Esegui, so setting up does
 * not start a run. Avvia copies the controls into nota_, runs it and redraws the chart. The grid
 * layout and the "Attiva Riporti" choice are read from the registry at construction and written
 * back by the destructor.
 */
#include "plugins/summaries/views/PrimaNotaFrm.h"

#include "platform/registry/Registry.h"
#include "platform/report/views/BarChart.h"
#include "platform/report/views/SummaryGrid.h"
#include "plugins/summaries/SaldiIniziali.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace clinora::summaries {

// nota_ receives convertitore_, so the converter must stay declared before it in the class:
// members are built in declaration order, whatever the order written here.
TFormPrimaNota::TFormPrimaNota(const TAmbienteRiepilogo& ambiente, QWidget* parent)
    : TRiepForm(ambiente, parent), nota_(Sessione(), DatiGen(), convertitore_),
      griglia_(new report::SummaryGrid), grigliaSaldi_(new report::SummaryGrid), comboConti_(new QComboBox),
      comboReport_(new QComboBox), titoloSaldi_(new QLabel("Saldi Cassa e Banche")), grafico_(new QChartView)
{
    nota_.owner = {this};
    AssociaConvertitore(&convertitore_);
    Griglia1 = griglia_;
    TitoloGriglia1 = "Prima nota";
    Griglia2 = grigliaSaldi_;
    TitoloGriglia2 = "Saldi";

    const char* testi[6] = {"Raggruppa",     "Clienti",           "Fornitori",
                            "Mov. generali", "Escludi giroconti", "Attiva Riporti"};
    for (int i = 0; i < 6; ++i)
        caselle_[i] = new QCheckBox(testi[i]);
    // "Raggruppa" (0) and "Escludi giroconti" (4) start unticked. The stored setting may still
    // change box 5 further down.
    for (int i : {1, 2, 3, 5})
        caselle_[i]->setChecked(true);
    caselle_[5]->setToolTip("Considera i riporti del periodo precedente");

    auto* colonna = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    barra->addWidget(caselle_[0]);
    auto* tipi = new QGridLayout;
    tipi->addWidget(caselle_[1], 0, 0);
    tipi->addWidget(caselle_[2], 1, 0);
    tipi->addWidget(caselle_[3], 0, 1);
    tipi->addWidget(caselle_[4], 1, 1);
    barra->addLayout(tipi);
    barra->addWidget(new QLabel("Filtro"));
    barra->addWidget(comboConti_);
    barra->addStretch(1);
    comboReport_->setToolTip("Report di stampa");
    barra->addWidget(comboReport_);
    colonna->addLayout(barra);

    // the balances: a caption strip with "Attiva Riporti", then the chart and the grid
    auto* pannello = new QWidget;
    auto* colonnaSaldi = new QVBoxLayout(pannello);
    colonnaSaldi->setContentsMargins(0, 0, 0, 0);
    auto* striscia = new QHBoxLayout;
    striscia->addWidget(caselle_[5]);
    QFont f("Arial");
    f.setBold(true);
    f.setItalic(true);
    titoloSaldi_->setFont(f);
    titoloSaldi_->setStyleSheet("color: red");
    titoloSaldi_->setAlignment(Qt::AlignCenter);
    striscia->addWidget(titoloSaldi_, 1);
    colonnaSaldi->addLayout(striscia);
    auto* sotto = new QHBoxLayout;
    grafico_->setFixedWidth(384);
    sotto->addWidget(grafico_);
    sotto->addWidget(grigliaSaldi_, 1);
    colonnaSaldi->addLayout(sotto, 1);
    pannello->setMinimumHeight(116);
    auto* divisore = new QSplitter(Qt::Vertical, this);
    divisore->addWidget(griglia_);
    divisore->addWidget(pannello);
    divisore->setStretchFactor(0, 1);
    colonna->addWidget(divisore, 1);

    // Makes a column whose text comes from the converter instead of the raw field. The lambda
    // keeps a reference to the table and the bare pointer to the field name, so pass a table that
    // is a member and a string literal, not a temporary.
    const auto importo = [this](report::MemTable& t, const char* campo, const char* titolo) {
        report::GridColumn c(campo, titolo);
        c.text = [this, &t, campo](int pos) { return convertitore_.TestoCampo(t, pos, campo); };
        return c;
    };
    report::MemTable& righe = nota_.Righe;
    report::GridColumn entrata = importo(righe, "Entrata", "Entrata");
    entrata.footer = report::Footer::Sum;
    entrata.groupFooterMask = "Entrate #,##;;Entrate 0";
    report::GridColumn uscita = importo(righe, "Uscita", "Uscita");
    uscita.footer = report::Footer::Sum;
    uscita.groupFooterMask = "Uscite #,##;;Uscite 0";
    report::GridColumn cb("CB", "Cassa/Banca");
    // The hidden column carries the same title as the visible Cassa_Banca column; that one is what
    // the user sees.
    cb.visible = false;
    griglia_->setTable(&righe, {{"Data"},
                                {"Descrizione"},
                                entrata,
                                uscita,
                                cb,
                                {"Cassa_Banca", "Cassa/Banca"},
                                {"Cognome"},
                                {"Nome"},
                                {"LkConto", "Conto"},
                                {"LkOp", "Op."},
                                {"nFile", "File"},
                                {"Valuta", "V"}});
    griglia_->restoreLayout(registry::Registry(registry::Hive::CurrentUser), kChiaveGriglia);
    // a stored layout may carry a sort: the journal opens in date order
    griglia_->model().setSort(-1, report::SummaryGridModel::SortState::None);

    report::MemTable& saldi = nota_.Saldi.Saldi;
    report::GridColumn codice("CassaBanca");
    codice.visible = false;
    std::vector<report::GridColumn> colonneSaldi{codice, {"Descrizione", "Cassa Banca"}};
    // The five amount columns differ just in field and title, so they share the converter's text
    // and a summed footer. The pairs hold literals, which keeps the pointers captured by importo
    // valid.
    for (const auto& [campo, titolo] : {std::pair{"SIniziale", "Saldo Iniziale"},
                                        {"Entrate", "Entrate"},
                                        {"Uscite", "Uscite"},
                                        {"SPeriodo", "S.do Periodo"},
                                        {"STotale", "Saldo"}}) {
        report::GridColumn c = importo(saldi, campo, titolo);
        c.footer = report::Footer::Sum;
        colonneSaldi.push_back(c);
    }
    grigliaSaldi_->setTable(&saldi, colonneSaldi);

    // Fills VociConti, so it has to run before the loop that copies the entries into the box.
    nota_.CaricaListe(DatiGen().IniSetup);
    for (const std::string& voce : nota_.VociConti)
        comboConti_->addItem(QString::fromStdString(voce));
    // The box is filled and set before its signal is connected. Connected earlier, the first
    // addItem would move the index from -1 to 0 and start a run in a half-built window.
    comboConti_->setCurrentIndex(0);

    // "Attiva Riporti" as the last session left it; a missing value keeps it ticked
    if (const auto riporti =
            registry::Registry(registry::Hive::CurrentUser).readInt(kChiaveRiepiloghi, kRiporti))
        caselle_[5]->setChecked(*riporti != 0);

    Report = &report_;
    DatiReport1 = &nota_.Righe;
    DatiReport2 = &nota_.Saldi.Saldi;
    ElencaReport(TPrimaNota::kTipoReport, comboReport_);
    connect(comboReport_, &QComboBox::currentIndexChanged, this, [this](int i) { CaricaReport(i); });
    // The list was filled before the connection, so the report selected at the start is loaded by
    // hand.
    CaricaReport(comboReport_->currentIndex());

    // Grouping is a matter of display: this box shows or hides the grid's group panel without
    // running the journal again.
    connect(caselle_[0], &QCheckBox::clicked, this, [this](bool si) { griglia_->setGroupPanelVisible(si); });
    // Boxes 1 to 5 are inputs of Avvia, so a click on one calls for a new run.
    for (int i = 1; i < 6; ++i)
        connect(caselle_[i], &QCheckBox::clicked, this, [this] { Esegui(); });
    connect(comboConti_, &QComboBox::currentIndexChanged, this, [this] { Esegui(); });
    // DoppioClick takes no position, so the table is first moved to the activated row. When it
    // returns true, the chart is redrawn from the balances and the grid follows the table's
    // current record, unless the journal is now empty.
    griglia_->onRowActivated = [this](int pos) {
        // nothing listed, nothing to open
        if (pos < 0 || !nota_.Righe.moveTo(pos)) return;
        if (nota_.DoppioClick()) {
            aggiornaGrafico();
            if (!nota_.Righe.isEmpty()) griglia_->setCurrentPos(nota_.Righe.recNo());
        }
    };
}

TFormPrimaNota::~TFormPrimaNota()
{
    // The widgets are still alive here, because Qt deletes the children later, in the QWidget
    // destructor. The grid and the box can therefore still be read.
    registry::Registry utente(registry::Hive::CurrentUser);
    // a hive that cannot be written is skipped
    (void)griglia_->saveLayout(utente, kChiaveGriglia);
    (void)utente.writeInt(kChiaveRiepiloghi, kRiporti, caselle_[5]->isChecked() ? 1 : 0);
}

void TFormPrimaNota::Avvia()
{
    // The exclusion box can be clicked only while "Mov. generali" is ticked. Disabling it does not
    // untick it, and its state is passed on below as it stands.
    caselle_[4]->setEnabled(caselle_[3]->isChecked());
    nota_.Filtri.Clienti = caselle_[1]->isChecked();
    nota_.Filtri.Fornitori = caselle_[2]->isChecked();
    nota_.Filtri.MovGenerali = caselle_[3]->isChecked();
    nota_.Filtri.EscludiGiroconti = caselle_[4]->isChecked();
    nota_.AttivaRiporti = caselle_[5]->isChecked();
    // With nothing selected the combo gives -1, which becomes 0, the first entry.
    nota_.ComboBoxConti = comboConti_->currentIndex() < 0 ? 0 : comboConti_->currentIndex();
    titoloSaldi_->setText(QString::fromStdString(nota_.Saldi.Titolo()));
    // The chart is redrawn on failure too, so that it matches whatever the balance table holds by
    // then; the exception then goes on to the caller.
    try {
        nota_.Avvia();
    } catch (...) {
        aggiornaGrafico();
        throw;
    }
    aggiornaGrafico();
}

std::optional<bool> TFormPrimaNota::SaldiIniziali()
{
    // The dialog gets the same table that the balance grid and the chart read, not a separate
    // list.
    return ImpostaSaldiIniziali(DatiGen(), nota_.Saldi.Saldi, convertitore_.GetSiglaCurFormat(), {this});
}

void TFormPrimaNota::aggiornaGrafico()
{
    // One horizontal bar per balance row, labelled by Descrizione and as long as STotale, the
    // column titled "Saldo" in the grid.
    report::ShowChart(*grafico_, report::MakeBarChart(
                                     report::HorizontalBarsOf(nota_.Saldi.Saldi, "Descrizione", "STotale")));
}

} // namespace clinora::summaries
