/*
 * Checks how patients are matched with the appointments of the agendas, from the dialog that lists
 * the agendas, through the search key made from a name, to the trimming of a window's list. The
 * agendas are real tables in a temporary folder, named by an agenda.ini that must be written
 * before the dialog is built, since its constructor fills the list of agendas.
 * VerificaAppuntamenti then works directly on the patients' table, keeping those with an
 * appointment or those without one. The last test runs the same check through a whole window,
 * where the list has to be rebuilt between one check and the next.
 */
#include "plugins/summaries/ProvaAppDlg.h"
#include "plugins/summaries/SospesiFrm.h"

#include "agenda/TabellaAgenda.h"
#include "platform/ui/Dialogs.h"
#include "plugins/summaries/tests/ArchiviDiProva.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::summaries;
using namespace clinora::summaries::test;

namespace {

class Appuntamenti : public ArchiviDiProva
{
protected:
    std::filesystem::path host() const { return cartella() / "Suite"; }
    void agendaIni(const std::filesystem::path& cartella, const std::string& testo)
    {
        std::filesystem::create_directories(cartella);
        // Each call replaces the whole file, so a test can go through several layouts in turn,
        // building a new dialog for each.
        std::ofstream(cartella / "agenda.ini", std::ios::binary | std::ios::trunc) << testo;
    }
    // The dialog's lines as "name=table" ("name" alone for lines that cannot be ticked; "!" refused).
    static std::vector<std::string> voci(const TProvaAppDlg& d)
    {
        std::vector<std::string> out;
        // The " -" at the end marks a line that is not ticked, so a refused agenda reads "!Fuori
        // -" and a group's header "Gruppo Studio -".
        for (const VoceAgenda& v : d.RxCheckListBox1)
            out.push_back((v.rifiutata ? "!" : "") + v.nome + (v.valore.empty() ? "" : "=" + v.valore) +
                          (v.spuntata ? "" : " -"));
        return out;
    }
    // A new agenda table with its appointments (day of March 2025, hour, text).
    std::string agenda(const std::string& nome, std::vector<std::tuple<int, int, const char*>> appuntamenti)
    {
        const std::string p = (host() / "agenda" / nome).string();
        std::filesystem::create_directories(host() / "agenda");
        EXPECT_TRUE(agenda::CreaTabellaAgenda(p, db()));
        // The hour is stored as milliseconds since midnight: 9 becomes 32400000 and is shown as
        // 09:00.
        for (const auto& [g, ora, testo] : appuntamenti)
            riga(p, {{"DATA", valore(giorno(g, 3, 2025))},
                     {"ORA", valore(ora * 3600000)},
                     {"APPUNT", valore(testo)}});
        return p;
    }
    // The patients' list of a window, as the check sees it.
    void pazienti(std::vector<std::pair<const char*, const char*>> nomi)
    {
        lista_.emptyTable();
        for (const auto& [cognome, nome] : nomi) {
            // App is left blank, so any text found there later was put in by the check.
            lista_.append();
            lista_.set("Cognome", std::string(cognome));
            lista_.set("Nome", std::string(nome));
            lista_.post();
        }
    }
    std::vector<std::string> elenco()
    {
        std::vector<std::string> out;
        for (int i = 0; i < lista_.recordCount(); ++i) {
            // Reading the list moves its current row to the last one, so a test that cares about
            // the position must look at it before calling this.
            lista_.moveTo(i);
            out.push_back(lista_.text("Cognome") + "|" + lista_.text("App"));
        }
        return out;
    }
    TProvaAppDlg dialogo()
    {
        // Uses the settings a test has already made, or makes empty ones and keeps them in the
        // fixture. The agenda.ini must be in place by now.
        TProvaAppDlg d(ini_ ? *ini_ : *(ini_ = std::make_unique<plugins::TClIniSetup>(impostazioni(""))),
                       giorno(1, 3, 2025));
        return d;
    }

    std::unique_ptr<plugins::TClIniSetup> ini_;
    report::MemTable lista_{{{"Cognome", report::FieldType::Text, 30},
                             {"Nome", report::FieldType::Text, 30},
                             {"App", report::FieldType::Text, 100}}};
    // Records the messages shown, so that a test can look for the text of a failure.
    clinora::test::RecordingUi ui_;
};

} // namespace

