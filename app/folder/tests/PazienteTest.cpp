// Opening, locking, saving and closing a patient in the folder window's logic: two workstations on one
// archive, the idle time-out, the appointment and badge requests, new and deleted patients.
#include "app/folder/AgDlg.h"
#include "app/folder/Appuntamento.h"
#include "app/folder/SchedaAnagrafica.h"
#include "app/folder/tests/CartelleFixture.h"
#include "core/LockPaziente.h"
#include "core/RicercaDialog.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/Data.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

namespace clinora::folder::test {

namespace {

using ui::ScopedDialog;

// The description of the clinical row of `dente` for patient `codice`, through a fresh cursor.
std::string descrizione(engine::Cursor& clinica, short codice, const std::string& dente)
{
    Cursore k;
    if (clinica.clone(&k)) return "?";
    (void)k->resetRange();
    (void)k->setToBegin();
    engine::Record r = k->makeRecord();
    while (k->next(&r) == 0) {
        std::int64_t c = 0;
        (void)r.getInt64(1, &c);
        if (c == codice && core::GetTextField(r, 3) == dente) return core::GetTextField(r, 7);
    }
    return "";
}

} // namespace

TEST(Appuntamento, LeggeLeRigheESeparaCognomeENome)
{
    const TestoAppuntamento a = LeggiAppuntamento("De_Rossi mario  visita\n30\n26/12/2026\n10:30\nAB_12\n");
    EXPECT_EQ(a.testo, "De_Rossi mario  visita");
    EXPECT_EQ(a.minuti, "30");
    EXPECT_EQ(a.data, "26/12/2026");
    EXPECT_EQ(a.ora, "10:30");
    EXPECT_EQ(a.badge, "AB_12");
    const TestoAppuntamento corto = LeggiAppuntamento("ROSSI\n45");
    EXPECT_EQ(corto.minuti, "45");
    EXPECT_EQ(corto.data, "");

    struct Caso
    {
        const char* riga;
        const char* cognome;
        const char* nome;
    };
    for (const Caso& c :
         {Caso{"De_Rossi mario", "DE ROSSI", "MARIO"}, Caso{"rossi   \tanna_maria x", "ROSSI", "ANNA MARIA"},
          Caso{"Bianchi", "BIANCHI", ""}, Caso{"", "", ""},
          Caso{"abcdefghijklmnopqrstuvwxyzabcdefgh b", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "B"}}) {
        std::string cognome, nome;
        SeparaCognomeNome(c.riga, cognome, nome);
        EXPECT_EQ(cognome, c.cognome) << c.riga;
        EXPECT_EQ(nome, c.nome) << c.riga;
    }
    EXPECT_EQ(DomandaAppuntamento("DE ROSSI", "MARIO"), "Vai alla cartella clinica di DE ROSSI MARIO");
}

TEST_F(CartelleFixture, ApreIlPazienteCercatoConRegistroCartellePrestazioniEConto)
{
    TLayWindow& w = finestra();
    EXPECT_TRUE(w.NessunPaziente());
    EXPECT_FALSE(w.StatoComando(cmd::ChiudiPaziente).enabled);
    EXPECT_TRUE(w.StatoComando(cmd::RicercaPaziente).enabled);
    EXPECT_FALSE(w.StatoComando(cmd::Catalogo).enabled);
    apri(w, "DE ROSSI", "MARIO", kDeRossi);
    EXPECT_FALSE(w.NessunPaziente());
    EXPECT_TRUE(w.LockTenuto());
    EXPECT_EQ(core::_AnStruct->Cognome, "DE ROSSI");
    EXPECT_EQ(w.CodicePaziente, kDeRossi);
    EXPECT_EQ(w.ElencoCartelle().Corrente(), 0);
    EXPECT_EQ(w.Prestazioni().size(), 2u);
    EXPECT_EQ(w.RecordCartella.RigaPaziente.rfind("DE ROSSI", 0), 0u);
    EXPECT_EQ(w.Contab().Codice(), kDeRossi);
    for (int id :
         {cmd::ChiudiPaziente, cmd::SalvaPaziente, cmd::Anagrafica, cmd::NuovaPrestazione, cmd::Modifica})
        EXPECT_TRUE(w.StatoComando(id).enabled) << id;
    EXPECT_FALSE(w.StatoComando(cmd::Aggiungi).enabled); // no current treatment

    ASSERT_TRUE(w.Comandi().execute(cmd::ChiudiPaziente));
    EXPECT_TRUE(w.NessunPaziente());
    EXPECT_FALSE(w.PazienteAperto());
    EXPECT_EQ(w.Prestazioni().size(), 0u);
    EXPECT_TRUE(w.RecordCartella.RigaPaziente.empty());
}

// Two workstations on one data folder: the second shows the patient for reading only and cannot save
// it; once the first has closed it, the second locks it.
TEST_F(CartelleFixture, LaSecondaPostazioneLeggeSoltantoPoiBloccaQuandoLaPrimaChiude)
{
    TLayWindow& prima = finestra();
    apri(prima, "DE ROSSI", "MARIO", kDeRossi);
    ASSERT_TRUE(prima.LockTenuto());

    std::unique_ptr<engine::Session> altra = altraPostazione();
    ASSERT_TRUE(altra);
    engine::Session* db2 = altra.get();
    TFileDB fileDB2(&db2);
    ASSERT_TRUE(fileDB2.AggiungiFileDB(archivio("ROSSI")));
    TLayWindow& seconda = finestra(&fileDB2);
    ui_.boxes.clear();
    apri(seconda, "DE ROSSI", "MARIO", kDeRossi);
    EXPECT_TRUE(seconda.PazienteAperto());
    EXPECT_FALSE(seconda.LockTenuto());
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].caption, "Lock");
    EXPECT_EQ(ui_.boxes[0].icon, ui::Icon::Information);
    EXPECT_EQ(ui_.boxes[0].text.rfind("La Cartella Clinica di DE ROSSI \nè in uso a ", 0), 0u)
        << ui_.boxes[0].text;
    EXPECT_NE(ui_.boxes[0].text.find("Viene resa disponibile solo per consultazione"), std::string::npos);
    // Nothing that changes data can run; a save asked all the same writes nothing.
    for (int id :
         {cmd::SalvaPaziente, cmd::Anagrafica, cmd::Modifica, cmd::ConvertiEuro, cmd::NuovaPrestazione})
        EXPECT_FALSE(seconda.StatoComando(id).enabled) << id;
    EXPECT_FALSE(seconda.Comandi().execute(cmd::SalvaPaziente));
    core::Item* dente = seconda.Prestazioni()[0];
    core::Item* cura = dente->Figli().at(0).get();
    cura->Rec.Descrizione = "Cambiata dalla seconda";
    cura->SetAzione(core::Item::Modificato);
    seconda.SalvaPaziente();
    seconda.RilasciaPaziente();
    EXPECT_EQ(descrizione(*a(archivio_).CursoreClinica, kDeRossi, cura->Rec.Dente), "Otturazione");
    // The first one still saves its own changes.
    core::Item* suaCura = prima.Prestazioni()[0]->Figli().at(0).get();
    suaCura->Rec.Descrizione = "Cambiata dalla prima";
    suaCura->SetAzione(core::Item::Modificato);
    const std::string suoDente = suaCura->Rec.Dente;
    core::_AnStruct->Telefono = "011 123456"; // and its registry
    ASSERT_TRUE(prima.Registro().SalvaAnagrafica(false));
    ASSERT_TRUE(prima.Comandi().execute(cmd::ChiudiPaziente));
    EXPECT_EQ(descrizione(*a(archivio_).CursoreClinica, kDeRossi, suoDente), "Cambiata dalla prima");

    // The lock brings the chart as the first left it (the read-only copy is not kept).
    seconda.BloccaPaziente();
    EXPECT_TRUE(seconda.LockTenuto());
    EXPECT_EQ(seconda.Contesto().an->Telefono, "011 123456");
    EXPECT_NE(seconda.RecordCartella.RigaPaziente.find("011 123456"), std::string::npos);
    EXPECT_TRUE(seconda.StatoComando(cmd::SalvaPaziente).enabled);
    bool trovata = false;
    for (const auto& d : seconda.Prestazioni().Denti())
        for (const auto& c : d->Figli())
            trovata = trovata || c->Rec.Descrizione == "Cambiata dalla prima";
    EXPECT_TRUE(trovata);
    finestre_.pop_back(); // before its session goes
}

