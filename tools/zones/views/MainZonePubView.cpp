// The publishing dialog.
#include "tools/zones/views/MainZonePubView.h"

#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::zones {

namespace {

// Shows the publishing form over a TMainZonePubDlg, which holds the values and decides what may be
// sent. The constructor fills the widgets from it, and a click on Pubblica copies them back before
// the logic runs, so edits reach the logic at that moment and not while typing. During the sending
// the logic reports its progress through onStato, which writes to the status bar. The outcome then
// decides which field gets the focus and whether the dialog closes. The callback points into the
// view, so esegui removes it once the dialog has ended.
QToolButton* bottone(QWidget* parent, const char* testo, const char* suggerimento)
{
    auto* b = new QToolButton(parent);
    b->setText(QString::fromUtf8(testo));
    b->setToolTip(QString::fromUtf8(suggerimento));
    b->setAutoRaise(true);
    return b;
}

} // namespace

MainZonePubView::MainZonePubView(TMainZonePubDlg& dlg, QWidget* parent) : QDialog(parent), dlg_(dlg)
{
    setWindowTitle(QString::fromUtf8(kCaptionPub));
    auto* colonna = new QVBoxLayout(this);
    auto* pannello = new QHBoxLayout;
    Scelta = bottone(this, "Scelta sfondo", "Scegli il file grafico da pubblicare");
    Pubblica = bottone(this, "Pubblica", "Invia su Web");
    Esci = bottone(this, "Esci", "Esci dalla pubblicazione su Web");
    // Taken from the logic at the start and asked again after a picture is chosen; the view keeps
    // no rule of its own for it.
    Pubblica->setEnabled(dlg.PubblicaAbilitato());
    pannello->addWidget(Scelta);
    pannello->addWidget(Pubblica);
    pannello->addWidget(Esci);
    pannello->addStretch(1);
    colonna->addLayout(pannello);

    auto* corpo = new QHBoxLayout;
    auto* forma = new QFormLayout;
    EditName = new QLineEdit(QString::fromStdString(dlg.EditName), this);
    EditName->setToolTip(QStringLiteral("campo obbligatorio"));
    EditEmail = new QLineEdit(QString::fromStdString(dlg.EditEmail), this);
    EditEmail->setToolTip(QStringLiteral("campo obbligatorio"));
    const auto& d = dlg.DateRev;
    // std::chrono's month and day convert explicitly to unsigned and not straight to int, hence
    // the double casts.
    DateRev =
        new QDateEdit(QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                            static_cast<int>(static_cast<unsigned>(d.day()))),
                      this);
    DateRev->setCalendarPopup(true);
    DateRev->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EditRev = new QLineEdit(QString::fromStdString(dlg.EditRev), this);
    MemoCom = new QPlainTextEdit(QString::fromStdString(dlg.MemoCom), this);
    // Tab moves on to the next widget instead of putting a tab character into the description.
    MemoCom->setTabChangesFocus(true);
    forma->addRow(QStringLiteral("Nome Autore"), EditName);
    forma->addRow(QStringLiteral("E Mail"), EditEmail);
    forma->addRow(QStringLiteral("Data"), DateRev);
    forma->addRow(QStringLiteral("Revisione"), EditRev);
    forma->addRow(QStringLiteral("Descrizione"), MemoCom);
    corpo->addLayout(forma, 1);
    auto* scorrimento = new QScrollArea(this);
    Anteprima = new QLabel(scorrimento);
    scorrimento->setWidget(Anteprima);
    corpo->addWidget(scorrimento, 1);
    colonna->addLayout(corpo, 1);
    Stato = new QStatusBar(this);
    Stato->setSizeGripEnabled(false);
    colonna->addWidget(Stato);

    connect(Scelta, &QToolButton::clicked, this, [this] { sceltaClick(); });
    connect(Pubblica, &QToolButton::clicked, this, [this] { pubblicaClick(); });
    connect(Esci, &QToolButton::clicked, this, &QDialog::reject);
    // Called from inside dlg_.Pubblica(), so the window would not repaint until the sending is
    // over without the event processing here. User input is left out of it, so that no click or
    // key is handled in the middle of a step.
    dlg_.onStato = [this](const std::string& testo) {
        Stato->showMessage(QString::fromStdString(testo));
        // The sending runs on this thread: let the status bar show each step.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    resize(529, 368);
    ui::settleForm(this);
}

void MainZonePubView::sceltaClick()
{
    // When no picture is chosen, the preview and the state of the button stay as they were.
    if (!dlg_.SceltaSfondo()) return;
    Anteprima->setPixmap(QPixmap(QString::fromStdString(dlg_.Immagine.string())));
    // The scroll area leaves its widget's size alone, so the label must grow to the new picture
    // itself; otherwise a larger one would be cut and could not be scrolled.
    Anteprima->adjustSize();
    Pubblica->setEnabled(dlg_.PubblicaAbilitato());
}

// The reverse of the constructor's filling. It copies the texts as they are, without checks; a new
// input field needs a line in both places.
void MainZonePubView::leggiCampi()
{
    dlg_.EditName = EditName->text().toStdString();
    dlg_.EditEmail = EditEmail->text().toStdString();
    const QDate d = DateRev->date();
    dlg_.DateRev = std::chrono::year_month_day(std::chrono::year(d.year()),
                                               std::chrono::month(static_cast<unsigned>(d.month())),
                                               std::chrono::day(static_cast<unsigned>(d.day())));
    dlg_.EditRev = EditRev->text().toStdString();
    dlg_.MemoCom = MemoCom->toPlainText().toStdString();
}

void MainZonePubView::pubblicaClick()
{
    leggiCampi();
    setEnabled(false); // no second click while the message goes out
    const TMainZonePubDlg::Esito esito = dlg_.Pubblica();
    // Enabled again before the focus is set, because a disabled widget does not accept the focus.
    setEnabled(true);
    // The logic names the field that needs attention; Nessuno leaves the focus where it is.
    switch (dlg_.Fuoco()) {
    case TMainZonePubDlg::Campo::Nome:
        EditName->setFocus();
        break;
    case TMainZonePubDlg::Campo::Email:
        EditEmail->setFocus();
        break;
    case TMainZonePubDlg::Campo::Revisione:
        EditRev->setFocus();
        break;
    case TMainZonePubDlg::Campo::Descrizione:
        MemoCom->setFocus();
        break;
    case TMainZonePubDlg::Campo::Nessuno:
        break;
    }
    // With an outcome other than Esci the dialog stays open with the typed values, so the user can
    // correct them and try again.
    if (esito == TMainZonePubDlg::Esito::Esci) accept();
}

bool MainZonePubView::esegui(TMainZonePubDlg& dlg)
{
    const bool ok = ui::runModal<MainZonePubView>(dlg);
    // Needed because dlg belongs to the caller and outlives the view: a later status text would
    // otherwise call into a destroyed object.
    dlg.onStato = nullptr; // the view that showed the texts is gone
    return ok;
}

} // namespace clinora::zones
