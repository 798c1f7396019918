// The maintenance library's windows and MANUTWINDOW.
#include "maintenance/maint/views/ManutViews.h"
#include "maintenance/maint/views/DialogViews.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/qt/FormView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace clinora::manut {

namespace {

// The id becomes the object name in decimal, which is how a control is found from outside, as with
// findChild("120"). The parent widget owns the button.
QPushButton* pulsante(QWidget* parent, int id, const std::string& testo)
{
    auto* b = new QPushButton(QString::fromStdString(testo), parent);
    b->setObjectName(QString::number(id));
    return b;
}

// Clearing a list that has a current row emits currentRowChanged with -1, and setting the row
// emits it again, so a caller whose handler stores the row must save it or block the signals. A
// `selezione` outside the new list leaves no row selected; -1 asks for that.
void riempi(QListWidget* lista, const std::vector<std::string>& righe, int selezione = -1)
{
    lista->clear();
    for (const auto& r : righe)
        lista->addItem(QString::fromStdString(r));
    if (selezione >= 0 && selezione < lista->count()) lista->setCurrentRow(selezione);
}

// The three kind radios; `scelto` runs on a click with the kind.
QGroupBox* tipi(QWidget* parent, TipoFile attuale, const std::function<void(TipoFile)>& scelto)
{
    auto* gruppo = new QGroupBox("Tipo", parent);
    auto* righe = new QVBoxLayout(gruppo);
    const std::pair<int, const char*> voci[] = {
        {104, "File &pazienti"}, {105, "File &agenda"}, {106, "File &codici"}};
    // The index doubles as the TipoFile value, so the order of `voci` must follow the enum: i = 1
    // checks "File &agenda" when `attuale` is 1, and a click on it passes TipoFile(1). Only user
    // clicks reach `scelto`, as setChecked does not emit clicked, and the lambda keeps its own
    // copy because it outlives this call.
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(voci[i].second, gruppo);
        r->setObjectName(QString::number(voci[i].first));
        r->setChecked(int(attuale) == i);
        QObject::connect(r, &QRadioButton::clicked, gruppo, [scelto, i] { scelto(TipoFile(i)); });
        righe->addWidget(r);
    }
    return gruppo;
}

} // namespace

// Keeps a reference to `logica`, which must therefore outlive the view. The buttons come from
// TManutWnd::Comandi(), so a command added there gets its button without a change here.
ManutWndView::ManutWndView(TManutWnd& logica, QWidget* parent) : QWidget(parent), logica_(logica)
{
    auto* riga = new QHBoxLayout(this);
    auto* comandi = new QVBoxLayout();
    for (const auto& [id, testo] : TManutWnd::Comandi()) {
        auto* b = pulsante(this, id, testo);
        // `id = id` copies the number into the lambda, since the loop's binding is gone by the
        // time of a click. The list is redrawn only after Comando returns, when all its lines are
        // there.
        connect(b, &QPushButton::clicked, this, [this, id = id] {
            logica_.Comando(id);
            mostra();
        });
        comandi->addWidget(b);
    }
    comandi->addStretch(1);
    riga->addLayout(comandi);
    elenco_ = new QListWidget(this);
    riga->addWidget(elenco_, 1);
    mostra();
}

// The list is rebuilt from the logic's lines each time rather than added to, then scrolled so that
// the last ones show.
void ManutWndView::mostra()
{
    riempi(elenco_, logica_.elenco);
    elenco_->scrollToBottom();
}