// The patient's save from the window, with another workstation on the archive that reads what it
// stored and changes or holds rows of its own.
class SalvaPazienteTest : public CartelleFixture
{
protected:
    void SetUp() override
    {
        CartelleFixture::SetUp();
        altra_ = postazione();
        ASSERT_TRUE(altra_);
        w_ = &finestra();
        apri(*w_, "DE ROSSI", "MARIO", kDeRossi);
        ASSERT_TRUE(w_->LockTenuto());
    }
    void TearDown() override
    {
        altra_.reset();
        CartelleFixture::TearDown();
    }
    TCursori& sua() { return *altra_->fileDB->Archivi[0]; }

    struct Letto
    {
        std::string cura;
        bool note = false;
        double sconto = -1;
    };
    // What the other workstation finds stored: the description of the treatment of `dente`, whether
    // the notes hold `testo`, the discount.
    Letto leggi(const std::string& dente, const std::string& testo)
    {
        Letto l;
        l.cura = descrizione(*sua().CursoreClinica, kDeRossi, dente);
        core::DatabaseCartelle cartelle;
        cartelle.SetDB(&sua().CursoreCartelle, &sua().BufferCartelle);
        std::string note;
        core::TPrezziStruct prezzi(0, 0);
        if (cartelle.Cerca(kDeRossi) && cartelle.LeggiNoteCliniche(note, 0))
            l.note = note.find(testo) != note.npos;
        if (cartelle.Cerca(kDeRossi) && cartelle.Carica(nullptr, nullptr, &prezzi, 0))
            l.sconto = prezzi.ScontoImporto;
        return l;
    }
    // The three parts changed as the user does in the window; the treatment changed.
    core::Item* cambia(const std::string& descrizione, const std::string& note, double sconto)
    {
        core::Item* cura = w_->Prestazioni()[0]->Figli().at(0).get();
        cura->Rec.Descrizione = descrizione;
        cura->SetAzione(core::Item::Modificato);
        w_->Note().setPlainText(QString::fromStdString(note));
        w_->Note().setModified(true);
        core::_PrezziStruct->ScontoImporto = sconto;
        core::_PrezziStruct->Cambiato = true;
        return cura;
    }

