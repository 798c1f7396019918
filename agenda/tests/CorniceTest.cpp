// The book's frame without its window: menu 100 and the accelerators, the tool bar for one and for two
// groups, the agenda bar and the View-menu entries of the open agendas, group changes, the doctor's
// agenda ("SELECTAGENDA", from inside and over the frame's address), and the frame's commands around
// its dialogs.
#include "agenda/AgendaIni.h"
#include "agenda/Chiudi.h"
#include "agenda/Imposta.h"
#include "agenda/PersColor.h"
#include "agenda/SDIDecFrame.h"
#include "agenda/tests/CorniceFixture.h"
#include "platform/ipc/Window.h"
#include "platform/ui/Dialogs.h"

namespace clinora::agenda::test {
namespace {

// Runs the book's frame from a settings file that each test writes, gives it commands, and
// compares its bars, menu entries and shared settings with what is expected. The file has to exist
// before cornice(), which picks the first group, builds the frame and sets it up. The frame then
// creates test clients, which note the commands they get in one register that outlives them, so a
// sequence can be followed across a group change. Dialogs are replaced by handlers, and file names
// and message boxes by answers queued beforehand. The current group, open agendas and colours are
// globals.
class CorniceTest : public CorniceFixture
{
protected:
    // The commands of a bar in order (separators 0, the combo 1107).
    static std::vector<int> comandi(const std::vector<Gadget>& barra)
    {
        std::vector<int> c;
        for (const Gadget& g : barra)
            c.push_back(g.tipo == Gadget::Tipo::Separatore ? 0 : g.Comando);
        return c;
    }
    // The agenda entries of the View menu.
    static std::vector<std::string> vociAgende(const SDIDecFrame& f)
    {
        std::vector<std::string> v;
        // Twelve commands, 301 to 312, stand for the agendas. Number and text are joined, so one
        // comparison checks both the order and the numbering.
        for (const VoceMenu& m : f.Menu()[SDIDecFrame::kMenuVisualizza].Voci)
            if (m.Comando >= 301 && m.Comando <= 312) v.push_back(std::to_string(m.Comando) + " " + m.Testo);
        return v;
    }
    // Builds the first group's frame as the entry point does.
    std::unique_ptr<SDIDecFrame> cornice()
    {
        ImpostaGruppoIniziale();
        auto f = std::make_unique<SDIDecFrame>();
        f->SetupWindow();
        return f;
    }
};

// Searches depth first, through submenus at any level. The pointer leads into the vector passed
// in, so that vector must outlive it; a call on a temporary menu would leave it dangling.
const VoceMenu* trova(const std::vector<VoceMenu>& voci, int comando)
{
    for (const VoceMenu& v : voci) {
        if (v.Comando == comando) return &v;
        if (const VoceMenu* s = trova(v.Voci, comando)) return s;
    }
    return nullptr;
}

TEST_F(CorniceTest, MenuAndAccelerators)
{
    const std::vector<VoceMenu> menu = Menu100();
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].Testo, "&File");
    EXPECT_EQ(menu[3].Testo, "&Visualizza");
    // A sample from the menus and submenus, found by command and not by place. The part after the
    // tab is the key shown at the right, which is text alone: the working keys are in
    // Acceleratori100.
    const std::pair<int, const char*> voci[] = {
        {24331, "&Nuovo"},
        {24339, "&Chiudi"},
        {24333, "&Imposta Agende di default"},
        {124, "Colo&ri/altezza casella"},
        {128, "Intesta&zione stampa"},
        {24337, "&Stampa...\tCtrl+P"},
        {24310, "&Esci\tAlt+F4"},
        {116, "&Torna\tCtrl + F3"},
        {24325, "Cance&lla\tDel"},
        {15630, "Copia &Giornata"},
        {103, "&Oggi\tCtrl + O"},
        {15626, "Colore 12"},
        {108, "Intro&duci Appuntamento\t(Invio)"},
        {126, "Stampa &memo diretto\tCtrl+F5"},
        {11842, "&Nomi\tF4"},
        {123, "Giorni &Accoppiati\tF10"},
    };
    for (const auto& [comando, testo] : voci) {
        const VoceMenu* v = trova(menu, comando);
        ASSERT_NE(v, nullptr) << comando;
        EXPECT_EQ(v->Testo, testo);
    }
    EXPECT_TRUE(trova(menu, 24339)->Grigia);
    EXPECT_TRUE(trova(menu, 24321)->Grigia);
    EXPECT_FALSE(trova(menu, 24333)->Grigia);
    // File: the settings submenu, then separators before 24337 and 24310.
    std::vector<int> file;
    for (const VoceMenu& v : menu[0].Voci)
        file.push_back(v.Popup() ? -1 : v.Comando);
    // Popups are written as -1 and separators as 0, so the list fixes the order of the whole File
    // menu.
    EXPECT_EQ(file,
              (std::vector<int>{24331, 24332, 24339, 24333, -1, 0, 24337, 24340, 24338, 0, 24310, 116}));
    EXPECT_TRUE(menu[3].Voci.back().Separatore()) << "a separator ends the View menu";

