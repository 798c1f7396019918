// The folder window's treatment commands on a fixture folder (entries, price summary and the money
// line), and its output commands: the chronology, SMS to a stand-in SMS program, the user programs and
// the libraries that are not installed.
#include "app/folder/CancDial.h"
#include "app/folder/tests/CartelleFixture.h"
#include "app/shell/Messaggi.h"
#include "app/shell/Programma.h"
#include "app/shell/ProgrammiEsterni.h"
#include "core/ModTerapieDialog.h"
#include "dbkit/Data.h"
#include "platform/ipc/Endpoint.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ProgrammaSms.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>

#include <gtest/gtest.h>

namespace clinora::folder::test {

namespace {

using core::Item;
using ui::ScopedDialog;

// A window that records what the logic asks of it.
class VistaProva final : public VistaCartelle
{
public:
    // Keeps each refresh code in order of arrival, so a test can look at the last one and tell a
    // whole-tooth refresh (3) from the refresh of one entry (2).
    void AggiornaPrestazione(int tipo, Item*) override { aggiornamenti.push_back(tipo); }
    FuocoCartella Fuoco() const override { return fuoco; }
    int OperatoreScelto() const override { return operatore; }
    // Appends as typing into the notes would, so a test has to clear `note` between two commands.
    // True tells the window that the text was taken.
    bool InserisciNote(std::string_view testo) override
    {
        note += testo;
        return true;
    }
    void ZoomGrafico() override { ++zoom; }
    // The comma operator counts the call and then returns true, which reports the accounts as
    // shown.
    bool MostraContabilita() override { return ++conti, true; }
    // Keeps the rows of the last print, and one flag for each call saying whether it was a
    // preview.
    void StampaClinica(const std::vector<std::string>& r, bool anteprima) override
    {
        righe = r;
        stampe.push_back(anteprima);
    }
    void NascondiStoriche() override { ++storicheNascoste; }

    std::vector<int> aggiornamenti;
    // With the default Altro a partly done entry is left alone by the Fatto command. Tests that
    // need a tree or the chart set it first.
    FuocoCartella fuoco = FuocoCartella::Altro;
    // Index of the line chosen in the operators pane; -1 means that none is chosen.
    int operatore = -1;
    std::string note;
    int zoom = 0, conti = 0, storicheNascoste = 0;
    std::vector<std::string> righe;
    std::vector<bool> stampe;
};

using clinora::test::ProgrammaSms;

// One clinical row of the fixture. A `progressivo` of 0 is the treatment itself, and a higher one
// is a session under the treatment with the same tooth and code. An empty `data` means no date.
struct Riga
{
    const char* dente;
    const char* terapia;
    double prezzo;
    std::int16_t fatto, stato, convenzione;
    const char* data;
    const char* tempo;
    std::int16_t progressivo = 0;
};

} // namespace

// Patient VERDI's folder: on 11 a filling to do under agreement and a root canal done, with a session
// under it; on 21 a cleaning to do, excluded from the estimate. Lire amounts.
class ComandiFixture : public CartelleFixture
{
protected:
    // The base fixture has to run first, since it makes the archive these rows go into. The rows
    // give an estimate of 300.000 (100.000 for OTT and 200.000 for DEV, with the 50.000 of ABL
    // left out by its `stato` of 1), an agreement part of 100.000 from OTT, and 200.000 done from
    // DEV.
    void SetUp() override
    {
        CartelleFixture::SetUp();
        TCursori& r = a(archivio_);
        for (const Riga& x : {Riga{"11", "OTT", 100000, 0, 0, 1, "10/01/2024", "30"},
                              Riga{"11", "DEV", 200000, 1, 0, 0, "05/01/2024", "60"},
                              Riga{"11", "DEV", 0, 1, 0, 0, "", "20", 1},
                              Riga{"21", "ABL", 50000, 0, 1, 0, "07/01/2024", "15"}}) {
            std::vector<std::pair<int, engine::Value>> campi = {
                {1, std::int64_t{kVerdi}},        {2, std::int64_t{0}},
                {3, std::string(x.dente)},        {4, std::string(x.terapia)},
                {6, std::int64_t{x.progressivo}}, {7, std::string("Descr ") + x.terapia},
                {8, std::int64_t{x.fatto}},       {9, x.prezzo},
                {12, std::string(x.tempo)},       {18, std::int64_t{x.stato}},
                {20, std::int64_t{x.convenzione}}};
            // Without a date the column is left out of the row altogether. The DEV session relies
            // on this to come up undated in the chronology.
            if (*x.data)
                campi.emplace_back(10,
                                   static_cast<std::int64_t>(dbkit::TData::fromText(x.data).toEngineDate()));
            riga(*r.CursoreClinica, campi);
        }
        // The money line is written through this pointer, so pointing it at the recording ui_ is
        // what lets rigaPrezzi() read it back.
        core::_PrezziStruct->MessageBar = &ui_;
    }
    void TearDown() override
    {
        // Cleared before the base teardown, because the summary is reached through a core-wide
        // pointer while ui_ belongs to the fixture. Otherwise it could go on pointing at a
        // recorder that no longer exists.
        core::_PrezziStruct->MessageBar = nullptr;
        CartelleFixture::TearDown();
    }

    // Makes a new window at each call, with the recording view attached before the patient is
    // opened so that the view is there from the start. A second call reads the folder from the
    // tables again.
    TLayWindow& verdi()
    {
        TLayWindow& w = finestra();
        w.SetVista(&vista_);
        apri(w, "VERDI", "LUCA", kVerdi);
        return w;
    }
    // Finds a treatment directly under its tooth. Sessions lie one level deeper and are not
    // searched. Entries marked Cancellato are skipped, so a deleted treatment gives null just as a
    // missing one does. The pointer belongs to the window's tree and must not outlive it.
    static Item* voce(TLayWindow& w, const std::string& dente, const std::string& terapia)
    {
        for (const auto& d : w.Prestazioni().Denti())
            if (d->Rec.Dente == dente)
                for (const auto& t : d->Figli())
                    if (t->Rec.Terapia == terapia && t->Azione() != Item::Cancellato) return t.get();
        return nullptr;
    }
    // Joins the three status fields that make up the money line. When all are empty the result is
    // " |  | ", which is what the case with prices off expects.
    std::string rigaPrezzi() const
    {
        return ui_.status(ui::StatusField::Message) + " | " + ui_.status(ui::StatusField::Text1) + " | " +
               ui_.status(ui::StatusField::Text2);
    }

