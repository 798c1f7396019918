// The historical folders' dialog views.
#include "app/folder/views/DialoghiStoricheView.h"

#include "app/folder/CartelleStoriche.h"
#include "dbkit/views/CenterDialog.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace clinora::folder {

namespace {

// Shows five modal dialogs over logic objects that the caller owns and that outlive them. Each
// constructor fills its controls from the logic. The form dialogs copy the fields back in accept,
// while the two-list dialogs pass selections and moves on as they happen, so their accept has
// nothing to copy. Where the logic has a CanClose, accept asks it last and a refusal keeps the
// dialog open. The functions at the end run a view through one shared template and return true
// only when it was accepted.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string s(const QString& t)
{
    return t.toStdString();
}

QWidget* parentDi(ui::Owner o)
{
    return static_cast<QWidget*>(o.widget);
}

// Clearing the list and setting its row both emit currentRowChanged, so a caller that listens to
// it must mute its handler meanwhile. A selection index of -1 leaves no current row.
void riempi(QListWidget* w, const core::TListBoxData& d)
{
    w->clear();
    for (const std::string& t : d.Strings)
        w->addItem(q(t));
    w->setCurrentRow(d.GetSelIndex());
}

// The limit counts UTF-16 units, not the bytes of the std::string, and an initial text longer than
// massimo is cut to it. The id becomes the object name.
QLineEdit* campo(QWidget* p, const std::string& testo, std::size_t massimo, int id)
{
    auto* e = new QLineEdit(q(testo), p);
    e->setMaxLength(static_cast<int>(massimo));
    e->setObjectName(QString::number(id));
    return e;
}

// ---- Dialog 156 ----
class CartelleDialView final : public QDialog
{
public:
    CartelleDialView(TCartelleDial& l, QWidget* parent) : QDialog(parent), l_(l)
    {
        setWindowTitle(q(l.Caption()));
        auto* g = new QGridLayout(this);
        g->addWidget(new QLabel(q(l.Numero()), this), 0, 0, 1, 2);
        tipo_ = campo(this, l.Tipo, TCartelleDial::kMaxTipo, 136);
        apertura_ = campo(this, l.DataApertura, TCartelleDial::kMaxData, 139);
        chiusura_ = campo(this, l.DataChiusura, TCartelleDial::kMaxData, 140);
        // The mask accepts digits only and shows an underscore for each missing one; data() deals
        // with the separators that remain when nothing is typed.
        apertura_->setInputMask(QStringLiteral("99/99/9999;_"));
        chiusura_->setInputMask(QStringLiteral("99/99/9999;_"));
        disattiva_ = new QCheckBox(TCartelleDial::kEtichettaChiusa, this);
        disattiva_->setChecked(l.Disattiva);
        valuta_ = campo(this, l.Valuta, 1, 21324);
        // Accepts L, E, a minus sign or nothing.
        valuta_->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[LE-]?")), this));
        const auto importo = [this](const std::string& t, int id) {
            QLineEdit* e = campo(this, t, 20, id);
            // Restricts the characters, not their arrangement: 100+50,5 can be typed, but so can a
            // lone comma. Making sense of the text is left to the logic.
            e->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+,-]*")), e));
            return e;
        };
        preventivo_ = importo(l.Preventivo, 106);
        fatte_ = importo(l.CureFatte, 107);
        acconti_ = importo(l.Acconti, 108);
        listini_ = new QComboBox(this);
        grafici_ = new QComboBox(this);
        riempiCombo(listini_, l.Listini, l.Prezziario);
        riempiCombo(grafici_, l.Grafici, l.Grafico);
        auto* sfondo = new QPushButton(QStringLiteral("..."), this);
        int r = 1;
        // Adds a label and its control on row r, then moves r on. The buddy link makes the label's
        // & shortcut focus the control.
        const auto riga = [&](const char* etichetta, QWidget* w) {
            auto* e = new QLabel(QString::fromUtf8(etichetta), this);
            e->setBuddy(w);
            g->addWidget(e, r, 0);
            g->addWidget(w, r++, 1);
        };
        riga("&Tipo", tipo_);
        riga("Data &apertura", apertura_);
        riga("Data c&hiusura", chiusura_);
        g->addWidget(disattiva_, r++, 1);
        riga("&Valuta", valuta_);
        riga("Preventivo", preventivo_);
        riga("Cure Fatte", fatte_);
        riga("Acconti", acconti_);
        riga("&Prezziario", listini_);
        riga("&Grafico", grafici_);
        // r has already moved past the last row, so r - 1 puts the button beside the Grafico
        // combo: that is row 10, and OK and Cancel go on row 11.
        g->addWidget(sfondo, r - 1, 2);
        g->addWidget(ui::okCancelButtons(this), r, 0, 1, 3);
        // textEdited fires for typing only, not for setText. The amounts are read first so that
        // the logic works on what is on screen, and all three are shown again because
        // ValutaCambiata may rewrite them.
        connect(valuta_, &QLineEdit::textEdited, this, [this](const QString& t) {
            leggiImporti();
            l_.ValutaCambiata(s(t));
            preventivo_->setText(q(l_.Preventivo));
            fatte_->setText(q(l_.CureFatte));
            acconti_->setText(q(l_.Acconti));
        });
        // activated reports only the user's choices, so filling the combos from riempiCombo does
        // not call back into the logic.
        connect(listini_, &QComboBox::activated, this, [this](int i) { l_.ScegliListino(i); });
        connect(grafici_, &QComboBox::activated, this, [this](int i) { l_.ScegliGrafico(i); });
        connect(sfondo, &QPushButton::clicked, this, [this] {
            // The list is rebuilt only when a background was chosen; otherwise the combo keeps its
            // entries and its choice.
            if (l_.ScegliSfondo()) riempiCombo(grafici_, l_.Grafici, l_.Grafico);
        });
        ui::settleForm(this);
        dbkit::CenterDialog(this);
    }
    // All fields go into the logic before CanClose, which can judge only what the logic holds.
    // After a refusal the values stay there and the dialog remains open. The price list and the
    // chart are not read here, because their combos passed them on when the user chose.
    void accept() override
    {
        l_.Tipo = s(tipo_->text());
        l_.DataApertura = data(apertura_);
        l_.DataChiusura = data(chiusura_);
        l_.Disattiva = disattiva_->isChecked();
        l_.Valuta = s(valuta_->text());
        leggiImporti();
        if (l_.CanClose()) QDialog::accept();
    }

private:
    // text() drops the mask's blanks but keeps its separators: an untouched field gives "//" and
    // becomes an empty string, while 01/02/2020 passes unchanged. A half-filled date such as "1//"
    // is passed on as it is.
    static std::string data(QLineEdit* e)
    {
        // An empty mask is no date.
        const QString t = e->text();
        return t.trimmed() == QStringLiteral("//") ? std::string() : s(t);
    }
    void leggiImporti()
    {
        l_.Preventivo = s(preventivo_->text());
        l_.CureFatte = s(fatte_->text());
        l_.Acconti = s(acconti_->text());
    }
    // A choice that is not among the entries gives index -1, and the combo then shows nothing
    // selected.
    static void riempiCombo(QComboBox* c, const std::vector<std::string>& voci, const std::string& scelta)
    {
        c->clear();
        for (const std::string& v : voci)
            c->addItem(q(v));
        c->setCurrentIndex(c->findText(q(scelta)));
    }
    TCartelleDial& l_;
    QLineEdit *tipo_, *apertura_, *chiusura_, *valuta_, *preventivo_, *fatte_, *acconti_;
    QCheckBox* disattiva_;
    QComboBox *listini_, *grafici_;
};

