/*
 * These tests cover the dialog that gives a new kind to the treatments of one code within a range
 * of days, in all ticked archives together. The fixture fills three archives with the same six
 * treatments; a test sets the dialog's fields, queues the expected message boxes in ui_, calls
 * Sostituisci and reads the kinds back from the tables. Boxes must be queued before the call,
 * because they are answered while it runs. The change is all or nothing: if one archive cannot be
 * updated, none keeps a new kind.
 */
#include "plugins/summaries/CambiaTipolgiaDlg.h"

#include "platform/ui/Dialogs.h"
#include "plugins/summaries/StatTipologieFrm.h"
#include "plugins/summaries/tests/ArchiviDiProva.h"
#include "tests/support/ExpectedBox.h"

#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::summaries;
using namespace clinora::summaries::test;
using clinora::test::boxContaining;

namespace {

const char* const kIni = "[Tipologie]\n01=Conservativa\n02=Protesi\n";

} // namespace

class CambiaTipologia : public ArchiviDiProva
{
protected:
    void SetUp() override
    {
        ArchiviDiProva::SetUp();
        ini_ = std::make_unique<plugins::TClIniSetup>(impostazioni(kIni));
        // The archives start with equal contents, so a difference between them afterwards comes
        // from the dialog.
        for (const char* nome : {"ROSSI", "VERDI", "BIANCHI"})
            popola(archivio(nome));
    }
    // Treatments of A1 the day before the range, on its first and last day, inside, after it; and
    // one of another code inside.
    void popola(const std::string& a)
    {
        // Numbers the treatments from 1 to 6, starting again in each archive. They all begin with
        // kind 01, so a 02 read back later marks a changed row.
        int n = 0;
        for (const auto& [terapia, quando] :
             std::vector<std::pair<const char*, report::Date>>{{"A1", giorno(28, 2, 2025)},
                                                               {"A1", giorno(1, 3, 2025)},
                                                               {"A1", giorno(15, 3, 2025)},
                                                               {"A1", giorno(31, 3, 2025)},
                                                               {"A1", giorno(1, 4, 2025)},
                                                               {"B2", giorno(15, 3, 2025)}})
            clinica(a, {{"Codice Cliente", valore(1)},
                        {"Numero Cartella", valore(1)},
                        {"Progressivo", valore(++n)},
                        {"Terapia", valore(terapia)},
                        {"Tipo", valore("01")},
                        {"DataFatto", valore(quando)},
                        {"Fatto", valore(1)}});
    }
    // The kinds of an archive's treatments, in the order they were put in.
    std::string tipi(const std::string& a)
    {
        // The position in the string identifies the treatment: "01 02 02 02 01 01" means that the
        // three A1 rows in March changed, and that 28 February, 1 April and the B2 row did not.
        std::string out;
        for (const engine::Record& r : righe(TabellaCompagna(a, "clinica"))) {
            std::string t;
            EXPECT_EQ(r.getString(r.fieldNumber("Tipo"), &t), 0);
            out += (out.empty() ? "" : " ") + t;
        }
        return out;
    }
    TCambiaTipolgiaDlg dialogo()
    {
        // The day passed here becomes both ends of the range and lies after all the treatments, so
        // the range is set to March 2025 below.
        TCambiaTipolgiaDlg d(*db(), archivi(), *ini_, giorno(23, 12, 2026));
        d.EditSigla = "A1";
        d.ComboBoxTipo = 1; // 02
        d.Dal = giorno(1, 3, 2025);
        d.Al = giorno(31, 3, 2025);
        return d;
    }

    std::unique_ptr<plugins::TClIniSetup> ini_;
    ui::ScriptedUi ui_;
};

TEST_F(CambiaTipologia, StartsWithEveryArchiveTickedAndTheKinds)
{
    // A tick missing in the caller's list must not carry over: the dialog opens with all archives
    // ticked.
    archivi()[1].spuntato = false;
    TCambiaTipolgiaDlg d(*db(), archivi(), *ini_, giorno(23, 12, 2026));
    ASSERT_EQ(d.Archivi.size(), 3u);
    for (const Archivio& a : d.Archivi)
        EXPECT_TRUE(a.spuntato);
    EXPECT_EQ(d.VociTipo, (std::vector<std::string>{"01=Conservativa", "02=Protesi"}));
    EXPECT_EQ(d.Dal, giorno(23, 12, 2026));
    EXPECT_EQ(d.Al, giorno(23, 12, 2026));
    // -1 means that no kind is chosen, a state in which Sostituisci does nothing.
    EXPECT_EQ(d.ComboBoxTipo, -1);
    EXPECT_FALSE(d.Modificato);
}

