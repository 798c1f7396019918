// The replace-treatments dialog's view.
#include "app/folder/views/SostituisciView.h"

#include "app/folder/Sostituisci.h"
#include "dbkit/views/CenterDialog.h"
#include "platform/ui/qt/FormView.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace clinora::folder {

namespace {

// Shows the replace dialog over a logic object that holds all lists, texts and prices. Each user
// action is passed to the logic first, and mostra then copies its results back into the labels and
// the Ok button, so the view decides nothing itself. A successful replacement also rebuilds the
// list of codes to find. EseguiSostDialog runs the view modally and reports whether it was
// accepted.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

class SostDialogView final : public QDialog
{
public:
    SostDialogView(TSostDialog& l, QWidget* parent)
        : QDialog(parent), l_(l), trova_(new QComboBox(this)), codici_(new QListWidget(this)),
          descrizioneTrova_(new QLabel(this)), descrizioneCodice_(new QLabel(this)), prima_(new QLabel(this)),
          dopo_(new QLabel(this)), ok_(new QPushButton(QStringLiteral("&Ok"), this))
    {
        setWindowTitle(TSostDialog::kCaption);
        auto* annulla = new QPushButton(QStringLiteral("&Annulla"), this);
        auto* sostituisci = new QPushButton(QStringLiteral("&Sostituisci"), this);
        auto* g = new QGridLayout(this);
        auto* etichetta = new QLabel(QStringLiteral("Trova:"), this);
        etichetta->setBuddy(trova_);
        g->addWidget(etichetta, 0, 0);
        g->addWidget(trova_, 0, 1);
        g->addWidget(descrizioneTrova_, 1, 0, 1, 4);
        g->addWidget(descrizioneCodice_, 2, 0, 1, 4);
        auto* etichettaCodici = new QLabel(QStringLiteral("Sostituisci con:"), this);
        etichettaCodici->setBuddy(codici_);
        g->addWidget(etichettaCodici, 3, 0, 1, 4);
        g->addWidget(codici_, 4, 0, 1, 4);
        g->addWidget(new QLabel(QStringLiteral("Prezzo originale:"), this), 5, 0);
        g->addWidget(prima_, 5, 1);
        g->addWidget(new QLabel(QStringLiteral("Nuovo prezzo:"), this), 5, 2);
        g->addWidget(dopo_, 5, 3);
        auto* b = new QHBoxLayout;
        b->addStretch();
        b->addWidget(annulla);
        b->addWidget(sostituisci);
        b->addWidget(ok_);
        g->addLayout(b, 6, 0, 1, 4);
        // The replacement codes are loaded once, before the row signal is connected, so filling
        // the list cannot reach CodiceCambiato.
        for (const std::string& c : l.Codici.Strings)
            codici_->addItem(q(c));
        ok_->setEnabled(false);
        // The activated signal fires only for a choice by the user, not when riempiTrova clears or
        // resets the box from code.
        connect(trova_, &QComboBox::activated, this, [this](int i) {
            l_.TrovaCambiato(i);
            mostra();
        });
        connect(codici_, &QListWidget::currentRowChanged, this, [this](int i) {
            l_.CodiceCambiato(i);
            mostra();
        });
        connect(sostituisci, &QPushButton::clicked, this, [this] {
            // The codes left to find may differ after a replacement, so the box is refilled; the
            // texts are refreshed even when the replacement was refused.
            if (l_.Sostituisci()) riempiTrova();
            mostra();
        });
        connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
        // accept is virtual, so the click arrives at the override below and its CanClose test.
        connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
        riempiTrova();
        mostra();
        ui::settleForm(this);
        dbkit::CenterDialog(this);
    }
    void accept() override
    {
        // A refusal by the logic leaves the dialog open.
        if (l_.CanClose()) QDialog::accept();
    }

private:
    void riempiTrova()
    {
        trova_->clear();
        for (const std::string& t : l_.Trova.Strings)
            trova_->addItem(q(t));
        // A combo box selects its first item by itself when filled from empty, so the selection is
        // taken away again.
        trova_->setCurrentIndex(-1);
        // Resetting the index does not emit activated, so the logic has to be told directly that
        // nothing is selected; otherwise it would keep an index into the old list.
        l_.TrovaCambiato(-1);
    }
    // Must follow every call that changes the logic, since nothing else refreshes these controls.
    void mostra()
    {
        descrizioneTrova_->setText(q(l_.DescrizioneTrova));
        descrizioneCodice_->setText(q(l_.DescrizioneCodice));
        prima_->setText(q(l_.PrezzoOriginale));
        dopo_->setText(q(l_.NuovoPrezzo));
        ok_->setEnabled(l_.OkAbilitato);
    }

    // Held by reference: the logic must outlive the dialog, as it does while exec() blocks in
    // EseguiSostDialog.
    TSostDialog& l_;
    QComboBox* trova_;
    QListWidget* codici_;
    QLabel *descrizioneTrova_, *descrizioneCodice_, *prima_, *dopo_;
    QPushButton* ok_;
};

} // namespace

bool EseguiSostDialog(TSostDialog& logica)
{
    // The owner's untyped handle must hold a QWidget or null for this cast to be valid.
    SostDialogView v(logica, static_cast<QWidget*>(logica.owner().widget));
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::folder