    std::unique_ptr<Postazione> altra_;
    TLayWindow* w_ = nullptr;
};

// Stored together, as the other workstation reads them and as the patient opens again; refused
// (another workstation changed a row of the chart since it was read), the window shows one box and
// stores none of the three.
TEST_F(SalvaPazienteTest, ScriveCartellaNoteEPrezziOppureNessunoConUnSoloAvviso)
{
    TLayWindow& w = *w_;
    TCursori& sua = this->sua();
    core::Item* cura = cambia("Otturazione composita", "Controllo a sei mesi", 35);
    const std::string dente = cura->Rec.Dente;
    ui_.boxes.clear();
    ASSERT_TRUE(w.Comandi().execute(cmd::SalvaPaziente));
    EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes[0].text;
    Letto l = leggi(dente, "Controllo a sei mesi");
    EXPECT_EQ(l.cura, "Otturazione composita");
    EXPECT_TRUE(l.note);
    EXPECT_DOUBLE_EQ(l.sconto, 35);
    EXPECT_EQ(cura->Azione(), core::Item::Salvato);
    EXPECT_FALSE(w.Note().isModified());
    EXPECT_FALSE(core::_PrezziStruct->Cambiato);
    // Opened again, the patient shows the three as saved.
    ASSERT_TRUE(w.Comandi().execute(cmd::ChiudiPaziente));
    apri(w, "DE ROSSI", "MARIO", kDeRossi);
    ASSERT_TRUE(w.LockTenuto());
    EXPECT_EQ(w.Prestazioni()[0]->Figli().at(0)->Rec.Descrizione, "Otturazione composita");
    EXPECT_NE(w.Note().toPlainText().toStdString().find("Controllo a sei mesi"), std::string::npos);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->ScontoImporto, 35);

    // Another workstation rewrites the treatment the chart read.
    {
        Cursore k;
        ASSERT_EQ(sua.CursoreClinica->clone(&k), 0);
        (void)k->resetRange();
        (void)k->setToBegin();
        engine::Record r = k->makeRecord();
        bool trovata = false;
        while (!trovata && k->next(&r) == 0) {
            std::int64_t c = 0;
            (void)r.getInt64(core::campoClinica::Codice, &c);
            trovata = c == kDeRossi && core::GetTextField(r, core::campoClinica::Dente) == dente;
        }
        ASSERT_TRUE(trovata);
        ASSERT_EQ(r.putString(core::campoClinica::Descrizione, "Otturazione in ceramica"), 0);
        ASSERT_EQ(k->modify(r), 0);
    }
    cura = cambia("Otturazione in amalgama", "Estrazione del 38", 90);
    ui_.boxes.clear();
    ASSERT_TRUE(w.Comandi().execute(cmd::SalvaPaziente));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].caption, "Attenzione");
    EXPECT_EQ(ui_.boxes[0].icon, ui::Icon::Warning);
    EXPECT_EQ(ui_.boxes[0].text.rfind("Le modifiche della cartella clinica non sono state salvate: un'altra "
                                      "postazione ha modificato o eliminato\n" +
                                          dente,
                                      0),
              0u)
        << ui_.boxes[0].text;
    l = leggi(dente, "Estrazione del 38");
    EXPECT_EQ(l.cura, "Otturazione in ceramica");
    EXPECT_FALSE(l.note);
    EXPECT_DOUBLE_EQ(l.sconto, 35);
    // Every change stays pending in the window.
    EXPECT_EQ(cura->Azione(), core::Item::Modificato);
    EXPECT_TRUE(w.Note().isModified());
    EXPECT_TRUE(core::_PrezziStruct->Cambiato);
}

