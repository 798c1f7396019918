// Layout of the dialog "Lettere tipo" (see LettereDialogView.h). Loading the library installs it as the
// window of the dialog.
#include "letters/views/LettereDialogView.h"

#include "dbkit/views/CenterDialog.h"
#include "dbkit/views/FontSample.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace clinora::letters {

namespace {

using D = TLettereDialog;

// The id becomes the object name in decimal, which is the key that casella, radio and pulsante
// search for later. The widget comes back with its own type, so a control can be made, named and
// stored in one expression.
template <class W> W* conId(W* w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// The size the dialog opens with, within the screen's work area (a 1366 x 768 screen included).
constexpr int kLarghezza = 760, kAltezza = 560;

} // namespace

// The initializers rely on the order of the members in the class: controlli_ is declared before
// lista_ and testo_, so its controls exist when those two pointers are taken from it. The lambda
// given to it only captures `this`; the commands it forwards to comando read controls that are
// made further down, so none may run before the body has finished.
LettereDialogView::LettereDialogView(TLettereDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica),
      controlli_(logica, this, [this](const std::function<void()>& azione) { comando(azione); }),
      lista_(controlli_.lista()), file_(new QLabel(this)),
      suffisso_(conId(new QLineEdit(this), D::IdSuffisso)), testo_(controlli_.testo())
{
    setObjectName("1");
    setWindowTitle(qs(logica_.Caption()));
    setSizeGripEnabled(true);
    logica_.setOwner({this});

    auto pulsante = [this](int id, const char* testo) {
        auto* p = conId(new QPushButton(QString::fromUtf8(testo), this), id);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the
        // suffix field would then press one of them.
        p->setAutoDefault(false);
        return p;
    };
    // Made in reading order, which is also the tab order.
    auto* etichettaLista = new QLabel("Mode&llo:", this);
    etichettaLista->setBuddy(lista_);
    auto* apri = controlli_.apri();
    auto* nuovo = controlli_.nuovo();
    auto* salva = controlli_.salva();
    auto* salvaCome = controlli_.salvaCome();
    file_->setObjectName("file");
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* gruppo = new QGroupBox("Intestazione", this);
    auto* studio = conId(new QCheckBox("&Studio", gruppo), D::IdStudio);
    auto* paziente = conId(new QCheckBox("Pa&ziente", gruppo), D::IdPaziente);
    auto* completa = conId(new QRadioButton("Complet&a", gruppo), D::IdCompleta);
    auto* ridotta = conId(new QRadioButton("&Ridotta", gruppo), D::IdRidotta);
    auto* data = conId(new QCheckBox("&Data", gruppo), D::IdData);
    auto* etichettaSuffisso = new QLabel("Suffisso", gruppo);
    // The field was made in the initializer list, before the group box existed, so it starts as a
    // child of the dialog and moves into the group here.
    suffisso_->setParent(gruppo);
    suffisso_->setMaxLength(static_cast<int>(TLettereRec::kLunghezzaSuffisso));
    etichettaSuffisso->setBuddy(suffisso_);

    testo_->setFont(dbkit::QFontDi(logica_.Font().font()));
    // The distance is in pixels and comes from the font set on the line above, so the two lines
    // must stay in this order. With a blank 5 pixels wide, a tab stop falls every 40 pixels.
    testo_->setTabStopDistance(8 * QFontMetrics(testo_->font()).horizontalAdvance(' '));

    auto* carattere = pulsante(D::IdCarattere, "&Carattere >>");
    auto* anteprima = pulsante(D::IdAnteprima, "An&teprima");
    auto* stampa = pulsante(D::IdStampa, "Sta&mpa");
    auto* esci = pulsante(D::IdEsci, "&Esci");
    // Asked once, while the window is built; mostra does not touch these two buttons again.
    anteprima->setEnabled(logica_.conStampante());
    stampa->setEnabled(logica_.conStampante());

    auto* rigaLista = new QHBoxLayout;
    rigaLista->addWidget(etichettaLista);
    rigaLista->addWidget(lista_, 1);
    for (auto* p : {apri, nuovo, salva, salvaCome})
        rigaLista->addWidget(p);

    auto* lg = new QHBoxLayout(gruppo);
    lg->addWidget(studio);
    lg->addWidget(paziente);
    lg->addSpacing(12);
    lg->addWidget(completa);
    lg->addWidget(ridotta);
    lg->addSpacing(12);
    lg->addWidget(data);
    lg->addSpacing(12);
    lg->addWidget(etichettaSuffisso);
    lg->addWidget(suffisso_);
    lg->addStretch();

    auto* basso = new QHBoxLayout;
    basso->addWidget(carattere);
    basso->addStretch();
    for (auto* p : {anteprima, stampa, esci})
        basso->addWidget(p);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rigaLista);
    layout->addWidget(file_);
    layout->addWidget(gruppo);
    layout->addWidget(testo_, 1);
    layout->addLayout(basso);