    // The next box gets `a`; controlla() then checks that a box with that text (and caption) came.
    void risposta(ui::Answer a, std::string testo, std::string caption)
    {
        ui_.answer(a);
        attesi_.emplace_back(std::move(testo), std::move(caption));
    }
    // Looks for each expected box anywhere among the recorded ones, so their order does not
    // matter. An empty caption accepts any caption. The list is emptied at the end, so that one
    // case's expectations are not asked of the next.
    void controlla()
    {
        for (const auto& [testo, caption] : attesi_)
            EXPECT_TRUE(std::any_of(ui_.boxes.begin(), ui_.boxes.end(), [&](const ui::Box& b) {
                return b.text == testo && (caption.empty() || b.caption == caption);
            })) << testo;
        attesi_.clear();
    }

    VistaProva vista_;
    std::vector<std::pair<std::string, std::string>> attesi_;
};

// Runs each command on a freshly opened folder and compares three things: the totals kept up to
// date in memory, the money line, and a full recount from the entries. A command that changes an
// entry but forgets the summary, or the reverse, fails the last check.
TEST_F(ComandiFixture, OgniComandoSullePrestazioniMuoveVociEPrezziComeDetto)
{
    struct Caso
    {
        const char* nome;
        std::function<void(TLayWindow&)> azione;
        // Expected estimate, agreement part of it, and amount done, in lire.
        double preventivo, conv, fatte;
        const char* riga; // the money line
    };
    // The returned function copies both codes, since it runs long after this call has ended. The
    // entry is looked up at that moment, because each case has its own window and its own tree.
    const auto corrente = [](const char* dente, const char* terapia) {
        return [=](TLayWindow& w) { w.PrestazioneCorrente = voce(w, dente, terapia); };
    };
    const std::vector<Caso> casi = {
        {"all'apertura", [](TLayWindow&) {}, 300000, 100000, 200000,
         "L. P.vo 300.000 P.vo Conv. 100.000  -  F.te 200.000 | A.ti 0 | S.do 200.000"},
        {"fatto: da fare diventa fatta",
         [&](TLayWindow& w) {
             // Only the done amount moves: 200.000 + 100.000 = 300.000. The estimate counts a
             // treatment whether it is done or not, and the balance follows the done amount
             // because nothing has been paid.
             corrente("11", "OTT")(w);
             ASSERT_TRUE(w.Comandi().execute(cmd::Fatto));
             EXPECT_EQ(voce(w, "11", "OTT")->Rec.Fatto, 1);
             // The command drops the current entry once it has changed it, so a second Fatto needs
             // a new choice.
             EXPECT_EQ(w.PrestazioneCorrente, nullptr);
         },
         300000, 100000, 300000,
         "L. P.vo 300.000 P.vo Conv. 100.000  -  F.te 300.000 | A.ti 0 | S.do 300.000"},
        {"fatto: fatta torna da fare",
         [&](TLayWindow& w) {
             // The reverse move takes DEV's 200.000 off the done amount, which falls to 0, and
             // leaves the estimate at 300.000.
             corrente("11", "DEV")(w);
             ASSERT_TRUE(w.Comandi().execute(cmd::Fatto));
             EXPECT_EQ(voce(w, "11", "DEV")->Rec.Fatto, 0);
         },
         300000, 100000, 0, "L. P.vo 300.000 P.vo Conv. 100.000  -  F.te 0 | A.ti 0 | S.do 0"},
        {"elimina con OK",
         [&](TLayWindow& w) {
             corrente("11", "OTT")(w);
             // OTT carried the whole agreement part, so deleting it leaves 300.000 - 100.000 =
             // 200.000 and makes "P.vo Conv." disappear from the money line, which omits that part
             // at zero.
             risposta(ui::Answer::Ok, "11-OTT Descr OTT\n\nCancellare il dato", "Cancellazione");
             ASSERT_TRUE(w.Comandi().execute(cmd::Elimina));
             EXPECT_EQ(voce(w, "11", "OTT"), nullptr);
         },
         200000, 0, 200000, "L. P.vo 200.000  -  F.te 200.000 | A.ti 0 | S.do 200.000"},
        {"elimina annullato",
         [&](TLayWindow& w) {
             corrente("11", "OTT")(w);
             ui_.answer(ui::Answer::Cancel);
             // execute() returns true after a refusal too: it says that the command was handled,
             // not that anything changed.
             ASSERT_TRUE(w.Comandi().execute(cmd::Elimina));
             EXPECT_NE(voce(w, "11", "OTT"), nullptr);
         },
         300000, 100000, 200000,
         "L. P.vo 300.000 P.vo Conv. 100.000  -  F.te 200.000 | A.ti 0 | S.do 200.000"},
        {"aggiungi una seduta",
         [&](TLayWindow& w) {
             corrente("11", "OTT")(w);
             // Has to be in place before execute(), because the command opens the dialog and waits
             // for it. Returning CanClose() keeps the dialog's own check of the data in the path.
             const ScopedDialog<core::TModTerapieDialog> d([](core::TModTerapieDialog& dlg) {
                 dlg.Dati.Descrizione = "Seduta";
                 dlg.Dati.Prezzo = "25000";
                 return dlg.CanClose();
             });
             ASSERT_TRUE(w.Comandi().execute(cmd::Aggiungi));
             // The session hangs under OTT and is still to do, so its 25.000 goes into the
             // estimate (325.000) and leaves both the agreement part and the done amount as they
             // were.
             EXPECT_EQ(voce(w, "11", "OTT")->Figli().size(), 1u);
         },
         325000, 100000, 200000,
         "L. P.vo 325.000 P.vo Conv. 100.000  -  F.te 200.000 | A.ti 0 | S.do 200.000"},
        {"modifica il prezzo",
         [&](TLayWindow& w) {
             corrente("11", "DEV")(w);
             const ScopedDialog<core::TModTerapieDialog> d([](core::TModTerapieDialog& dlg) {
                 // DEV is already done, so the rise of 50.000 shows twice: 350.000 in the estimate
                 // and 250.000 in the done amount.
                 dlg.Dati.Prezzo = "250000";
                 return dlg.CanClose();
             });
             ASSERT_TRUE(w.Comandi().execute(cmd::Modifica));
         },
         350000, 100000, 250000,
         "L. P.vo 350.000 P.vo Conv. 100.000  -  F.te 250.000 | A.ti 0 | S.do 250.000"},
        {"azzera i prezzi",
         [&](TLayWindow& w) {
             risposta(ui::Answer::Ok, "Confermare l'azzeramento di tutti i prezzi in cartella clinica",
                      "Conferma");
             ASSERT_TRUE(w.Comandi().execute(cmd::AzzeraPrezzi));
             // Done or not, the entries lose their prices. The treatments themselves stay in the
             // folder.
             EXPECT_EQ(voce(w, "11", "DEV")->Rec.Prezzo, 0);
         },
         0, 0, 0, "L. P.vo 0  -  F.te 0 | A.ti 0 | S.do 0"},
        {"azzeramento annullato",
         [&](TLayWindow& w) {
             ui_.answer(ui::Answer::Cancel);
             ASSERT_TRUE(w.Comandi().execute(cmd::AzzeraPrezzi));
             EXPECT_EQ(voce(w, "11", "DEV")->Rec.Prezzo, 200000);
         },
         300000, 100000, 200000,
         "L. P.vo 300.000 P.vo Conv. 100.000  -  F.te 200.000 | A.ti 0 | S.do 200.000"},
        {"prezzi spenti", [](TLayWindow& w) { ASSERT_TRUE(w.Comandi().execute(cmd::AttivaPrezzi)); }, 300000,
         100000, 200000, " |  | "},
    };
    bool primo = true;
    for (const Caso& c : casi) {
        // The test framework has already run SetUp for the first case. std::exchange returns the
        // old flag and clears it, so the rebuild starts from the second case.
        SCOPED_TRACE(c.nome);
        // Each case on the fixture folder as it was: the one before saved its changes.
        if (!std::exchange(primo, false)) {
            TearDown();
            SetUp();
        }
        TLayWindow& w = verdi();
        // Two teeth, 11 and 21. The treatments and the session hang below them and do not count
        // here.
        ASSERT_EQ(w.Prestazioni().size(), 2u);
        // An ASSERT that fails inside the action leaves the action alone, so the checks below
        // still run and report under this case's name.
        c.azione(w);
        const core::TPrezziStruct& p = *core::_PrezziStruct;
        EXPECT_DOUBLE_EQ(p.Preventivo, c.preventivo);
        EXPECT_DOUBLE_EQ(p.PrevConv, c.conv);
        EXPECT_DOUBLE_EQ(p.CureFatte, c.fatte);
        // Written on request here, so the line reflects the totals just checked. In the case with
        // prices off the line is blank while the totals keep their values.
        w.ScriviPrezzi();
        EXPECT_EQ(rigaPrezzi(), c.riga);
        // What the chart holds agrees with the summary.
        core::TPrezziStruct ricalcolato = p;
        // The recount goes into a copy, so the totals that the command updated step by step stay
        // as they are and can be compared with a sum made from the entries.
        w.Prestazioni().RicalcolaPrezzi(&ricalcolato);
        EXPECT_DOUBLE_EQ(ricalcolato.Preventivo, p.Preventivo);
        EXPECT_DOUBLE_EQ(ricalcolato.CureFatte, p.CureFatte);
        w.ChiudiPaziente();
        controlla();
    }
}

// A `Fatto` of 2 means partly done, which can be read either way. The view's focus decides: the
// done tree takes the entry as done, the chart as to do.
TEST_F(ComandiFixture, FattoSuUnaPrestazioneParzialeSegueIlFuocoEGliAlberi)
{
    TLayWindow& w = verdi();
    Item* dev = voce(w, "11", "DEV");
    // Set straight in the record, without going through a command, so the money summary knows
    // nothing of it.
    dev->Rec.Fatto = 2;
    w.PrestazioneCorrente = dev;
    vista_.fuoco = FuocoCartella::Altro;
    ASSERT_TRUE(w.Comandi().execute(cmd::Fatto));
    EXPECT_EQ(dev->Rec.Fatto, 2) << "with the focus elsewhere nothing happens";

    // The current entry is not chosen again here: the command that did nothing has to leave it in
    // place for this one.
    vista_.fuoco = FuocoCartella::Fatte;
    ASSERT_TRUE(w.Comandi().execute(cmd::Fatto));
    EXPECT_EQ(dev->Rec.Fatto, 0) << "in the done tree it counts as done: it becomes to do";

    // Back to partly done, and chosen again, because the successful command before it changed the
    // state and dropped the current entry.
    dev->Rec.Fatto = 2;
    w.PrestazioneCorrente = dev;
    vista_.fuoco = FuocoCartella::Grafico;
    ASSERT_TRUE(w.Comandi().execute(cmd::Fatto));
    EXPECT_EQ(dev->Rec.Fatto, 1) << "in the chart it counts as to do: it becomes done";

    // Dragging: a drop on the tree it came from changes nothing; onto the other it changes state.
    Item* ott = voce(w, "11", "OTT");
    // Taken at this point because the changes to DEV above, with its state forced by hand, may
    // have moved the total. What is checked is the difference made by the drop.
    const double fatte = core::_PrezziStruct->CureFatte;
    // The flag names the tree under the drop: false is the to-do tree, true the done one. OTT is
    // to do, so this drop is on its own tree.
    w.SpostaFraAlberi(ott, false);
    EXPECT_EQ(ott->Rec.Fatto, 0);
    w.SpostaFraAlberi(ott, true);
    EXPECT_EQ(ott->Rec.Fatto, 1);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->CureFatte, fatte + 100000);
}

