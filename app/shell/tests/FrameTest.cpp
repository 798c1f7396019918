// The main frame's messages, sent by peers in this process through their sockets as other programs
// send them: the work-area change, the zone editor's exit, appointment texts, lists of names for SMS,
// the name search for the appointment dialog, the patient's data for a companion, the close request;
// the messages to the appointment book; and the outside programs the frame starts.
#include "app/shell/LanciaProgramma.h"
#include "app/shell/tests/ShellFixture.h"
#include "core/RicercaDialog.h"
#include "platform/ipc/Endpoint.h"
#include "platform/ipc/MessageRegistry.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/path/Path.h"
#include "platform/ui/Dialogs.h"

#include <sys/stat.h>

namespace clinora::shell::test {
namespace {

using namespace std::string_literals;

// A window of another program: it keeps what it receives.
struct Peer
{
    explicit Peer(std::string classe) : endpoint(std::move(classe))
    {
        endpoint.onCopyData([this](const ipc::CopyData& c) -> std::int64_t {
            copie.push_back(c);
            return 0;
        });
        endpoint.onMessage([this](const ipc::Message& m) -> std::int64_t {
            messaggi.push_back(m);
            return 0;
        });
        endpoint.onClose([this] { ++chiusure; });
        endpoint.onFront([this](const std::string&) { ++davanti; });
    }
    ipc::CallOptions da() const { return {.from = &endpoint}; }

    ipc::Endpoint endpoint;
    std::vector<ipc::CopyData> copie;
    std::vector<ipc::Message> messaggi;
    int chiusure = 0, davanti = 0;
};

const std::string kAppuntamento = "ROSSI MARIO controllo\n30\n12/03/2024\n09:30\nB1\n";

class FrameTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        finestre().cartelle = [this] {
            ++aperture_;
            return std::make_unique<AreaFinta>(TipoArea::Cartelle, cartelle_, consente_);
        };
        for (std::string_view nome : {kCercaPaziente, kRicercaCodice})
            ipc::registerMessage(nome);
    }
    // Turns the event loop until nothing is left to do for a moment.
    static void lascia()
    {
        ipctest::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    void inCartelle()
    {
        app_->CmCartelle();
        ASSERT_EQ(app_->Area()->Tipo(), TipoArea::Cartelle);
    }

    std::shared_ptr<RegistroArea> cartelle_ = std::make_shared<RegistroArea>();
    bool consente_ = true;
    int aperture_ = 0; // folder windows made
};

TEST_F(FrameTest, ChangeLayoutAsksTheWorkAreaBeforeReplacingIt)
{
    avvia();
    inCartelle();
    ASSERT_TRUE(ipc::postMessage(kClasseFrame, kChangeLayout, 0, 0));
    ASSERT_TRUE(ipctest::waitUntil([&] { return cartelle_->chiusure == 1; }));
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Cartelle);
    EXPECT_EQ(aperture_, 2); // a new one in place of the one that agreed to go
    EXPECT_EQ(finestra_->client, app_->Area());
    EXPECT_EQ(finestra_->titolo, "Clinora 2001 - Cartelle Cliniche");

    // A folder window that will not close (its patient could not be saved) keeps its place.
    consente_ = false;
    frame().ChangeLayout();
    AreaLavoro* ostinata = app_->Area();
    frame().ChangeLayout();
    EXPECT_EQ(app_->Area(), ostinata);
    EXPECT_EQ(aperture_, 3);
    app_->CmCatalogo(); // refused too: the area stays
    EXPECT_EQ(app_->Area(), ostinata);
}

TEST_F(FrameTest, WithoutTheFolderWindowTheDesktopComesBack)
{
    finestre().cartelle = nullptr;
    avvia();
    ui_.expect("Eccezione", "Le cartelle cliniche non sono disponibili.");
    frame().ChangeLayout();
    ASSERT_NE(app_->Area(), nullptr);
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Desktop);
    EXPECT_EQ(finestra_->titolo, "Clinora 2001 - Sommario");
}

