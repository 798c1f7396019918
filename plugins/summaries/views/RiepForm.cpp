/*
 * Common ground of the summary windows: it runs the derived window's Avvia, keeps the currency
 * converter set and takes reports from the combo to preview, print or design. A derived window
 * fills in the pointers to grids, tables, report and converter, and the code here accepts null for
 * those it lacks. Preview, print and design run inside conReport, each building its sources with
 * DatiDelReport and its layout with DefinizioneReport. ElencaReport must come before CaricaReport,
 * since it records the type and the combo that loading uses.
 */
#include "plugins/summaries/views/RiepForm.h"

#include "plugins/summaries/ExportDlg.h"
#include "plugins/summaries/ReportoElencoDlg.h"
#include "plugins/summaries/views/DialogViews.h"

#include "plugins/common/StampaReport.h"

#include "platform/report/Money.h"
#include "platform/report/views/BarChart.h"
#include "platform/report/views/SummaryGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Ui.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QVBoxLayout>

namespace clinora::summaries {

namespace {

// Index 0 is lire and any other index is euro.
report::TEuroFieldCvt::Valuta valutaDi(int indice)
{
    return indice == 0 ? report::TEuroFieldCvt::Valuta::Lire : report::TEuroFieldCvt::Valuta::Euro;
}

report::Bytes bytesDi(const std::string& testo)
{
    return report::Bytes(testo.begin(), testo.end());
}

// Text that does not parse gives a default Money instead of an error.
report::Money tasso(const std::string& testo)
{
    return report::Money::parse(testo).value_or(report::Money());
}

} // namespace

TRiepForm::TRiepForm(const TAmbienteRiepilogo& ambiente, QWidget* parent)
    : QWidget(parent), ambiente_(ambiente)
{
    RegistraDialoghi(); // its export and report list dialogs, in a program or test that did not yet
}

TRiepForm::~TRiepForm() = default;

void TRiepForm::Esegui()
{
    const ui::WaitCursor attesa;
    report::SummaryGrid* griglie[] = {Griglia1, Griglia2, Griglia3};
    // The earlier state is kept so that a grid already disabled before the run stays disabled
    // after it.
    bool abilitate[3] = {};
    for (int i = 0; i < 3; ++i)
        if (griglie[i]) {
            abilitate[i] = griglie[i]->isEnabled();
            griglie[i]->setEnabled(false);
        }
    try {
        Avvia();
    } catch (...) {
        // Nothing is rethrown, so the loop that enables the grids again is reached after a failure
        // too.
        ui::reportCaught("Avvia", "Riepiloghi contabili");
    }
    for (int i = 0; i < 3; ++i)
        if (griglie[i]) griglie[i]->setEnabled(abilitate[i]);
}

// The sources of one run of the report, alive as long as the run.
struct TRiepForm::DatiDelReport
{
    explicit DatiDelReport(TRiepForm& form)
    {
        if (form.DatiReport1) dati.addSource("Dati", uno.emplace(*form.DatiReport1));
        if (form.DatiReport2) dati.addSource("Dati2", due.emplace(*form.DatiReport2));
        // Called last, when "Dati" and "Dati2" are already in for the tables that exist.
        form.PreparaReport(dati);
    }
    // Optionals, so that a source is built just for a table the form has. Declared before dati,
    // they are destroyed after it.
    std::optional<report::TableSource> uno, due;
    report::ReportData dati;
};

report::ReportDefinition TRiepForm::DefinizionePredefinita() const
{
    report::DefaultReportLayout layout;
    layout.type = Report ? Report->Tipo : tipoReport_;
    layout.heading = layout.type;
    layout.source = "Dati";
    // All the table's fields are offered to the layout, including those with no visible column.
    if (DatiReport1)
        for (int i = 0; i < DatiReport1->fieldCount(); ++i)
            layout.fields.push_back(DatiReport1->field(i));
    if (Griglia1) {
        // A printed column must be visible in the grid and, when there is a table, exist in it.
        // Without a table visibility alone decides.
        for (const auto& colonna : Griglia1->model().columns())
            if (colonna.visible && (!DatiReport1 || DatiReport1->fieldIndex(colonna.field) >= 0))
                layout.columns.push_back(colonna);
        layout.groupBy = Griglia1->model().groupBy();
    }
    return report::defaultDefinition(layout);
}

report::ReportDefinition TRiepForm::DefinizioneReport() const
{
    // Built even when a stored definition exists, because it is the fallback if those bytes cannot
    // be read.
    report::ReportDefinition predefinita = DefinizionePredefinita();
    if (!Report || Report->Definizione.empty()) return predefinita;
    // a row whose bytes are not a definition of ours was told when it was loaded: the default runs
    return report::definitionFromBytes(bytesDi(Report->Definizione)).value_or(std::move(predefinita));
}

// Puts the converter in print mode around passo and, with congela, switches the tables' controls
// off. Exceptions stop here, so both settings are undone after a failed step as well.
void TRiepForm::conReport(bool congela, const std::function<void()>& passo)
{
    report::MemTable* tabelle[] = {DatiReport1, DatiReport2};
    if (congela)
        for (report::MemTable* t : tabelle)
            if (t) t->DisableControls();
    if (Convertitore) Convertitore->SetPrintMode(true);
    try {
        passo();
    } catch (...) {
        ui::reportCaught("Report", "Riepiloghi contabili");
    }
    if (Convertitore) Convertitore->SetPrintMode(false);
    if (congela)
        for (report::MemTable* t : tabelle)
            if (t) t->EnableControls();
}

void TRiepForm::Anteprima()
{
    if (!Report) return;
    conReport(true, [this] {
        const report::ReportDefinition definizione = DefinizioneReport();
        DatiDelReport dati(*this);
        report::PreviewOptions opzioni;
        // A report without a name is titled with its type.
        opzioni.title = Report->Nome.empty() ? Report->Tipo : Report->Nome;
        opzioni.owner = ui::Owner{this};
        (void)report::previewReport(definizione, dati.dati, opzioni);
    });
}

void TRiepForm::Stampa()
{
    if (!Report) return;
    conReport(true, [this] {
        const report::ReportDefinition definizione = DefinizioneReport();
        DatiDelReport dati(*this);
        QPrinter stampante(QPrinter::HighResolution);
        // Declared outside the callback, which returns a bare pointer: the pages have to last
        // until StampaReport returns.
        std::unique_ptr<report::ReportPrintout> pagine;
        (void)plugins::StampaReport(
            stampante,
            [&]() -> gdi::Printout* {
                pagine = std::make_unique<report::ReportPrintout>(definizione, dati.dati);
                try {
                    pagine->prepare();
                } catch (const report::ReportError& e) {
                    ui::messageBox(e.what(), "Errore", ui::Icon::Error, ui::Buttons::Ok, ui::Owner{this});
                    // The user has already been told, so null just reports that there are no pages
                    // to print.
                    return nullptr;
                }
                return pagine.get();
            },
            ui::Owner{this});
    });
}

void TRiepForm::Design()
{
    if (!Report) return;
    // Unlike preview and print, designing leaves the tables' controls on.
    conReport(false, [this] {
        DatiDelReport dati(*this);
        report::DesignRequest richiesta;
        richiesta.definition = DefinizioneReport();
        richiesta.data = &dati.dati;
        richiesta.title = Report->Tipo;
        richiesta.owner = ui::Owner{this};
        richiesta.save = [this](report::ReportDefinition& definizione, bool conNome) {
            const auto inBytes = [](const report::ReportDefinition& d) {
                const report::Bytes b = report::definitionToBytes(d);
                return std::string(b.begin(), b.end());
            };
            // SalvaReport writes what is in Report->Definizione, so the new bytes must be there
            // before the call.
            Report->Definizione = inBytes(definizione);
            if (!SalvaReport(conNome)) return false;
            // The name may be chosen during the save, after the bytes were made. A definition
            // named "A" saved as "B" is first written with "A" inside, then renamed, encoded and
            // saved again without asking. definizione is a reference, so the designer sees the new
            // name too.
            if (definizione.name != Report->Nome) {
                // the name given on saving is the stored definition's own
                definizione.name = Report->Nome;
                Report->Definizione = inBytes(definizione);
                (void)SalvaReport(false);
            }
            return true;
        };
        (void)report::designReport(richiesta);
    });
}

void TRiepForm::Esporta()
{
    if (!Griglia1) return;
    std::vector<TExportDlg::Griglia> griglie;
    const std::pair<report::SummaryGrid*, const std::string*> voci[] = {
        {Griglia1, &TitoloGriglia1}, {Griglia2, &TitoloGriglia2}, {Griglia3, &TitoloGriglia3}};
    for (const auto& [griglia, titolo] : voci) {
        // Stops at the first missing grid, so Griglia3 is not offered when Griglia2 is null.
        if (!griglia) break;
        // The snapshot is taken when the dialog asks for it. Grid and title are captured as
        // pointers into the form, which is still there while the dialog runs.
        griglie.push_back({*titolo, [griglia, titolo] { return griglia->snapshot(*titolo); }});
    }
    TExportDlg dialogo(std::move(griglie), ui::Owner{this});
    (void)ui::dialogs().run(dialogo); // the dialog writes the file itself on OK
}

void TRiepForm::AssociaConvertitore(report::TEuroFieldCvt* convertitore)
{
    Convertitore = convertitore;
    // Passing null just unlinks the converter, and the currency calls below then have nothing to
    // set.
    if (!Convertitore) return;
    Convertitore->SetActive(!DatiGen().NoCvt());
    Convertitore->SetCurrentFormat(valutaDi(DatiGen().Valuta()));
    Convertitore->SetRate(tasso(DatiGen().Cambio()));
}

void TRiepForm::ImpostaValuta(int indice)
{
    if (!Convertitore) return;
    // The new currency is set before Esegui, so the rerun already works with it.
    Convertitore->SetCurrentFormat(valutaDi(indice));
    Esegui();
}

void TRiepForm::ImpostaCambio(const std::string& testo)
{
    if (Convertitore) Convertitore->SetRate(tasso(testo));
    Esegui();
}

void TRiepForm::AttivaConversione(bool attiva)
{
    // Asking for the present state returns early and saves a full rerun.
    if (!Convertitore || Convertitore->Active() == attiva) return;
    Convertitore->SetActive(attiva);
    Esegui();
}

void TRiepForm::ElencaReport(const std::string& tipo, QComboBox* combo)
{
    tipoReport_ = tipo;
    comboReport_ = combo;
    if (!combo) return;
    // The policy also marks a combo whose menu is already connected. ElencoReport calls this
    // method again, and a second connection would open the menu twice.
    if (combo->contextMenuPolicy() != Qt::CustomContextMenu) {
        combo->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(combo, &QWidget::customContextMenuRequested, this,
                         [this, combo](const QPoint& dove) {
                             QMenu menu;
                             menu.addAction(QStringLiteral("Elenco..."), this, [this] { ElencoReport(); });
                             menu.exec(combo->mapToGlobal(dove));
                         });
    }
    // Clearing and refilling would otherwise send index changes and load reports midway. The
    // caller therefore loads the selected one itself.
    const QSignalBlocker blocco(combo);
    combo->clear();
    if (Reports())
        for (const auto& nome : Reports()->Nomi(tipo))
            combo->addItem(QString::fromStdString(nome));
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// indice is just checked against the list: the report loaded is the one whose name the combo
// shows. With no definition returned, Report keeps what it had.
void TRiepForm::CaricaReport(int indice)
{
    if (!Report || !Reports() || !comboReport_) return;
    const int righe = comboReport_->count();
    if (righe == 0 || indice > righe || comboReport_->currentIndex() < 0) return;
    const std::string nome = comboReport_->currentText().toStdString();
    auto definizione = plugins::CaricaReportArchiviato(
        *Reports(), tipoReport_, nome, [this] { return DefinizionePredefinita(); }, ui::Owner{this});
    if (definizione) Report->Carica(nome, std::move(*definizione));
}

bool TRiepForm::SalvaReport(bool conNome)
{
    if (!Report) return false;
    // The type given to ElencaReport comes first; a window that never listed reports uses the
    // report's own.
    const std::string& tipo = tipoReport_.empty() ? Report->Tipo : tipoReport_;
    const auto nome =
        plugins::SalvaReportArchiviato(Reports(), tipo, conNome, Report->Definizione, ui::Owner{this});
    // No value means the save did not go through. An empty name counts as success but leaves the
    // report's name and the combo as they are; any other name is taken over and added to the list.
    if (!nome) return false;
    if (nome->empty()) return true;
    Report->Nome = *nome;
    if (comboReport_) {
        // Selecting the new item must not load again the report that was just saved.
        const QSignalBlocker blocco(comboReport_);
        comboReport_->addItem(QString::fromStdString(*nome));
        comboReport_->setCurrentIndex(comboReport_->count() - 1);
    }
    return true;
}

void TRiepForm::ElencoReport()
{
    if (!comboReport_ || !Reports()) return;
    // Remembered because ElencaReport goes back to the first item.
    const int indice = comboReport_->currentIndex();
    {
        TReportoElencoDlg dialogo(*Reports(), tipoReport_, ui::Owner{this});
        (void)ui::dialogs().run(dialogo); // its changes are in the table whatever the answer
    }
    ElencaReport(tipoReport_, comboReport_);
    {
        const QSignalBlocker blocco(comboReport_);
        // Keeps the old position if it still exists, else takes the last: with index 4 and 3
        // reports left, 2 is selected. An empty list gives -1.
        comboReport_->setCurrentIndex(indice < comboReport_->count() ? indice : comboReport_->count() - 1);
    }
    // Signals were blocked, so loading is explicit. The 0 does not choose the first report, since
    // CaricaReport goes by the combo's current text.
    CaricaReport(0);
}

// The panel is returned without a parent, so the caller must place it in a layout or own it.
QWidget* PannelloTitolato(const QString& titolo, QWidget* contenuto, QWidget* nellaBarra)
{
    auto* p = new QWidget;
    auto* colonna = new QVBoxLayout(p);
    colonna->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QHBoxLayout;
    auto* etichetta = new QLabel(titolo, p);
    QFont f = etichetta->font();
    f.setBold(true);
    etichetta->setFont(f);
    barra->addWidget(etichetta);
    if (nellaBarra) barra->addWidget(nellaBarra);
    barra->addStretch(1);
    // barra has no parent widget until now; joining colonna makes p the parent of nellaBarra as
    // well.
    colonna->addLayout(barra);
    colonna->addWidget(contenuto, 1);
    return p;
}

QWidget* PannelloTotali(QLabel* titolo, QChartView* grafico, QWidget* griglia, bool altezzaFissa)
{
    auto* totali = new QWidget;
    auto* riga = new QHBoxLayout(totali);
    riga->setContentsMargins(0, 0, 0, 0);
    grafico->setFixedWidth(400);
    riga->addWidget(grafico);
    riga->addWidget(griglia, 1);
    auto* pannello = new QWidget;
    auto* colonna = new QVBoxLayout(pannello);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->addWidget(titolo);
    colonna->addWidget(totali, 1);
    // Chart and grid share a fixed strip below the title: with a title hint of 17 the whole panel
    // is 118 pixels high.
    if (altezzaFissa) pannello->setFixedHeight(101 + titolo->sizeHint().height());
    return pannello;
}

// Creates the chart and the grid itself and hands them back through the reference parameters. The
// panel owns them, so the caller must not delete them.
QWidget* PannelloTotali(QChartView*& grafico, report::SummaryGrid*& griglia)
{
    auto* titolo = new QLabel(QStringLiteral("Totali"));
    // A label does not paint its background unless this is on, so the role set next would not
    // show.
    titolo->setAutoFillBackground(true);
    titolo->setBackgroundRole(QPalette::Mid);
    grafico = new QChartView;
    griglia = new report::SummaryGrid;
    return PannelloTotali(titolo, grafico, griglia, false);
}

} // namespace clinora::summaries
