// The invoice dialog over a settings file and a fixture ledger: first-run settings, the enabled buttons,
// the checks in their order, OK writing invoice and payment together (or neither), the money summary and
// the invoiced total only after a save, printing one job per copy with the wait between them and a new
// invoice stored before its first copy, the discount dialog's currency guard, and the entry.
#include "accounting/FatDialog.h"

#include "accounting/FatPagine.h"
#include "accounting/PrevPrintout.h"
#include "accounting/views/FatDialogView.h"
#include "core/AcctEntries.h"
#include "core/AnStruct.h"
#include "core/CodiciRec.h"
#include "core/DatabaseCartelle.h"
#include "core/FatturaCartella.h"
#include "core/Globali.h"
#include "core/Pagamenti.h"
#include "core/tests/ArchivioFixture.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

// C linkage puts no parameter types in the symbol, so this declaration has to be kept equal to the
// entry's definition by hand.
extern "C" int32_t Fattura(const ClAcctRichiestaFattura*);

namespace clinora::accounting::test {
namespace {

using core::TContabRec;
using core::TContabRecAn;

// Gives each test an open folder, a ledger over it and the global price and patient records the
// dialog works from. proposta() opens a dialog as proposed, nuova() makes it a manual invoice,
// movimenti() reads the ledger back, and cartella() swaps in the posting that also updates the
// folder's row. The dialog receives pointers to ledger, rec, fatturato and registrato, so these
// members have to outlive it.
class FatDialogTest : public core::test::ArchivioFixture
{
protected:
    // The order matters: the base fixture comes first, then the folder is opened, and only then
    // can the ledger bind to its cursor and buffer. The two globals are made anew for each test,
    // so advances or discounts left by one test do not reach the next.
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        creaEApri("ROSSI");
        ledger.SetDB(&a(0).CursoreContab, &a(0).BufferContab, 1, 0, db_);
        core::_PrezziStruct = std::make_unique<core::TPrezziStruct>(0, 0);
        core::_AnStruct = std::make_unique<core::TAnStruct>();
        core::_AnStruct->Cognome = "Rossi";
        core::_AnStruct->Nome = "Mario";
    }
    // The dialog goes first, while the ledger it points to and the global records still exist; the
    // base fixture closes last.
    void TearDown() override
    {
        dialogo.reset();
        core::_PrezziStruct.reset();
        core::_AnStruct.reset();
        ArchivioFixture::TearDown();
    }
    profile::IniFile fatture() const { return profile::IniFile(studio() / "ordiva.ini"); }
    // ASSERT_TRUE needs a void function and leaves this helper alone: after a failed write the
    // calling test is marked as failed but goes on running.
    void imposta(const std::string& sezione, const std::string& chiave, const std::string& valore)
    {
        ASSERT_TRUE(fatture().writeString(sezione, chiave, valore));
    }
    // A new invoice of the folder in `valuta`, opened as the dialog proposes it.
    TFatDialog& proposta(const std::string& valuta, bool stampante = true)
    {
        // A save writes the stored row's Auto back into rec, so rec is emptied here; otherwise a
        // second dialog in the same test would start from the row of the first.
        rec = TContabRec{};
        rec.Valuta = valuta;
        TFatDialog::Richiesta r;
        r.db = &ledger;
        r.rec = &rec;
        r.nuovo = true;
        r.fatturato = &fatturato;
        r.haStampante = stampante;
        r.incassoRegistrato = &registrato;
        // The posting is handed over at this point. A test that wants cartella()'s posting, or a
        // wrapper of its own, has to set registra before it calls proposta() or nuova().
        r.registra = registra;
        // Replacing the pointer destroys the previous dialog, so a reference returned by an
        // earlier call is dead from here on, along with the model and pages reached through it.
        dialogo = std::make_unique<TFatDialog>(std::move(r));
        dialogo->SetupWindow();
        return *dialogo;
    }
    // The same made manual, with taxable amount `importo` and a text.
    TFatDialog& nuova(const std::string& valuta, const std::string& importo, bool iva = false,
                      bool stampante = true)
    {
        // The fields are set directly, past the controls, so EvImporto(true) has to follow ConIva
        // and Importo to have the page work on the new values. A test that changes a tax flag
        // later, as with ConRA, calls it again.
        TFatModello& f = proposta(valuta, stampante).Modello();
        f.Pagina1().CmManuale();
        f.Pg1.ConIva = iva;
        f.Pg1.Importo = importo;
        f.Pagina1().EvImporto(true);
        f.Testo = "Prestazioni odontoiatriche";
        return *dialogo;
    }
    // Reads the ledger from the start in its own order, which the tests rely on when they take
    // m[0] as the invoice and m[1] as its payment. It moves the ledger's cursor, so a test that
    // needs a given row current has to position it afterwards.
    std::vector<TContabRec> movimenti()
    {
        std::vector<TContabRec> v;
        EXPECT_TRUE(ledger.Cerca());
        TContabRec m;
        while (ledger.IsCliente(&m))
            v.push_back(m);
        return v;
    }

