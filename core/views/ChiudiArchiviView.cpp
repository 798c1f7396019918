// Layout of the close-archive dialog (see ChiudiArchiviView.h).
#include "core/views/ChiudiArchiviView.h"
#include "platform/ui/qt/FormView.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::core {

// Lists the rows of TChiudiArchivi and keeps its Selezione in step with the current row, so the
// caller reads the choice from the logic. SetupWindow() has to run before Righe and Selezione are
// read. OK calls the logic's Ok() and then closes, while Annulla closes without calling it.
ChiudiArchiviView::ChiudiArchiviView(TChiudiArchivi& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), lista_(new QListWidget(this))
{
    setObjectName(QString::number(TChiudiArchivi::Risorsa));
    setWindowTitle(TChiudiArchivi::kCaption);
    logica_.setOwner({this});
    lista_->setObjectName(QString::number(TChiudiArchivi::IdLista));
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    ui::elideMiddle(lista_);
    lista_->setMinimumWidth(ui::charactersWidth(lista_, 40));
    auto* ok = new QPushButton("&OK", this);
    auto* annulla = new QPushButton("&Annulla", this);
    ok->setObjectName(QString::number(TChiudiArchivi::IdOk));
    annulla->setObjectName(QString::number(TChiudiArchivi::IdAnnulla));
    ok->setDefault(true);
    auto* bottoni = new QVBoxLayout;
    bottoni->addWidget(ok);
    bottoni->addWidget(annulla);
    bottoni->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lista_, 1);
    layout->addLayout(bottoni);
    connect(ok, &QPushButton::clicked, this, &ChiudiArchiviView::accept);
    connect(annulla, &QPushButton::clicked, this, &ChiudiArchiviView::reject);
    // riga is -1 when no row is current, and Selezione then becomes -1 too.
    connect(lista_, &QListWidget::currentRowChanged, this, [this](int riga) { logica_.Selezione = riga; });

    logica_.SetupWindow();
    // Copied before the list is filled because the connection above is already live: a row change
    // during the filling would overwrite the choice made by SetupWindow().
    const int selezione = logica_.Selezione;
    for (const std::string& r : logica_.Righe)
        lista_->addItem(QString::fromStdString(r));
    // Selects the saved row, or none when it is -1.
    lista_->setCurrentRow(selezione);
    ui::settleForm(this);
}

void ChiudiArchiviView::accept()
{
    // Runs while the window given to setOwner() is still open. Its outcome is not consulted, so OK
    // closes the dialog even with no row selected.
    logica_.Ok();
    QDialog::accept();
}

bool ChiudiArchiviView::esegui(TChiudiArchivi& logica, QWidget* parent)
{
    // The view lives only for this modal run, so what was chosen has to be read from logica
    // afterwards.
    ChiudiArchiviView v(logica, parent);
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::core
