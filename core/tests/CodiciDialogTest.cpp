// The code, paste and percentage dialogs: their checks and transfers on the logic classes, and their
// windows (filtered boxes, the kinds combo, the transfer on OK) offscreen.
#include "core/CodicDialog.h"
#include "core/IncollaDial.h"
#include "core/PercentualeDial.h"
#include "core/tests/CodiciFixture.h"
#include "core/views/CodicDialogView.h"
#include "core/views/IncollaDialView.h"
#include "core/views/PercentualeDialView.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include <gtest/gtest.h>

#include <string>

using namespace clinora;
using namespace clinora::core;
using clinora::test::boxContaining;
using core::test::kCodiciTipi;
using core::test::kNomiTipi;
using core::test::rec;

namespace {

// The index found at set-up gives both the name shown and the code saved, so confirming a record
// of kind "XX" without touching it turns it into "CO". The case "P" shows that the beginning of a
// code is no match.
TEST(CodicDialog, KindSelectionFollowsTheRecord)
{
    struct Caso
    {
        const char* tipo;
        int selezione;
        const char* nome;
    } casi[] = {{"CO", 0, "Conservativa"}, {"PR", 1, "Protesi"},    {"IM", 2, "Implantologia"},
                {"XX", 0, "Conservativa"}, {"", 0, "Conservativa"}, {"P", 0, "Conservativa"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.tipo);
        TCodiciRec r = rec("A", 0, "Corona", "10,00", "E", c.tipo);
        // The dialog works on r itself: CanClose writes the accepted values into it, so r must
        // outlive the dialog.
        TCodicDialog d({}, TCodicDialog::RisorsaCodice, kCodiciTipi, kNomiTipi, r);
        d.SetupWindow();
        EXPECT_EQ(d.selezione(), c.selezione);
        EXPECT_EQ(d.NomeTipo(), c.nome);
        ASSERT_TRUE(d.CanClose());
        EXPECT_EQ(r.Tipo,
                  kCodiciTipi[static_cast<std::size_t>(c.selezione)]); // an unknown kind saves the first
    }

    // The kind code matches whole: "C" is not "CO", whichever comes first.
    const std::vector<std::string> codici = {"CO", "C"}, nomi = {"Conservativa", "Chirurgia"};
    // "CO" stands before "C" in the list, so a comparison by prefix would stop at the first item
    // and save the wrong kind.
    TCodiciRec r = rec("A", 0, "Corona", "10,00", "E", "C");
    TCodicDialog d({}, TCodicDialog::RisorsaCodice, codici, nomi, r);
    d.SetupWindow();
    EXPECT_EQ(d.NomeTipo(), "Chirurgia");
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(r.Tipo, "C");
}

// Ammesso judges the whole text of a box by its id, without a dialog. The price takes digits and a
// comma but no sign or thousands point, and the currency box takes one of three characters or
// nothing. Lengths are limited too: a three-digit time passes and a four-digit one does not.
TEST(CodicDialog, FilteredBoxes)
{
    struct Caso
    {
        int id;
        const char* testo;
        bool ammesso;
    } casi[] = {
        {TCodicDialog::IdPrezzo, "1234,50", true},
        {TCodicDialog::IdPrezzo, "12a", false},
        {TCodicDialog::IdPrezzo, "-5", false},
        {TCodicDialog::IdPrezzo, "1.000", false},
        {TCodicDialog::IdPrezzo, "123456789012345", false}, // 15 characters
        {TCodicDialog::IdTempo, "120", true},
        {TCodicDialog::IdTempo, "1a", false},
        {TCodicDialog::IdTempo, "1234", false},
        {TCodicDialog::IdValuta, " ", true},
        {TCodicDialog::IdValuta, "-", true},
        {TCodicDialog::IdValuta, "E", true},
        {TCodicDialog::IdValuta, "", true},
        {TCodicDialog::IdValuta, "L", false},
        {TCodicDialog::IdValuta, "e", false},
        {TCodicDialog::IdValuta, "EE", false},
        {TCodicDialog::IdTerapia, "ÀBCDE", true},
        {TCodicDialog::IdTerapia, "ABCDEF", false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::to_string(c.id) + " '" + c.testo + "'");
        EXPECT_EQ(TCodicDialog::Ammesso(c.id, c.testo), c.ammesso);
    }
}

// The currency decides how many decimals a price may have: "E" allows two, so "12,345" is refused,
// and a blank currency means lire with none, so "1000,5" is refused. An empty price is accepted
// and stored as "0".
TEST(CodicDialog, OkChecksThePriceAndLeavesTheRecordAloneWhenRefused)
{
    struct Caso
    {
        const char* prezzo;
        const char* valuta;
        const char* messaggio; // nullptr: accepted
        const char* memorizzato;
    } casi[] = {
        {"120,50", "E", nullptr, "120,50"},       {"", "E", nullptr, "0"},
        {"150000", " ", nullptr, "150000"},       {"1,2,3", "E", "una sola virgola", nullptr},
        {"12,345", "E", "due decimali", nullptr}, {"1000,5", "", "lire non ha decimali", nullptr},
        {",", "E", "almeno una cifra", nullptr},  {"12a", "E", "solo cifre", nullptr},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.prezzo);
        ui::ScriptedUi ui;
        // An untouched copy to compare with after a refusal.
        const TCodiciRec originale = rec("A", 0, "Corona", "99,00", "E", "PR");
        TCodiciRec r = originale;
        TCodicDialog d({}, TCodicDialog::RisorsaCodice, kCodiciTipi, kNomiTipi, r);
        d.SetupWindow();
        d.Prezzo = c.prezzo;
        d.Valuta = c.valuta;
        if (c.messaggio) {
            // The expected box is queued before CanClose, because the message appears during that
            // call.
            ui.expect(boxContaining("Errore", c.messaggio));
            EXPECT_FALSE(d.CanClose());
            EXPECT_EQ(d.campoErrato(), TCodicDialog::IdPrezzo);
            // The whole record is compared: a wrong price must keep the other fields from being
            // transferred as well.
            EXPECT_EQ(r, originale);
        } else {
            ASSERT_TRUE(d.CanClose());
            EXPECT_EQ(r.Prezzo, c.memorizzato);
            // A space and an empty box are both stored as an empty currency.
            EXPECT_EQ(r.Valuta, std::string(c.valuta) == "E" ? "E" : "");
        }
    }
}