// ---- Dialog 162 ----
class AnamnesiDialView final : public QDialog
{
public:
    AnamnesiDialView(TAnamnesiDial& l, QWidget* parent) : QDialog(parent), l_(l)
    {
        setWindowTitle(QStringLiteral("Anamnesi"));
        auto* g = new QGridLayout(this);
        g->addWidget(new QLabel(q(l.Intestazione), this), 0, 0, 1, 4);
        g->addWidget(new QLabel(q(l.Tipo), this), 1, 0, 1, 4);
        note_ = campo(this, l.Note, TAnamnesiDial::kMaxNote, 113);
        g->addWidget(note_, 2, 0, 1, 4);
        // Flag i takes column i and the object name 114 + i, so the names run from 114 to 117. The
        // logic's Etichette and Flag must have an entry for each of the four boxes.
        for (std::size_t i = 0; i < flag_.size(); ++i) {
            flag_[i] = new QCheckBox(q(l.Etichette[i]), this);
            flag_[i]->setChecked(l.Flag[i]);
            flag_[i]->setObjectName(QString::number(114 + int(i)));
            g->addWidget(flag_[i], 3, int(i));
        }
        protezione_ = new QCheckBox(QStringLiteral("Protezione"), this);
        protezione_->setChecked(l.Protezione);
        g->addWidget(protezione_, 4, 0, 1, 4);
        g->addWidget(ui::okCancelButtons(this), 5, 0, 1, 4);
        ui::settleForm(this);
        dbkit::CenterDialog(this);
    }
    // Note, flags and protection are stored before the check, so a refused OK leaves them in the
    // logic.
    void accept() override
    {
        l_.Note = s(note_->text());
        for (std::size_t i = 0; i < flag_.size(); ++i)
            l_.Flag[i] = flag_[i]->isChecked();
        l_.Protezione = protezione_->isChecked();
        if (l_.CanClose()) QDialog::accept();
    }

private:
    TAnamnesiDial& l_;
    QLineEdit* note_;
    std::array<QCheckBox*, 4> flag_{};
    QCheckBox* protezione_;
};

