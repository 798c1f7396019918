// One page of an editor's printout in a preview: the page laid out for the printer and drawn scaled
// to the widget, or white when the printout has no such page.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Printout.h"

#include <QWidget>

#include <string>

namespace clinora::rtfedit {

class TRichEdit2PagePreview : public QWidget
{
public:
    // `printer`: the printer's page (resolution and size in its pixels) the printout is laid out for.
    TRichEdit2PagePreview(QWidget* parent, gdi::Printout& printout, const gdi::DeviceCaps& printer,
                          int pageNum);

    int pageNum() const { return page_; }
    void setPageNum(int page);
    // The last error the printout gave while drawing (empty: none).
    const std::string& error() const { return error_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    gdi::Printout& printout_;
    gdi::DeviceCaps printer_;
    int page_;
    std::string error_;
};

} // namespace clinora::rtfedit