    // The posting as the account view gives it, over the ledger and the folder's row 1/0 (written by
    // SetUp with advances 5) that `cartella()` binds.
    core::DatabaseCartelle& cartella()
    {
        riga(*a(0).CursoreCartelle, {{1, std::int64_t{1}}, {2, std::int64_t{0}}, {7, 5.0}});
        cartelle.SetDB(&a(0).CursoreCartelle, &a(0).BufferCartelle);
        EXPECT_TRUE(cartelle.Cerca(1));
        // The account is put together at each posting, so it takes the price record that is global
        // at that moment. Passing &cartelle lets the advances go to the folder's row within the
        // posting; Cambiato then stays false, while the dialog's own posting over the ledger alone
        // leaves it true. The counter tells a posting that was tried and failed from one never
        // reached.
        registra = [this](const core::FatturaDaRegistrare& f) {
            ++registrazioni;
            core::ContoCartella c{ledger, &cartelle, *core::_PrezziStruct, 0};
            return core::RegistraFattura(c, f);
        };
        return cartelle;
    }
    // The advances as the folder's row holds them.
    double accontiSulDisco()
    {
        // Loads into a record of its own, so that the advances in the global record are not
        // overwritten and memory and disk can be compared separately.
        core::TPrezziStruct p(0, 0);
        EXPECT_TRUE(cartelle.Carica(nullptr, nullptr, &p, 0));
        return p.Acconti;
    }