// Checks how much of the view is refreshed when an entry is added. The to-do tree has no branch
// for a tooth whose treatments are all done, so the window turns the request for one entry (2)
// into one for the tooth (3). The estimate must still grow by the new entry alone.
TEST_F(ComandiFixture, UnaVoceDaFareSuUnDenteSenzaPrestazioniDaFarePortaTuttoIlDente)
{
    TLayWindow& w = verdi();
    Item* dev = voce(w, "11", "DEV");
    voce(w, "11", "OTT")->Rec.Fatto = 1; // the tooth holds nothing to do now
    const double prima = core::_PrezziStruct->Preventivo;
    // A copy of DEV's record keeps patient, tooth and treatment code, so the new entry belongs
    // under the same treatment. State, price and number are then replaced.
    core::TClinicaRec rec = dev->Rec;
    rec.Fatto = 0;
    rec.Prezzo = 30000;
    // A fresh number is needed because the fixture's session already uses 1 under this treatment.
    rec.Progressivo = dev->ProssimoProgressivo();
    Item* seduta = dev->AggiungiDato(rec);
    // AggiungiDato() puts the entry in the tree, and this call then lets the window bring the view
    // and the money summary up to date. The order matters, since the window is handed the entry
    // just made.
    w.EvPrestazioniAggiunte(2, dev, seduta);
    ASSERT_FALSE(vista_.aggiornamenti.empty());
    EXPECT_EQ(vista_.aggiornamenti.back(), 3) << "the whole tooth";
    // With one part done and another to do, the tooth itself becomes partly done.
    EXPECT_EQ(dev->Padre()->Rec.Fatto, 2);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Preventivo, prima + 30000) << "only the new entry is added";

    // A tooth that holds a to-do treatment already takes the entry alone.
    Item* ott = voce(w, "11", "OTT");
    ott->Rec.Fatto = 0;
    rec.Prezzo = 5000;
    // The number is asked for again because the session added above has taken the previous one.
    rec.Progressivo = dev->ProssimoProgressivo();
    w.EvPrestazioniAggiunte(2, dev, dev->AggiungiDato(rec));
    EXPECT_EQ(vista_.aggiornamenti.back(), 2);
    // Both additions together: 30.000 + 5.000.
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Preventivo, prima + 35000);
}

