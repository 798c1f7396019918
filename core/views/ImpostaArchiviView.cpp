// Layout of the standard-archives and price-list dialogs (see ImpostaArchiviView.h).
#include "core/views/ImpostaArchiviView.h"
#include "platform/ui/qt/FormView.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::core {

// Shows the logic's lines in a list and passes each action to the logic, which holds the lines,
// the selection and whether Annulla is enabled. The selected row goes to the logic as it changes,
// so Selezione is current before a button is handled; after Aggiungi or Elimina, mostra rebuilds
// the list from the logic. The window closes with success only when the logic's Ok returns true.
// The logic is held by reference and must outlive the window.
ImpostaArchiviView::ImpostaArchiviView(TImpostaArchivi& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), lista_(new QListWidget(this)), ok_(new QPushButton("&OK", this)),
      annulla_(new QPushButton("&Annulla", this)), aggiungi_(new QPushButton("A&ggiungi", this)),
      elimina_(new QPushButton("&Elimina", this))
{
    setObjectName(QString::number(TImpostaArchivi::Risorsa));
    logica_.setOwner({this});
    lista_->setObjectName(QString::number(TImpostaArchivi::IdLista));
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    ui::elideMiddle(lista_);
    lista_->setMinimumWidth(ui::charactersWidth(lista_, 40));
    ok_->setObjectName(QString::number(TImpostaArchivi::IdOk));
    annulla_->setObjectName(QString::number(TImpostaArchivi::IdAnnulla));
    aggiungi_->setObjectName(QString::number(TImpostaArchivi::IdAggiungi));
    elimina_->setObjectName(QString::number(TImpostaArchivi::IdElimina));
    ok_->setDefault(true);

    auto* bottoni = new QVBoxLayout;
    for (QPushButton* b : {ok_, annulla_, aggiungi_, elimina_})
        bottoni->addWidget(b);
    bottoni->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lista_, 1);
    layout->addLayout(bottoni);

    connect(ok_, &QPushButton::clicked, this, &ImpostaArchiviView::accept);
    connect(annulla_, &QPushButton::clicked, this, &ImpostaArchiviView::reject);
    connect(aggiungi_, &QPushButton::clicked, this, [this] {
        logica_.Aggiungi();
        mostra();
    });
    connect(elimina_, &QPushButton::clicked, this, [this] {
        logica_.Elimina();
        mostra();
    });
    // Qt passes -1 when no row is current, so Selezione takes that value too.
    connect(lista_, &QListWidget::currentRowChanged, this, [this](int riga) { logica_.Selezione = riga; });

    // Runs before the title and the first mostra, so both show what SetupWindow leaves in the
    // logic.
    logica_.SetupWindow();
    setWindowTitle(QString::fromStdString(logica_.caption));
    mostra();
    ui::settleForm(this);
}

QPushButton* ImpostaArchiviView::bottone(int id) const
{
    // Ids other than those of the four buttons, the list's included, give null.
    switch (id) {
    case TImpostaArchivi::IdOk:
        return ok_;
    case TImpostaArchivi::IdAnnulla:
        return annulla_;
    case TImpostaArchivi::IdAggiungi:
        return aggiungi_;
    case TImpostaArchivi::IdElimina:
        return elimina_;
    default:
        return nullptr;
    }
}

void ImpostaArchiviView::mostra()
{
    const int selezione = logica_.Selezione;
    {
        // clear() and setCurrentRow() would otherwise emit currentRowChanged, and the handler
        // would write passing rows such as -1 into Selezione during the rebuild.
        QSignalBlocker blocco(lista_);
        lista_->clear();
        for (const std::string& r : logica_.Righe)
            lista_->addItem(QString::fromStdString(r));
        lista_->setCurrentRow(selezione);
    }
    logica_.Selezione = selezione;
    annulla_->setEnabled(logica_.AnnullaAbilitato);
}

void ImpostaArchiviView::accept()
{
    if (logica_.Ok()) QDialog::accept();
}

// Blocks until the window closes; Annulla gives false.
bool ImpostaArchiviView::esegui(TImpostaArchivi& logica, QWidget* parent)
{
    ImpostaArchiviView v(logica, parent);
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::core
