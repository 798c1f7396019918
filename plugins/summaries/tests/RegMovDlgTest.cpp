/*
 * The entry dialogs for movements and payments are run without windows, from the new row to the
 * saved one. Most tests go through the same steps: prepara, ApriArchivio, then Nuovo or Leggi, a
 * change to Riga, FormCloseQuery and Registra. The close query checks the fields, while Registra
 * writes the row and can still refuse it. Messages are collected in ui_.boxes, and the archives
 * are read back to see what was stored. The last test covers the choice of a target file in the
 * copy and move dialog.
 */
#include "plugins/summaries/RegMovDlg.h"
#include "plugins/summaries/CopiaSpostaMovDlg.h"
#include "plugins/summaries/RegPagDlg.h"
#include "plugins/summaries/RegistroMovimenti.h"
#include "plugins/summaries/tests/MovimentiFixture.h"

using namespace std::chrono;

namespace clinora::summaries::test {

namespace {

// Builds the local time handed to the dialogs as their clock, so that a case can fall on an exact
// second.
local_seconds alle(Date giorno, int h, int m, int s)
{
    return local_days(giorno) + hours(h) + minutes(m) + seconds(s);
}

class Dialoghi : public Pratica
{
protected:
    // The texts of the boxes shown so far, in order; a test that repeats its steps has to clear
    // ui_.boxes in between.
    std::vector<std::string> testi() const
    {
        std::vector<std::string> out;
        for (const auto& b : ui_.boxes)
            out.push_back(b.text);
        return out;
    }
};

} // namespace

TEST_F(Dialoghi, NewRowsTakeTheDefaultsAndTheEuroAfterTheLastDayOfLire)
{
    struct Caso
    {
        local_seconds adesso;
        std::string valuta;
    };
    // The comparison is strict and made on the second: at midnight on 31 December 2001 a new row
    // is still in lire, stored as an empty currency, and one second later it is in euro. The 31st
    // itself is therefore already a euro day.
    for (const Caso& c :
         {Caso{alle(d(30, 12, 2001), 23, 59, 59), ""}, Caso{alle(d(31, 12, 2001), 0, 0, 0), ""},
          Caso{alle(d(31, 12, 2001), 0, 0, 1), "E"}, Caso{alle(d(2, 1, 2026), 9, 0, 0), "E"}}) {
        TRegMovDlg dlg(*sessione_, [&] { return c.adesso; });
        prepara(dlg);
        ASSERT_TRUE(dlg.ApriArchivio(archivio("ROSSI.db")));
        ASSERT_TRUE(dlg.Nuovo());
        const Movimento& m = dlg.Riga();
        EXPECT_EQ(m.Valuta, c.valuta);
        // The row's date is the clock's day with the time cut off.
        EXPECT_EQ(m.Data, year_month_day(floor<days>(c.adesso)));
        EXPECT_EQ(m.Tipo, kUscita);
        EXPECT_EQ(m.CassaBanca, 0);
        EXPECT_EQ(m.Conto, "A1"); // the first account, a cost one
        // The amount starts as zero, not as missing. The close checks refuse a missing amount and
        // accept zero.
        EXPECT_EQ(m.Importo, Money{});
        EXPECT_TRUE(m.Dottore.empty());
        EXPECT_FALSE(m.BancaGiro);
    }
    // Payments follow the same rule, tried on its first second of euro.
    TRegPagDlg pag(*sessione_, [] { return alle(d(31, 12, 2001), 0, 0, 1); });
    prepara(pag);
    ASSERT_TRUE(pag.ApriArchivio(archivio("ROSSI.db")));
    ASSERT_TRUE(pag.Nuovo());
    EXPECT_EQ(pag.Riga().Valuta, "E");
}

// Every check of an OK close, in the order the dialogs make them.
TEST_F(Dialoghi, ChecksOfAnOkCloseInTheirOrder)
{
    // `cambia` spoils one thing in a row that is otherwise valid with its defaults, so the
    // messages come from that change alone. A zero amount passes for both dialogs at this stage.
    struct Caso
    {
        const char* nome;
        bool pagamento;
        std::function<void(Movimento&)> cambia;
        std::vector<std::string> messaggi;
    };
    const std::vector<Caso> casi = {
        {"data mancante", false, [](Movimento& m) { m.Data.reset(); }, {"Inserire la data del movimento"}},
        {"importo mancante",
         false,
         [](Movimento& m) { m.Importo.reset(); },
         {"Inserire l'importo del movimento"}},
        {"data e importo",
         false,
         [](Movimento& m) {
             // With both missing, the date alone is reported: the checks stop there and do not
             // reach the amount.
             m.Data.reset();
             m.Importo.reset();
         },
         {"Inserire la data del movimento"}},
        {"uscita senza cassa",
         false,
         [](Movimento& m) { m.CassaBanca.reset(); },
         {"Inserire la cassa o la banca"}},
        {"entrata senza cassa",
         false,
         [](Movimento& m) {
             m.Tipo = kEntrata;
             m.CassaBanca.reset();
         },
         {"Inserire la cassa o la banca"}},
        {"giroconto senza conti",
         false,
         [](Movimento& m) {
             m.Tipo = kGiroconto;
             m.CassaBanca.reset();
             // The two accounts of a transfer are checked together, so this case gives two
             // messages.
             m.BancaGiro.reset();
         },
         {"Inserire la Banca o la Cassa", "Inserire la Banca o la Cassa di giroconto"}},
        {"giroconto senza il conto di giro",
         false,
         [](Movimento& m) {
             m.Tipo = kGiroconto;
             m.BancaGiro.reset();
         },
         {"Inserire la Banca o la Cassa di giroconto"}},
        {"giroconto su se stesso",
         false,
         [](Movimento& m) {
             m.Tipo = kGiroconto;
             // The new row's cash is already 0, so this makes both sides of the transfer the same
             // account.
             m.BancaGiro = 0;
         },
         {"Il campo Banca/Cassa non deve avere lo stesso valore della Banca/Cassa di giroconto"}},
        {"giroconto giusto",
         false,
         [](Movimento& m) {
             m.Tipo = kGiroconto;
             m.BancaGiro = 1;
         },
         {}},
        {"nessuna cassa",
         false,
         [](Movimento& m) {
             m.Tipo = kNoCassa;
             // This kind moves no cash, so a missing one is accepted, unlike for kUscita and
             // kEntrata.
             m.CassaBanca.reset();
         },
         {}},
        {"importo zero, movimento", false, [](Movimento& m) { m.Importo = Money{}; }, {}},
        {"pagamento senza data",
         true,
         [](Movimento& m) { m.Data.reset(); },
         {"Inserire la data del movimento"}},
        {"pagamento senza importo",
         true,
         [](Movimento& m) { m.Importo.reset(); },
         {"Inserire l'importo del movimento"}},
        {"pagamento senza cassa",
         true,
         [](Movimento& m) { m.CassaBanca.reset(); },
         {"Inserire la cassa o la banca"}},
        {"pagamento senza conto", true, [](Movimento& m) { m.Conto.clear(); }, {"Conto non inserito"}},
        {"pagamento di zero", true, [](Movimento& m) { m.Importo = Money{}; }, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The previous case's boxes would otherwise be counted in this one.
        ui_.boxes.clear();
        // Held through the common base, so both dialogs go through exactly the same steps.
        std::unique_ptr<TRegistrazioneDlg> dlg;
        if (c.pagamento)
            dlg = std::make_unique<TRegPagDlg>(*sessione_);
        else
            dlg = std::make_unique<TRegMovDlg>(*sessione_);
        prepara(*dlg);
        ASSERT_TRUE(dlg->ApriArchivio(archivio("ROSSI.db")));
        ASSERT_TRUE(dlg->Nuovo());
        c.cambia(dlg->Riga());
        // Controlli returns the messages without showing them: the box list is still empty after
        // it and after the Annulla close. The OK close then shows the same messages, and succeeds
        // when there are none.
        EXPECT_EQ(dlg->Controlli().messaggi, c.messaggi);
        // Annulla checks nothing.
        EXPECT_TRUE(dlg->FormCloseQuery(false));
        EXPECT_TRUE(ui_.boxes.empty());
        EXPECT_EQ(dlg->FormCloseQuery(true), c.messaggi.empty());
        EXPECT_EQ(testi(), c.messaggi);
    }
}

TEST_F(Dialoghi, ZeroTaxableAmountIsNotSavedForAMovementButIsForAPayment)
{
    TRegMovDlg mov(*sessione_);
    prepara(mov);
    ASSERT_TRUE(mov.ApriArchivio(archivio("ROSSI.db")));
    ASSERT_TRUE(mov.Nuovo());
    mov.Riga().ImportoRA = euro(10); // VAT alone does not make a movement
    // The close accepts the zero amount; the refusal comes later, from Registra, which shows its
    // own message and writes nothing.
    ASSERT_TRUE(mov.FormCloseQuery(true));
    EXPECT_FALSE(mov.Registra());
    EXPECT_EQ(testi(), std::vector<std::string>{"Importo non inserito. Registrazione non salvata"});
    // Drops the row that was refused, so the archive is still empty when the payment is tried on
    // it.
    mov.Annulla();
    EXPECT_TRUE(righe("ROSSI.db").empty());

    TRegPagDlg pag(*sessione_, [] { return alle(d(1, 3, 2001), 10, 0, 0); });
    prepara(pag);
    ASSERT_TRUE(pag.ApriArchivio(archivio("ROSSI.db")));
    ASSERT_TRUE(pag.Nuovo());
    // The clock is in March 2001, before the change to euro, and the currency is chosen by hand as
    // well.
    pag.ImpostaValuta("L");
    ASSERT_TRUE(pag.FormCloseQuery(true));
    ASSERT_TRUE(pag.Registra());
    const auto salvate = righe("ROSSI.db");
    ASSERT_EQ(salvate.size(), 1u);
    EXPECT_EQ(salvate[0].Importo, Money{});
    EXPECT_EQ(salvate[0].Valuta, ""); // "L" is stored empty
    // After saving, the dialog's row carries the number under which the archive stored it.
    EXPECT_EQ(salvate[0].Auto, pag.Riga().Auto);
}

TEST_F(Dialoghi, KindChoiceEnablesAndClearsWhatItSays)
{
    using A = TRegMovDlg::Abilitazioni;
    TRegMovDlg dlg(*sessione_);
    prepara(dlg);
    ASSERT_TRUE(dlg.ApriArchivio(archivio("ROSSI.db")));
    ASSERT_TRUE(dlg.Nuovo());
    // The clearings below show what the four flags stand for: cash, transfer account, account,
    // Dottore. A field that a choice disables is emptied too, so no value remains that the user
    // cannot reach.
    EXPECT_EQ(dlg.Abilitati(), (A{true, false, true, true}));
    // Filled so that the clearing by the next choice can be seen; the same is done again before
    // kNoCassa.
    dlg.Riga().Dottore = "00";
    dlg.ImpostaTipo(kGiroconto);
    EXPECT_EQ(dlg.Abilitati(), (A{true, true, false, false}));
    EXPECT_EQ(dlg.Riga().Conto, "");
    EXPECT_EQ(dlg.Riga().Dottore, "");
    EXPECT_EQ(dlg.Riga().Descrizione, "Giroconto");
    dlg.Riga().BancaGiro = 1;
    dlg.ImpostaTipo(kUscita);
    // Back from a transfer, the second account is removed, since an outgoing movement has just
    // one.
    EXPECT_FALSE(dlg.Riga().BancaGiro);
    EXPECT_EQ(dlg.Abilitati(), (A{true, false, true, true}));
    dlg.Riga().Dottore = "00";
    dlg.ImpostaTipo(kNoCassa);
    EXPECT_EQ(dlg.Abilitati(), (A{false, false, true, false}));
    EXPECT_FALSE(dlg.Riga().CassaBanca);
    EXPECT_EQ(dlg.Riga().Dottore, "");

    // An out movement with a transfer account left over is saved without it.
    dlg.ImpostaTipo(kUscita);
    // The cash has to be chosen again, because kNoCassa emptied it and going back to kUscita does
    // not restore it.
    dlg.Riga().CassaBanca = 1;
    // Set directly on the row, past ImpostaTipo, so the clearing seen in the archive can come only
    // from saving.
    dlg.Riga().BancaGiro = 0;
    dlg.Riga().Importo = euro(5);
    ASSERT_TRUE(dlg.FormCloseQuery(true));
    ASSERT_TRUE(dlg.Registra());
    const auto salvate = righe("ROSSI.db");
    ASSERT_EQ(salvate.size(), 1u);
    EXPECT_FALSE(salvate[0].BancaGiro);
    EXPECT_EQ(salvate[0].CassaBanca, 1);
}

TEST_F(Dialoghi, AnotherArchiveRestartsANewEntryOnly)
{
    TRegMovDlg dlg(*sessione_);
    prepara(dlg);
    ASSERT_TRUE(dlg.ApriArchivio(archivio("ROSSI.db")));
    ASSERT_TRUE(dlg.Nuovo());
    // The last argument tells a new entry, true, from an existing row, false; it decides whether
    // ComboBoxFileChange may move to another archive.
    dlg.CaricaFile(periodo_->Archivi(), 0, true);
    dlg.Riga().Descrizione = "scritto";
    dlg.Riga().Importo = euro(7);
    dlg.ComboBoxFileChange(1);
    EXPECT_EQ(dlg.FileScelto, 1);
    EXPECT_EQ(dlg.ArchivioAperto(), archivio("VERDI.db"));
    EXPECT_EQ(dlg.Riga().Descrizione, ""); // the defaults again
    EXPECT_EQ(dlg.Riga().Importo, Money{});
    // The amount went back to zero with the defaults, and Registra refuses a movement of zero.
    dlg.Riga().Importo = euro(7);
    ASSERT_TRUE(dlg.Registra());
    EXPECT_TRUE(righe("ROSSI.db").empty());
    EXPECT_EQ(righe("VERDI.db").size(), 1u);

    // An existing row stays where it is.
    const std::int32_t id = scrivi("ROSSI.db", {});
    TRegMovDlg modifica(*sessione_);
    prepara(modifica);
    ASSERT_TRUE(modifica.ApriArchivio(archivio("ROSSI.db")));
    ASSERT_TRUE(modifica.Leggi(id));
    modifica.CaricaFile(periodo_->Archivi(), 0, false);
    modifica.ComboBoxFileChange(2);
    // The choice is put back to the archive the row was read from, and the row is still the one
    // loaded.
    EXPECT_EQ(modifica.FileScelto, 0);
    EXPECT_EQ(modifica.Riga().Auto, id);
}

TEST_F(Dialoghi, PaymentOnTheCallersRowChecksItAndSavesNothing)
{
    Movimento riga;
    riga.Tipo = 8;
    riga.Data = d(5, 5, 2026);
    riga.Importo = euro(30);
    riga.CassaBanca = 1;
    riga.Valuta = "L";
    // Built without a session: the dialog works on `riga` itself, so what is typed in it reaches
    // the caller's variable at once.
    TRegPagDlg dlg(riga);
    EXPECT_TRUE(dlg.SuRigaDelChiamante());
    EXPECT_EQ(dlg.Controlli().messaggi, std::vector<std::string>{"Conto non inserito"});
    dlg.Riga().Conto = "A1";
    EXPECT_TRUE(dlg.FormCloseQuery(true));
    EXPECT_EQ(riga.Conto, "A1");
    EXPECT_FALSE(dlg.Registra()); // the caller posts its own row
    EXPECT_EQ(riga.Valuta, "L");  // and the clearing of "L" belongs to the dialog's own query
}

TEST_F(Dialoghi, CopyMoveDialogAsksForATargetFile)
{
    TCopiaSpostaMovDlg dlg(host_ / "dati");
    // A new dialog stands on copying, not moving.
    EXPECT_FALSE(dlg.Sposta());
    EXPECT_TRUE(dlg.FormCloseQuery(false));
    EXPECT_TRUE(ui_.boxes.empty());
    // No file has been chosen yet, so OK is refused with one box, while the Annulla close above
    // asked for nothing.
    EXPECT_FALSE(dlg.FormCloseQuery(true));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "File su cui effettuare l'operazione non selezionato");
    EXPECT_EQ(ui_.boxes[0].caption, "Errore introduzione dati");
    // Queues the answer for the next file request, so it must come before the click that opens it.
    ui_.files.push_back(host_ / "dati" / "VERDI.db");
    ASSERT_TRUE(dlg.SpeedButton1Click());
    // The request starts from the folder given to the constructor.
    EXPECT_EQ(ui_.fileRequests.at(0).folder, host_ / "dati");
    EXPECT_EQ(dlg.Edit1, (host_ / "dati" / "VERDI.db").string());
    EXPECT_TRUE(dlg.FormCloseQuery(true));
}

} // namespace clinora::summaries::test
