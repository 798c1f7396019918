/*
 * Shows customers' and suppliers' invoices in two grids with totals and a chart, and offers
 * editing, a numbering check and payment of a supplier's due item. The list object holds the
 * tables and does the work; the window moves the table to the row the user picked before calling
 * it, since its operations act on the current row. Afterwards the chart and the payment button are
 * brought up to date by two small methods. Grid layouts are saved when the window goes, the
 * suppliers' visibility at each click.
 */
#include "plugins/summaries/views/FattureForm.h"

#include "platform/registry/Registry.h"
#include "platform/report/views/BarChart.h"
#include "platform/report/views/SummaryGrid.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::summaries {

TFattureForm::TFattureForm(const TAmbienteRiepilogo& ambiente, QWidget* parent)
    : TRiepForm(ambiente, parent), elenco_(Sessione(), DatiGen(), convertitore_),
      clienti_(new report::SummaryGrid), fornitori_(new report::SummaryGrid),
      totali_(new report::SummaryGrid), raggruppa_(new QCheckBox("Raggruppa")),
      visFornitori_(new QCheckBox("Vis. Fornitori")), verifica_(new QToolButton), paga_(new QToolButton),
      titoloTotali_(new QLabel("Totali")), grafico_(new QChartView), comboReport_(new QComboBox)
{
    elenco_.owner = {this};
    // The same converter is given to the base window and to the invoice list, so both work with
    // one display currency.
    AssociaConvertitore(&convertitore_);
    Griglia1 = clienti_;
    TitoloGriglia1 = "Fatture Clienti";
    Griglia2 = fornitori_;
    TitoloGriglia2 = "Fatture Fornitori";
    elenco_.Sigle.Carica(DatiGen().IniSetup, false);

    auto* colonna = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    visFornitori_->setChecked(true);
    verifica_->setText("Verifica Numerazione");
    verifica_->setToolTip("Verifica la corretta numerazione delle fatture clienti");
    barra->addWidget(raggruppa_);
    barra->addWidget(visFornitori_);
    barra->addWidget(verifica_);
    const char* voci[3] = {"Tutte", "Pagate", "Non pagate"};
    for (int i = 0; i < 3; ++i) {
        filtri_[i] = new QRadioButton(voci[i]);
        barra->addWidget(filtri_[i]);
        connect(filtri_[i], &QRadioButton::clicked, this, [this, i] {
            // The button's position is cast straight to the filter value, so the captions must
            // stay in the order of the enumeration.
            elenco_.filtro = static_cast<TElencoFatture::Filtro>(i);
            Esegui();
        });
    }
    // Checking a button from code does not send clicked, so the constructor selects "Tutte"
    // without computing the lists.
    filtri_[0]->setChecked(true);
    barra->addStretch(1);
    comboReport_->setToolTip("Report di stampa");
    barra->addWidget(comboReport_);
    colonna->addLayout(barra);

    paga_->setText("Metti in pagamento");
    paga_->setToolTip("Paga la scadenza selezionata");
    // Payment stays off until a supplier's row is current and the list says it can be paid.
    paga_->setEnabled(false);
    auto* divisore = new QSplitter(Qt::Vertical, this);
    divisore->addWidget(PannelloTitolato("Clienti", clienti_));
    // The payment button sits in the suppliers' panel, so hiding the panel hides the button too.
    pannelloFornitori_ = PannelloTitolato("Fornitori", fornitori_, paga_);
    divisore->addWidget(pannelloFornitori_);
    colonna->addWidget(divisore, 1);
    colonna->addWidget(PannelloTotali(titoloTotali_, grafico_, totali_));

    // Both grids have the same columns, built once for each table. The table pointer is copied
    // into every amount's text function, so customers' amounts are read from the customers' table
    // and suppliers' from theirs, and nothing refers to these local helpers after the constructor
    // ends.
    const auto colonne = [this](report::MemTable* t) {
        const auto importo = [this, t](const char* campo) {
            report::GridColumn c(campo);
            c.text = [this, t, campo](int pos) { return convertitore_.TestoCampo(*t, pos, campo); };
            return c;
        };
        const auto nascosta = [](const char* campo) {
            report::GridColumn c(campo);
            c.visible = false;
            return c;
        };
        report::GridColumn totale = importo("Totale");
        // Only the invoice total is summed, in the footer and with its own mask for groups.
        totale.footer = report::Footer::Sum;
        totale.groupFooterMask = "Totale #,##;;0";
        report::GridColumn pagata("Pagata");
        pagata.check = true;
        report::GridColumn file("nFile", "File");
        return std::vector<report::GridColumn>{{"Data"},
                                               {"Numero"},
                                               {"Cognome"},
                                               {"Nome"},
                                               importo("Importo"),
                                               importo("Bollo"),
                                               importo("Iva"),
                                               importo("RA"),
                                               totale,
                                               pagata,
                                               nascosta("Indirizzo"),
                                               nascosta("Citta"),
                                               nascosta("Provincia"),
                                               nascosta("CAP"),
                                               file,
                                               {"Valuta"}};
    };
    clienti_->setTable(&elenco_.Clienti, colonne(&elenco_.Clienti));
    fornitori_->setTable(&elenco_.Fornitori, colonne(&elenco_.Fornitori));
    std::vector<report::GridColumn> totaliColonne{{"CliFor", "Cli/For"}};
    for (const char* campo : {"Riporto", "Periodo", "Totale"}) {
        report::GridColumn c(campo);
        // Totals are formatted by their own table, row by row, like the invoices above.
        c.text = [this, campo](int pos) { return convertitore_.TestoCampo(elenco_.Totali, pos, campo); };
        totaliColonne.push_back(c);
    }
    totali_->setTable(&elenco_.Totali, totaliColonne);
    const registry::Registry utente(registry::Hive::CurrentUser);
    clienti_->restoreLayout(utente, kChiaveClienti);
    fornitori_->restoreLayout(utente, kChiaveFornitori);
    // With no stored value the suppliers stay visible, as set above. A stored 0 unticks the box
    // and hides the panel, any other number shows both; since setChecked() does not send clicked,
    // reading the value does not write it back.
    if (const auto vis = utente.readInt(kChiaveRiepiloghi, "Vis Forn")) {
        visFornitori_->setChecked(*vis != 0);
        pannelloFornitori_->setVisible(*vis != 0);
    }

    connect(raggruppa_, &QCheckBox::clicked, this, [this](bool si) {
        clienti_->setGroupPanelVisible(si);
        fornitori_->setGroupPanelVisible(si);
    });
    connect(visFornitori_, &QCheckBox::clicked, this, &TFattureForm::CheckBoxFClick);
    connect(verifica_, &QToolButton::clicked, this, [this] { elenco_.MostraVerificaNumerazione(); });
    // Today's local date is passed as the payment date; when the call reports success the button
    // is checked again, as the row may no longer be payable.
    connect(paga_, &QToolButton::clicked, this, [this] {
        if (elenco_.MettiInPagamento(OggiLocale())) aggiornaPagamento();
    });
    // An edit saved loads the lists again: the totals and the payment button follow.
    clienti_->onRowActivated = [this](int pos) {
        // Editing works on the table's current row, so the table is moved to the activated one
        // first. The argument tells customers (true) from suppliers (false).
        elenco_.Clienti.moveTo(pos);
        if (elenco_.ModificaFattura(true)) aggiornaGrafico();
    };
    fornitori_->onRowActivated = [this](int pos) {
        elenco_.Fornitori.moveTo(pos);
        if (elenco_.ModificaFattura(false)) aggiornaGrafico();
        // Checked whether or not the edit was saved, because the table's current row has moved in
        // either case.
        aggiornaPagamento();
    };
    fornitori_->onCurrentPosChanged = [this](int pos) {
        // A position below 0 means no current row: the table stays where it is, but the button is
        // still checked.
        if (pos >= 0) elenco_.Fornitori.moveTo(pos);
        aggiornaPagamento();
    };

    Report = &report_;
    DatiReport1 = &elenco_.Clienti;
    DatiReport2 = &elenco_.Fornitori;
    // The box is filled before it is connected, so listing the reports loads none of them; the
    // first is loaded explicitly at the end.
    ElencaReport(TElencoFatture::kTipoReport, comboReport_);
    connect(comboReport_, &QComboBox::currentIndexChanged, this, [this](int i) { CaricaReport(i); });
    CaricaReport(0);
}

