// The window of the report designer: a tool bar (save, save as, add a band or an element, remove,
// move up and down, close), the band tree on the left, the properties of the selection in the middle
// and the live page on the right. Everything it does is ReportDesigner's; loading the library installs
// it as the designer's window.
#pragma once

#include "platform/report/ReportDesigner.h"

#include <QDialog>

class QFormLayout;
class QLabel;
class QSpinBox;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace clinora::report {

class ReportDesignerView : public QDialog
{
public:
    ReportDesignerView(ReportDesigner& designer, QWidget* parent);

    QTreeWidget* tree() const { return tree_; }
    QWidget* properties() const { return properties_; }
    QLabel* page() const { return page_; }
    QSpinBox* pageNumber() const { return pageNumber_; }
    QToolBar* toolBar() const { return bar_; }

    // Fills the tree again, keeping the selection, and redraws the live page.
    void refresh();

    static bool esegui(ReportDesigner& designer);

    // Closing ("Chiudi", Esc, the window's close): with changes not saved, the designer asks first.
    void reject() override;

private:
    void fillTree();
    void fillProperties();
    void drawPage();
    void selectionChanged();
    void commit(const std::string& key, const std::string& value);

    ReportDesigner& designer_;
    QToolBar* bar_;
    QTreeWidget* tree_;
    QWidget* properties_;
    QFormLayout* form_;
    QLabel* page_;
    QLabel* error_;
    QSpinBox* pageNumber_;
};

} // namespace clinora::report
