// Layout of dialog 207 (see PersColorView.h).
#include "agenda/views/PersColorView.h"

#include "agenda/views/ColoreBarra.h"
#include "platform/ui/qt/FormView.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::agenda {

// Edits the colours and the cell height held by TPersColor. The two kinds of value travel
// differently: a changed swatch writes into the logic's arrays at once, while the height stays in
// its field until accept(). Choosing another group goes to the logic first, and the agenda
// swatches are then repainted from its array. The window keeps references into the logic, which
// therefore has to outlive it.
PersColorView::PersColorView(TPersColor& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), gruppi_(new QComboBox(this)), altezza_(new QLineEdit(this))
{
    setObjectName(QString::number(TPersColor::Risorsa));
    setWindowTitle(TPersColor::kCaption);
    logica_.setOwner({this});
    logica_.SetupWindow();

    gruppi_->setObjectName(QString::number(TPersColor::IdGruppo));
    for (const std::string& g : logica_.Gruppi)
        gruppi_->addItem(QString::fromStdString(g));
    // The list is filled before the index is set, since an index beyond the current entries would
    // select nothing.
    gruppi_->setCurrentIndex(logica_.GruppoSelezionato);
    gruppi_->setEnabled(logica_.GruppoAbilitato);
    auto* riga = new QHBoxLayout;
    auto* etichetta = new QLabel("Gruppo", this);
    etichetta->setBuddy(gruppi_);
    riga->addWidget(etichetta);
    riga->addWidget(gruppi_, 1);

    // Builds one titled row of twelve swatches. The array and the colours are passed by reference,
    // so the same code serves both rows and fills the members that swatch() searches.
    const auto fila = [this](const char* titolo, int primo, std::array<ColoreBarra*, 12>& swatch,
                             TPersColor::Colori& colori) {
        auto* box = new QGroupBox(titolo, this);
        auto* l = new QHBoxLayout(box);
        for (std::size_t i = 0; i < 12; ++i) {
            swatch[i] = new ColoreBarra(box, primo + static_cast<int>(i), colori[i]);
            // The index is captured by value and the colours by reference: the third swatch has i
            // = 2, carries the id primo + 2 and writes colori[2] of the logic. The cast changes
            // the type and keeps the bits.
            swatch[i]->onCambio = [&colori, i](std::int32_t c) { colori[i] = static_cast<std::uint32_t>(c); };
            l->addWidget(swatch[i]);
        }
        return box;
    };
    QGroupBox* agende = fila("Colori delle agende", TPersColor::IdPrimaAgenda, agende_, logica_.SwatchAgende);
    QGroupBox* appuntamenti = fila("Colori degli appuntamenti", TPersColor::IdPrimoAppuntamento,
                                   appuntamenti_, logica_.SwatchAppuntamenti);

    altezza_->setObjectName(QString::number(TPersColor::IdAltezza));
    altezza_->setMaxLength(TPersColor::kCifreAltezza);
    // The validator refuses letters and a minus sign while typing.
    altezza_->setValidator(new QIntValidator(0, 99, altezza_));
    altezza_->setMaximumWidth(ui::charactersWidth(altezza_, 4));
    ui::setFieldText(altezza_, QString::fromStdString(logica_.Altezza));
    auto* rigaAltezza = new QHBoxLayout;
    auto* etichettaAltezza = new QLabel("Altezza Cella appuntamenti (pixel)", this);
    etichettaAltezza->setBuddy(altezza_);
    rigaAltezza->addWidget(etichettaAltezza);
    rigaAltezza->addWidget(altezza_);
    rigaAltezza->addStretch();

    auto* ok = new QPushButton("&Ok", this);
    auto* annulla = new QPushButton("&Annulla", this);
    ok->setObjectName(QString::number(TPersColor::IdOk));
    annulla->setObjectName(QString::number(TPersColor::IdAnnulla));
    ok->setDefault(true);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ok);
    bottoni->addWidget(annulla);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(riga);
    layout->addWidget(agende);
    layout->addWidget(appuntamenti);
    layout->addLayout(rigaAltezza);
    layout->addLayout(bottoni);

    connect(ok, &QPushButton::clicked, this, &PersColorView::accept);
    connect(annulla, &QPushButton::clicked, this, &PersColorView::reject);
    // activated fires for a choice by the user, not for setCurrentIndex, so filling the combo does
    // not count as a change of group. The appointment row is left as it is.
    connect(gruppi_, &QComboBox::activated, this, [this](int i) {
        logica_.CambiaGruppo(i);
        mostraAgende();
    });
    ui::settleForm(this);
}

ColoreBarra* PersColorView::swatch(int id) const
{
    // Turns a control id into an array index. The upper bound is exclusive: first id + 11 gives
    // index 11, the last swatch, and first id + 12 falls outside this row. An id in neither row
    // gives a null pointer, which callers must expect.
    if (id >= TPersColor::IdPrimaAgenda && id < TPersColor::IdPrimaAgenda + 12)
        return agende_[static_cast<std::size_t>(id - TPersColor::IdPrimaAgenda)];
    if (id >= TPersColor::IdPrimoAppuntamento && id < TPersColor::IdPrimoAppuntamento + 12)
        return appuntamenti_[static_cast<std::size_t>(id - TPersColor::IdPrimoAppuntamento)];
    return nullptr;
}

void PersColorView::mostraAgende()
{
    for (std::size_t i = 0; i < 12; ++i)
        agende_[i]->setColore(static_cast<std::int32_t>(logica_.SwatchAgende[i]));
}

void PersColorView::accept()
{
    // The height is the one value still waiting in a widget, so it is copied before Ok() runs.
    logica_.Altezza = altezza_->text().toStdString();
    logica_.Ok();
    QDialog::accept();
}

void PersColorView::reject()
{
    logica_.Annulla();
    QDialog::reject();
}

bool PersColorView::esegui(TPersColor& logica, QWidget* parent)
{
    PersColorView v(logica, parent);
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::agenda