// First the attachment layout, where the code is fixed and the other fields are taken; then a new
// record that is refused for one field after another.
TEST(CodicDialog, TransferOfTheOtherFields)
{
    ui::ScriptedUi ui;
    TCodiciRec r = rec("A", 3, "Fase", "0", "E", "CO");
    TCodicDialog allegato({}, TCodicDialog::RisorsaAllegato, kCodiciTipi, kNomiTipi, r);
    allegato.SetupWindow();
    EXPECT_FALSE(allegato.siglaModificabile());
    allegato.Terapia = "ZZ"; // a label in this layout: not taken
    allegato.Descrizione = "Fase due";
    allegato.Tempo = "45";
    allegato.Convenzione = true;
    // Picks the third kind, "IM". The list has three items, so the 9 that follows must leave this
    // choice standing, and "IM" is what gets saved.
    allegato.Change(2);
    allegato.Change(9); // out of the list: ignored
    ASSERT_TRUE(allegato.CanClose());
    EXPECT_EQ(r.Terapia, "A");
    // The progressive number has no box in the test and must come through the transfer unchanged.
    EXPECT_EQ(r.Progressivo, 3);
    EXPECT_EQ(r.Descrizione, "Fase due");
    EXPECT_EQ(r.Tempo, "45");
    EXPECT_EQ(r.Convenzione, 1);
    EXPECT_EQ(r.Tipo, "IM");

    TCodiciRec s = rec("", 0, "", "0");
    TCodicDialog nuovo({}, TCodicDialog::RisorsaCodice, kCodiciTipi, kNomiTipi, s);
    nuovo.SetupWindow();
    // Six characters, one more than a code may have. From here each step repairs the field just
    // refused and breaks another, so there is one wrong field at a time to report.
    nuovo.Terapia = "TROPPO";
    nuovo.Descrizione = "Lunga";
    ui.expect(boxContaining("Errore", "sigla"));
    EXPECT_FALSE(nuovo.CanClose());
    EXPECT_EQ(nuovo.campoErrato(), TCodicDialog::IdTerapia);
    nuovo.Terapia = "OK";
    nuovo.Tempo = "12a";
    ui.expect(boxContaining("Errore", "tempo"));
    EXPECT_FALSE(nuovo.CanClose());
    nuovo.Tempo = "";
    // 61 characters, too long for a description.
    nuovo.Descrizione = std::string(61, 'x');
    ui.expect(boxContaining("Errore", "descrizione"));
    EXPECT_FALSE(nuovo.CanClose());
    // After three refusals the record still has its empty code, although "OK" was valid by then:
    // nothing is transferred until the checks all pass.
    EXPECT_TRUE(s.Terapia.empty());
}