    const auto& tasti = Acceleratori100();
    EXPECT_EQ(tasti.size(), 19u);
    std::map<std::string, int> perTasto;
    // Looking up a key that is not in the map gives 0, so a missing accelerator fails the
    // comparison instead of passing unnoticed.
    for (const Acceleratore& a : tasti)
        perTasto[a.Tasti] = a.Comando;
    EXPECT_EQ(perTasto["Ctrl+Del"], 24326);
    EXPECT_EQ(perTasto["Ctrl+O"], 103);
    EXPECT_EQ(perTasto["F10"], 123);
    EXPECT_EQ(perTasto["Ctrl+V"], 9070);
    EXPECT_EQ(TestoBreve(111), "Mensile");
    EXPECT_EQ(TestoBreve(312), "Agenda 12");
    EXPECT_EQ(TestoStato(24325), "Deletes the selection");
}

TEST_F(CorniceTest, TheToolBarForOneAndForTwoGroups)
{
    // The order here is also used by position further down: index 3 is 109, 7 is 102, 9 is 101, 11
    // is the first colour button and 28 is 126.
    const std::vector<int> senzaCombo = {
        24337, 24340, 0,     109,   110,   111,   0,   102, 103,   101, 0,   104, 105, 106,   120, 121, 122,
        15621, 15622, 15623, 15624, 15625, 15626, 107, 0,   24324, 0,   115, 126, 0,   15631, 0,   116};
    struct Caso
    {
        std::string ini;
        bool combo;
        std::string gruppo, orari, giorni, barra;
    };
    // Section names get the group as a suffix, except with no group or with one called exactly
    // "Agenda". The comparison minds case, so "agenda" does get a suffix. The combo needs two
    // groups; a single one leaves it out.
    const Caso casi[] = {
        {"", false, "", "Orari", "Giorni", "Barra Agende"},
        {"[Gruppi]\nChirurgia=\n", false, "Chirurgia", "Orari Chirurgia", "Giorni Chirurgia",
         "Barra Agende Chirurgia"},
        {"[Gruppi]\nAgenda=\n", false, "Agenda", "Orari", "Giorni", "Barra Agende"},
        {"[Gruppi]\nagenda=\n", false, "agenda", "Orari agenda", "Giorni agenda", "Barra Agende agenda"},
        {"[Gruppi]\nOrtodonzia=\nChirurgia=\n", true, "Ortodonzia", "Orari Ortodonzia", "Giorni Ortodonzia",
         "Barra Agende Ortodonzia"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.ini);
        scrivi("agenda.ini", c.ini);
        auto f = cornice();
        std::vector<int> attesi = senzaCombo;
        // The combo and its own separator go in after the first separator, at index 3, which moves
        // the view buttons to index 5.
        if (c.combo) attesi.insert(attesi.begin() + 3, {1107, 0});
        EXPECT_EQ(comandi(f->BarraStrumenti()), attesi);
        EXPECT_EQ(f->ComboSullaBarra(), c.combo);
        EXPECT_EQ(Agende().PiuGruppi, c.combo);
        EXPECT_EQ(GruppoCorrente, c.gruppo);
        EXPECT_EQ(SezioneOrari, c.orari);
        EXPECT_EQ(SezioneGiorni, c.giorni);
        EXPECT_EQ(SezioneBarraAgende, c.barra);
    }
    // Glyphs as the resource has them (back and forward swapped), the week button down.
    scrivi("agenda.ini", "[Barra Colori]\n0=255\n");
    auto f = cornice();
    const auto& b = f->BarraStrumenti();
    EXPECT_EQ(b[7].Glifo, 101);
    EXPECT_EQ(b[9].Glifo, 102);
    EXPECT_TRUE(b[3].Premuto && b[3].Esclusivo);
    EXPECT_FALSE(b[4].Premuto);
    EXPECT_EQ(b[28].Glifo, 173);
    EXPECT_EQ(b[11].tipo, Gadget::Tipo::Colore);
    // The file sets entry 0 alone. Button 104 takes 255 from it, and the next button falls back to
    // the predefined colour for its place.
    EXPECT_EQ(b[11].Colore, 255u);
    EXPECT_EQ(b[12].Colore, kColoriPredefiniti[1]);
    EXPECT_EQ(b[2].Misura, 2);
}

