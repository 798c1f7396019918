// The book's date fields: a line edit of the picture "##/##/####" that fills in the slashes as the user
// types and takes nothing else (FiguraData.h).
#pragma once

#include <QString>
#include <QValidator>

#include <string>

class QLineEdit;
class QWidget;

namespace clinora::agenda {

class ValidatoreData : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// A date field named `id`, holding `testo`.
QLineEdit* CampoData(QWidget* parent, int id, const std::string& testo);
// The object name of a control id.
inline QString NomeId(int id)
{
    return QString::number(id);
}

} // namespace clinora::agenda
