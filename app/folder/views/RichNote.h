// The notes pane of the folder window: the title strip "Diario clinico", the formatting bar whose
// buttons show their tool tips and act on the editor, and the rich-text editor of the folder's notes.
#pragma once

#include "rtfedit/RichEditOleDB.h"
#include "rtfedit/views/RichEditOleView.h"

#include <QWidget>

class QToolButton;

namespace clinora::folder {

class TRichNote final : public QWidget
{
public:
    // `editor` (the folder's notes) must outlive the pane.
    TRichNote(rtfedit::TRichEditOleDB& editor, QWidget* parent = nullptr);

    rtfedit::RichEditOleView* Editor() const { return vista_; }
    // The bar's button of `id`; null when none.
    QToolButton* Bottone(int id) const;
    // A command of the bar or of the folder window reaching the pane: run by the editor; false when
    // the editor refused it (or has no such command).
    bool EvCommand(int id);

private:
    rtfedit::RichEditOleView* vista_;
    QWidget* barra_;
};

} // namespace clinora::folder