// Two lists with ">>" and "<<" between them, over a logic with Aggiungi/Togli and their enablers.
template <class L> class DueListeView : public QDialog
{
public:
    // Keeps references to two lists inside the logic, so the logic must outlive the view. The
    // lists are not filled here: mostra ends in the virtual abilita, and during this constructor a
    // derived override would not be reached. Each derived constructor therefore calls mostra
    // itself.
    DueListeView(L& l, core::TListBoxData& sinistra, core::TListBoxData& destra, const char* caption,
                 const char* titoloSinistra, const char* titoloDestra, QWidget* parent)
        : QDialog(parent), l_(l), datiS_(sinistra), datiD_(destra), sinistra_(new QListWidget(this)),
          destra_(new QListWidget(this)), aggiungi_(new QPushButton(QStringLiteral(">>"), this)),
          togli_(new QPushButton(QStringLiteral("<<"), this)), bottoni_(ui::okCancelButtons(this))
    {
        setWindowTitle(QString::fromUtf8(caption));
        griglia_ = new QGridLayout(this);
        griglia_->addWidget(new QLabel(QString::fromUtf8(titoloSinistra), this), 0, 0);
        griglia_->addWidget(new QLabel(QString::fromUtf8(titoloDestra), this), 0, 2);
        griglia_->addWidget(sinistra_, 1, 0, 3, 1);
        griglia_->addWidget(aggiungi_, 1, 1);
        griglia_->addWidget(togli_, 2, 1);
        griglia_->addWidget(destra_, 1, 2, 3, 1);
        // Row 4 is left free for a derived view's own control, such as the check box of
        // CartelleFondiView.
        griglia_->addWidget(bottoni_, 5, 0, 1, 3);
        // The row goes to the logic at once, because Aggiungi and Togli take no argument and the
        // enablers are asked again straight away.
        connect(sinistra_, &QListWidget::currentRowChanged, this, [this](int r) {
            if (aggiornando_) return;
            datiS_.Select(r);
            abilita();
        });
        connect(destra_, &QListWidget::currentRowChanged, this, [this](int r) {
            if (aggiornando_) return;
            datiD_.Select(r);
            abilita();
        });
        // A move may change both lists, so both are shown again from the logic.
        connect(aggiungi_, &QPushButton::clicked, this, [this] {
            l_.Aggiungi();
            mostra();
        });
        connect(togli_, &QPushButton::clicked, this, [this] {
            l_.Togli();
            mostra();
        });
    }
    void accept() override
    {
        if (l_.CanClose()) QDialog::accept();
    }

protected:
    void mostra()
    {
        // Without this flag, clearing a list would emit row -1 and the handler would store it with
        // Select(-1). A selection on row 3 would be lost before riempi could read it back.
        aggiornando_ = true;
        riempi(sinistra_, datiS_);
        riempi(destra_, datiD_);
        aggiornando_ = false;
        // Called once, after both lists are complete, since the handlers skipped it during the
        // filling.
        abilita();
    }
    virtual void abilita()
    {
        aggiungi_->setEnabled(l_.PuoAggiungere());
        togli_->setEnabled(l_.PuoTogliere());
        // The first button of the box is taken to be OK, so okCancelButtons has to keep it first.
        bottoni_->buttons().front()->setEnabled(l_.OkAbilitato());
    }
    L& l_;
    core::TListBoxData& datiS_;
    core::TListBoxData& datiD_;
    QListWidget *sinistra_, *destra_;
    QPushButton *aggiungi_, *togli_;
    QDialogButtonBox* bottoni_;
    QGridLayout* griglia_;
    bool aggiornando_ = false;
};