TEST_F(FrameTest, ZoneEditorExitReloadsTheChartOfTheFolderWindowOnly)
{
    avvia();
    ASSERT_TRUE(ipc::postMessage(kClasseFrame, kClareasExit, 0, 0));
    lascia();
    EXPECT_EQ(cartelle_->ricariche, 0); // the desktop has no chart
    inCartelle();
    ASSERT_TRUE(ipc::postMessage(kClasseFrame, kClareasExit, 0, 0));
    EXPECT_TRUE(ipctest::waitUntil([&] { return cartelle_->ricariche == 1; }));
}

TEST_F(FrameTest, AppointmentTextsReachTheFolderWindowAndNothingElseDoes)
{
    avvia();
    inCartelle();
    EXPECT_EQ(ipc::sendCopyData(kClasseFrame, kCopiaAppuntamento, kAppuntamento + '\0'), 0);
    ASSERT_TRUE(ipctest::waitUntil([&] { return cartelle_->appuntamenti.size() == 1; }));
    EXPECT_EQ(cartelle_->appuntamenti[0], kAppuntamento);

    // Wrong lengths and forms are refused.
    for (const std::string& cattivo : {kAppuntamento + std::string(60, 'x') + "\n", "ROSSI\n30\n"s,
                                       "ROSSI\0\n30\n12/03/2024\n09:30\nB1\n"s})
        ipc::sendCopyData(kClasseFrame, kCopiaAppuntamento, cattivo);
    // The two messages whose lParam is an address are not taken from a socket.
    ipc::postMessage(kClasseFrame, kCercaPaziente, 0, 0x7ffd1234);
    ipc::postMessage(kClasseFrame, kRicercaCodice, 0, 0x7ffd1234);
    lascia();
    EXPECT_EQ(cartelle_->appuntamenti.size(), 1u);
    EXPECT_TRUE(cartelle_->badge.empty());

    // In this process they go through the frame's own calls.
    frame().CercaPaziente(kAppuntamento);
    EXPECT_TRUE(frame().RicercaCodice("B1"));
    EXPECT_EQ(cartelle_->appuntamenti.size(), 2u);
    EXPECT_EQ(cartelle_->badge, std::vector<std::string>{"B1"});
}

TEST_F(FrameTest, NameListSendsOneSmsLinePerPatientAndTellsTheRest)
{
    avvia();
    const short secondo = secondoArchivio("SECONDO");
    paziente(0, "ROSSI", "MARIO", "R1", "333 111", 1);
    paziente(0, "GIALLI", "ELSA", "G1", "", 1);            // no mobile number
    paziente(0, "NERI", "UGO", "N1", "333 222", 0);        // no consent
    paziente(secondo, "VERDI", "PIA", "V1", "333 333", 1); // only in the second archive
    paziente(secondo, "DE LUCA", "ANNA", "D1", "333 444", 1);
    Peer sms{std::string(kClasseSms)};
    ui_.expect("Nominativi non trovati fra i pazienti", "BIANCHI LEA\n");
    ui_.expect("Nominativi che non accettano SMS o non hanno cellulare",
               "GIALLI, ELSA,\nNERI, UGO,333 222\n");
    const std::string lista = "Rossi Mario,R1\nVerdi Pia, visita\nrossi mario\nGialli Elsa\nNeri Ugo\n"
                              "De_Luca Anna,D1\nBianchi Lea\n";
    EXPECT_EQ(ipc::sendCopyData(kClasseFrame, 7, lista), 0);
    ASSERT_TRUE(ipctest::waitUntil([&] { return !sms.copie.empty(); }));
    EXPECT_EQ(sms.copie[0].dwData, 3);
    EXPECT_EQ(sms.copie[0].bytes, "ROSSI, MARIO,333 111\nVERDI, PIA,333 333\nDE LUCA, ANNA,333 444\n");
    ASSERT_TRUE(sms.copie[0].sender);
    EXPECT_EQ(sms.copie[0].sender->windowClass, kClasseFrame);
    EXPECT_EQ(ui_.pendingAnswers(), 0u);

    // A badge that is not the patient's finds nobody; a list with a NUL inside is no list.
    ui_.expect("Nominativi non trovati fra i pazienti", "ROSSI MARIO\n");
    ipc::sendCopyData(kClasseFrame, 7, "Rossi Mario,XX\n");
    ipc::sendCopyData(kClasseFrame, 7, "Rossi Mario\0Verdi Pia\n"s);
    lascia();
    EXPECT_EQ(sms.copie.size(), 1u);
}

