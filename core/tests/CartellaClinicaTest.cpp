// The chart of a clinical folder over a real archive: loading the tree from the rows, inserting and
// pasting treatments, deleting by view, recomputing the totals, the printout text, storing and
// reloading, and deleting a patient all or nothing.
#include "core/ArrayOfItem.h"
#include "core/NomiZone.h"
#include "core/SchemaDentiDialog.h"
#include "core/tests/ArchivioFixture.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include <functional>

namespace clinora::core::test {
namespace {

using clinora::test::ExpectedBox;

// Drives ArrayOfItem, a tree of teeth, treatments and sub-entries, against the tables of a
// temporary archive. Most tests store rows built here through `db`, load them with Carica, change
// the tree in memory and compare its text form with the expected lines. Changes stay in the nodes
// until SalvaItem writes them, so tests of storing read the tables again through a second
// ArrayOfItem. Totals live apart, in a TPrezziStruct passed to the calls that update it. Where a
// call may open a box or use the clipboard, a ScriptedUi has to exist, with its expected box
// queued before the call.
TClinicaRec voceClinica(std::string dente, std::string terapia, short fatto, double prezzo,
                        short progressivo = 0, short link = 0)
{
    TClinicaRec r;
    r.Dente = std::move(dente);
    r.Terapia = std::move(terapia);
    r.Descrizione = r.Terapia + " " + r.Dente;
    r.Fatto = fatto;
    r.Prezzo = prezzo;
    r.Valuta = "E";
    r.Progressivo = progressivo;
    r.Link = link;
    r.Data = "05/03/2024";
    r.Dottore = "AB";
    // Only an entry with Fatto 1 gets a done date. The printout test relies on this: its second
    // column is filled for IGI and stays empty for the crown with Fatto 2.
    if (fatto == 1) r.DataFatto = "06/03/2024";
    return r;
}

// The shape of a chart as text: one line per node, indented by level.
std::vector<std::string> forma(const ArrayOfItem& a)
{
    std::vector<std::string> out;
    std::function<void(const Item&)> visita = [&](const Item& n) {
        // Two blanks per level, then tooth, code, Fatto and Link: "    16/OTT/1/0" is a sub-entry
        // (level 2) of tooth 16, done, link 0. Progressivo is not printed, so a test that depends
        // on it must check it separately. A node marked for deletion is still listed, with "/x" at
        // its end.
        out.push_back(std::string(static_cast<std::size_t>(n.Livello()) * 2, ' ') + n.Rec.Dente + "/" +
                      n.Rec.Terapia + "/" + std::to_string(n.Rec.Fatto) + "/" + std::to_string(n.Rec.Link) +
                      (n.Azione() == Item::Cancellato ? "/x" : ""));
        for (const auto& f : n.Figli())
            visita(*f);
    };
    for (const auto& d : a.Denti())
        visita(*d);
    return out;
}

// An archive ROSSI with one patient of code 1, a writer `db` for its chart rows and an unloaded
// chart `cartella` on the same archive. Tests store their rows first and then call Carica, since
// the chart reads the tables only when told to.
class CartellaTest : public ArchivioFixture
{
protected:
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        creaEApri("ROSSI");
        paziente(*a(0).CursoreAn, "ROSSI", 1);
        db.SetDB(&a(0).CursoreClinica, &a(0).BufferClinica);
        // Has to come before any scrivi: the records of voceClinica carry no patient or folder
        // number, and this call settles that they belong to patient 1, folder 1, where Carica(1,
        // 1, ...) later looks for them.
        ASSERT_TRUE(db.Cerca(1, 1));
        cartella.SetDB(fileDB_->Archivio(0));
        cartella.NomiDenti = &NomiZone::Predefiniti();
        prezzi.Valuta = "E";
    }
    // Stores the rows in the order given, which matters for rows with equal keys. A failed
    // ASSERT_TRUE leaves only this helper, not the test that called it.
    void scrivi(std::vector<TClinicaRec> righe)
    {
        for (auto& r : righe)
            ASSERT_TRUE(db.NuovoRecord(&r, EtaSesso(40, true)));
    }
    // A new tooth node with one new treatment.
    static std::unique_ptr<Item> nuovo(const TClinicaRec& r)
    {
        // The tooth node has no parent and shows no code of its own in `forma`; the treatment
        // proper is the child added below. The tooth takes the Fatto of that only child, so both
        // agree from the start.
        auto d = std::make_unique<Item>(r, nullptr);
        d->Rec.Fatto = r.Fatto;
        d->AggiungiDato(r);
        return d;
    }