// The folder's row held by another workstation: the engine's report of the refused write comes in
// the window's one box, under the engine's caption, and the chart's rows written before it go back.
TEST_F(SalvaPazienteTest, LaCartellaTenutaDaUnAltraPostazioneDaUnSoloAvvisoENonScriveNulla)
{
    core::Item* cura = cambia("Otturazione composita", "Controllo a sei mesi", 35);
    const std::string dente = cura->Rec.Dente;
    const Letto prima = leggi(dente, "Controllo a sei mesi");
    RigaPresa presa = rigaPresaAltrove("ROSSI", &core::TCursori::CursoreCartelle, kDeRossi);
    ASSERT_TRUE(presa.presa);

    ui_.boxes.clear();
    ASSERT_TRUE(w_->Comandi().execute(cmd::SalvaPaziente));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].caption, dbkit::kCaptionErrori);
    EXPECT_EQ(ui_.boxes[0].icon, ui::Icon::Warning);
    EXPECT_EQ(ui_.boxes[0].text.rfind("ERRORE - ", 0), 0u) << ui_.boxes[0].text;
    const Letto dopo = leggi(dente, "Controllo a sei mesi");
    EXPECT_EQ(dopo.cura, prima.cura);
    EXPECT_FALSE(dopo.note);
    EXPECT_DOUBLE_EQ(dopo.sconto, prima.sconto);
    EXPECT_EQ(cura->Azione(), core::Item::Modificato);
    EXPECT_TRUE(w_->Note().isModified());
    EXPECT_TRUE(core::_PrezziStruct->Cambiato);
    (void)presa.libera();
}

TEST_F(CartelleFixture, IlTimeoutChiudeESalvaAllUndicesimoScatto)
{
    TLayWindow& w = finestra();
    apri(w, "DE ROSSI", "MARIO", kDeRossi);
    ASSERT_EQ(w.Timeout(), 10);
    ASSERT_TRUE(w.TimerAttivo());
    w.Note().setPlainText("Controllo a sei mesi");
    w.Note().setModified(true);
    for (int i = 0; i < 10; ++i)
        w.TimerInattivita();
    EXPECT_TRUE(w.PazienteAperto());
    w.TimerInattivita();
    EXPECT_FALSE(w.PazienteAperto());
    EXPECT_FALSE(w.TimerAttivo());
    EXPECT_EQ(ui_.status(ui::StatusField::Message), kChiusoPerTimeout);
    std::string note;
    core::DatabaseCartelle cartelle;
    cartelle.SetDB(&a(archivio_).CursoreCartelle, &a(archivio_).BufferCartelle);
    ASSERT_TRUE(cartelle.Cerca(kDeRossi));
    ASSERT_TRUE(cartelle.LeggiNoteCliniche(note, 0));
    EXPECT_NE(note.find("Controllo a sei mesi"), std::string::npos);
    // The lock went with the close: another workstation may take the patient.
    std::string titolare;
    core::TLockPaziente altro;
    std::unique_ptr<engine::Session> s = altraPostazione();
    engine::Session* db2 = s.get();
    TFileDB f2(&db2);
    ASSERT_TRUE(f2.AggiungiFileDB(archivio("ROSSI")));
    core::TAnStruct an;
    core::TAnStructFiscale anF;
    core::DatabaseAn registro(&an, &anF, &f2.Archivi[0]->CursoreAn, &f2.Archivi[0]->BufferAn, db2);
    registro.SetCodice(kDeRossi);
    ASSERT_TRUE(registro.PosizionaAnagrafica("DE ROSSI", "MARIO", kDeRossi));
    EXPECT_TRUE(registro.SetLock(true, titolare));
    EXPECT_TRUE(registro.UnLock(true));
}