    core::DatabaseContab ledger;
    core::DatabaseCartelle cartelle;
    TFatDialog::Registra registra; // empty: the dialog's own, over the ledger alone
    int registrazioni = 0;
    TContabRec rec;
    double fatturato = 0;
    int registrato = 0;
    std::unique_ptr<TFatDialog> dialogo;
    clinora::test::RecordingUi boxes;
    // Answers false whenever a TSceltaFatDial is run, so no test stops to wait for a user's
    // choice.
    ui::ScopedDialog<TSceltaFatDial> scelta{[](TSceltaFatDial&) { return false; }};
};

TEST_F(FatDialogTest, FirstRunWritesTheDescriptionsAndTheButtonsFollowFolderAndPrinter)
{
    TFatDialog& d = nuova("", "100000");
    EXPECT_EQ(fatture().readString("Descr Fatture", "0"), "Fattura");
    EXPECT_EQ(fatture().readString("Descr Fatture", "1"), "Nota di credito");
    EXPECT_EQ(fatture().readString("Fattura Acconto", "0"), "ACCONTO PER PRESTAZIONE ODONTOIATRICA");
    EXPECT_EQ(d.Caption(), "Fatturazione");
    EXPECT_TRUE(d.Abilitato(TFatDialog::kOk));
    EXPECT_TRUE(d.Abilitato(TFatDialog::kStampa));

    // A key gap ends the lists.
    ASSERT_TRUE(fatture().removeSection("Descr Fatture"));
    // The section is removed first because the first dialog filled keys 0 and 1, which would leave
    // no gap. With keys 0 and 2, reading stops at the missing 1 and "Ricevuta" is not listed. In
    // "Fattura Acconto" key 0 is still there from the first run, so the added key 2 is cut off and
    // one entry remains.
    imposta("Descr Fatture", "0", "Fattura");
    imposta("Descr Fatture", "2", "Ricevuta");
    imposta("Fattura Acconto", "2", "Acconto impianto");
    TFatDialog& senza = nuova("", "100000", false, false);
    EXPECT_EQ(senza.Modello().Pg1.Descrizioni.Strings, std::vector<std::string>{"Fattura"});
    EXPECT_EQ(senza.Modello().Pg1.DizioniAcconto.Strings.size(), 1u);
    EXPECT_FALSE(senza.Abilitato(TFatDialog::kStampa));
    EXPECT_FALSE(senza.Abilitato(TFatDialog::kAnteprima));
    int stampe = 0;
    senza.StampaCopia = [&](gdi::Printout&) {
        ++stampe;
        return gdi::PrintResult{true, 1, ""};
    };
    EXPECT_FALSE(senza.CmStampa());
    EXPECT_EQ(stampe, 0);
}

TEST_F(FatDialogTest, ChecksInTheirOrder)
{
    struct Caso
    {
        const char* nome;
        std::string data, numero, testo;
        int descrizione;
        std::string importo;
        const char* box; // null: valid
    };
    // Several rows break more than one rule, and the expected box shows which check comes first.
    // The first row has a bad date, no number and no text, and the date is reported; with an empty
    // date the same row gets as far as the number. Description 1 is the credit note, which accepts
    // 0 and negative amounts, while an invoice needs more than 0.
    const std::vector<Caso> casi{
        {"bad date first", "31/02/2004", "", "", 0, "100", "Data non valida"},
        {"empty date passes", "", "", "", 0, "100", "Introdurre il numero di fattura"},
        {"no number", "05/01/2004", "", "x", 0, "100", "Introdurre il numero di fattura"},
        {"no text", "05/01/2004", "7", "", 0, "100", "Introdurre il testo"},
        {"positive credit note", "05/01/2004", "7", "x", 1, "100",
         "La nota di credito deve essere emessa con importo negativo"},
        {"credit note of 0", "05/01/2004", "7", "x", 1, "0", nullptr},
        {"negative credit note", "", "7", "x", 1, "-100", nullptr},
        {"invoice", "05/01/2004", "7", "x", 0, "100", nullptr},
        {"invoice of 0", "05/01/2004", "7", "x", 0, "0", "Nessun importo da fatturare"},
        {"invoice of nothing typed", "05/01/2004", "7", "x", 0, "", "Nessun importo da fatturare"},
        {"negative invoice", "05/01/2004", "7", "x", 0, "-100", "Nessun importo da fatturare"},
    };
    for (const Caso& c : casi) {
        TFatDialog& d = nuova("", "0");
        TFatModello& f = d.Modello();
        f.Pg1.Data = c.data;
        f.Pg1.Numero = c.numero;
        f.Testo = c.testo;
        f.Pg1.Descrizioni.Selection = c.descrizione;
        f.Pg1.Descrizioni.SelectionText = f.Pg1.Descrizioni.Strings[static_cast<std::size_t>(c.descrizione)];
        f.Pg1.Importo = c.importo;
        // Boxes pile up over the whole loop, so each case is measured against the count just
        // before Valida(): one more for a refusal, none for a valid invoice.
        const std::size_t prima = boxes.boxes.size();
        EXPECT_EQ(d.Valida(), c.box == nullptr) << c.nome;
        if (c.box) {
            ASSERT_EQ(boxes.boxes.size(), prima + 1) << c.nome;
            const ui::Box& b = boxes.boxes.back();
            EXPECT_NE((b.caption + " " + b.text).find(c.box), std::string::npos) << c.nome;
        } else {
            EXPECT_EQ(boxes.boxes.size(), prima) << c.nome;
        }
    }
    // An empty text is refused before anything is written.
    TFatDialog& d = nuova("", "100000");
    d.Modello().Testo.clear();
    EXPECT_FALSE(d.CanClose());
    EXPECT_TRUE(movimenti().empty());
}

// After an advance invoice that covers what has matured, a new invoice opens on the balance, which is
// negative: OK, print and the payment with it store nothing; only a credit note, chosen as such, goes.
TEST_F(FatDialogTest, ABalanceOfNothingOrLessIsRefusedUnlessItIsAChosenCreditNote)
{
    // Nothing is entered as done and 100 is already invoiced and held as an advance, so the
    // proposed balance is -100. The document keeps its first description, an invoice, and it is
    // this that makes the negative amount unacceptable.
    core::_PrezziStruct->Valuta = "E";
    core::_PrezziStruct->Acconti = 100;
    fatturato = 100;
    TFatModello& f = proposta("E").Modello();
    ASSERT_TRUE(f.Pg1.Saldo);
    ASSERT_DOUBLE_EQ(dbkit::atolE(f.Pg1.Importo), -100);
    f.Testo = "Saldo prestazioni";
    f.Pg1.RegIncasso = true;
    int stampe = 0;
    // The print dialog is made to agree to one copy, so that a false from CmStampa() cannot come
    // from a cancelled dialog. The two boxes expected below are one from CanClose() and one from
    // CmStampa().
    dialogo->DialogoStampa = [](int) { return std::optional<int>(1); };
    dialogo->StampaCopia = [&](gdi::Printout&) {
        ++stampe;
        return gdi::PrintResult{true, 1, ""};
    };
    boxes.boxes.clear();
    EXPECT_FALSE(dialogo->CanClose());
    EXPECT_FALSE(dialogo->CmStampa());
    EXPECT_EQ(stampe, 0);
    EXPECT_TRUE(movimenti().empty());
    EXPECT_EQ(registrato, 0);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, TFatDialog::kNessunImporto);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 100);

    // Choosing the second description turns the same -100 into an acceptable credit note. Payment
    // registration is switched off as well, so one row is expected rather than two.
    f.Pg1.Descrizioni.Select(1);
    ASSERT_EQ(f.Pg1.Descrizioni.SelectionText, "Nota di credito");
    f.Pg1.RegIncasso = false;
    EXPECT_TRUE(dialogo->CanClose());
    const std::vector<TContabRec> m = movimenti();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].DescrMov, "Nota di credito");
    EXPECT_DOUBLE_EQ(dbkit::atolE(m[0].Importo), -100);
}