// Changing the state of an entry can also change its operator. Two settings prevent it: the
// "Cambio Operatore" flag off, and the operators pane hidden even with the flag on. In both cases
// the state itself still changes.
TEST_F(ComandiFixture, IlCambioStatoSenzaOperatoriTieneLOperatore)
{
    core::TListBoxData operatori;
    operatori.AddString("00 - Medico 1", 0, true);
    operatori.AddString("AB - Medico 2");
    TLayWindow& w = finestra();
    w.SetVista(&vista_);
    ContestoCartelle& c = const_cast<ContestoCartelle&>(w.Contesto());
    // Given to the window before the patient is opened, so the list is already there when the
    // folder loads.
    c.operatori = &operatori;
    apri(w, "VERDI", "LUCA", kVerdi);
    Item* ott = voce(w, "11", "OTT");
    const std::string prima = ott->Rec.Dottore;
    vista_.operatore = 1; // the pane shows "AB"
    w.CambioOperatore = 0;
    w.PrestazioneCorrente = ott;
    ASSERT_TRUE(w.Comandi().execute(cmd::Fatto));
    EXPECT_EQ(ott->Rec.Dottore, prima);
    w.ChiudiPaziente();

    // With the operators pane hidden, "Cambio Operatore" does not matter.
    profile::IniFile(cartellaUtente() / "ordiva.ini").writeString("DeskTop", "Caselle Operatori", "0");
    TLayWindow& senza = finestra();
    senza.SetVista(&vista_);
    const_cast<ContestoCartelle&>(senza.Contesto()).operatori = &operatori;
    apri(senza, "VERDI", "LUCA", kVerdi);
    ASSERT_FALSE(senza.Layout().operatori);
    senza.CambioOperatore = 1;
    Item* dev = voce(senza, "11", "DEV");
    const std::string suo = dev->Rec.Dottore;
    senza.PrestazioneCorrente = dev;
    ASSERT_TRUE(senza.Comandi().execute(cmd::Fatto));
    EXPECT_EQ(dev->Rec.Fatto, 0);
    EXPECT_EQ(dev->Rec.Dottore, suo);
}

// Covers the two tick boxes of the deletion dialog: with neither ticked nothing goes, and with the
// clinical one alone the treatments go. The last window reads the tables again, to show that the
// deletion was stored and not just made in memory.
TEST_F(ComandiFixture, EliminaTuttoSecondoLeCaselle)
{
    {
        TLayWindow& w = verdi();
        // Lives in this inner block so that it is gone before the second handler for the same
        // dialog is set up.
        const ScopedDialog<TCancDial> nulla([](TCancDial& d) {
            EXPECT_TRUE(d.Clinica && d.Contabile) << "both ticked at first";
            d.Clinica = d.Contabile = false;
            return true;
        });
        ASSERT_TRUE(w.Comandi().execute(cmd::EliminaTutto));
        EXPECT_EQ(w.Prestazioni().size(), 2u) << "saved and reloaded, nothing deleted";
        EXPECT_DOUBLE_EQ(core::_PrezziStruct->Preventivo, 300000);
        w.ChiudiPaziente();
    }
    // Destroys the first window, so the next one starts from the tables and not from anything left
    // in memory.
    finestre_.clear();
    TLayWindow& w = verdi();
    const ScopedDialog<TCancDial> clinica([](TCancDial& d) {
        // The clinical box keeps its tick from the dialog's start, so this leaves the clinical
        // deletion alone.
        d.Contabile = false;
        return true;
    });
    ASSERT_TRUE(w.Comandi().execute(cmd::EliminaTutto));
    EXPECT_EQ(w.Prestazioni().size(), 0u);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Preventivo, 0);
    EXPECT_EQ(rigaPrezzi(), "L. P.vo 0  -  F.te 0 | A.ti 0 | S.do 0");
    w.ChiudiPaziente();
    // From here on `w` refers to a destroyed window and must not be used.
    finestre_.clear();
    TLayWindow& dopo = verdi();
    EXPECT_EQ(dopo.Prestazioni().size(), 0u) << "the rows are gone from the table";
}

