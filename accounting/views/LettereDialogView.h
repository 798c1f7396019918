// The window of the text-insert dialog (dialog 182, resizable): the group "File" with the template list
// and its buttons, the text edit that keeps Tab and Enter (the letters library's template controls), OK
// and Cancel. It forwards to TLettereDialog and shows the logic's list and text again after each command.
#pragma once

#include "accounting/LettereDialog.h"
#include "letters/views/ControlliTesti.h"

#include <QDialog>

namespace clinora::accounting {

class LettereDialogView : public QDialog
{
public:
    // Runs SetupWindow on the logic.
    explicit LettereDialogView(TLettereDialog& logica, QWidget* parent = nullptr);

    void accept() override;
    static bool esegui(TLettereDialog& logica);

private:
    TLettereDialog& logica_;
    letters::ControlliTesti controlli_;
};

} // namespace clinora::accounting