TEST_F(FatDialogTest, OkWithThePaymentWritesBothRowsAndCountsTheAdvanceInTheFoldersCurrency)
{
    // A lire folder invoiced in euro.
    core::_PrezziStruct->Valuta = "";
    core::_PrezziStruct->Acconti = 1000;
    // These two settings make the dialog take the last currency used, euro, although both the
    // folder and the record passed in are in lire.
    imposta("Fattura", "Valuta clinica", "0");
    imposta("Fattura", "Ultima Valuta", "E");
    TFatDialog& d = nuova("", "100,00", true);
    TFatModello& f = d.Modello();
    ASSERT_EQ(f.Valuta, "E");
    f.Pg1.ConRA = true;
    f.Pagina1().EvImporto(true);
    f.Pg1.RegIncasso = true;
    const std::string numero = f.Pg1.Numero;
    ASSERT_TRUE(d.CanClose());

    const std::vector<TContabRec> m = movimenti();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].Tipo, core::DatabaseContab::Fattura);
    EXPECT_EQ(m[0].Importo, "100,00");
    EXPECT_DOUBLE_EQ(m[0].ImportoIva, -20); // the withholding
    EXPECT_DOUBLE_EQ(m[0].ImportoRA, 20);   // the VAT
    EXPECT_EQ(m[0].Pagato, 1);
    EXPECT_EQ(m[0].Valuta, "E");
    EXPECT_EQ(m[1].Tipo, core::DatabaseContab::Pagamento);
    EXPECT_EQ(m[1].Numero, numero);
    EXPECT_EQ(m[1].Data, m[0].Data);
    EXPECT_DOUBLE_EQ(m[1].ImportoIva, -20);
    EXPECT_DOUBLE_EQ(m[1].ImportoRA, 20);
    EXPECT_EQ(m[1].Conto, "R3");
    EXPECT_EQ(m[1].Descrizione, "Fattura n. " + numero + " del " + m[0].Data);
    EXPECT_EQ(registrato, 1);
    // At the fixed rate of 1936.27 lire to the euro, 100,00 euro are 193627 lire, added to the
    // 1000 already there. VAT of 20 and withholding of -20 cancel out, so the sum paid is 100 as
    // well.
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 1000 + 193627);
    EXPECT_TRUE(core::_PrezziStruct->Cambiato);
    EXPECT_EQ(fatture().readString("Intest", "Fattura", fatture().readString("intest", "Fattura")), numero);
    EXPECT_EQ(rec.Auto, m[0].Auto);
    EXPECT_EQ(fatture().readString("Fattura", "Registra incasso"), "1");
    EXPECT_EQ(fatture().readString("Quote operatori", "Fattura"), "0");
}

