// What the accounting library's views share: controls named by their dialog ids, so that tests and the
// logic find them by number, and UTF-8 texts into Qt.
#pragma once

#include <QString>

#include <string>

namespace clinora::accounting {

// `w` named by its control id.
template <class W> W* conId(W* w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}

inline QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace clinora::accounting