TEST_F(Appuntamenti, TheDialogListsTheAgendasOfTheBook)
{
    ini_ = std::make_unique<plugins::TClIniSetup>(impostazioni(""));
    const std::string agende = (host() / "agenda").string();
    // no groups: the plain section, no header
    agendaIni(host(), "[Agenda]\nPoltrona 1=P1.DB\nPoltrona 2=/srv/agende/P2.DB\nVuota=\nFuori=..\\..\\x.db\n"
                      "Sotto=sub/P3.DB\nSu=..\n");
    TProvaAppDlg d(*ini_, giorno(15, 12, 2026));
    // The period starts on the date given and ends 30 days later, here across the end of the year.
    EXPECT_EQ(TestoData(d.Dal), "15/12/2026");
    EXPECT_EQ(TestoData(d.Al), "14/01/2027");
    EXPECT_EQ(d.RadioGroup1, 0);
    // A bare file name is placed in the host's "agenda" folder and a full path is kept as it is. A
    // name with no table is listed but cannot be ticked, and relative paths that contain a folder
    // or climb out of it are refused, whichever slash they use.
    EXPECT_EQ(voci(d),
              (std::vector<std::string>{"Poltrona 1=" + agende + "/P1.DB", "Poltrona 2=/srv/agende/P2.DB",
                                        "Vuota -", "!Fuori -", "!Sotto -", "!Su -"}));
    // one group: still no header
    agendaIni(host(), "[Gruppi]\nStudio=\n[Studio]\nP1=P1.DB\n");
    EXPECT_EQ(voci(TProvaAppDlg(*ini_, giorno(1, 3, 2025))),
              (std::vector<std::string>{"P1=" + agende + "/P1.DB"}));
    // two groups: each under its header, an agenda of both listed twice
    agendaIni(host(), "[Gruppi]\nStudio=\nChirurgia=\n[Studio]\nP1=P1.DB\n[Chirurgia]\nC1=C1.DB\nP1=P1.DB\n");
    // P1.DB belongs to both groups and is not merged, so each group shows its complete set of
    // agendas.
    EXPECT_EQ(voci(TProvaAppDlg(*ini_, giorno(1, 3, 2025))),
              (std::vector<std::string>{"Gruppo Studio -", "P1=" + agende + "/P1.DB", "Gruppo Chirurgia -",
                                        "C1=" + agende + "/C1.DB", "P1=" + agende + "/P1.DB"}));
}

TEST_F(Appuntamenti, TheCommonAgendaIniWhenAgendeIsSet)
{
    const auto comune = cartella() / "Comune";
    std::filesystem::create_directories(comune);
    ini_ = std::make_unique<plugins::TClIniSetup>(
        impostazioni("[Rete]\nAttiva=1\n[Risorse comuni]\nAgende=1\nCommon Path=" + comune.string() + "\n"));
    // The local file names a different agenda, so the check below fails if it is read in place of
    // the common one.
    agendaIni(host(), "[Agenda]\nLocale=L.DB\n");
    agendaIni(comune, "[Agenda]\nComune=C.DB\n");
    const TProvaAppDlg d(*ini_, giorno(1, 3, 2025));
    EXPECT_EQ(d.FileAgende(), comune / "agenda.ini");
    // a bare name still lies in the program's own agenda folder
    EXPECT_EQ(voci(d), (std::vector<std::string>{"Comune=" + (host() / "agenda" / "C.DB").string()}));
}

TEST_F(Appuntamenti, SearchKeysOfNames)
{
    EXPECT_EQ(ChiaveAgenda("Rossi", "Mario"), "Rossi Mario");
    EXPECT_EQ(ChiaveAgenda("Verdi", ""), "Verdi");
    // A space inside a surname or first name becomes "_", which in an SQL LIKE pattern matches any
    // one character, while the space between the two names stays. A "_", "%" or backslash that
    // belongs to the name gets a backslash before it, so that it matches only itself.
    EXPECT_EQ(ChiaveAgenda("De Luca", "Anna Maria"), "De_Luca Anna_Maria");
    EXPECT_EQ(ChiaveAgenda("O_Neil", "50%"), "O\\_Neil 50\\%");
    EXPECT_EQ(ChiaveAgenda("A\\B", ""), "A\\\\B");
}