TEST_F(CorniceTest, TheAgendaBarAndTheViewMenuFollowTheOpenAgendas)
{
    // Colour entries are numbered from 0, so 1=4660 belongs to the second agenda of the group,
    // "chir".
    gruppi({{"Uno", {"sola"}}, {"Due", {"ortodonzia1", "chir"}}}, "[Barra Agende Due]\n1=4660\n");
    auto f = cornice();
    // With a single agenda there is nothing to choose between, so the bar is neither docked nor
    // filled; the menu still lists the agenda.
    EXPECT_FALSE(f->BarraAgendeAgganciata());
    EXPECT_TRUE(f->BarraAgende().empty());
    EXPECT_EQ(vociAgende(*f), std::vector<std::string>{"301 &1 sola"});

    f->SelezionaGruppo(1);
    // Changing group takes two steps: the index in [Gruppi] order is selected first, then this
    // command carries out the change.
    f->CmCambiaGruppo();
    EXPECT_EQ(GruppoCorrente, "Due");
    ASSERT_TRUE(f->BarraAgendeAgganciata());
    EXPECT_EQ(comandi(f->BarraAgende()), (std::vector<int>{301, 302, 123}));
    // The button has a shorter label than the menu entry below, which keeps the full
    // "ortodonzia1".
    EXPECT_EQ(f->BarraAgende()[0].Etichetta, "ortodonzia");
    EXPECT_EQ(f->BarraAgende()[0].Colore, kColoriPredefiniti[0]);
    EXPECT_EQ(f->BarraAgende()[1].Colore, 4660u);
    EXPECT_TRUE(f->BottonePremuto(301));
    EXPECT_EQ(vociAgende(*f), (std::vector<std::string>{"301 &1 ortodonzia1", "302 &2 chir"}));
    // The agenda buttons and 123 form one exclusive group, apart from the views' buttons.
    f->PremiBottone(123);
    EXPECT_FALSE(f->BottonePremuto(301));
    EXPECT_TRUE(f->BottonePremuto(123));
    EXPECT_TRUE(f->BottonePremuto(109));
    // The tool bar's colour buttons keep the colours they were built with.
    ColoriAppuntamenti[0] = 7;
    f->SelezionaGruppo(0);
    f->CmCambiaGruppo();
    const auto colore1 = std::find_if(f->BarraStrumenti().begin(), f->BarraStrumenti().end(),
                                      [](const Gadget& g) { return g.Comando == 104; });
    ASSERT_NE(colore1, f->BarraStrumenti().end());
    EXPECT_EQ(colore1->Colore, kColoriPredefiniti[0]);
    EXPECT_FALSE(f->BarraAgendeAgganciata());
}