// The dialog's state lives in `logica_`: the controls write into it at once, and mostra() brings
// the widgets back in line after an action that may change it.
FileRiparaView::FileRiparaView(TFileRiparaDial& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    setWindowTitle("Ristruttura");
    auto* griglia = new QGridLayout(this);
    griglia->addWidget(tipi(this, logica_.tipo,
                            [this](TipoFile t) {
                                logica_.ImpostaTipo(t);
                                mostra();
                            }),
                       0, 0);
    tutti_ = new QCheckBox("Tutti i file in apertura automatica", this);
    tutti_->setObjectName("102");
    griglia->addWidget(tutti_, 1, 0);
    griglia->addWidget(new QLabel("Directory:", this), 2, 0);
    cartella_ = new QLabel(this);
    cartella_->setObjectName("160");
    griglia->addWidget(cartella_, 3, 0);
    file_ = new QListWidget(this);
    file_->setObjectName("101");
    griglia->addWidget(file_, 4, 0);
    griglia->addWidget(new QLabel("Elenco azioni eseguite", this), 0, 1);
    stato_ = new QListWidget(this);
    stato_->setObjectName("121");
    griglia->addWidget(stato_, 1, 1, 4, 1);
    auto* pulsanti = new QHBoxLayout();
    auto* avvia = pulsante(this, 120, "&Avvia");
    auto* sfoglia = pulsante(this, 103, "Sfoglia >>");
    auto* singolo = pulsante(this, 122, "Singolo file...");
    auto* esci = pulsante(this, 2, "&Esci");
    for (auto* b : {avvia, sfoglia, singolo, esci})
        pulsanti->addWidget(b);
    griglia->addLayout(pulsanti, 5, 0, 1, 2);
    griglia->setColumnStretch(1, 1);
    // Also runs while mostra() refills the list, and the row it then stores passes through -1.
    connect(file_, &QListWidget::currentRowChanged, this, [this](int r) { logica_.selezione = r; });
    connect(tutti_, &QCheckBox::toggled, this, [this](bool on) { logica_.tutti = on; });
    connect(avvia, &QPushButton::clicked, this, [this] {
        logica_.Avvia();
        mostra();
    });
    connect(sfoglia, &QPushButton::clicked, this, [this] {
        logica_.Sfoglia();
        mostra();
    });
    connect(singolo, &QPushButton::clicked, this, [this] { logica_.SingoloFile(); });
    // Leaving by this button counts as accepted, so esegui returns true for it, and false when the
    // dialog is dismissed with Escape.
    connect(esci, &QPushButton::clicked, this, &QDialog::accept);
    // Comes after every widget has been made, because mostra() writes to all of them.
    mostra();
    ui::settleForm(this);
}

void FileRiparaView::mostra()
{
    cartella_->setText(QString::fromStdString(logica_.cartella));
    // The row is copied before the refill, which overwrites logica_.selezione through the signal.
    // With row 2 of 5 selected, clearing stores -1 and setCurrentRow(2) puts 2 back; if the new
    // list is shorter than that, -1 remains.
    const int sel = logica_.selezione;
    riempi(file_, logica_.file, sel);
    tutti_->setChecked(logica_.tutti);
    riempi(stato_, logica_.stato.righe);
    stato_->scrollToBottom();
}

// Blocks until the user leaves the dialog. The view is gone on return, and the caller reads the
// results from `logica`.
bool FileRiparaView::esegui(TFileRiparaDial& logica)
{
    FileRiparaView v(logica, static_cast<QWidget*>(logica.Parent().widget));
    return v.exec() == QDialog::Accepted;
}