// A write of the posting refused by the engine (another workstation holds the folder's row where the
// advances go, after invoice and payment were written): neither row is stored, one box tells it with
// the engine's report, the dialog stays open and nothing is counted.
TEST_F(FatDialogTest, AFailedPaymentSaveSavesNeitherAndKeepsTheDialogOpen)
{
    core::_PrezziStruct->Acconti = 5;
    fatturato = 7;
    cartella();
    // The folder's row is held from a second place before the dialog opens. The posting can then
    // write invoice and payment but fails on the advances, its last write, which shows that the
    // two earlier rows are taken back.
    RigaPresa presa = rigaPresaAltrove("ROSSI", &core::TCursori::CursoreCartelle);
    ASSERT_TRUE(presa.presa);

    TFatDialog& d = nuova("", "100000");
    d.Modello().Pg1.RegIncasso = true;
    boxes.boxes.clear();
    EXPECT_FALSE(d.CanClose());
    EXPECT_EQ(registrazioni, 1);
    EXPECT_TRUE(movimenti().empty());
    ASSERT_EQ(boxes.boxes.size(), 1u); // the data layer shows none of its own
    const ui::Box& b = boxes.boxes.front();
    EXPECT_EQ(b.text.rfind("Impossibile salvare la fattura e il suo incasso: nulla è stato registrato", 0),
              0u);
    // The text has to be longer than the fixed message, because the engine's own report is
    // appended to it.
    EXPECT_GT(b.text.size(), std::string(core::kFatturaEIncassoNonSalvati).size()) << b.text;
    EXPECT_EQ(b.caption, "Fatturazione");
    EXPECT_EQ(b.icon, ui::Icon::Error);
    EXPECT_EQ(registrato, 0);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 5);
    EXPECT_FALSE(core::_PrezziStruct->Cambiato);
    EXPECT_DOUBLE_EQ(fatturato, 7);
    // Auto has to be still 0 after the failure: the next OK must insert a new invoice, not look
    // for a row that was taken back.
    EXPECT_EQ(d.Modello().Rec.Auto, 0u);
    EXPECT_DOUBLE_EQ(accontiSulDisco(), 5);

    // The next OK, the row free again, stores both and the advances on the folder's row.
    ASSERT_TRUE(presa.libera());
    EXPECT_TRUE(d.CanClose());
    EXPECT_EQ(movimenti().size(), 2u);
    EXPECT_EQ(registrato, 1);
    // The 5 of the folder's row plus the 100000 just paid, once: the failed attempt has added
    // nothing.
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Acconti, 100005);
    EXPECT_DOUBLE_EQ(accontiSulDisco(), 100005);
    EXPECT_FALSE(core::_PrezziStruct->Cambiato); // the folder's row holds them already
}

// Another workstation stores the number between the dialog's look and the posting: the posting finds
// it in the ledger under its write lock and stores nothing; the box is the numbering's, with the next
// number proposed, and the next OK stores the invoice under that number.
TEST_F(FatDialogTest, ANumberTakenJustBeforeThePostingIsRefusedInsideIt)
{
    cartella();
    // The folder's posting is kept aside before registra is replaced, since the wrapper below has
    // to call it. Both steps come before nuova(), which hands registra to the dialog.
    const TFatDialog::Registra dellaCartella = registra;
    bool altrove = false;
    registra = [&](const core::FatturaDaRegistrare& f) {
        if (!altrove) { // the other workstation's invoice, same sequence and number
            altrove = true;
            // The rival row is a copy of the very invoice being posted, so sequence and number
            // surely coincide. Auto is set to 0 to have it stored as a row of its own.
            TContabRec sua = f.fattura;
            sua.Auto = 0;
            EXPECT_TRUE(ledger.Salva(&sua, true));
        }
        return dellaCartella(f);
    };
    TFatDialog& d = nuova("", "100000");
    TFatModello& f = d.Modello();
    f.Pg1.RegIncasso = true;
    const std::string numero = f.Pg1.Numero;
    boxes.boxes.clear();
    EXPECT_FALSE(d.CanClose());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Attenzione");
    EXPECT_EQ(boxes.boxes[0].icon, ui::Icon::Warning);
    EXPECT_NE(boxes.boxes[0].text.find("Il numero " + numero + " è già stato usato"), std::string::npos)
        << boxes.boxes[0].text;
    EXPECT_EQ(movimenti().size(), 1u); // the other workstation's alone
    EXPECT_EQ(registrato, 0);
    EXPECT_DOUBLE_EQ(accontiSulDisco(), 5);
    // The proposal is one past the number taken. The second OK uses it, so the ledger ends with
    // three rows: the other workstation's invoice, this one and its payment.
    const std::string proposto = std::to_string(std::stol(numero) + 1);
    EXPECT_EQ(f.Pg1.Numero, proposto);

    EXPECT_TRUE(d.CanClose());
    const std::vector<TContabRec> m = movimenti();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[1].Numero, proposto);
    EXPECT_EQ(m[2].Tipo, core::DatabaseContab::Pagamento);
    EXPECT_EQ(fatture().readString("intest", "Fattura"), proposto);
}

