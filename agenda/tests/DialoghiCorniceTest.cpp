// The frame's dialogs on a real "agenda.ini": the groups, agendas and doctors of dialog 152 (group
// switches, Cancel putting back what the dialog wrote, the [Medico] and [Gruppi] rewrites, refused
// names, renames with the inactive hours), closing an agenda (206), the print header and fonts (209),
// the colours and cell height (207), and the fonts kept as settings text.
#include "agenda/Chiudi.h"
#include "agenda/Imposta.h"
#include "agenda/IntStampe.h"
#include "agenda/PersColor.h"
#include "agenda/TestoFont.h"
#include "agenda/tests/CorniceFixture.h"

namespace clinora::agenda::test {
namespace {

using Voci = std::vector<std::pair<std::string, std::string>>;

// Each test writes agenda.ini through the fixture, calls the dialog's handlers directly after
// SetupWindow, and reads the file back. The answers for pickers, inputs and boxes are queued in
// ui_ before the handler that asks for them, in the order it will ask.
class DialoghiTest : public CorniceFixture
{
protected:
    std::string ini() const { return (root_ / "agenda.ini").string(); }
    // Registers the warning before the handler that raises it. It fixes the caption and only a
    // fragment of the text, so a test stays valid when the rest of the wording changes.
    void attendiAvviso(const std::string& frammento)
    {
        ui::BoxExpectation e;
        e.caption = "Attenzione";
        e.textContains = frammento;
        ui_.expect(e);
    }
};

// ---- Fonts ----

TEST_F(DialoghiTest, FontTextRoundTrips)
{
    // Fourteen comma-separated fields in the order of a Windows LOGFONT: the height comes first,
    // the weight fifth, the italic flag sixth, the character set ninth, pitch and family
    // thirteenth and the face last.
    const std::string testo = "-12,0,0,0,0,0,0,0,0,0,0,0,0,Arial";
    EXPECT_EQ(TestoFont(FontPredefinito()), testo);
    scrivi("agenda.ini", "[Font]\nCarattere=" + testo + "\n");
    gdi::LogFont f;
    LeggiFont(ini(), kFontCarattere, f);
    EXPECT_EQ(f, FontPredefinito());
    ASSERT_TRUE(ScriviFont(ini(), kFontMemo, f));
    EXPECT_EQ(agendaIni().readString("Font", "Memo"), testo);

    struct Caso
    {
        std::string testo;
        gdi::LogFont atteso;
    };
    gdi::LogFont greco;
    greco.height = -16;
    greco.weight = 700;
    greco.italic = 1;
    greco.charSet = 161;
    greco.pitchAndFamily = 34;
    greco.faceName = "Times New Roman";
    // Only the height is set. The expected value relies on a new LogFont having zeros and no face,
    // which is what reading a text that stops early must give.
    gdi::LogFont corto;
    corto.height = -16;
    const Caso casi[] = {
        {"-16,0,0,0,700,1,0,0,161,0,0,0,34,Times New Roman", greco}, // blanks in the face; a byte above 127
        {"", FontPredefinito()},                                     // missing key
        {"-16,0,0", corto},                                          // stops early: the rest 0, no face
    };
    // The same f goes through all the cases, so LeggiFont has to overwrite every field. The third
    // case follows one that left Arial in f, and still expects no face.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        scrivi("agenda.ini", c.testo.empty() ? "" : "[Font]\nIntes=" + c.testo + "\n");
        LeggiFont(ini(), kFontIntestazione, f);
        EXPECT_EQ(f, c.atteso);
        // Only the first case can be compared as text: the missing key has none, and the font read
        // from the short text has no face to write.
        if (!c.atteso.faceName.empty() && !c.testo.empty()) {
            EXPECT_EQ(TestoFont(f), c.testo);
        }
    }
}

TEST_F(DialoghiTest, AChosenFontIsWrittenAtOnceAndCancelChangesNothing)
{
    ui::FontRecord scelto;
    scelto.face = "DejaVu Sans";
    scelto.points = 12;
    scelto.weight = 700;
    // The answers are used up in order: the first ScegliFont gets the font, the second gets the
    // Cancel.
    ui_.queueFont(scelto).queueCancel(ui::Dialog::Font);
    ASSERT_TRUE(ScegliFont(ini(), kFontIntestazione));
    ASSERT_EQ(ui_.fontRequests().size(), 1u);
    // This test stored no font, so the picker has to open on the default face.
    EXPECT_EQ(ui_.fontRequests()[0].initial.face, "Arial");
    gdi::LogFont f;
    LeggiFont(ini(), kFontIntestazione, f);
    EXPECT_EQ(f.faceName, "DejaVu Sans");
    EXPECT_EQ(f.weight, 700);
    // A negative LOGFONT height asks for a character height instead of a cell height. Only the
    // sign is checked here, not how many pixels 12 points become.
    EXPECT_LT(f.height, 0);
    const std::string prima = agendaIni().readString("Font", "Intes");
    EXPECT_FALSE(ScegliFont(ini(), kFontIntestazione));
    EXPECT_EQ(agendaIni().readString("Font", "Intes"), prima);
}

// ---- Dialog 152 ----

TEST_F(DialoghiTest, WithoutGroupsTheOneGroupIsAgendaAndOkWritesIt)
{
    // The doctor's entry says "Due" while the agenda is called "due". The MR expected on the
    // second line holds only if the two are matched without regard to case.
    gruppi({{"", {"uno", "due"}}}, "[Medico]\nMR=Due\n");
    TImposta d;
    d.SetupWindow();
    EXPECT_EQ(d.Gruppi, std::vector<std::string>{"Agenda"});
    ASSERT_EQ(d.Righe.size(), 2u);
    // An agenda without a doctor shows two blanks in place of the two-letter code, so the column
    // keeps its width.
    EXPECT_EQ(RigaAgenda(d.Righe[0].Nome, d.Righe[0].Sigla, d.Righe[0].Percorso), "uno\t  \tuno.db");
    EXPECT_EQ(RigaAgenda(d.Righe[1].Nome, d.Righe[1].Sigla, d.Righe[1].Percorso), "due\tMR\tdue.db");
    EXPECT_EQ(d.Selezione, 0);
    EXPECT_TRUE(d.Ok());
    EXPECT_EQ(voci("Gruppi"), (Voci{{"Agenda", ""}}));
    EXPECT_EQ(voci("Agenda"), (Voci{{"uno", "uno.db"}, {"due", "due.db"}}));
}

TEST_F(DialoghiTest, ANewGroupSortsInTheComboAndInGruppi)
{
    // The groups are written in reverse order on purpose: the combo has to sort them by itself,
    // and the new name has to land between the two.
    gruppi({{"Ortodonzia", {"orto"}}, {"Chirurgia", {"chir"}}});
    TImposta d;
    d.SetupWindow();
    EXPECT_EQ(d.Gruppi, (std::vector<std::string>{"Chirurgia", "Ortodonzia"}));
    ui_.queueInput("Conservativa");
    d.NuovoGruppo();
    EXPECT_EQ(d.Gruppi, (std::vector<std::string>{"Chirurgia", "Conservativa", "Ortodonzia"}));
    EXPECT_EQ(d.Gruppo, "Conservativa");
    EXPECT_TRUE(d.Righe.empty());
    ui_.queueOpenFile(tabella("chir.db"));
    d.Aggiungi();
    d.Ok();
    // Ok rewrites [Gruppi] in the order of the combo, so Chirurgia now comes before Ortodonzia,
    // which was first in the file.
    EXPECT_EQ(agendaIni().keys("Gruppi"),
              (std::vector<std::string>{"Chirurgia", "Conservativa", "Ortodonzia"}));
    // The name comes from the file chosen, chir.db giving "chir", and the path is kept in full as
    // the picker returned it.
    EXPECT_EQ(voci("Conservativa"), (Voci{{"chir", tabella("chir.db")}}));
}

// Leaving a group saves it to the file at once, before any Ok. Cancel therefore can't just drop
// what is in memory: it has to restore the sections already rewritten and remove those the dialog
// added.
TEST_F(DialoghiTest, CancelAfterAGroupSwitchPutsBackWhatTheDialogWrote)
{
    gruppi({{"A", {"uno", "due"}}, {"B", {"tre"}}}, "[Medico]\nMR=uno\n");
    TImposta d;
    d.SetupWindow();
    ASSERT_EQ(d.Gruppo, "A");
    ui_.expect("Elimina agenda", "Eliminare l'agenda di uno", ui::Answer::Ok);
    // The first line is selected at the start, so "uno" goes and "due" takes its place as the
    // selected line. The code LB entered next therefore belongs to "due".
    d.Elimina();
    ui_.queueInput("LB");
    d.Medico();
    d.CambiaGruppo(1); // A is saved without "uno", and with its doctor for "due"
    EXPECT_EQ(voci("A"), (Voci{{"due", "due.db"}}));
    // Deleting an agenda from its group leaves the doctor's entry that names it: MR still points
    // at "uno" beside the new LB.
    EXPECT_EQ(voci("Medico"), (Voci{{"MR", "uno"}, {"LB", "due"}}));
    ui_.queueInput("Nuovo");
    d.NuovoGruppo();
    ui_.queueOpenFile(tabella("tre.db"));
    d.Aggiungi();
    d.CambiaGruppo(0); // the new group's section is written, yet it is in no [Gruppi]
    EXPECT_EQ(voci("Nuovo"), (Voci{{"tre", tabella("tre.db")}}));
    // Three things are undone together: the agenda deleted from A, the doctor added, and the whole
    // section of the group that was never confirmed.
    d.Annulla();
    EXPECT_EQ(voci("A"), (Voci{{"uno", "uno.db"}, {"due", "due.db"}}));
    EXPECT_EQ(voci("Medico"), (Voci{{"MR", "uno"}}));
    EXPECT_FALSE(agendaIni().hasSection("Nuovo"));
    EXPECT_EQ(agendaIni().keys("Gruppi"), (std::vector<std::string>{"A", "B"}));
}

TEST_F(DialoghiTest, MedicoRewrites)
{
    // Each code is a key and its agenda the value, so changing a code means deleting one key and
    // adding another, not editing a value.
    gruppi({{"", {"rossi", "bianchi"}}}, "[Medico]\nMR=rossi\nLB=bianchi\n");
    TImposta d;
    d.SetupWindow();
    // Removing a code (an empty answer) deletes the entry that pointed at the agenda.
    d.Selezione = 1;
    ui_.queueInput("");
    d.Medico();
    EXPECT_EQ(d.Righe[1].Sigla, "");
    // Changing a code moves the agenda to the new doctor and takes it from the old one.
    d.Selezione = 0;
    // Typed in lower case, the code is stored in capitals: "gv" becomes "GV".
    ui_.queueInput("gv");
    d.Medico();
    EXPECT_EQ(d.Righe[0].Sigla, "GV");
    // A one-character code is refused and changes nothing.
    ui_.queueInput("X");
    attendiAvviso("La sigla del medico deve essere di due caratteri");
    d.Medico();
    EXPECT_EQ(d.Righe[0].Sigla, "GV");
    // "A=" has two characters and so passes the length check. It is refused for its '=', which
    // would end the key too early in a line of [Medico].
    ui_.queueInput("A=");
    attendiAvviso("non può contenere");
    d.Medico();
    d.Ok();
    // One entry is left out of two: LB went when its code was emptied, and MR was replaced by GV.
    // The two refused codes left no trace.
    EXPECT_EQ(voci("Medico"), (Voci{{"GV", "rossi"}}));
}

TEST_F(DialoghiTest, NamesThatCannotBeSectionsOrKeysAreRefused)
{
    gruppi({{"Ortodonzia", {"orto"}}});
    TImposta d;
    d.SetupWindow();
    // A group's name is both a key of [Gruppi] and the title of its own section, so it can't hold
    // '=', brackets or ';'. Nor can it equal a section with another use, such as Gruppi, Medico,
    // the Orari and Barra ones or a day number, or repeat a group in other capitals, as
    // "ortodonzia" does.
    for (const char* nome : {"A=B", "[Chirurgia]", "Uno;Due", "Gruppi", "medico", "Orari Sera",
                             "Barra Colori", "3", "ortodonzia", " Spazio", ""}) {
        SCOPED_TRACE(nome);
        ui_.queueInput(nome);
        attendiAvviso("");
        d.NuovoGruppo();
        EXPECT_EQ(d.Gruppi, std::vector<std::string>{"Ortodonzia"});
    }
    // An agenda's name is a key in its group's section, in the day sections and a value in
    // [Medico], so the characters that break a line are refused here as well.
    for (const char* nome : {"a=b", "[x", "x;y"}) {
        SCOPED_TRACE(nome);
        ui_.queueInput(nome);
        attendiAvviso("non può contenere");
        d.Rinomina();
        EXPECT_EQ(d.Righe[0].Nome, "orto");
    }
    // The names of the tables chosen are checked too.
    const std::string strano = tabella("a=b.db");
    // The table is really created, so the refusal can only come from its name: the key would be
    // "a=b", which reads back as key "a".
    ASSERT_TRUE(CreaTabellaAgenda(strano, db_));
    ui_.queueOpenFile(strano);
    attendiAvviso("non può contenere");
    d.Aggiungi();
    EXPECT_EQ(d.Righe.size(), 1u);
}

TEST_F(DialoghiTest, ARenameMovesTheInactiveHoursAndCancelUndoesItWhole)
{
    // The inactive hours are kept in one section per day, with the agenda's name as the key. A
    // rename has to move the key in each of them, or the agenda would lose its mask.
    gruppi({{"", {"orto"}}}, "[3]\norto=0011\n[5]\norto=1100\n");
    TImposta d;
    d.SetupWindow();
    ui_.queueInput("ortodonziaXYZ"); // cut to 8
    d.Rinomina();
    EXPECT_EQ(d.Righe[0].Nome, "ortodonz");
    // The day sections are rewritten as soon as the name changes, before Ok, which is why Cancel
    // has to put them back.
    EXPECT_EQ(voci("3"), (Voci{{"ortodonz", "0011"}}));
    EXPECT_EQ(voci("5"), (Voci{{"ortodonz", "1100"}}));
    d.Annulla(); // Esc or the close box: the same
    EXPECT_EQ(voci("3"), (Voci{{"orto", "0011"}}));
    EXPECT_EQ(voci("5"), (Voci{{"orto", "1100"}}));
    EXPECT_EQ(voci("Agenda"), (Voci{{"orto", "orto.db"}}));

    // Confirmed, the rename reaches the group and the doctor.
    scrivi("agenda.ini", "[Agenda]\northo=orto.db\n[Medico]\nMR=ortho\n[1]\northo=01\n");
    TImposta e;
    e.SetupWindow();
    ui_.queueInput("ortod");
    e.Rinomina();
    e.Ok();
    EXPECT_EQ(voci("Agenda"), (Voci{{"ortod", "orto.db"}}));
    EXPECT_EQ(voci("Medico"), (Voci{{"MR", "ortod"}}));
    EXPECT_EQ(voci("1"), (Voci{{"ortod", "01"}}));
}

TEST_F(DialoghiTest, AddingInsertingAndTheTwelveAgendasLimit)
{
    gruppi({{"", {"uno"}}});
    TImposta d;
    d.SetupWindow();
    creaAgenda("Chirurgia.db");
    ui_.queueOpenFile(tabella("Chirurgia.db"));
    d.Inserisci(); // before the selected line
    ASSERT_EQ(d.Righe.size(), 2u);
    // The name is the file's, in lower case and cut to eight characters: "Chirurgia" becomes
    // "chirurgi". The path keeps its capitals.
    EXPECT_EQ(d.Righe[0].Nome, "chirurgi");
    EXPECT_EQ(d.Righe[0].Percorso, tabella("Chirurgia.db"));
    EXPECT_EQ(d.Selezione, 0);
    EXPECT_EQ(ui_.openFileRequests().back().caption, "Apri File agenda");
    EXPECT_EQ(ui_.openFileRequests().back().folder, root_ / "agenda");
    // Two lines are there already, and the ten passes from 2 to 11 bring them to twelve. The same
    // table is used each time: the list takes repeated paths, so only the limit can stop it.
    for (int i = 2; i < 12; ++i) {
        ui_.queueOpenFile(tabella("uno.db"));
        d.Aggiungi();
    }
    ASSERT_EQ(d.Righe.size(), 12u);
    EXPECT_EQ(d.Selezione, 11);
    ui_.queueOpenFile(tabella("uno.db"));
    // The box carries the chosen path as its caption, so the limit is reported after the file has
    // been picked.
    ui_.expect(tabella("uno.db"), "Sono impostabili un massimo di 12 agende");
    d.Aggiungi();
    EXPECT_EQ(d.Righe.size(), 12u);

    // A new table is made and listed; a refused one is not.
    TImposta n;
    // Nothing above was confirmed, so this dialog reads the file's single agenda again, and the
    // new table becomes its second line.
    n.SetupWindow();
    ui_.queueSaveFile(tabella("nuova.db"));
    n.NuovoFile();
    ASSERT_EQ(n.Righe.size(), 2u);
    EXPECT_EQ(n.Righe[1].Nome, "nuova");
    EXPECT_TRUE(std::filesystem::exists(tabella("nuova.db")));
    EXPECT_EQ(ui_.saveFileRequests().back().caption, "Nuovo file agenda");
}

TEST_F(DialoghiTest, DeletingAGroupRemovesItsSectionUntilCancel)
{
    gruppi({{"A", {"uno"}}, {"B", {"due"}}});
    TImposta d;
    d.SetupWindow();
    // The answer Cancel to the question must leave both groups in place; only the second attempt,
    // answered Ok, deletes.
    ui_.expect("Conferma", "Eliminare il gruppo di agende corrente?", ui::Answer::Cancel);
    d.EliminaGruppo();
    EXPECT_EQ(d.Gruppi.size(), 2u);
    ui_.expect("Conferma", "Eliminare il gruppo di agende corrente?", ui::Answer::Ok);
    d.EliminaGruppo();
    EXPECT_EQ(d.Gruppi, std::vector<std::string>{"B"});
    EXPECT_EQ(d.Gruppo, "B");
    // The section leaves the file with the deletion and not with Ok, so the Cancel that follows
    // has to write it back from what the dialog kept.
    EXPECT_FALSE(agendaIni().hasSection("A"));
    d.Annulla();
    EXPECT_EQ(voci("A"), (Voci{{"uno", "uno.db"}}));

    TImposta e;
    e.SetupWindow();
    ui_.expect("Conferma", "Eliminare il gruppo di agende corrente?", ui::Answer::Ok);
    e.EliminaGruppo();
    e.Ok();
    EXPECT_EQ(agendaIni().keys("Gruppi"), std::vector<std::string>{"B"});
    EXPECT_FALSE(agendaIni().hasSection("A"));
}

TEST_F(DialoghiTest, InactiveHoursRunForTheLineAndCancelUndoesThem)
{
    gruppi({{"A", {"uno"}}});
    std::string visto;
    // The installed function is static and outlives the dialog, while this lambda refers to locals
    // of the test. The previous one is kept so that it can be put back at the end.
    TImposta::FunzioneOrari precedente = TImposta::InstallaOrariAgenda(
        [&](const std::string& agenda, const std::string& gruppo, bool centralizza) {
            visto = agenda + "/" + gruppo + "/" + (centralizza ? "C" : "L");
            // Takes the place of the hours window, which writes its mask straight to the file. The
            // dialog has to undo a change it did not write itself.
            return profile::IniFile(root_ / "agenda.ini").writeString("4", agenda, "0110");
        });
    TImposta d;
    d.SetupWindow();
    d.OrariAgenda();
    EXPECT_EQ(visto, "uno/A/L");
    EXPECT_EQ(voci("4"), (Voci{{"uno", "0110"}}));
    d.Annulla();
    EXPECT_FALSE(agendaIni().hasSection("4"));
    // Without this, later callers would run a lambda whose captured variables are gone.
    TImposta::InstallaOrariAgenda(std::move(precedente));
}

// ---- Dialog 206 ----

TEST_F(DialoghiTest, ClosingOneAgenda)
{
    // With no agenda open the list is empty, and Ok has to report that nothing was closed.
    TChiudi vuoto;
    vuoto.SetupWindow();
    EXPECT_TRUE(vuoto.Righe.empty());
    EXPECT_FALSE(vuoto.Ok());

    gruppi({{"", {"uno", "due"}}});
    // This dialog lists the agendas open in the shared book, not those in the settings, so the
    // group must be opened first.
    Agende().ApriGruppo("Agenda");
    TChiudi d;
    d.SetupWindow();
    ASSERT_EQ(d.Righe.size(), 2u);
    // The path is shown in full although the settings hold the bare name "due.db": it is the open
    // agenda's own path.
    EXPECT_EQ(d.Righe[1], "due\t  \t" + tabella("due.db"));
    d.Selezione = 1;
    EXPECT_TRUE(d.Ok());
    ASSERT_EQ(Agende().Aperte.size(), 1u);
    EXPECT_EQ(Agende().Aperte[0]->Nome, "uno");
}

// ---- Dialog 209 ----

TEST_F(DialoghiTest, PrintHeaderAndFonts)
{
    scrivi("agenda.ini", "[Stampe]\nIntest=Studio Rossi\n[Font]\nMemo=-10,0,0,0,0,0,0,0,0,0,0,0,0,Arial\n");
    TIntStampe d;
    d.SetupWindow();
    EXPECT_EQ(d.Testo, "Studio Rossi");
    ui::FontRecord f;
    f.face = "DejaVu Serif";
    f.points = 9;
    ui_.queueFont(f);
    d.FontMemo();
    EXPECT_NE(agendaIni().readString("Font", "Memo").find("DejaVu Serif"), std::string::npos);
    // Like the font choice elsewhere, FontMemo writes at once, so Cancel has to restore the text
    // that was there when the dialog opened.
    d.Annulla();
    EXPECT_EQ(agendaIni().readString("Font", "Memo"), "-10,0,0,0,0,0,0,0,0,0,0,0,0,Arial");

    TIntStampe e;
    e.SetupWindow();
    // One character more than is kept: of the 120, Ok stores 119.
    e.Testo = std::string(120, 'x');
    ui_.queueFont(f);
    e.FontIntestazione();
    e.Ok();
    EXPECT_EQ(agendaIni().readString("Stampe", "Intest"), std::string(119, 'x'));
    EXPECT_NE(agendaIni().readString("Font", "Intes").find("DejaVu Serif"), std::string::npos);
}

// ---- Dialog 207 ----

TEST_F(DialoghiTest, ColoursWithoutGroupsComeFromTheBarSection)
{
    scrivi("agenda.ini", "[Barra Agende]\n0=255\n");
    // The dialog gives its results back through these three variables, as the checks on altezza
    // and appuntamenti after Ok show. They must outlive it.
    TPersColor::Colori agende = kColoriPredefiniti, appuntamenti = kColoriPredefiniti;
    int altezza = 25;
    TPersColor d(agende, appuntamenti, altezza);
    d.SetupWindow();
    EXPECT_FALSE(d.GruppoAbilitato);
    EXPECT_EQ(d.GruppoSelezionato, -1);
    EXPECT_EQ(d.Altezza, "25");
    EXPECT_EQ(d.SwatchAgende[0], 255u);
    // Key 1 is missing from the section, so that colour stays at its default while key 0 gives
    // 255.
    EXPECT_EQ(d.SwatchAgende[1], kColoriPredefiniti[1]);
    d.SwatchAppuntamenti[3] = 0x123456;
    struct Caso
    {
        std::string testo;
        int altezza;
    };
    // The height is cut to its first four characters and then read as a number: "123456" gives
    // 1234, and "ab", which holds no number, gives 0.
    for (const Caso& c : {Caso{"12", 12}, Caso{"0", 0}, Caso{"ab", 0}, Caso{"123456", 1234}}) {
        d.Altezza = c.testo;
        d.Ok();
        EXPECT_EQ(altezza, c.altezza) << c.testo;
    }
    EXPECT_EQ(appuntamenti[3], 0x123456u);
    EXPECT_EQ(agendaIni().readString("Barra Agende", "0"), "255");
}

TEST_F(DialoghiTest, CancelAfterAGroupSwitchPutsTheColoursBack)
{
    // The groups are listed as B, A but the combo sorts them, so A is the one selected at the
    // start and B has index 1.
    scrivi("agenda.ini", "[Gruppi]\nB=\nA=\n[Barra Agende A]\n0=1\n");
    TPersColor::Colori agende = kColoriPredefiniti, appuntamenti = kColoriPredefiniti;
    int altezza = 0;
    TPersColor d(agende, appuntamenti, altezza);
    d.SetupWindow();
    EXPECT_TRUE(d.GruppoAbilitato);
    EXPECT_EQ(d.Gruppi, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(d.Gruppo, "A");
    EXPECT_EQ(d.SwatchAgende[0], 1u);
    d.SwatchAgende[0] = 2;
    d.CambiaGruppo(1);
    EXPECT_EQ(agendaIni().readString("Barra Agende A", "0"), "2") << "saved at the switch";
    EXPECT_EQ(d.SwatchAgende[0], kColoriPredefiniti[0]) << "B has no colours of its own";
    d.Annulla();
    // The whole section is compared, so any other key written at the switch has to be gone too,
    // not only key 0 put back to 1.
    EXPECT_EQ(voci("Barra Agende A"), (Voci{{"0", "1"}}));
    EXPECT_FALSE(agendaIni().hasSection("Barra Agende B"));
}

} // namespace
} // namespace clinora::agenda::test