TEST_F(Appuntamenti, PatientsWithAnAppointmentAreKeptWithTheFirstFound)
{
    ini_ = std::make_unique<plugins::TClIniSetup>(impostazioni(""));
    // OXNEIL is the trap for O_Neil: an unescaped "_" would match it here, in the first agenda,
    // before the true O_NEIL of the second is reached. The names are in capitals while the
    // patients' are not, so the match must ignore case.
    agenda("P1.DB", {{10, 9, "ROSSI MARIO"},
                     {12, 9, "VERDI GIUSEPPE"},
                     {11, 10, "DE LUCA ANNA"},
                     {10, 11, "OXNEIL KATE"},
                     {5, 9, "NERI SARA"}});
    agenda("P2.DB", {{3, 15, "ROSSI MARIO"}, {20, 16, "O_NEIL KATE"}, {12, 9, "BIANCHI ANNA"}});
    agendaIni(host(), "[Agenda]\nPoltrona 1=P1.DB\nPoltrona 2=P2.DB\n");
    pazienti({{"Rossi", "Mario"},
              {"Verdi", ""},
              {"De Luca", "Anna"},
              {"O_Neil", "Kate"},
              {"Neri", "Sara"},
              {"Gialli", "Ugo"}});
    TProvaAppDlg d = dialogo();
    d.Dal = giorno(6, 3, 2025); // Neri's appointment is before the period
    // 1 keeps the patients who have an appointment; 0, the dialog's initial choice, keeps those
    // who have none.
    d.RadioGroup1 = 1;
    ASSERT_TRUE(VerificaAppuntamenti(*db(), lista_, d));
    // Checked before elenco(), which moves the current row.
    EXPECT_EQ(lista_.recNo(), 0); // back on the first row
    // The patients keep their order in the list, whatever the dates found. Neri is dropped because
    // 5 March is before the period, Gialli because no agenda has the name, and Verdi is found by
    // surname alone.
    EXPECT_EQ(elenco(), (std::vector<std::string>{"Rossi|Ag. Poltrona 1 10/03/2025 09:00 ROSSI MARIO",
                                                  "Verdi|Ag. Poltrona 1 12/03/2025 09:00 VERDI GIUSEPPE",
                                                  "De Luca|Ag. Poltrona 1 11/03/2025 10:00 DE LUCA ANNA",
                                                  "O_Neil|Ag. Poltrona 2 20/03/2025 16:00 O_NEIL KATE"}));

    // with the first agenda unticked, Rossi's appointment is the second's
    pazienti({{"Rossi", "Mario"}});
    // The period now takes in 3 March, the date of Rossi's appointment in the second agenda; with
    // the first agenda unticked, that is the one to be reported.
    d.Dal = giorno(1, 3, 2025);
    d.RxCheckListBox1[0].spuntata = false;
    ASSERT_TRUE(VerificaAppuntamenti(*db(), lista_, d));
    EXPECT_EQ(elenco(), (std::vector<std::string>{"Rossi|Ag. Poltrona 2 03/03/2025 15:00 ROSSI MARIO"}));
}

TEST_F(Appuntamenti, PatientsWithNoAppointmentLeftAreKept)
{
    ini_ = std::make_unique<plugins::TClIniSetup>(impostazioni(""));
    agenda("P1.DB", {{10, 9, "ROSSI MARIO"}, {10, 11, "OXNEIL KATE"}});
    agendaIni(host(), "[Agenda]\nPoltrona 1=P1.DB\n");
    pazienti({{"Rossi", "Mario"}, {"O_Neil", "Kate"}, {"Gialli", "Ugo"}});
    TProvaAppDlg d = dialogo();
    ASSERT_TRUE(VerificaAppuntamenti(*db(), lista_, d));
    // Only Rossi is removed. OXNEIL does not count as an appointment of O_Neil, and the patients
    // kept have nothing in App.
    EXPECT_EQ(elenco(), (std::vector<std::string>{"O_Neil|", "Gialli|"}));
}

