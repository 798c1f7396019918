// The copy / move dialog.
#include "app/folder/views/CopiaSpostaView.h"

#include "platform/ui/qt/FormView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace clinora::folder {

namespace {

// Drives a modal form over a TCopiaPaz that it refers to but does not own. State moves in whole
// copies: leggi writes the user's choices into the logic, mostra rebuilds the controls from it.
// The action buttons call leggi, then one logic method, then mostra, and that order must hold,
// because mostra overwrites whatever leggi has not saved. The logic can also switch the form on
// and off through its CambioAttivo callback, which is connected while the dialog exists.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Returns the pointer with its own type, so a control can be created and named inside the
// constructor's initialiser list. The object name is the id in decimal, which lets findChild reach
// a control by its number.
template <class W> W* nominato(W* w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}

} // namespace

CopiaSpostaView::CopiaSpostaView(TCopiaPaz& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), paziente_(nominato(new QLabel(this), TCopiaPaz::IdPaziente)),
      file_(nominato(new QLabel(this), TCopiaPaz::IdFile)),
      archivi_(nominato(new QListWidget(this), TCopiaPaz::IdArchivi)),
      destinazioni_(nominato(new QTreeWidget(this), TCopiaPaz::IdDestinazioni)),
      cartelle_(nominato(new QListWidget(this), TCopiaPaz::IdCartelle)),
      copia_(nominato(new QRadioButton(TCopiaPaz::kCopia, this), TCopiaPaz::IdCopia)),
      sposta_(nominato(new QRadioButton(TCopiaPaz::kSposta, this), TCopiaPaz::IdSposta)),
      anagrafica_(nominato(new QCheckBox(TCopiaPaz::kAnagrafica, this), TCopiaPaz::IdAnagrafica)),
      contabili_(nominato(new QCheckBox(TCopiaPaz::kContabili, this), TCopiaPaz::IdContabili)),
      cliniche_(nominato(new QCheckBox(TCopiaPaz::kCliniche, this), TCopiaPaz::IdCliniche)),
      aggiungi_(nominato(new QCheckBox(TCopiaPaz::kAggiungi, this), TCopiaPaz::IdAggiungi)),
      avvia_(nominato(new QPushButton(TCopiaPaz::kAvvia, this), TCopiaPaz::IdAvvia))
{
    setObjectName(QString::number(TCopiaPaz::Risorsa));
    setWindowTitle(TCopiaPaz::kCaption);
    // Shown for information only, so leggi takes nothing from this list.
    archivi_->setSelectionMode(QAbstractItemView::NoSelection);
    // Four columns match the four fields that mostra keeps of each line.
    destinazioni_->setColumnCount(4);
    destinazioni_->setHeaderHidden(true);
    destinazioni_->setRootIsDecorated(false);
    destinazioni_->setSelectionMode(QAbstractItemView::SingleSelection);
    cartelle_->setSelectionMode(QAbstractItemView::MultiSelection);
    ui::elideMiddle(archivi_);
    ui::elideMiddle(destinazioni_);
    // The group makes copy and move exclude each other, which is why leggi needs to read copia_
    // alone.
    auto* gruppo = new QButtonGroup(this);
    gruppo->addButton(copia_);
    gruppo->addButton(sposta_);

    auto* scegli = nominato(new QPushButton(TCopiaPaz::kScegliNome, this), TCopiaPaz::IdScegliNome);
    auto* apri = nominato(new QPushButton(TCopiaPaz::kApriFile, this), TCopiaPaz::IdApriFile);
    auto* chiudi = nominato(new QPushButton(TCopiaPaz::kChiudiFile, this), TCopiaPaz::IdChiudiFile);
    auto* esci = nominato(new QPushButton(TCopiaPaz::kEsci, this), TCopiaPaz::IdEsci);

    auto* l = new QGridLayout(this);
    l->addWidget(scegli, 0, 0);
    l->addWidget(paziente_, 0, 1, 1, 2);
    l->addWidget(file_, 1, 1, 1, 2);
    l->addWidget(archivi_, 2, 0, 1, 2);
    auto* file = new QVBoxLayout;
    file->addWidget(apri);
    file->addWidget(chiudi);
    file->addStretch();
    l->addLayout(file, 2, 2);
    l->addWidget(destinazioni_, 3, 0, 1, 3);
    l->addWidget(cartelle_, 4, 0, 1, 2);
    auto* scelte = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{copia_, sposta_, anagrafica_, contabili_, cliniche_})
        scelte->addWidget(w);
    scelte->addStretch();
    l->addLayout(scelte, 4, 2);
    l->addWidget(aggiungi_, 5, 0, 1, 3);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(avvia_);
    bottoni->addWidget(esci);
    l->addLayout(bottoni, 6, 0, 1, 3);

    connect(scegli, &QPushButton::clicked, this, [this] {
        // Ticks and selections live only in the controls until now; without this call mostra would
        // put the logic's older values back over them.
        leggi();
        (void)logica_.ScegliNome(); // a cancelled search changes nothing
        mostra();
    });
    connect(apri, &QPushButton::clicked, this, [this] {
        leggi();
        logica_.ApriFile();
        mostra();
    });
    connect(chiudi, &QPushButton::clicked, this, [this] {
        leggi();
        logica_.ChiudiFile();
        mostra();
    });
    connect(avvia_, &QPushButton::clicked, this, [this] {
        leggi();
        (void)logica_.Avvia(); // the outcome was told in a box
        mostra();
    });
    // Leaving skips leggi, so choices made since the last action button do not reach the logic.
    connect(esci, &QPushButton::clicked, this, &QDialog::reject);
    // Set before SetupWindow runs, so that a change signalled from there already reaches the form.
    logica_.CambioAttivo = [this](bool attivo) {
        setEnabled(attivo);
        // Enabling the dialog is not enough: Qt keeps a child disabled once it was disabled by its
        // own setEnabled(false), as mostra does to this button when Attivo is false.
        avvia_->setEnabled(attivo);
    };

    logica_.SetupWindow();
    mostra();
    ui::settleForm(this);
}

