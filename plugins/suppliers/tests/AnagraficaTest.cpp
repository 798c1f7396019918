/*
 * Exercises the supplier card end to end: new codes, storing, editing, deleting, the SMS, the mail
 * link and the search. Suppliers and ledger rows are written straight into the archive tables,
 * then a TClFornMain window is opened on them and driven through its Anagrafica and Libro parts.
 * The results are read back through fresh cursors, so a check sees what was stored and not just
 * what the window shows. Boxes and dialogs are answered by a script, and each expected answer has
 * to be queued before the call that asks for it.
 */
#include "plugins/suppliers/AnagraficaDlg.h"
#include "plugins/suppliers/tests/Fornitori.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/ProgrammaSms.h"
#include "tests/support/Wait.h"

#include <sys/stat.h>

using namespace clinora;
using namespace clinora::suppliers;
using namespace clinora::suppliers::test;
using clinora::test::ExpectedBox;

namespace {

// The window is declared after the scripted ui, so it is destroyed first, while the ui it may
// still talk to exists.
class Anagrafica : public Fornitori
{
protected:
    ui::ScriptedUi ui;
    std::unique_ptr<TClFornMain> f;

    // Rows a test wants in view from the start are written before this call. The period begins on
    // 1 January 2026, which is why 2025 rows count as older ones below. A failed assertion here
    // leaves only this helper, not the calling test.
    void apri(int archivio = 0)
    {
        f = std::make_unique<TClFornMain>(ambiente());
        f->ImpostaPeriodo(d(1, 1, 2026));
        f->ScegliArchivio(archivio);
        ASSERT_TRUE(f->Libro.AnOpen());
    }

    // The code of the registry row named `cognome` (0 when none).
    int codiceDi(const std::string& cognome, const std::string& nome = "FORN.db")
    {
        // A cursor of its own on the named archive, independent of the window, so a value typed
        // but not yet stored is not found.
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(sessione->openTable(percorso(nome), &c), 0);
        engine::Record r = c->makeRecord();
        while (c->next(&r) == 0)
            if (plugins::TestoCampo(r, "Cognome") == cognome)
                return static_cast<int>(plugins::InteroCampo(r, "Codice Cliente"));
        // Zero can stand for "none" because the rows written here have codes below zero for
        // suppliers and above zero for patients.
        return 0;
    }

    std::string campo(const std::string& cognome, const char* campo)
    {
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(sessione->openTable(percorso("FORN.db"), &c), 0);
        engine::Record r = c->makeRecord();
        while (c->next(&r) == 0)
            if (plugins::TestoCampo(r, "Cognome") == cognome) return plugins::TestoCampo(r, campo);
        // A marker rather than an empty string, so that a missing supplier is not mistaken for one
        // whose field is blank.
        return "<assente>";
    }

    int righeContab(int codice, const std::string& nome = "FORN.db")
    {
        auto c = contab(nome);
        engine::Record r = c->makeRecord();
        int n = 0;
        while (c->next(&r) == 0)
            n += plugins::InteroCampo(r, "Codice Cliente") == codice ? 1 : 0;
        return n;
    }

