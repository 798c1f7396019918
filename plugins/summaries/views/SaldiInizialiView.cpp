/*
 * Shows the opening balances and the yearly reminder as two modal dialogs over logic objects that
 * the caller owns and reads afterwards. In the balances dialog the rows live in the logic and the
 * grid is a redrawn copy of them, so every change of rows or currency goes the same way: read the
 * grid back, change the logic, draw again. Skipping the first step would lose what the user typed
 * since the last drawing. OK checks all amounts before anything is stored, and the logic has the
 * last word on closing.
 */
#include "plugins/summaries/views/SaldiInizialiView.h"

#include "platform/report/views/QtDate.h"
#include "platform/ui/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace clinora::summaries {

namespace {

// Both dialogs take their buttons from here. The connections name QDialog's own slots, but these
// are virtual, so OK still reaches `SaldiInizialiDlgView::accept` with its checks, and both
// outcomes reach `MsgSaldiDlg1View::done`.
QDialogButtonBox* tastiOkAnnulla(QDialog* dialogo)
{
    auto* tasti = new QDialogButtonBox;
    tasti->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    tasti->addButton(QStringLiteral("&Annulla"), QDialogButtonBox::RejectRole);
    QObject::connect(tasti, &QDialogButtonBox::accepted, dialogo, &QDialog::accept);
    QObject::connect(tasti, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    return tasti;
}

} // namespace

SaldiInizialiDlgView::SaldiInizialiDlgView(TSaldiInizialiDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica)
{
    setWindowTitle(QStringLiteral("Saldi Iniziali"));
    auto* colonna = new QVBoxLayout(this);
    auto* campi = new QGridLayout;
    data_ = new QDateEdit(report::toQDate(logica_.Data));
    data_->setCalendarPopup(true);
    data_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    valuta_ = new QComboBox;
    valuta_->addItems({QStringLiteral("Lire"), QStringLiteral("Euro")});
    // Set before the signal is connected below, so showing the initial currency doesn't count as a
    // change and converts nothing.
    valuta_->setCurrentIndex(logica_.Valuta());
    campi->addWidget(new QLabel(QStringLiteral("Data")), 0, 0);
    campi->addWidget(data_, 0, 1);
    campi->addWidget(new QLabel(QStringLiteral("Valuta")), 1, 0);
    campi->addWidget(valuta_, 1, 1);
    colonna->addLayout(campi);

    griglia_ = new QTableWidget(0, 2);
    griglia_->setHorizontalHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("Saldo Inizio Anno")});
    griglia_->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    griglia_->horizontalHeader()->setStretchLastSection(true);
    griglia_->verticalHeader()->hide();
    griglia_->setFrameShape(QFrame::NoFrame);
    colonna->addWidget(griglia_, 1);
    ricorda_ = new QCheckBox(QStringLiteral("Ricorda ad ogni inizio anno di introdurre i saldi"));
    ricorda_->setChecked(logica_.Ricorda);
    colonna->addWidget(ricorda_);
    colonna->addWidget(tastiOkAnnulla(this));
    mostraRighe();

    connect(valuta_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The order matters: the texts in the grid are still in the old currency, and `leggiRighe`
        // compares them with the amounts formatted by the logic's current currency. Switching
        // first would make untouched cells look edited and store old-currency figures as new ones.
        leggiRighe();
        logica_.ScegliValuta(i);
        mostraRighe();
    });
    resize(320, 300);
}

// Rebuilds all cells from the rows, so grid row r always shows `Righe[r]`; the reading back and
// the deletion rely on this match. `setItem` deletes the item it replaces, so no pointer to a cell
// may be kept across a call.
void SaldiInizialiDlgView::mostraRighe()
{
    griglia_->setRowCount(static_cast<int>(logica_.Righe.size()));
    for (int r = 0; r < griglia_->rowCount(); ++r) {
        const auto& riga = logica_.Righe[static_cast<std::size_t>(r)];
        auto* descrizione = new QTableWidgetItem(QString::fromStdString(riga.descrizione));
        // A row that already has a description can't be renamed; one added with Ins starts empty
        // and can be typed in. Its description becomes locked too at the next redraw, for example
        // after a change of currency, once the text has been read back.
        if (!riga.descrizione.empty()) descrizione->setFlags(descrizione->flags() & ~Qt::ItemIsEditable);
        griglia_->setItem(r, 0, descrizione);
        // Euro (index 1) shows two decimals and lire none, with a decimal comma: 1234.5 euro
        // appears as "1234,50".
        std::string importo = riga.importo.toPlainText(logica_.Valuta() == 1 ? 2 : 0);
        for (char& c : importo)
            if (c == '.') c = ',';
        auto* cella = new QTableWidgetItem(QString::fromStdString(importo));
        cella->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        griglia_->setItem(r, 1, cella);
    }
}