TEST_F(FatDialogTest, ThePaymentsAccountAndDescription)
{
    TContabRec fattura;
    fattura.Numero = "123456789012345";
    fattura.Data = "05/01/2004";
    fattura.Suffisso = "ABC";
    fattura.ImportoRA = 0;
    const std::string lunga = "Fattura per prestazioni odontoiatriche";
    TContabRec p = TFatDialog::MovimentoIncasso(fattura, lunga, "01", "");
    EXPECT_EQ(p.Conto, "R1");
    EXPECT_EQ(p.Dottore, "01");
    EXPECT_EQ(p.BancaDiGiro, -1);
    // The description holds 40 characters. The tail " n. 123456789012345/A" takes 21, with the
    // suffix cut to its first letter and the date left out, so the title keeps 19: "Fattura per
    // prestaz". With a short title and number, as further down, the date fits.
    EXPECT_EQ(p.Descrizione, "Fattura per prestaz n. 123456789012345/A");
    EXPECT_EQ(core::Caratteri(p.Descrizione), 40u);
    fattura.ImportoRA = 10;
    fattura.Suffisso.clear();
    fattura.Numero = "3";
    p = TFatDialog::MovimentoIncasso(fattura, "Fattura", "01", "");
    EXPECT_EQ(p.Conto, "R3");
    EXPECT_EQ(p.Descrizione, "Fattura n. 3 del 05/01/2004");
    // An account passed in wins over the choice by VAT, which gives R3 when ImportoRA is not 0 and
    // R1 when it is.
    EXPECT_EQ(TFatDialog::MovimentoIncasso(fattura, "Fattura", "01", "C7").Conto, "C7");
}

TEST_F(FatDialogTest, ThreeCopiesMakeThreeJobsAndTwoWaitsAfterTheNewInvoiceIsStored)
{
    // The delay is written before the dialog is made. Attendi is replaced below, so the 250 ms are
    // noted and not really waited.
    writeSettings("[Rete]\nAttiva=0\n[Printer]\nDelay=250\n");
    TFatDialog& d = nuova("", "100000");
    d.Modello().Pg1.RegIncasso = false;
    std::vector<std::string> passi;
    d.DialogoStampa = [&](int copie) -> std::optional<int> {
        passi.push_back("dialogo " + std::to_string(copie));
        return 3;
    };
    d.StampaCopia = [&](gdi::Printout&) {
        passi.push_back("copia, righe " + std::to_string(movimenti().size()));
        return gdi::PrintResult{true, 1, ""};
    };
    d.Attendi = [&](int ms) { passi.push_back("attesa " + std::to_string(ms)); };
    EXPECT_TRUE(d.CmStampa());
    // The dialog proposes 2 copies and 3 are answered. One row is already in the ledger at the
    // first copy and still one at the third, so the invoice is stored once, ahead of the printing.
    // Waits fall between copies, with none after the last.
    EXPECT_EQ(passi, (std::vector<std::string>{"dialogo 2", "copia, righe 1", "attesa 250", "copia, righe 1",
                                               "attesa 250", "copia, righe 1"}));

    // A cancelled print dialog prints and stores nothing.
    TFatDialog& annullata = nuova("", "100000");
    annullata.DialogoStampa = [](int) { return std::nullopt; };
    EXPECT_FALSE(annullata.CmStampa());
    EXPECT_EQ(movimenti().size(), 1u);
}

TEST_F(FatDialogTest, TheDiscountGuardComparesWithTheFoldersSummary)
{
    core::_PrezziStruct->Valuta = "";
    core::_PrezziStruct->Preventivo = 1000000;
    int aperti = 0;
    ui::ScopedDialog<TScontoDialog> sconto{[&](TScontoDialog& s) {
        ++aperti;
        s.Sconto = "10";
        s.ScontoImporto = "50000";
        // 10% off 1.000.000 leaves 900.000, and the fixed discount of 50.000 is then taken from
        // that, giving 850.000. The percentage comes first; the other way round would give
        // 855.000.
        EXPECT_EQ(s.PrezzoApplicato(), "850.000");
        return s.CanClose();
    }};
    // The copy is converted to the invoice's euro, the folder's summary is not.
    imposta("Fattura", "Valuta clinica", "0");
    imposta("Fattura", "Ultima Valuta", "E");
    TFatDialog& euro = nuova("", "100,00");
    euro.CmVariaPreventivo();
    EXPECT_EQ(aperti, 0);
    EXPECT_TRUE(boxes.hasText("La valuta del preventivo è diversa da quella della fatturazione."));

    // With the clinic's currency in force the invoice is in lire like the folder's summary, so the
    // guard lets the discount dialog open. The discount then has to reach both the global record
    // and the dialog's own copy.
    imposta("Fattura", "Valuta clinica", "1");
    TFatDialog& lire = nuova("", "100000");
    lire.CmVariaPreventivo();
    EXPECT_EQ(aperti, 1);
    EXPECT_EQ(core::_PrezziStruct->Sconto, 10);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->ScontoImporto, 50000);
    EXPECT_TRUE(core::_PrezziStruct->Cambiato);
    EXPECT_DOUBLE_EQ(lire.Modello().PrezziCopia.PrezzoFinale(), 850000);
}

