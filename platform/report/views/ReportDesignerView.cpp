// Layout of the report designer's window; see ReportDesignerView.h.
#include "platform/report/views/ReportDesignerView.h"

#include "platform/gdi/PainterCanvas.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/qt/DialogSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace clinora::report {

namespace {

// Each tree item carries its band and element index in these two roles; a negative element marks
// the row of the band itself.
constexpr int kBandRole = Qt::UserRole + 1;
constexpr int kElementRole = Qt::UserRole + 2;
// The live page is drawn this wide on screen.
constexpr int kPageWidth = 520;

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// Builds the widgets, connects them to the designer and fills them once. The form is created on
// the properties widget, so properties_ must stay declared before form_ in the class: members are
// initialised in that order. Tool bar actions change the designer first and then call refresh,
// which reads everything back from it.
ReportDesignerView::ReportDesignerView(ReportDesigner& designer, QWidget* parent)
    : QDialog(parent), designer_(designer), bar_(new QToolBar(this)), tree_(new QTreeWidget(this)),
      properties_(new QWidget(this)), form_(new QFormLayout(properties_)), page_(new QLabel(this)),
      error_(new QLabel(this)), pageNumber_(new QSpinBox(this))
{
    setObjectName("clinoraReportDesigner");
    setWindowTitle(q(designer_.title()));
    setSizeGripEnabled(true);

    bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar_->addAction("&Salva", this, [this] {
        // The window is rebuilt only when the designer reports success; a save that returns false
        // leaves the tree and the editors as they are.
        if (designer_.save()) refresh();
    });
    bar_->addAction("Salva con &nome", this, [this] {
        if (designer_.saveAs()) refresh();
    });
    bar_->addSeparator();
    auto* bands = new QMenu(this);
    for (const auto& [kind, caption] : ReportDesigner::bandKinds()) {
        // The action fires long after this loop has ended, so its lambda holds the kind by value.
        const BandKind k = kind;
        bands->addAction(q(caption), this, [this, k] {
            designer_.addBand(k);
            refresh();
        });
    }
    auto* addBand = new QToolButton(this);
    addBand->setText("&Banda");
    addBand->setMenu(bands);
    addBand->setPopupMode(QToolButton::InstantPopup);
    bar_->addWidget(addBand);
    auto* elements = new QMenu(this);
    for (const auto& [kind, caption] : ReportDesigner::elementKinds()) {
        const ElementKind k = kind;
        elements->addAction(q(caption), this, [this, k] {
            if (designer_.addElement(k)) refresh();
        });
    }
    auto* addElement = new QToolButton(this);
    addElement->setText("&Elemento");
    addElement->setMenu(elements);
    addElement->setPopupMode(QToolButton::InstantPopup);
    bar_->addWidget(addElement);
    bar_->addAction("E&limina", this, [this] {
        if (designer_.removeSelected()) refresh();
    });
    bar_->addAction("S&u", this, [this] {
        // The argument is the direction: -1 moves the selection up, 1 moves it down.
        if (designer_.moveSelected(-1)) refresh();
    });
    bar_->addAction("Gi&ù", this, [this] {
        if (designer_.moveSelected(1)) refresh();
    });
    bar_->addSeparator();
    // Goes through the override below, so the button asks about unsaved changes just as Esc does.
    bar_->addAction("&Chiudi", this, [this] { reject(); });

    tree_->setHeaderHidden(true);
    tree_->setObjectName("bande");
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });

    properties_->setObjectName("proprieta");
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* propertiesScroll = new QScrollArea(this);
    propertiesScroll->setWidgetResizable(true);
    propertiesScroll->setWidget(properties_);

    page_->setObjectName("pagina");
    page_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* pageScroll = new QScrollArea(this);
    pageScroll->setWidgetResizable(true);
    pageScroll->setWidget(page_);
    pageNumber_->setMinimum(1);
    pageNumber_->setPrefix("Pagina ");
    connect(pageNumber_, &QSpinBox::valueChanged, this, [this] { drawPage(); });
    error_->setWordWrap(true);
    error_->setStyleSheet("color: #a00000");
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(pageNumber_);
    rightLayout->addWidget(error_);
    rightLayout->addWidget(pageScroll, 1);

    auto* split = new QSplitter(this);
    split->addWidget(tree_);
    split->addWidget(propertiesScroll);
    split->addWidget(right);
    split->setSizes({300, 330, kPageWidth + 40});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar_);
    layout->addWidget(split, 1);
    resize(1300, 720);
    // Comes last, since it needs the tree, the form and the page widgets in place.
    refresh();
    tree_->setFocus();
}

// Brings the whole window in line with the designer, which holds the selection and the data. The
// tree comes first, then the editors of the selected node, then the page.
void ReportDesignerView::refresh()
{
    setWindowTitle(q(designer_.title()) + (designer_.modified() ? " *" : ""));
    fillTree();
    fillProperties();
    drawPage();
}

void ReportDesignerView::fillTree()
{
    // Clearing the tree and setting the current item would otherwise signal selectionChanged,
    // which would change the designer's selection in the middle of the rebuild.
    const QSignalBlocker block(tree_);
    tree_->clear();
    QTreeWidgetItem* bandItem = nullptr;
    QTreeWidgetItem* current = nullptr;
    // Relies on the designer listing each band before its elements, as an element hangs under the
    // last band seen: (0,-1), (0,0), (0,1), (1,-1) gives a first band with two children and a
    // second with none.
    for (const ReportDesigner::Node& n : designer_.tree()) {
        QTreeWidgetItem* item = nullptr;
        if (n.element < 0) {
            item = new QTreeWidgetItem(tree_, QStringList(q(n.caption)));
            bandItem = item;
        } else {
            item = new QTreeWidgetItem(bandItem, QStringList(q(n.caption)));
        }
        item->setData(0, kBandRole, n.band);
        item->setData(0, kElementRole, n.element);
        if (n.band == designer_.selectedBand() && n.element == designer_.selectedElement()) current = item;
    }
    tree_->expandAll();
    if (current) tree_->setCurrentItem(current);
}

