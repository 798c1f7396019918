/*
 * Lays out one supplier's registry fields and keeps them in step with the window's Anagrafica
 * object. User changes go out through Imposta, field by field; when it returns false, aggiorna
 * redraws the card from the data, so a refused value does not stay on screen. aggiorna also
 * rebinds the picture through aggiornaFoto, which compares the card's present state with the one
 * seen at the previous refresh. The aggiornando_ flag is up during a refresh, so that filling the
 * controls is not taken for user input. Field names double as object names and as keys of campi_.
 */
#include "plugins/suppliers/views/SchedaFornitoreView.h"

#include "platform/text/Text.h"
#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace clinora::suppliers {

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The label has no parent yet; the layout it is added to gives it one.
QLabel* titolo(const QString& testo)
{
    auto* l = new QLabel(testo);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// the edit fields' light background (the old colour value 16577773, blue-green-red)
constexpr QColor kSfondo(0xED, 0xF4, 0xFC);

} // namespace

// The controls are all built before the closing aggiorna, which uses every one of them. The
// window's Scansione must already exist, because the picture control takes a reference to it.
SchedaFornitoreView::SchedaFornitoreView(TClFornMain& finestra, QWidget* parent)
    : QWidget(parent), f_(finestra)
{
    setObjectName(QStringLiteral("SchedaFornitore"));
    auto* righe = new QHBoxLayout(this);
    righe->setContentsMargins(4, 4, 4, 4);
    auto* griglia = new QGridLayout;
    righe->addLayout(griglia, 1);
    postoFoto_ = new QVBoxLayout;
    righe->addLayout(postoFoto_);
    foto_ = new TImmagineScansione(*f_.Scansione, QStringLiteral("Foto"), QStringLiteral("Zoom"), this);
    foto_->setObjectName(QStringLiteral("Foto"));
    foto_->setMinimumSize(140, 160);
    postoFoto_->addWidget(foto_, 1);

    // each row: label, field, label, field ...
    int r = 0;
    // Lays out one grid row and moves r to the next. Three pairs fill the six columns: label 0,
    // field 1, label 2, field 3, label 4, field 5. A field alone spans columns 1 to 5.
    const auto riga = [&](std::initializer_list<std::tuple<const char*, const char*, int>> voci) {
        int c = 0;
        for (const auto& [etichetta, campo, larghezza] : voci) {
            auto* e = aggiungi(QString::fromUtf8(campo), larghezza);
            auto* l = new QLabel(QString::fromUtf8(etichetta));
            l->setBuddy(e);
            griglia->addWidget(l, r, c++);
            // a field alone on its row takes the whole row
            griglia->addWidget(e, r, c++, 1, voci.size() == 1 ? 5 : 1);
        }
        ++r;
    };
    griglia->addWidget(titolo(QStringLiteral("Anagrafica")), r++, 0, 1, 6);
    riga({{"&Società", "Cognome", 25}, {"", "Nome", 25}});
    QFont grassetto = campi_.at(QStringLiteral("Cognome"))->font();
    grassetto.setBold(true);
    campi_.at(QStringLiteral("Cognome"))->setFont(grassetto);
    riga({{"&Indirizzo", "Indirizzo", 30}, {"Ca&p", "CAP", 5}, {"P&r", "Provincia", 2}});
    riga({{"&Città", "Citta", 25}, {"CF/Iva", "CF", 16}});
    griglia->addWidget(titolo(QStringLiteral("Contatti")), r++, 0, 1, 6);
    riga({{"&Nominativo", "Inviato da", 25}, {"Ce&llullare", "TelCell", 16}});
    // Kept before riga advances r, because the e-mail row is laid out again below.
    const int rigaEmail = r;
    riga({{"&Email", "Email", 25}});
    griglia->addWidget(titolo(QStringLiteral("Comunicazioni")), r++, 0, 1, 6);
    riga({{"Tel &1", "Telefono", 16}, {"Tel &2", "TelUfficio", 16}, {"Fa&x", "Fax", 16}});
    riga({{"No&te", "Altro", 40}});

    // the e-mail is a link: the button beside it opens the mail program on the address
    auto* scrivi = new QToolButton;
    scrivi->setObjectName(QStringLiteral("edEmailStart"));
    scrivi->setText(QStringLiteral("\u2709"));
    scrivi->setToolTip(QStringLiteral("Scrivi un messaggio al fornitore"));
    QObject::connect(scrivi, &QToolButton::clicked, this, [this] { f_.Anagrafica.edEmailStartClick(); });
    // Adding the field a second time moves it: it now spans columns 1 to 4 instead of 1 to 5,
    // which frees column 5 for the button.
    griglia->addWidget(campi_.at(QStringLiteral("Email")), rigaEmail, 1, 1, 4);
    griglia->addWidget(scrivi, rigaEmail, 5, Qt::AlignLeft);

    auto* etCassa = new QLabel(QStringLiteral("Associa i pagamenti alla cassa"));
    cassa_ = lista(f_.dxMemDataCasse, "Grafico");
    etCassa->setBuddy(cassa_);
    griglia->addWidget(etCassa, r, 0, 1, 2);
    griglia->addWidget(cassa_, r++, 2, 1, 4);
    auto* etConto = new QLabel(QStringLiteral("Associa i pagamenti al conto"));
    conto_ = lista(f_.dxMemConti, "Conto");
    etConto->setBuddy(conto_);
    griglia->addWidget(etConto, r, 0, 1, 2);
    griglia->addWidget(conto_, r++, 2, 1, 4);
    sms_ = new QCheckBox(QStringLiteral("Accetta Invio Sms"));
    sms_->setObjectName(QStringLiteral("SMS"));
    QObject::connect(sms_, &QCheckBox::toggled, this, [this](bool v) {
        // toggled also fires when aggiorna calls setChecked; without this test a mere refresh
        // would count as a change and could start an edit.
        if (aggiornando_) return;
        if (!f_.Anagrafica.Imposta("SMS", std::int64_t{v ? 1 : 0})) aggiorna();
    });
    griglia->addWidget(sms_, r, 0, 1, 2);
    codice_ = new QLabel;
    codice_->setObjectName(QStringLiteral("Codice Cliente"));
    codice_->setToolTip(QStringLiteral("Codice del fornitore"));
    griglia->addWidget(codice_, r++, 5, Qt::AlignRight);
    griglia->setRowStretch(r, 1);
    // Last, since it reads cassa_, conto_, sms_, codice_ and foto_.
    aggiorna();
}

