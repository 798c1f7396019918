// What every dialog view of the suite does the same way: the Italian OK and Cancel buttons, the window
// that owns a dialog, and running a view modally over its logic class.
#pragma once

#include "platform/ui/Ui.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QWidget>

namespace clinora::ui {

// True when a widget application runs (a headless run or a plain test has none).
inline bool widgetsAvailable()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The owner's widget, or the active window when the owner names none.
inline QWidget* dialogParent(Owner owner)
{
    auto* widget = static_cast<QWidget*>(owner.widget);
    return widget ? widget : QApplication::activeWindow();
}

// "&OK" (the default) and "&Annulla", wired to the dialog's accept and reject.
inline QDialogButtonBox* okCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("&Annulla", QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Shows the view `View(logic, parent)` modally; true when it closed with OK. False without widgets.
template <class View, class Logic> bool runModal(Logic& logic)
{
    if (!widgetsAvailable()) return false;
    View dialog(logic, dialogParent(logic.owner()));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace clinora::ui