TEST_F(ComandiFixture, LaConversioneInEuroConverteCartellaEPrezzi)
{
    TLayWindow& w = verdi();
    // Refusing leaves the currency empty, which is how a folder in lire is marked.
    ui_.answer(ui::Answer::No);
    ASSERT_TRUE(w.Comandi().execute(cmd::ConvertiEuro));
    EXPECT_EQ(core::_PrezziStruct->Valuta, "");
    risposta(ui::Answer::Yes, "Confermi la conversione dei prezzi in Lire ad Euro della cartella corrente?",
             "Conferma conversione");
    ASSERT_TRUE(w.Comandi().execute(cmd::ConvertiEuro));
    EXPECT_EQ(core::_PrezziStruct->Valuta, "E");
    controlla();
    // At 1936.27 lire to the euro, OTT becomes 51.65 and DEV 103.29, which together make 154.94.
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Preventivo, 154.94);
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->PrevConv, 51.65) << "the agreement part too, or it stays in lire";
    EXPECT_EQ(voce(w, "11", "DEV")->Rec.Valuta, "E");
    EXPECT_EQ(rigaPrezzi(), "€ P.vo 154,94 P.vo Conv. 51,65  -  F.te 103,29 | A.ti 0 | S.do 103,29");
}

// The summary and the entries carry a currency each, and each is judged by its own. Here the
// summary says euro while the entries are still in lire.
TEST_F(ComandiFixture, UnaCartellaGiaInEuroConverteLePrestazioniMaNonIlRiepilogo)
{
    TLayWindow& w = verdi();
    core::_PrezziStruct->Valuta = "E";
    // A figure that matches no sum of the entries: if the summary were converted or counted again,
    // the 10 would change.
    core::_PrezziStruct->Preventivo = 10;
    ui_.answer(ui::Answer::Yes);
    ASSERT_TRUE(w.Comandi().execute(cmd::ConvertiEuro));
    EXPECT_DOUBLE_EQ(core::_PrezziStruct->Preventivo, 10);
    EXPECT_EQ(voce(w, "11", "DEV")->Rec.Valuta, "E");
    EXPECT_DOUBLE_EQ(voce(w, "11", "DEV")->Rec.Prezzo, 103.29);
}

// A workstation that shows the patient for reading only: each handler that writes, reached whatever
// the command table says (a pop-up, a button, a stale menu), refuses before it asks anything and leaves
// the tables as the holder has them; the ledger of the held patient above all. The holder converts once;
// a second conversion finds everything in euro and changes nothing.
TEST_F(ComandiFixture, SenzaIlLockNessunGestoreScriveELaConversioneNonSiRipete)
{
    TCursori& r = a(archivio_);
    {
        // A payment of 100.000 lire, stored before any window opens, so the ledger has something
        // that a wrong conversion would visibly alter.
        core::DatabaseContab contab;
        contab.SetDB(&r.CursoreContab, &r.BufferContab, kVerdi, 0);
        core::TContabRec pagamento;
        pagamento.Tipo = core::DatabaseContab::Pagamento;
        pagamento.Data = "10/01/2024";
        pagamento.Importo = "100000";
        pagamento.Descrizione = "Acconto";
        ASSERT_TRUE(contab.Salva(&pagamento, true, nullptr, nullptr));
    }
    // Opening order decides who may write: the first window takes the patient's lock, and the
    // second, on another workstation's session, gets the folder without it.
    TLayWindow& prima = verdi();
    ASSERT_TRUE(prima.LockTenuto());
    const std::unique_ptr<Postazione> altra = postazione();
    ASSERT_TRUE(altra);
    TLayWindow& seconda = finestra(altra->fileDB.get());
    apri(seconda, "VERDI", "LUCA", kVerdi);
    ASSERT_FALSE(seconda.LockTenuto());
    const std::vector<std::string> intatto = fotografia(archivio_);

    // Accepts the deletion dialog with its boxes as they come, both ticked, so a deletion that
    // slipped through would touch treatments and ledger alike.
    const ScopedDialog<TCancDial> tutto([](TCancDial&) { return true; });
    struct Gestore
    {
        const char* nome;
        // Calling the handler through a member pointer goes past execute(), and with it past the
        // enabled state of the command.
        void (TLayWindow::*f)();
    };
    for (const Gestore& g :
         {Gestore{"ConvertiEuro", &TLayWindow::CmConvertiEuro},
          Gestore{"AzzeraPrezzi", &TLayWindow::CmAzzeraPrezzi},
          Gestore{"EliminaTutto", &TLayWindow::CmEliminaTutto}, Gestore{"Elimina", &TLayWindow::CmElimina},
          Gestore{"FattoDaFare", &TLayWindow::CmFattoDaFare},
          Gestore{"InserisciData", &TLayWindow::CmInserisciData}}) {
        SCOPED_TRACE(g.nome);
        // Set for each handler, so that those working on the current entry cannot stop merely
        // because none is chosen.
        seconda.PrestazioneCorrente = voce(seconda, "11", "DEV");
        ui_.boxes.clear();
        // Consent is ready in advance: a handler that did ask would get its Yes and go on to
        // write, and both checks below would show it.
        for (int i = 0; i < 3; ++i)
            ui_.answer(ui::Answer::Yes);
        (seconda.*g.f)();
        EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes[0].text;
        // A change made in memory alone would reach the tables at the next save, so the save is
        // forced before comparing.
        seconda.SalvaPaziente();
        EXPECT_EQ(fotografia(archivio_), intatto);
    }
    // Removes the second window, which is the last one made. `seconda` must not be used after
    // this.
    finestre_.pop_back(); // before its session goes

    ui_.answer(ui::Answer::Yes);
    ASSERT_TRUE(prima.Comandi().execute(cmd::ConvertiEuro));
    const std::vector<std::string> convertito = fotografia(archivio_);
    EXPECT_NE(convertito, intatto);
    core::DatabaseContab contab;
    contab.SetDB(&r.CursoreContab, &r.BufferContab, kVerdi, 0);
    ASSERT_TRUE(contab.Cerca());
    core::TContabRec letto;
    ASSERT_TRUE(contab.IsCliente(&letto, nullptr));
    EXPECT_EQ(letto.Valuta, "E");
    // The ledger keeps the amount as text with a decimal comma: 100.000 / 1936.27 gives 51,65.
    EXPECT_EQ(letto.Importo, "51,65");
    ui_.answer(ui::Answer::Yes);
    ASSERT_TRUE(prima.Comandi().execute(cmd::ConvertiEuro));
    // A second division would turn 51,65 into 0,03.
    EXPECT_EQ(fotografia(archivio_), convertito) << "nothing is divided twice";
}

