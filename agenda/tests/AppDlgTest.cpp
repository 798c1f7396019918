// The appointment dialog over a real agenda table and a week grid loaded from it: the slots an
// appointment may take, the length field and its arrows, the checks before OK, the covered marks after
// it, the warning for a cell that shows something else, the status picker, the patient look-up against a
// fake main program (and the replies that are refused), and an appointment changed by another workstation
// - in this process and in another one - while the dialog is open.
#include "agenda/AppDlg.h"
#include "agenda/AgWin.h"
#include "agenda/ArchivioCelle.h"
#include "agenda/ArrayCella.h"
#include "agenda/tests/AgendaFixture.h"
#include "agenda/views/AppDlgView.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/ipc/Endpoint.h"
#include "platform/ipc/MessageRegistry.h"
#include "platform/process/Process.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <cstdlib>

namespace clinora::agenda::test {
namespace {

using dbkit::TData;
using namespace std::chrono_literals;

bool attendi(const std::function<bool()>& fatto)
{
    QElapsedTimer t;
    t.start();
    while (!fatto()) {
        if (t.elapsed() > 5000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Another workstation's agendas on `db`: changes the text of the appointment of Wednesday 14/03/2001
// 10:00 in `tabella` to `testo`, or deletes it when there is no text.
bool cambiaAltrove(engine::Session* db, const std::string& tabella, const std::string& testo)
{
    TFileDBAg altra(&db);
    if (!altra.ApriFile(tabella)) return false;
    TAppuntamentoRec r;
    r.Data = "14/03/2001";
    r.Ora = "10:00";
    if (testo.empty()) return altra.Cancella(0, &r);
    if (!altra.Leggi(0, &r, nullptr)) return false;
    r.Testo = testo;
    return altra.Scrivi(0, &r, nullptr, false);
}

// The week of Monday 12/03/2001, five working days, the default hours (21 slots of 30 minutes).
class AppDlgTest : public AgendaApertaFixture
{
protected:
    void SetUp() override
    {
        AgendaApertaFixture::SetUp();
        RiempiOrari(orari_);
        ASSERT_EQ(orari_.Conta(), 21);
        righe_ = orari_.Conta();
        settimana_.primoGiorno = TData::fromDayMonthYear(12, 3, 2001);
        settimana_.Riempi({1, 1, 1, 1, 1, 0, 0});
        archivio_ = std::make_unique<ArchivioAgende>(*agende_);
        griglia_ = std::make_unique<TArrayCellaSett>(archivio_.get(), &righe_, &dim_);
        carica();
    }
    void chiudiTutto() override
    {
        griglia_.reset();
        AgendaApertaFixture::chiudiTutto();
    }
    void carica()
    {
        agende_->LeggiGiorniAttivi(righe_);
        griglia_->Carica(&settimana_, &orari_);
        ASSERT_EQ(griglia_->NumeroCelle(), 105);
    }
    // The dialog on column c (Monday 0), row r (09:00 is 0).
    std::unique_ptr<TAppDlg> dialogo(int c, int r)
    {
        griglia_->indice = c * righe_ + r;
        settimana_.corrente = c;
        return std::make_unique<TAppDlg>(*agende_, &settimana_, &orari_, c, r, griglia_.get());
    }
    // The dialog open on Wednesday 10:00, where an appointment `testo` of `tempo` extra slots is stored.
    std::unique_ptr<TAppDlg> apertoSu(const std::string& testo, int tempo = 0)
    {
        riga(percorso_, giorno(14, 3, 2001), 10 * 60, testo, tempo);
        carica();
        auto d = dialogo(2, 2);
        d->SetupWindow();
        return d;
    }
    // The next box is the question on another workstation's change, with `frammento` in it.
    void attendiDomanda(const std::string& frammento, ui::Answer risposta)
    {
        ui::BoxExpectation e;
        e.caption = "Attenzione";
        e.textContains = frammento;
        e.buttons = ui::Buttons::YesNo;
        e.answer = risposta;
        ui_.expect(e);
    }
    // The stored appointment of Wednesday 14/03/2001 at `ora`.
    std::optional<TAppuntamentoRec> memorizzato(const std::string& ora, std::string* nota = nullptr)
    {
        TAppuntamentoRec r;
        r.Data = "14/03/2001";
        r.Ora = ora;
        if (!agende_->Leggi(0, &r, nota)) return std::nullopt;
        return r;
    }

    TArrayCellaLOrari orari_;
    TArrayCellaLDateSett settimana_;
    int righe_ = 0;
    gdi::Size dim_{80, 16};
    std::unique_ptr<ArchivioAgende> archivio_;
    std::unique_ptr<TArrayCellaSett> griglia_;
};

TEST_F(AppDlgTest, TheCellArraysAddressColumnAfterColumn)
{
    // Wednesday 09:30 with the default hours: index 2 x 21 + 1.
    const Cella* c = griglia_->CellaA(43);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rec.Data, "14/03/2001");
    EXPECT_EQ(c->rec.Ora, "09:30");
    EXPECT_EQ(griglia_->CellaA(105), nullptr) << "past the grid: no cell, nothing grows";
    EXPECT_EQ(griglia_->CellaA(-1), nullptr);
    EXPECT_FALSE(griglia_->Occupato(500));
    griglia_->ImpostaOccupato(500, true); // no cell: nothing happens
    EXPECT_EQ(griglia_->NumeroCelle(), 105);

    // The day grid on that Wednesday reads the week grid's cells.
    TArrayCellaGiorn giorno(griglia_.get(), &settimana_, &righe_, &dim_);
    giorno.ImpostaCella(2, 3);
    EXPECT_EQ(giorno.NumeroCelle(), 1);
    EXPECT_EQ(giorno.IndicePerVista({1, 1, 1, 1, 1, 0, 0}), 45) << "the week grid's index";
    giorno.ImpostaOccupato(3, true);
    EXPECT_TRUE(griglia_->Occupato(45));
    EXPECT_TRUE(giorno.Occupato(3));
    // A slot outside the day is not the next day's.
    griglia_->ImpostaOccupato(3 * 21, true);
    EXPECT_FALSE(giorno.Occupato(21));
    giorno.ImpostaOccupato(-1, true);
    EXPECT_FALSE(griglia_->Occupato(2 * 21 - 1));

    // Emptying keeps date and time.
    griglia_->indice = 43;
    TAppuntamentoRec r;
    r.Testo = "Rossi";
    r.Tempo = 1;
    griglia_->ImpostaCorrente(r);
    griglia_->Svuota();
    EXPECT_EQ(griglia_->Testo(), "");
    EXPECT_EQ(griglia_->Durata(), 0);
    TAppuntamentoRec dove;
    griglia_->DataOraCorrente(&dove);
    EXPECT_EQ(dove.Data, "14/03/2001");
    EXPECT_EQ(dove.Ora, "09:30");
}

TEST_F(AppDlgTest, ANewAppointmentIsCheckedStoredAndMarked)
{
    // The last slot: one slot fits, two do not.
    {
        auto d = dialogo(2, 20);
        d->SetupWindow();
        EXPECT_TRUE(d->Nuovo());
        EXPECT_EQ(d->inizio, "19:00");
        d->testo = "Ultimo";
        d->tempo = "2";
        ui_.expect("Attenzione", "Orario non disponibile");
        EXPECT_FALSE(d->CanClose());
        d->tempo = "1";
        EXPECT_TRUE(d->CanClose());
    }
    auto d = dialogo(2, 2);
    d->SetupWindow();
    EXPECT_EQ(d->agenda, "Poltrona1");
    EXPECT_EQ(d->giorno, "Mer 14/03/2001");
    EXPECT_EQ(d->inizio, "10:00");
    EXPECT_EQ(d->tempo, "1");
    EXPECT_EQ(d->fine, "10:30");
    ui_.expect("Attenzione", "Introdurre l'appuntamento");
    EXPECT_FALSE(d->CanClose());
    d->testo = "Rossi Mario";
    d->tempo = "3";
    d->badge = "AB123";
    d->nota = "Prima visita\ncon radiografia";
    d->stato.ImpostaStato(4);
    ASSERT_TRUE(d->CanClose());
    std::string nota;
    const auto r = memorizzato("10:00", &nota);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Testo, "Rossi Mario");
    EXPECT_EQ(r->Tempo, 2);
    EXPECT_EQ(r->Stato, "4");
    EXPECT_EQ(r->Badge, "AB123");
    EXPECT_EQ(nota, "Prima visita\ncon radiografia");
    const int base = 2 * 21 + 2;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(griglia_->Occupato(base + i)) << i;
    EXPECT_FALSE(griglia_->Occupato(base + 3));
    EXPECT_EQ(griglia_->Testo(), "Rossi Mario");
}

TEST_F(AppDlgTest, LengthFieldArrowsAndTheSlotsALongerAppointmentTakes)
{
    auto d = apertoSu("Verdi", 1);
    EXPECT_FALSE(d->Nuovo());
    EXPECT_EQ(d->tempo, "2");
    EXPECT_EQ(d->fine, "11:00");
    d->EvTempo("3");
    EXPECT_EQ(d->fine, "11:30");
    d->EvSpin(false);
    EXPECT_EQ(d->tempo, "2");
    EXPECT_EQ(d->fine, "11:00");
    d->EvSpin(false);
    EXPECT_EQ(d->tempo, "1");
    d->EvSpin(false);
    EXPECT_EQ(d->tempo, "1") << "at one slot the down arrow does nothing";
    EXPECT_EQ(d->fine, "10:30");
    for (const char* vuoto : {"0", "", "x"}) {
        d->EvTempo(vuoto);
        EXPECT_EQ(d->tempo, "1") << vuoto;
        EXPECT_EQ(d->fine, "10:30");
    }

    // From 2 to 4 slots: only the third and fourth are tested.
    const int base = 2 * 21 + 2;
    griglia_->ImpostaOccupato(base + 4, true);
    d->tempo = "4";
    EXPECT_TRUE(d->CanClose());
    EXPECT_EQ(memorizzato("10:00")->Tempo, 3);

    // From 4 to 2: the four marks are cleared, the first two set again.
    auto corto = dialogo(2, 2);
    corto->SetupWindow();
    corto->tempo = "2";
    ASSERT_TRUE(corto->CanClose());
    EXPECT_TRUE(griglia_->Occupato(base + 1));
    EXPECT_FALSE(griglia_->Occupato(base + 2));
    EXPECT_FALSE(griglia_->Occupato(base + 3));

    // A slot taken further down refuses the longer length.
    griglia_->ImpostaOccupato(base + 3, true);
    auto lungo = dialogo(2, 2);
    lungo->SetupWindow();
    lungo->tempo = "5";
    ui_.expect("Attenzione", "Orario non disponibile");
    EXPECT_FALSE(lungo->CanClose());
}

TEST_F(AppDlgTest, ACellThatNoLongerShowsTheStoredAppointmentIsReported)
{
    riga(percorso_, giorno(14, 3, 2001), 11 * 60, "Neri Anna");
    // The grid was loaded before the row came: the cell is empty.
    ui::BoxExpectation e;
    e.caption = "Attenzione";
    e.text = "Appuntamento variato da un altro utente\nEffettuare un refresh di rete";
    e.icon = ui::Icon::Information;
    ui_.expect(e);
    auto d = dialogo(2, 4);
    d->SetupWindow();
    EXPECT_EQ(d->testo, "Neri Anna") << "the dialog goes on with the stored one";
    EXPECT_TRUE(ui_.boxes().back().beep);

    // A cell that shows the beginning of the text (as the month grid keeps one letter) is no change.
    carica();
    griglia_->indice = 2 * 21 + 4;
    TAppuntamentoRec r;
    r.Testo = "N";
    griglia_->ImpostaCorrente(r);
    auto ok = dialogo(2, 4);
    ok->SetupWindow();
    EXPECT_EQ(ui_.boxes().size(), 1u);
}

TEST_F(AppDlgTest, TheStatusPicker)
{
    IconStato s;
    for (const auto& [x, atteso] : std::vector<std::pair<int, int>>{{40, 2}, {175, 9}, {5, 0}, {400, 9}}) {
        s.EvLButtonDown(x);
        EXPECT_EQ(s.Stato(), atteso) << x;
    }
    s.ImpostaStato(12);
    EXPECT_EQ(s.Stato(), 9);
    s.ImpostaStato(2);
    gdi::RecordingCanvas dc;
    s.Disegna(dc, {0, 0, 182, 17});
    EXPECT_EQ(dc.recordsOf(gdi::RecordKind::Ellipse).size(), 9u) << "slot 0 shows no icon";
    const auto rett = dc.recordsOf(gdi::RecordKind::Rectangle);
    ASSERT_FALSE(rett.empty());
    EXPECT_EQ(rett.back().rect.left, 36);
    EXPECT_EQ(rett.back().rect.right, 54);

    // The status travels as decimal text, empty for none.
    auto d = dialogo(0, 0);
    d->SetupWindow();
    d->testo = "Senza stato";
    d->stato.ImpostaStato(0);
    ASSERT_TRUE(d->CanClose());
    TAppuntamentoRec r;
    r.Data = "12/03/2001";
    r.Ora = "09:00";
    ASSERT_TRUE(agende_->Leggi(0, &r, nullptr));
    EXPECT_EQ(r.Stato, "");
}

TEST_F(AppDlgTest, TheNameReplyIsSplitAtItsLastComma)
{
    const struct
    {
        std::string risposta, testo, badge;
    } casi[] = {
        {"Rossi Mario,AB123", "Rossi Mario", "AB123"},
        {"Rossi Mario", "Rossi Mario", ""},
        {"A,B,C", "A,B", "C"},
        {std::string(60, 'x') + "," + std::string(20, 'b'), std::string(41, 'x'), std::string(15, 'b')},
    };
    auto d = dialogo(0, 0);
    d->SetupWindow();
    for (const auto& c : casi) {
        d->EvCopyData(c.risposta);
        EXPECT_EQ(d->testo, c.testo) << c.risposta;
        EXPECT_EQ(d->badge, c.badge) << c.risposta;
    }
}

// A fake main program: answers "CERCAPAZIENTENOM" with the name of a patient, to the asker.
class ProgrammaFinto
{
public:
    explicit ProgrammaFinto(std::string nome) : nome_(std::move(nome)), finestra_("ORDIVA_WINDOW")
    {
        const unsigned cerca = ipc::registerMessage("CERCAPAZIENTENOM");
        finestra_.onMessage([this, cerca](const ipc::Message& m) -> std::int64_t {
            if (m.number != cerca || !m.sender) return 0;
            ++domande;
            const ipc::Window chi = *m.sender;
            QTimer::singleShot(
                0, [this, chi] { ipc::sendCopyData(chi, 0, nome_ + '\0', {.from = &finestra_}); });
            return 0;
        });
    }
    int domande = 0;

private:
    std::string nome_;
    ipc::Endpoint finestra_;
};

TEST_F(AppDlgTest, TheMainProgramAnswersTheLookUpOfThisDialogOnly)
{
    auto d = dialogo(0, 0);
    d->SetupWindow();
    // No main program: a box, nothing else.
    ui_.expect("Attenzione", "Il programma principale non risponde: impossibile cercare il paziente.");
    d->CmRicerca();

    ProgrammaFinto principale("Rossi Mario,AB123");
    int aggiornamenti = 0;
    d->aggiornato = [&] { ++aggiornamenti; };
    d->CmRicerca();
    ASSERT_TRUE(d->Richiesta().InAttesa());
    ASSERT_TRUE(attendi([&] { return aggiornamenti == 1; }));
    EXPECT_EQ(d->testo, "Rossi Mario");
    EXPECT_EQ(d->badge, "AB123");
    EXPECT_FALSE(d->Richiesta().InAttesa());

    // Replies nobody asked for, from a window that was not asked, or too long, change nothing.
    const ipc::Window dialogo = d->Richiesta().Indirizzo()->window();
    ipc::Endpoint intruso("INTRUSO");
    EXPECT_EQ(ipc::sendCopyData(dialogo, 0, std::string("Bianchi,X") + '\0', {.from = &intruso}), 0);
    d->CmRicerca();
    ASSERT_TRUE(d->Richiesta().InAttesa());
    ASSERT_TRUE(attendi([&] { return aggiornamenti == 2; }));
    d->testo = "mio";
    ipc::CopyData falso;
    falso.bytes = "Bianchi,X";
    falso.sender = intruso.window();
    EXPECT_FALSE(d->Richiesta().Ricevi(falso)) << "not pending any more";
    EXPECT_EQ(d->testo, "mio");
    EXPECT_EQ(aggiornamenti, 2);

    ipc::CopyData lungo;
    lungo.bytes = std::string(RichiestaNome::kMassimoRisposta + 1, 'x');
    EXPECT_FALSE(d->Richiesta().Ricevi(lungo));
    EXPECT_EQ(principale.domande, 2);
}

// Another workstation's change to the open appointment: the user chooses, and nothing is lost unasked.
TEST_F(AppDlgTest, AChangeByAnotherWorkstationIsNotOverwrittenUnasked)
{
    auto d = apertoSu("Verdi", 0);
    d->testo = "Verdi Luigi";
    ASSERT_TRUE(cambiaAltrove(db_, percorso_, "Verdi (spostato)")) << "the other workstation";
    attendiDomanda("variato da un altro utente", ui::Answer::No);
    EXPECT_FALSE(d->CanClose());
    EXPECT_EQ(d->testo, "Verdi (spostato)") << "the other version is shown";
    EXPECT_EQ(memorizzato("10:00")->Testo, "Verdi (spostato)");

    // Once seen, the user's next OK stores without a question.
    d->testo = "Verdi Luigi";
    ASSERT_TRUE(d->CanClose());
    EXPECT_EQ(memorizzato("10:00")->Testo, "Verdi Luigi");

    // A deletion meanwhile, and "Sì": stored again as new.
    auto d2 = dialogo(2, 2);
    d2->SetupWindow();
    ASSERT_TRUE(cambiaAltrove(db_, percorso_, ""));
    attendiDomanda("cancellato da un altro utente", ui::Answer::Yes);
    d2->testo = "Verdi di nuovo";
    ASSERT_TRUE(d2->CanClose());
    EXPECT_EQ(memorizzato("10:00")->Testo, "Verdi di nuovo");
}

constexpr const char* kAltraPostazione = "CLINORA_AGENDA_ALTRA_POSTAZIONE";

// Run only as the other workstation of the next test, in a process of its own: changes the appointment of
// Wednesday 10:00 in the folder the variable names.
TEST(AltraPostazione, DISABLED_CambiaAppuntamento)
{
    const char* cartella = std::getenv(kAltraPostazione);
    if (cartella == nullptr) GTEST_SKIP();
    const std::filesystem::path root = cartella;
    ui::ScriptedUi ui;
    AzzeraCartelleAgende(root.string());
    auto sessione = clinora::test::startTestSession(root / "lock", root / "privata-altra", "altra");
    ASSERT_TRUE(sessione);
    EXPECT_TRUE(cambiaAltrove(sessione.get(), (root / "agenda" / "Poltrona1.db").string(),
                              "Gialli (altra postazione)"));
    clinora::test::stopTestSession(sessione);
}

TEST_F(AppDlgTest, TwoProcessesAChangeInOneIsNotLostInTheOther)
{
    auto d = apertoSu("Gialli", 0);
    d->testo = "Gialli Carlo";

    clinora::test::ScopedEnv env(kAltraPostazione, root_.string());
    process::Command c;
    c.arguments = {std::filesystem::read_symlink("/proc/self/exe").string(),
                   "--gtest_also_run_disabled_tests",
                   "--gtest_filter=AltraPostazione.DISABLED_CambiaAppuntamento"};
    process::Process altra = process::Process::start(c);
    const std::optional<process::ExitStatus> fine = altra.wait(60s);
    ASSERT_TRUE(fine);
    ASSERT_EQ(fine->code, 0) << "the other workstation stored its change";

    attendiDomanda("Gialli (altra postazione)", ui::Answer::No);
    EXPECT_FALSE(d->CanClose());
    EXPECT_EQ(d->testo, "Gialli (altra postazione)");
    EXPECT_EQ(memorizzato("10:00")->Testo, "Gialli (altra postazione)") << "the other change is kept";
}

TEST_F(AppDlgTest, TheGridOpensTheDialogOnItsCurrentCellWhileBusy)
{
    std::vector<std::string> aperti;
    ui::ScopedDialog<TAppDlg> finto([&](TAppDlg& d) {
        d.SetupWindow();
        aperti.push_back(d.giorno + " " + d.inizio + (OperazioneInCorso ? " occupato" : ""));
        d.testo = "Dal dialogo";
        return d.CanClose();
    });
    OperazioneInCorso = false;
    griglia_->indice = 2 * 21 + 3;
    settimana_.corrente = 2;
    EXPECT_TRUE(ModificaAppuntamento(*agende_, &settimana_, &orari_, griglia_.get()));
    EXPECT_FALSE(OperazioneInCorso) << "lowered again";
    // The day grid: its selected row in the week grid's column.
    TArrayCellaGiorn giorno(griglia_.get(), &settimana_, &righe_, &dim_);
    giorno.ImpostaCella(3, 4);
    settimana_.corrente = 3;
    EXPECT_TRUE(ModificaAppuntamento(*agende_, &settimana_, &orari_, &giorno));
    EXPECT_EQ(aperti,
              (std::vector<std::string>{"Mer 14/03/2001 10:30 occupato", "Gio 15/03/2001 11:00 occupato"}));
    EXPECT_EQ(memorizzato("10:30")->Testo, "Dal dialogo");
    EXPECT_TRUE(griglia_->Occupato(3 * 21 + 4)) << "the week grid's cell shows it";
}

TEST_F(AppDlgTest, TheViewShowsTheFieldsAndForwardsTheLength)
{
    riga(percorso_, giorno(14, 3, 2001), 10 * 60, "Verdi", 1);
    carica();
    auto d = dialogo(2, 2);
    AppDlgView v(*d);
    v.show();
    auto* tempo = v.findChild<QLineEdit*>("113");
    auto* testo = v.findChild<QLineEdit*>("112");
    ASSERT_TRUE(tempo && testo);
    EXPECT_EQ(testo->text().toStdString(), "Verdi");
    EXPECT_EQ(tempo->text().toStdString(), "2");
    EXPECT_EQ(v.windowTitle().toStdString(), "Inserimento Appuntamento");
    QDir().mkpath(CLINORA_SCREENSHOTS);
    v.grab().save(QString(CLINORA_SCREENSHOTS) + "/agenda-appuntamento.png");
    tempo->setText("");
    tempo->textEdited("");
    EXPECT_EQ(tempo->text().toStdString(), "1");
    EXPECT_EQ(d->fine, "10:30");
}

} // namespace
} // namespace clinora::agenda::test
