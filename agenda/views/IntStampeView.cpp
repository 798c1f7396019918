// Layout of dialog 209 (see IntStampeView.h).
#include "agenda/views/IntStampeView.h"

#include "platform/ui/qt/FormView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace clinora::agenda {

// Runs the print-header dialog as a thin layer over TIntStampe, which holds the text and does the
// work behind the buttons. The constructor lets the logic set itself up and then fills the edit
// from it. The typed text stays in the edit until accept() hands it back, while the font buttons
// call the logic straight away. Every way out ends in accept() or reject(), so the logic hears Ok
// or Annulla before the window closes.
IntStampeView::IntStampeView(TIntStampe& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), testo_(new QPlainTextEdit(this))
{
    setObjectName(QString::number(TIntStampe::Risorsa));
    setWindowTitle(TIntStampe::kCaption);
    logica_.setOwner({this});
    logica_.SetupWindow();

    testo_->setObjectName(QString::number(TIntStampe::IdTesto));
    // Without this, Tab would be typed into the text instead of moving to the next control.
    testo_->setTabChangesFocus(true);
    testo_->setPlainText(QString::fromStdString(logica_.Testo));
    testo_->setMinimumWidth(ui::charactersWidth(testo_, 50));
    // The edit takes at most 120 characters, as the old control's limit.
    connect(testo_, &QPlainTextEdit::textChanged, this, [this] {
        // Setting the text fires textChanged again, so this handler re-enters itself once and
        // stops at the size test. With 130 characters pasted, the first pass cuts to 120 and the
        // nested pass finds 120 and returns.
        const QString t = testo_->toPlainText();
        if (t.size() <= static_cast<int>(TIntStampe::kLimiteTesto)) return;
        testo_->setPlainText(t.left(static_cast<int>(TIntStampe::kLimiteTesto)));
        // setPlainText puts the cursor back at the start, so typing would continue in front of the
        // text.
        testo_->moveCursor(QTextCursor::End);
    });
    auto* etichetta = new QLabel("Linea Intestazione (max 120 car)", this);
    etichetta->setBuddy(testo_);

    const auto bottone = [this](const char* t, int id) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QString::number(id));
        return b;
    };
    QPushButton* ok = bottone("&OK", TIntStampe::IdOk);
    QPushButton* annulla = bottone("&Annulla", TIntStampe::IdAnnulla);
    QPushButton* intes = bottone("Font Intestazione", TIntStampe::IdFontIntestazione);
    QPushButton* memo = bottone("Font Memo", TIntStampe::IdFontMemo);
    ok->setDefault(true);
    // Buttons in a QDialog become the default when focused; switching that off leaves Enter to OK.
    intes->setAutoDefault(false);
    memo->setAutoDefault(false);
    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(intes);
    bottoni->addWidget(memo);
    bottoni->addStretch();
    bottoni->addWidget(ok);
    bottoni->addWidget(annulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(etichetta);
    layout->addWidget(testo_);
    layout->addLayout(bottoni);

    connect(ok, &QPushButton::clicked, this, &IntStampeView::accept);
    connect(annulla, &QPushButton::clicked, this, &IntStampeView::reject);
    connect(intes, &QPushButton::clicked, this, [this] { logica_.FontIntestazione(); });
    connect(memo, &QPushButton::clicked, this, [this] { logica_.FontMemo(); });
    ui::settleForm(this);
}

void IntStampeView::accept()
{
    // The text must reach the logic before Ok() runs.
    logica_.Testo = testo_->toPlainText().toStdString();
    logica_.Ok();
    QDialog::accept();
}

void IntStampeView::reject()
{
    logica_.Annulla();
    QDialog::reject();
}

bool IntStampeView::esegui(TIntStampe& logica, QWidget* parent)
{
    IntStampeView v(logica, parent);
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::agenda
