/*
 * Checks the two schedulers, the dialog logic above them and the loading of messages. Small shell
 * scripts take the place of `crontab` and `systemctl` and keep their state in files of a temporary
 * folder, so the user's own schedule is never involved. A job goes from the dialog through the
 * scheduler to the script; the tests then compare the dialog's labels, which are read back from
 * the scheduler, with the files left behind.
 */
#include "tools/greetings/Pianificazione.h"

#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace clinora;
namespace fs = std::filesystem;

namespace {

void scrivi(const fs::path& file, const std::string& testo)
{
    // Binary mode keeps line ends and zero bytes as given. The unnamed stream is closed at the end
    // of the statement, so a script is complete before anything runs it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << testo;
}

fs::path script(const fs::path& file, const std::string& corpo)
{
    scrivi(file, "#!/bin/sh\n" + corpo);
    // Includes the execute permission, without which the script could not be started as a program.
    fs::permissions(file, fs::perms::owner_all);
    return file;
}

// A crontab program over a file of the test's own.
struct Cron
{
    // The order of the members matters: the table and the script take their paths from this
    // folder, and the scheduler takes the script's.
    test::TempFolder tmp;
    fs::path tabella = tmp / "tabella";
    // With "-l" it prints the table, or fails with "no crontab" and status 1 while there is none,
    // as the real program does for a user without a crontab. With "-" it replaces the whole table
    // with its standard input.
    fs::path programma =
        script(tmp / "crontab", "case \"$1\" in\n"
                                "  -l) [ -f '" +
                                    tabella.string() + "' ] || { echo 'no crontab' >&2; exit 1; }; cat '" +
                                    tabella.string() +
                                    "' ;;\n"
                                    "  -) cat > '" +
                                    tabella.string() +
                                    "' ;;\n"
                                    "esac\n");
    std::unique_ptr<greetings::Pianificatore> p = greetings::PianificatoreCrontab(programma);
};

// Lines that a rewrite could easily alter: a CR LF end, a variable assignment, an empty line, and
// a job with runs of spaces and a comment of its own.
const std::string kAltreRighe = "# m h  dom mon dow   command\r\n"
                                "MAILTO=\"\"\n"
                                "\n"
                                "30 7 * * 1-5 /usr/bin/backup --quiet   # backup\n";

} // namespace

TEST(Pianificazione, TheCrontabLineQuotesTheProgramAndReadsBack)
{
    greetings::Lavoro l;
    l.programma = "/opt/Studio d'Amico/clgreet";
    const std::string riga = greetings::RigaCrontab(l);
    // A single quote cannot stand inside single quotes in the shell, so it is written by closing
    // them, adding an escaped quote and opening them again: d'Amico becomes d'\''Amico. The `&&`
    // keeps the program from starting when its folder cannot be entered.
    EXPECT_EQ(riga, "0 12 * * * cd '/opt/Studio d'\\''Amico' && '/opt/Studio d'\\''Amico/clgreet' /S # "
                    "clinora: Trova Compleanni");
    greetings::Lavoro letto;
    ASSERT_TRUE(greetings::LeggiRigaCrontab(riga, l.programma, &letto));
    EXPECT_TRUE(letto.attivo);
    EXPECT_EQ(letto.ora, 12);
    // A disabled job must keep its time as well: 08:05 has to come back from a line that is
    // commented out. In the line the minute stands before the hour.
    l.attivo = false;
    l.ora = 8;
    l.minuto = 5;
    ASSERT_TRUE(greetings::LeggiRigaCrontab(greetings::RigaCrontab(l), l.programma, &letto));
    EXPECT_FALSE(letto.attivo);
    EXPECT_EQ(letto.minuto, 5);
    // This line has neither the marker nor the program's path, so it is not taken for the job.
    EXPECT_FALSE(greetings::LeggiRigaCrontab("30 7 * * 1-5 /usr/bin/backup", l.programma, &letto));
}

