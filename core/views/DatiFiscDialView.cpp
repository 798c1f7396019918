// Layout of the payer page (see DatiFiscDialView.h).
#include "core/views/DatiFiscDialView.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QValidator>

namespace clinora::core {

namespace {

// Lets the user edit the payer's texts with the logic deciding what can be typed and holding the
// result. The page makes one box for each entry of Controlli(), this validator puts every edit to
// Ammesso(), and what passes is stored in Testo(id) at once, so no separate reading of the boxes
// is needed before Apply().
class FiltroPagante : public QValidator
{
public:
    FiltroPagante(int id, QObject* parent) : QValidator(parent), id_(id) {}
    State validate(QString& input, int&) const override
    {
        // There is no intermediate state, so Ammesso() has to accept each partial text on the way
        // to a full one, or it could not be typed.
        return TDatiFiscDial::Ammesso(id_, input.toStdString()) ? Acceptable : Invalid;
    }

private:
    int id_;
};

} // namespace

DatiFiscDialView::DatiFiscDialView(TDatiFiscDial& logica, QWidget* parent) : QWidget(parent), logica_(logica)
{
    setObjectName(QString::number(TDatiFiscDial::Risorsa));
    setWindowTitle(TDatiFiscDial::kCaption);
    // Comes first because the boxes below start from the logic's texts.
    logica_.SetupWindow();
    auto* layout = new QFormLayout(this);
    for (const auto& c : TDatiFiscDial::Controlli()) {
        auto* e = new QLineEdit(QString::fromStdString(logica_.Testo(c.id)), this);
        e->setObjectName(QString::number(c.id));
        e->setMaxLength(static_cast<int>(c.caratteri));
        e->setValidator(new FiltroPagante(c.id, e));
        const int id = c.id;
        connect(e, &QLineEdit::textEdited, this, [this, id, e](const QString& t) {
            std::string s = t.toStdString();
            // Only the birth date is completed, and only when the completion is longer than what
            // was typed; otherwise the typed text stands.
            if (id == TAnDialog::IdDataNascita)
                if (std::optional<std::string> completa = CompletaData(s);
                    completa && completa->size() > s.size()) {
                    s = *completa;
                    // setText does not emit textEdited, so this does not call the slot again.
                    e->setText(QString::fromStdString(s));
                }
            logica_.Testo(id) = s;
        });
        caselle_[c.id] = e;
        layout->addRow(QString::fromUtf8(c.etichetta.data(), static_cast<int>(c.etichetta.size())), e);
    }
}

QLineEdit* DatiFiscDialView::casella(int id) const
{
    const auto it = caselle_.find(id);
    return it == caselle_.end() ? nullptr : it->second;
}

} // namespace clinora::core