TEST_F(CorniceTest, AGroupChangeKeepsTheAgendaIndexWhenItCan)
{
    gruppi({{"Cinque", {"a1", "a2", "a3", "a4", "a5"}}, {"Tre", {"b1", "b2", "b3"}}, {"Una", {"c1"}}});
    auto f = cornice();
    EXPECT_EQ(vociAgende(*f).size(), 5u);
    // Set directly, without a command, as if the third agenda had been chosen. Index 2 still
    // exists in a group of three and is kept; in a group of one it does not, and becomes 0.
    Agende().Corrente = 2;
    f->SelezionaGruppo(1);
    f->CmCambiaGruppo();
    EXPECT_EQ(vociAgende(*f), (std::vector<std::string>{"301 &1 b1", "302 &2 b2", "303 &3 b3"}));
    EXPECT_EQ(Agende().Corrente, 2);
    EXPECT_TRUE(f->BottonePremuto(303));
    EXPECT_FALSE(f->BottonePremuto(301));
    f->SelezionaGruppo(2);
    f->CmCambiaGruppo();
    EXPECT_EQ(Agende().Corrente, 0) << "the new group has fewer agendas";
    EXPECT_EQ(Agende().Aperte.size(), 1u);
    // One client for each group, built after GruppoCorrente has changed, so the client can read
    // the new group while it is being made.
    EXPECT_EQ(clienti_.gruppi, (std::vector<std::string>{"Cinque", "Tre", "Una"}));
}

TEST_F(CorniceTest, TheDoctorsAgenda)
{
    gruppi({{"A", {"rossi", "verdi"}}, {"B", {"bianchi", "neri"}}},
           "[Medico]\nMR=rossi\nLB=neri\nGV=gialli\n");
    auto f = cornice();
    // An empty code is no error: no command goes to the client and no message is shown.
    EXPECT_EQ(f->EvSelectAgenda(""), 0);
    EXPECT_TRUE(clienti_.comandi.empty());
    f->EvSelectAgenda("MRX"); // the first two characters
    EXPECT_EQ(clienti_.comandi, std::vector<int>{301});
    // "neri" is the second agenda of group B, hence 302. The 301 before it came from the previous
    // client, which wrote to the same register.
    f->EvSelectAgenda("LB"); // another group's agenda: the group changes, then the agenda
    EXPECT_EQ(GruppoCorrente, "B");
    EXPECT_EQ(clienti_.comandi, (std::vector<int>{301, 302}));
    for (const char* sigla : {"XX", "GV"}) { // no [Medico] entry; an agenda in no group
        SCOPED_TRACE(sigla);
        ui_.expect("Agenda", "Nessuna agenda associata al medico corrente");
        f->EvSelectAgenda(sigla);
        // No answer left over means that the message box did appear.
        EXPECT_EQ(ui_.pendingAnswers(), 0u);
    }
}

TEST_F(CorniceTest, SelectAgendaCarriesTheCodeAsAValue)
{
    // The first character is the low byte and the second the high one: M is 0x4D and R is 0x52,
    // which gives 0x524D. With one character the high byte stays 0.
    const std::pair<std::string, std::int64_t> casi[] = {{"MR", 0x524D}, {"", 0}, {"Z", 'Z'}};
    for (const auto& [sigla, valore] : casi) {
        EXPECT_EQ(ValoreSigla(sigla), valore) << sigla;
        EXPECT_EQ(SiglaDaValore(valore), sigla) << sigla;
    }
    // Values that are no code give an empty text: negative, above 0xFFFF, a second character
    // without a first (0x4D00), or a control character (0x0A41).
    for (const std::int64_t fuori : {std::int64_t{-1}, std::int64_t{0x10000}, std::int64_t{0x4D00},
                                     std::int64_t{0x7FFFFFFF12345678}, std::int64_t{0x0A41}})
        EXPECT_EQ(SiglaDaValore(fuori), "") << fuori;

    gruppi({{"A", {"rossi"}}, {"B", {"neri"}}}, "[Medico]\nLB=neri\n");
    auto f = cornice();
    ASSERT_NE(f->Indirizzo(), nullptr);
    ASSERT_TRUE(ipc::findWindow("MORVANE_AGENDA"));
    ASSERT_TRUE(ipc::postMessage("MORVANE_AGENDA", "SELECTAGENDA", 0, ValoreSigla("LB")));
    // A posted message is handled later, so the test waits for the client's record before it looks
    // at the group.
    ASSERT_TRUE(ipctest::waitUntil([&] { return !clienti_.comandi.empty(); }));
    EXPECT_EQ(GruppoCorrente, "B");
    EXPECT_EQ(clienti_.comandi, std::vector<int>{301});

    // The patient's appointments: sent on to the client as they came.
    EXPECT_EQ(ipc::sendMessage("MORVANE_AGENDA", "CERCAAPPUNTPAZIENTE", 0, 0), 1);
    EXPECT_EQ(clienti_.ricerche, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 0}}));
    // Commands and private messages are not taken from outside.
    EXPECT_EQ(ipc::sendMessage("MORVANE_AGENDA", 0x0111u, 24333, 0), 0);
    // Gives up the frame's address, so other programs no longer find it.
    f->CleanupWindow();
    EXPECT_FALSE(ipc::findWindow("MORVANE_AGENDA"));
}