TEST_F(CartelleFixture, LAttivitaAzzeraIlConteggio)
{
    TLayWindow& w = finestra();
    apri(w, "DE ROSSI", "MARIO", kDeRossi);
    for (int i = 0; i < 9; ++i)
        w.TimerInattivita();
    w.Attivita();
    for (int i = 0; i < 10; ++i)
        w.TimerInattivita();
    EXPECT_TRUE(w.PazienteAperto());
    // A command counts too.
    ASSERT_TRUE(w.Comandi().execute(cmd::SalvaPaziente));
    EXPECT_EQ(w.Inattivita(), 0);
}

// The time-out falls due while the registry sheet is open: the patient stays open until the sheet
// ends, then closes; activity inside the sheet starts the count again instead.
TEST_F(CartelleFixture, IlTimeoutAttendeLaFineDelDialogo)
{
    TLayWindow& w = finestra();
    apri(w, "DE ROSSI", "MARIO", kDeRossi);
    bool apertoNelDialogo = false;
    {
        ScopedDialog<SchedaAnagrafica> scheda([&](SchedaAnagrafica&) {
            for (int i = 0; i < 15; ++i)
                w.TimerInattivita();
            apertoNelDialogo = w.PazienteAperto();
            return false;
        });
        ASSERT_TRUE(w.Comandi().execute(cmd::Anagrafica));
    }
    EXPECT_TRUE(apertoNelDialogo);
    EXPECT_FALSE(w.PazienteAperto());
    EXPECT_EQ(ui_.status(ui::StatusField::Message), kChiusoPerTimeout);

    apri(w, "DE ROSSI", "MARIO", kDeRossi);
    {
        ScopedDialog<SchedaAnagrafica> scheda([&](SchedaAnagrafica&) {
            for (int i = 0; i < 15; ++i)
                w.TimerInattivita();
            w.Attivita(); // a key typed in the sheet
            return false;
        });
        ASSERT_TRUE(w.Comandi().execute(cmd::Anagrafica));
    }
    EXPECT_TRUE(w.PazienteAperto());
    EXPECT_EQ(w.Inattivita(), 0);
}

TEST_F(CartelleFixture, LAppuntamentoDeRossiMarioApreDeRossiMarioDopoOk)
{
    TLayWindow& w = finestra();
    apri(w, "VERDI", "LUCA", kVerdi);
    std::vector<std::string> domande;
    std::vector<bool> timer;
    bool risposta = true;
    ScopedDialog<TAgDlg> ag([&](TAgDlg& d) {
        domande.push_back(d.Testo);
        timer.push_back(d.AttivaTimer);
        d.AttivaTimer = false;
        return risposta;
    });
    const std::string oggi = dbkit::TData::today().text();
    risposta = false;
    w.EvCercaPaziente("De_Rossi mario prima visita\n30\n" + oggi + "\n10:00\n\n");
    EXPECT_EQ(core::_AnStruct->Cognome, "VERDI"); // cancelled: nothing changes
    EXPECT_TRUE(w.LockTenuto());
    risposta = true;
    w.EvCercaPaziente("De_Rossi mario prima visita\n30\n" + oggi + "\n10:00\n\n");
    ASSERT_EQ(domande.size(), 2u);
    EXPECT_EQ(domande[1], "Vai alla cartella clinica di DE ROSSI MARIO");
    EXPECT_TRUE(timer[1]); // dated today
    EXPECT_EQ(core::_AnStruct->Cognome, "DE ROSSI");
    EXPECT_EQ(core::_AnStruct->Nome, "MARIO");
    EXPECT_EQ(w.CodicePaziente, kDeRossi);
    EXPECT_TRUE(w.LockTenuto());
    // The patient already open: no dialog.
    w.EvCercaPaziente("DE_ROSSI MARIO\n30\n" + oggi + "\n");
    EXPECT_EQ(domande.size(), 2u);
    // Another day: the timer check starts off. Nobody of that name: the open patient stays.
    w.EvCercaPaziente("Neri paolo\n30\n01/01/2020\n10:00\n\n");
    ASSERT_EQ(domande.size(), 3u);
    EXPECT_FALSE(timer[2]);
    EXPECT_EQ(core::_AnStruct->Cognome, "DE ROSSI");
    EXPECT_TRUE(w.LockTenuto());
}