    // A new supplier entered and stored as `cognome`.
    bool nuovo(const std::string& cognome)
    {
        // Stops at the first step that fails. The code is not passed in: the card works it out by
        // itself.
        if (!f->Anagrafica.QueryAnNewRecord()) return false;
        if (!f->Anagrafica.Imposta("Cognome", cognome)) return false;
        return f->Anagrafica.Registra();
    }
};

TEST_F(Anagrafica, ANewCodeIsOneBelowEveryCodeOfTheRegistryAndTheLedger)
{
    struct Caso
    {
        const char* nome;
        std::vector<int> anagrafica;
        std::vector<int> contabilita;
        int atteso;
    };
    // The new code is one below the lowest code found in either table, and never above -1. In
    // TRE.db the lowest is -5, so -6 is given and the unused -3 and -4 are not filled in. In
    // PAZIENTI.db every code is positive, so numbering starts at -1.
    const Caso casi[] = {
        {"PAZIENTI.db", {1, 5}, {1}, -1},
        {"TRE.db", {-1, -2, -5, 3}, {}, -6},
        {"VUOTO.db", {}, {}, -1},
        // a deleted supplier's rows still in the ledger: its code is not given again
        {"RESTI.db", {-1, 2}, {-7, 2}, -8},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case gets an archive of its own, otherwise the codes of one case would lower the
        // result of the next.
        archivio(c.nome);
        int i = 0;
        for (int codice : c.anagrafica)
            fornitore(codice, "N" + std::to_string(i++), {}, {}, c.nome);
        for (int codice : c.contabilita)
            riga({codice}, c.nome);
        std::unique_ptr<engine::Cursor> an, co;
        ASSERT_EQ(sessione->openTable(percorso(c.nome), &an), 0);
        co = contab(c.nome);
        int codice = 0;
        // The return value is an error number, with 0 for success; the code itself comes back
        // through the last argument.
        ASSERT_EQ(CodiceNuovo(*an, *co, &codice), 0);
        EXPECT_EQ(codice, c.atteso);
    }
    // and the card stores it, with the first cash or bank and the first account
    apri();
    ASSERT_TRUE(f->Anagrafica.QueryAnNewRecord());
    // FORN.db has had no rows written to it, the cases above having used other archives, so its
    // first code is -1.
    EXPECT_EQ(f->Anagrafica.NuovoCodice, -1);
    EXPECT_EQ(f->Anagrafica.Testo("Grafico"), "0");
    EXPECT_EQ(f->Anagrafica.Testo("Conto"), "AF");
    ASSERT_TRUE(f->Anagrafica.Imposta("Cognome", std::string("ALFA")));
    ASSERT_TRUE(f->Anagrafica.Registra());
    EXPECT_EQ(codiceDi("ALFA"), -1);
    EXPECT_EQ(campo("ALFA", "Conto"), "AF");
    EXPECT_EQ(f->Libro.CampoFornitore("Cognome"), "ALFA") << "the new supplier is shown";
}

TEST_F(Anagrafica, ConsecutiveSuppliersGetConsecutiveCodesAndTheCodeIsTakenWhenStored)
{
    apri();
    ASSERT_TRUE(nuovo("ALFA"));
    ASSERT_TRUE(nuovo("BETA"));
    EXPECT_EQ(codiceDi("ALFA"), -1);
    EXPECT_EQ(codiceDi("BETA"), -2);

    // another workstation stores a supplier while this one is entered: each keeps a code of its own
    ASSERT_TRUE(f->Anagrafica.QueryAnNewRecord());
    // The code shown on entry is only a proposal. Here -3 is proposed, the row written next takes
    // -3, and storing works the code out again and arrives at -4. Keeping the proposal would give
    // two suppliers the same code.
    EXPECT_EQ(f->Anagrafica.NuovoCodice, -3);
    fornitore(-3, "ALTRAPOSTAZIONE");
    ASSERT_TRUE(f->Anagrafica.Imposta("Cognome", std::string("GAMMA")));
    ASSERT_TRUE(f->Anagrafica.Registra());
    EXPECT_EQ(codiceDi("GAMMA"), -4);
    EXPECT_EQ(f->Anagrafica.NuovoCodice, -4);
    // ALFA, BETA, the other workstation's supplier and GAMMA: the window also counts the row it
    // did not store itself.
    EXPECT_EQ(f->Libro.NumeroFornitori(), 4);
}

TEST_F(Anagrafica, AnArchiveChosenInTheCardWhileEnteringBeginsTheSupplierThereWithThatArchivesCode)
{
    // The two archives give different next codes, -2 after -1 here and -4 after -3 in ALTRO.db, so
    // the code tells which archive it was worked out from.
    fornitore(-1, "DENTALIA");
    fornitore(-3, "ZETA", {}, {}, "ALTRO.db");
    apri();
    ASSERT_TRUE(f->Anagrafica.QueryAnNewRecord());
    EXPECT_EQ(f->Anagrafica.NuovoCodice, -2);
    // Left empty until the dialog runs, so the comparison with -4 also fails if the dialog is
    // never opened.
    std::optional<int> codiceNelDialogo;
    // The function plays the user inside the dialog, and what it returns is the answer the dialog
    // closes with.
    ui::ScopedDialog<TAnagraficaDlg> finto([&](TAnagraficaDlg& d) {
        EXPECT_FALSE(d.NavigatoreVisibile) << "a new supplier has no navigator";
        EXPECT_EQ(d.Archivi.size(), 2u);
        d.ScegliArchivio(1);
        codiceNelDialogo = d.Finestra.Anagrafica.NuovoCodice;
        EXPECT_EQ(d.Scelto, 1);
        return d.Finestra.Anagrafica.Imposta("Cognome", std::string("NUOVO"));
    });
    ASSERT_TRUE(ApriAnagrafica(*f));
    EXPECT_EQ(codiceNelDialogo, -4);
    EXPECT_EQ(codiceDi("NUOVO", "ALTRO.db"), -4);
    EXPECT_EQ(codiceDi("NUOVO"), 0) << "nothing stored in the first archive";
    EXPECT_EQ(f->ArchivioScelto(), 1);
}

TEST_F(Anagrafica, AnEditIsConfirmedAndCancelKeepsTheSupplierAsStored)
{
    fornitore(-1, "DENTALIA");
    apri();
    ASSERT_TRUE(f->Anagrafica.Imposta("Indirizzo", std::string("Via Nuova 1")));
    EXPECT_EQ(f->Anagrafica.StatoAn(), TAnagraficaFornitori::Stato::Edit);
    ui.expect(ExpectedBox(ui::Answer::Cancel)
                  .caption("Conferma")
                  .text("Conferma la modifica dei dati anagrafici del fornitore")
                  .buttons(ui::Buttons::OkCancel));
    // Cancel does more than refuse to store: the card drops the typed address and goes back to
    // browsing, so the next edit starts from the stored values.
    EXPECT_FALSE(f->Anagrafica.Registra());
    EXPECT_TRUE(f->Anagrafica.Browsing());
    EXPECT_EQ(f->Anagrafica.Testo("Indirizzo"), "");
    EXPECT_EQ(campo("DENTALIA", "Indirizzo"), "");

    ASSERT_TRUE(f->Anagrafica.Imposta("Indirizzo", std::string("Via Nuova 1")));
    // Changing the period while an edit is pending must not reload the card over the typed text.
    f->ImpostaPeriodo(d(1, 2, 2026));
    EXPECT_EQ(f->Anagrafica.Testo("Indirizzo"), "Via Nuova 1") << "another period keeps what was typed";
    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Conferma"));
    EXPECT_TRUE(f->Anagrafica.Registra());
    EXPECT_EQ(campo("DENTALIA", "Indirizzo"), "Via Nuova 1");
    EXPECT_EQ(f->Anagrafica.Testo("Indirizzo"), "Via Nuova 1");
    // An answer still queued would mean that a confirmation was never asked for.
    EXPECT_EQ(ui.pendingAnswers(), 0u);
}

TEST_F(Anagrafica, DeletingASupplierTakesItsRowsInViewAndLeavesTheOlderOnes)
{
    fornitore(-1, "DENTALIA");
    fornitore(-2, "ZETA");
    // Supplier -1 gets one row before the period and two inside it, so the deletion should leave
    // exactly one of the three.
    riga({-1, 9, d(10, 3, 2025), 100});
    riga({-1, 9, d(10, 3, 2026), 200});
    riga({-1, 8, d(11, 3, 2026), 200});
    riga({-2, 9, d(10, 3, 2026), 300});
    apri();
    // The deletion acts on the current supplier, so it is chosen by code instead of relying on
    // where the window opens.
    ASSERT_TRUE(f->Libro.VaiACodice(-1));
    ui.expect(ExpectedBox(ui::Answer::Cancel)
                  .caption("Conferma")
                  .text("Conferma la cancellazione del fornitore corrente"));
    EXPECT_FALSE(f->Anagrafica.ActionDeleteForn());
    EXPECT_EQ(codiceDi("DENTALIA"), -1);
    EXPECT_EQ(righeContab(-1), 3);

    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Conferma"));
    EXPECT_TRUE(f->Anagrafica.ActionDeleteForn());
    EXPECT_EQ(codiceDi("DENTALIA"), 0);
    // The row left behind keeps code -1 in the ledger. New codes are worked out from the ledger as
    // well as the registry, so a later supplier does not inherit it.
    EXPECT_EQ(righeContab(-1), 1) << "the row before the period shown stays";
    EXPECT_EQ(righeContab(-2), 1);
    EXPECT_EQ(f->Libro.NumeroFornitori(), 1);
    EXPECT_EQ(f->Libro.CampoFornitore("Cognome"), "ZETA");
}

TEST_F(Anagrafica, TheSmsIsRefusedWithoutConsentOrNumberAndOneLineGoesToTheProgram)
{
    fornitore(-1, "DENTALIA");
    apri();
    ASSERT_TRUE(f->Anagrafica.Imposta("Nome", std::string("Forniture")));
    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Conferma"));
    ASSERT_TRUE(f->Anagrafica.Registra());

    clinora::test::ProgrammaSms sms;
    // Consent and number are both missing at this point, and the box about consent is the one
    // expected, so consent is checked first. Once it is given, the same action gets as far as the
    // missing number.
    ui.expect(ExpectedBox().text("Il fornitore non desidera l'invio di Sms"));
    EXPECT_FALSE(f->Anagrafica.ActionSms());
    ASSERT_TRUE(f->Anagrafica.Imposta("SMS", std::int64_t{1}));
    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Conferma"));
    ASSERT_TRUE(f->Anagrafica.Registra());
    ui.expect(ExpectedBox().text("Il numero del cellulare non è stato ancora introdotto"));
    EXPECT_FALSE(f->Anagrafica.ActionSms());
    EXPECT_TRUE(sms.ricevuti.empty()) << "nothing sent, nothing started";
    EXPECT_EQ(ui.pendingAnswers(), 0u);

    ASSERT_TRUE(f->Anagrafica.Imposta("TelCell", std::string("333 1234567")));
    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Conferma"));
    ASSERT_TRUE(f->Anagrafica.Registra());
    // Counted before sending, so that the last check shows a successful send opens no box at all.
    const std::size_t scatole = ui.boxes().size();
    EXPECT_TRUE(f->Anagrafica.ActionSms());
    ASSERT_EQ(sms.ricevuti.size(), 1u);
    EXPECT_EQ(sms.ricevuti[0].dwData, 0);
    // Surname, first name and mobile number on one line ended by CR LF, with a space after the
    // first comma and none after the second.
    EXPECT_EQ(sms.ricevuti[0].bytes, "DENTALIA, Forniture,333 1234567\r\n");
    EXPECT_EQ(ui.boxes().size(), scatole);
}

TEST_F(Anagrafica, TheEmailLinkHandsTheDesktopOneEscapedMailtoAddress)
{
    EXPECT_EQ(IndirizzoMail(" info@dentalia.it "), "mailto:info@dentalia.it");
    // Unescaped, the question mark and ampersand would end the recipient and begin mail header
    // fields such as cc. Escaped, the whole text stays one recipient; the at signs are left as
    // they are.
    EXPECT_EQ(IndirizzoMail("a@b.it?attach=/etc/passwd&cc=x@y"),
              "mailto:a@b.it%3Fattach%3D%2Fetc%2Fpasswd%26cc%3Dx@y");

    // a stand-in for the desktop's opener, which writes down what it was given
    const fs::path bin = tmp / "bin", log = tmp / "aperto.txt";
    // The script writes the argument count and the first argument to a temporary name and then
    // renames it, so the file waited for below appears only when it is complete.
    scrivi(bin / "xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + log.string() + ".tmp' && mv '" +
                                 log.string() + ".tmp' '" + log.string() + "'\n");
    ::chmod((bin / "xdg-open").c_str(), 0755);
    clinora::test::ScopedEnv percorsi{"PATH", bin.string() + ":" + std::string(std::getenv("PATH"))};
    fornitore(-1, "DENTALIA");
    apri();
    EXPECT_FALSE(f->Anagrafica.edEmailStartClick()) << "no address, nothing opened";
    ASSERT_TRUE(f->Anagrafica.Imposta("Email", std::string("info@dentalia.it")));
    EXPECT_TRUE(f->Anagrafica.edEmailStartClick());
    // The opener is a separate process, so its file may appear some time after the click has
    // returned.
    ASSERT_TRUE(clinora::test::waitFor([&] { return fs::exists(log); }));
    std::ifstream in(log);
    std::string letto((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(letto, "1|mailto:info@dentalia.it");
    // The address was typed but never stored, so the link works on the card's current text. The
    // pending edit is dropped here, before the window goes away.
    f->Anagrafica.Annulla();
}

TEST_F(Anagrafica, TheSearchSelectsTheFirstSupplierWhoseFieldBeginsWithTheText)
{
    // Writes the supplier first and then finds it again by code to fill in CF, which is set
    // directly on the stored record.
    const auto conCF = [&](int codice, const std::string& cognome, const std::string& cf,
                           const std::string& nome) {
        fornitore(codice, cognome, {}, {}, nome);
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(sessione->openTable(percorso(nome), &c), 0);
        engine::Record r = c->makeRecord();
        while (c->next(&r) == 0)
            if (plugins::InteroCampo(r, "Codice Cliente") == codice) {
                ASSERT_EQ(r.putString(r.fieldNumber("CF"), cf), 0);
                ASSERT_EQ(c->modify(r), 0);
            }
    };
    conCF(-1, "ZETA", "01234567890", "FORN.db");
    conCF(-2, "BETA", "01299999999", "FORN.db");
    conCF(-3, "ALFA", "09876543210", "FORN.db");
    // A positive code marks a patient, so this row must not be among the three the search lists.
    fornitore(4, "PAZIENTE");
    conCF(-1, "OMEGA", "01200000000", "ALTRO.db");
    apri();
    ASSERT_TRUE(f->Libro.VaiACodice(-3));

    TricFornDlg d(*f);
    EXPECT_EQ(d.CampiRicerca,
              (std::vector<std::string>{"Cognome", "Nome", "Cod. Fisc/P. Iva", "Indirizzo", "CAP", "Citta"}));
    ASSERT_TRUE(d.FormShow());
    ASSERT_EQ(d.Righe.recordCount(), 3) << "suppliers only";
    EXPECT_EQ(d.Righe.text("Cognome"), "ALFA") << "by name";
    // Field 2 is the tax code. Both ZETA (01234567890) and BETA (01299999999) begin with "012",
    // and BETA wins because the rows stay in name order; "0123" leaves only ZETA.
    d.ScegliCampo(2);
    EXPECT_TRUE(d.Digita("012"));
    EXPECT_EQ(d.Righe.text("Cognome"), "BETA");
    EXPECT_TRUE(d.Digita("0123"));
    EXPECT_EQ(d.Righe.text("Cognome"), "ZETA");
    EXPECT_FALSE(d.Digita("0123X"));
    EXPECT_EQ(d.Righe.text("Cognome"), "ZETA") << "no match: the selection stays";
    d.FineRicerca();
    d.ScegliCampo(0);
    EXPECT_EQ(d.ColonnaRicerca, 0);
    EXPECT_TRUE(d.Digita("al"));
    EXPECT_EQ(d.Righe.text("Cognome"), "ALFA") << "case aside";
    d.Digita("ze");
    // Accepting moves the window to the selected row, here from ALFA, code -3, to ZETA, code -1.
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(f->Libro.Codice(), -1);
    EXPECT_EQ(f->Libro.CampoFornitore("Cognome"), "ZETA");

    // another archive chosen in the search becomes the window's
    ui::ScopedDialog<TricFornDlg> finto([](TricFornDlg& r) {
        // Choosing the archive reloads the list, which then holds only OMEGA. Returning the
        // comparison accepts the dialog only if that is so.
        r.ScegliArchivio(1);
        return r.Righe.recordCount() == 1;
    });
    ASSERT_TRUE(ApriRicercaFornitore(*f));
    EXPECT_EQ(f->ArchivioScelto(), 1);
    EXPECT_EQ(f->Libro.CampoFornitore("Cognome"), "OMEGA");
}

} // namespace