TEST_F(CorniceTest, TheAppointmentListShowsAnAgendaOfAnotherGroup)
{
    gruppi({{"A", {"a1"}}, {"B", {"b1", "b2"}}});
    auto f = cornice();
    // The null result does not undo the group change: B is current and selected afterwards. No
    // agenda command is sent, as the test client has no grid in which to show the agenda.
    EXPECT_EQ(f->EvMostraAgendaLista("b2", "B"), nullptr) << "a work area without a grid";
    EXPECT_EQ(GruppoCorrente, "B");
    EXPECT_EQ(f->GruppoSelezionato(), 1);
    EXPECT_TRUE(clienti_.comandi.empty());
}

TEST_F(CorniceTest, TheSettingsDialogRebuildsTheBookOnOkAndOnCancel)
{
    gruppi({{"Uno", {"u1", "u2"}}});
    auto f = cornice();
    EXPECT_FALSE(f->ComboSullaBarra());
    // The handler captures this by reference, so the same edits run twice, first ending in Cancel
    // and then in OK.
    bool ok = false;
    ui::ScopedDialog<TImposta> dialogo([&](TImposta& d) {
        d.SetupWindow();
        EXPECT_TRUE(Agende().Aperte.empty()) << "the agendas are closed while it runs";
        // Answers are queued before the call that asks for them: the name for NuovoGruppo, then
        // the file for Aggiungi.
        ui_.queueInput("Altro");
        d.NuovoGruppo();
        ui_.queueOpenFile(tabella("u1.db"));
        d.Aggiungi();
        ok ? d.Ok() : (d.Annulla(), false);
        return ok;
    });
    EXPECT_TRUE(f->Esegui(SDIDecFrame::IdImposta));
    EXPECT_FALSE(f->ComboSullaBarra()) << "Cancel wrote nothing";
    EXPECT_EQ(GruppoCorrente, "Uno");
    // Cancel must open the agendas again, since they were closed before the dialog ran.
    EXPECT_EQ(Agende().Aperte.size(), 2u);
    EXPECT_EQ(comandi(f->BarraAgende()), (std::vector<int>{301, 302, 123}));

    ok = true;
    EXPECT_TRUE(f->Esegui(SDIDecFrame::IdImposta));
    EXPECT_TRUE(f->ComboSullaBarra());
    EXPECT_TRUE(Agende().PiuGruppi);
    EXPECT_EQ(comandi(f->BarraStrumenti())[2], 0);
    EXPECT_EQ(comandi(f->BarraStrumenti())[3], 1107) << "after the preview button and its gap";
    // The new group stands before "Uno" in the file, and the rebuilt book starts with the first
    // group, not with the one that was current.
    EXPECT_EQ(GruppoCorrente, "Altro") << "the first group of [Gruppi]";
    EXPECT_EQ(vociAgende(*f), std::vector<std::string>{"301 &1 u1"});
    EXPECT_FALSE(f->BarraAgendeAgganciata());
}

TEST_F(CorniceTest, ClosingAnAgenda)
{
    gruppi({{"", {"uno", "due", "tre"}}});
    auto f = cornice();
    // The handler closes the first agenda of the list each time it runs: first "uno", then "due".
    ui::ScopedDialog<TChiudi> dialogo([](TChiudi& d) {
        d.SetupWindow();
        d.Selezione = 0;
        return d.Ok();
    });
    f->Esegui(SDIDecFrame::IdChiudi);
    // Those left are numbered again from 301, so a command number follows an agenda's place and
    // not the agenda. The client then gets 301 to show the new first one.
    EXPECT_EQ(vociAgende(*f), (std::vector<std::string>{"301 &1 due", "302 &2 tre"}));
    EXPECT_EQ(clienti_.comandi, std::vector<int>{301});
    f->Esegui(SDIDecFrame::IdChiudi);
    // One agenda is left, so the bar goes, as it does for a group of one.
    EXPECT_FALSE(f->BarraAgendeAgganciata());
    f->Esegui(SDIDecFrame::IdChiudi); // the last one goes without a dialog
    EXPECT_TRUE(Agende().Aperte.empty());
    EXPECT_TRUE(vociAgende(*f).empty());
    EXPECT_TRUE(f->CanClose());
}