class TimerAgendaFixture : public CartelleFixture
{
public:
    TimerAgendaFixture()
    {
        // A program folder without the timer library: the one beside the tests is not found.
        caricaTimer_ = [this](const std::string& nome) {
            return module::Module::load(root_ / "senza timer", nome);
        };
    }

private:
    std::string impostazioniExtra() const override { return "[DeskTop]\ntimerag=1\n"; }
};

TEST_F(TimerAgendaFixture, ConTimeragIlTimerParteSpentoEConIlTimerManca)
{
    TLayWindow& w = finestra();
    bool timer = true;
    ScopedDialog<TAgDlg> ag([&](TAgDlg& d) {
        timer = d.AttivaTimer;
        d.AttivaTimer = true; // the user ticks it: the timer library is needed
        d.Minuti = "20";
        return true;
    });
    // A request from another program: the missing library is told, not thrown into the event loop.
    EXPECT_NO_THROW(w.EvCercaPaziente("Bianchi anna\n30\n" + dbkit::TData::today().text() + "\n\n"));
    ASSERT_FALSE(ui_.boxes.empty());
    EXPECT_EQ(ui_.boxes.back().caption, "Gestione Errori");
    EXPECT_FALSE(timer);
    EXPECT_EQ(core::_AnStruct->Cognome, "BIANCHI"); // opened before the timer was asked for
}

TEST_F(CartelleFixture, LaRicercaPerCodiceTrovaIlBadge)
{
    TLayWindow& w = finestra();
    ui_.inputs.push_back(std::string("ab?12"));
    ASSERT_TRUE(w.Comandi().execute(cmd::RicercaCodice));
    ASSERT_EQ(ui_.inputRequests.size(), 1u);
    EXPECT_EQ(ui_.inputRequests[0].caption, "Ricerca per codice");
    EXPECT_EQ(ui_.inputRequests[0].label, "Attesa..");
    EXPECT_EQ(core::_AnStruct->Cognome, "BIANCHI");
    EXPECT_TRUE(w.LockTenuto());
    ui_.boxes.clear();
    EXPECT_TRUE(w.EvRicercaCodice("ZZ99"));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "Record non trovato");
    EXPECT_EQ(core::_AnStruct->Cognome, "BIANCHI"); // the open patient stays, locked again
    EXPECT_TRUE(w.LockTenuto());
}

TEST_F(CartelleFixture, LaRicercaAnnullataLasciaIlPazienteApertoEBloccato)
{
    TLayWindow& w = finestra();
    apri(w, "DE ROSSI", "MARIO", kDeRossi);
    w.Prestazioni()[0]->Figli().at(0)->Rec.Descrizione = "Non salvata";
    {
        ScopedDialog<core::TRicercaDialog> r([](core::TRicercaDialog&) { return false; });
        ASSERT_TRUE(w.Comandi().execute(cmd::RicercaPaziente));
    }
    EXPECT_EQ(core::_AnStruct->Cognome, "DE ROSSI");
    EXPECT_TRUE(w.LockTenuto());
    EXPECT_EQ(w.Prestazioni().size(), 2u);
    EXPECT_EQ(w.Prestazioni()[0]->Figli().at(0)->Rec.Descrizione, "Otturazione"); // reloaded
    {
        ScopedDialog<core::TRicercaDialog> r([](core::TRicercaDialog& d) { return scegli(d, "VERDI"); });
        ASSERT_TRUE(w.Comandi().execute(cmd::RicercaPaziente));
    }
    EXPECT_EQ(core::_AnStruct->Cognome, "VERDI");
    EXPECT_TRUE(w.LockTenuto());
}