TEST_F(FatDialogTest, TheEntryRunsTheDialogAndGivesBackTheSavedInvoice)
{
    imposta("Fattura", "Valuta clinica", "0");
    imposta("Fattura", "Ultima Valuta", "E");
    core::_PrezziStruct->Valuta = "";
    // 387254 lire at 1936.27 to the euro are exactly 200,00. Work done equals the whole estimate,
    // so the full amount is proposed.
    core::_PrezziStruct->Preventivo = 387254;
    core::_PrezziStruct->CureFatte = 387254;
    ui::ScopedDialog<TFatDialog> vista{[](TFatDialog& d) {
        EXPECT_EQ(d.Modello().Pg1.Importo, "200,00"); // the lire folder's amount proposed in euro
        EXPECT_FALSE(d.Abilitato(TFatDialog::kStampa));
        d.Modello().Testo = "Prestazioni";
        d.Modello().Pg1.RegIncasso = false;
        return d.CanClose();
    }};
    ClAcctMovimento m{};
    double totale = 0;
    int32_t incasso = 0;
    ClAcctIntestatario h{};
    // The global patient record has another surname, so finding this one in the stored row proves
    // that the holder given in the request prevails.
    std::strcpy(h.Cognome, "Bianchi");
    ClAcctRichiestaFattura r{};
    r.conto = &ledger;
    r.movimento = &m;
    r.nuovo = 1;
    r.fatturato = &totale;
    r.incassoRegistrato = &incasso;
    r.intestatario = &h;
    // The caller's posting, with its context.
    struct Contesto
    {
        core::DatabaseContab* libro;
        int chiamate = 0;
    } contesto{&ledger};
    // The lambda captures nothing, as it must to become a plain function pointer; ledger and call
    // counter reach it through the context pointer. With no folder given, the posting works on the
    // ledger alone.
    r.registra = [](void* c, const ClAcctFatturaDaRegistrare* f, ClAcctEsitoFattura* e) {
        auto* x = static_cast<Contesto*>(c);
        ++x->chiamate;
        core::TPrezziStruct prezzi;
        core::ContoCartella conto{*x->libro, nullptr, prezzi, 0};
        *e = core::RegistraFattura(conto, *f);
    };
    r.contesto = &contesto;
    ASSERT_EQ(Fattura(&r), 1);
    EXPECT_EQ(contesto.chiamate, 1);
    EXPECT_EQ(std::string(m.Importo), "200,00");
    EXPECT_EQ(std::string(m.Valuta), "E");
    EXPECT_EQ(m.Tipo, 1);
    EXPECT_EQ(incasso, 0);
    EXPECT_EQ(fatture().readString("Fattura", "Registra incasso"), "0");
    TContabRecAn an;
    TContabRec salvato;
    ASSERT_TRUE(ledger.Posiziona(m.Auto, &salvato, nullptr, &an));
    EXPECT_EQ(an.Cognome, "Bianchi");

    // A closed folder: OK disabled, the dialog still opens.
    const std::string numero = m.Numero, intestazione = m.Intestazione;
    ASSERT_FALSE(intestazione.empty());
    ui::ScopedDialog<TFatDialog> chiusa{[&](TFatDialog& d) {
        EXPECT_FALSE(d.Abilitato(TFatDialog::kOk));
        EXPECT_EQ(d.Modello().Pg1.Numero, numero);
        EXPECT_EQ(d.Modello().IntestazioneCorrente, intestazione);
        EXPECT_EQ(d.Modello().Pg1.Importo, "200,00");
        EXPECT_EQ(d.Caption(), "Fatturazione - Modifica");
        EXPECT_EQ(d.Modello().Testo, "Prestazioni");
        return false;
    }};
    // For an existing invoice the ledger has to stand on its row before the entry is called, hence
    // the Posiziona() below. The dialog is then closed without OK, and the entry returns 0.
    r.nuovo = 0;
    r.cartellaChiusa = 1;
    ASSERT_TRUE(ledger.Posiziona(m.Auto, nullptr));
    EXPECT_EQ(Fattura(&r), 0);
}