TEST_F(ComandiFixture, DataETestoNelleNote)
{
    TLayWindow& w = verdi();
    ASSERT_TRUE(w.Comandi().execute(cmd::InserisciData));
    EXPECT_EQ(vista_.note, dbkit::TData::today().text());
    // The view appends, so without this the date would stand in front of the text read next.
    vista_.note.clear();

    // The command makes the letters' "Varie" folder current: this one again afterwards.
    struct Cartella
    {
        std::filesystem::path prima = std::filesystem::current_path();
        // The destructor puts the folder back even when an ASSERT ends the test early, so later
        // tests do not run from "Varie".
        ~Cartella() { std::filesystem::current_path(prima); }
    } corrente;
    const clinora::test::TempFolder cartella;
    const std::filesystem::path file = cartella.path() / "testo.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // command reads it. Binary mode keeps the line break as a single character.
    std::ofstream(file, std::ios::binary) << "Riga uno\nRiga due";
    ui_.files.push_back(file);
    ASSERT_TRUE(w.Comandi().execute(cmd::InserisciTesto));
    EXPECT_EQ(vista_.note, "Riga uno\nRiga due");
    ASSERT_FALSE(ui_.fileRequests.empty());
    EXPECT_EQ(ui_.fileRequests.back().folder.filename(), "Varie");
    EXPECT_TRUE(std::filesystem::is_directory(ui_.fileRequests.back().folder));

    vista_.note.clear();
    ui_.files.push_back(cartella.path() / "manca.txt");
    // The box carries the bare file name as its caption, not the whole path.
    risposta(ui::Answer::Ok, "Impossibile aprire il file", "manca.txt");
    ASSERT_TRUE(w.Comandi().execute(cmd::InserisciTesto));
    EXPECT_EQ(vista_.note, "");
    controlla();
}

// ---- Output ----

TEST_F(ComandiFixture, IlCronologicoOrdinaPerDataEContaIMinuti)
{
    TLayWindow& w = verdi();
    const ElencoCronologico e = CreaCronologico(w.Prestazioni());
    // Done: the undated session first (no date sorts first), then DEV of 05/01.
    ASSERT_EQ(e.Fatte.GetCount(), 2);
    EXPECT_EQ(e.Fatte.Strings[0], "\t\t11\tDEV\tDescr DEV\t\t\t20\t");
    EXPECT_EQ(e.Fatte.Strings[1], "05/01/2024\t\t11\tDEV\tDescr DEV\t\t\t60\t");
    ASSERT_EQ(e.DaFare.GetCount(), 2);
    // Fourteen characters cover the date (10), two tabs and the tooth (2).
    EXPECT_EQ(e.DaFare.Strings[0].substr(0, 14), "07/01/2024\t\t21");
    EXPECT_EQ(e.DaFare.Strings[1].substr(0, 14), "10/01/2024\t\t11");
    ASSERT_EQ(e.Escluse.GetCount(), 1);
    EXPECT_EQ(e.Escluse.Strings[0], e.DaFare.Strings[0]) << "an excluded entry is listed twice";
    // Each line also carries the address of its entry as a number, so the list is usable only
    // while the window's tree is alive.
    EXPECT_EQ(reinterpret_cast<Item*>(e.DaFare.ItemDatas[1]), voce(w, "11", "OTT"));
    // 60 minutes for DEV and 20 for its session: the session counts as a line of its own, so the
    // mean is 80 / 2 = 40.
    EXPECT_EQ(e.MinutiFatte, "80");
    EXPECT_EQ(e.MediaFatte, "40");
    EXPECT_EQ(e.MinutiDaFare, "45");
    // 30 + 15 = 45 over two entries is 22.5, and the fraction is dropped.
    EXPECT_EQ(e.MediaDaFare, "22");

    // Without dates the chart order stays.
    for (const auto& d : w.Prestazioni().Denti())
        for (const auto& t : d->Figli())
            t->Rec.Data.clear();
    const ElencoCronologico senza = CreaCronologico(w.Prestazioni());
    // The reverse of the dated order above, where tooth 21 came first for its earlier date.
    EXPECT_EQ(senza.DaFare.Strings[0].substr(0, 4), "\t\t11");
    EXPECT_EQ(senza.DaFare.Strings[1].substr(0, 4), "\t\t21");
    // With no entries the mean is "0" and no division by zero takes place.
    EXPECT_EQ(CreaCronologico(core::ArrayOfItem{}).MediaFatte, "0");
}

TEST_F(ComandiFixture, LeLibrerieNonInstallateLoDiconoInGestioneErrori)
{
    const clinora::test::TempFolder vuota;
    // Loads from an empty folder, so any library asked for by name is missing.
    const auto carica = [&](const std::string& nome) { return module::Module::load(vuota.path(), nome); };
    // The timer's loader comes from the fixture and is set before the window is made; the other
    // libraries use the loader in the window's context, replaced below.
    caricaTimer_ = carica;
    TLayWindow& w = finestra();
    w.SetVista(&vista_);
    const_cast<ContestoCartelle&>(w.Contesto()).caricaLibreria = carica;
    apri(w, "VERDI", "LUCA", kVerdi);
    for (int id : {cmd::Preventivo, cmd::Cronologico, cmd::InRichiamo, cmd::Elenchi, cmd::AttivaTimer}) {
        SCOPED_TRACE(id);
        // Each command has to add exactly one box, and the window has to stay usable for the next
        // command in the list.
        const std::size_t prima = ui_.boxes.size();
        ASSERT_TRUE(w.Comandi().execute(id));
        ASSERT_EQ(ui_.boxes.size(), prima + 1);
        EXPECT_EQ(ui_.boxes.back().caption, "Gestione Errori");
        EXPECT_NE(ui_.boxes.back().text.find("cl"), std::string::npos) << ui_.boxes.back().text;
    }
}