TFattureForm::~TFattureForm()
{
    // The grids still exist in this body, as child widgets are deleted later by the base class.
    registry::Registry utente(registry::Hive::CurrentUser);
    // a hive that cannot be written is skipped
    (void)clienti_->saveLayout(utente, kChiaveClienti);
    (void)fornitori_->saveLayout(utente, kChiaveFornitori);
}

void TFattureForm::Avvia()
{
    // Switched off before the lists are loaded again, because the row it referred to may not be
    // there afterwards.
    paga_->setEnabled(false);
    elenco_.Avvia();
    titoloTotali_->setText(QString::fromStdString(elenco_.TitoloTotali));
    aggiornaGrafico();
}

void TFattureForm::CheckBoxFClick()
{
    // The new state is stored at once as 1 or 0, the form in which the constructor reads it back.
    pannelloFornitori_->setVisible(visFornitori_->isChecked());
    registry::Registry utente(registry::Hive::CurrentUser);
    (void)utente.writeInt(kChiaveRiepiloghi, "Vis Forn",
                          visFornitori_->isChecked() ? 1 : 0); // skipped when read-only
}

void TFattureForm::aggiornaPagamento()
{
    // The list alone decides whether its current supplier row can be paid; calls must follow the
    // move to that row.
    paga_->setEnabled(elenco_.PagamentoPossibile());
}

void TFattureForm::aggiornaGrafico()
{
    // The chart is built anew from the totals table, one bar for each "CliFor" name with "Totale"
    // as its length, so it must be called after the totals have changed.
    report::ShowChart(*grafico_,
                      report::MakeBarChart(report::HorizontalBarsOf(elenco_.Totali, "CliFor", "Totale")));
}

} // namespace clinora::summaries
