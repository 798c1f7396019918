// Layout of the appointment dialog (see AppDlgView.h).
#include "agenda/views/AppDlgView.h"

#include "agenda/views/IconStatoView.h"
#include "platform/ui/qt/FormView.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace clinora::agenda {

namespace {

// Binds the appointment dialog's fields to a TAppDlg that holds the values and decides. Data moves
// in bulk two ways: mostra copies logic to fields, leggi copies fields to logic, and leggi has to
// run before the logic acts on what was typed. Typing a length or using the arrows takes a shorter
// path that updates just the length and the end time. OK goes through accept, which closes the
// dialog only if the logic agrees. The logic can also call back through aggiornato, which is set
// for the dialog's lifetime.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

AppDlgView::AppDlgView(TAppDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), agenda_(new QLabel(this)), giorno_(new QLabel(this)),
      ora_(new QLabel(this)), dalle_(new QLabel(this)), alle_(new QLabel(this)), testo_(new QLineEdit(this)),
      tempo_(new QLineEdit(this)), frecce_(new QScrollBar(Qt::Vertical, this)),
      stato_(new IconStatoView(logica.stato, this)), nota_(new QPlainTextEdit(this)),
      badge_(new QLineEdit(this))
{
    setObjectName("200");
    setWindowTitle(TAppDlg::kTitolo);
    agenda_->setObjectName("168");
    giorno_->setObjectName("110");
    ora_->setObjectName("111");
    dalle_->setObjectName("115");
    alle_->setObjectName("116");
    testo_->setObjectName("112");
    testo_->setMaxLength(static_cast<int>(TAppDlg::kLunghezzaTesto));
    tempo_->setObjectName("113");
    tempo_->setMaxLength(2);
    tempo_->setValidator(new QIntValidator(0, 99, tempo_));
    tempo_->setMaximumWidth(ui::charactersWidth(tempo_, 4));
    frecce_->setObjectName("114");
    // The bar serves as a pair of arrows: with range 0 to 2 and rest position 1 there is a step
    // free in both directions.
    frecce_->setRange(0, 2);
    frecce_->setValue(1);
    frecce_->setFixedHeight(tempo_->sizeHint().height());
    nota_->setObjectName("117");
    badge_->setObjectName("102");
    badge_->setMaxLength(static_cast<int>(TAppDlg::kLunghezzaBadge));

    auto* layout = new QFormLayout(this);
    layout->addRow("Agenda:", agenda_);
    auto* quando = new QHBoxLayout;
    quando->addWidget(giorno_);
    quando->addWidget(ora_);
    quando->addStretch();
    layout->addRow("Giorno:", quando);
    layout->addRow("Appuntamento:", testo_);
    auto* durata = new QHBoxLayout;
    durata->addWidget(tempo_);
    durata->addWidget(frecce_);
    durata->addWidget(new QLabel("dalle:", this));
    durata->addWidget(dalle_);
    durata->addWidget(new QLabel("alle:", this));
    durata->addWidget(alle_);
    durata->addStretch();
    layout->addRow("Durata:", durata);
    layout->addRow("Stato:", stato_);
    layout->addRow("Memo:", nota_);
    auto* ricerca = new QHBoxLayout;
    ricerca->addWidget(badge_);
    auto* cerca = new QPushButton("&Ricerca", this);
    cerca->setObjectName("101");
    // Push buttons in a dialog are auto-default, so this one would take over the Return key when
    // focused; Ok stays the default.
    cerca->setAutoDefault(false);
    ricerca->addWidget(cerca);
    layout->addRow("Cod. ricerca:", ricerca);
    auto* pulsanti = new QDialogButtonBox(this);
    pulsanti->addButton("&Ok", QDialogButtonBox::AcceptRole)->setDefault(true);
    pulsanti->addButton("&Esci", QDialogButtonBox::RejectRole);
    // accept is virtual, so this connection reaches AppDlgView::accept and its check, not the
    // plain QDialog version.
    connect(pulsanti, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(pulsanti);

    // textEdited fires for the user's typing and not for setText, so writing the corrected value
    // back does not call this handler again.
    connect(tempo_, &QLineEdit::textEdited, this, [this](const QString& t) {
        logica_.EvTempo(t.toStdString());
        // The logic may change what was typed. The field is rewritten only when it differs, since
        // setText moves the cursor to the end.
        if (tempo_->text() != q(logica_.tempo)) tempo_->setText(q(logica_.tempo));
        alle_->setText(q(logica_.fine));
    });
    connect(frecce_, &QScrollBar::actionTriggered, this, [this](int azione) {
        // Page steps, drags and jumps to an end are not length changes; only the two single steps
        // count.
        if (azione != QAbstractSlider::SliderSingleStepSub && azione != QAbstractSlider::SliderSingleStepAdd)
            return;
        logica_.tempo = tempo_->text().toStdString();
        logica_.EvSpin(azione == QAbstractSlider::SliderSingleStepSub); // the upper arrow lengthens
        tempo_->setText(q(logica_.tempo));
        alle_->setText(q(logica_.fine));
        // actionTriggered comes after the position has moved but before the value follows. A click
        // on the upper arrow takes the position from 1 to 0; putting it back to 1 here leaves the
        // value at 1, ready for the next click.
        frecce_->setSliderPosition(1);
    });
    connect(cerca, &QPushButton::clicked, this, [this] {
        // The search must see the current fields, and mostra later overwrites them from the logic,
        // so typing not read here would be lost.
        leggi();
        logica_.CmRicerca();
    });
    logica_.aggiornato = [this] {
        mostra();
        raise();
        activateWindow();
    };

    // Runs before the labels are filled because they show what the logic holds after its setup.
    // Agenda, day and start time are written only here; mostra refreshes the end time but not
    // these.
    logica_.SetupWindow();
    agenda_->setText(q(logica_.agenda));
    giorno_->setText(q(logica_.giorno));
    ora_->setText(q(logica_.inizio));
    dalle_->setText(q(logica_.inizio));
    mostra();
    ui::settleForm(this);
    testo_->setFocus();
}

AppDlgView::~AppDlgView()
{
    // The logic belongs to the caller and can outlive the dialog, while the callback captures
    // this.
    logica_.aggiornato = nullptr;
}

void AppDlgView::mostra()
{
    ui::setFieldText(testo_, q(logica_.testo));
    ui::setFieldText(tempo_, q(logica_.tempo));
    ui::setFieldText(badge_, q(logica_.badge));
    // setPlainText resets the cursor and the undo history, so an unchanged memo is left alone.
    if (nota_->toPlainText() != q(logica_.nota)) nota_->setPlainText(q(logica_.nota));
    alle_->setText(q(logica_.fine));
    stato_->update();
}

void AppDlgView::leggi()
{
    logica_.testo = testo_->text().toStdString();
    logica_.tempo = tempo_->text().toStdString();
    logica_.badge = badge_->text().toStdString();
    logica_.nota = nota_->toPlainText().toStdString();
}

void AppDlgView::accept()
{
    leggi();
    // When CanClose refuses, the dialog stays open with the fields as typed, and exec keeps
    // running.
    if (logica_.CanClose()) QDialog::accept();
}

bool AppDlgView::esegui(TAppDlg& logica)
{
    // Widgets need a QApplication; under a bare QCoreApplication, or with no application object,
    // the result is the same as a cancelled dialog.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    AppDlgView dialogo(logica, QApplication::activeWindow());
    return dialogo.exec() == QDialog::Accepted;
}

} // namespace clinora::agenda