// The cases share one dialog, and the accepted one must stay last, because the check after the
// loop reads the trimmed code it leaves in Sigla. Blanks alone count as no code.
TEST(IncollaDial, CodeIsRequiredAndTrimmed)
{
    ui::ScriptedUi ui;
    TIncollaDial d({}, "A");
    struct Caso
    {
        const char* sigla;
        bool ok;
        const char* messaggio;
    } casi[] = {{"", false, "Inserire la sigla"},
                {"   ", false, "Inserire la sigla"},
                {"ABCDEF", false, "al massimo"},
                {" B2 ", true, nullptr}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.sigla);
        d.Sigla = c.sigla;
        // A box is expected for the refused codes; the accepted one must close without a message.
        if (!c.ok) ui.expect(boxContaining("Incolla", c.messaggio));
        EXPECT_EQ(d.CanClose(), c.ok);
    }
    EXPECT_EQ(d.Sigla, "B2");
}

// The number is read from the left up to the first character that does not fit: "1-0" gives 1, and
// "--5" gives 0 because no digit follows the first sign. Text without a number counts as 0.
TEST(PercentualeDial, PercentageReading)
{
    struct Caso
    {
        const char* testo;
        int valore;
    } casi[] = {{"10", 10}, {"-10", -10}, {"", 0},  {"0", 0},
                {"1-0", 1}, {"--5", 0},   {"-", 0}, {"9999", 9999}};
    for (const auto& c : casi) {
        TPercentualeDial d({});
        d.Percentuale = c.testo;
        EXPECT_EQ(d.ValorePercentuale(), c.valore) << c.testo;
    }
    // The box filter takes a leading minus but no plus, no comma and no fifth character.
    EXPECT_TRUE(TPercentualeDial::Ammesso("-25"));
    EXPECT_FALSE(TPercentualeDial::Ammesso("+5"));
    EXPECT_FALSE(TPercentualeDial::Ammesso("12345"));
    EXPECT_FALSE(TPercentualeDial::Ammesso("1,5"));

    ui::ScriptedUi ui;
    TPercentualeDial d({});
    d.Percentuale = "5a";
    ui.expect(boxContaining("Applica Percentuale", "percentuale"));
    EXPECT_FALSE(d.CanClose());
    d.Percentuale = "5";
    // The rounding is an index into the five choices of the window, 0 to 4, so 5 is the first
    // value refused and 4 the last accepted.
    d.Arrotondamento = 5;
    ui.expect(boxContaining("Applica Percentuale", "arrotondamento"));
    EXPECT_FALSE(d.CanClose());
    d.Arrotondamento = 4;
    EXPECT_TRUE(d.CanClose());
}

// ---- windows ----

bool accetta(QLineEdit* e, const QString& testo)
{
    // validate takes its text by non-const reference and may change it, hence the copy.
    // Intermediate counts as accepted, since a box lets such text be typed; Invalid alone blocks
    // it.
    QString t = testo;
    int pos = 0;
    return e->validator()->validate(t, pos) != QValidator::Invalid;
}