TEST_F(CartelleFixture, IlNuovoPazienteEScrittoApertoEBloccato)
{
    TLayWindow& w = finestra();
    {
        ScopedDialog<SchedaAnagrafica> scheda([](SchedaAnagrafica& s) {
            s.nuovo->SetupWindow();
            s.nuovo->Testo(core::TAnDialog::IdCognome) = "GIALLI";
            s.nuovo->Testo(core::TAnDialog::IdNome) = "ELENA";
            if (s.nuovo->Apply() != core::TAnDialog::kApplyOk) return false;
            return s.nuovo->Salva(s.pagante.record(), s.codiceNuovo);
        });
        ASSERT_TRUE(w.Comandi().execute(cmd::NuovoPaziente));
    }
    EXPECT_EQ(core::_AnStruct->Cognome, "GIALLI");
    EXPECT_FALSE(core::_AnStruct->Badge.empty()); // the row was given one
    EXPECT_TRUE(w.LockTenuto());
    EXPECT_GT(w.CodicePaziente, kVerdi);
    EXPECT_EQ(w.ElencoCartelle().Corrente(), 0);
    EXPECT_EQ(conta(*a(archivio_).CursoreAn, w.CodicePaziente, 3), 1);
    EXPECT_FALSE(ui_.hasText("risultano gia' introdotte"));
}

TEST_F(CartelleFixture, LaCancellazioneTogliePrimaLeRigheInUnaTransazionePoiIlBlocco)
{
    TLayWindow& w = finestra();
    {
        ScopedDialog<core::TRicercaDialog> r([](core::TRicercaDialog& d) {
            EXPECT_EQ(d.Caption, "Ricerca per cancellazione");
            return scegli(d, "DE ROSSI");
        });
        ui_.answer(ui::Answer::Yes);
        ASSERT_TRUE(w.Comandi().execute(cmd::EliminaPaziente));
    }
    ASSERT_FALSE(ui_.boxes.empty());
    EXPECT_EQ(ui_.boxes[0].text, "Cancellare il paziente DE ROSSI MARIO");
    EXPECT_EQ(ui_.boxes[0].caption, "Conferma");
    TCursori& r = a(archivio_);
    EXPECT_EQ(conta(*r.CursoreAn, kDeRossi, 3), 0);
    EXPECT_EQ(conta(*r.CursoreClinica, kDeRossi), 0);
    EXPECT_EQ(conta(*r.CursoreCartelle, kDeRossi), 0);
    EXPECT_EQ(conta(*r.CursoreContab, kDeRossi), 0);
    EXPECT_FALSE(w.Registro().Locked);
    EXPECT_FALSE(w.PazienteAperto());
    EXPECT_EQ(conta(*r.CursoreAn, kBianchi, 3), 1);
}

TEST_F(CartelleFixture, NonCancellaUnPazienteApertoAltrove)
{
    std::unique_ptr<engine::Session> altra = altraPostazione();
    engine::Session* db2 = altra.get();
    TFileDB fileDB2(&db2);
    ASSERT_TRUE(fileDB2.AggiungiFileDB(archivio("ROSSI")));
    TLayWindow& altrove = finestra(&fileDB2);
    apri(altrove, "DE ROSSI", "MARIO", kDeRossi);
    ASSERT_TRUE(altrove.LockTenuto());
    TLayWindow& w = finestra();
    ui_.boxes.clear();
    {
        ScopedDialog<core::TRicercaDialog> r([](core::TRicercaDialog& d) { return scegli(d, "DE ROSSI"); });
        ui_.answer(ui::Answer::Yes);
        ASSERT_TRUE(w.Comandi().execute(cmd::EliminaPaziente));
    }
    EXPECT_TRUE(ui_.hasText("è in uso a"));
    EXPECT_EQ(conta(*a(archivio_).CursoreAn, kDeRossi, 3), 1);
    EXPECT_EQ(conta(*a(archivio_).CursoreClinica, kDeRossi), 2);
    EXPECT_FALSE(w.TimerAttivo());
    finestre_.clear(); // before the other session goes
}

} // namespace clinora::folder::test
