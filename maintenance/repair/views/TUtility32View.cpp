// The table repair dialog's window.
#include "maintenance/repair/views/TUtility32View.h"

#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::tblfix {

namespace {

// The id becomes the object name, by which `pulsante` finds the button again.
QPushButton* pulsanteCon(QWidget* parent, int id, const char* testo)
{
    auto* b = new QPushButton(QString::fromUtf8(testo), parent);
    b->setObjectName(QString::number(id));
    return b;
}

} // namespace

// Sets up the logic first, then builds the controls, connects them and calls `mostra` once, so the
// window opens with the table already read. The logic is held by reference and must outlive the
// window.
TUtility32View::TUtility32View(TTUtility32& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    setWindowTitle("Ristruttura");
    logica_.SetupWindow();
    auto* principale = new QVBoxLayout(this);

    auto* scelta = new QGroupBox("Seleziona il file", this);
    auto* rigaFile = new QHBoxLayout(scelta);
    rigaFile->addWidget(new QLabel("File:", scelta));
    file_ = new QLineEdit(scelta);
    file_->setObjectName("5000");
    // The path changes only through "Sfoglia...", which also reads the new table's properties;
    // typed text would not reach the logic.
    file_->setReadOnly(true);
    file_->setMaxLength(100);
    rigaFile->addWidget(file_, 1);
    auto* sfoglia = pulsanteCon(scelta, 1001, "Sfoglia...");
    rigaFile->addWidget(sfoglia);
    principale->addWidget(scelta);

    backup_ = new QCheckBox("Crea il file di backup e il file con gli errori di verifica", this);
    backup_->setObjectName("101");
    principale->addWidget(backup_);

    auto* griglia = new QGridLayout();
    // The order must follow the enum Proprieta, because one index picks both the label here and
    // the text in the logic. The numbers are only the object names of the value labels.
    const std::array<std::pair<int, const char*>, TTUtility32::NumProprieta> nomi = {{
        {202, "Campi:"},
        {209, "Dim. Record:"},
        {203, "Indici:"},
        {208, "Validità:"},
        {205, "Referenze:"},
        {206, "Restructure Version:"},
        {204, "Passwords ausil.:"},
        {201, "Code Page:"},
        {200, "Dim. Blocchi:"},
        {207, "Livello Tabella:"},
    }};
    for (int i = 0; i < TTUtility32::NumProprieta; ++i) {
        // Two blocks of five rows, each a column of names beside a column of values: i = 7 goes to
        // row 2, with its name in column 2 and its value in column 3.
        griglia->addWidget(new QLabel(QString::fromUtf8(nomi[size_t(i)].second), this), i % 5, (i / 5) * 2);
        proprieta_[size_t(i)] = new QLabel(this);
        proprieta_[size_t(i)]->setObjectName(QString::number(nomi[size_t(i)].first));
        griglia->addWidget(proprieta_[size_t(i)], i % 5, (i / 5) * 2 + 1);
    }
    principale->addLayout(griglia);

    auto* fasi = new QFormLayout();
    // In the order of the enum Fase, for the same reason as the property names.
    const std::array<const char*, TTUtility32::NumFasi> nomiFasi = {
        "Header:", "Indici:", "Data:", "Rebuild:"};
    for (int i = 0; i < TTUtility32::NumFasi; ++i) {
        indicatori_[size_t(i)] = new QProgressBar(this);
        indicatori_[size_t(i)]->setRange(0, 100);
        fasi->addRow(nomiFasi[size_t(i)], indicatori_[size_t(i)]);
    }
    principale->addLayout(fasi);

    messaggio_ = new QLabel(this);
    messaggio_->setObjectName("243");
    auto* rigaMessaggio = new QHBoxLayout();
    rigaMessaggio->addWidget(new QLabel("Messaggi:", this));
    rigaMessaggio->addWidget(messaggio_, 1);
    principale->addLayout(rigaMessaggio);
    note_ = new QListWidget(this);
    ui::elideMiddle(note_);
    principale->addWidget(note_, 1);

    auto* pulsanti = new QHBoxLayout();
    auto* verifica = pulsanteCon(this, 102, "&Verifica");
    auto* ricostruisci = pulsanteCon(this, 103, "&Ricostruisci");
    auto* esci = pulsanteCon(this, 1, "&Esci");
    pulsanti->addWidget(verifica);
    pulsanti->addWidget(ricostruisci);
    pulsanti->addStretch(1);
    pulsanti->addWidget(esci);
    principale->addLayout(pulsanti);

    // The three actions go through `comando`, so that the window is refreshed after each of them.
    connect(sfoglia, &QPushButton::clicked, this, [this] { comando([this] { logica_.Sfoglia(); }); });
    connect(verifica, &QPushButton::clicked, this, [this] { comando([this] { logica_.Verifica(); }); });
    connect(ricostruisci, &QPushButton::clicked, this,
            [this] { comando([this] { logica_.Ricostruisci(); }); });
    // Leaving by this button makes `esegui` answer true, while closing the dialog by Esc answers
    // false.
    connect(esci, &QPushButton::clicked, this, &QDialog::accept);
    // The box writes straight into the logic and needs no refresh. When `mostra` sets the same
    // state again, the signal is not sent, so the two do not call each other.
    connect(backup_, &QCheckBox::toggled, this, [this](bool on) { logica_.backupErrori = on; });
    mostra();
    ui::settleForm(this);
}

// Searches nested children too, so the button inside the group box is found as well. An id without
// a button gives null.
QPushButton* TUtility32View::pulsante(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

void TUtility32View::comando(const std::function<void()>& azione)
{
    azione();
    mostra();
}

// Copies the whole state of the logic into the controls rather than only what changed, so a new
// field of the logic needs its line here to be seen.
void TUtility32View::mostra()
{
    ui::setFieldText(file_, QString::fromStdString(logica_.file));
    backup_->setChecked(logica_.backupErrori);
    for (int i = 0; i < TTUtility32::NumProprieta; ++i)
        proprieta_[size_t(i)]->setText(QString::fromStdString(logica_.proprieta[size_t(i)]));
    for (int i = 0; i < TTUtility32::NumFasi; ++i)
        indicatori_[size_t(i)]->setValue(logica_.indicatori[size_t(i)]);
    messaggio_->setText(QString::fromStdString(logica_.messaggio));
    // Emptied first, or the notes of the previous action would stay above the new ones.
    note_->clear();
    for (const auto& n : logica_.note)
        note_->addItem(QString::fromStdString(n));
    // Decided again at each refresh, so choosing a file enables both buttons at once.
    pulsante(102)->setEnabled(logica_.AzioniAbilitate());
    pulsante(103)->setEnabled(logica_.AzioniAbilitate());
}

// The function registered for this dialog's logic: it runs the window modally over the logic's
// owner and returns when it is closed. Results stay in the logic, which the caller owns.
bool TUtility32View::esegui(TTUtility32& logica)
{
    TUtility32View v(logica, static_cast<QWidget*>(logica.Parent().widget));
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::tblfix