class CartelleFondiView final : public DueListeView<TCartelleFondi>
{
public:
    CartelleFondiView(TCartelleFondi& l, QWidget* parent)
        : DueListeView(l, l.Tutte, l.DaFondere, TCartelleFondi::kCaption, "Cartelle", "Da raggruppare",
                       parent),
          azzera_(new QCheckBox(TCartelleFondi::kEtichettaAzzera, this))
    {
        azzera_->setChecked(l.AzzeraTotali);
        griglia_->addWidget(azzera_, 4, 0, 1, 3);
        // Written straight into the logic, as the inherited accept copies no fields. Connecting
        // after setChecked keeps the initial value from being sent back.
        connect(azzera_, &QCheckBox::toggled, this, [this](bool b) { l_.AzzeraTotali = b; });
        // Called once azzera_ is in place and this class's abilita is in force, so the list gets
        // its colour from the start.
        mostra();
        ui::settleForm(this);
        dbkit::CenterDialog(this);
    }

protected:
    // Adds the warning colour to the common enabling: the left list's text is red while Rosso()
    // holds and black otherwise. Starting from the list's own palette leaves its other colours
    // alone.
    void abilita() override
    {
        DueListeView::abilita();
        QPalette p = sinistra_->palette();
        p.setColor(QPalette::Text, l_.Rosso() ? Qt::red : Qt::black);
        sinistra_->setPalette(p);
    }

private:
    QCheckBox* azzera_;
};

class CartelleRiordinaView final : public DueListeView<TCartelleRiordina>
{
public:
    CartelleRiordinaView(TCartelleRiordina& l, QWidget* parent)
        : DueListeView(l, l.Attuale, l.Nuovo, TCartelleRiordina::kCaption, "Ordine Attuale", "Nuovo Ordine",
                       parent)
    {
        // Fills the lists from the derived constructor, as the base leaves them empty, and before
        // settleForm so the form is settled with its contents.
        mostra();
        ui::settleForm(this);
        dbkit::CenterDialog(this);
    }
};

// ---- Dialog 165 ----
class StoricoDialView final : public QDialog
{
public:
    StoricoDialView(TStoricoDial& l, QWidget* parent) : QDialog(parent), l_(l)
    {
        setWindowTitle(TStoricoDial::kCaption);
        auto* g = new QGridLayout(this);
        disattiva_ = new QCheckBox(QStringLiteral("Metti la cartella in archivio storico"), this);
        azzera_ = new QCheckBox(QStringLiteral("Azzera prezzi e preventivo"), this);
        prossima_ = new QCheckBox(QStringLiteral("Mostra la prossima volta"), this);
        disattiva_->setChecked(l.Disattiva);
        azzera_->setChecked(l.Azzera);
        prossima_->setChecked(l.MostraProssima);
        g->addWidget(disattiva_, 0, 0);
        g->addWidget(azzera_, 1, 0);
        g->addWidget(prossima_, 2, 0);
        g->addWidget(ui::okCancelButtons(this), 3, 0);
        ui::settleForm(this);
        dbkit::CenterDialog(this);
    }
    // This dialog has no CanClose step, so OK stores the three choices and closes at once.
    void accept() override
    {
        l_.Disattiva = disattiva_->isChecked();
        l_.Azzera = azzera_->isChecked();
        l_.MostraProssima = prossima_->isChecked();
        QDialog::accept();
    }

private:
    TStoricoDial& l_;
    QCheckBox *disattiva_, *azzera_, *prossima_;
};

// The view type is named by the caller and the logic type is deduced. The view is destroyed on
// return, so results are read from the logic. After a cancel, the two-list logics still hold the
// moves already made.
template <class V, class L> bool esegui(L& logica)
{
    V v(logica, parentDi(logica.owner()));
    return v.exec() == QDialog::Accepted;
}

} // namespace

bool EseguiCartelleDial(TCartelleDial& l)
{
    return esegui<CartelleDialView>(l);
}
bool EseguiAnamnesiDial(TAnamnesiDial& l)
{
    return esegui<AnamnesiDialView>(l);
}
bool EseguiCartelleFondi(TCartelleFondi& l)
{
    return esegui<CartelleFondiView>(l);
}
bool EseguiCartelleRiordina(TCartelleRiordina& l)
{
    return esegui<CartelleRiordinaView>(l);
}
bool EseguiStoricoDial(TStoricoDial& l)
{
    return esegui<StoricoDialView>(l);
}

} // namespace clinora::folder
