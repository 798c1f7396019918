/*
 * Shows the register's table in a grid and hands the toolbar's commands to the register. Commands
 * on one row first call selezionata, which moves the table to the grid's row; afterwards
 * mostraCorrente moves the grid to the table's row. The constructor connects the converter, grid
 * and reports to the base class, while the register's own Avvia is run later through Avvia.
 */
#include "plugins/summaries/views/RegMovimentiFrm.h"

#include "platform/path/Path.h"
#include "platform/registry/Registry.h"
#include "platform/report/views/SummaryGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::summaries {

TRegMovimentiFrm::TRegMovimentiFrm(const TAmbienteRiepilogo& ambiente, QWidget* parent)
    : TRiepForm(ambiente, parent), registro_(Sessione(), DatiGen()), griglia_(new report::SummaryGrid(this)),
      comboReport_(new QComboBox(this))
{
    registro_.owner = {this};
    registro_.cartellaDati = path::toNative(DatiGen().CartellaArchivi());
    // The amount columns below take their text from this converter, and the base class changes its
    // currency and rate.
    AssociaConvertitore(&convertitore_);
    // Through this pointer the base class disables the grid during a run, exports it and derives
    // the default report from it.
    Griglia1 = griglia_;
    TitoloGriglia1 = "Registrazione movimenti";
    registro_.CaricaListe(DatiGen().IniSetup);

    auto* colonna = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    struct Voce
    {
        const char* testo;
        const char* suggerimento;
        void (TRegMovimentiFrm::*azione)();
    };
    // The order is also the index that Pulsante takes. A new entry needs the loop's 5 and the size
    // of pulsanti_ raised with it.
    const Voce voci[] = {
        {"&Nuovo", "Introduci una nuova registrazione", &TRegMovimentiFrm::SpeedButtonNuovoClick},
        {"&Modifica", "Modifica il record selezionato", &TRegMovimentiFrm::ModificaMovimento},
        {"&Elimina", "Elimina il record selezionato", &TRegMovimentiFrm::SpeedButton2Click},
        {"Elimina il &Periodo", "Eliminazione di tutti i movimenti attualemente visibili",
         &TRegMovimentiFrm::SpeedButton3Click},
        {"Copia/Sposta", "Copia o sposta i movimenti attualemente\nvisibili su un altro file",
         &TRegMovimentiFrm::SpeedButton4Click},
    };
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(this);
        b->setText(voci[i].testo);
        b->setToolTip(voci[i].suggerimento);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, voci[i].azione);
        barra->addWidget(b);
        pulsanti_[i] = b;
    }
    barra->addStretch(1);
    comboReport_->setToolTip("Report di stampa");
    barra->addWidget(comboReport_);
    colonna->addLayout(barra);
    colonna->addWidget(griglia_, 1);

    const auto importo = [this](const char* campo, const char* titolo) {
        report::GridColumn c(campo, titolo);
        // The text is made on request from the converter's present state, so the table keeps its
        // own values when currency or rate changes. campo is captured as a bare pointer and must
        // outlive the grid, as the literals passed below do.
        c.text = [this, campo](int pos) { return convertitore_.TestoCampo(registro_.Registro, pos, campo); };
        return c;
    };
    const auto nascosta = [](const char* campo, const char* titolo = "") {
        report::GridColumn c(campo, titolo);
        // A hidden column also stays out of the default report, which takes the visible ones.
        c.visible = false;
        return c;
    };
    griglia_->setTable(&registro_.Registro, {{"Data"},
                                             {"Descrizione"},
                                             importo("Entrata", "Entrata"),
                                             importo("Uscita", "Uscita"),
                                             {"Banca1", "Cassa/Banca"},
                                             {"Banca2", "Banca di Giroconto"},
                                             {"LkMedico", "Oper."},
                                             {"LKConto", "Conto"},
                                             {"nFile", "File"},
                                             {"Valuta", "V"},
                                             nascosta("CB"),
                                             nascosta("BancaGiro"),
                                             nascosta("Medico"),
                                             nascosta("Conto", "Sigla C.")});
    // Comes after setTable, so that the saved layout meets the columns just defined. The
    // destructor writes it under the same key.
    griglia_->restoreLayout(registry::Registry(registry::Hive::CurrentUser), kChiaveGriglia);
    // The row argument is dropped, because ModificaMovimento asks the grid for its current row.
    griglia_->onRowActivated = [this](int) { ModificaMovimento(); };

    // Set before CaricaReport, which returns at once while Report is null. The combo is filled
    // before its signal is connected, so the first report needs the explicit call at the end.
    Report = &report_;
    DatiReport1 = &registro_.Registro;
    ElencaReport(TRegistroMovimenti::kTipoReport, comboReport_);
    connect(comboReport_, &QComboBox::currentIndexChanged, this, [this](int i) { CaricaReport(i); });
    CaricaReport(comboReport_->currentIndex());
}

TRegMovimentiFrm::~TRegMovimentiFrm()
{
    // The grid is a child widget, deleted later by the base destructor, so it can still be read
    // here.
    registry::Registry utente(registry::Hive::CurrentUser);
    (void)griglia_->saveLayout(utente, kChiaveGriglia); // a hive that cannot be written is skipped
}

void TRegMovimentiFrm::Avvia()
{
    registro_.Avvia();
    mostraCorrente();
}

bool TRegMovimentiFrm::selezionata()
{
    const int pos = griglia_->currentPos();
    // A negative position means that no row is selected; the test keeps it from moveTo.
    return pos >= 0 && registro_.Registro.moveTo(pos);
}

void TRegMovimentiFrm::mostraCorrente()
{
    // An empty table has no row to select, so the grid is left alone.
    if (!registro_.Registro.isEmpty()) griglia_->setCurrentPos(registro_.Registro.recNo());
}

void TRegMovimentiFrm::SpeedButtonNuovoClick()
{
    if (registro_.Nuovo()) mostraCorrente();
}

void TRegMovimentiFrm::ModificaMovimento()
{
    if (selezionata() && registro_.ModificaMovimento()) mostraCorrente();
}

void TRegMovimentiFrm::SpeedButton2Click()
{
    // Without a selected row Elimina is not called, so no deletion falls on whatever row the table
    // happened to be at.
    if (selezionata() && registro_.Elimina()) mostraCorrente();
}

void TRegMovimentiFrm::SpeedButton3Click()
{
    // Works on the visible movements and not on one row, so no selection is required and the grid
    // is repositioned whatever the outcome.
    registro_.ChiediEliminaPeriodo();
    mostraCorrente();
}

void TRegMovimentiFrm::SpeedButton4Click()
{
    registro_.CopiaSposta();
    mostraCorrente();
}

} // namespace clinora::summaries