TEST_F(CambiaTipologia, OnlyTheCodeWithinTheDaysChangesInEveryTickedArchive)
{
    TCambiaTipolgiaDlg d = dialogo();
    d.Archivi[2].spuntato = false;
    // The boxes are listed in the order they appear: the question first, then the result. The
    // count is two ticked archives times three matching rows, 6.
    ui_.expect(clinora::test::box("Conferma sostituzione", "Sostuitire alla prestazione A1 la tipolgia 02",
                                  ui::Icon::Question, ui::Buttons::OkCancel));
    ui_.expect(clinora::test::box("Sostituzione tipologia",
                                  "Sostituzioni effettuate con successo: 6 prestazioni con la tipologia 02"));
    EXPECT_TRUE(d.Sostituisci());
    EXPECT_TRUE(d.Modificato);
    EXPECT_EQ(d.Cambiate, 6);
    // both boundaries included, the days around them and the other code untouched
    EXPECT_EQ(tipi(archivi()[0].percorso()), "01 02 02 02 01 01");
    EXPECT_EQ(tipi(archivi()[1].percorso()), "01 02 02 02 01 01");
    EXPECT_EQ(tipi(archivi()[2].percorso()), "01 01 01 01 01 01");

    // the dialog stays open for another change
    d.Dal = d.Al = giorno(1, 4, 2025);
    // With archive 2 unticked earlier, just archive 0 is left. The range is now the single day 1
    // April, which matches its fifth row, hence the singular in the message.
    d.Archivi[1].spuntato = false;
    ui_.answer(ui::Answer::Ok);
    ui_.expect(boxContaining("Sostituzione tipologia", "con successo: 1 prestazione con la tipologia 02"));
    EXPECT_TRUE(d.Sostituisci());
    EXPECT_EQ(tipi(archivi()[0].percorso()), "01 02 02 02 02 01");
    EXPECT_EQ(tipi(archivi()[1].percorso()), "01 02 02 02 01 01");
}

TEST_F(CambiaTipologia, AFailureInTheSecondArchiveChangesNone)
{
    // the second archive's clinical table has no Tipo to set: its update fails after the first one ran
    const std::string guasto = archivi()[1].percorso();
    // The table is replaced by one with the same fields except Tipo, so it exists and can be
    // opened but has no column for the new kind.
    ASSERT_EQ(db()->deleteTable(TabellaCompagna(guasto, "clinica")), 0);
    std::vector<dbkit::test::CampoAtteso> senzaTipo;
    for (const auto& c : dbkit::test::kClinicaAttesa)
        if (std::string(c.nome) != "Tipo") senzaTipo.push_back(c);
    creaTabella(TabellaCompagna(guasto, "clinica"), senzaTipo);

    TCambiaTipolgiaDlg d = dialogo();
    ui_.answer(ui::Answer::Ok);
    ui_.expect(boxContaining("Errore", "Nessuna sostituzione effettuata: l'archivio " + guasto +
                                           " non si può aggiornare"));
    EXPECT_FALSE(d.Sostituisci());
    EXPECT_FALSE(d.Modificato);
    // This archive had already been written when the second one failed, so its unchanged kinds
    // show that the write was rolled back. The check on inTransaction below makes sure that no
    // transaction stays open on the shared session.
    EXPECT_EQ(tipi(archivi()[0].percorso()), "01 01 01 01 01 01");
    EXPECT_EQ(tipi(archivi()[2].percorso()), "01 01 01 01 01 01");
    EXPECT_FALSE(db()->inTransaction());

    // a missing table is told the same way, before anything is written
    ASSERT_EQ(db()->deleteTable(TabellaCompagna(guasto, "clinica")), 0);
    ui_.answer(ui::Answer::Ok);
    ui_.expect(boxContaining("Errore", "l'archivio " + guasto + " non si può aggiornare"));
    EXPECT_FALSE(d.Sostituisci());
    EXPECT_EQ(tipi(archivi()[0].percorso()), "01 01 01 01 01 01");
}

