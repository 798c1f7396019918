// Layout of the letterhead dialog. Loading the library installs it as the window of the dialog.
#include "dbkit/views/IntestazioneDialView.h"

#include "dbkit/views/CenterDialog.h"
#include "dbkit/views/FontSample.h"
#include "platform/ui/qt/FormView.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace clinora::dbkit {

// Builds the letterhead window around a logic object that holds the data and carries out the
// commands. Most buttons go through comando, which copies the controls into the logic's fields
// with leggi, runs one method of the logic and redraws everything with mostra. Choosing another
// letterhead in the list follows the same path, with mostrando_ keeping mostra's own changes to
// the list from counting as a choice. The two font buttons skip that round trip and change just
// the fonts of the boxes. esegui runs the window modally.
IntestazioneDialView::IntestazioneDialView(TIntestazioneDial& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), sinistro_(new QRadioButton("Allineamento sinist&ro", this)),
      centrato_(new QRadioButton("Allineamento &centrato", this)),
      destro_(new QRadioButton("Allineamento &destro", this)), elenco_(new QComboBox(this)),
      predefinita_(new QLabel(this))
{
    setObjectName("157");
    setWindowTitle(QString::fromUtf8(TIntestazioneDial::kCaption));
    logica_.setOwner({this});

    auto* griglia = new QGridLayout;
    for (int i = 0; i < TIntestazione::kRighe; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(TIntestazioneDial::IdRighe[static_cast<std::size_t>(i)]));
        e->setMaxLength(static_cast<int>(TIntestazione::kLunghezzaRiga));
        // The first line has a font of its own and the other lines share the second one; the font
        // buttons below keep to the same split.
        e->setFont(QFontDi(i == 0 ? logica.fontPrimaRiga().font() : logica.fontAltreRighe().font()));
        righe_[static_cast<std::size_t>(i)] = e;
        // Rows 0 to 8 read "Riga 1" to "Riga 9"; row 9 reads "Riga10", without the space.
        griglia->addWidget(new QLabel(i < 9 ? QString("Riga %1").arg(i + 1) : QString("Riga10"), this), i, 0);
        griglia->addWidget(e, i, 1);
    }
    // A letterhead line is long: its boxes show most of one.
    griglia->setColumnMinimumWidth(1, ui::charactersWidth(this, 45));
    sinistro_->setObjectName(QString::number(TIntestazioneDial::IdSinistro));
    centrato_->setObjectName(QString::number(TIntestazioneDial::IdCentrato));
    destro_->setObjectName(QString::number(TIntestazioneDial::IdDestro));
    auto* gruppo = new QGroupBox("Allineamento intestazione", this);
    auto* lg = new QVBoxLayout(gruppo);
    lg->addWidget(sinistro_);
    lg->addWidget(centrato_);
    lg->addWidget(destro_);

    auto pulsante = [this](int id, const char* testo) {
        auto* p = new QPushButton(QString::fromUtf8(testo), this);
        p->setObjectName(QString::number(id));
        // Without this a push button in a dialog becomes the default while it has the focus, and
        // Enter would press it instead of Esci.
        p->setAutoDefault(false);
        return p;
    };
    auto* font1 = pulsante(TIntestazioneDial::IdFont1, "Font &1 riga");
    auto* font2 = pulsante(TIntestazioneDial::IdFontSuccessive, "Font righe s&uccessive");
    auto* stampa = pulsante(TIntestazioneDial::IdStampa, "&Stampa");
    auto* anteprima = pulsante(TIntestazioneDial::IdAnteprima, "An&teprima");
    auto* esci = pulsante(1, "&Esci");
    esci->setDefault(true);
    auto* annulla = pulsante(2, "&Annulla");
    auto* nuova = pulsante(TIntestazioneDial::IdNuova, "&Nuova");
    auto* importa = pulsante(TIntestazioneDial::IdImporta, "&Importa");
    auto* elimina = pulsante(TIntestazioneDial::IdElimina, "E&limina");
    auto* predef = pulsante(TIntestazioneDial::IdPredefinita, "Prede&finita");
    // Print and preview are enabled once, here; mostra does not look at the printer again.
    stampa->setEnabled(logica.conStampante());
    anteprima->setEnabled(logica.conStampante());
    elenco_->setObjectName(QString::number(TIntestazioneDial::IdElenco));
    predefinita_->setObjectName(QString::number(TIntestazioneDial::IdNomePredefinita));

    // accept is virtual, so this click reaches the override below, which can refuse to close.
    connect(esci, &QPushButton::clicked, this, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    // The font commands do not call leggi or mostra: what has been typed stays in the boxes as it
    // is, and a false result leaves the fonts alone.
    connect(font1, &QPushButton::clicked, this, [this] {
        if (logica_.FontPrimaRiga()) righe_[0]->setFont(QFontDi(logica_.fontPrimaRiga().font()));
    });
    connect(font2, &QPushButton::clicked, this, [this] {
        if (logica_.FontAltreRighe())
            for (int i = 1; i < TIntestazione::kRighe; ++i)
                righe_[static_cast<std::size_t>(i)]->setFont(QFontDi(logica_.fontAltreRighe().font()));
    });
    connect(stampa, &QPushButton::clicked, this, [this] { comando(&TIntestazioneDial::Stampa); });
    connect(anteprima, &QPushButton::clicked, this, [this] { comando(&TIntestazioneDial::Anteprima); });
    connect(nuova, &QPushButton::clicked, this, [this] { comando(&TIntestazioneDial::Nuova); });
    connect(importa, &QPushButton::clicked, this, [this] { comando(&TIntestazioneDial::Importa); });
    connect(elimina, &QPushButton::clicked, this, [this] { comando(&TIntestazioneDial::Elimina); });
    connect(predef, &QPushButton::clicked, this, [this] { comando(&TIntestazioneDial::Predefinita); });
    connect(elenco_, &QComboBox::currentIndexChanged, this, [this](int indice) {
        // Clearing and refilling the list in mostra also emits this signal. Without the guard the
        // logic would be told to select entries while the list is half built, and mostra would
        // call itself again.
        if (mostrando_) return;
        // The typed lines go into the logic's fields before the selection moves, because mostra
        // then overwrites the boxes with whatever the fields hold.
        leggi();
        logica_.Seleziona(indice);
        mostra();
    });

    auto* pulsanti = new QVBoxLayout;
    for (auto* p : {font1, font2, stampa, anteprima, esci, annulla})
        pulsanti->addWidget(p);
    pulsanti->addStretch();
    auto* alto = new QHBoxLayout;
    alto->addLayout(griglia, 1);
    alto->addLayout(pulsanti);
    auto* basso = new QGridLayout;
    basso->addWidget(new QLabel("Intestazioni impostate:", this), 0, 0);
    basso->addWidget(elenco_, 1, 0);
    auto* lp = new QHBoxLayout;
    for (auto* p : {nuova, importa, elimina, predef})
        lp->addWidget(p);
    basso->addLayout(lp, 2, 0);
    basso->addWidget(new QLabel("Predefinita:", this), 0, 1);
    basso->addWidget(predefinita_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(alto);
    layout->addWidget(gruppo);
    layout->addLayout(basso);

    // The logic sets itself up before the first mostra, which reads its fields, list, selection
    // and default. The signals are already connected by now, so mostra relies on its guard here
    // too.
    logica_.SetupWindow();
    mostra();
    ui::settleForm(this);
}

QRadioButton* IntestazioneDialView::allineamento(int id) const
{
    // Looks the button up by the object name the constructor made from its id, so the names must
    // stay the plain decimal ids. An id that no radio button carries gives null.
    return findChild<QRadioButton*>(QString::number(id));
}

QPushButton* IntestazioneDialView::pulsante(int id) const
{
    // Same lookup among the push buttons: 1 finds Esci and 2 finds Annulla. The type in the search
    // keeps a radio button or a box from matching.
    return findChild<QPushButton*>(QString::number(id));
}

// Copies the ten boxes and the alignment into the logic's fields. Left is what remains when
// neither centred nor right is checked, so the fields receive a valid alignment even if no button
// is checked.
void IntestazioneDialView::leggi()
{
    auto& campi = logica_.campi();
    for (std::size_t i = 0; i < righe_.size(); ++i)
        campi.righe[i] = righe_[i]->text().toStdString();
    campi.allineamento = centrato_->isChecked() ? TIntestazione::Allineamento::Centrato
                         : destro_->isChecked() ? TIntestazione::Allineamento::Destro
                                                : TIntestazione::Allineamento::Sinistro;
}

// Shows the logic's state again: lines, alignment, list, selection and default. What was typed but
// not yet read by leggi is lost, so callers that follow a user's action call leggi first.
void IntestazioneDialView::mostra()
{
    mostrando_ = true;
    const auto& campi = logica_.campi();
    for (std::size_t i = 0; i < righe_.size(); ++i)
        ui::setFieldText(righe_[i], QString::fromStdString(campi.righe[i]));
    switch (campi.allineamento) {
    case TIntestazione::Allineamento::Centrato:
        centrato_->setChecked(true);
        break;
    case TIntestazione::Allineamento::Destro:
        destro_->setChecked(true);
        break;
    default:
        // Left also serves any other value, so one button ends up checked.
        sinistro_->setChecked(true);
        break;
    }
    elenco_->clear();
    for (const auto& nome : logica_.elenco())
        elenco_->addItem(QString::fromStdString(nome));
    // Set after the refill, since adding the first entry to an empty combo box selects it by
    // itself. An index of -1 shows no selection.
    elenco_->setCurrentIndex(logica_.selezione());
    predefinita_->setText(QString::fromStdString(logica_.predefinita()));
    mostrando_ = false;
}

// Runs one command of the logic between a read and a redraw. The command must see the current
// text, hence leggi first; it may change fields, list or default, hence mostra after it.
void IntestazioneDialView::comando(void (TIntestazioneDial::*azione)())
{
    leggi();
    (logica_.*azione)();
    mostra();
}

// Hands the typed data to the logic and lets Esci decide. On false the window stays open with the
// text as typed.
void IntestazioneDialView::accept()
{
    leggi();
    if (logica_.Esci()) QDialog::accept();
}

bool IntestazioneDialView::esegui(TIntestazioneDial& logica)
{
    // Widgets need a QApplication; with none, or with a plain QCoreApplication, the answer is
    // false, the same as a cancelled dialog.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    // Read before the dialog is built, because the constructor makes the dialog itself the logic's
    // owner. With no owner set, the active window becomes the parent.
    auto* owner = static_cast<QWidget*>(logica.owner().widget);
    IntestazioneDialView dialogo(logica, owner ? owner : QApplication::activeWindow());
    dialogo.adjustSize();
    CenterDialog(&dialogo);
    return dialogo.exec() == QDialog::Accepted;
}

} // namespace clinora::dbkit
