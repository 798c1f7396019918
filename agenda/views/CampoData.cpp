// The book's date fields (see CampoData.h).
#include "agenda/views/CampoData.h"

#include "agenda/FiguraData.h"
#include "platform/ui/qt/FormView.h"

#include <QLineEdit>

namespace clinora::agenda {

// Applies the date picture to a line edit at each change, rewriting the text in place. Text that
// does not fit is refused, an unfinished date is Intermediate, and an empty field is as acceptable
// as a complete date.
QValidator::State ValidatoreData::validate(QString& input, int& pos) const
{
    const std::optional<std::string> campo = ApplicaFiguraData(input.toStdString());
    if (!campo) return Invalid;
    const QString nuovo = QString::fromStdString(*campo);
    // The cursor shifts by the characters added or removed: 2 growing to 3 moves it from 2 to 3.
    pos += static_cast<int>(nuovo.size() - input.size());
    input = nuovo;
    return input.isEmpty() || FiguraDataCompleta(*campo) ? Acceptable : Intermediate;
}

QLineEdit* CampoData(QWidget* parent, int id, const std::string& testo)
{
    auto* campo = new QLineEdit(parent);
    campo->setObjectName(NomeId(id));
    campo->setMaxLength(static_cast<int>(kLunghezzaData - 1));
    campo->setValidator(new ValidatoreData(campo));
    campo->setText(QString::fromStdString(testo));
    campo->setMinimumWidth(ui::charactersWidth(campo, static_cast<int>(kLunghezzaData)));
    return campo;
}

} // namespace clinora::agenda
