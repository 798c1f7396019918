/*
 * Builds the greetings window and the modal scheduling dialog as thin Qt layers over logic objects
 * that hold the real state. A user action calls the logic first; aggiorna() then refills the
 * period, the table list and the Sms action from it, with aggiornando_ raised so that the refill
 * is not taken for user input. The grid stands apart from this cycle: it is bound once to the
 * logic's result table. Window size and grid layout are read from the user's registry hive at
 * construction and written back at destruction.
 */
#include "tools/greetings/views/AuguriMainView.h"

#include "platform/path/Path.h"
#include "platform/registry/Registry.h"
#include "platform/report/views/QtDate.h"
#include "platform/ui/Ui.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace clinora::greetings {

namespace {

// A subkey of the window's own key, which keeps the grid's layout apart from the Width and Height
// values stored under kChiave.
const std::string kChiaveGriglia = std::string(kChiave) + "\\Grid";

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

std::vector<report::GridColumn> colonne()
{
    std::vector<report::GridColumn> c{{"Cognome"},
                                      {"Nome"},
                                      {"Indirizzo"},
                                      {"Citta"},
                                      {"Provincia"},
                                      {"Cap"},
                                      {"DataNascita", "Nato il"},
                                      {"TelCell"},
                                      {"Sms"},
                                      {"nFile", "File"}};
    // Index 8 is "Sms", counting from 0 at "Cognome". A column inserted before it shifts the
    // index, and the flag would land on a different column.
    c[8].check = true;
    return c;
}

} // namespace

