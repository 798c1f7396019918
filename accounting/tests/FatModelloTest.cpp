// The invoice model over a settings file and a ledger in a temporary folder: the amounts by currency,
// threshold, withholding, VAT and stamp-duty exclusion; the change of currency; the numbering of each
// header and description, also with two workstations proposing the same number; names that cannot be
// settings keys; the composed deposit and balance texts; the printed heading and totals; the settings
// the pages save.
#include "accounting/FatModello.h"

#include "accounting/FatPagine.h"
#include "accounting/views/FatPagineView.h"
#include "core/Globali.h"
#include "core/tests/ArchivioFixture.h"
#include "dbkit/Money.h"
#include "platform/process/Process.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace clinora::accounting::test {
namespace {

using core::Item;
using core::TClinicaRec;
using core::TContabRec;
using Righe = std::vector<std::string>;
using clinora::test::readFile;

// A treatment in euro, done on `data` unless `fatto` is 0.
TClinicaRec voce(const std::string& dente, const std::string& descrizione, double prezzo, short fatto = 1,
                 const std::string& data = "05/01/2004", const std::string& valuta = "E")
{
    // Terapia takes just the first three characters of the description, so "Otturazione" gives
    // "Ott". DataFatto stays empty when `fatto` is 0, while Data is filled either way.
    TClinicaRec r;
    r.Dente = dente;
    r.Terapia = descrizione.substr(0, 3);
    r.Descrizione = descrizione;
    r.Prezzo = prezzo;
    r.Fatto = fatto;
    r.Data = data;
    r.DataFatto = fatto ? data : std::string();
    r.Valuta = valuta;
    return r;
}

// Each test runs on an open folder ROSSI with the ledger bound to that folder's cursor and buffer.
// The model also reads the money summary and the patient's data from globals in core, so a test
// changes those globals before it opens a document. Message boxes and the choice dialog are
// intercepted, so no test waits for a user.
class FatModelloTest : public core::test::ArchivioFixture
{
protected:
    void SetUp() override
    {
        // The order matters: creaEApri opens the folder whose cursor and buffer SetDB then takes
        // by address.
        ArchivioFixture::SetUp();
        creaEApri("ROSSI");
        ledger.SetDB(&a(0).CursoreContab, &a(0).BufferContab, 1, 0);
        core::_PrezziStruct = std::make_unique<core::TPrezziStruct>(0, 0);
        core::_AnStruct = std::make_unique<core::TAnStruct>();
        core::_AnStruct->Cognome = "Rossi";
        core::_AnStruct->Nome = "Mario";
        core::_AnStruct->Indirizzo = "Via Roma 1";
    }
    void TearDown() override
    {
        // The two globals outlive a single test, so they are dropped here to keep one test's
        // prices and names out of the next.
        core::_PrezziStruct.reset();
        core::_AnStruct.reset();
        ArchivioFixture::TearDown();
    }

    // The folder's money summary.
    static void prezzi(const std::string& valuta, double preventivo, double cureFatte)
    {
        // Only these three fields are set. Sconto keeps the value from SetUp unless the test
        // assigns it afterwards, as the discount test does. CureFatte equal to Preventivo makes a
        // new invoice open as a balance, while a smaller CureFatte makes it open as a deposit.
        core::_PrezziStruct->Valuta = valuta;
        core::_PrezziStruct->Preventivo = preventivo;
        core::_PrezziStruct->CureFatte = cureFatte;
    }
    // Builds a fresh IniFile on the same path at each call, so a test holds no settings object of
    // its own while the model writes the file.
    profile::IniFile fatture() const { return profile::IniFile(studio() / "ordiva.ini"); }
    void imposta(const std::string& sezione, const std::string& chiave, const std::string& valore)
    {
        // ASSERT_TRUE leaves only this helper: a failed write is recorded, but the calling test
        // goes on. The same holds for fatturaPrecedente.
        ASSERT_TRUE(fatture().writeString(sezione, chiave, valore));
    }
    std::string progressivo(const std::string& intestazione, const std::string& descrizione) const
    {
        // The last number used is kept under the header's section with the description as key, for
        // example [intest] Fattura=57. The "-" default tells a sequence that was never saved from
        // one holding a number.
        return fatture().readString(intestazione, descrizione, "-");
    }
    // An earlier invoice of the folder.
    void fatturaPrecedente(const std::string& numero, const std::string& data, const std::string& importo,
                           const std::string& valuta)
    {
        // Importo is text in the format of its own currency: "193627" for lire, where `valuta` is
        // empty, and "200,00" for euro. A negative amount stands for a credit note.
        TContabRec m;
        m.Tipo = core::DatabaseContab::Fattura;
        m.Numero = numero;
        m.Data = data;
        m.Importo = importo;
        m.ImportoTasse = "0";
        m.Valuta = valuta;
        m.BancaDiGiro = -1;
        ASSERT_TRUE(ledger.Salva(&m, true));
    }

    // A new invoice in `valuta` over the ledger and `cartella`, set up as the dialog opens it.
    struct Documento
    {
        // The model writes the proposed number back into this record, so the record has to outlive
        // it. Members are destroyed in reverse order, which is why `rec` is declared before `f`.
        // Holding the whole struct by unique_ptr keeps the record's address fixed when nuova
        // returns.
        TContabRec rec;
        std::unique_ptr<TFatModello> f;
        TFat_Pg1& pg1() { return f->Pagina1(); }
    };
    // `fatturato` is what has already been billed and is passed by hand, independently of the
    // ledger. A test that also stores earlier invoices has to keep the two in agreement.
    // `cartella` is a plain pointer: the caller keeps the chart alive as long as the document,
    // because commands such as CmSaldo list its treatments later.
    std::unique_ptr<Documento> nuova(const std::string& valuta = "", double fatturato = 0,
                                     const Prestazioni* cartella = nullptr,
                                     core::TContabRecAn intestatario = {})
    {
        auto d = std::make_unique<Documento>();
        d->rec.Valuta = valuta;
        d->f = std::make_unique<TFatModello>(&ledger, d->rec, true, fatturato, cartella, Righe{}, Righe{},
                                             std::move(intestatario));
        // The proposed number, the default kind and the composed text are read by the tests only
        // after this call, so it belongs to opening a document.
        d->f->SetupWindow();
        return d;
    }