    Database db;
    ArrayOfItem cartella;
    TPrezziStruct prezzi{0, 0};
};

// Covers how flat rows become a tree: a row with Progressivo above 0 goes under the treatment of
// the same tooth, code and link. EST is stored after OTT but loads before it, as treatments come
// sorted by code. Tooth 16 gets Fatto 2 because it has one done and one open treatment.
TEST_F(CartellaTest, LoadsTeethTreatmentsAndSubEntries)
{
    scrivi({voceClinica("16", "OTT", 1, 80), voceClinica("16", "OTT", 1, 10, 1, 0),
            voceClinica("16", "EST", 0, 60), voceClinica("26", "OTT", 0, 70, 0, 0),
            voceClinica("26", "OTT", 0, 75, 0, 1), voceClinica("26", "OTT", 0, 5, 1, 1),
            voceClinica("", "XX", 0, 1), voceClinica("36", "OTT", 0, 5, 1, 4)});
    ASSERT_TRUE(cartella.Carica(1, 1, "CO"));
    EXPECT_EQ(forma(cartella),
              (std::vector<std::string>{"16//2/0", "  16/EST/0/0", "  16/OTT/1/0", "    16/OTT/1/0",
                                        "26//0/0", "  26/OTT/0/0", "  26/OTT/0/1", "    26/OTT/0/1",
                                        "36//0/0", "  36/OTT/0/4"}))
        << "a row without teeth is skipped; a first row is a treatment whatever its progressive";
    EXPECT_NE(ArrayOfItem::conferma_cambio_op, -1);
    cartella.RicalcolaPrezzi(&prezzi);
    // Sub-entries count like treatments, giving 305; the price 1 of the row without a tooth is
    // left out.
    EXPECT_DOUBLE_EQ(prezzi.Preventivo, 80 + 10 + 60 + 70 + 75 + 5 + 5);
    // Only entries with Fatto 1 count here: the filling at 80 and its sub-entry at 10.
    EXPECT_DOUBLE_EQ(prezzi.CureFatte, 90);
    EXPECT_TRUE(prezzi.Cambiato);
}

TEST_F(CartellaTest, InsertsPastesRecomputesSavesAndReloadsTheSame)
{
    ui::ScriptedUi ui;
    scrivi({voceClinica("16", "OTT", 0, 80), voceClinica("26", "COR", 1, 300),
            voceClinica("26", "COR", 1, 50, 1)});
    ASSERT_TRUE(cartella.Carica(1, 1, "CO"));

    // Inserted: the same code on 16 after the question, with link 1; a new tooth 36.
    ui.expect(ExpectedBox(ui::Answer::Yes).caption("Attenzione"));
    // The second OTT on tooth 16 gets Link 1 because 0 is taken; the link is what keeps two
    // treatments of one code apart and ties sub-entries to the right one.
    ASSERT_TRUE(cartella.NuovoItem(nullptr, nuovo(voceClinica("16", "OTT", 0, 90)), true));
    ASSERT_TRUE(cartella.NuovoItem(nullptr, nuovo(voceClinica("36", "EST", 0, 40)), true));

    // Pasted: the tooth 26 with its treatment and sub-entry onto the selected tooth 46, which is new.
    ASSERT_TRUE(cartella[1]->ToClipboard());
    ASSERT_TRUE(cartella.NuovoItem(nullptr, nuovo(voceClinica("46", "ABL", 0, 20)), true));
    // Null is no failure here: pasting a tooth adds its treatments to the target but returns no
    // node. The expected tree below shows the crown and its sub-entry under 46. Pasting a
    // sub-entry, as next, does return the new node.
    EXPECT_EQ(cartella.FromClipboard(nullptr, cartella[3]), nullptr);
    // A sub-entry pasted under the treatment of 36.
    ASSERT_TRUE(cartella[1]->Figli()[0]->Figli()[0]->ToClipboard());
    Item* sotto = cartella.FromClipboard(nullptr, cartella[2]->Figli()[0].get());
    ASSERT_NE(sotto, nullptr);
    // The pasted node takes tooth and code from the treatment it lands under, not from its source
    // 26 COR. It is the first sub-entry there, hence number 1, and it arrives as to do although
    // the copied one was done.
    EXPECT_EQ(sotto->Rec.Terapia, "EST");
    EXPECT_EQ(sotto->Rec.Dente, "36");
    EXPECT_EQ(sotto->Rec.Progressivo, 1);
    EXPECT_EQ(sotto->Rec.Fatto, 0);

    const std::vector<std::string> attesa{"16//0/0",        "  16/OTT/0/0",   "  16/OTT/0/1", "26//1/0",
                                          "  26/COR/1/0",   "    26/COR/1/0", "36//0/0",      "  36/EST/0/0",
                                          "    36/EST/0/0", "46//2/0",        "  46/ABL/0/0", "  46/COR/1/0",
                                          "    46/COR/1/0"};
    EXPECT_EQ(forma(cartella), attesa);
    cartella.RicalcolaPrezzi(&prezzi);
    // The sum is 980. The sub-entry pasted under 36 keeps its price of 50 but no longer counts as
    // done, so the done part is 300 + 50 on tooth 26 and the same again on 46, that is 700.
    const double totale = 80 + 90 + 300 + 50 + 40 + 50 + 20 + 300 + 50;
    EXPECT_DOUBLE_EQ(prezzi.Preventivo, totale);
    EXPECT_DOUBLE_EQ(prezzi.CureFatte, 700);

    ASSERT_TRUE(cartella.SalvaItem());
    for (const auto& d : cartella.Denti())
        for (const auto& t : d->Figli()) {
            // Loaded and newly inserted treatments must end in the same state. The loop does not
            // reach the sub-entries; those are checked by the reload below.
            EXPECT_EQ(t->Azione(), Item::Salvato);
            EXPECT_NE(t->Rec.Auto, 0u);
        }
    // A second chart has only the tables to read from, so an equal tree shows that links,
    // sub-entries and Fatto values were really stored.
    ArrayOfItem riletta;
    riletta.SetDB(fileDB_->Archivio(0));
    ASSERT_TRUE(riletta.Carica(1, 1, "CO"));
    EXPECT_EQ(forma(riletta), attesa);
    TPrezziStruct dopo(0, 0);
    dopo.Valuta = "E";
    riletta.RicalcolaPrezzi(&dopo);
    EXPECT_DOUBLE_EQ(dopo.Preventivo, totale);
}

TEST_F(CartellaTest, APastedSubEntryTakesTheNumberAboveTheHighest)
{
    ui::ScriptedUi ui; // a clipboard
    // The sub-entries were stored 2 before 1: the last one's number plus one would repeat 2.
    scrivi({voceClinica("26", "COR", 0, 300), voceClinica("26", "COR", 0, 50, 2),
            voceClinica("26", "COR", 0, 50, 1)});
    ASSERT_TRUE(cartella.Carica(1, 1, "CO"));
    Item& corona = *cartella[0]->Figli()[0];
    // These two checks guard the test itself: the load must keep 2 before 1, or the last number
    // plus one would also give 3 and the rule under test would not be exercised.
    ASSERT_EQ(corona.Figli().size(), 2u);
    ASSERT_EQ(corona.Figli().back()->Rec.Progressivo, 1);
    ASSERT_TRUE(corona.Figli()[0]->ToClipboard());
    Item* sotto = cartella.FromClipboard(nullptr, &corona);
    ASSERT_NE(sotto, nullptr);
    EXPECT_EQ(sotto->Rec.Progressivo, 3);
}

TEST_F(CartellaTest, ARowChangedElsewhereSinceTheLoadIsNeitherSavedOverNorHidden)
{
    scrivi({voceClinica("16", "OTT", 0, 80), voceClinica("26", "COR", 0, 300)});
    ASSERT_TRUE(cartella.Carica(1, 1, "CO"));
    // Another workstation changes the crown after this one loaded the chart.
    auto altra = altraPostazione();
    ASSERT_TRUE(altra);
    // Declared after the session `altra`, so it is destroyed before it; a cursor must not outlive
    // the session it was opened on.
    Cursore suo;
    ASSERT_EQ(altra->openTable(PercorsoTabella(archivio("ROSSI"), dbkit::TblType::Clinica), &suo), 0);
    engine::Record r = suo->makeRecord();
    // Stops with the cursor on the crown's row and its whole record in `r`, so modify below
    // changes the description and leaves the price at 300.
    while (suo->next(&r) == 0 && GetTextField(r, campoClinica::Terapia) != "COR") {
    }
    ASSERT_EQ(r.putString(campoClinica::Descrizione, "Corona in zirconia"), 0);
    ASSERT_EQ(suo->modify(r), 0);
    // Reads the stored rows through a new chart at each call, so the result does not depend on
    // what `cartella` holds. Prices are cut to whole numbers and sub-entries are not listed.
    auto righe = [&] {
        std::vector<std::string> out;
        ArrayOfItem letta;
        letta.SetDB(fileDB_->Archivio(0));
        letta.Carica(1, 1, "CO");
        for (const auto& d : letta.Denti())
            for (const auto& t : d->Figli())
                out.push_back(t->Rec.Descrizione + " " + std::to_string(static_cast<int>(t->Rec.Prezzo)));
        return out;
    };
    // The node is looked up again at each use, because a reference kept across Aggiorna could
    // point to a node that the refresh has replaced.
    auto otturazione = [&]() -> Item& { return *cartella[0]->Figli()[0]; };
    auto corona = [&]() -> Item& { return *cartella[1]->Figli()[0]; };

    // A change of another row is saved and leaves the crown as the other workstation wrote it.
    otturazione().Rec.Descrizione = "Otturazione composita";
    // Assigning to a field of Rec does not mark the node; the state has to be set too for
    // SalvaItem to take the row as changed.
    otturazione().SetAzione(Item::Modificato);
    ASSERT_TRUE(cartella.SalvaItem());
    EXPECT_EQ(righe(), (std::vector<std::string>{"Otturazione composita 80", "Corona in zirconia 300"}));

    // The crown's old copy is not saved over the change: nothing written, still to be saved, and the
    // rows changed named in the message (shown by the caller: no box from here).
    corona().Rec.Prezzo = 320;
    corona().SetAzione(Item::Modificato);
    // Emptied so that the later check on the boxes speaks of this save alone.
    ui_.boxes.clear();
    const EsitoSalvataggio rifiutato = cartella.SalvaItem();
    EXPECT_FALSE(rifiutato.salvato);
    // Each changed row is named by tooth, code and description. The description is this chart's
    // old copy, "COR 26", not the text the other workstation wrote.
    EXPECT_EQ(rifiutato.messaggio, "Le modifiche della cartella clinica non sono state salvate: un'altra "
                                   "postazione ha modificato o eliminato\n26 COR - COR 26");
    EXPECT_EQ(rifiutato.titolo, "Attenzione");
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_EQ(righe(), (std::vector<std::string>{"Otturazione composita 80", "Corona in zirconia 300"}));
    EXPECT_EQ(corona().Azione(), Item::Modificato);

    // Shown again, the crown can be changed over what is there now.
    EXPECT_TRUE(cartella.Aggiorna());
    EXPECT_EQ(corona().Rec.Descrizione, "Corona in zirconia");
    EXPECT_FALSE(cartella.Aggiorna()); // nothing new since
    corona().Rec.Prezzo = 320;
    corona().SetAzione(Item::Modificato);
    ASSERT_TRUE(cartella.SalvaItem());
    // The new price and the other workstation's description are both kept, since the save started
    // from the refreshed row.
    EXPECT_EQ(righe(), (std::vector<std::string>{"Otturazione composita 80", "Corona in zirconia 320"}));
    // What this workstation saved is what its next save finds.
    otturazione().Rec.Prezzo = 90;
    otturazione().SetAzione(Item::Modificato);
    EXPECT_TRUE(cartella.SalvaItem());
    // A chart's own saves do not count as changes made elsewhere; otherwise each save would be
    // followed by a needless refresh, or the next one refused.
    EXPECT_FALSE(cartella.Aggiorna());
}

TEST_F(CartellaTest, TwoTreatmentsOfOneCodePasteAsTwo)
{
    ui::ScriptedUi ui;
    // This tooth stands outside `cartella`, which has loaded nothing; the paste therefore starts
    // from an empty chart and must create the tooth as well.
    Item dente(voceClinica("16", "", 0, 0), nullptr);
    dente.AggiungiDato(voceClinica("16", "OTT", 0, 10));
    // AggiungiDato returns the node it added, so the second call puts the sub-entry under the
    // treatment with Link 1 rather than under the tooth.
    dente.AggiungiDato(voceClinica("16", "OTT", 0, 20, 0, 1))
        ->AggiungiDato(voceClinica("16", "OTT", 0, 2, 1, 1));
    ASSERT_TRUE(dente.ToClipboard());
    // No tooth selected: the selection dialog asks for one.
    const ui::ScopedDialog<TSchemaDentiDialog> finto([](TSchemaDentiDialog& d) {
        d.Scelta = 103;
        // The scripted choice still goes through the dialog's own closing check, whose result is
        // handed back as the outcome.
        return d.CanClose();
    });
    // The second treatment lands on a tooth that has the code by then: asked, and taken.
    ui.expect(ExpectedBox(ui::Answer::Yes).caption("Attenzione"));
    EXPECT_EQ(cartella.FromClipboard(nullptr, nullptr), nullptr);
    // One question is queued for two treatments: the first OTT finds no other on the tooth and
    // goes in unasked. After the Yes the second keeps Link 1, and its sub-entry stays with it.
    EXPECT_EQ(forma(cartella),
              (std::vector<std::string>{"16//0/0", "  16/OTT/0/0", "  16/OTT/0/1", "    16/OTT/0/1"}));

    // A block that lies about its size is refused with a box and changes nothing.
    auto blocco = dente.Blocco();
    // Three bytes are cut from the end, so the content is shorter than the block declares. It goes
    // on the clipboard under the chart's own format name, which makes the paste try to read it
    // instead of passing it over.
    blocco.resize(blocco.size() - 3);
    ui.setClipboard({std::string("0"), {{std::string(kFormatoCartella), blocco}}, std::nullopt});
    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Incolla"));
    EXPECT_EQ(cartella.FromClipboard(nullptr, cartella[0]), nullptr);
    EXPECT_EQ(cartella[0]->Figli().size(), 2u);
    // A sub-entry pasted with no treatment selected.
    ASSERT_TRUE(cartella[0]->Figli()[1]->Figli()[0]->ToClipboard());
    ui.expect("", "Terapia non selezionata");
    // The target is a tooth, but a sub-entry needs a treatment as its parent, so the paste is
    // refused with a box and returns null.
    EXPECT_EQ(cartella.FromClipboard(nullptr, cartella[0]), nullptr);
}

TEST_F(CartellaTest, DeletingByViewMovesTheMoneyBack)
{
    ui::ScriptedUi ui;
    scrivi({voceClinica("16", "OTT", 0, 80, 0), voceClinica("16", "COR", 1, 300, 0)});
    ASSERT_TRUE(cartella.Carica(1, 1, "CO"));
    cartella.RicalcolaPrezzi(&prezzi);
    // In the to-do view, the saved tooth with one to do and one done treatment.
    cartella.Cancella(cartella[0], 0, nullptr, &prezzi);
    // The stored filling is only marked, since its row still has to be deleted by the next save.
    // The done crown is outside the view and stays. The tooth keeps Fatto 2 for now and shows 1
    // after the reload below.
    EXPECT_EQ(forma(cartella), (std::vector<std::string>{"16//2/0", "  16/COR/1/0", "  16/OTT/0/0/x"}));
    // 380 less the 80 of the filling; the done total does not move.
    EXPECT_DOUBLE_EQ(prezzi.Preventivo, 300);
    EXPECT_DOUBLE_EQ(prezzi.CureFatte, 300);

    // A never-saved treatment goes at once, with its money.
    ASSERT_TRUE(cartella.NuovoItem(nullptr, nuovo(voceClinica("26", "EST", 0, 40)), true));
    // NuovoItem is not given the totals, so the test adds the price itself. Cancella then takes it
    // off again: 340 back to 300.
    prezzi.Preventivo += 40;
    cartella.Cancella(cartella[1]->Figli()[0].get(), 0, nullptr, &prezzi);
    EXPECT_DOUBLE_EQ(prezzi.Preventivo, 300);
    // Deleting the last treatment leaves its tooth in the chart as an empty node, which is why two
    // teeth are counted further down.
    EXPECT_TRUE(cartella[1]->Figli().empty());
    // A never-saved tooth deleted whole leaves the chart.
    ASSERT_TRUE(cartella.NuovoItem(nullptr, nuovo(voceClinica("36", "EST", 0, 40)), true));
    // With view 2 the tooth goes whole, whatever the Fatto of its treatments. A null totals
    // pointer is accepted and means that no sums are adjusted.
    cartella.Cancella(cartella[2], 2, nullptr, nullptr);
    EXPECT_EQ(cartella.size(), 2u);

    ASSERT_TRUE(cartella.SalvaItem());
    ArrayOfItem riletta;
    riletta.SetDB(fileDB_->Archivio(0));
    ASSERT_TRUE(riletta.Carica(1, 1, "CO"));
    // The marked row is gone, and the empty tooth 26 left no trace: a tooth exists in the tables
    // only through its treatments.
    EXPECT_EQ(forma(riletta), (std::vector<std::string>{"16//1/0", "  16/COR/1/0"}));

    // Excluding an entry: the recomputed estimate drops by its price.
    riletta[0]->Figli()[0]->Rec.Stato = 1;
    riletta.RicalcolaPrezzi(&prezzi);
    // The same structure held 300 before, so the recomputation starts from zero rather than adding
    // to what it finds.
    EXPECT_DOUBLE_EQ(prezzi.Preventivo, 0);
}

TEST_F(CartellaTest, NewNodesAreDroppedAndPricesResetOrConverted)
{
    scrivi({voceClinica("16", "OTT", 0, 193627)});
    ASSERT_TRUE(cartella.Carica(1, 1, "CO"));
    cartella[0]->Figli()[0]->Rec.Valuta = "";
    ASSERT_TRUE(cartella.NuovoItem(nullptr, nuovo(voceClinica("16", "EST", 0, 5)), false));
    ASSERT_TRUE(cartella.NuovoItem(nullptr, nuovo(voceClinica("26", "EST", 0, 5)), false));
    cartella.EliminaNuovi(nullptr);
    // Both kinds of new node go: the treatment added to the loaded tooth 16, whose stored filling
    // stays, and the tooth 26 that was itself new.
    EXPECT_EQ(forma(cartella), (std::vector<std::string>{"16//0/0", "  16/OTT/0/0"}));
    cartella.Conv2Euro(nullptr);
    // At the fixed rate of 1936.27 lire to the euro, 193627 gives exactly 100.
    EXPECT_DOUBLE_EQ(cartella[0]->Figli()[0]->Rec.Prezzo, 100);
    EXPECT_EQ(cartella[0]->Figli()[0]->Rec.Valuta, "E");
    // The conversion marks the node as changed, so that the next save writes the new price and
    // currency.
    EXPECT_EQ(cartella[0]->Figli()[0]->Azione(), Item::Modificato);
    cartella.AnnullaPrezzi(cartella[0]);
    // Called on the tooth, it clears the prices of the treatments below it.
    EXPECT_EQ(cartella[0]->Figli()[0]->Rec.Prezzo, 0);
}

TEST_F(CartellaTest, ComposesThePrintoutBySetting)
{
    scrivi({voceClinica("16", "OTT", 0, 80), voceClinica("16", "COR", 2, 300),
            voceClinica("16", "COR", 1, 5, 1), voceClinica("16", "COR", 0, 5, 2),
            voceClinica("0", "IGI", 1, 50)});
    ASSERT_TRUE(cartella.Carica(1, 1, "CO"));
    const std::filesystem::path utente =
        path::toNative(dbkit::cFileIni()->GetFileIni(dbkit::e_sec_type::Utente));
    struct Caso
    {
        const char* impostazione;
        bool note;
        std::vector<std::string> righe;
    };
    // The columns are entry date, done date, description and doctor; two tabs in a row mean an
    // empty done date. A leading "*" instead of "-" marks a sub-entry.
    const std::string ott = "- 05/03/2024\t\tOTT 16\tAB\t";
    const std::string cor = "- 05/03/2024\t\tCOR 16\tAB\t";
    // The crown has Fatto 2 and so appears in both sections, each time with only the sub-entry
    // that belongs there: number 2 among those to do, number 1 among those done. Tooth "0" is
    // headed "Globale" and precedes the numbered teeth.
    const std::vector<std::string> elenco{"PRESTAZIONI DA ESEGUIRE",
                                          "16",
                                          cor,
                                          "* 05/03/2024\t\tCOR 16\tAB\t",
                                          ott,
                                          "",
                                          "PRESTAZIONI FATTE",
                                          "Globale",
                                          "- 05/03/2024\t06/03/2024\tIGI 0\tAB\t",
                                          "16",
                                          cor,
                                          "* 05/03/2024\t06/03/2024\tCOR 16\tAB\t"};
    std::vector<std::string> tutto = elenco;
    tutto.insert(tutto.end(), {"", "DIARIO CLINICO", "^L"});
    // The second figure switches the treatment lists and the third the diary, which also needs
    // `note` to be true: "1 1 1" without notes gives the lists alone. A missing figure or
    // unreadable text counts as on, so "1 1" prints everything.
    const std::vector<Caso> casi = {
        {"0 1 0", true, elenco},      {"0 0 1", true, {"", "DIARIO CLINICO", "^L"}},
        {"1 1 1", false, elenco},     {"1 1", true, tutto},
        {"sciocchezze", true, tutto},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.impostazione);
        // The setting is rewritten for each case on the same loaded chart, so Componi has to read
        // it at every call.
        ASSERT_TRUE(profile::IniFile(utente).writeString("Impostazioni", "Stampa Clinica", c.impostazione));
        std::vector<std::string> righe;
        cartella.Componi(righe, c.note);
        EXPECT_EQ(righe, c.righe);
    }
}

