// The treatment entry dialogs driven through their logic: teeth selection (eight-tooth limit, groups,
// one treatment per tooth or one for all), code search, the adding rules, the compact/full setting, the
// missing teeth and the one-tooth selection; the tooth names file.
#include "core/ArrayOfItem.h"
#include "core/DatiOperatorDialog.h"
#include "core/DentiMancantiDialog.h"
#include "core/FileDBCod.h"
#include "core/NomiZone.h"
#include "core/SchemaDentiDialog.h"
#include "core/TerapieDialog.h"
#include "core/tests/ArchivioFixture.h"
#include "core/tests/CodiciFixture.h"
#include "core/tests/TerapieFixture.h"
#include "core/views/CampiTerapia.h"
#include "core/views/CaselleDenti.h"
#include "core/views/DialogViews.h"
#include "core/views/ModTerapieDialogView.h"
#include "core/views/TerapieDialogView.h"
#include "dbkit/CreaTabelle.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <fstream>

namespace clinora::core::test {
namespace {

using clinora::test::ExpectedBox;

namespace cd = caselleDenti;

// Box ids of some teeth by their default names.
int box(const std::string& nome)
{
    // Goes through the name's position because box ids and name positions are separate numberings:
    // the group words sit in the name list between the permanent and the deciduous teeth.
    const int p = NomiZone().Posizione(nome);
    return cd::IdDaPosizioneNome(p);
}

class TerapieTest : public TerapieFixture
{
};

// Three teeth and then five more make exactly eight, so the ninth click must beep, stay unchecked
// and leave the text as it was.
TEST_F(TerapieTest, TeethAreSelectedUpToEightAndGroupsTakeTheirPlace)
{
    auto d = dialogo();
    EXPECT_EQ(d->OperatoreScelto, 1);
    EXPECT_EQ(d->Dati.Colore, 0x00FF00);
    for (const char* t : {"16", "17", "18"})
        d->ClickDente(box(t));
    EXPECT_EQ(d->Dati.Dente, "18 17 16") << "labels in box order";
    for (const char* t : {"11", "21", "22", "23", "24"})
        d->ClickDente(box(t));
    EXPECT_EQ(beep, 0);
    d->ClickDente(box("25"));
    EXPECT_EQ(beep, 1);
    EXPECT_FALSE(d->Spuntata(box("25")));
    EXPECT_EQ(d->Dati.Dente, "18 17 16 11 21 22 23 24");
    // A second click unchecks; deciduous teeth come after the permanent ones.
    d->ClickDente(box("11"));
    // Unchecking 11 leaves seven teeth, so 55 fits as the eighth without a beep.
    d->ClickDente(box("55"));
    EXPECT_EQ(d->Dati.Dente, "18 17 16 21 22 23 24 55");

    // Eight teeth are checked here, yet the group is accepted: it replaces them instead of
    // counting as a ninth. A tooth clicked afterwards replaces the group in turn.
    d->ClickDente(cd::ArcSup);
    EXPECT_EQ(d->Dati.Dente, "AS");
    for (int id : cd::Denti())
        EXPECT_FALSE(d->Spuntata(id)) << id;
    EXPECT_TRUE(d->Spuntata(cd::ArcSup));
    d->ClickDente(box("36"));
    EXPECT_FALSE(d->Spuntata(cd::ArcSup));
    EXPECT_EQ(d->Dati.Dente, "36");
}

TEST_F(TerapieTest, BoxesBeyondTheNamesAreHiddenAndTheModelToothIsChecked)
{
    // The model's tooth has to be set before the dialog is built, since SetupWindow checks its box
    // from it.
    modello.Rec.Dente = "26";
    // Forty names fill positions 0 to 39. The deciduous teeth start at position 35, so the fifth
    // of them is the last with a name and the sixth gets no visible box.
    const std::vector<std::string> pochi(NomiZone::Predefiniti().begin(),
                                         NomiZone::Predefiniti().begin() + 40);
    TTerapieDialog d(nullptr, codici.get(), &operatori, kCodiciTipi, &cartella, &pochi, modello);
    d.SetupWindow();
    EXPECT_TRUE(d.Spuntata(box("26")));
    EXPECT_TRUE(d.CasellaVisibile(cd::PrimoDeciduo + 4)); // position 39
    EXPECT_FALSE(d.CasellaVisibile(cd::PrimoDeciduo + 5));
    // A click on a hidden box must change nothing, so the text keeps the model's 26.
    d.ClickDente(cd::PrimoDeciduo + 5);
    EXPECT_EQ(d.Dati.Dente, "26");
}

TEST_F(TerapieTest, SearchSelectsTheFirstMatchingLineWithoutLooping)
{
    auto d = dialogo();
    ASSERT_EQ(d->RigheCodici,
              (std::vector<std::string>{"ABL - Ablazione", "OTT - Otturazione", "COR - Corona"}));
    // Lower case finds the upper-case code. The one selection fills the code, its attachments, the
    // total (100,00 + 250,50 = 350,50) and the type.
    d->CambiaCerca("co");
    EXPECT_EQ(d->CodiceScelto, 2);
    EXPECT_EQ(d->Cerca, "co") << "typing is not overwritten by the selection it causes";
    EXPECT_EQ(d->Dati.Terapia, "COR");
    EXPECT_EQ(d->RigheAllegati, (std::vector<std::string>{"Perno - 100,00", "Capsula - 250,50"}));
    EXPECT_EQ(d->Totale, "€ 350,50"); // with its currency mark, as the status bar shows it
    EXPECT_EQ(d->TipoScelto, 1);
    d->CambiaCerca("zz");
    EXPECT_EQ(d->CodiceScelto, 2) << "no match changes nothing";
    // Choosing a line directly does write the code into the search text, unlike the selection that
    // typing causes. The attachments of the previous code must go as well.
    d->SelezionaCodice(1);
    EXPECT_EQ(d->Cerca, "OTT");
    EXPECT_EQ(d->Dati.Prezzo, "80,00");
    EXPECT_TRUE(d->RigheAllegati.empty());
}

// The two blocks run in order: the second relies on the code index left by the first, which
// outlives the dialog that set it.
TEST_F(TerapieTest, CumulaAddsOneTreatmentPerToothOrOneForAll)
{
    ui::ScriptedUi ui;
    {
        auto d = dialogo();
        for (const char* t : {"16", "17", "18"})
            d->ClickDente(box(t));
        d->SelezionaCodice(2);
        ASSERT_TRUE(d->Ok());
        ASSERT_EQ(cartella.size(), 3u);
        // Teeth are added in box order, not click order: 18 comes first and 16, clicked first, is
        // the third item. Each tooth item holds the treatment as a child, and the treatment holds
        // its attachments as children.
        EXPECT_EQ(cartella[0]->Rec.Dente, "18");
        const Item& t = *cartella[2]->Figli()[0];
        EXPECT_EQ(t.Rec.Dente, "16");
        EXPECT_EQ(t.Rec.Terapia, "COR");
        EXPECT_EQ(t.Rec.Dottore, "CD");
        EXPECT_EQ(t.Rec.Colore, 0x00FF00);
        EXPECT_EQ(t.Rec.Data, "05/03/2024");
        EXPECT_EQ(t.Azione(), Item::Nuovo);
        ASSERT_EQ(t.Figli().size(), 2u);
        EXPECT_EQ(t.Figli()[1]->Rec.Descrizione, "Capsula");
        EXPECT_DOUBLE_EQ(t.Figli()[1]->Rec.Prezzo, 250.5);
        // Capsula is the second attachment of the code, hence progressive number 2.
        EXPECT_EQ(t.Figli()[1]->Rec.Progressivo, 2);
        EXPECT_EQ(TTerapieDialog::UltimoCodice(), 2);
    }
    // Empties the folder so that the size checked in the next block counts that block's addition
    // alone.
    cartella.Flush();
    {
        auto d = dialogo();
        EXPECT_EQ(d->CodiceScelto, 2) << "the last code is preselected";
        for (const char* t : {"16", "17", "18"})
            d->ClickDente(box(t));
        // With Cumula off the three teeth stay together in one item, whose tooth text is the whole
        // list.
        d->Cumula = false;
        ASSERT_TRUE(d->Aggiungi());
        EXPECT_FALSE(d->OkAbilitato);
        ASSERT_EQ(cartella.size(), 1u);
        EXPECT_EQ(cartella[0]->Rec.Dente, "18 17 16");
    }
}

// The refusals come in a fixed order: code, teeth, then date. The first one needs a dialog with no
// code preselected, so no last code may be remembered when this test starts.
TEST_F(TerapieTest, AddingRefusesWhatIsMissingAndStopsAtACancel)
{
    ui::ScriptedUi ui;
    auto d = dialogo();
    ui.expect("", "Prestazione non selezionata");
    EXPECT_FALSE(d->Ok());
    d->SelezionaCodice(1);
    ui.expect("", "Dati incompleti");
    EXPECT_FALSE(d->Ok()) << "no teeth";
    d->ClickDente(box("16"));
    // Day 32 cannot exist, and with code and tooth now in place the date is the one thing left to
    // refuse.
    d->Dati.Data = "32/01/2024";
    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Data non valida"));
    EXPECT_FALSE(d->Ok());
    d->Dati.Data = "05/03/2024";
    ASSERT_TRUE(d->Ok());

    // The same code again on 16 and a new tooth 26: Cancel on 16 stops before 26.
    d->ClickDente(box("26"));
    ui.expect(ExpectedBox(ui::Answer::Cancel)
                  .caption("Attenzione")
                  .text("La terapia OTT sul dente 16 è già inserita\n\nConfermare un nuovo inserimento"));
    EXPECT_FALSE(d->Ok());
    EXPECT_EQ(cartella.size(), 1u);
    // No: 16 is skipped but counts as done, 26 is added.
    ui.expect(ExpectedBox(ui::Answer::No).caption("Attenzione"));
    EXPECT_TRUE(d->Ok());
    ASSERT_EQ(cartella.size(), 2u);
    EXPECT_EQ(cartella[0]->Figli().size(), 1u);
    // Yes: a second treatment of the code with link 1.
    ui.expect(ExpectedBox(ui::Answer::Yes).caption("Attenzione"));
    // OTT is now on both teeth, so the same Ok asks twice: Yes answers for 16, No for 26.
    ui.expect(ExpectedBox(ui::Answer::No).caption("Attenzione"));
    EXPECT_TRUE(d->Ok());
    ASSERT_EQ(cartella[0]->Figli().size(), 2u);
    EXPECT_EQ(cartella[0]->Figli()[1]->Rec.Link, 1);
}

TEST_F(TerapieTest, TheExpertButtonKeepsTheSizeInTheUserSettings)
{
    const std::filesystem::path utente =
        path::toNative(dbkit::cFileIni()->GetFileIni(dbkit::e_sec_type::Utente));
    // Written before the dialog is built, because the size is read while it is set up. The value
    // "2" stands for the full window and "1" for the compact one.
    ASSERT_TRUE(profile::IniFile(utente).writeString("EXPERT", "Nuova Terapie", "2"));
    auto d = dialogo();
    EXPECT_FALSE(d->Compatto);
    d->Expert();
    EXPECT_TRUE(d->Compatto);
    // Read through a new IniFile, so the check sees what Expert stored in the settings and not
    // just the dialog's own flag.
    EXPECT_EQ(profile::IniFile(utente).readString("EXPERT", "Nuova Terapie"), "1");
    d->Expert();
    EXPECT_EQ(profile::IniFile(utente).readString("EXPERT", "Nuova Terapie"), "2");
}

TEST_F(TerapieTest, NewTreatmentRunsTheDialogWithTheSelectedOperator)
{
    operatori.Select(0);
    int volte = 0;
    // While this object lives, running the dialog calls the lambda instead of opening a window.
    // Its false acts as a cancel, which NuovaTerapia passes on as its own result.
    const ui::ScopedDialog<TTerapieDialog> finto([&](TTerapieDialog& d) {
        ++volte;
        EXPECT_EQ(d.Dati.Dottore, "AB");
        EXPECT_EQ(d.Dati.Dente, "26");
        EXPECT_EQ(d.Dati.Data, dbkit::TData::today().text());
        return false;
    });
    // The folder holds a pointer to the tooth names, not a copy, so the list must outlive its use.
    cartella.NomiDenti = &NomiZone::Predefiniti();
    EXPECT_FALSE(cartella.NuovaTerapia(nullptr, *codici, &operatori, kCodiciTipi, "26"));
    EXPECT_EQ(volte, 1);
}

TEST_F(TerapieTest, TheWindowForwardsClicksAndShowsTheLogic)
{
    ui::ScriptedUi ui;
    // Declared before the view, which works on this object by reference, so that the view is
    // destroyed first.
    auto d = std::make_unique<TTerapieDialog>(nullptr, codici.get(), &operatori, kCodiciTipi, &cartella,
                                              &NomiZone::Predefiniti(), modello);
    TerapieDialogView v(*d);
    ASSERT_EQ(v.codici()->count(), 3);
    v.denti()->casella(box("16"))->click();
    v.denti()->casella(box("17"))->click();
    EXPECT_EQ(d->Dati.Dente, "17 16");
    EXPECT_EQ(v.campi()->casella(TTrasferimentoTerapia::IdDente)->text(), "17 16");
    v.cerca()->setText("ot");
    // setText does not emit textEdited, which Qt keeps for the user's typing, so the signal is
    // sent by hand once the text is in place.
    emit v.cerca()->textEdited("ot");
    EXPECT_EQ(v.codici()->currentRow(), 1);
    EXPECT_EQ(v.cerca()->text(), "ot");
    // Changing the row acts like a user's choice: the code replaces the typed "ot" and the
    // attachments of COR are listed.
    v.codici()->setCurrentRow(2);
    EXPECT_EQ(v.cerca()->text(), "COR");
    EXPECT_EQ(v.allegati()->count(), 2);
}

TEST_F(TerapieTest, TheTreatmentWindowIsReadOnlyWhenAsked)
{
    TClinicaRec rec;
    rec.Terapia = "OTT";
    rec.Descrizione = "Otturazione";
    rec.Prezzo = 80;
    rec.Valuta = "E";
    rec.Dottore = "AB";
    // This dialog and the one below differ in the sixth argument alone: 1 makes the window
    // read-only, 0 leaves OK enabled.
    TModTerapieDialog sola({}, &operatori, kCodiciTipi, rec, 1, 1, 0);
    ModTerapieDialogView v(sola);
    EXPECT_FALSE(v.ok()->isEnabled());
    EXPECT_EQ(v.campi()->casella(TTrasferimentoTerapia::IdPrezzo)->text(), "80,00");
    TModTerapieDialog scrivibile({}, &operatori, kCodiciTipi, rec, 1, 0, 0);
    ModTerapieDialogView w(scrivibile);
    EXPECT_TRUE(w.ok()->isEnabled());
    w.campi()->casella(TTrasferimentoTerapia::IdDescrizione)->setText("Nuova");
    // Accepting carries the edited text back into rec, which the dialog reaches by reference.
    w.accept();
    EXPECT_EQ(rec.Descrizione, "Nuova");
}

// ---- Missing teeth and the one-tooth selection ----

TEST(DentiMancanti, TheStringAndTheBoxesMatch)
{
    // One row of the table: the string given to the dialog, what is done to its boxes and the
    // string expected after closing.
    struct Caso
    {
        const char* nome;
        std::string prima;
        std::function<void(TDentiMancantiDialog&)> azione;
        std::string dopo;
    };
    // One character per tooth: 0 to 31 for the permanent teeth, 32 to 51 for the deciduous ones,
    // '1' meaning missing.
    const std::string zeri(52, '0');
    std::string primo = zeri;
    primo[0] = '1';
    std::string deciduiEPrimo = primo;
    for (std::size_t i = 32; i < 52; ++i)
        deciduiEPrimo[i] = '1';
    // The short string "1x1" shows the reading rule: only '1' checks a box, and what is absent
    // counts as unchecked, giving "101" and 49 zeros. Box 555 is the first deciduous tooth, so it
    // sets character 32.
    const std::vector<Caso> casi = {
        {"empty string, nothing checked", "", [](auto&) {}, zeri},
        {"kept as read", primo, [](auto&) {}, primo},
        {"deciduous added to what is checked", primo, [](auto& d) { d.BNDecidui(); }, deciduiEPrimo},
        {"permanent teeth", "", [](auto& d) { d.BNNormali(); }, std::string(32, '1') + std::string(20, '0')},
        {"deselect all", deciduiEPrimo, [](auto& d) { d.BNTutti(); }, zeri},
        {"short foreign string", "1x1", [](auto&) {}, "101" + std::string(49, '0')},
        {"box of a deciduous tooth", "", [](auto& d) { d.Imposta(555, true); },
         std::string(32, '0') + "1" + std::string(19, '0')},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        std::string s = c.prima;
        // The dialog works on s by reference: SetupWindow reads it into the boxes and CanClose
        // writes it back. An action done before SetupWindow would not start from the given string.
        TDentiMancantiDialog d({}, s);
        d.SetupWindow();
        c.azione(d);
        ASSERT_TRUE(d.CanClose());
        EXPECT_EQ(s, c.dopo);
    }
}

TEST(DialogViews, TheCoreLibraryRegistersAViewForEachOfItsDialogs)
{
    // The views are registered by this explicit call. A new dialog of the library needs its own
    // line below to be covered.
    RegistraViste();
    EXPECT_TRUE(ui::dialogs().has<TCodicDialog>());
    EXPECT_TRUE(ui::dialogs().has<TDentiMancantiDialog>());
    EXPECT_TRUE(ui::dialogs().has<TIncollaDial>());
    EXPECT_TRUE(ui::dialogs().has<TModTerapieDialog>());
    EXPECT_TRUE(ui::dialogs().has<TDatiOperatorDialog>());
    EXPECT_TRUE(ui::dialogs().has<TPercentualeDial>());
    EXPECT_TRUE(ui::dialogs().has<TSchemaDentiDialog>());
    EXPECT_TRUE(ui::dialogs().has<TTerapieDialog>());
}

TEST(DentiMancanti, TheChartRunsTheDialogAndKeepsTheStringOnCancel)
{
    ArrayOfItem cartella;
    std::string mancanti = "1";
    const ui::ScopedDialog<TDentiMancantiDialog> finto([](TDentiMancantiDialog& d) {
        d.SetupWindow();
        d.Imposta(102, true);
        return false;
    });
    EXPECT_FALSE(cartella.DentiMancanti({}, mancanti));
    EXPECT_EQ(mancanti, "1");
    const ui::ScopedDialog<TDentiMancantiDialog> conferma([](TDentiMancantiDialog& d) {
        d.SetupWindow();
        d.Imposta(102, true);
        return d.CanClose();
    });
    EXPECT_TRUE(cartella.DentiMancanti({}, mancanti));
    EXPECT_EQ(mancanti, "11" + std::string(50, '0'));
}

TEST(SchemaDenti, OneToothOrTheWholeMouth)
{
    const auto& nomi = NomiZone::Predefiniti();
    std::string denti = "x";
    TSchemaDentiDialog d({}, denti, nomi);
    EXPECT_FALSE(d.CanClose()) << "nothing chosen: the dialog stays";
    EXPECT_EQ(denti, "x");
    // Scelta holds a box id, and CanClose turns it into the tooth's name, or "0" for the whole
    // mouth.
    d.Scelta = cd::Globale;
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(denti, "0");
    d.Scelta = 101;
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(denti, "18");
    // Box 574 is the twentieth deciduous tooth: position 35 + 19 = 54, the last of the 55 default
    // names.
    d.Scelta = 574;
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(denti, "75");
    // Box 103 needs a third name. With two, it is hidden and refused even when set directly.
    const std::vector<std::string> corti{"A", "B"};
    TSchemaDentiDialog c({}, denti, corti);
    EXPECT_FALSE(c.Visibile(103));
    c.Scelta = 103;
    EXPECT_FALSE(c.CanClose());
}

TEST(NomiZoneFile, WordsComeFromTheFileOrTheDefaults)
{
    const clinora::test::TempFolder dir("clinora-ncz");
    NomiZone n;
    // A missing file is reported by false, and the default names remain usable.
    EXPECT_FALSE(n.Carica(dir / "manca.ncz"));
    EXPECT_EQ(n.size(), 55u);
    EXPECT_EQ(n.Nome(32), "GL");
    {
        // Written in binary to keep the exact bytes: spaces, a tab and both line endings all
        // separate words. The single byte C8 must come back as È in UTF-8. The temporary stream
        // closes at the end of the statement, before Carica reads.
        std::ofstream(dir / "a.ncz", std::ios::binary)
            << "18 17\r\n  16\tMOLARE_SUPERIORE_DESTRO_MOLTO_LUNGO\n\xC8\n";
    }
    ASSERT_TRUE(n.Carica(dir / "a.ncz"));
    EXPECT_EQ(n.Nomi(),
              (std::vector<std::string>{"18", "17", "16", "MOLARE_SUPERIORE_DESTRO_MOLTO_LUNGO", "È"}));
    // The file's five words replace the defaults entirely, so position 5 has no name instead of an
    // old one.
    EXPECT_FALSE(n.Nome(5));
    {
        // A big file is read whole: no word is cut or lost at some byte count.
        std::ofstream f(dir / "b.ncz", std::ios::binary);
        // Makes 6000 bytes. The trailing space must not add an empty word, so the count stays at
        // 2000.
        for (int i = 0; i < 2000; ++i)
            f << "AB ";
    }
    ASSERT_TRUE(n.Carica(dir / "b.ncz"));
    EXPECT_EQ(n.size(), 2000u);
    EXPECT_EQ(n.Nomi().back(), "AB");
}

} // namespace
} // namespace clinora::core::test