    // Connected to the folder in SetUp; before that it has no cursor or buffer to work on.
    core::DatabaseContab ledger;
    // Keeps the text of each box shown. A test that expects a question gives the reply beforehand
    // with answer(), and clears `boxes` when it wants to look only at what comes next.
    clinora::test::RecordingUi boxes;
    // Dialog 540 closed without a choice unless a test answers it.
    int scelteChieste = 0;
    // A test that declares its own ScopedDialog for the same dialog answers in place of this one
    // while that object is in scope. The counter is declared first because the handler changes it
    // through `this`.
    ui::ScopedDialog<TSceltaFatDial> scelta{[this](TSceltaFatDial&) {
        ++scelteChieste;
        return false;
    }};
};

// The total is the sum of amount, stamp duty, withholding and VAT, the withholding carrying the
// opposite sign. For 100,00 euro with withholding: 100,00 + 1,29 - 20,00 = 81,29.
TEST_F(FatModelloTest, AmountsByCurrencyThresholdWithholdingAndVat)
{
    // The currency, the amount and the three flags go in; the last four strings are the expected
    // results. They are compared as text because the format counts too: lire have no decimals and
    // euro have two.
    struct Caso
    {
        const char* nome;
        std::string valuta, importo;
        bool ra, iva, escludiBollo;
        std::string bollo, ritenuta, imposta, totale;
    };
    // Stamp duty is due only strictly above the threshold: 150000 pays nothing and 150001 pays
    // 2500. VAT rules it out, so 1000,00 euro with VAT pays 0,00 although it is well over 77,47. A
    // negative amount never passes the threshold, and its withholding and VAT change sign with it:
    // -200000 gives 40000 and -40000.
    const std::vector<Caso> casi{
        {"lire at the threshold", "", "150000", false, false, false, "0", "0", "0", "150000"},
        {"lire above it", "", "150001", false, false, false, "2500", "0", "0", "152501"},
        {"euro at the threshold", "E", "77,47", false, false, false, "0,00", "0,00", "0,00", "77,47"},
        {"euro above it", "E", "77,48", false, false, false, "1,29", "0,00", "0,00", "78,77"},
        {"withholding and VAT", "", "1000", true, true, false, "0", "-200", "200", "1000"},
        {"withholding and VAT in euro", "E", "1000,00", true, true, false, "0,00", "-200,00", "200,00",
         "1000,00"},
        {"euro with withholding", "E", "100,00", true, false, false, "1,29", "-20,00", "0,00", "81,29"},
        {"credit note", "", "-200000", true, true, false, "0", "40000", "-40000", "-200000"},
        {"credit note without VAT", "", "-200000", false, false, false, "0", "0", "0", "-200000"},
        {"stamp duty excluded", "", "200000", false, false, true, "0", "0", "0", "200000"},
    };
    for (const Caso& c : casi) {
        auto d = nuova(c.valuta);
        // A manual invoice has no composed text or amount, so the amount assigned below is the one
        // the calculation starts from.
        d->pg1().CmManuale();
        TFat_Pg1Rec& r = d->f->Pg1;
        r.Importo = c.importo;
        r.ConRA = c.ra;
        r.ConIva = c.iva;
        d->f->Pg2.EscludiBollo = c.escludiBollo;
        // The numeric results are not looked at: the checks read the formatted fields that the
        // same call fills in on the page.
        double a = 0, b = 0, ra = 0, iva = 0;
        d->pg1().CalcolaImporti(a, b, ra, iva, false);
        EXPECT_EQ(r.Bollo, c.bollo) << c.nome;
        EXPECT_EQ(r.RA, c.ritenuta) << c.nome;
        EXPECT_EQ(r.Iva, c.imposta) << c.nome;
        EXPECT_EQ(r.Totale, c.totale) << c.nome;
    }

    // Clearing the exclusion and recomputing adds the stamp duty back.
    auto d = nuova("");
    d->pg1().CmManuale();
    d->f->Pg1.Importo = "200000";
    // Changing the exclusion is followed by EvImporto(true), which redoes the total. 200000 lire
    // are above the threshold, so the total is 200000 with the exclusion and 200000 + 2500 =
    // 202500 without it.
    d->f->Pagina2().CmEscludiBollo(true);
    d->pg1().EvImporto(true);
    EXPECT_EQ(d->f->Pg1.Totale, "200000");
    d->f->Pagina2().CmEscludiBollo(false);
    d->pg1().EvImporto(true);
    EXPECT_EQ(d->f->Pg1.Totale, "202500");
}

// The lire figures are chosen for the fixed rate of 1936,27 lire to the euro: 193627 becomes
// exactly 100,00 and 387254 becomes 200,00.
TEST_F(FatModelloTest, ACurrencyChangeConvertsTheAmountTheInvoicedTotalAndTheEstimate)
{
    core::_PrezziStruct->Preventivo = 387254;
    core::_PrezziStruct->CureFatte = 387254;
    auto d = nuova("", 193627);
    TFat_Pg1& pg1 = d->pg1();
    pg1.CmManuale();
    d->f->Pg1.Importo = "193627";
    // An unknown currency code is turned down: the model stays in lire and the amount is not
    // converted.
    d->f->Pg1.Valuta = "X";
    pg1.EvValuta(true);
    EXPECT_EQ(d->f->Valuta, "");
    EXPECT_EQ(d->f->Pg1.Importo, "193627");

    d->f->Pg1.Valuta = "E";
    pg1.EvValuta(false); // a change the program made itself is not the user's
    EXPECT_EQ(d->f->Valuta, "");
    pg1.EvValuta(true);
    EXPECT_EQ(d->f->Valuta, "E");
    EXPECT_EQ(d->f->Pg1.Importo, "100,00");
    EXPECT_DOUBLE_EQ(d->f->Fatturato, 100);
    EXPECT_EQ(d->f->PrezziCopia.Valuta, "E");
    // The estimate is converted through the model's own copy of the prices: 200,00 estimated less
    // 100,00 already invoiced leaves 100,00 to bill.
    const TFatModello::Figure figure = d->f->FigureStima();
    EXPECT_EQ(figure.Preventivo, "200,00");
    EXPECT_EQ(figure.Fatturato, "100,00");
    EXPECT_EQ(figure.DaFatturare, "100,00");
}

// Checks through Abilitato which controls each choice leaves usable. The first argument is the
// page and the second the control's id, the same id the page views use to find their widgets.
TEST_F(FatModelloTest, KindsAndCompositionsEnableWhatTheyShould)
{
    core::_PrezziStruct->Preventivo = 1000;
    auto d = nuova("", 0);
    TFatModello& f = *d->f;
    EXPECT_TRUE(f.Pg1.Acconto); // nothing matured yet: a deposit
    EXPECT_TRUE(f.Abilitato(1, 121));
    d->pg1().CmManuale();
    EXPECT_TRUE(f.Testo.empty());
    // These three and 900 move together: off for a manual invoice and on again when it goes back
    // to automatic.
    for (int id : {120, 202, 103})
        EXPECT_FALSE(f.Abilitato(1, id)) << id;
    EXPECT_FALSE(f.Abilitato(1, 900));
    d->pg1().CmAutomatica();
    for (int id : {120, 202, 103, 900})
        EXPECT_TRUE(f.Abilitato(1, id)) << id;
    EXPECT_TRUE(f.Pg1.IncassoOperatore);

    // The fixture's handler closes the dialog without a choice, yet the invoice still becomes a
    // balance: the amount, control 101, can no longer be typed and control 121 goes off with the
    // deposit.
    d->pg1().CmSaldo();
    EXPECT_EQ(scelteChieste, 1); // a balance of an unfinished folder asks what to bill
    EXPECT_FALSE(f.Abilitato(1, 121));
    EXPECT_FALSE(f.Abilitato(1, 101));

    imposta("Quote operatori", "Fattura", "1");
    // The flag and control 900 have to follow each other in both directions, off here and on again
    // below.
    d->pg1().CmRegIncasso(false);
    EXPECT_FALSE(f.Pg1.IncassoOperatore);
    EXPECT_FALSE(f.Abilitato(1, 900));
    d->pg1().CmRegIncasso(true);
    EXPECT_TRUE(f.Pg1.IncassoOperatore);
    EXPECT_TRUE(f.Abilitato(1, 900));
    EXPECT_FALSE(f.Visibile(1, 115));
}

// Each pair of header and description has its own sequence. The file stores the last number used
// and the model proposes that number plus one.
TEST_F(FatModelloTest, NumberingFollowsHeaderAndDescription)
{
    imposta("Intestazioni", "intest", "Studio");
    imposta("Intestazioni", "secondo", "Secondo studio");

    {
        SCOPED_TRACE("first invoice");
        auto d = nuova();
        // With no number stored the sequence starts from 1, and the proposal reaches the page and
        // the record alike.
        EXPECT_EQ(d->f->NumeroProposto, 1);
        EXPECT_EQ(d->f->Pg1.Numero, "1");
        EXPECT_EQ(d->rec.Numero, "1");
        ASSERT_TRUE(d->f->VerificaNumero());
        EXPECT_TRUE(d->f->SalvaProgressivo());
        EXPECT_EQ(progressivo("intest", "Fattura"), "1");
        EXPECT_TRUE(boxes.boxes.empty());
    }
    // `atteso` is what the file holds after saving, which is not always the number typed.
    struct Caso
    {
        const char* nome;
        std::string digitato;
        ui::Answer risposta;
        std::string atteso;
    };
    // All cases start from 57, so 58 is the expected number. Any other number raises a question:
    // Yes stores the typed number even when it is lower, while No accepts the invoice but leaves
    // the sequence at 57.
    const std::vector<Caso> casi{
        {"58 typed 58", "58", ui::Answer::Ok, "58"},
        {"60 with Yes", "60", ui::Answer::Yes, "60"},
        {"60 with No", "60", ui::Answer::No, "57"},
        {"a confirmed lower number", "50", ui::Answer::Yes, "50"},
    };
    for (const Caso& c : casi) {
        imposta("intest", "Fattura", "57");
        boxes.boxes.clear();
        // The reply has to be in place before VerificaNumero asks. For 58 none is given, since no
        // question is expected.
        if (c.digitato != "58") boxes.answer(c.risposta);
        auto d = nuova();
        EXPECT_EQ(d->f->NumeroProposto, 58) << c.nome;
        d->f->Pg1.Numero = c.digitato;
        EXPECT_TRUE(d->f->VerificaNumero()) << c.nome;
        (void)d->f->SalvaProgressivo(); // No leaves the file alone
        EXPECT_EQ(progressivo("intest", "Fattura"), c.atteso) << c.nome;
        EXPECT_EQ(boxes.hasText("La numerazione delle fatture è stata alterata"), c.digitato != "58")
            << c.nome;
    }
    // The last case left 50 in the file after a confirmed lower number, so the sequence goes on
    // from there with 51.
    EXPECT_EQ(nuova()->f->NumeroProposto, 51);

    {
        SCOPED_TRACE("credit note and another header");
        imposta("intest", "Nota di credito", "4");
        imposta("secondo", "Fattura", "9");
        auto d = nuova();
        // Selecting an entry in code does not recompute anything by itself; EvDescrizione is what
        // looks up the new sequence. The credit notes of this header stand at 4, so 5 is proposed.
        d->f->Pg1.Descrizioni.Select(1);
        d->pg1().EvDescrizione();
        EXPECT_EQ(d->f->Pg1.Numero, "5");
        d->f->Intestazioni.Select(1);
        d->f->Pg1.Descrizioni.Select(0);
        // Changing the header moves to that header's own sequence: 9 is stored under [secondo], so
        // the number becomes 10, whatever [intest] holds.
        d->f->AggiornaIntestazione();
        EXPECT_EQ(d->f->IntestazioneCorrente, "secondo");
        EXPECT_EQ(d->f->Pg1.Numero, "10");
    }
    {
        SCOPED_TRACE("a modified invoice");
        // Read before the model is built, so the final comparison covers opening as well as
        // saving. It relies on the blocks above having already opened documents, because the model
        // writes default descriptions when [Descr Fatture] is empty.
        const std::string prima = readFile(studio() / "ordiva.ini");
        TContabRec rec;
        rec.Numero = "30";
        rec.Tipo = 1;
        TFatModello f(nullptr, rec, false, 0, nullptr, {}, {}, {});
        f.SetupWindow();
        EXPECT_EQ(f.NumeroProposto, 30);
        // On a modified invoice the number can be changed and is accepted, but the sequence
        // belongs to new invoices: SalvaProgressivo returns false and the file stays identical.
        f.Pg1.Numero = "31";
        EXPECT_TRUE(f.VerificaNumero());
        EXPECT_FALSE(f.SalvaProgressivo());
        EXPECT_EQ(readFile(studio() / "ordiva.ini"), prima);
    }
}

// The sequence key is the description cut to 19 characters. "Fattura prestazioni" is exactly 19
// long, so both entries end up on the same key. The test defines no header, and the model falls
// back to the section [intest].
TEST_F(FatModelloTest, DescriptionsAlikeInTheirFirst19CharactersShareOneSequence)
{
    imposta("Descr Fatture", "0", "Fattura prestazioni sanitarie");
    imposta("Descr Fatture", "1", "Fattura prestazioni mediche");
    imposta("intest", "Fattura prestazioni", "41");
    auto d = nuova();
    EXPECT_EQ(d->f->Descrizione(), "Fattura prestazioni");
    EXPECT_EQ(d->f->NumeroProposto, 42);
    d->f->Pg1.Descrizioni.Select(1);
    d->pg1().EvDescrizione();
    EXPECT_EQ(d->f->NumeroProposto, 42);
    ASSERT_TRUE(d->f->SalvaProgressivo());
    EXPECT_EQ(progressivo("intest", "Fattura prestazioni"), "42");
}

// The proposal is only a guess made on opening. VerificaNumero compares it with the file again, so
// a number saved in the meantime is noticed before the second invoice goes out.
TEST_F(FatModelloTest, TwoWorkstationsProposingTheSameNumberNeverIssueItTwice)
{
    imposta("intest", "Fattura", "57");
    auto primo = nuova();
    auto secondo = nuova();
    ASSERT_EQ(primo->f->NumeroProposto, 58);
    ASSERT_EQ(secondo->f->NumeroProposto, 58);

    ASSERT_TRUE(primo->f->VerificaNumero());
    ASSERT_TRUE(primo->f->SalvaProgressivo());
    // The file now holds 58, so the check fails once and puts 59 both on the page and in the
    // record. The caller has to run the check again, and this time it passes.
    EXPECT_FALSE(secondo->f->VerificaNumero());
    EXPECT_TRUE(boxes.hasText("Il numero 58 è già stato usato da un'altra postazione"));
    EXPECT_TRUE(boxes.hasText("Viene proposto il numero 59"));
    EXPECT_EQ(secondo->f->Pg1.Numero, "59");
    EXPECT_EQ(secondo->rec.Numero, "59");
    ASSERT_TRUE(secondo->f->VerificaNumero());
    ASSERT_TRUE(secondo->f->SalvaProgressivo());
    EXPECT_EQ(progressivo("intest", "Fattura"), "59");
    EXPECT_EQ(boxes.boxes.size(), 1u); // the next number goes without a question
}

// In a settings file "=" ends a key, a leading ";" starts a comment and "]" closes a section name.
// A sequence stored under such a name could not be read back, and the same number would be
// proposed again.
TEST_F(FatModelloTest, NamesThatCannotBeSettingsKeysAreRefusedBeforeAnythingIsWritten)
{
    for (const std::string& descrizione :
         {std::string("Ft=1"), std::string(";Fattura"), std::string("Ft]")}) {
        // The section is emptied on each round so that index 0 is the only description and no
        // earlier name remains.
        ASSERT_TRUE(fatture().removeSection("Descr Fatture"));
        imposta("Descr Fatture", "0", descrizione);
        boxes.boxes.clear();
        auto d = nuova();
        EXPECT_EQ(d->f->NumeroProposto, 1) << descrizione;
        // Taken after opening, so it isolates what the check and the save do. SalvaProgressivo
        // refuses on its own account too, even when it is called after a failed check.
        const std::string prima = readFile(studio() / "ordiva.ini");
        EXPECT_FALSE(d->f->VerificaNumero()) << descrizione;
        EXPECT_TRUE(boxes.hasText("non può essere usata per la numerazione")) << descrizione;
        EXPECT_FALSE(d->f->SalvaProgressivo()) << descrizione;
        EXPECT_EQ(readFile(studio() / "ordiva.ini"), prima) << descrizione;
    }
    // With the section gone the description goes back to a valid default, so the refusal below can
    // come only from the header, whose key would become a section name.
    ASSERT_TRUE(fatture().removeSection("Descr Fatture"));
    imposta("Intestazioni", "studio]due", "Studio");
    imposta("Intestazione default", "File", "studio]due");
    boxes.boxes.clear();
    auto d = nuova();
    EXPECT_EQ(d->f->Intestazione(), "studio]due");
    EXPECT_FALSE(d->f->VerificaNumero());
    EXPECT_TRUE(boxes.hasText("L'intestazione fiscale \"studio]due\""));
}

// In the composed text a tab separates wording from amount and CR LF ends a line. Each change
// recomposes the whole text: 500 with VAT adds a line of 100 and a total of 600, while withholding
// instead of VAT gives a line of -100.
TEST_F(FatModelloTest, DepositTextsInLire)
{
    core::_PrezziStruct->Preventivo = 1000;
    auto d = nuova("");
    TFatModello& f = *d->f;
    ASSERT_TRUE(f.Pg1.Acconto);
    f.Pg1.Importo = "500";
    f.Pg1.ConIva = true;
    d->pg1().EvImporto(true);
    EXPECT_EQ(f.Testo, "ACCONTO PER PRESTAZIONE ODONTOIATRICA\t500\r\n\r\nIva 20%\t100");
    EXPECT_EQ(f.Pg1.Totale, "600");

    f.Pg1.ConIva = false;
    f.Pg1.ConRA = true;
    // Selection -1 together with a SelectionText stands for a wording typed by the user that is
    // not in the list.
    f.Pg1.DizioniAcconto.Select(-1);
    f.Pg1.DizioniAcconto.SelectionText = "Acconto impianto";
    d->pg1().EvDizioneAcconto();
    EXPECT_EQ(f.Testo, "Acconto impianto\t500\r\n\r\nRitenta d'acconto 20%\t-100");

    ASSERT_TRUE(d->pg1().SalvaDizioniAcconto());
    EXPECT_EQ(fatture().readString("Fattura Acconto", "0"), "Acconto impianto");
    EXPECT_EQ(fatture().readString("Fattura Acconto", "1"), "ACCONTO PER PRESTAZIONE ODONTOIATRICA");
    // Saving puts the current wording first and moves the others down. After the first save the
    // default wording is at index 1. Choosing it swaps the two entries without storing it twice,
    // so there is no key "2".
    f.Pg1.DizioniAcconto.Select(1);
    ASSERT_TRUE(d->pg1().SalvaDizioniAcconto());
    EXPECT_EQ(fatture().readString("Fattura Acconto", "0"), "ACCONTO PER PRESTAZIONE ODONTOIATRICA");
    EXPECT_EQ(fatture().readString("Fattura Acconto", "1"), "Acconto impianto");
    EXPECT_FALSE(fatture().find("Fattura Acconto", "2"));
}

// The euro chart of the balance texts: two treatments done on 05/01/2004 and 20/01/2004.
Prestazioni cartellaSaldo()
{
    // The two prices add up to 1000, the estimate the tests set with prezzi. The date done matters
    // as well: it decides what falls after an earlier invoice.
    Prestazioni p;
    TClinicaRec dente;
    dente.Dente = "11";
    p.push_back(std::make_unique<Item>(dente, nullptr));
    p.back()->AggiungiDato(voce("11", "Otturazione", 600, 1, "05/01/2004"));
    p.back()->AggiungiDato(voce("11", "Igiene", 400, 1, "20/01/2004"));
    return p;
}

// The amount is worked out in steps: 1000 less 10% is 900, less the 200,00 already billed is 700.
// VAT is 20% of that, 140, which makes a total of 840.
TEST_F(FatModelloTest, BalanceTextWithPricesDiscountAnEarlierDepositAndVat)
{
    prezzi("E", 1000, 1000);
    core::_PrezziStruct->Sconto = 10;
    fatturaPrecedente("12", "10/01/2004", "200,00", "E");
    const Prestazioni cartella = cartellaSaldo();
    // The 200 already billed matches the invoice stored above. The amount to pay comes from this
    // figure, while the deposit line is written from the ledger.
    auto d = nuova("E", 200, &cartella);
    TFatModello& f = *d->f;
    ASSERT_TRUE(f.Pg1.Saldo);
    EXPECT_EQ(f.Pg1.Importo, "700,00");
    f.Pg1.ConIva = true;
    // Recomposes the text after the VAT flag was set directly on the page record.
    d->pg1().CmOpzioneImporti();
    const Righe attese{"Otturazione su 11\t600,00",
                       "Igiene su 11\t400,00",
                       "",
                       "Sconto\t-100,00",
                       "",
                       "Totale prestazioni\t900,00",
                       "",
                       "Acconto ns. Fattura n. 12 del 10/01/2004\t-200,00",
                       "^L",
                       "Totale prestazioni\t700,00",
                       "",
                       "Iva 20%\t140,00"};
    EXPECT_EQ(f.RigheCorpo, attese);
    // Testo carries the same lines as RigheCorpo, joined by CR LF. The first line has 24
    // characters, and with its line ending that makes 26.
    EXPECT_EQ(f.Testo.substr(0, 26), "Otturazione su 11\t600,00\r\n");
    EXPECT_EQ(f.Pg1.Totale, "840,00");
}

// Earlier invoices are subtracted and earlier credit notes added back, with lire amounts converted
// and the original shown in brackets: 193627 lire give -100,00 and -96814 lire give 50,00.
TEST_F(FatModelloTest, EarlierDocumentsInTheDepositsBlockCarryOneSign)
{
    prezzi("E", 1000, 1000);
    fatturaPrecedente("5", "01/01/2001", "193627", "");
    fatturaPrecedente("6", "02/01/2001", "-50,00", "E");
    fatturaPrecedente("7", "03/01/2001", "-96814", "");
    auto d = nuova("E", 100);
    const Righe attese{"",
                       "Totale prestazioni\t1.000,00",
                       "",
                       "Acconto ns. Fattura n. 5 del 01/01/2001 (L.  193.627)\t-100,00",
                       "Acconto ns. Fattura n. 6 del 02/01/2001\t50,00",
                       "Acconto ns. Fattura n. 7 del 03/01/2001 (L.  -96.814)\t50,00"};
    EXPECT_EQ(d->f->RigheCorpo, attese);
    // Putting a minus in front of an amount that is already negative would print "--50,00"; the
    // sign has to be reversed instead.
    for (const std::string& riga : d->f->RigheCorpo)
        EXPECT_EQ(riga.find("--"), std::string::npos) << riga;
}

// The latest invoice is found by date, not by its place in the ledger: the one of 15/01 is stored
// first on purpose. Only the treatment of 20/01 follows it. The amount is still the balance, 1000
// - 700 = 300, so it differs from the 400,00 of the listed line.
TEST_F(FatModelloTest, ALastTreatmentsInvoiceListsWhatFollowsTheLatestInvoiceAndNoDeposits)
{
    prezzi("E", 1000, 1000);
    fatturaPrecedente("3", "15/01/2004", "600,00", "E");
    fatturaPrecedente("2", "01/01/2004", "100,00", "E");
    const Prestazioni cartella = cartellaSaldo();
    auto d = nuova("E", 700, &cartella);
    d->pg1().CmUltimePrestazioni();
    EXPECT_EQ(d->f->Pg1.Importo, "300,00");
    EXPECT_EQ(d->f->RigheCorpo, (Righe{"Igiene su 11\t400,00"}));
}

TEST_F(FatModelloTest, BillingEverythingOfAnUnfinishedFolderAsksAndListsTheWholeChart)
{
    prezzi("E", 1000, 600); // a deposit by default: turn it into a balance
    Prestazioni cartella = cartellaSaldo();
    // The second treatment becomes not done, in keeping with the 600 of treatments done set above.
    cartella.back()->Figli()[1]->Rec.Fatto = 0;
    int chieste = 0;
    // Takes the place of the fixture's handler for this test. Returning true confirms the choice
    // made in the two fields.
    const ui::ScopedDialog<TSceltaFatDial> scelta([&](TSceltaFatDial& s) {
        ++chieste;
        s.PrestazioniFatte = false;
        s.FatturaTutto = true;
        return true;
    });
    auto d = nuova("E", 0, &cartella);
    ASSERT_TRUE(d->f->Pg1.Acconto);
    d->pg1().CmSaldo();
    EXPECT_EQ(chieste, 1);
    // The amount is the whole estimate and not the 600 done, and the treatment still to do is
    // listed too. The amount field has no thousands separator, unlike the printed lines.
    EXPECT_EQ(d->f->Pg1.Importo, "1000,00");
    EXPECT_EQ(d->f->RigheCorpo, (Righe{"Otturazione su 11\t600,00", "Igiene su 11\t400,00"}));
}

// ComponiStampa prints the page fields as they stand, so each case sets amount, stamp duty and
// total itself, already consistent with one another.
TEST_F(FatModelloTest, PrintedHeadingAndTotals)
{
    struct Caso
    {
        const char* nome;
        std::string valuta, importo, bollo, totale;
        bool escludi, stampaEuro;
        Righe totali;
    };
    // "Importo Totale" appears only when there is stamp duty, and the line in the other currency
    // then converts the total: 152501 lire are 78,76 euro. Without stamp duty it converts the
    // amount: 50,00 euro are 96813,5 lire, printed as 96.814.
    const std::vector<Caso> casi{
        {"lire with stamp duty",
         "",
         "150001",
         "2500",
         "152501",
         false,
         true,
         {"Importo\t150.001", "Bollo\t2.500", "Importo Totale\t152.501", "Importo Totale in Euro\t78,76",
          ""}},
        {"euro with stamp duty, in lire too",
         "E",
         "100,00",
         "1,29",
         "101,29",
         false,
         true,
         {"Importo\t100,00", "Bollo\t1,29", "Importo Totale\t101,29", "Importo Totale in Lire\t196.125", ""}},
        {"stamp duty excluded", "", "200000", "0", "200000", true, false, {"Importo\t200.000", ""}},
        {"no stamp duty, in euro too",
         "",
         "100000",
         "0",
         "100000",
         false,
         true,
         {"Importo\t100.000", "Importo in Euro\t51,65", ""}},
        {"euro without stamp duty, in lire too",
         "E",
         "50,00",
         "0,00",
         "50,00",
         false,
         true,
         {"Importo\t50,00", "Importo in Lire\t96.814", ""}},
    };
    for (const Caso& c : casi) {
        auto d = nuova(c.valuta, 0, nullptr, {"Rossi", "Mario", "Via Roma 1", "", "", "", "", ""});
        TFatModello& f = *d->f;
        d->pg1().CmManuale();
        // The second line is 120 characters long on purpose: the printed body keeps 99 of them.
        f.Testo = "Visita di controllo\t" + c.importo + "\r\n" + std::string(120, 'x');
        f.Pg1.Importo = c.importo;
        f.Pg1.Bollo = c.bollo;
        f.Pg1.Totale = c.totale;
        f.Pg1.Suffisso = "A";
        f.Pg1.Data = "10/02/2004";
        f.Pg1.Numero = "57";
        f.Pg2.EscludiBollo = c.escludi;
        f.Pg3.StampaEuro = c.stampaEuro;
        f.ComponiStampa();
        const Righe titolo{"Fattura n. 57/A del 10/02/2004", "",
                           dbkit::isEuro(c.valuta) ? "Descrizione\tPrezzo €" : "Descrizione\tPrezzo L.",
                           "^L"};
        EXPECT_EQ(f.RigheTitolo, titolo) << c.nome;
        Righe corpo{"Visita di controllo\t" + c.importo, std::string(99, 'x'), "^L"};
        corpo.insert(corpo.end(), c.totali.begin(), c.totali.end());
        EXPECT_EQ(f.RigheCorpo, corpo) << c.nome;
    }
}

// The "for" line is needed only when the invoice is made out to someone other than the patient.
// Surname, name and address are compared without regard to case, so "ROSSI mario" is the same
// person and the heading keeps its four lines.
TEST_F(FatModelloTest, TreatmentsForOnlyForAnotherHolder)
{
    auto uguale = nuova("", 0, nullptr, {"ROSSI", "mario", "via roma 1", "", "", "", "", "padre"});
    uguale->f->ComponiStampa();
    EXPECT_EQ(uguale->f->RigheTitolo.size(), 4u);

    auto altro = nuova("", 0, nullptr, {"Rossi", "Luigi", "Via Roma 1", "", "", "", "", "figlio"});
    altro->f->ComponiStampa();
    ASSERT_EQ(altro->f->RigheTitolo.size(), 6u);
    // The last field of the holder's data goes before the patient's name, which comes from the
    // folder and not from the holder. With the blank line after it the heading grows from four
    // lines to six.
    EXPECT_EQ(altro->f->RigheTitolo[2], "PRESTAZIONI PER figlio Rossi Mario");
    EXPECT_EQ(altro->f->RigheTitolo[3], "");
}

TEST_F(FatModelloTest, PagesSaveTheirSettings)
{
    auto d = nuova();
    TFatModello& f = *d->f;
    // The values are assigned by position, so they depend on the order of the fields in the page
    // record. A field added or moved there shifts what is saved under each key below.
    f.Pg2 = {"3000", "160000", "1,81", "80,00", "3", "Esente art. 10", "Grazie", "19", "21", "B",
             true,   true,     true,   false,   "E"};
    f.Pg1.Suffisso = "ZZ";
    ASSERT_TRUE(f.Pagina2().CmSalvaImpostazioni());
    const std::vector<std::pair<std::string, std::string>> attese{{"Copie", "3"},
                                                                  {"Bollo", "3000"},
                                                                  {"Importo minino", "160000"},
                                                                  {"BolloE", "1,81"},
                                                                  {"Importo mininoE", "80,00"},
                                                                  {"Fine cura", "1"},
                                                                  {"Decreto", "Esente art. 10"},
                                                                  {"Note", "Grazie"},
                                                                  {"RA", "19"},
                                                                  {"IVA", "21"},
                                                                  {"SufPredef", "B"},
                                                                  {"Valuta clinica", "0"},
                                                                  {"Ultima Valuta", "E"}};
    for (const auto& [chiave, valore] : attese)
        EXPECT_EQ(fatture().readString("Fattura", chiave, "-"), valore) << chiave;
    // The exclusion belongs to the single invoice and is not carried over to the next ones.
    EXPECT_FALSE(fatture().find("Fattura", "EscludiBollo"));
    // Saving also applies the default suffix to the open invoice, replacing the "ZZ" typed before.
    EXPECT_EQ(f.Pg1.Suffisso, "B");

    f.Pg3 = {true, false, true, 2, true, "Sig.", false, true};
    f.Pg1.Automatica = false;
    ASSERT_TRUE(f.Pagina3().CmSalvaImpostazioni());
    // One key holds four flags: the first three values of the page record, then Automatica from
    // the first page. The next document reads the last one back as false.
    EXPECT_EQ(fatture().readString("Fattura", "Impostazioni Testo"), "1 0 1 0");
    EXPECT_EQ(fatture().readString("Fattura", "Tipo Stampa"), "2");
    EXPECT_EQ(fatture().readString("Fattura", "Mostra Sconto"), "1");
    EXPECT_EQ(fatture().readString("Fattura", "Suffisso"), "Sig.");
    EXPECT_EQ(fatture().readString("Fattura", "Stampa Euro"), "0");
    EXPECT_EQ(fatture().readString("Fattura", "Codice Operatore"), "1");

    // The next invoice starts from what was saved.
    auto dopo = nuova();
    EXPECT_EQ(dopo->f->Pg1.Suffisso, "B");
    // nuova passes an empty currency, so the euro here comes from the settings just saved.
    EXPECT_EQ(dopo->f->Valuta, "E");
    EXPECT_FALSE(dopo->f->Pg1.Automatica);
    EXPECT_EQ(dopo->f->Pg3.TipoStampa, 2);

    boxes.boxes.clear();
    dopo->f->Pagina2().CmValutaFatturazione(true);
    EXPECT_TRUE(boxes.hasText("E' stata variata la valuta di fatturazione."));
    EXPECT_EQ(dopo->f->Valuta, "E"); // the open invoice keeps its currency
}

// Hiding the discount makes sense only while prices are hidden. Turning prices on therefore
// disables control 155 and also forces the option back to true, even if it was off.
TEST_F(FatModelloTest, PricesShowTheDiscountOption)
{
    auto d = nuova();
    TFatModello& f = *d->f;
    f.Pg3.StampaPrezzi = false;
    f.Pagina3().CmStampaPrezzi();
    EXPECT_TRUE(f.Abilitato(3, 155));
    f.Pg3.StampaPrezzi = true;
    f.Pg3.MostraSconto = false;
    f.Pagina3().CmStampaPrezzi();
    EXPECT_FALSE(f.Abilitato(3, 155));
    EXPECT_TRUE(f.Pg3.MostraSconto);
}

// 100,00 euro is above the threshold and would normally pay 1,29. The stored duty of 0,00 means it
// was excluded, so the exclusion is set again and the total stays at 100,00. DescrMov finds the
// description to select.
TEST_F(FatModelloTest, AModificationKeepsItsNumberAndStartsWithoutStampDutyWhenItHadNone)
{
    TContabRec rec;
    rec.Numero = "12";
    rec.Suffisso = "ABC";
    rec.Importo = "100,00";
    rec.ImportoTasse = "0,00";
    rec.Valuta = "E";
    rec.DescrMov = "Nota di credito";
    rec.Tipo = 1;
    // No ledger, chart or earlier lines are given: a modified invoice opens from its record alone.
    TFatModello f(nullptr, rec, false, 0, nullptr, {}, {}, {});
    f.SetupWindow();
    EXPECT_EQ(f.Pg1.Suffisso, "ABC");
    EXPECT_EQ(f.Pg1.Descrizioni.Selection, 1);
    EXPECT_TRUE(f.Pg2.EscludiBollo);
    EXPECT_EQ(f.Pg1.Totale, "100,00");
    for (int id : {114, 120, 200, 202, 103, 119, 21324})
        EXPECT_FALSE(f.Abilitato(1, id)) << id;
    EXPECT_FALSE(f.Abilitato(3, 116));
    f.Pagina1().Ricomponi(); // a stored text is never recomposed
    EXPECT_TRUE(f.Testo.empty());
    // [Descr Fatture] was empty: the defaults were written for the next dialogs.
    EXPECT_EQ(fatture().readString("Descr Fatture", "0"), "Fattura");
    EXPECT_EQ(fatture().readString("Descr Fatture", "1"), "Nota di credito");
}

// A screenshot of a page in the test's screenshot folder.
void foto(QWidget& w, const std::string& nome)
{
    // The folder comes from a macro set by the build. It is created if needed, and grab() draws
    // the widget even when it has not been shown.
    const std::filesystem::path cartella = CLINORA_SCREENSHOTS;
    std::filesystem::create_directories(cartella);
    EXPECT_TRUE(w.grab().save(QString::fromStdString((cartella / (nome + ".png")).string()), "PNG"));
}

// The views work on the model by reference, so the test reads each edit in the model and its
// effect back in the widgets.
TEST_F(FatModelloTest, PageViewsForwardTheUsersEdits)
{
    auto d = nuova("");
    TFatModello& f = *d->f;
    TFat_Pg1View pg1(f);
    TFat_Pg2View pg2(f);
    TFat_Pg3View pg3(f);
    pg1.resize(900, 420);
    pg1.show();

    pg1.pulsante(114)->click();
    EXPECT_TRUE(f.Pg1.Manuale);
    EXPECT_FALSE(pg1.pulsante(120)->isEnabled());
    EXPECT_TRUE(pg1.pulsante(114)->isChecked());
    EXPECT_FALSE(pg1.pulsante(200)->isChecked());
    pg1.campo(101)->setFocus();
    // With the old text selected, the first key typed replaces it instead of being added to it.
    pg1.campo(101)->selectAll();
    QTest::keyClicks(pg1.campo(101), "150001");
    EXPECT_EQ(f.Pg1.Importo, "150001");
    // Typing alone updates the total: 150001 is just over the threshold, so 2500 is added.
    EXPECT_EQ(pg1.campo(108)->text(), "152501");
    QTest::keyClicks(pg1.campo(21324), "X"); // refused by the edit's filter
    EXPECT_EQ(f.Valuta, "");
    foto(pg1, "fattura-importo");

    pg2.pulsante(101)->click();
    EXPECT_TRUE(f.Pg2.EscludiBollo);
    // Reloads the page from the model, to show that the exclusion set on the other page has not
    // changed the total yet.
    pg1.mostra();
    EXPECT_EQ(pg1.campo(108)->text(), "152501"); // a manual invoice recomputes when its amount is edited
    // Deletes the last digit and types it again. The amount is 150001 as before, but the edits
    // make the page recompute, now without stamp duty.
    QTest::keyClick(pg1.campo(101), Qt::Key_End);
    QTest::keyClick(pg1.campo(101), Qt::Key_Backspace);
    QTest::keyClicks(pg1.campo(101), "1");
    EXPECT_EQ(pg1.campo(108)->text(), "150001");
    pg3.pulsante(116)->click();
    EXPECT_FALSE(f.Pg3.StampaPrezzi);
    EXPECT_TRUE(pg3.pulsante(155)->isEnabled());
    foto(pg2, "fattura-impostazioni");
    foto(pg3, "fattura-testo");

    TSceltaFatDial scelta;
    SceltaFatDialView dialogo(scelta);
    // The widget is looked up by its object name, the control id as text. The choice is read from
    // the record after accept().
    qobject_cast<QRadioButton*>(dialogo.findChild<QWidget*>("102"))->click();
    dialogo.accept();
    EXPECT_TRUE(scelta.FatturaTutto);
    EXPECT_FALSE(scelta.PrestazioniFatte);
}

// The invoice settings of the folder `make run` prepares: an invoice of 100,00 in euro prints its
// amounts in euro, with today's stamp duty, and no line in lire.
TEST_F(FatModelloTest, InAPreparedPracticeAnInvoiceOf100PrintsInEuroWithNoLireLine)
{
    const clinora::test::TempFolder pronta("clinora-fattura-pronta");
    {
        // The variable is set only for this block, around the run of the preparing program, and is
        // restored before the model is opened.
        const clinora::test::ScopedEnv motore("CLINORA_ENGINE_CONFIG", (pronta / "engine.cfg").string());
        process::Command c;
        c.arguments = {CLINORA_PREPARA, (pronta / "studio").string()};
        process::Process p = process::Process::start(c);
        const auto fine = p.wait(std::chrono::seconds(60));
        // The test stops here if the program has not finished within 60 seconds, or just below if
        // it ends with a code other than 0.
        ASSERT_TRUE(fine);
        ASSERT_EQ(fine->code, 0);
    }
    const auto preparate = profile::IniFile(pronta / "studio" / "ordiva.ini").load();
    ASSERT_TRUE(preparate);
    // Only these two sections are copied into this test's own file, and before the document is
    // opened, because the model loads its settings at that point.
    for (const char* sezione : {"Fattura", "Valuta"})
        for (const auto& [chiave, valore] : preparate->entries(sezione))
            imposta(sezione, chiave, valore);

    auto d = nuova("E");
    TFatModello& f = *d->f;
    EXPECT_EQ(f.Pg2.BolloE, "2,00");
    d->pg1().CmManuale();
    f.Testo = "Visita di controllo\t100,00";
    f.Pg1.Importo = "100,00";
    // ComponiStampa does not work out the duty, so it is taken from the loaded settings: 100,00 +
    // 2,00 = 102,00.
    f.Pg1.Bollo = f.Pg2.BolloE;
    f.Pg1.Totale = "102,00";
    f.Pg1.Data = "10/02/2026";
    f.Pg1.Numero = "1";
    f.ComponiStampa();
    EXPECT_NE(std::find(f.RigheTitolo.begin(), f.RigheTitolo.end(), "Descrizione\tPrezzo €"),
              f.RigheTitolo.end());
    // The totals close the body, so the last four lines are the three amounts and the final blank.
    // A line in lire would push "Importo" out of this range.
    const Righe totali(f.RigheCorpo.end() - 4, f.RigheCorpo.end());
    EXPECT_EQ(totali, (Righe{"Importo\t100,00", "Bollo\t2,00", "Importo Totale\t102,00", ""}));
    for (const std::string& r : f.RigheCorpo)
        EXPECT_EQ(r.find("Lire"), std::string::npos) << r;
}

} // namespace
} // namespace clinora::accounting::test