TEST_F(CorniceTest, ColoursRereadTheCurrentGroupsOnCancelAndRebuildOnOk)
{
    gruppi({{"A", {"a1", "a2"}}, {"B", {"b1"}}}, "[Barra Agende A]\n0=10\n");
    auto f = cornice();
    EXPECT_EQ(ColoriAgende[0], 10u);
    bool ok = false;
    ui::ScopedDialog<TPersColor> dialogo([&](TPersColor& d) {
        d.SetupWindow();
        d.SwatchAgende[0] = 20;
        // Both the dialog and the frame use the global colour table, so after this switch it no
        // longer holds A's colours. That is why Cancel has to read the current group's again.
        d.CambiaGruppo(1); // B's colours now in the caller's table
        d.SwatchAppuntamenti[0] = 30;
        d.Altezza = "18";
        if (!ok) {
            d.Annulla();
            return false;
        }
        return d.Ok();
    });
    f->Esegui(SDIDecFrame::IdColori);
    // The edit to 20 is gone and the 10 from the file is back; the height was not taken over
    // either.
    EXPECT_EQ(ColoriAgende[0], 10u);
    EXPECT_EQ(AltezzaCella, 0);
    ok = true;
    // Taken before the second run, so that the check below counts just the client built by OK.
    const int costruiti = clienti_.costruiti;
    f->Esegui(SDIDecFrame::IdColori);
    EXPECT_EQ(ColoriAgende[0], 20u) << "A's edit, saved at the switch, is the current group's";
    EXPECT_EQ(ColoriAppuntamenti[0], 30u);
    EXPECT_EQ(AltezzaCella, 18);
    EXPECT_EQ(agendaIni().readString("Barra Colori", "0"), "30");
    EXPECT_EQ(agendaIni().readString("Celle", "Altezza"), "18");
    EXPECT_EQ(clienti_.costruiti, costruiti + 1) << "the client is built again";
    EXPECT_EQ(f->BarraAgende()[0].Colore, 20u);
}

TEST_F(CorniceTest, NewAndOpenAgendaTables)
{
    gruppi({{"", {"uno"}}});
    auto f = cornice();
    // The path is the answer to the save dialog that the command opens. The menu entry is the file
    // name without its extension.
    ui_.queueSaveFile(tabella("nuova.db"));
    f->Esegui(SDIDecFrame::IdNuovo);
    EXPECT_EQ(ui_.saveFileRequests().back().caption, "Nuovo File agenda");
    EXPECT_EQ(vociAgende(*f), (std::vector<std::string>{"301 &1 uno", "302 &2 nuova"}));
    // The second agenda brings the bar in, the reverse of what closing down to one does.
    EXPECT_TRUE(f->BarraAgendeAgganciata());
    // The client is told once, through AggiornaAgende, that the list has changed.
    EXPECT_EQ(clienti_.aggiornamenti, 1);
    // The table has to exist before it can be opened, whereas the command for a new one creates
    // it.
    creaAgenda("terza.db");
    ui_.queueOpenFile(tabella("terza.db"));
    f->Esegui(SDIDecFrame::IdApri);
    EXPECT_EQ(ui_.openFileRequests().back().caption, "Apri File agenda");
    EXPECT_EQ(comandi(f->BarraAgende()), (std::vector<int>{301, 302, 303, 123}));
    // A cancelled file dialog must leave the three open agendas as they are.
    ui_.queueCancel(ui::Dialog::OpenFile);
    f->Esegui(SDIDecFrame::IdApri);
    EXPECT_EQ(Agende().Aperte.size(), 3u);
}

} // namespace
} // namespace clinora::agenda::test
