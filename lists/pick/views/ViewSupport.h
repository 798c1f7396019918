// What the patient list dialogs' views share: controls named by their dialog ids, so that tests and the
// logic find them by number.
#pragma once

#include <QString>

namespace clinora::pick {

// `w` named by its control id.
template <class W> W* conId(W* w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}

} // namespace clinora::pick