// The logic is held by reference and its result table by address, so both must outlive the window.
// The signals are connected before the closing aggiorna() fills the widgets, which is why the
// guard flag already matters here.
AuguriMainView::AuguriMainView(TForm1& logica, Pianificatore* pianificatore, std::filesystem::path programma,
                               QWidget* parent)
    : QMainWindow(parent), logica_(logica), pianificatore_(pianificatore), programma_(std::move(programma))
{
    setWindowTitle(QString::fromUtf8(kTitolo));
    // Widgets made here without a parent get one when their layout is installed or when
    // setCentralWidget() takes the whole tree, so Qt deletes them with the window.
    auto* centro = new QWidget;
    auto* colonna = new QVBoxLayout(centro);
    auto* alto = new QHBoxLayout;
    auto* periodo = new QGroupBox(QStringLiteral("Scelta periodo"));
    auto* griglia = new QGridLayout(periodo);
    ultimo_ = new QLabel;
    griglia->addWidget(ultimo_, 0, 0, 1, 4);
    dal_ = new QDateEdit;
    al_ = new QDateEdit;
    for (QDateEdit* d : {dal_, al_}) {
        // Needed for more than looks: calendarWidget(), used further down to connect the click,
        // returns null unless the popup is enabled.
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto* etDal = new QLabel(QStringLiteral("&dal"));
    auto* etAl = new QLabel(QStringLiteral("a&l"));
    // The buddy gives the letter marked with & in the label its effect: the shortcut moves the
    // focus to the date field beside it.
    etDal->setBuddy(dal_);
    etAl->setBuddy(al_);
    griglia->addWidget(etDal, 1, 0);
    griglia->addWidget(dal_, 1, 1);
    griglia->addWidget(etAl, 1, 2);
    griglia->addWidget(al_, 1, 3);
    alto->addWidget(periodo, 1);
    auto* file = new QGroupBox(QStringLiteral("File Pazienti"));
    auto* colonnaFile = new QVBoxLayout(file);
    tabelle_ = new QListWidget;
    colonnaFile->addWidget(tabelle_);
    auto* bottoni = new QHBoxLayout;
    auto* aggiungi = new QPushButton(QStringLiteral("A&ggiungi file all'elenco"));
    auto* rimuovi = new QPushButton(QStringLiteral("&Rimuovi file all'elenco"));
    bottoni->addWidget(aggiungi);
    bottoni->addWidget(rimuovi);
    colonnaFile->addLayout(bottoni);
    alto->addWidget(file, 1);
    colonna->addLayout(alto);
    griglia_ = new report::SummaryGrid;
    griglia_->setTable(&logica_.risultato, colonne());
    colonna->addWidget(griglia_, 1);
    setCentralWidget(centro);

    auto* barra = addToolBar(QStringLiteral("Comandi"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    avvia_ = barra->addAction(QIcon::fromTheme(QStringLiteral("system-search")), QStringLiteral("&Avvia"));
    avvia_->setToolTip(QStringLiteral("Avvia la ricerca (F5)"));
    avvia_->setShortcut(QKeySequence(Qt::Key_F5));
    sms_ = barra->addAction(QIcon::fromTheme(QStringLiteral("mail-send")), QStringLiteral("&Sms"));
    sms_->setToolTip(QStringLiteral("Invia Sms"));
    pianifica_ =
        barra->addAction(QIcon::fromTheme(QStringLiteral("x-office-calendar")), QStringLiteral("&Pianifica"));
    pianifica_->setToolTip(QStringLiteral("Pianifico l'avvio di questa applicazione"));

    // Sends both dates together, because the logic takes the period as a pair, then shows the
    // period the logic ended up with.
    const auto periodoCambiato = [this] {
        if (aggiornando_) return;
        logica_.ImpostaPeriodo(report::fromQDate(dal_->date()), report::fromQDate(al_->date()));
        aggiorna();
    };
    for (QDateEdit* d : {dal_, al_}) {
        // a date typed searches again once it differs; the calendar's choice always does
        connect(d, &QDateEdit::editingFinished, this, [this, periodoCambiato] {
            // editingFinished also comes when the field merely loses focus. Comparing with the
            // logic's dates means that tabbing through both fields unchanged does nothing.
            if (report::fromQDate(dal_->date()) != logica_.dal ||
                report::fromQDate(al_->date()) != logica_.al)
                periodoCambiato();
        });
        // The date carried by the signal is dropped, as the lambda takes no argument; both dates
        // are read from the fields.
        connect(d->calendarWidget(), &QCalendarWidget::clicked, this, periodoCambiato);
    }
    connect(tabelle_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Setting flags and ticks on items already in the list emits itemChanged too. Without this
        // test aggiorna() would call itself through this handler and clear the list while still
        // filling it.
        if (aggiornando_) return;
        // The row number serves as the index of the table in the logic, which holds because
        // aggiorna() adds one item per table in the same order.
        logica_.Spunta(tabelle_->row(item), item->checkState() == Qt::Checked);
        aggiorna();
    });
    connect(aggiungi, &QPushButton::clicked, this, [this] {
        ui::FileRequest richiesta;
        richiesta.folder = programma_.parent_path() / "dati";
        richiesta.filters = {{"*.db", {"*.db"}}};
        richiesta.owner = ui::Owner{this};
        // A cancelled dialog gives an empty result, and the list stays as it is.
        if (const auto scelta = ui::current().openFile(richiesta)) {
            logica_.AggiungiTabella(scelta->path.string());
            aggiorna();
        }
    });
    connect(rimuovi, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no row is current, for example with an empty list.
        if (tabelle_->currentRow() >= 0) {
            logica_.RimuoviTabella(tabelle_->currentRow());
            aggiorna();
        }
    });
    connect(avvia_, &QAction::triggered, this, [this] {
        logica_.Avvia();
        aggiorna();
    });
    connect(sms_, &QAction::triggered, this, [this] { logica_.Sms(); });
    connect(pianifica_, &QAction::triggered, this, &AuguriMainView::apriPianificazione);
    // a row of the result goes after a confirmation
    griglia_->view().installEventFilter(this);

    const registry::Registry utente(registry::Hive::CurrentUser);
    // Comes after setTable(), so that the columns the layout applies to are already there.
    griglia_->restoreLayout(utente, kChiaveGriglia);
    // Without stored values the window opens at 900 by 560. Stored ones are raised to at least 400
    // by 300, so a stored width of 50 gives 400.
    resize(std::max(utente.readInt(kChiave, "Width").value_or(900), 400),
           std::max(utente.readInt(kChiave, "Height").value_or(560), 300));
    aggiorna();
}

// Runs before Qt deletes the child widgets, so the grid can still be asked for its layout. The
// results are dropped on purpose: a failed write costs the remembered layout or size and must not
// hinder closing.
AuguriMainView::~AuguriMainView()
{
    registry::Registry utente(registry::Hive::CurrentUser);
    (void)griglia_->saveLayout(utente, kChiaveGriglia);
    (void)utente.writeInt(kChiave, "Width", width());
    (void)utente.writeInt(kChiave, "Height", height());
}

bool AuguriMainView::eventFilter(QObject* oggetto, QEvent* evento)
{
    // The cast to QKeyEvent is valid only after the type test to its left, so the order of these
    // conditions matters.
    if (oggetto == &griglia_->view() && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete) {
        const int pos = griglia_->currentPos();
        // Each condition guards the next: no question without a current row, no move without a
        // Yes, and no removal unless the table really stands on that row.
        if (pos >= 0 &&
            ui::messageBox("Cancellare la riga selezionata?", kTitolo, ui::Icon::Question, ui::Buttons::YesNo,
                           ui::Owner{this}) == ui::Answer::Yes &&
            logica_.risultato.moveTo(pos))
            logica_.risultato.remove();
        // The key is consumed even when the answer is No or no row is current, so the grid never
        // handles Delete by itself.
        return true;
    }
    return QMainWindow::eventFilter(oggetto, evento);
}

// Rebuilds the list from scratch, so the current row and any pointer to an old item are lost with
// each call. Call it after every change made to the logic's period, tables or Sms state.
void AuguriMainView::aggiorna()
{
    aggiornando_ = true;
    ultimo_->setText(qs(logica_.UltimoPeriodo));
    dal_->setDate(report::toQDate(logica_.dal));
    al_->setDate(report::toQDate(logica_.al));
    tabelle_->clear();
    for (const auto& t : logica_.tabelle) {
        // Passing the list as parent both appends the item and hands over its ownership.
        auto* item = new QListWidgetItem(qs(t.riga), tabelle_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(t.spuntata ? Qt::Checked : Qt::Unchecked);
    }
    sms_->setEnabled(logica_.smsAbilitato);
    aggiornando_ = false;
}

// Works on a temporary logic object seeded with the current settings. The automatic sending flag
// and the message go back to the main logic only when the dialog is accepted.
void AuguriMainView::apriPianificazione()
{
    TAuguriPianifDlg dialogo(pianificatore_, programma_, logica_.invioAutomatico, logica_.idMessaggio);
    if (!MostraPianificazione(dialogo, this)) return;
    logica_.invioAutomatico = dialogo.invioAutomatico;
    logica_.idMessaggio = dialogo.IdMessaggio();
}

// exec() blocks until the dialog ends, which is what lets the lambdas capture local variables by
// reference. The three task buttons act on the logic at once, while the tick and the chosen
// message are copied only on acceptance; closing the dialog otherwise returns false and leaves
// those two unchanged.
bool MostraPianificazione(TAuguriPianifDlg& logica, QWidget* owner)
{
    QDialog d(owner);
    d.setWindowTitle(QStringLiteral("Pianificazione di avvio"));
    auto* colonna = new QVBoxLayout(&d);
    auto* cornice = new QGroupBox;
    auto* forma = new QFormLayout(cornice);
    auto* spiega = new QLabel(
        QStringLiteral("La pianificazione consente di eseguire il controllo dei compleanni, in modo costante "
                       "ed essere, quindi, "
                       "sempre tempestivi nell'invio di Sms o Lettere di auguri ai tuoi pazienti."));
    spiega->setWordWrap(true);
    forma->addRow(spiega);
    auto* nome = new QLabel;
    auto* pianificato = new QLabel;
    auto* stato = new QLabel;
    forma->addRow(QStringLiteral("Nome task:"), nome);
    forma->addRow(QStringLiteral("Pianificato"), pianificato);
    forma->addRow(QStringLiteral("Stato"), stato);
    colonna->addWidget(cornice);
    auto* aggiungi = new QPushButton(QStringLiteral("&Aggiungi ad operazioni pianificate"));
    auto* elimina = new QPushButton(QStringLiteral("&Elimina da operazioni pianificate"));
    auto* modifica = new QPushButton(QStringLiteral("&Modifica Pianificazione"));
    for (auto* b : {aggiungi, elimina, modifica})
        colonna->addWidget(b);
    auto* automatico = new QCheckBox(QStringLiteral("&Invia Sms in automatico"));
    automatico->setChecked(logica.invioAutomatico);
    colonna->addWidget(automatico);
    auto* messaggi = new QComboBox;
    messaggi->addItem(QString());
    for (const auto& m : logica.messaggi)
        messaggi->addItem(qs(m.titolo));
    // The blank entry at the top shifts the messages by one: messaggioScelto -1 selects the blank,
    // 0 the first message at index 1. The way back subtracts the same one.
    messaggi->setCurrentIndex(logica.messaggioScelto + 1);
    colonna->addWidget(messaggi);
    auto* esci = new QPushButton(QStringLiteral("E&sci"));
    esci->setDefault(true);
    colonna->addWidget(esci, 0, Qt::AlignRight);

    // Run once before the dialog opens and again after each task button, since each action can
    // change both the labels and which buttons are allowed.
    const auto mostra = [&] {
        nome->setText(qs(logica.LabelTask));
        pianificato->setText(qs(logica.LabelPianifica));
        stato->setText(qs(logica.LabelStato));
        aggiungi->setEnabled(logica.aggiungiAbilitato);
        elimina->setEnabled(logica.eliminaAbilitato);
        modifica->setEnabled(logica.modificaAbilitato);
    };
    mostra();
    QObject::connect(aggiungi, &QPushButton::clicked, &d, [&] {
        logica.Aggiungi();
        mostra();
    });
    QObject::connect(elimina, &QPushButton::clicked, &d, [&] {
        logica.Elimina();
        mostra();
    });
    QObject::connect(modifica, &QPushButton::clicked, &d, [&] {
        // the small dialog of the schedule: the time and whether it runs
        QDialog m(&d);
        m.setWindowTitle(QStringLiteral("Modifica Pianificazione"));
        auto* f = new QFormLayout(&m);
        // Dereferences lavoro() directly, so it relies on modificaAbilitato enabling the button
        // only while there is a job.
        auto* ora = new QTimeEdit(QTime(logica.lavoro()->ora, logica.lavoro()->minuto));
        ora->setDisplayFormat(QStringLiteral("HH:mm"));
        auto* attivo = new QCheckBox(QStringLiteral("A&ttivo"));
        attivo->setChecked(logica.lavoro()->attivo);
        f->addRow(QStringLiteral("&Ora"), ora);
        f->addRow(attivo);
        auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        f->addRow(bb);
        // The button box only emits signals; without these two connections neither Ok nor Cancel
        // would close the dialog.
        QObject::connect(bb, &QDialogButtonBox::accepted, &m, &QDialog::accept);
        QObject::connect(bb, &QDialogButtonBox::rejected, &m, &QDialog::reject);
        if (m.exec() == QDialog::Accepted)
            logica.Modifica(ora->time().hour(), ora->time().minute(), attivo->isChecked());
        mostra();
    });
    QObject::connect(esci, &QPushButton::clicked, &d, &QDialog::accept);
    if (d.exec() != QDialog::Accepted) return false;
    logica.invioAutomatico = automatico->isChecked();
    logica.messaggioScelto = messaggi->currentIndex() - 1;
    return true;
}

} // namespace clinora::greetings