// What was typed in the grid, back into the rows (an amount that is no number is left as it was).
void SaldiInizialiDlgView::leggiRighe()
{
    // Bounded by both sizes, so a grid and a row list of different lengths can't index past either
    // end.
    for (int r = 0; r < griglia_->rowCount() && r < static_cast<int>(logica_.Righe.size()); ++r) {
        auto& riga = logica_.Righe[static_cast<std::size_t>(r)];
        if (const QTableWidgetItem* d = griglia_->item(r, 0))
            riga.descrizione = d->text().trimmed().toStdString();
        const std::string testo = griglia_->item(r, 1) ? griglia_->item(r, 1)->text().toStdString() : "";
        // An emptied cell counts as zero.
        if (const auto importo = report::Money::parse(testo.empty() ? "0" : testo)) {
            // what the grid shows is rounded; an untouched cell keeps the amount it stands for
            std::string mostrato = riga.importo.toPlainText(logica_.Valuta() == 1 ? 2 : 0);
            for (char& c : mostrato)
                if (c == '.') c = ',';
            // With 10.129 stored, the cell shows "10,13"; left alone, the texts match and 10.129
            // stays, so switching currency back and forth doesn't build up rounding. Typing
            // "10,20" differs and replaces the amount.
            if (testo != mostrato) riga.importo = *importo;
        }
    }
}

void SaldiInizialiDlgView::keyPressEvent(QKeyEvent* evento)
{
    // the grid adds a row with Ins and deletes the current one with Ctrl+Del, after a confirmation
    if (evento->key() == Qt::Key_Insert) {
        // Edits must be in the rows before one is added, since `mostraRighe` overwrites every cell
        // from them.
        leggiRighe();
        logica_.Righe.push_back({});
        mostraRighe();
        // The new row is the last one; the cursor goes to its description, ready for typing.
        griglia_->setCurrentCell(griglia_->rowCount() - 1, 0);
        return;
    }
    // Delete without Ctrl, or with no current row, falls through to the dialog's normal key
    // handling.
    if (evento->key() == Qt::Key_Delete && (evento->modifiers() & Qt::ControlModifier) &&
        griglia_->currentRow() >= 0) {
        // Read back before the question, so edits in the other rows survive the redraw whichever
        // row is removed.
        leggiRighe();
        if (ui::messageBox("Cancellare la riga?", "Conferma", ui::Icon::Question, ui::Buttons::YesNo,
                           ui::Owner{this}) == ui::Answer::Yes) {
            // The grid's row number is used directly as the index in `Righe`, which holds because
            // the grid is neither sorted nor filtered here.
            logica_.Righe.erase(logica_.Righe.begin() + griglia_->currentRow());
            mostraRighe();
        }
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Runs on OK. The first loop only checks: at the first amount that doesn't parse, it tells the
// user, puts the cursor on that cell and leaves the dialog open with rows, date and reminder not
// yet written. Blank amounts pass, as they are read as zero.
void SaldiInizialiDlgView::accept()
{
    for (int r = 0; r < griglia_->rowCount(); ++r) {
        const std::string testo =
            griglia_->item(r, 1) ? griglia_->item(r, 1)->text().trimmed().toStdString() : "";
        if (!testo.empty() && !report::Money::parse(testo)) {
            ui::messageBox("\"" + testo + "\" non è un importo valido", "Saldi Iniziali", ui::Icon::Warning,
                           ui::Buttons::Ok, ui::Owner{this});
            griglia_->setCurrentCell(r, 1);
            return;
        }
    }
    // The logic must hold the rows, the date and the reminder before `Ok()` is asked. When it
    // answers false the dialog stays open, with those values already stored in the logic.
    leggiRighe();
    logica_.Data = report::fromQDate(data_->date());
    logica_.Ricorda = ricorda_->isChecked();
    if (logica_.Ok()) QDialog::accept();
}

MsgSaldiDlg1View::MsgSaldiDlg1View(TMsgSaldiDlg1& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    setWindowTitle(QStringLiteral("RIcorda!"));
    auto* colonna = new QVBoxLayout(this);
    auto* riquadro = new QFrame;
    riquadro->setFrameShape(QFrame::Box);
    auto* interno = new QVBoxLayout(riquadro);
    auto* titolo = new QLabel(QString::fromStdString(logica_.Titolo()));
    titolo->setAlignment(Qt::AlignCenter);
    QFont sottolineato = titolo->font();
    sottolineato.setUnderline(true);
    titolo->setFont(sottolineato);
    auto* testo = new QLabel(QString::fromStdString(logica_.Testo()));
    testo->setWordWrap(true);
    interno->addWidget(titolo);
    interno->addWidget(testo);
    colonna->addWidget(riquadro);
    ricorda_ = new QCheckBox(QStringLiteral("Ricordami ancora di impostare i saldi iniziali"));
    ricorda_->setChecked(logica_.Ricorda);
    colonna->addWidget(ricorda_);
    colonna->addWidget(tastiOkAnnulla(this));
    resize(313, 214);
}

// Accepting, cancelling and closing the window all end in `done`, so the reminder's tick is kept
// even with Annulla. The balances dialog differs: there the tick is stored only on OK.
void MsgSaldiDlg1View::done(int risultato)
{
    logica_.Ricorda = ricorda_->isChecked();
    QDialog::done(risultato);
}

} // namespace clinora::summaries