TEST_F(CartellaTest, APatientIsDeletedOnlyUnderItsLockAndWhole)
{
    ui::ScriptedUi ui;
    scrivi({voceClinica("16", "OTT", 0, 80)});
    paziente(*a(0).CursoreAn, "VERDI", 2);
    TRicercaStruct p;
    p.Cognome = "ROSSI";
    p.Nome = "Anna";
    p.Codice = 1;
    TLockPaziente blocco;
    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Attenzione"));
    EXPECT_FALSE(cartella.CancellaCliente(p, blocco)); // nothing held
    // The code is field 3 in the registry table but field 1 in the chart table, hence the extra
    // argument here and its absence in the chart count below.
    EXPECT_EQ(conta(*a(0).CursoreAn, 1, 3), 1);

    // The lock of another patient does not do either.
    engine::Cursor& an = *a(0).CursoreAn;
    ASSERT_EQ(an.switchIndex(0), engine::rc::Ok);
    engine::Record chiave = an.makeRecord();
    ASSERT_EQ(chiave.putString(1, "VERDI"), engine::rc::Ok);
    ASSERT_EQ(chiave.putInt(3, 2), engine::rc::Ok);
    // The search compares only the first key field, the surname. It leaves the cursor just before
    // the row found, and the next call makes that row current, as PrendiRiga needs.
    ASSERT_EQ(an.setToKey(engine::KeySearch::GreaterEqual, 1, chiave), engine::rc::Ok);
    ASSERT_EQ(an.next(&chiave), engine::rc::Ok);
    std::string titolare;
    ASSERT_EQ(blocco.PrendiRiga(an, {}, 2, titolare), TLockPaziente::Esito::Preso);
    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Attenzione"));
    EXPECT_FALSE(cartella.CancellaCliente(p, blocco));
    EXPECT_EQ(conta(*a(0).CursoreAn, 1, 3), 1);
    ASSERT_TRUE(blocco.Rilascia());

    ASSERT_EQ(chiave.putString(1, "ROSSI"), engine::rc::Ok);
    // After the previous read `chiave` still holds the code of VERDI; that does no harm, as the
    // search looks at the surname alone.
    ASSERT_EQ(an.setToKey(engine::KeySearch::GreaterEqual, 1, chiave), engine::rc::Ok);
    ASSERT_EQ(an.next(&chiave), engine::rc::Ok);
    ASSERT_EQ(blocco.PrendiRiga(an, {}, 1, titolare), TLockPaziente::Esito::Preso);

    TRicercaStruct nessuno = p;
    // The lock is held for code 1 while the request names code 9, so it is refused even though
    // surname and name match.
    nessuno.Codice = 9;
    ui.expect(ExpectedBox(ui::Answer::Ok).caption("Attenzione"));
    EXPECT_FALSE(cartella.CancellaCliente(nessuno, blocco));

    ASSERT_TRUE(cartella.CancellaCliente(p, blocco));
    EXPECT_EQ(conta(*a(0).CursoreAn, 1, 3), 0);
    // The chart rows go together with the registry row, while the count that follows shows VERDI
    // untouched.
    EXPECT_EQ(conta(*a(0).CursoreClinica, 1), 0);
    EXPECT_EQ(conta(*a(0).CursoreAn, 2, 3), 1);
}

TEST_F(CartellaTest, SavingUnboundStoresNothing)
{
    ArrayOfItem libera;
    ASSERT_TRUE(libera.NuovoItem(nullptr, nuovo(voceClinica("16", "OTT", 0, 1)), false));
    EXPECT_FALSE(libera.SalvaItem());
    // The failed save leaves the node marked as new, so it is still pending instead of passing for
    // stored.
    EXPECT_EQ(libera[0]->Figli()[0]->Azione(), Item::Nuovo);
}

} // namespace
} // namespace clinora::core::test