    // The order is spelled out because creation order differs from it: the controls of controlli_
    // and the suffix field are made before the check boxes and radios. A new control needs a place
    // in this array to be reached in sequence by Tab.
    QWidget* ordine[] = {lista_,  apri, nuovo,     salva,  salvaCome, studio,    paziente, completa,
                         ridotta, data, suffisso_, testo_, carattere, anteprima, stampa,   esci};
    for (std::size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    connect(anteprima, &QPushButton::clicked, this, [this] { comando([this] { logica_.CmAnteprima(); }); });
    connect(stampa, &QPushButton::clicked, this, [this] { comando([this] { logica_.CmStampa(); }); });
    // This button does not go through comando, so the options are neither read nor shown again;
    // the edit takes the new font only when the call returns true.
    connect(carattere, &QPushButton::clicked, this, [this] {
        if (logica_.CmCarattere()) testo_->setFont(dbkit::QFontDi(logica_.Font().font()));
    });
    // accept is virtual, so the click reaches the override below and its closing check, not
    // QDialog's own version.
    connect(esci, &QPushButton::clicked, this, &QDialog::accept);

    // Both calls need the finished controls: mostra finds the check boxes and radios by object
    // name and uses the results without a null check. The logic is set up first so that mostra has
    // its values to show.
    logica_.SetupWindow();
    mostra();

    resize(kLarghezza, kAltezza);
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // Each side is limited on its own: a work area of 1024 x 540 gives a window of 760 x 540.
        resize(std::min(width(), area.width()), std::min(height(), area.height()));
    }
    lista_->setFocus();
}

// The search goes through all descendants, so it also finds the boxes inside the group. It returns
// null when no check box has this id, and leggi and mostra rely on that not happening for the ids
// they pass.
QCheckBox* LettereDialogView::casella(int id) const
{
    return findChild<QCheckBox*>(QString::number(id));
}

QRadioButton* LettereDialogView::radio(int id) const
{
    return findChild<QRadioButton*>(QString::number(id));
}

QPushButton* LettereDialogView::pulsante(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

// Opzioni returns a reference, so the assignments change the logic's own record directly. Only the
// printed-page options are read here, not the template's text.
void LettereDialogView::leggi()
{
    TLettereRec& o = logica_.Opzioni();
    o.studio = casella(D::IdStudio)->isChecked();
    o.paziente = casella(D::IdPaziente)->isChecked();
    o.completa = radio(D::IdCompleta)->isChecked();
    o.ridotta = radio(D::IdRidotta)->isChecked();
    o.data = casella(D::IdData)->isChecked();
    o.suffisso = suffisso_->text().toStdString();
}

// The reverse of leggi: every option control is set from the record, so anything the user changed
// since the last leggi is overwritten. Callers therefore read first.
void LettereDialogView::mostra()
{
    const TLettereRec& o = logica_.Opzioni();
    casella(D::IdStudio)->setChecked(o.studio != 0);
    casella(D::IdPaziente)->setChecked(o.paziente != 0);
    // Radios of one group: the one that is off is set first, so that both can show off.
    radio(D::IdCompleta)->setAutoExclusive(false);
    // Qt does not let the checked button of an exclusive group be unchecked by setChecked(false),
    // so exclusivity is off while the two values are set and comes back on afterwards for the
    // user's clicks.
    radio(D::IdRidotta)->setAutoExclusive(false);
    radio(D::IdCompleta)->setChecked(o.completa != 0);
    // Full wins when the record has both flags set: completa 1 and ridotta 1 show only the first
    // radio on, and the next leggi stores them as 1 and 0.
    radio(D::IdRidotta)->setChecked(o.ridotta != 0 && o.completa == 0);
    radio(D::IdCompleta)->setAutoExclusive(true);
    radio(D::IdRidotta)->setAutoExclusive(true);
    casella(D::IdData)->setChecked(o.data != 0);
    suffisso_->setText(qs(o.suffisso));

    controlli_.mostra();
    mostraFile();
}

// An empty file name shows the text for a new template. The tooltip keeps the full path, while the
// label gets what fits its present width, counted as at least 40 pixels for a label that is still
// very narrow.
void LettereDialogView::mostraFile()
{
    const QString nome = logica_.NomeFile().empty() ? QString::fromUtf8(TTestiTipo::kNuovo)
                                                    : QString::fromStdString(logica_.NomeFile().string());
    file_->setToolTip(nome);
    file_->setText(file_->fontMetrics().elidedText(nome, Qt::ElideMiddle, std::max(40, file_->width())));
}

// The shortened path depends on the label's width, so it is worked out again from the full name
// after each resize.
void LettereDialogView::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    mostraFile();
}

// The order matters: if the user ticks the date box and then asks for a preview, leggi stores the
// tick before the action runs. Without it the action would use the old value and mostra would
// clear the tick.
void LettereDialogView::comando(const std::function<void()>& azione)
{
    leggi();
    azione();
    mostra();
}

// The check must see the current options, and mostra follows even when closing is refused, because
// the window then stays open. QDialog::done is called directly: going through accept or reject
// would come back here.
void LettereDialogView::chiudi(int risultato)
{
    leggi();
    const bool chiude = logica_.CanClose();
    mostra();
    if (chiude) QDialog::done(risultato);
}

void LettereDialogView::accept()
{
    chiudi(QDialog::Accepted);
}

// QDialog sends Esc and the title bar's close button here, so they differ from the button only in
// the result code.
void LettereDialogView::reject()
{
    chiudi(QDialog::Rejected);
}

// Widgets need a QApplication, so under a plain core application, or none, nothing is built and
// the result is false. The dialog lives on the stack for the length of exec; a close through
// reject also gives false.
bool LettereDialogView::esegui(TLettereDialog& logica)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    auto* owner = static_cast<QWidget*>(logica.parent().widget);
    // Without an owner from the logic, the active window becomes the parent, which may itself be
    // null.
    LettereDialogView dialogo(logica, owner ? owner : QApplication::activeWindow());
    dbkit::CenterDialog(&dialogo);
    return dialogo.exec() == QDialog::Accepted;
}

} // namespace clinora::letters
