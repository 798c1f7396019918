// Layout of the text-insert dialog. Loading the library installs it as the window of the dialog.
#include "accounting/views/LettereDialogView.h"

#include "dbkit/views/CenterDialog.h"
#include "platform/ui/qt/DialogSupport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace clinora::accounting {

namespace {

using D = TLettereDialog;
// The logic and the letters library each declare the ids of the text edit and of the list for the
// same two widgets, so the build stops if the values drift apart.
static_assert(D::IdTesto == letters::ControlliTesti::IdTesto &&
              D::IdLista == letters::ControlliTesti::IdLista);

// The size the dialog opens with, within a 1366 x 768 screen's work area.
constexpr int kLarghezza = 640, kAltezza = 480;

} // namespace

// The lambda given to controlli_ wraps each command: it runs the action on the logic, then copies
// the logic's list and text back to the screen. It names controlli_ while that member is still
// being built, so it may run only once construction is over.
LettereDialogView::LettereDialogView(TLettereDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), controlli_(logica, this, [this](const std::function<void()>& azione) {
          azione();
          controlli_.mostra();
      })
{
    setObjectName(QString::number(D::Risorsa));
    setWindowTitle(QString::fromUtf8(D::kCaption));
    setSizeGripEnabled(true);
    logica_.setOwner({this});

    auto* gruppo = new QGroupBox("File", this);
    auto* riga = new QHBoxLayout(gruppo);
    riga->addWidget(controlli_.lista(), 1);
    for (QPushButton* p : {controlli_.apri(), controlli_.nuovo(), controlli_.salva(), controlli_.salvaCome()})
        riga->addWidget(p);

    auto* pulsanti = new QDialogButtonBox(this);
    // Enter belongs to the text: no button is pressed by it.
    pulsanti->addButton("O&k", QDialogButtonBox::AcceptRole)->setAutoDefault(false);
    pulsanti->addButton("&Annulla", QDialogButtonBox::RejectRole)->setAutoDefault(false);
    connect(pulsanti, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gruppo);
    layout->addWidget(controlli_.testo(), 1);
    layout->addWidget(pulsanti);
    QWidget* ordine[] = {controlli_.lista(), controlli_.apri(),      controlli_.nuovo(),
                         controlli_.salva(), controlli_.salvaCome(), controlli_.testo()};
    // Chains neighbouring pairs, so Tab goes from the list through the four buttons to the text.
    for (std::size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    // Must come before mostra(), which shows what the logic holds.
    logica_.SetupWindow();
    controlli_.mostra();

    resize(kLarghezza, kAltezza);
    // Only shrinks: a work area 600 wide gives a width of 600, a larger one leaves 640. With no
    // screen the size stays as set.
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        resize(std::min(width(), area.width()), std::min(height(), area.height()));
    }
    controlli_.testo()->setFocus();
}

void LettereDialogView::accept()
{
    // The answer is kept while the controls are shown again, so anything CanClose changed in the
    // logic is visible even when the dialog stays open.
    const bool chiude = logica_.CanClose();
    controlli_.mostra();
    if (chiude) QDialog::accept();
}

bool LettereDialogView::esegui(TLettereDialog& logica)
{
    // Without widgets the result is false, the same as a cancelled dialog.
    if (!ui::widgetsAvailable()) return false;
    LettereDialogView dialogo(logica, ui::dialogParent(logica.parent()));
    dbkit::CenterDialog(&dialogo);
    return dialogo.exec() == QDialog::Accepted;
}

} // namespace clinora::accounting