// Passes the user's choice to the designer and rebuilds the editors. The page is not redrawn, and
// with no current item the designer keeps its selection.
void ReportDesignerView::selectionChanged()
{
    const QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    designer_.select(item->data(0, kBandRole).toInt(), item->data(0, kElementRole).toInt());
    fillProperties();
}

// Replaces the editors with one per property of the selection. Each editor sends its change
// through commit as text, whatever its kind; the designer decides whether the value is acceptable.
void ReportDesignerView::fillProperties()
{
    // Removing a row also deletes its label and editor, so no pointer to an editor may be kept
    // across this call.
    while (form_->rowCount() > 0)
        form_->removeRow(0);
    for (const ReportDesigner::Property& p : designer_.properties()) {
        // The editors' lambdas outlive the loop and need their own copy of the key.
        const std::string key = p.key;
        QWidget* editor = nullptr;
        switch (p.kind) {
        case ReportDesigner::Property::Kind::Text:
        case ReportDesigner::Property::Kind::Number: {
            auto* edit = new QLineEdit(q(p.value), properties_);
            connect(edit, &QLineEdit::editingFinished, this, [this, edit, key] {
                // editingFinished also comes when the field merely loses the focus. The modified
                // flag is set by typing, so passing through an untouched field commits nothing.
                if (edit->isModified()) commit(key, edit->text().toStdString());
            });
            editor = edit;
            break;
        }
        case ReportDesigner::Property::Kind::Choice: {
            auto* combo = new QComboBox(properties_);
            for (const std::string& c : p.choices)
                combo->addItem(q(c));
            combo->setCurrentText(q(p.value));
            // activated comes from the user's choice, not from setting the text in code as above.
            connect(combo, &QComboBox::activated, this,
                    [this, combo, key] { commit(key, combo->currentText().toStdString()); });
            editor = combo;
            break;
        }
        case ReportDesigner::Property::Kind::Flag: {
            auto* check = new QCheckBox(properties_);
            check->setChecked(p.value == "1");
            // toggled also fires for changes made in code, so it is connected after setChecked;
            // the other way round, building the form would commit the value.
            connect(check, &QCheckBox::toggled, this, [this, key](bool on) { commit(key, on ? "1" : "0"); });
            editor = check;
            break;
        }
        }
        editor->setObjectName(q(key));
        form_->addRow(q(p.caption), editor);
    }
}

// Hands one edited value to the designer and shows its reason when it refuses. The refresh follows
// in both cases, so a refused entry is replaced by the value the designer still holds.
void ReportDesignerView::commit(const std::string& key, const std::string& value)
{
    std::string why;
    if (!designer_.setProperty(key, value, &why))
        ui::messageBox(why, "Report", ui::Icon::Warning, ui::Buttons::Ok, {this});
    // Rebuilt after the editor's signal has returned: the editor goes away with the rows.
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void ReportDesignerView::drawPage()
{
    const RenderedReport r = designer_.livePage();
    error_->setText(q(designer_.liveError()));
    error_->setVisible(!designer_.liveError().empty());
    {
        // Lowering the maximum can change the current page, and the signal would start drawPage
        // again from inside itself. On page 7 of a report now 3 pages long the box moves to 3, and
        // that number is read further down. The maximum stays at least 1 for a report without
        // pages.
        const QSignalBlocker block(pageNumber_);
        pageNumber_->setMaximum(std::max(1, r.pageCount()));
        pageNumber_->setSuffix(QString(" di %1").arg(r.pageCount()));
    }
    // The page laid out at the print resolution and scaled to the window.
    const int dpi = gdi::kPrintResolution;
    // 254 page units make an inch, so a side of 2540 units at 300 dots per inch would be 3000
    // dots.
    const gdi::DeviceCaps caps =
        gdi::DeviceCaps::forPixels(gdi::mulDiv(r.page.width, dpi, 254), gdi::mulDiv(r.page.height, dpi, 254),
                                   dpi, dpi, gdi::Technology::RasterPrinter);
    // Multiplies before dividing, as 520 / 2100 alone would be 0 in integers: a page of 2100 by
    // 2970 is drawn 735 high. The inner max keeps a width of 0 from dividing.
    const int height = std::max(1, kPageWidth * r.page.height / std::max(1, r.page.width));
    QImage image(kPageWidth, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The canvas lives in its own block so that it is finished with the image before the
        // pixmap is made from it.
        gdi::ImageCanvas canvas(image, caps);
        drawReportPage(r, pageNumber_->value(), canvas);
    }
    page_->setPixmap(QPixmap::fromImage(image));
}

void ReportDesignerView::reject()
{
    // When the designer answers no, nothing happens and the window stays open.
    if (designer_.canClose()) QDialog::reject();
}

// The entry point the dialog registry calls for a ReportDesigner; it runs the window modally and
// returns that result.
bool ReportDesignerView::esegui(ReportDesigner& designer)
{
    return ui::runModal<ReportDesignerView>(designer);
}

namespace {

// As the library loads: the designer's logic runs through the dialog registry and gets this window.
[[maybe_unused]] const bool kRegistered =
    (ui::dialogs().add<ReportDesigner>(&ReportDesignerView::esegui), true);

} // namespace

} // namespace clinora::report
