// The views of "Dettaglio Conto" (resizable, the account's rows in a grid, "&Esci") and of "Conti Fuori
// Reddito" (the outside-income list with its totals, "Esci").
#pragma once

#include "plugins/summaries/DetContoDlg.h"
#include "plugins/summaries/RedditoForm.h"

#include "platform/report/views/SummaryGrid.h"

#include <QDialog>

namespace clinora::summaries {

class DetContoDlgView : public QDialog
{
public:
    DetContoDlgView(TDetContoDlg& dlg, QWidget* parent);
    static bool esegui(TDetContoDlg& dlg);

    report::SummaryGrid* dxDBGrid1;
};

class ContiFuoriRedditoDlgView : public QDialog
{
public:
    ContiFuoriRedditoDlgView(TContiFuoriRedditoDlg& dlg, QWidget* parent);
    static bool esegui(TContiFuoriRedditoDlg& dlg);

    report::SummaryGrid* dxDBGrid1;
};

} // namespace clinora::summaries
