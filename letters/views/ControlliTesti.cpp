// The template list, its buttons and the text edit of the ready-made texts' windows.
#include "letters/views/ControlliTesti.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>

namespace clinora::letters {

namespace {

// Creates the template list, four buttons and the text edit inside a window and ties them to a
// TTestiTipo. List and button actions are wrapped in a function and passed to the window's
// comando, while typing goes straight to the logic. mostra() carries the state the other way, and
// mostrando_ keeps the signals it causes from being taken for the user's.
template <class W> W* conId(W* w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}

} // namespace

ControlliTesti::ControlliTesti(TTestiTipo& logica, QWidget* finestra, Comando comando)
    : logica_(logica), lista_(conId(new QComboBox(finestra), IdLista)),
      testo_(conId(new QPlainTextEdit(finestra), IdTesto))
{
    auto pulsante = [finestra](int id, const char* testo) {
        auto* p = conId(new QPushButton(QString::fromUtf8(testo), finestra), id);
        // In a dialog, Enter would otherwise press an auto-default button.
        p->setAutoDefault(false);
        return p;
    };
    apri_ = pulsante(IdApri, "A&pri");
    nuovo_ = pulsante(IdNuovo, "&Nuovo");
    salva_ = pulsante(IdSalva, "Sal&va");
    salvaCome_ = pulsante(IdSalvaCome, "Salva c&ome");
    lista_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lista_->setMinimumContentsLength(24);
    // Tab and Enter type into the text (Ctrl+Tab leaves it): documents use tabs for their right column.
    testo_->setLineWrapMode(QPlainTextEdit::NoWrap); // printed without wrapping, shown so
    testo_->setTabChangesFocus(false);
    testo_->setTabStopDistance(8 * QFontMetrics(testo_->font()).horizontalAdvance(' '));

    // The handlers capture `this`, so this object must live as long as the widgets can send
    // signals.
    QObject::connect(lista_, &QComboBox::currentIndexChanged, finestra, [this, comando](int indice) {
        if (!mostrando_) comando([this, indice] { logica_.CmSceltaTesto(indice); });
    });
    QObject::connect(apri_, &QPushButton::clicked, finestra,
                     [this, comando] { comando([this] { logica_.CmApri(); }); });
    QObject::connect(nuovo_, &QPushButton::clicked, finestra,
                     [this, comando] { comando([this] { logica_.CmNuovo(); }); });
    QObject::connect(salva_, &QPushButton::clicked, finestra,
                     [this, comando] { comando([this] { (void)logica_.CmSalva(); }); });
    QObject::connect(salvaCome_, &QPushButton::clicked, finestra,
                     [this, comando] { comando([this] { (void)logica_.CmSalvaCome(); }); });
    QObject::connect(testo_, &QPlainTextEdit::textChanged, finestra, [this] {
        if (!mostrando_) logica_.TestoDaEdit(testo_->toPlainText().toStdString());
    });
}

void ControlliTesti::mostra()
{
    // Refilling the list emits index changes, and adding the first item to an empty one selects
    // it; unguarded, that would open a template.
    mostrando_ = true;
    lista_->clear();
    for (const auto& nome : logica_.Lista())
        lista_->addItem(QString::fromStdString(nome));
    // Also moves the list back after a choice the user cancelled; -1 shows no entry.
    lista_->setCurrentIndex(logica_.Selezione());
    // setPlainText loses the cursor position and undo history, so the text is replaced only on
    // first showing or when Versione() has changed.
    if (!mostrato_ || logica_.Versione() != versioneMostrata_) {
        testo_->setPlainText(QString::fromStdString(logica_.TestoPerEdit()));
        versioneMostrata_ = logica_.Versione();
        mostrato_ = true;
    }
    mostrando_ = false;
}

} // namespace clinora::letters