CopiaFileView::CopiaFileView(TCopiaFileDial& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    setWindowTitle("Copia");
    auto* griglia = new QGridLayout(this);
    griglia->addWidget(tipi(this, logica_.tipo,
                            [this](TipoFile t) {
                                logica_.ImpostaTipo(t);
                                // The new kind brings other files, and the proposed name follows
                                // the selected one. It has to be asked for here because mostra()
                                // blocks the list's signals, so its row handler will not do it.
                                logica_.SelezionaFile(logica_.selezione);
                                mostra();
                            }),
                       0, 0, 1, 2);
    griglia->addWidget(new QLabel("Origine:", this), 1, 0);
    origine_ = new QLabel(this);
    origine_->setObjectName("160");
    griglia->addWidget(origine_, 2, 0);
    file_ = new QListWidget(this);
    file_->setObjectName("101");
    griglia->addWidget(file_, 3, 0);
    griglia->addWidget(new QLabel("Destinazione:", this), 1, 1);
    destinazione_ = new QLabel(this);
    destinazione_->setObjectName("107");
    griglia->addWidget(destinazione_, 2, 1);
    cartelle_ = new QListWidget(this);
    cartelle_->setObjectName("108");
    griglia->addWidget(cartelle_, 3, 1);
    auto* rigaNome = new QHBoxLayout();
    rigaNome->addWidget(new QLabel("File:", this));
    nome_ = new QLineEdit(this);
    nome_->setObjectName("109");
    rigaNome->addWidget(nome_, 1);
    griglia->addLayout(rigaNome, 4, 0, 1, 2);
    auto* pulsanti = new QHBoxLayout();
    auto* sfoglia = pulsante(this, 103, "Sfoglia>>");
    auto* sfogliaDest = pulsante(this, 102, "Sfoglia>>");
    auto* ok = pulsante(this, 1, "&OK");
    auto* annulla = pulsante(this, 2, "&Annulla");
    for (auto* b : {sfoglia, sfogliaDest, ok, annulla})
        pulsanti->addWidget(b);
    griglia->addLayout(pulsanti, 5, 0, 1, 2);
    // Choosing a row proposes that file's name for the copy, replacing whatever stands in the name
    // field.
    connect(file_, &QListWidget::currentRowChanged, this, [this](int r) {
        logica_.SelezionaFile(r);
        nome_->setText(QString::fromStdString(logica_.nomeFile));
    });
    // A double click goes through the same accept() as OK, so the destination is checked here too.
    connect(file_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(cartelle_, &QListWidget::itemDoubleClicked, this, [this] {
        // The row number is what EntraCartella expects: 0 for "[..]", then the sub-folders in the
        // order shown.
        logica_.EntraCartella(cartelle_->currentRow());
        mostra();
    });
    connect(sfoglia, &QPushButton::clicked, this, [this] {
        logica_.Sfoglia();
        logica_.SelezionaFile(logica_.selezione);
        mostra();
    });
    connect(sfogliaDest, &QPushButton::clicked, this, [this] {
        logica_.SfogliaDestinazione();
        mostra();
    });
    connect(ok, &QPushButton::clicked, this, &CopiaFileView::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    mostra();
    ui::settleForm(this);
}

void CopiaFileView::mostra()
{
    origine_->setText(QString::fromStdString(logica_.cartella));
    destinazione_->setText(QString::fromStdString(logica_.destinazione));
    // Holds until the end of the function. Without it, clearing the list would call
    // SelezionaFile(-1) in the middle of the refill and alter the selection and name about to be
    // shown.
    const QSignalBlocker blocco(file_);
    riempi(file_, logica_.file, logica_.selezione);
    riempi(cartelle_, logica_.cartelleDest);
    ui::setFieldText(nome_, QString::fromStdString(logica_.nomeFile));
}

// The typed name is stored first because CanClose judges logica_.nomeFile, not the field. When it
// refuses, the base accept() is not called and the dialog stays open for another try.
void CopiaFileView::accept()
{
    logica_.nomeFile = nome_->text().toStdString();
    if (logica_.CanClose()) QDialog::accept();
}

// True means that CanClose agreed, since accept() is the one way to that result; Annulla gives
// false.
bool CopiaFileView::esegui(TCopiaFileDial& logica)
{
    CopiaFileView v(logica, static_cast<QWidget*>(logica.Parent().widget));
    return v.exec() == QDialog::Accepted;
}

// Ties each dialog's logic class to the function that shows it, so it must run before one of these
// dialogs is opened through ui::dialogs().
void RegistraViste()
{
    ui::dialogs().add<TFileRiparaDial>(&FileRiparaView::esegui);
    ui::dialogs().add<TCopiaFileDial>(&CopiaFileView::esegui);
}

} // namespace clinora::manut

// The logic is made first because the view keeps a reference to it; the caller owns the returned
// object.
clinora::manut::TManutWnd* MANUTWINDOW()
{
    auto* area = new clinora::manut::TManutWnd();
    auto* vista = new clinora::manut::ManutWndView(*area);
    // The view has no Qt parent, so the function passed here is what deletes it. QPointer turns
    // null if the widget has already been destroyed, and deleting null does nothing, so it is not
    // freed twice.
    area->ImpostaFinestra(clinora::ui::Owner{vista}, [v = QPointer<QWidget>(vista)] { delete v.data(); });
    return area;
}