// Creates an edit field tied to the named registry field and enters it in campi_, from which
// aggiorna fills it. The caller places it in the layout.
QLineEdit* SchedaFornitoreView::aggiungi(const QString& campo, int larghezza)
{
    auto* e = new QLineEdit;
    e->setObjectName(campo);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, kSfondo);
    e->setPalette(p);
    // The width in characters is only a hint: the minimum stops at 20, and fields under 8 also get
    // a maximum. Width 30 gives a minimum of 20 and no maximum; width 2 gives a minimum of 2 and a
    // maximum of 4.
    e->setMinimumWidth(ui::charactersWidth(e, std::min(larghezza, 20)));
    if (larghezza < 8) e->setMaximumWidth(ui::charactersWidth(e, larghezza + 2));
    // textEdited fires for typing but not for text set by the program, so this handler needs no
    // aggiornando_ test.
    QObject::connect(e, &QLineEdit::textEdited, this, [this, campo](const QString& testo) {
        if (!f_.Anagrafica.Imposta(campo.toStdString(), testo.toStdString())) aggiorna();
    });
    campi_[campo] = e;
    return e;
}

// Builds a list that shows Descrizione and stores Sigla. The entries are copied here once, so
// later changes to the table do not appear. The handler keeps the campo pointer itself, so it must
// stay valid as long as the list; the callers pass literals.
QComboBox* SchedaFornitoreView::lista(const report::MemTable& voci, const char* campo)
{
    auto* c = new QComboBox;
    c->setObjectName(QString::fromUtf8(campo));
    // The blank first entry stores an empty value, which is how the user removes the association.
    c->addItem(QString(), QString());
    const int descrizione = voci.fieldIndex("Descrizione"), sigla = voci.fieldIndex("Sigla");
    for (int i = 0; i < voci.recordCount(); ++i)
        c->addItem(q(voci.textAt(i, descrizione)), q(voci.textAt(i, sigla)));
    QObject::connect(c, &QComboBox::activated, this,
                     [this, c, campo](int i) { imposta(campo, c->itemData(i).toString().toStdString()); });
    return c;
}

