// The dialogs that act on appointments in bulk, driven through their logic: the search dialog on the
// clipboard's name, the copy of a day with its date checks, and the text-message dialog with the list of
// names it hands the main program through the book's link - the chosen agendas found by name even when
// their group opens fewer agendas than it lists.
#include "agenda/CollegamentoPrincipale.h"
#include "agenda/CopiaDataDlg.h"
#include "agenda/FileDBAg.h"
#include "agenda/InvioSms.h"
#include "agenda/PeriodoDialog.h"
#include "agenda/RicercaApp.h"
#include "agenda/SelectSMS.h"
#include "agenda/tests/AgendaFixture.h"
#include "platform/ui/Dialogs.h"

namespace clinora::agenda::test {
namespace {

// The main program's side of the link, as a test sees it.
class PrincipaleProva : public CollegamentoPrincipale
{
public:
    // Puts itself in place of the current link and remembers that one. The destructor puts it
    // back, so objects of this class must be destroyed in the reverse order of their creation.
    PrincipaleProva() : precedente_(InstallaCollegamentoPrincipale(this)) {}
    ~PrincipaleProva() override { InstallaCollegamentoPrincipale(precedente_); }
    bool CopiaDati(std::int64_t tipo, std::string_view dati) override
    {
        // The bytes are copied because the view is the sender's and need not last beyond the call.
        ricevuti.emplace_back(tipo, std::string(dati));
        // Reads the byte just past the view, which the sender must provide: the receiver may treat
        // the data as a C string.
        terminato = dati.data()[dati.size()] == '\0';
        return true;
    }
    std::vector<std::pair<std::int64_t, std::string>> ricevuti;
    bool terminato = false;

private:
    CollegamentoPrincipale* precedente_;
};

using DialoghiAppuntamentiTest = AgendaFixture;

TEST_F(DialoghiAppuntamentiTest, SearchDialogTakesTheNameWithoutItsBadge)
{
    // The clipboard holds a name and a badge separated by a comma. The dialog takes the part
    // before the comma, so the badge never gets into the search text.
    ASSERT_TRUE(ui_.setClipboard(ui::ClipboardContent{"Rossi Mario,AB12", {}, {}}));
    TAppuntamentoRec rec;
    TRicercaApp d(rec);
    int beep = 0;
    // Replaces the sound with a counter, so a refusal that shows no box can still be seen by the
    // test.
    d.Beep = [&] { ++beep; };
    d.SetupWindow();
    EXPECT_EQ(d.Testo, "Rossi Mario");
    EXPECT_EQ(d.Data, dbkit::TData::today().text());

    // Each field is emptied in turn while the other is filled, so the two beeps come from two
    // separate checks.
    d.Testo.clear();
    EXPECT_FALSE(d.CanClose());
    d.Testo = "Rossi";
    d.Data.clear();
    EXPECT_FALSE(d.CanClose());
    EXPECT_EQ(beep, 2) << "empty fields beep";
    d.Data = "32/01/2024";
    // A date that can't exist is refused with a box and not with a beep, so the counter is no help
    // here and the box must be expected beforehand.
    ui_.expect("Data non valida", "32/01/2024");
    EXPECT_FALSE(d.CanClose());
    // The caller's record is written only when both fields pass, so it is still empty after three
    // refusals.
    EXPECT_EQ(rec.Testo, "") << "nothing given back while refused";
    d.Data = "05/03/2024";
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(rec.Testo, "Rossi");
    EXPECT_EQ(rec.Data, "05/03/2024");

    // Two limits meet here: the text stops at the end of the line, and the 60 characters of that
    // line are then cut to 41.
    ASSERT_TRUE(ui_.setClipboard(ui::ClipboardContent{std::string(60, 'x') + "\nseconda riga", {}, {}}));
    d.SetupWindow();
    EXPECT_EQ(d.Testo, std::string(41, 'x')) << "the field's 41 characters of the first line";
}

TEST_F(DialoghiAppuntamentiTest, CopyDialogChecksItsDatesAndCopies)
{
    const std::string p1 = creaAgenda("P1.db"), p2 = creaAgenda("P2.db");
    // No [Gruppi] section: the agendas stand under [Agenda], and the group to open has an empty
    // name.
    scrivi("agenda.ini", "[Agenda]\nUno=P1.db\nDue=P2.db\n");
    TFileDBAg agende(&db_);
    agende.ApriGruppo("");
    // Times are stored as minutes from midnight: 9 * 60 is the 09:00 that is looked up after the
    // copy.
    riga(p1, giorno(4, 3, 2024), 9 * 60, "Rossi");
    TCopiaDataDlg d(agende);
    int ricariche = 0;
    // Called after a copy that succeeded. The counter shows that the refused attempts don't make
    // the caller reload.
    d.DopoCopia = [&] { ++ricariche; };
    d.SetupWindow();
    EXPECT_EQ(d.Agende, (std::vector<std::string>{"Uno", "Due"}));
    EXPECT_TRUE(d.Sostituisci) << "\"Elimina gli appuntamenti nel giorno di destinazione\" by default";
    EXPECT_EQ(d.AgendaOrigine, 0);
    EXPECT_EQ(d.AgendaDestinazione, 0);

    ui_.expect(kCaptionAgenda, TCopiaDataDlg::kData1);
    EXPECT_FALSE(d.CmCopia()) << "empty source date";
    d.DataOrigine = "04/03/2024";
    d.DataDestinazione = "30/02/2024";
    // A wrong date brings two boxes in this order: the general one quoting the text, then the
    // dialog's own about the destination. February has no 30th, so the day is refused although it
    // is a possible number.
    ui_.expect("Data non valida", "30/02/2024");
    ui_.expect(kCaptionAgenda, TCopiaDataDlg::kData2);
    EXPECT_FALSE(d.CmCopia());
    EXPECT_EQ(ricariche, 0);

    d.DataDestinazione = "05/03/2024";
    d.AgendaDestinazione = 1;
    // Without replacing, the row is added to the other agenda, and Leggi finds it at position 1,
    // the place of "Due".
    d.Sostituisci = false;
    EXPECT_TRUE(d.CmCopia());
    EXPECT_EQ(ricariche, 1);
    TAppuntamentoRec rec;
    rec.Data = "05/03/2024";
    rec.Ora = "09:00";
    EXPECT_TRUE(agende.Leggi(1, &rec, nullptr));
    EXPECT_EQ(rec.Testo, "Rossi");

    // Source and destination are now the same day of the same agenda. With replacing on, the day
    // would be emptied before it was copied, so the dialog refuses and the reload counter stays at
    // 1.
    d.DataDestinazione = "04/03/2024";
    d.AgendaDestinazione = 0;
    d.Sostituisci = true;
    ui_.expect(
        ui::BoxExpectation{ui::Answer::Ok, "Attenzione", {}, "Nessun appuntamento è stato copiato.", {}, {}});
    EXPECT_FALSE(d.CmCopia()) << "the day would be wiped";
    EXPECT_EQ(ricariche, 1);
}

TEST_F(DialoghiAppuntamentiTest, TextMessageDialogDefaultsAndChecks)
{
    scrivi("agenda.ini", "");
    dbkit::TData da = dbkit::TData::today() + 1, a = da;
    TSelectSMS d(da, a);
    d.SetupWindow();
    // With an empty file the dialog still has something to show: one group and one agenda, both
    // named "Agenda". GruppoAttivo is false because there is no choice of group to make.
    ASSERT_EQ(d.Gruppi.size(), 1u);
    EXPECT_EQ(d.Gruppi[0].Nome, "Agenda");
    ASSERT_EQ(d.Gruppi[0].Agende.size(), 1u);
    EXPECT_EQ(d.Gruppi[0].Agende[0].Nome, "Agenda");
    EXPECT_FALSE(d.GruppoAttivo);
    EXPECT_EQ(d.TestoDal, (dbkit::TData::today() + 1).text());
    // The two dates passed in fill the fields, and both are tomorrow.
    EXPECT_EQ(d.TestoAl, d.TestoDal);

    scrivi("agenda.ini", "[Agenda]\nUno=P1.db\nDue=P2.db\n");
    TSelectSMS conAgende(da, a);
    conAgende.SetupWindow();
    // AgendeMostrate gives the agendas of the group on show; they start out chosen.
    ASSERT_EQ(conAgende.AgendeMostrate().size(), 2u);
    EXPECT_TRUE(conAgende.AgendeMostrate()[1].Scelta);

    // A date that makes none keeps the dialog open, the groups as they were.
    conAgende.Gruppi[0].Scelto = false;
    // April has 30 days, so the date has a valid form but no such day.
    conAgende.TestoAl = "31/04/2024";
    ui_.expect("Data non valida", "31/04/2024");
    EXPECT_FALSE(conAgende.CanClose());
    // Dropping the groups not chosen waits until the dates have passed. Otherwise a refused close
    // would leave the user with a shorter list.
    EXPECT_EQ(conAgende.Gruppi.size(), 1u);
    conAgende.TestoDal = "10/03/2024";
    // Both dates are good but in the wrong order, which has a message of its own, shared with the
    // period dialog.
    conAgende.TestoAl = "09/03/2024";
    ui_.expect(kCaptionAgenda, TPeriodoDialog::kPeriodoRovesciato);
    EXPECT_FALSE(conAgende.CanClose());
    // An empty end date counts as today, which comes after 10/03/2024, so the period is no longer
    // reversed and the dialog can close.
    conAgende.TestoAl = "";
    ASSERT_TRUE(conAgende.CanClose());
    EXPECT_TRUE(conAgende.Gruppi.empty()) << "the group not chosen is dropped";
    EXPECT_EQ(a, dbkit::TData::today()) << "an empty field is today";
}

// Three groups over four tables, with rows on one Thursday and one row on the day after, to see
// which names end up in the list.
class ListaNomiTest : public DialoghiAppuntamentiTest
{
protected:
    void SetUp() override
    {
        DialoghiAppuntamentiTest::SetUp();
        for (const char* t : {"P1.db", "P2.db", "P3.db", "P4.db"})
            percorsi_.push_back(creaAgenda(t));
        // Group B lists an agenda without a table before its own: it opens one agenda fewer than it lists.
        scrivi("agenda.ini", "[Gruppi]\nA=\nB=\nC=\n[A]\nUno=P1.db\n[B]\nVuota=\nDue=P2.db\nTre=P3.db\n"
                             "[C]\nQuattro=P4.db\n");
        const dbkit::EngineDate giovedi = giorno(7, 3, 2024);
        riga(percorsi_[0], giovedi, 9 * 60, "Bianchi");
        riga(percorsi_[0], giorno(8, 3, 2024), 9 * 60, "Fuori periodo");
        // The same name is booked twice on purpose: the list must have a line for each booking and
        // not one for each patient.
        riga(percorsi_[1], giovedi, 10 * 60, "Rossi Mario");
        riga(percorsi_[1], giovedi, 11 * 60, "Rossi Mario");
        riga(percorsi_[2], giovedi, 9 * 60, "Di Tre");
        riga(percorsi_[3], giovedi, 9 * 60, "Di Quattro");
        // A badge, as the appointment dialog stores it.
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(db_->openTable(percorsi_[3], &c), 0);
        // The cursor has to stand on the row before it can be changed, so next() reads the only
        // row of the table, the badge is put into that record and modify() writes it back.
        engine::Record r = c->makeRecord();
        ASSERT_EQ(c->next(&r), engine::rc::Ok);
        ASSERT_EQ(r.putString(campoAgenda::Badge, "QX9"), engine::rc::Ok);
        ASSERT_EQ(c->modify(r), engine::rc::Ok);
    }
    // Runs the dialog without a window: set up, change the marks, close. The groups returned are
    // what is left after CanClose has removed those not chosen.
    std::vector<GruppoSms> scelta(const std::function<void(TSelectSMS&)>& cambia)
    {
        dbkit::TData da = dbkit::TData::fromDayMonthYear(7, 3, 2024), a = da;
        TSelectSMS d(da, a);
        d.SetupWindow();
        cambia(d);
        EXPECT_TRUE(d.CanClose());
        return d.Gruppi;
    }
    static dbkit::TData giovedi() { return dbkit::TData::fromDayMonthYear(7, 3, 2024); }
    // The paths in creation order, so index 0 is the table of "Uno" and index 3 that of "Quattro".
    std::vector<std::string> percorsi_;
};

TEST_F(ListaNomiTest, TheListNamesExactlyThePatientsOfTheChosenAgendas)
{
    // In group B the user leaves out "Due", the second entry of its list, and keeps "Tre".
    const std::vector<GruppoSms> gruppi = scelta([](TSelectSMS& d) {
        // Selects group "B", so that AgendeMostrate gives its three listed agendas: "Vuota", "Due"
        // and "Tre".
        d.EvGruppo(1);
        ASSERT_EQ(d.AgendeMostrate().size(), 3u);
        d.AgendeMostrate()[1].Scelta = false;
    });
    // "Due" is second in the list but first among the agendas opened, as "Vuota" has no table. A
    // search by position would drop "Tre" and let "Rossi Mario" through. A line is the name, a
    // comma and the badge, with two spaces where there is none.
    EXPECT_EQ(ListaNomiAgenda(gruppi, giovedi(), giovedi(), &db_), "Bianchi,  \nDi Tre,  \nDi Quattro,QX9\n");

    // Unchecking the second of three groups keeps the others' own marks.
    const std::vector<GruppoSms> senzaB = scelta([](TSelectSMS& d) {
        d.EvGruppo(0);
        // "Uno" loses its mark but group "A" stays chosen, so two groups remain after the close.
        // With "B" gone "C" moves to index 1, and it must still bring its own marks: "Di Quattro"
        // is listed and "Bianchi" is not.
        d.AgendeMostrate()[0].Scelta = false;
        d.Gruppi[1].Scelto = false;
    });
    ASSERT_EQ(senzaB.size(), 2u);
    EXPECT_EQ(ListaNomiAgenda(senzaB, giovedi(), giovedi(), &db_), "Di Quattro,QX9\n");

    // Every booking is a line, and a period without appointments is an empty text.
    const std::vector<GruppoSms> tutti = scelta([](TSelectSMS&) {});
    EXPECT_EQ(ListaNomiAgenda(tutti, giovedi(), giovedi(), &db_),
              "Bianchi,  \nRossi Mario,  \nRossi Mario,  \nDi Tre,  \nDi Quattro,QX9\n");
    // A week later there are no rows in any table, and the result has not even an empty line.
    EXPECT_EQ(ListaNomiAgenda(tutti, giovedi() + 7, giovedi() + 7, &db_), "");
}

TEST_F(ListaNomiTest, TheCommandHandsTheListToTheMainProgram)
{
    const dbkit::TData domani = dbkit::TData::today() + 1;
    // The command takes its period from the current date, so the row is booked for tomorrow and
    // not on the fixed Thursday of the other rows.
    riga(percorsi_[0], domani.toEngineDate(), 9 * 60, "Domani");
    int aperture = 0;
    // While this object lives, the command runs this function in place of a window. Its return
    // value stands for the way the dialog was closed.
    ui::ScopedDialog<TSelectSMS> dialogo([&](TSelectSMS& d) {
        ++aperture;
        d.SetupWindow();
        EXPECT_EQ(d.TestoDal, domani.text()) << "it opens on tomorrow";
        EXPECT_EQ(d.TestoAl, domani.text());
        // Keeps the first group alone, the one whose table has the row for tomorrow.
        d.Gruppi[1].Scelto = d.Gruppi[2].Scelto = false;
        return d.CanClose();
    });
    EXPECT_FALSE(CmInviaSms({}, &db_)) << "without a main program the list goes nowhere";
    {
        // The link is installed for this block alone: leaving it puts the earlier link back.
        PrincipaleProva principale;
        EXPECT_TRUE(CmInviaSms({}, &db_));
        ASSERT_EQ(principale.ricevuti.size(), 1u);
        EXPECT_EQ(principale.ricevuti[0].first, kCopiaListaNomi);
        EXPECT_EQ(principale.ricevuti[0].second, "Domani,  \n");
        EXPECT_TRUE(principale.terminato) << "a NUL follows the bytes";
    }
    // The dialog was opened the first time too, so the missing main program is noticed only after
    // the user has made the choice.
    EXPECT_EQ(aperture, 2);
    // Takes over from the function above and answers as a cancelled dialog. A main program is
    // present this time, so the false result can only come from the cancel.
    ui::ScopedDialog<TSelectSMS> annullato([](TSelectSMS&) { return false; });
    PrincipaleProva principale;
    EXPECT_FALSE(CmInviaSms({}, &db_));
    EXPECT_TRUE(principale.ricevuti.empty());
}

TEST_F(DialoghiAppuntamentiTest, ThePeriodCommandDeletesWhatTheDialogChose)
{
    const std::string p1 = creaAgenda("P1.db");
    scrivi("agenda.ini", "[Agenda]\nUno=P1.db\n");
    TFileDBAg agende(&db_);
    agende.ApriGruppo("");
    const dbkit::TData oggi = dbkit::TData::today();
    // Two rows on neighbouring days: the first must go and the second must stay, which shows that
    // the deletion keeps to the period.
    riga(p1, oggi.toEngineDate(), 9 * 60, "Oggi");
    riga(p1, (oggi + 1).toEngineDate(), 9 * 60, "Domani");
    ui::ScopedDialog<TPeriodoDialog> dialogo([](TPeriodoDialog& d) {
        d.SetupWindow();
        return d.CanClose(); // today to today
    });
    // The question has to name the day and the agendas before anything is deleted. For a period of
    // a single day it says "del" and the date once.
    ui_.expect(ui::BoxExpectation{
        ui::Answer::Yes, "Conferma", {}, "del " + oggi.text() + " nelle agende: Uno?", {}, {}});
    EXPECT_TRUE(SceltaECancellaPeriodo(agende));
    TAppuntamentoRec rec;
    rec.Data = oggi.text();
    rec.Ora = "09:00";
    // Looks each row up by day and hour in the same open agenda: today's is no longer found,
    // tomorrow's still is.
    EXPECT_FALSE(agende.Leggi(0, &rec, nullptr));
    rec.Data = (oggi + 1).text();
    EXPECT_TRUE(agende.Leggi(0, &rec, nullptr));
}

} // namespace
} // namespace clinora::agenda::test
