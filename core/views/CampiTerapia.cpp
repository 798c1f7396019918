// The treatment detail controls.
#include "core/views/CampiTerapia.h"

#include "core/views/StColor.h"
#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace clinora::core {

namespace {
using T = TTrasferimentoTerapia;
}

// Holds the controls of one treatment and moves its values to and from a TTrasferimentoTerapia.
// The constructor files boxes and labels by control id in two maps, and Mostra() and Leggi() look
// ids up there, skipping those that have no such control, so one transfer serves both layouts. The
// combos are filled and shown here but Leggi() does not read them: their choices leave through
// onOperatore and onTipo.
CampiTerapiaView::CampiTerapiaView(QWidget* parent, const TListBoxData* operatori,
                                   const std::vector<std::string>& tipi, bool etichette)
    : QWidget(parent), stato_(new QCheckBox("Esclusa dal preventivo", this)),
      convenzione_(new QCheckBox("In Convenzione", this)), operatori_(new QComboBox(this)),
      tipi_(new QComboBox(this)), colore_(new ST_COLOR(this))
{
    auto* layout = new QFormLayout(this);
    auto box = [&](int id, const char* testo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        // The length limit and the permitted characters both come from the transfer type by id.
        // The limit also cuts text set by code, so a longer value would be read back shortened.
        e->setMaxLength(static_cast<int>(T::Larghezza(id)));
        const std::string_view ammessi = T::Caratteri(id);
        if (!ammessi.empty()) {
            // Each character is escaped so that one like ']' or '-' stays literal inside the
            // brackets: a permitted set of "0-" would give [0\-]*. The star lets the box be empty.
            // A field with no listed characters gets no validator, since empty brackets would not
            // form a usable pattern.
            QString classe;
            for (char c : ammessi)
                classe += QRegularExpression::escape(QString(QChar(c)));
            e->setValidator(new QRegularExpressionValidator(QRegularExpression("[" + classe + "]*"), e));
        }
        // Room for a description (the longest boxes show the start of theirs).
        e->setMinimumWidth(ui::charactersWidth(e, std::min(static_cast<int>(T::Larghezza(id)), 30)));
        caselle_[id] = e;
        layout->addRow(testo, e);
    };
    auto label = [&](int id, const char* testo) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::number(id));
        etichette_[id] = l;
        layout->addRow(testo, l);
    };
    // As labels these two values are display only: Leggi() finds no box for them and leaves
    // t.Dente and t.Terapia as they came in.
    if (etichette) {
        label(T::IdDente, "Dente");
        label(T::IdTerapia, "Sigla");
    } else {
        box(T::IdDente, "Dente");
        box(T::IdTerapia, "Sigla");
    }
    box(T::IdDescrizione, "Descrizione");
    box(T::IdData, "Data");
    box(T::IdDataFatto, "Data fatto");
    box(T::IdTempo, "Tempo");
    box(T::IdPrezzo, "Prezzo");
    box(T::IdValuta, "Valuta");
    box(T::IdNote, "Note");
    // Operator and kind are labels in both layouts, so Leggi() does not touch t.Dottore or t.Tipo.
    label(T::IdDottore, "Operatore");
    label(T::IdTipo, "Tipo");
    operatori_->setObjectName(QString::number(T::IdOperatori));
    tipi_->setObjectName(QString::number(T::IdTipi));
    stato_->setObjectName(QString::number(T::IdStato));
    convenzione_->setObjectName(QString::number(T::IdConvenzione));
    colore_->setObjectName(QString::number(T::IdColore));
    // A null list leaves the combo empty. Both combos are filled before their signals are
    // connected, because the first item added to an empty combo moves its index from -1 to 0 and
    // emits a change.
    if (operatori)
        for (const auto& s : operatori->Strings)
            operatori_->addItem(QString::fromStdString(s));
    for (const auto& t : tipi)
        tipi_->addItem(QString::fromStdString(t));
    layout->addRow("Operatori", operatori_);
    layout->addRow("Tipologia", tipi_);
    layout->addRow("Colore", colore_);
    layout->addRow(stato_);
    layout->addRow(convenzione_);
    // The callback is looked up when the signal arrives, so the owner can set it after
    // construction. It receives -1 when the choice is cleared.
    connect(operatori_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (onOperatore) onOperatore(i);
    });
    connect(tipi_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (onTipo) onTipo(i);
    });
}

QLineEdit* CampiTerapiaView::casella(int id) const
{
    auto it = caselle_.find(id);
    return it == caselle_.end() ? nullptr : it->second;
}

QLabel* CampiTerapiaView::etichetta(int id) const
{
    auto it = etichette_.find(id);
    return it == etichette_.end() ? nullptr : it->second;
}

void CampiTerapiaView::Mostra(const TTrasferimentoTerapia& t, int operatore, int tipo)
{
    // Both blockers last until the function returns and so cover the setCurrentIndex calls at its
    // end. Without them, showing a record would run onOperatore and onTipo as if the user had
    // chosen.
    const QSignalBlocker b1(operatori_), b2(tipi_);
    auto metti = [&](int id, const std::string& s) {
        // The id is tried in both maps, because IdDente and IdTerapia are boxes in one layout and
        // labels in the other.
        if (QLineEdit* e = casella(id)) ui::setFieldText(e, QString::fromStdString(s));
        if (QLabel* l = etichetta(id)) l->setText(QString::fromStdString(s));
    };
    metti(T::IdDente, t.Dente);
    metti(T::IdTerapia, t.Terapia);
    metti(T::IdDescrizione, t.Descrizione);
    metti(T::IdData, t.Data);
    metti(T::IdDataFatto, t.DataFatto);
    metti(T::IdTempo, t.Tempo);
    metti(T::IdPrezzo, t.Prezzo);
    metti(T::IdValuta, t.Valuta);
    metti(T::IdNote, t.Note);
    metti(T::IdDottore, t.Dottore);
    metti(T::IdTipo, t.Tipo);
    stato_->setChecked(t.Stato);
    convenzione_->setChecked(t.Convenzione);
    colore_->setColore(t.Colore);
    // An index of -1 shows the combo with nothing chosen.
    operatori_->setCurrentIndex(operatore);
    tipi_->setCurrentIndex(tipo);
}

void CampiTerapiaView::Leggi(TTrasferimentoTerapia& t) const
{
    // A field without a box keeps the value already in the record, so pass a filled record when
    // those values matter.
    auto prendi = [&](int id, std::string& s) {
        if (QLineEdit* e = casella(id)) s = e->text().toStdString();
    };
    prendi(T::IdDente, t.Dente);
    prendi(T::IdTerapia, t.Terapia);
    prendi(T::IdDescrizione, t.Descrizione);
    prendi(T::IdData, t.Data);
    prendi(T::IdDataFatto, t.DataFatto);
    prendi(T::IdTempo, t.Tempo);
    prendi(T::IdPrezzo, t.Prezzo);
    prendi(T::IdValuta, t.Valuta);
    prendi(T::IdNote, t.Note);
    // A currency of exactly one blank or one dash means none and is stored as empty. Any other
    // text is kept as typed.
    if (t.Valuta == " " || t.Valuta == "-") t.Valuta.clear();
    t.Stato = stato_->isChecked();
    t.Convenzione = convenzione_->isChecked();
    t.Colore = colore_->colore();
}

} // namespace clinora::core
