// The start-up of the main program in this process: the general password, the single-instance rule
// and its lock, the operators list, the command line's repair flag and splash, the start-up rebuild,
// the placement of the frame, and the engine that cannot open.
#include "app/shell/IstanzaUnica.h"
#include "app/shell/OwlMain.h"
#include "app/shell/Password.h"
#include "app/shell/tests/ShellFixture.h"
#include "platform/ipc/Endpoint.h"
#include "platform/password/Password.h"

#include <QTimer>
#include <atomic>
#include <barrier>
#include <thread>

namespace clinora::shell::test {
namespace {

class AvvioTest : public ShellFixture
{
protected:
    // The frame closes itself as soon as it is shown, so that the entry point's message loop ends.
    void chiudiAlMostrare()
    {
        allaFinestra = [this](FinestraFinta& f) {
            f.alMostrare = [this, &f] {
                quandoMostrata();
                QTimer::singleShot(0, [&f] { f.Chiudi(); });
            };
        };
    }
    std::function<void()> quandoMostrata = [] {};
};

TEST_F(AvvioTest, WrongOrCancelledPasswordEndsTheProgramWithoutAWindow)
{
    scrivi("Password", "1", "Segreta");
    ui_.queueInput("segreta"); // the case counts
    ui_.expect(clinora::test::ExpectedBox(ui::Answer::Ok)
                   .caption("")
                   .text("Password non corretta")
                   .icon(ui::Icon::Error));
    EXPECT_EQ(OwlMain({"Clinora"}), 0);
    EXPECT_EQ(finestra_, nullptr);
    EXPECT_EQ(*dbkit::GetphDb(), nullptr); // opened for the way out and closed again
    ASSERT_EQ(ui_.inputRequests().size(), 1u);
    EXPECT_EQ(ui_.inputRequests()[0].caption, "Password generale");
    EXPECT_TRUE(ui_.inputRequests()[0].password);

    dbkit::dropFileIni();
    azzeraProgramma();
    ui_.queueCancel(ui::Dialog::Input); // no box on cancel
    EXPECT_EQ(OwlMain({"Clinora"}), 0);
    EXPECT_EQ(finestra_, nullptr);
}

TEST_F(AvvioTest, RightPasswordOpensEngineStandardFilesAndFrameThenClosesTheListedPrograms)
{
    scrivi("Password", "1", "Segreta");
    scrivi("Close", "0", "TCompagno"); // asked to close on the way out
    ipc::Endpoint compagno{std::string("TCompagno")};
    int chiusure = 0;
    compagno.onClose([&] { ++chiusure; });
    ui_.queueInput("Segreta");
    chiudiAlMostrare();
    std::size_t archivi = 0;
    bool listino = false, motore = false;
    quandoMostrata = [&] {
        archivi = programma().fileDB.Archivi.size();
        listino = programma().fileDBCod.Aperto();
        motore = *dbkit::GetphDb() != nullptr;
    };
    EXPECT_EQ(OwlMain({"Clinora"}), 0);
    EXPECT_TRUE(motore);
    EXPECT_EQ(archivi, 1u);
    EXPECT_TRUE(listino);
    EXPECT_EQ(*dbkit::GetphDb(), nullptr);
    EXPECT_FALSE(ini().readString("Avvio", "Pos").empty()); // the placement is saved on the way out
    EXPECT_TRUE(ipctest::waitUntil([&] { return chiusure == 1; }));
}

TEST_F(AvvioTest, PasswordForms)
{
    dbkit::IniziaFileIni();
    EXPECT_TRUE(ChiediPassword({}, "4")); // no key: open, no dialog

    scrivi("Password", "2", "ABCDEFGHIJKLMNO"); // the older plain form, 15 characters
    ui_.queueInput("ABCDEFGHIJKLMNO");
    EXPECT_TRUE(ChiediPassword({}, "2"));
    ui_.queueInput("ABCDEFGHIJKLMNOPQ"); // the edit takes 15 characters
    EXPECT_TRUE(ChiediPassword({}, "2"));
    ui_.queueInput("abcdefghijklmno");
    ui_.expect("", "Password non corretta");
    EXPECT_FALSE(ChiediPassword({}, "2"));
    EXPECT_EQ(ui_.inputRequests().back().caption, "Inserimento password");

    // A longer value is the stored digest form: typing the stored text itself opens nothing.
    const std::string memorizzata = password::store("giusta");
    scrivi("Password", "6", memorizzata);
    ui_.queueInput(memorizzata);
    ui_.expect("", "Password non corretta");
    EXPECT_FALSE(ChiediPassword({}, "6"));
    ui_.queueInput("giusta");
    EXPECT_TRUE(ChiediPassword({}, "6"));
    EXPECT_EQ(ui_.inputRequests().back().caption, "Password");
}

TEST_F(AvvioTest, SecondInstanceBringsTheFirstToTheFrontAndEnds)
{
    const IstanzaUnica prima;
    ASSERT_TRUE(prima.Prima());
    ipc::Endpoint frameDellaPrima{std::string(kClasseFrame)};
    int davanti = 0;
    frameDellaPrima.onFront([&](const std::string&) { ++davanti; });
    EXPECT_EQ(OwlMain({"Clinora"}), -1);
    EXPECT_TRUE(ipctest::waitUntil([&] { return davanti == 1; }));
    EXPECT_EQ(finestra_, nullptr);

    // "Multiple" lets it run, but not as the first instance.
    dbkit::dropFileIni();
    scrivi("Avvio", "Multiple", "1");
    chiudiAlMostrare();
    bool primaIstanza = true;
    quandoMostrata = [&] { primaIstanza = programma().primaIstanza; };
    EXPECT_EQ(OwlMain({"Clinora"}), 0);
    EXPECT_NE(finestra_, nullptr);
    EXPECT_FALSE(primaIstanza);
}

TEST_F(AvvioTest, InstanceLockHoldsUnderARace)
{
    constexpr int n = 8;
    std::vector<std::unique_ptr<IstanzaUnica>> istanze(n);
    std::barrier via(n);
    std::vector<std::thread> fili;
    for (int i = 0; i < n; ++i)
        fili.emplace_back([&, i] {
            via.arrive_and_wait();
            istanze[static_cast<std::size_t>(i)] = std::make_unique<IstanzaUnica>();
        });
    for (auto& f : fili)
        f.join();
    int prime = 0;
    for (const auto& i : istanze)
        prime += i->Prima() ? 1 : 0;
    EXPECT_EQ(prime, 1);
    istanze.clear();
    EXPECT_TRUE(IstanzaUnica().Prima()); // the lock goes with its holder
}

TEST_F(AvvioTest, ARuntimeFolderOthersCouldReachIsRefusedAndTold)
{
    // A folder that gives others access: no lock and no address there, and the user is told once.
    std::filesystem::create_directories(runtime_->folder());
    std::filesystem::permissions(runtime_->folder(), std::filesystem::perms::owner_all |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::group_exec);
    const IstanzaUnica istanza;
    EXPECT_TRUE(istanza.Prima());
    EXPECT_FALSE(istanza.Errore().empty());
    ui_.expect(clinora::test::ExpectedBox(ui::Answer::Ok).caption("Avvertenza").icon(ui::Icon::Warning));
    avvia();
    EXPECT_EQ(frame().Indirizzo(), nullptr);
    EXPECT_TRUE(finestra_->mostrata); // the program works on
    EXPECT_TRUE(ui_.boxes().back().text.find("Gli altri programmi non potranno comunicare con Clinora") !=
                std::string::npos);
}

TEST_F(AvvioTest, OperatorsListFromTheSettings)
{
    dbkit::IniziaFileIni();
    CaricaOperatori();
    const core::TListBoxData& o = programma().operatori;
    ASSERT_EQ(o.GetCount(), 1);
    EXPECT_EQ(o.Strings[0], "00 - Medico 1");
    EXPECT_EQ(o.GetItemData(0), 0);
    EXPECT_TRUE(o.IsSelected(0));
    EXPECT_EQ(ini().readString("Operatori", "0"), "00 - Medico 1");
    EXPECT_EQ(ini().readString("Colore Operatori", "0"), "0");

    scrivi("Operatori", "1", "01 - Bianchi");
    scrivi("Operatori", "2", "01x Igienista");
    scrivi("Operatori", "4", "04 - Dopo il buco");
    scrivi("Colore Operatori", "1", "16711680");
    scrivi("DeskTop", "Operatore Corrente", "01");
    CaricaOperatori();
    ASSERT_EQ(o.GetCount(), 3); // the list stops at the first empty key
    EXPECT_EQ(o.GetItemData(1), 16711680);
    EXPECT_EQ(o.GetItemData(2), 0);
    EXPECT_EQ(o.SelIndices, (std::vector<int>{1, 2}));
}

TEST_F(AvvioTest, RepairFlagAndSplashFollowTheCommandLine)
{
    struct Caso
    {
        std::vector<std::string> argomenti;
        bool ripara, splash;
    } casi[] = {
        {{"Clinora"}, false, true},
        {{"Clinora", "-r"}, true, false},
        {{"Clinora", "-R", "x"}, true, false},
        {{"Clinora", "-x"}, false, false},
        {{"Clinora", "r"}, false, false},
        {{"Clinora", "-"}, false, false},
    };
    for (const Caso& c : casi) {
        int splash = 0, ricostruzioni = 0;
        finestre().splash = [&](const std::string& versione) {
            ++splash;
            EXPECT_TRUE(versione.starts_with("Versione: "));
            return std::shared_ptr<void>();
        };
        InstallaServizioManutenzione({[&](const std::string&, bool, ui::Owner, core::TListBox*) {
                                          ++ricostruzioni;
                                          return true;
                                      },
                                      nullptr});
        avvia(c.argomenti);
        EXPECT_EQ(app_->Ripara(), c.ripara) << c.argomenti.size();
        EXPECT_EQ(splash, c.splash ? 1 : 0);
        EXPECT_EQ(ricostruzioni > 0, c.ripara);
        EXPECT_EQ(programma().fileDB.Archivi.size(), 1u);
        EXPECT_EQ(finestra_->titolo, "Clinora 2001 - Sommario");
        riavvia();
    }
}

TEST_F(AvvioTest, StartUpRebuildTakesArchivesThenBooksAndStopsAtAFailure)
{
    scrivi("File", "1", "C:\\Altro\\VERDI.db");
    const std::string conBarre = "/nessuna/cartella/NERI.db"; // a full path all the same
    scrivi("File", "2", conBarre);
    ASSERT_TRUE(profile::IniFile(studio() / "agenda.ini").writeString("Agenda", "Prima", "ROSSI.db"));
    ASSERT_TRUE(profile::IniFile(studio() / "agenda.ini").writeString("Agenda", "Vuota", ""));
    ASSERT_TRUE(profile::IniFile(studio() / "agenda.ini").writeString("Agenda", "Seconda", "D:\\Ag\\B.db"));
    std::vector<std::pair<std::string, bool>> chiamate;
    bool esito = true;
    InstallaServizioManutenzione({[&](const std::string& p, bool solo, ui::Owner, core::TListBox* l) {
                                      chiamate.emplace_back(p, solo);
                                      EXPECT_NE(l, nullptr);
                                      return esito;
                                  },
                                  nullptr});
    ui_.expect("File non trovato", "Impossibile aprire il file C:\\Altro\\VERDI.db");
    ui_.expect("File non trovato", "Impossibile aprire il file " + conBarre);
    avvia({"Clinora", "-r"});
    const std::string s = cartellaImpostazioni();
    EXPECT_EQ(chiamate, (std::vector<std::pair<std::string, bool>>{{s + "\\dati\\PAZIENTI.db", false},
                                                                   {"C:\\Altro\\VERDI.db", false},
                                                                   {conBarre, false},
                                                                   {s + "\\agenda\\studio.db", true},
                                                                   {s + "\\agenda\\ROSSI.db", true},
                                                                   {"D:\\Ag\\B.db", true}}));
    EXPECT_EQ(finestra_->finestreRistruttura, 1);
    riavvia();

    // A refused rebuild stops the run, and no standard file opens.
    chiamate.clear();
    esito = false;
    avvia({"Clinora", "-r"});
    EXPECT_EQ(chiamate.size(), 1u);
    EXPECT_TRUE(programma().fileDB.Archivi.empty());
    EXPECT_FALSE(programma().fileDBCod.Aperto());
}

TEST_F(AvvioTest, DefaultRebuildPacksTheFourTablesOfAnArchive)
{
    avvia({"Clinora", "-r"});
    const std::string a = cartellaImpostazioni() + "\\dati\\";
    const std::string ok = "Ristrutturazione effettuata con successo";
    EXPECT_EQ(*finestra_->righeRistruttura,
              (std::vector<std::string>{a + "PAZIENTI.db", ok, a + "cartelle\\PAZIENTI.db", ok,
                                        a + "clinica\\PAZIENTI.db", ok, a + "contab\\PAZIENTI.db", ok,
                                        cartellaImpostazioni() + "\\agenda\\studio.db", ok}));
    EXPECT_EQ(programma().fileDB.Archivi.size(), 1u);
    // A path that does not exist answers true and lists nothing.
    ListaFinta lista(std::make_shared<std::vector<std::string>>());
    EXPECT_TRUE(RistrutturaFileMinimo(a + "NESSUNO.db", false, {}, &lista));
    EXPECT_EQ(lista.GetCount(), 0);
}

TEST_F(AvvioTest, PlacementRestoredAndWrittenBack)
{
    // By default the frame opens maximised and no placement is set.
    avvia();
    EXPECT_TRUE(finestra_->massimizzata);
    EXPECT_FALSE(finestra_->posizioneImpostata);
    riavvia();

    scrivi("Avvio", "Massimizza", "0");
    scrivi("Avvio", "Pos", "1 10 10 800 600 0 -1 -1 -1 -1");
    avvia();
    EXPECT_FALSE(finestra_->massimizzata);
    ASSERT_TRUE(finestra_->posizioneImpostata);
    EXPECT_EQ(finestra_->posizione, (PosizioneFinestra{1, 10, 10, 800, 600, 0, -1, -1, -1, -1}));
    ASSERT_TRUE(ini().writeString("Avvio", "Pos", "")); // written again at the close
    finestra_->Chiudi();
    EXPECT_TRUE(finestra_->chiusa);
    EXPECT_EQ(ini().readString("Avvio", "Pos"), "1 10 10 800 600 0 -1 -1 -1 -1");
    riavvia();

    scrivi("Avvio", "Pos", "3 10 10 800 600 0 -1 -1 -1 -1");
    avvia();
    EXPECT_TRUE(finestra_->massimizzata); // maximised, the normal placement beneath it
    EXPECT_EQ(finestra_->posizione.destra, 800);
}

TEST_F(AvvioTest, EngineThatCannotOpenEndsInGestioneErrori)
{
    // No lock folder the engine can use: the one configured is gone and the fallback root is missing.
    std::filesystem::remove_all(studio() / "lock");
    const clinora::test::ScopedEnv home("HOME", (root_ / "non-esiste" / "casa").string());
    for (int i = 0; i < 4; ++i) // the engine's own reports
        ui_.expect(clinora::test::ExpectedBox(ui::Answer::Ok).caption("Messagi d'errore"));
    ui_.expect("Gestione Errori", "Impossibile aprire l'ambiente database");
    int mostrate = 0;
    allaFinestra = [&](FinestraFinta& f) { f.alMostrare = [&] { ++mostrate; }; };
    EXPECT_EQ(OwlMain({"Clinora"}), 1);
    EXPECT_EQ(mostrate, 0);
    EXPECT_EQ(*dbkit::GetphDb(), nullptr);
}

} // namespace
} // namespace clinora::shell::test