TEST_F(FatDialogTest, TheWindowShowsTheFivePagesAndKeepsTheirRecords)
{
    TFatDialog& d = nuova("", "100000", false, false);
    d.Modello().Testo.clear();
    FatDialogView w(d);
    w.show();
    QTabWidget* schede = w.schede();
    ASSERT_EQ(schede->count(), 5);
    EXPECT_EQ(schede->tabText(3), "Intestazione fiscale");
    EXPECT_EQ(schede->tabText(4), "Intestatario");
    EXPECT_FALSE(w.findChild<QPushButton*>("107")->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>("110")->isEnabled());
    EXPECT_TRUE(w.findChild<QPushButton*>("1")->isEnabled());

    QTest::keyClicks(w.findChild<QPlainTextEdit*>("105"), "Igiene orale");
    EXPECT_EQ(d.Modello().Testo, "Igiene orale");
    schede->setCurrentIndex(4);
    // Control names repeat between window and pages: "107" is a button in the window and a line
    // edit on this page. The search therefore starts from the page's own widget.
    auto* cognome = schede->widget(4)->findChild<QLineEdit*>("101");
    QTest::keyClicks(cognome, "Bianchi");
    QTest::keyClicks(schede->widget(4)->findChild<QLineEdit*>("107"), "20x100");
    schede->setCurrentIndex(0);
    EXPECT_EQ(d.Modello().Intestatario.Cognome, "Bianchi");
    // The typed "20x100" has lost its letter: the postcode field keeps the digits alone.
    EXPECT_EQ(d.Modello().Intestatario.CAP, "20100");
    EXPECT_EQ(w.findChild<QPlainTextEdit*>("105")->toPlainText(), "Igiene orale");
    std::filesystem::create_directories(CLINORA_SCREENSHOTS);
    EXPECT_TRUE(w.grab().save(QString(CLINORA_SCREENSHOTS) + "/dialog10.png"));

    {
        // The scripted font choice lives in this block alone. After it the recording one answers
        // again, which the export below needs for its queued file.
        ui::ScriptedUi fonti;
        ui::FontRecord scelto;
        scelto.face = "DejaVu Serif";
        scelto.points = 12;
        fonti.queueFont(scelto);
        w.findChild<QPushButton*>("402")->click();
        EXPECT_EQ(d.Carattere.fontInPunti().faceName, "DejaVu Serif");
        EXPECT_EQ(w.findChild<QLabel*>("403")->font().pointSize(), 12);
    }

    // The export writes the lines last composed.
    const std::filesystem::path esportato = studio() / "fattura.txt";
    boxes.files.push_back(esportato);
    d.Modello().RigheCorpo = {"Igiene\t100.000"};
    w.findChild<QPushButton*>("103")->click();
    EXPECT_EQ(clinora::test::readFile(esportato), "Campo Descrizione,Campo prezzo\r\nIgiene,100000\r\n");

    d.Modello().Pg1.RegIncasso = false;
    w.accept();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    TContabRecAn an;
    TContabRec salvato;
    ASSERT_TRUE(ledger.Posiziona(rec.Auto, &salvato, nullptr, &an));
    EXPECT_EQ(an.Cognome, "Bianchi");
}

TEST_F(FatDialogTest, AnotherHeaderNumbersANewInvoiceFromItsOwnSequenceAndAPreviewStoresNothing)
{
    imposta("Intestazioni", "intest", "1");
    imposta("Intestazioni", "Sede2", "1");
    // The sequence stores the last number used, so 41 proposes 42. The first header has no number
    // stored and starts at 1.
    imposta("Sede2", "Fattura", "41");
    TFatDialog& d = nuova("", "100000");
    TFatModello& f = d.Modello();
    ASSERT_EQ(f.Intestazioni.Strings, (std::vector<std::string>{"intest", "Sede2"}));
    EXPECT_EQ(f.Pg1.Numero, "1");
    // Select() changes the list's selection; EvSceltaIntestazione() then acts on it, making the
    // header current and taking the number from its sequence.
    f.Intestazioni.Select(1);
    d.EvSceltaIntestazione();
    EXPECT_EQ(f.Pg1.Numero, "42");
    EXPECT_EQ(f.IntestazioneCorrente, "Sede2");

    int anteprime = 0;
    d.Anteprima = [&](gdi::Printout& p, gdi::Size&, gdi::Size&) {
        ++anteprime;
        // The cast to a reference throws if the printout is of another type. The printout also has
        // to carry the dialog's own window.
        EXPECT_EQ(dynamic_cast<TPrevPrintout&>(p).finestra().widget, d.owner().widget);
    };
    d.CmAnteprima();
    EXPECT_EQ(anteprime, 1);
    EXPECT_TRUE(movimenti().empty()); // a preview stores nothing
    f.Testo.clear();
    d.CmAnteprima(); // refused by the checks
    EXPECT_EQ(anteprime, 1);
}

} // namespace
} // namespace clinora::accounting::test
