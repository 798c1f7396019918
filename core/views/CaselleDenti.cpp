// The tooth-box grid.
#include "core/views/CaselleDenti.h"

#include "core/SchemaDentiDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QRadioButton>

namespace clinora::core {

// Builds a grid of check boxes or radio buttons whose state belongs to the owner: a click is
// reported by id through onClick, and Aggiorna() sets the marks from the owner's answers. A box
// with an empty label is still created, filed and updated, only hidden, so its grid cell and id
// stay reserved.
CaselleDentiView::CaselleDentiView(QWidget* parent, const std::function<std::string(int)>& etichetta,
                                   bool radio, const std::vector<std::pair<int, std::string>>& gruppi)
    : QWidget(parent)
{
    auto* griglia = new QGridLayout(this);
    // In radio mode the teeth and the group boxes join one button group, so a single choice spans
    // them all.
    auto* gruppo = radio ? new QButtonGroup(this) : nullptr;
    auto aggiungi = [&](int id, const std::string& testo, int riga, int colonna) {
        QAbstractButton* b =
            radio ? static_cast<QAbstractButton*>(new QRadioButton(QString::fromStdString(testo), this))
                  : new QCheckBox(QString::fromStdString(testo), this);
        b->setObjectName(QString::number(id));
        b->setVisible(!testo.empty());
        if (gruppo) gruppo->addButton(b, id);
        griglia->addWidget(b, riga, colonna);
        caselle_[id] = b;
        // clicked is not emitted by setChecked, so Aggiorna() cannot come back through here.
        connect(b, &QAbstractButton::clicked, this, [this, id] {
            if (onClick) onClick(id);
        });
    };
    // Rows: 101-116, 117-132 (16 each); 555-564, 565-574 (10 each, centred).
    for (int i = 0; i < 16; ++i) {
        aggiungi(101 + i, etichetta(101 + i), 0, i);
        aggiungi(117 + i, etichetta(117 + i), 3, i);
    }
    for (int i = 0; i < 10; ++i) {
        // Ten boxes under sixteen columns take columns 3 to 12, leaving three free on each side.
        aggiungi(555 + i, etichetta(555 + i), 1, i + 3);
        aggiungi(565 + i, etichetta(565 + i), 2, i + 3);
    }
    int colonna = 0;
    // Group boxes stand three columns apart: the first is in column 0, the second in 3, the third
    // in 6.
    for (const auto& [id, testo] : gruppi)
        aggiungi(id, testo, 4, colonna++ * 3);
}

QAbstractButton* CaselleDentiView::casella(int id) const
{
    auto it = caselle_.find(id);
    return it == caselle_.end() ? nullptr : it->second;
}

void CaselleDentiView::Aggiorna(const std::function<bool(int)>& spuntata)
{
    for (auto& [id, b] : caselle_) {
        // Keeps toggled from reaching any listener while the marks are being set.
        const QSignalBlocker blocca(b);
        b->setChecked(spuntata(id));
    }
}

} // namespace clinora::core