CopiaSpostaView::~CopiaSpostaView()
{
    // The callback captures this dialog, while the logic lives on after it; a later call would
    // reach a destroyed widget.
    logica_.CambioAttivo = nullptr;
}

void CopiaSpostaView::leggi()
{
    logica_.Copia = copia_->isChecked();
    logica_.Anagrafica = anagrafica_->isChecked();
    logica_.Contabili = contabili_->isChecked();
    logica_.Cliniche = cliniche_->isChecked();
    logica_.Aggiungi = aggiungi_->isChecked();
    // The index is -1 without a current item. A current row may also be unselected, for instance
    // after a Ctrl+click on it, so row 2 counts as the target only while it is highlighted;
    // otherwise Select gets -1.
    const int destinazione = destinazioni_->indexOfTopLevelItem(destinazioni_->currentItem());
    logica_.Destinazioni.Select(
        destinazioni_->currentItem() && destinazioni_->currentItem()->isSelected() ? destinazione : -1);
    // Emptied first because the loop appends. Rows 0 and 2 highlighted give {0, 2}, in ascending
    // order.
    logica_.Cartelle.SelIndices.clear();
    for (int i = 0; i < cartelle_->count(); ++i)
        if (cartelle_->item(i)->isSelected()) logica_.Cartelle.SelIndices.push_back(i);
}

void CopiaSpostaView::mostra()
{
    paziente_->setText(q(logica_.TestoPaziente));
    file_->setText(q(logica_.TestoFile));
    archivi_->clear();
    for (const std::string& a : logica_.Archivi)
        archivi_->addItem(q(a));
    destinazioni_->clear();
    for (const std::string& riga : logica_.Destinazioni.Strings) {
        // A fifth field and those after it are dropped, and a line with two fields leaves the last
        // two columns empty.
        auto* r = new QTreeWidgetItem(destinazioni_, q(riga).split(QLatin1Char('\t')).mid(0, 4));
        // A line without tabs (a new patient in an archive) spans the columns.
        if (riga.find('\t') == std::string::npos) r->setFirstColumnSpanned(true);
    }
    // A negative index leaves the tree without a choice. Otherwise setCurrentItem also selects the
    // row, so the next leggi reads the same index back.
    const int scelta = logica_.Destinazioni.GetSelIndex();
    if (scelta >= 0) destinazioni_->setCurrentItem(destinazioni_->topLevelItem(scelta));
    // Widths depend on the rows' texts, so this has to follow the filling.
    for (int c = 0; c < destinazioni_->columnCount(); ++c)
        destinazioni_->resizeColumnToContents(c);
    cartelle_->clear();
    for (std::size_t i = 0; i < logica_.Cartelle.Strings.size(); ++i) {
        cartelle_->addItem(q(logica_.Cartelle.Strings[i]));
        // The item must already be in the list, since its selection is held by the view. The list
        // was cleared above, so row i is string i.
        cartelle_->item(static_cast<int>(i))->setSelected(logica_.Cartelle.IsSelected(static_cast<int>(i)));
    }
    // Qt ignores unchecking the checked button of an exclusive group. With Copia false this line
    // may therefore do nothing, and it is checking sposta_ next that releases copia_.
    copia_->setChecked(logica_.Copia);
    sposta_->setChecked(!logica_.Copia);
    anagrafica_->setChecked(logica_.Anagrafica);
    contabili_->setChecked(logica_.Contabili);
    cliniche_->setChecked(logica_.Cliniche);
    aggiungi_->setChecked(logica_.Aggiungi);
    setEnabled(logica_.Attivo);
    avvia_->setEnabled(logica_.Attivo);
}

bool CopiaSpostaView::esegui(TCopiaPaz& logica)
{
    // The view lasts only for exec, and the logic keeps the results for the caller.
    CopiaSpostaView v(logica, static_cast<QWidget*>(logica.owner().widget));
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::folder
