// The registry settings editor's window over Qt Widgets.
#include "tools/regedit/views/MainFormView.h"

#include "platform/ui/qt/FormView.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace clinora::regedit {

namespace {

// Builds the settings window and keeps its widgets in step with the form object that holds the
// logic. The constructor creates the controls, routes the browse, delete and icon buttons to form
// methods, and hooks the form's onChange to aggiorna, which pulls the paths and the status text
// back into the widgets. Mostra then fixes the size, centres and shows the window, and runs the
// form's FormShow. The form is held by reference, so it must outlive the window.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Read-only, so the user changes a path only through the buttons: the form takes the click and the
// new text returns through aggiorna. The parent deletes the field.
QLineEdit* campo(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setMinimumWidth(420);
    return e;
}

} // namespace

MainFormView::MainFormView(TMainForm& form, QWidget* parent) : QMainWindow(parent), form_(form)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    // A tool window: a close box, no minimise or maximise, a size of its own.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* centro = new QWidget(this);
    auto* colonna = new QVBoxLayout(centro);

    auto* gruppoCfg =
        new QGroupBox(QStringLiteral("File di configurazione del Motore Database Borland"), centro);
    auto* rigaCfg = new QHBoxLayout(gruppoCfg);
    cfg_ = campo(gruppoCfg);
    auto* sfogliaCfg = new QPushButton(QStringLiteral("Sfoglia"), gruppoCfg);
    rigaCfg->addWidget(cfg_, 1);
    rigaCfg->addWidget(sfogliaCfg);
    connect(sfogliaCfg, &QPushButton::clicked, this, [this] { form_.SfogliaConfigurazione(); });
    colonna->addWidget(gruppoCfg);

    for (Programma p : kProgrammi) {
        const DatiProgramma& d = Dati(p);
        auto* gruppo = new QGroupBox(QString::fromUtf8(d.gruppo), centro);
        auto* riga = new QHBoxLayout(gruppo);
        QLineEdit* e = campo(gruppo);
        // The enum value is the slot, and aggiorna reads with the same index, so the values in
        // kProgrammi must stay within 0 to 2.
        app_[static_cast<std::size_t>(p)] = e;
        auto* sfoglia = new QPushButton(QStringLiteral("Sfoglia"), gruppo);
        auto* elimina = new QPushButton(QStringLiteral("Elimina"), gruppo);
        elimina->setToolTip(QString::fromUtf8(d.eliminaHint));
        riga->addWidget(e, 1);
        riga->addWidget(sfoglia);
        riga->addWidget(elimina);
        // p is captured by value, because the loop variable is gone when the button is clicked.
        connect(sfoglia, &QPushButton::clicked, this, [this, p] { form_.SfogliaProgramma(p); });
        connect(elimina, &QPushButton::clicked, this, [this, p] { form_.Elimina(p); });
        colonna->addWidget(gruppo);
    }

    auto* pulsanti = new QHBoxLayout;
    auto* icona = new QPushButton(QStringLiteral("Crea Icona d'avvio"), centro);
    icona->setToolTip(QStringLiteral("Crea sul desktop l'icona d'avvio di Clinora 2001"));
    auto* esci = new QPushButton(QStringLiteral("Esci"), centro);
    pulsanti->addWidget(icona);
    pulsanti->addStretch(1);
    pulsanti->addWidget(esci);
    colonna->addLayout(pulsanti);
    connect(icona, &QPushButton::clicked, this, [this] { form_.CreaIconaAvvio(); });
    connect(esci, &QPushButton::clicked, this, &QWidget::close);
    setCentralWidget(centro);

    status_ = new QLabel(this);
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(false);

    form_.onChange = [this] { aggiorna(); };
    form_.beep = [] { QApplication::beep(); };
    // The fields are still empty here, so the first fill is asked for by hand.
    aggiorna();
    ui::settleForm(this);
}

void MainFormView::aggiorna()
{
    ui::setFieldText(cfg_, q(form_.CfgPath()));
    for (Programma p : kProgrammi)
        ui::setFieldText(app_[static_cast<std::size_t>(p)], q(form_.App(p)));
    status_->setText(q(form_.Status()));
}

void MainFormView::Mostra()
{
    // The layout's preferred size is taken first and then frozen, because the centring below needs
    // the final rectangle.
    adjustSize();
    setFixedSize(size());
    // With a free area of 1920 x 1040 at the origin and a window of 600 x 400, the centres are
    // (959, 519) and (299, 199), so the corner goes to (660, 320).
    if (const QScreen* s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    show();
    form_.FormShow();
}

} // namespace clinora::regedit