TEST_F(ComandiFixture, GliAppuntamentiDelPazienteVannoAlLibroAperto)
{
    TLayWindow& w = verdi();
    ASSERT_TRUE(w.Comandi().execute(cmd::RicercaAppuntamenti));
    EXPECT_EQ(vista_.storicheNascoste, 0) << "no book, nothing more";

    shell::RegistraMessaggi(); // as the program does at start
    ipc::Endpoint libro("MORVANE_AGENDA");
    std::vector<std::string> messaggi;
    // Records the name alone; the 0 is simply the reply to the sender.
    libro.onMessage([&](const ipc::Message& m) -> std::int64_t {
        messaggi.push_back(m.name);
        return 0;
    });
    ASSERT_TRUE(w.Comandi().execute(cmd::RicercaAppuntamenti));
    clinora::test::waitFor([&] {
        // The message is delivered through the event loop, so the wait has to keep it turning.
        QCoreApplication::processEvents();
        return !messaggi.empty();
    });
    EXPECT_EQ(messaggi, std::vector<std::string>{"CERCAAPPUNTPAZIENTE"});
    EXPECT_EQ(vista_.storicheNascoste, 1);
}

TEST_F(ComandiFixture, UnaNuovaTerapiaSullaZonaDiUnaCartellaChiusaLoDice)
{
    TLayWindow& w = verdi();
    // Closed in memory after opening. The command states asked for below have to follow the record
    // as it is now.
    w.RecordCartella.Disattiva = 1;
    w.EvNuovaTerapiaZona("11");
    ASSERT_FALSE(ui_.boxes.empty());
    EXPECT_EQ(ui_.boxes.back().text, "Cartella clinica chiusa");
    EXPECT_EQ(ui_.boxes.back().caption, "Attenzione");
    EXPECT_FALSE(w.StatoComando(cmd::NuovaPrestazione).enabled);
    EXPECT_FALSE(w.StatoComando(shell::ProgrammiEsterni::CmPrimoProgramma).enabled);
}

// Follows the checks in their order (consent first, then the number), then the text sent for one
// patient and the list sent for all of them.
TEST_F(ComandiFixture, SmsAlPazienteEATuttiIPazientiNonAiFornitori)
{
    TLayWindow& w = verdi();
    core::_AnStruct->SMS = 0;
    core::_AnStruct->TelCell.clear();
    ASSERT_TRUE(w.Comandi().execute(cmd::SmsPaziente));
    ASSERT_FALSE(ui_.boxes.empty());
    EXPECT_EQ(ui_.boxes.back().text, "Il paziente non ha acconsentito all'invio di Sms")
        << "without consent and mobile the consent is told";
    core::_AnStruct->SMS = 1;
    ASSERT_TRUE(w.Comandi().execute(cmd::SmsPaziente));
    EXPECT_EQ(ui_.boxes.back().text, "Il numero del cellulare non è stato inserito");

    ProgrammaSms sms;
    core::_AnStruct->TelCell = "333 1234567";
    ASSERT_TRUE(w.Comandi().execute(cmd::SmsPaziente));
    // `n` counts the messages since the program started, not since the last command, so the second
    // command waits for 2.
    const auto attendi = [&](std::size_t n) {
        clinora::test::waitFor([&] {
            QCoreApplication::processEvents();
            return sms.ricevuti.size() >= n;
        });
    };
    attendi(1);
    ASSERT_EQ(sms.ricevuti.size(), 1u);
    EXPECT_EQ(sms.ricevuti[0].dwData, 1);
    EXPECT_EQ(sms.ricevuti[0].bytes, std::string("VERDI, LUCA,333 1234567"));

    // Two archives: the first archive's patients, then the second's; only patients with consent and mobile.
    TCursori& r = a(archivio_);
    riga(*r.CursoreAn, {{1, std::string("ROSA")},
                        {2, std::string("ADA")},
                        {3, std::int64_t{7}},
                        {33, std::string("347")},
                        {45, std::int64_t{1}}});
    // Has a number but no consent, so the list must leave him out.
    riga(*r.CursoreAn, {{1, std::string("NERI")},
                        {2, std::string("GIO")},
                        {3, std::int64_t{8}},
                        {33, std::string("348")},
                        {45, std::int64_t{0}}});
    riga(*r.CursoreAn, {{1, std::string("FORNITORE")}, // a supplier with consent and mobile: not a patient
                        {2, std::string("SRL")},
                        {3, std::int64_t{-1}},
                        {33, std::string("777")},
                        {45, std::int64_t{1}}});
    const short secondo = creaEApri("BLU");
    riga(*a(secondo).CursoreAn, {{1, std::string("AZZURRI")},
                                 {2, std::string("EVA")},
                                 {3, std::int64_t{1}},
                                 {33, std::string("349")},
                                 {45, std::int64_t{1}}});
    ASSERT_TRUE(w.Comandi().execute(cmd::SmsTutti));
    attendi(2);
    ASSERT_EQ(sms.ricevuti.size(), 2u);
    // 1 marks a message for a single patient, 2 a list, in which each patient takes a line ending
    // in a line break.
    EXPECT_EQ(sms.ricevuti[1].dwData, 2);
    EXPECT_EQ(sms.ricevuti[1].bytes, std::string("ROSA, ADA,347\nAZZURRI, EVA,349\n"));
}