TEST(CodicDialogView, BoxesComboAndTransfer)
{
    ui::ScriptedUi ui;
    TCodiciRec r = rec("A", 0, "Corona", "100,00", "E", "XX");
    TCodicDialog d({}, TCodicDialog::RisorsaCodice, kCodiciTipi, kNomiTipi, r);
    // The caption is set before the view is built, which shows it as the window title.
    d.caption = TCodicDialog::kCaptionModifica;
    d.SetupWindow();
    CodicDialogView v(d);
    EXPECT_EQ(v.windowTitle(), "Modifica Prestazione");
    // casella returns null for a box the layout does not have, as the attachment layout shows
    // further down, so the pointer is checked before it is used.
    ASSERT_TRUE(v.casella(TCodicDialog::IdTerapia));
    EXPECT_EQ(v.casella(TCodicDialog::IdTerapia)->maxLength(), 5);
    EXPECT_EQ(v.casella(TCodicDialog::IdDescrizione)->text(), "Corona");

    QLineEdit* prezzo = v.casella(TCodicDialog::IdPrezzo);
    EXPECT_FALSE(accetta(prezzo, "12a"));
    EXPECT_TRUE(accetta(prezzo, "12,5"));
    QLineEdit* valuta = v.casella(TCodicDialog::IdValuta);
    for (const char* t : {" ", "-", "E", ""})
        EXPECT_TRUE(accetta(valuta, t)) << t;
    for (const char* t : {"L", "e", "EE"})
        EXPECT_FALSE(accetta(valuta, t)) << t;
    EXPECT_FALSE(accetta(v.casella(TCodicDialog::IdTempo), "1a"));

    // An unknown kind shows the first; a change of the combo shows its name.
    EXPECT_EQ(v.tipi()->currentIndex(), 0);
    EXPECT_EQ(v.nomeTipo()->text(), "Conservativa");
    // Moving the combo updates the name at once; the record takes the new kind, "PR", with the
    // accept below.
    v.tipi()->setCurrentIndex(1);
    EXPECT_EQ(v.nomeTipo()->text(), "Protesi");

    v.casella(TCodicDialog::IdDescrizione)->setText("Corona in ceramica");
    prezzo->setText("150,00");
    v.convenzione()->setChecked(true);
    // Calling accept directly stands for pressing OK: it carries the boxes over to the dialog,
    // runs its checks and closes the window if they pass.
    v.accept();
    EXPECT_EQ(v.result(), QDialog::Accepted);
    EXPECT_EQ(r.Descrizione, "Corona in ceramica");
    EXPECT_EQ(r.Prezzo, "150,00");
    EXPECT_EQ(r.Tipo, "PR");
    EXPECT_EQ(r.Convenzione, 1);

    // The attachment layout shows the code as a label.
    TCodiciRec s = rec("A", 1, "Fase", "0");
    TCodicDialog a({}, TCodicDialog::RisorsaAllegato, kCodiciTipi, kNomiTipi, s);
    a.SetupWindow();
    CodicDialogView va(a);
    // No box for the code exists here, so the label is the place to look for it.
    EXPECT_EQ(va.casella(TCodicDialog::IdTerapia), nullptr);
    ASSERT_TRUE(va.etichettaSigla());
    EXPECT_EQ(va.etichettaSigla()->text(), "A");
    // A refused OK keeps the window open.
    va.casella(TCodicDialog::IdPrezzo)->setText("1,234");
    // "1,234" has three decimals, and the record has the default currency "E", which allows two.
    ui.expect(boxContaining("Errore", "due decimali"));
    va.accept();
    // The refusal shows in two places: the window has no accepted result, and the record keeps its
    // old price.
    EXPECT_NE(va.result(), QDialog::Accepted);
    EXPECT_EQ(s.Prezzo, "0");
}

TEST(PercentualeDialView, ChoicesAndTransfer)
{
    TPercentualeDial d({});
    PercentualeDialView v(d);
    EXPECT_EQ(v.windowTitle(), "Applica Percentuale");
    // Five items, so the combo can yield just the indexes 0 to 4 that the dialog's check allows.
    ASSERT_EQ(v.arrotondamento()->count(), 5);
    EXPECT_EQ(v.arrotondamento()->itemText(0), "Nessuno");
    EXPECT_EQ(v.arrotondamento()->itemText(2), QString::fromUtf8("€5,00"));
    EXPECT_EQ(v.arrotondamento()->currentIndex(), 0);
    EXPECT_FALSE(accetta(v.percentuale(), "1a"));
    EXPECT_TRUE(accetta(v.percentuale(), "-15"));
    // The values are set on the widgets; the dialog object gets them through accept.
    v.percentuale()->setText("-15");
    v.arrotondamento()->setCurrentIndex(3);
    v.accept();
    EXPECT_EQ(v.result(), QDialog::Accepted);
    EXPECT_EQ(d.ValorePercentuale(), -15);
    // What is kept is the index of the choice, not the amount it names.
    EXPECT_EQ(d.Arrotondamento, 3);
}

// The code given to the constructor is proposed in the box and replaced by the typed one on OK.
// The box stops at five characters, the same limit the dialog checks when it closes.
TEST(IncollaDialView, ProposedCodeAndTransfer)
{
    TIncollaDial d({}, "AB");
    IncollaDialView v(d);
    EXPECT_EQ(v.windowTitle(), "Incolla");
    EXPECT_EQ(v.sigla()->text(), "AB");
    EXPECT_EQ(v.sigla()->maxLength(), 5);
    v.sigla()->setText("CD");
    v.accept();
    EXPECT_EQ(v.result(), QDialog::Accepted);
    EXPECT_EQ(d.Sigla, "CD");
}

} // namespace