TEST_F(Appuntamenti, AnAgendaThatCannotBeReadLeavesTheListAsItWas)
{
    ini_ = std::make_unique<plugins::TClIniSetup>(impostazioni(""));
    agenda("P1.DB", {{10, 9, "ROSSI MARIO"}});
    // The readable agenda comes first and contains Rossi, so a check that trimmed the list agenda
    // by agenda would have removed him before failing on the second.
    agendaIni(host(), "[Agenda]\nPoltrona 1=P1.DB\nPersa=/nessuna/cartella/P9.DB\n");
    pazienti({{"Rossi", "Mario"}, {"Gialli", "Ugo"}});
    TProvaAppDlg d = dialogo();
    EXPECT_FALSE(VerificaAppuntamenti(*db(), lista_, d));
    EXPECT_TRUE(ui_.hasText("Impossibile leggere l'agenda Persa"));
    EXPECT_EQ(elenco(), (std::vector<std::string>{"Rossi|", "Gialli|"})); // never half trimmed
}

TEST_F(Appuntamenti, ASecondCheckWorksOnTheRebuiltList)
{
    ini_ = std::make_unique<plugins::TClIniSetup>(impostazioni(""));
    const std::string rossi = archivio("ROSSI");
    // Both patients have 100 of treatment done and no payment, so both appear in the window's list
    // and only the agenda tells them apart.
    for (auto [codice, cognome, nome] : {std::tuple{1, "Rossi", "Mario"}, {2, "Gialli", "Ugo"}}) {
        paziente(rossi, codice, cognome, nome);
        inCartelle(rossi, {{"Codice Cliente", valore(codice)},
                           {"Numero Cartella", valore(1)},
                           {"Preventivo", valore(100.0)},
                           {"CureFatte", valore(100.0)},
                           {"Disattiva", valore(0)}});
    }
    agenda("P1.DB", {{10, 9, "ROSSI MARIO"}});
    agendaIni(host(), "[Agenda]\nPoltrona 1=P1.DB\n");
    report::TEuroFieldCvt cvt;
    TSospesiFrm f(*ini_, cvt);
    int ricostruzioni = 0;
    const auto ricostruisci = [&] {
        // Counts the rebuilds, including the first one made directly by the test, so that the
        // checks below can tell when Verifica asked for another.
        ++ricostruzioni;
        f.Avvia(*db(), archivi(), giorno(1, 1, 2025), giorno(31, 12, 2025));
    };
    ricostruisci();
    ASSERT_EQ(f.dxMemData1.recordCount(), 2);
    int scelta = 1;
    bool annulla = false;
    // Answers in place of the dialog. It reads `scelta` and `annulla` each time it is called, so
    // changing them below changes the next answer.
    ui::ScopedDialog<TProvaAppDlg> finto([&](TProvaAppDlg& d) {
        d.Dal = giorno(1, 3, 2025);
        d.RadioGroup1 = scelta;
        return !annulla;
    });
    // The result is the choice made in the dialog. The list has not been trimmed yet, so the first
    // check uses it as it stands and the count of rebuilds stays at 1.
    EXPECT_EQ(f.Verifica(*db(), *ini_, giorno(1, 3, 2025), ricostruisci), 1);
    EXPECT_TRUE(f.AppVerificati);
    EXPECT_EQ(f.dxMemData1.recordCount(), 1); // Rossi, with his appointment
    EXPECT_EQ(ricostruzioni, 1);
    scelta = 0;
    // The list now holds only Rossi, who has an appointment; trimming it again for patients
    // without one would leave it empty. It is therefore rebuilt first, and Gialli is found.
    EXPECT_EQ(f.Verifica(*db(), *ini_, giorno(1, 3, 2025), ricostruisci), 0);
    EXPECT_EQ(ricostruzioni, 2);
    ASSERT_EQ(f.dxMemData1.recordCount(), 1); // from the full list: Gialli, not an empty one
    f.dxMemData1.first();
    EXPECT_EQ(f.dxMemData1.text("Cognome"), "Gialli");
    // cancelled: the list rebuilt, nothing trimmed
    annulla = true;
    // A cancelled dialog gives no choice, yet the earlier trimming is undone: both patients are
    // back and the list no longer counts as checked.
    EXPECT_EQ(f.Verifica(*db(), *ini_, giorno(1, 3, 2025), ricostruisci), std::nullopt);
    EXPECT_EQ(ricostruzioni, 3);
    EXPECT_FALSE(f.AppVerificati);
    EXPECT_EQ(f.dxMemData1.recordCount(), 2);
}