TEST_F(ComandiFixture, IProgrammiUtenteRicevonoIDatiComeArgomento)
{
    const clinora::test::TempFolder cartella;
    const std::filesystem::path uscita = cartella.path() / "argomenti.txt";
    const std::filesystem::path script = cartella.path() / "prog.sh";
    // Writes the number of arguments and then each argument, with a bar after every one. "0|"
    // therefore means none, and "1|...|" shows that the data came as a single argument.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << uscita.string() << "'\n";
    // Without the execute permission the script could not be started as a program.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    profile::IniFile ini(cartella.path() / "ordiva.ini");
    ASSERT_TRUE(ini.writeString("Exec3", "File", script.string()));
    ASSERT_TRUE(ini.writeString("Exec3", "Param", "0"));
    // Program 0 uses the section "Exec" without a number, and no "Param" is written for it: the
    // patient's data is then passed.
    ASSERT_TRUE(ini.writeString("Exec", "File", script.string()));

    core::TAnStruct an;
    // Characters that a shell would act on: they have to arrive as plain text inside the one
    // argument.
    an.Cognome = "D'ARCO; $(rm -rf x)";
    an.Nome = "ANNA";
    an.DataDiNascita = "01/02/1990";
    an.CF = "DRCNNA";
    an.Sesso = "F";
    const std::optional<process::Command> senza = ComandoProgrammaUtente(3, ini, an);
    ASSERT_TRUE(senza);
    // The program itself is the first element, so a list of one means that no data is passed.
    EXPECT_EQ(senza->arguments, std::vector<std::string>{script.string()});
    const std::optional<process::Command> con = ComandoProgrammaUtente(0, ini, an);
    ASSERT_TRUE(con);
    EXPECT_EQ(con->arguments,
              (std::vector<std::string>{script.string(), "D'ARCO; $(rm -rf x),ANNA,01/02/1990,DRCNNA,F"}));
    // No "Exec5" section exists, so there is no command to run.
    EXPECT_FALSE(ComandoProgrammaUtente(5, ini, an));

    // Command 15003 of the frame reaches the folder window and runs the program without arguments.
    profile::IniFile locale = shell::Impostazioni(dbkit::e_sec_type::Locale);
    ASSERT_TRUE(locale.writeString("Exec3", "File", script.string()));
    ASSERT_TRUE(locale.writeString("Exec3", "Param", "0"));
    TLayWindow& w = verdi();
    EXPECT_TRUE(w.StatoComando(shell::ProgrammiEsterni::CmPrimoProgramma + 3).enabled);
    w.EseguiProgrammaUtente(3);
    // The program writes its arguments after its shell has made the file.
    clinora::test::waitFor([&] { return clinora::test::readFile(uscita) == "0|"; });
    EXPECT_EQ(clinora::test::readFile(uscita), "0|");

    // Removed so that the wait below cannot be satisfied by the first run's output.
    std::filesystem::remove(uscita);
    ASSERT_TRUE(locale.writeString("Exec3", "Param", "1"));
    // The window was opened before this setting changed, so the settings have to be read again at
    // each run. Birth date, tax code and sex are empty for this patient, which leaves the bare
    // commas.
    w.EseguiProgrammaUtente(3);
    // The program writes its arguments after its shell has made the file.
    clinora::test::waitFor([&] { return clinora::test::readFile(uscita) == "1|VERDI,LUCA,,,|"; });
    EXPECT_EQ(clinora::test::readFile(uscita), "1|VERDI,LUCA,,,|");
}

TEST_F(ComandiFixture, StampaContoEPazienteEsterno)
{
    TLayWindow& w = verdi();
    ASSERT_TRUE(w.Comandi().execute(cmd::Stampa));
    EXPECT_TRUE(vista_.stampe.empty()) << "without a printer nothing is printed";

    const std::optional<shell::PazienteCorrente> p = w.PazienteEsterno();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->cognome, "VERDI");
    EXPECT_EQ(p->codice, kVerdi);
    EXPECT_EQ(p->archivio, archivio_);
    EXPECT_EQ(p->cartella, 0);

    ASSERT_TRUE(w.Comandi().execute(cmd::Contabilita));
    EXPECT_EQ(vista_.conti, 1);
    // A password of area "3" that is refused leaves the window as it was.
    profile::IniFile password = shell::Impostazioni(dbkit::e_sec_type::Password);
    ASSERT_TRUE(password.writeString("Password", "3", "segreta"));
    // An empty answer is the password box being cancelled.
    ui_.inputs.push_back(std::nullopt);
    ASSERT_TRUE(w.Comandi().execute(cmd::Contabilita));
    EXPECT_EQ(vista_.conti, 1);
    w.ChiudiPaziente();
    EXPECT_FALSE(w.PazienteEsterno());
}

// The quote's OK from the folder window, through the accounting library loaded by name: the plan's due
// dates and the folder's summary (its matured amount following them) are stored together in the folder's
// row, and the summary in memory is what the row holds, with nothing left for the folder's save.
TEST_F(ComandiFixture, IlPianoDelPreventivoSalvaLeScadenzeEIPrezziDellaCartellaInsieme)
{
    TLayWindow& w = verdi();
    ASSERT_EQ(core::_PrezziStruct->Clin_Scad, 0);
    bool visto = false;
    // Queued before the command, because execute() does not return until the quote dialog closes.
    // The timer fires inside the dialog's own event loop and works its controls from there.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        // Tells the test that the dialog really appeared. An ASSERT in this function ends the
        // function only, not the test.
        visto = true;
        d->findChild<QCheckBox*>("141")->click(); // "Rateizza"
        // Asks for two instalments, which have to come back below as two due dates and as a
        // NumRate of 2.
        QTest::keyClicks(d->findChild<QLineEdit*>("113"), "2");
        d->findChild<QPushButton*>("1")->click();
        // Without this a dialog that refused the OK would stay open and execute() would hang.
        if (QApplication::activeModalWidget() == d) d->reject(); // refused: the test fails below
    });
    ASSERT_TRUE(w.Comandi().execute(cmd::Preventivo));
    ASSERT_TRUE(visto);

    TCursori& r = a(archivio_);
    core::DatabaseContab libro;
    libro.SetDB(&r.CursoreContab, &r.BufferContab, kVerdi, 0, db_);
    ASSERT_TRUE(libro.Cerca());
    std::vector<std::string> scadenze;
    core::TContabRec m;
    // Each call moves on to the patient's next ledger row and returns false when there are no
    // more.
    while (libro.IsCliente(&m))
        if (m.Tipo == core::DatabaseContab::Scadenza) scadenze.push_back(m.Descrizione);
    EXPECT_EQ(scadenze, (std::vector<std::string>{"Rata n. 1", "Rata n. 2"}));
    core::DatabaseCartelle cartelle;
    cartelle.SetDB(&r.CursoreCartelle, &r.BufferCartelle);
    // A separate summary receives the stored row, so reading it does not overwrite the one in
    // memory that it is compared with.
    core::TPrezziStruct salvati(0, 0);
    ASSERT_TRUE(cartelle.Cerca(kVerdi));
    ASSERT_TRUE(cartelle.Carica(nullptr, nullptr, &salvati, 0));
    EXPECT_EQ(salvati.Clin_Scad, 1);
    EXPECT_EQ(core::_PrezziStruct->Clin_Scad, 1);
    EXPECT_EQ(core::_PrezziStruct->NumRate, 2);
    EXPECT_FALSE(core::_PrezziStruct->Cambiato);
}

} // namespace clinora::folder::test