void SchedaFornitoreView::imposta(const char* campo, const std::string& valore)
{
    if (aggiornando_) return;
    if (!f_.Anagrafica.Imposta(campo, valore)) aggiorna();
}

// Null when the card has no field of that name.
QLineEdit* SchedaFornitoreView::campo(const QString& campo) const
{
    const auto it = campi_.find(campo);
    return it == campi_.end() ? nullptr : it->second;
}

void SchedaFornitoreView::aggiorna()
{
    aggiornando_ = true;
    const TAnagraficaFornitori& an = f_.Anagrafica;
    // The controls are usable while a row is being entered or edited, or when there is a current
    // supplier; otherwise they are disabled.
    const bool attiva = !an.Browsing() || f_.Libro.FornitoreCorrente() >= 0;
    for (auto& [campo, e] : campi_) {
        ui::setFieldText(e, q(an.Testo(campo.toStdString())));
        e->setEnabled(attiva);
    }
    for (QComboBox* c : {cassa_, conto_}) {
        const std::string sigla(text::trim(an.Testo(c->objectName().toStdString())));
        // findData gives -1 for a code that is not in the list, and max turns that into 0, the
        // blank entry.
        c->setCurrentIndex(std::max(0, c->findData(q(sigla))));
        c->setEnabled(attiva);
    }
    sms_->setChecked(an.Logico("SMS"));
    sms_->setEnabled(attiva);
    const std::string codice = an.Testo("Codice Cliente");
    codice_->setText(codice.empty() ? QString() : QStringLiteral("Codice %1").arg(q(codice)));
    aggiornaFoto();
    aggiornando_ = false;
}

// Chooses what the picture is bound to: nothing, the buffer of a new row, or the stored row. An
// existing supplier under edit keeps the stored row.
void SchedaFornitoreView::aggiornaFoto()
{
    TLibroFornitori& libro = f_.Libro;
    // The state is recorded before any return, so the next call compares with this one whichever
    // branch is taken.
    const TAnagraficaFornitori::Stato prima = std::exchange(statoVisto_, f_.Anagrafica.StatoAn());
    if (!libro.AnOpen() || !libro.Sessione()) {
        foto_->Scollega();
        return;
    }
    if (f_.Anagrafica.StatoAn() == TAnagraficaFornitori::Stato::Insert) {
        // a new supplier: the picture goes into the row being entered, which the card stores
        if (!foto_->Legato() || foto_->Legato()->chiave != 0)
            foto_->MostraBuffer(libro.Anagrafica(), &f_.Anagrafica.Buffer(), std::nullopt,
                                {libro.Percorso(), kCampoFoto, kCampoCodiceCliente, 0, {}});
        return;
    }
    if (libro.Codice() == 0) {
        foto_->Scollega();
        return;
    }
    Bersaglio b{libro.Percorso(), kCampoFoto, kCampoCodiceCliente, libro.Codice(), {}};
    const std::optional<Bersaglio>& ora = foto_->Legato();
    // Same supplier as before: no new binding is needed. After a new row is stored, say with code
    // 57, the bound key is still 0, so the test fails and MostraRiga binds the stored row.
    if (ora && ora->chiave == b.chiave && ora->tabella == b.tabella) {
        // an edit that ended may have stored the row again
        if (prima != TAnagraficaFornitori::Stato::Browse) foto_->Scritto(b);
    } else
        foto_->MostraRiga(*libro.Sessione(), std::move(b));
}

} // namespace clinora::suppliers