TEST(Pianificazione, OneJobAfterAddingAndRemovalLeavesTheOtherLinesByteForByte)
{
    Cron c;
    scrivi(c.tabella, kAltreRighe);
    ui::ScriptedUi ui;
    const fs::path programma = c.tmp / "clgreet";
    greetings::TAuguriPianifDlg dlg(c.p.get(), programma, false, -1);
    EXPECT_EQ(dlg.LabelTask, "n/d");
    // Already true after construction: the dialog asks the scheduler by itself, with no call to
    // Aggiorna() here.
    EXPECT_TRUE(dlg.aggiungiAbilitato);
    ASSERT_TRUE(dlg.Aggiungi());
    EXPECT_EQ(dlg.LabelTask, "Trova Compleanni");
    EXPECT_EQ(dlg.LabelStato, "Attivo");
    EXPECT_EQ(dlg.LabelPianifica, "Ogni giorno alle 12:00");
    EXPECT_FALSE(dlg.aggiungiAbilitato) << "the job cannot be added twice";
    EXPECT_FALSE(dlg.Aggiungi());
    // A Lavoro given only its name and program keeps the defaults, enabled at 12:00. The exact
    // comparison also shows that the refused second Aggiungi() wrote nothing.
    EXPECT_EQ(test::readFile(c.tabella),
              kAltreRighe + greetings::RigaCrontab({"Trova Compleanni", programma}) + "\n");

    ASSERT_TRUE(dlg.Modifica(9, 30, false));
    EXPECT_EQ(dlg.LabelStato, "Disattivato");
    EXPECT_EQ(dlg.LabelPianifica, "Ogni giorno alle 09:30");
    ASSERT_TRUE(dlg.Elimina());
    EXPECT_EQ(dlg.LabelTask, "n/d");
    // The added line goes together with its line end, and the CR LF of the first line is still
    // there.
    EXPECT_EQ(test::readFile(c.tabella), kAltreRighe);
}

TEST(Pianificazione, AJobOfAnotherNameRunningThisProgramIsFound)
{
    Cron c;
    const fs::path programma = c.tmp / "clgreet";
    // Written as a user might by hand, with no quotes, folder change or marker, so only the
    // program's path can identify it. Minute 15 and hour 13 become 13:15.
    scrivi(c.tabella, kAltreRighe + "15 13 * * * " + programma.string() + " /S\n");
    ui::ScriptedUi ui;
    greetings::TAuguriPianifDlg dlg(c.p.get(), programma, false, -1);
    EXPECT_EQ(dlg.LabelTask, "Trova Compleanni");
    EXPECT_EQ(dlg.LabelPianifica, "Ogni giorno alle 13:15");
    EXPECT_FALSE(dlg.aggiungiAbilitato);
    EXPECT_TRUE(dlg.eliminaAbilitato && dlg.modificaAbilitato);
}