TEST_F(FrameTest, NameListWithNoArchiveOpenFindsNobody)
{
    avvia();
    programma().fileDB.Chiudi();
    ui_.expect("Nominativi non trovati fra i pazienti", "ROSSI MARIO\nVERDI PIA\n");
    ipc::sendCopyData(kClasseFrame, 0, "Rossi Mario\nVerdi Pia");
    lascia();
    EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

TEST_F(FrameTest, NameSearchForTheAppointmentDialog)
{
    avvia();
    paziente(0, "ROSSI", "MARIO", "R1");
    paziente(0, "ROSSI", "MARTA", "");
    std::string cercato = "ROSSI";
    int nascostaDurante = 0;
    const ui::ScopedDialog<core::TRicercaDialog> ricerca([&](core::TRicercaDialog& d) {
        nascostaDurante = finestra_->nascosta - finestra_->ripristinata;
        if (cercato.empty()) return false; // cancelled
        d.SetupWindow();
        d.Cognome = cercato;
        d.Nome = "MARI";
        d.Ricerca();
        d.SelezionaRisultato(0);
        return d.CanClose();
    });
    Peer agenda{std::string(kClasseAgenda)};
    Peer dialogo{"AGENDA_DIALOGO"};
    ASSERT_TRUE(ipc::postMessage(kClasseFrame, kCercaPazienteNom, 0, 0, dialogo.da()));
    ASSERT_TRUE(ipctest::waitUntil([&] { return !dialogo.copie.empty() && dialogo.davanti >= 2; }));
    EXPECT_EQ(dialogo.copie[0].dwData, 0);
    EXPECT_EQ(dialogo.copie[0].bytes, "ROSSI MARIO,R1"s + '\0'); // the terminator travels with it
    EXPECT_EQ(nascostaDurante, 1);
    EXPECT_EQ(finestra_->ripristinata, 1);
    EXPECT_EQ(agenda.davanti, 1);

    // Cancelled: nothing is sent; the windows come back all the same.
    cercato.clear();
    ASSERT_TRUE(ipc::postMessage(kClasseFrame, kCercaPazienteNom, 0, 0, dialogo.da()));
    ASSERT_TRUE(ipctest::waitUntil([&] { return finestra_->ripristinata == 2; }));
    EXPECT_EQ(dialogo.copie.size(), 1u);
    // In this process the name is the answer.
    cercato = "ROSSI";
    EXPECT_EQ(frame().CercaPazienteNom(), "ROSSI MARIO,R1");
}

TEST_F(FrameTest, PatientDataGoOnlyToOurCompanions)
{
    avvia();
    paziente(0, "ROSSI", "MARIO", "R1", "333 111", 1);
    ui::ClipboardContent appunti;
    appunti.text = "R1\r\n";
    ui_.setClipboard(appunti);
    Peer badge{std::string(kClasseBadge)};
    Peer estraneo{"ESTRANEO"};
    ASSERT_TRUE(ipc::postMessage(kClasseFrame, kDatiPaziente, 0, 0, estraneo.da()));
    ASSERT_TRUE(ipc::postMessage(kClasseFrame, kDatiPaziente, 0, 0, badge.da()));
    ASSERT_TRUE(ipctest::waitUntil([&] { return !badge.copie.empty(); }));
    EXPECT_EQ(badge.copie[0].dwData, 100);
    EXPECT_TRUE(badge.copie[0].bytes.starts_with(
        "Cognome\tROSSI\nNome\tMARIO\nIndirizzo\tVia Roma 1\nCittà\tTorino\n"));
    EXPECT_TRUE(badge.copie[0].bytes.ends_with("Cell.\t333 111\nFax\t\nEmail\t\n"));
    lascia();
    EXPECT_TRUE(estraneo.copie.empty());

    appunti.text = "ZZ9";
    ui_.setClipboard(appunti);
    ui_.expect(clinora::test::ExpectedBox(ui::Answer::Ok)
                   .caption("Avvertenza")
                   .text("Nominativo non trovato fra i file aperti")
                   .icon(ui::Icon::Information));
    ASSERT_TRUE(ipc::postMessage(kClasseFrame, kDatiPaziente, 0, 0, badge.da()));
    ASSERT_TRUE(ipctest::waitUntil([&] { return ui_.boxes().size() == 1; }));
    EXPECT_EQ(badge.copie.size(), 1u);
}

TEST_F(FrameTest, CloseRequestAsksTheWorkAreaThenClosesFilesAndBook)
{
    avvia();
    inCartelle();
    Peer agenda{std::string(kClasseAgenda)};
    consente_ = false;
    app_->ImpostaArea(std::make_unique<AreaFinta>(TipoArea::Cartelle, cartelle_, false));
    ASSERT_TRUE(ipc::requestClose(kClasseFrame));
    ASSERT_TRUE(ipctest::waitUntil([&] { return cartelle_->chiusure == 1; }));
    EXPECT_FALSE(finestra_->chiusa);
    EXPECT_EQ(programma().fileDB.Archivi.size(), 1u);

    app_->ImpostaArea(std::make_unique<AreaFinta>(TipoArea::Cartelle, cartelle_, true));
    ASSERT_TRUE(ipc::requestClose(kClasseFrame));
    ASSERT_TRUE(ipctest::waitUntil([&] { return finestra_->chiusa; }));
    EXPECT_TRUE(programma().fileDB.Archivi.empty());
    EXPECT_FALSE(programma().fileDBCod.Aperto());
    EXPECT_EQ(finestra_->client, nullptr);
    EXPECT_TRUE(ipctest::waitUntil([&] { return agenda.chiusure == 1; }));
    EXPECT_TRUE(ipctest::waitUntil([] { return !ipc::findWindow(kClasseFrame); })); // found no more
}

TEST_F(FrameTest, MessagesToTheAppointmentBook)
{
    avvia();
    // The book of this process gets the doctor code as text; its frame is found by class.
    std::vector<std::string> selezionati;
    int aperture = 0;
    InstallaServizioAgenda({[&](ui::Owner, engine::Session** db, QPrinter* stampante, bool chiudi) {
                                EXPECT_EQ(db, dbkit::GetphDb());
                                EXPECT_NE(stampante, nullptr);
                                EXPECT_FALSE(chiudi);
                                ++aperture;
                                return 0;
                            },
                            [&](std::string_view c) { selezionati.emplace_back(c); }});
    std::optional<ipc::Window> trovata;
    EXPECT_FALSE(MostraAgenda({}, false, &trovata));
    EXPECT_EQ(aperture, 1);
    EXPECT_FALSE(trovata);
    EXPECT_TRUE(InviaSelectAgenda("01", trovata));
    EXPECT_EQ(selezionati, std::vector<std::string>{"01"});

    Peer agenda{std::string(kClasseAgenda)};
    EXPECT_TRUE(MostraAgenda({}, false, &trovata));
    EXPECT_EQ(aperture, 1);
    ASSERT_TRUE(trovata);
    EXPECT_TRUE(ipctest::waitUntil([&] { return agenda.davanti == 1; }));
    ipc::registerMessage(kCercaAppuntPaziente);
    EXPECT_TRUE(InviaCercaAppuntPaziente());
    ASSERT_EQ(agenda.messaggi.size(), 1u);
    EXPECT_EQ(agenda.messaggi[0].name, kCercaAppuntPaziente);
    EXPECT_TRUE(agenda.messaggi[0].sent);

    // The alternative book, another program, gets the two characters packed in lParam.
    programma().agendaAlternativa = true;
    programma().classeAgenda = std::string(kClasseAgendaAlternativa);
    Peer alternativa{std::string(kClasseAgendaAlternativa)};
    ipc::registerMessage(kSelectAgenda);
    EXPECT_TRUE(MostraAgenda({}, false, &trovata));
    EXPECT_TRUE(InviaSelectAgenda("01", trovata));
    ASSERT_TRUE(ipctest::waitUntil([&] { return !alternativa.messaggi.empty(); }));
    EXPECT_EQ(alternativa.messaggi[0].name, kSelectAgenda);
    EXPECT_EQ(alternativa.messaggi[0].lParam, '0' | ('1' << 16));
    EXPECT_TRUE(MostraAgenda({}, true));
    EXPECT_TRUE(ipctest::waitUntil([&] { return alternativa.chiusure == 1; }));
}

TEST_F(FrameTest, OutsideProgramsAreStartedWithBoundedWaitsAndFailuresTold)
{
    avvia();
    // The frame's socket lives in the user's private runtime folder.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(ipc::runtimeFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The zone editor is not installed here: the system's text, captioned with the command line.
    const std::string editor = (programma().cartellaProgramma / "clareas").string();
    ui_.expect(clinora::test::ExpectedBox(ui::Answer::Ok).caption(editor).icon(ui::Icon::Error));
    EXPECT_TRUE(frame().Comandi().execute(SDIDecFrame::CmSfondiZone));
    EXPECT_FALSE(ui_.boxes().back().text.empty());
    inCartelle();
    auto* area = static_cast<AreaFinta*>(app_->Area());
    area->sfondo = "C:\\Grafici\\ADULTO.bmp";
    EXPECT_EQ(ComandoEditorZone(area->SfondoGrafico()),
              (std::vector<std::string>{editor, path::toNative("C:\\Grafici\\ADULTO.bmp").string()}));

    // A program that starts and goes quiet is waited for, at most the limit.
    std::filesystem::create_directories(programma().cartellaProgramma);
    const std::filesystem::path dorme = programma().cartellaProgramma / "dorme.sh";
    std::ofstream(dorme) << "#!/bin/sh\nsleep 2\n";
    std::filesystem::permissions(dorme, std::filesystem::perms::owner_all);
    const auto inizio = std::chrono::steady_clock::now();
    EXPECT_TRUE(LanciaProgramma(dorme.string(), std::nullopt, true, process::Show::Normal, {},
                                std::chrono::milliseconds(1500)));
    EXPECT_LT(std::chrono::steady_clock::now() - inizio, std::chrono::seconds(4));
    ui_.expect(clinora::test::ExpectedBox(ui::Answer::Ok)
                   .caption("C:\\Programmi\\Nessuno.exe /min")
                   .icon(ui::Icon::Error));
    EXPECT_FALSE(
        LanciaProgramma("C:\\Programmi\\Nessuno.exe /min", std::nullopt, false, process::Show::Normal));

    // The SMS program: the running one is used; a missing one is told and gives none.
    ui_.expect(clinora::test::ExpectedBox(ui::Answer::Ok).icon(ui::Icon::Error));
    EXPECT_FALSE(AvviaProgrammaSms({}, std::chrono::milliseconds(500)));
    Peer sms{std::string(kClasseSms)};
    EXPECT_EQ(AvviaProgrammaSms(), sms.endpoint.window());
}

} // namespace
} // namespace clinora::shell::test