TEST_F(CambiaTipologia, AStartAfterTheEndIsRefused)
{
    TCambiaTipolgiaDlg d = dialogo();
    d.Dal = giorno(1, 4, 2025);
    // The warning is the one box expected: the dates are compared before any confirmation is
    // asked. Equal dates are accepted elsewhere as a range of one day.
    ui_.expect(clinora::test::box("Attenzione",
                                  "La data iniziale 01/04/2025 viene dopo quella finale 31/03/2025: nessuna "
                                  "sostituzione effettuata",
                                  ui::Icon::Warning));
    EXPECT_FALSE(d.Sostituisci());
    EXPECT_FALSE(d.Modificato);
    EXPECT_EQ(tipi(archivi()[0].percorso()), "01 01 01 01 01 01");
}

TEST_F(CambiaTipologia, NothingWithoutCodeKindOrConfirmation)
{
    TCambiaTipolgiaDlg d = dialogo();
    // A code made of spaces counts as no code.
    d.EditSigla = "  ";
    EXPECT_FALSE(d.Sostituisci());
    d.EditSigla = "A1";
    d.ComboBoxTipo = -1;
    EXPECT_FALSE(d.Sostituisci());
    // Both refusals are silent; the confirmation is asked only once a code and a kind are there.
    EXPECT_TRUE(ui_.boxes().empty());
    d.ComboBoxTipo = 1;
    ui_.expect(boxContaining("Conferma sostituzione", "A1", ui::Answer::Cancel));
    EXPECT_FALSE(d.Sostituisci());
    EXPECT_FALSE(d.Modificato);
    EXPECT_EQ(tipi(archivi()[0].percorso()), "01 01 01 01 01 01");
}

TEST_F(CambiaTipologia, NoArchiveTickedOrNoRowOfTheCodeStillSucceeds)
{
    TCambiaTipolgiaDlg d = dialogo();
    // No treatment has this code. Changing zero rows is a success, not an error, and the result
    // box is shown all the same.
    d.EditSigla = "Z9";
    ui_.answer(ui::Answer::Ok);
    ui_.expect(boxContaining("Sostituzione tipologia", "con successo: 0 prestazioni"));
    EXPECT_TRUE(d.Sostituisci());
    for (Archivio& a : d.Archivi)
        a.spuntato = false;
    d.EditSigla = "A1";
    ui_.answer(ui::Answer::Ok);
    ui_.expect(boxContaining("Sostituzione tipologia", "con successo: 0 prestazioni"));
    EXPECT_TRUE(d.Sostituisci());
    // Modificato follows the successful calls, not the number of rows: it is set although both
    // calls changed 0 treatments.
    EXPECT_TRUE(d.Modificato);
    EXPECT_EQ(tipi(archivi()[0].percorso()), "01 01 01 01 01 01");
}

TEST_F(CambiaTipologia, TheStatisticsAskForARecomputationOnlyAfterAChange)
{
    bool mostrato = false;
    ui::ScopedDialog<TCambiaTipolgiaDlg> nessuna([&](TCambiaTipolgiaDlg&) { return mostrato = true; });
    EXPECT_FALSE(TStatTipologieFrm::CambiaTipologia(*db(), archivi(), *ini_, giorno(1, 3, 2025)));
    EXPECT_TRUE(mostrato);
    // Takes over from the handler above, which is still in scope. The day passed to
    // CambiaTipologia is both start and end, so only the A1 row of 1 March changes.
    ui::ScopedDialog<TCambiaTipolgiaDlg> una([&](TCambiaTipolgiaDlg& d) {
        d.EditSigla = "A1";
        d.ComboBoxTipo = 1;
        ui_.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
        return d.Sostituisci();
    });
    EXPECT_TRUE(TStatTipologieFrm::CambiaTipologia(*db(), archivi(), *ini_, giorno(1, 3, 2025)));
    EXPECT_EQ(tipi(archivi()[0].percorso()), "01 02 01 01 01 01");
}

TEST_F(CambiaTipologia, MoreArchivesThanOneTransactionHoldsAreRefusedWhole)
{
    // Each call of archivio() lengthens the list, and the loop ends when it holds one archive more
    // than a transaction can take tables. All are filled, so a partial write would show.
    while (static_cast<int>(archivi().size()) <= engine::Session::maxTablesPerTransaction())
        popola(archivio("ALTRO" + std::to_string(archivi().size()), true, false, false));
    TCambiaTipolgiaDlg d = dialogo();
    // No confirmation is queued, because the refusal comes before the question.
    ui_.expect(boxContaining("Attenzione", "togliere la spunta ad alcuni archivi"));
    EXPECT_FALSE(d.Sostituisci());
    EXPECT_FALSE(d.Modificato);
    for (const Archivio& a : archivi())
        EXPECT_EQ(tipi(a.percorso()), "01 01 01 01 01 01");
}