TEST(Pianificazione, ASystemdTimerIsWrittenEnabledAndDisabled)
{
    test::TempFolder tmp;
    // `stato` carries the enabled state from one call of the script to the next; `comandi`
    // collects the arguments of each call.
    const fs::path stato = tmp / "stato", comandi = tmp / "comandi", unita = tmp / "unita";
    // The first argument is "--user", so the command is the second. With no state file yet,
    // is-enabled answers "disabled"; a command not listed is just recorded and succeeds.
    const fs::path systemctl = script(tmp / "systemctl", "echo \"$@\" >> '" + comandi.string() +
                                                             "'\n"
                                                             "case \"$2\" in\n"
                                                             "  is-enabled) cat '" +
                                                             stato.string() +
                                                             "' 2>/dev/null || echo disabled ;;\n"
                                                             "  enable) echo enabled > '" +
                                                             stato.string() +
                                                             "' ;;\n"
                                                             "  disable) echo disabled > '" +
                                                             stato.string() +
                                                             "' ;;\n"
                                                             "esac\n");
    auto p = greetings::PianificatoreSystemd(systemctl, unita);
    ui::ScriptedUi ui;
    // The space in the folder's name shows that the path is quoted in ExecStart, where an unquoted
    // space would split it into two arguments, while WorkingDirectory takes the rest of its line
    // as it is.
    const fs::path programma = tmp / "Studio 1" / "clgreet";
    greetings::TAuguriPianifDlg dlg(p.get(), programma, true, -1);
    EXPECT_TRUE(dlg.aggiungiAbilitato);
    ASSERT_TRUE(dlg.Aggiungi());
    EXPECT_EQ(dlg.LabelStato, "Attivo");
    EXPECT_FALSE(dlg.aggiungiAbilitato);
    const std::string servizio = test::readFile(unita / "clinora-trova-compleanni.service");
    EXPECT_NE(servizio.find("ExecStart=\"" + programma.string() + "\" /S"), std::string::npos);
    EXPECT_NE(servizio.find("WorkingDirectory=" + (tmp / "Studio 1").string()), std::string::npos);
    EXPECT_NE(test::readFile(unita / "clinora-trova-compleanni.timer").find("OnCalendar=*-*-* 12:00:00"),
              std::string::npos);
    ASSERT_TRUE(dlg.Modifica(7, 45, false));
    // The state comes back through the script: disabling the timer writes "disabled" to `stato`,
    // and is-enabled then reads it.
    EXPECT_EQ(dlg.LabelStato, "Disattivato");
    EXPECT_EQ(dlg.LabelPianifica, "Ogni giorno alle 07:45");
    ASSERT_TRUE(dlg.Elimina());
    EXPECT_FALSE(fs::exists(unita / "clinora-trova-compleanni.timer"));
    // With --now the timer is started as well as enabled, so it counts from this moment and not
    // only from the next start of the user's manager.
    EXPECT_NE(test::readFile(comandi).find("--user enable --now clinora-trova-compleanni.timer"),
              std::string::npos);

    // no scheduler on the machine
    greetings::TAuguriPianifDlg senza(nullptr, programma, false, -1);
    EXPECT_EQ(senza.LabelStato, "Il servizio di schedulatore non è installato.");
    EXPECT_FALSE(senza.aggiungiAbilitato);
}

TEST(Pianificazione, TheMessagesComeFromTheSavedTableAndAnythingElseGivesNone)
{
    test::TempFolder tmp;
    // The field names must match those the loader looks for, including "Messagio" with a single g.
    report::MemTable t({{"RecId", report::FieldType::Integer},
                        {"Titolo", report::FieldType::Text, 30},
                        {"Messagio", report::FieldType::Text, 160}});
    // "Natale" is added first, so finding "Compleanno" at index 0 proves the sorting by title.
    for (auto [id, titolo] : {std::pair{3, "Natale"}, std::pair{9, "Compleanno"}}) {
        t.append();
        t.set("RecId", std::int64_t{id});
        t.set("Titolo", std::string(titolo));
        t.set("Messagio", std::string("Auguri!"));
        t.post();
    }
    ASSERT_TRUE(t.save(tmp / "msg.dat"));
    const auto messaggi = greetings::CaricaMessaggi(tmp / "msg.dat");
    ASSERT_EQ(messaggi.size(), 2u);
    EXPECT_EQ(messaggi[0].titolo, "Compleanno");
    EXPECT_EQ(messaggi[0].id, 9);

    greetings::TAuguriPianifDlg dlg(nullptr, tmp / "clgreet", true, 3);
    // Key 3 belongs to "Natale", which sorting puts at index 1. The index is a place in the sorted
    // list, while IdMessaggio() gives the key back.
    EXPECT_EQ(dlg.messaggioScelto, 1);
    EXPECT_EQ(dlg.IdMessaggio(), 3);

    // The length is given because the literal holds a zero byte, where a plain C string would end
    // after one character.
    scrivi(tmp / "altro.dat", std::string("\x02\x00\x01", 3) + "tabella di un altro programma");
    EXPECT_TRUE(greetings::CaricaMessaggi(tmp / "altro.dat").empty());
    EXPECT_TRUE(greetings::CaricaMessaggi(tmp / "manca.dat").empty());
}
