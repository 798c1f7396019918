// The code tree in memory: pending actions, deletion, attachments and their progressives, the price
// questions, editing and renaming, copy and paste of blocks, the percentage change and the texts.
#include "core/ItemCod.h"

#include "core/FileDBCod.h"
#include "core/tests/CodiciFixture.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/SettingsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace clinora;
using namespace clinora::core;
using clinora::test::boxContaining;
using core::test::DialoghiScritti;
using core::test::kCodiciTipi;
using core::test::kNomiTipi;
using core::test::rec;

namespace {

// The two questions are compared as whole texts, line breaks included, so a change of wording in
// the code must be repeated here. This one belongs to a priced attachment under a priced main
// code, the next to a priced main code over priced attachments.
constexpr const char* kDomandaAllegato =
    "Inserendo il prezzo verra' annullato\nil prezzo principale.\nContinuare";
constexpr const char* kDomandaPrincipale =
    "Inserendo un prezzo verranno annullati\ntutti i prezzi dipendenti.\nContinuare";

// A list with main code `terapia` priced `prezzo` and attachments priced as `allegati`.
ItemCod* principale(ArrayOfItemCod& lista, const std::string& terapia, const std::string& prezzo,
                    const std::vector<std::string>& allegati = {}, const std::string& valuta = "E")
{
    // The list takes ownership of the node and hands back a plain pointer, which the tests use for
    // as long as the list holds the node. Nodes built this way count as Salvato, unlike those that
    // come from a dialog, which start as Nuovo.
    ItemCod* p =
        lista.Aggiungi(std::make_unique<ItemCod>(rec(terapia, 0, "Principale " + terapia, prezzo, valuta)));
    // Attachments are numbered from 1 in the order given, since the main code itself has
    // progressive 0.
    int n = 0;
    for (const auto& a : allegati) {
        ++n;
        p->AggiungiDato(rec(terapia, n, "Allegato " + std::to_string(n), a, valuta));
    }
    return p;
}

// Changing the action of a main code spreads to its saved attachments but must not reach new ones.
// A new attachment turned into Modificato would pass for one that is already stored.
TEST(ItemCod, LevelsAndSetAzione)
{
    DialoghiScritti dialoghi;
    ui::ScriptedUi ui;
    ArrayOfItemCod lista;
    ItemCod* m = principale(lista, "M", "0", {"10,00"});
    EXPECT_EQ(ItemCod::CalcolaLivello(m), 0);
    EXPECT_EQ(m->Allegati()[0]->Livello(), 1);
    EXPECT_EQ(m->Allegati()[0]->Principale(), m);
    dialoghi.codice("", "Nuovo", "0");
    ASSERT_TRUE(m->Aggiungi({}, kCodiciTipi, kNomiTipi));
    // Both pointers are taken after the attachment is added. Deleting the main code below removes
    // the new attachment from the list, so nuovo must not be read after that point, while salvato
    // is only marked and stays readable.
    ItemCod* salvato = m->Allegati()[0].get();
    ItemCod* nuovo = m->Allegati()[1].get();
    ASSERT_EQ(nuovo->Azione(), ItemCod::Nuovo);
    EXPECT_TRUE(lista.Modificato());

    // The saved attachment follows its main code; the new one stays new.
    m->SetAzione(ItemCod::Modificato);
    EXPECT_EQ(m->Azione(), ItemCod::Modificato);
    EXPECT_EQ(salvato->Azione(), ItemCod::Modificato);
    EXPECT_EQ(nuovo->Azione(), ItemCod::Nuovo);

    // A deleted node changes no more; the new attachment went with the deletion.
    ASSERT_TRUE(lista.Cancella(m));
    // Cancellato is final for SetAzione: the call leaves both the main code and its saved
    // attachment as they are.
    m->SetAzione(ItemCod::Modificato);
    EXPECT_EQ(m->Azione(), ItemCod::Cancellato);
    EXPECT_EQ(salvato->Azione(), ItemCod::Cancellato);
    EXPECT_EQ(m->Allegati().size(), 1u);
    // One attachment is still held, yet HasItem says no because that one is deleted.
    // Allegati().size() counts held nodes, HasItem looks at the live ones.
    EXPECT_FALSE(m->HasItem());
}

TEST(ItemCod, DeletingNodes)
{
    DialoghiScritti dialoghi;
    ui::ScriptedUi ui;
    ArrayOfItemCod lista;
    // The main price is 0, so the priced attachments added below raise no question.
    ItemCod* a = principale(lista, "A", "0", {"30,00", "20,00"});
    principale(lista, "B", "50,00");

    // A never-saved attachment goes at once.
    dialoghi.codice("", "Nuovo", "5,00");
    ASSERT_TRUE(a->Aggiungi({}, kCodiciTipi, kNomiTipi));
    ASSERT_EQ(a->Allegati().size(), 3u);
    // The node leaves the array at once, because there is no stored row that a Cancellato mark
    // would have to remove later.
    ASSERT_TRUE(lista.Cancella(a->Allegati()[2].get()));
    EXPECT_EQ(a->Allegati().size(), 2u);

    // A saved main code is marked with its saved attachments; an unsaved one goes.
    dialoghi.codice("", "Altro", "5,00");
    ASSERT_TRUE(a->Aggiungi({}, kCodiciTipi, kNomiTipi));
    ASSERT_TRUE(lista.Cancella(a));
    // The size still counts the marked code, so it stays at 2, while ContaAttivi below drops to 1.
    // The unsaved attachment is gone, which leaves the two saved ones.
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(a->Azione(), ItemCod::Cancellato);
    ASSERT_EQ(a->Allegati().size(), 2u);
    for (const auto& al : a->Allegati())
        EXPECT_EQ(al->Azione(), ItemCod::Cancellato);
    EXPECT_EQ(lista.ContaAttivi(), 1u);
    // A deleted code is free again.
    EXPECT_FALSE(lista.IsTerapiaEsistente("A"));

    // A node of another list is refused.
    ArrayOfItemCod altra;
    // The list recognises its own nodes by looking for them; a node that belongs to another list
    // gives false.
    ItemCod* estraneo = principale(altra, "Z", "1");
    EXPECT_FALSE(lista.Cancella(estraneo));
}

TEST(ItemCod, NewAttachmentProgressivesAndPriceQuestion)
{
    DialoghiScritti dialoghi;
    ui::ScriptedUi ui;
    ArrayOfItemCod lista;
    ItemCod* a = lista.Aggiungi(std::make_unique<ItemCod>(rec("A", 0, "Corona", "100,00")));
    // The gap is deliberate. With progressives 1, 2 and 5 the next one must be 6: counting the
    // attachments would give 4, which is free here but could repeat a number in another list.
    for (int p : {1, 2, 5})
        a->AggiungiDato(rec("A", p, "Fase", "0"));

    // Unpriced: no question; the next progressive follows the highest.
    dialoghi.codice("", "Fase nuova", "0");
    ASSERT_TRUE(a->Aggiungi({}, kCodiciTipi, kNomiTipi));
    EXPECT_EQ(a->Allegati().back()->Rec.Progressivo, 6);
    EXPECT_EQ(a->Allegati().back()->Rec.Terapia, "A");
    EXPECT_EQ(a->Allegati().back()->Azione(), ItemCod::Nuovo);
    EXPECT_EQ(dialoghi.captions.back(), "Aggiungi Allegato");
    EXPECT_EQ(dialoghi.risorse.back(), TCodicDialog::RisorsaAllegato);

    // Priced while the main code has a price: Cancel adds nothing and keeps the price.
    dialoghi.codice("", "Materiale", "20,00");
    // The main code costs 100,00 and the attachment 20,00. A code is priced either as a whole or
    // through its attachments, so one of the two prices has to give way and the user is asked
    // first.
    ui.expect("Avvertenza", kDomandaAllegato, ui::Answer::Cancel);
    EXPECT_FALSE(a->Aggiungi({}, kCodiciTipi, kNomiTipi));
    EXPECT_EQ(a->Allegati().size(), 4u);
    EXPECT_EQ(a->Rec.Prezzo, "100,00");

    // OK: the main code's price goes to 0 and it is marked modified.
    dialoghi.codice("", "Materiale", "20,00");
    ui.expect("Avvertenza", kDomandaAllegato, ui::Answer::Ok);
    EXPECT_TRUE(a->Aggiungi({}, kCodiciTipi, kNomiTipi));
    EXPECT_EQ(a->Rec.Prezzo, "0");
    EXPECT_EQ(a->Azione(), ItemCod::Modificato);
    // The cancelled attempt used up no number, so this one follows 6 directly.
    EXPECT_EQ(a->Allegati().back()->Rec.Progressivo, 7);

    // Cancelled or incomplete dialogs add nothing; an attachment takes no attachments.
    dialoghi.annullaCodice().codice("", "", "0");
    EXPECT_FALSE(a->Aggiungi({}, kCodiciTipi, kNomiTipi));
    EXPECT_FALSE(a->Aggiungi({}, kCodiciTipi, kNomiTipi));
    EXPECT_FALSE(a->Allegati()[0]->Aggiungi({}, kCodiciTipi, kNomiTipi));
    // Three attachments from the start, plus the two that were accepted.
    EXPECT_EQ(a->Allegati().size(), 5u);

    // No progressive left: refused with a box.
    ItemCod* pieno = lista.Aggiungi(std::make_unique<ItemCod>(rec("P", 0, "Pieno", "0")));
    // 32767 is the largest signed 16-bit number, so there is no next progressive. The attachment
    // is refused instead of wrapping round to a negative number or repeating one in use.
    pieno->AggiungiDato(rec("P", 32767, "Ultimo", "0"));
    dialoghi.codice("", "Oltre", "0");
    ui.expect(boxContaining("Errore", "allegati"));
    EXPECT_FALSE(pieno->Aggiungi({}, kCodiciTipi, kNomiTipi));
    EXPECT_EQ(pieno->Allegati().size(), 1u);
}

// The codes live in a TFileDBCod because Modifica takes the file as well as the node. The flag
// cambiato is set by Modifica and starts false, so a refused edit must leave it false.
class Modifica : public ::testing::Test
{
protected:
    DialoghiScritti dialoghi;
    ui::ScriptedUi ui;
    TFileDBCod file;
    bool cambiato = false;
};

TEST_F(Modifica, MainCodePriceClearsAttachmentPricesAfterOneQuestion)
{
    // Two attachments have a price and one has none, yet a single question covers them all.
    ItemCod* a = principale(file.Codici, "A", "0", {"30,00", "20,00", "0"});
    dialoghi.codice("", "Principale A", "80,00");
    ui.expect("Avvertenza", kDomandaPrincipale, ui::Answer::Cancel);
    // Cancel drops the whole edit: neither the main price nor an attachment price changes, and
    // cambiato stays false.
    EXPECT_FALSE(a->Modifica({}, cambiato, file, kCodiciTipi, kNomiTipi));
    EXPECT_FALSE(cambiato);
    EXPECT_EQ(a->Rec.Prezzo, "0");
    EXPECT_EQ(a->Allegati()[0]->Rec.Prezzo, "30,00");
    EXPECT_EQ(dialoghi.risorse.back(), TCodicDialog::RisorsaAllegato); // holds attachments: no code box

    dialoghi.codice("", "Principale A", "80,00");
    ui.expect("Avvertenza", kDomandaPrincipale, ui::Answer::Ok);
    EXPECT_TRUE(a->Modifica({}, cambiato, file, kCodiciTipi, kNomiTipi));
    EXPECT_TRUE(cambiato);
    EXPECT_EQ(a->Rec.Prezzo, "80,00");
    for (const auto& al : a->Allegati()) {
        // The price is compared as a number, so the test does not depend on how zero is written.
        // The third attachment was at 0 already and is marked Modificato with the others.
        EXPECT_EQ(al->Rec.prezzo(), 0);
        EXPECT_EQ(al->Azione(), ItemCod::Modificato);
    }
    EXPECT_EQ(a->Azione(), ItemCod::Modificato);
}

TEST_F(Modifica, AttachmentPriceAgainstMainPrice)
{
    ItemCod* a = principale(file.Codici, "A", "100,00", {"0", "0"});
    // The second attachment is edited to show that progressive 2 survives. The dialog returns an
    // empty code, and the attachment keeps the A of its main code.
    ItemCod* al = a->Allegati()[1].get();
    dialoghi.codice("", "Fase", "25,00");
    ui.expect("Avvertenza", kDomandaAllegato, ui::Answer::Ok);
    ASSERT_TRUE(al->Modifica({}, cambiato, file, kCodiciTipi, kNomiTipi));
    EXPECT_EQ(dialoghi.captions.back(), "Modifica Allegato");
    EXPECT_EQ(a->Rec.Prezzo, "0");
    EXPECT_EQ(al->Rec.Prezzo, "25,00");
    EXPECT_EQ(al->Rec.Progressivo, 2);
    EXPECT_EQ(al->Rec.Terapia, "A");
    EXPECT_EQ(a->Azione(), ItemCod::Modificato);

    // With the main code at 0 no question is asked.
    dialoghi.codice("", "Fase", "30,00");
    ASSERT_TRUE(a->Allegati()[0]->Modifica({}, cambiato, file, kCodiciTipi, kNomiTipi));
    // The edits left 25,00 on the second attachment and 30,00 on the first: 25 + 30 = 55.
    EXPECT_EQ(a->SommaAllegati(), 55);
}

TEST_F(Modifica, RenameRefusedWhenCodeExists)
{
    principale(file.Codici, "A", "10,00");
    ItemCod* b = principale(file.Codici, "B", "20,00");
    // The dialog changes the code, the description and the price together. Since A exists, none of
    // the three may be taken over, which is why the whole record is compared below.
    dialoghi.codice("A", "Altra descrizione", "30,00");
    ui.expect("Errore", "La sigla e' esistente");
    EXPECT_FALSE(b->Modifica({}, cambiato, file, kCodiciTipi, kNomiTipi));
    EXPECT_FALSE(cambiato);
    EXPECT_EQ(b->Rec, rec("B", 0, "Principale B", "20,00"));
    EXPECT_EQ(b->Azione(), ItemCod::Salvato);
    // B has no attachments, so it gets the dialog in which the code itself can be changed. A code
    // with attachments gets the attachment dialog instead, as checked above.
    EXPECT_EQ(dialoghi.risorse.back(), TCodicDialog::RisorsaCodice);
    EXPECT_EQ(dialoghi.captions.back(), "Modifica Prestazione");
}

TEST_F(Modifica, RenameOfNeverSavedCodeKeepsTheWholeEdit)
{
    // The code is created in memory and never written to the file, so the rename has no stored row
    // to move.
    dialoghi.codice("N", "Nuova", "12,00");
    ItemCod* n = file.Codici.NuovoCodice({}, kCodiciTipi, kNomiTipi);
    ASSERT_TRUE(n);
    dialoghi.codice("N2", "Nuova rinominata", "15,00");
    ASSERT_TRUE(n->Modifica({}, cambiato, file, kCodiciTipi, kNomiTipi));
    EXPECT_TRUE(cambiato);
    EXPECT_EQ(n->Rec.Terapia, "N2");
    EXPECT_EQ(n->Rec.Descrizione, "Nuova rinominata");
    EXPECT_EQ(n->Rec.Prezzo, "15,00");
    // The action stays Nuovo: Modificato would stand for a row that exists, and this code has none
    // yet.
    EXPECT_EQ(n->Azione(), ItemCod::Nuovo);
    EXPECT_FALSE(n->Memorizzato());
}

TEST(ItemCod, NewCode)
{
    DialoghiScritti dialoghi;
    ui::ScriptedUi ui;
    ArrayOfItemCod lista;
    principale(lista, "A", "10,00");

    // The script first checks what the dialog proposes for a new code, then fills it in with a
    // code that is already taken.
    dialoghi.codice([](TCodicDialog& d) {
        EXPECT_EQ(d.Prezzo, "0");
        EXPECT_EQ(d.selezione(), 0);
        EXPECT_EQ(d.Valuta, ""); // no settings: lire
        d.Terapia = "A";
        d.Descrizione = "Doppia";
    });
    ui.expect("Errore", "La sigla e' esistente");
    EXPECT_EQ(lista.NuovoCodice({}, kCodiciTipi, kNomiTipi), nullptr);
    EXPECT_EQ(dialoghi.captions.back(), "Nuova Prestazione");

    // One answer cancels, the other confirms without a description. Both give nullptr, and neither
    // shows a box.
    dialoghi.annullaCodice().codice("C", "", "0");
    EXPECT_EQ(lista.NuovoCodice({}, kCodiciTipi, kNomiTipi), nullptr);
    EXPECT_EQ(lista.NuovoCodice({}, kCodiciTipi, kNomiTipi), nullptr);
    EXPECT_EQ(lista.size(), 1u);

    dialoghi.codice([](TCodicDialog& d) {
        // The blanks around the code are cut off before it is stored; otherwise " C " and "C"
        // would count as different codes.
        d.Terapia = " C ";
        d.Descrizione = "Carie";
        d.Prezzo = "45,5";
        d.Valuta = "E";
        // Change(1) picks the second type of the list, which ends up in the record as PR.
        d.Change(1);
    });
    ItemCod* c = lista.NuovoCodice({}, kCodiciTipi, kNomiTipi);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Rec.Terapia, "C");
    EXPECT_EQ(c->Rec.Tipo, "PR");
    EXPECT_EQ(c->Rec.Progressivo, 0);
    EXPECT_EQ(c->Azione(), ItemCod::Nuovo);
    // A new code is appended, so it follows A at index 1.
    EXPECT_EQ(lista[1], c);
}

class NuovoCodiceEuro : public clinora::test::SettingsFixture
{
};

TEST_F(NuovoCodiceEuro, EuroSettingGivesEuroCodes)
{
    writeSettings("[Valuta]\nEuro=1\n");
    startSettings();
    DialoghiScritti dialoghi;
    ui::ScriptedUi ui;
    ArrayOfItemCod lista;
    dialoghi.codice([](TCodicDialog& d) {
        // The proposed currency comes from the setting. The script leaves it alone, so the E in
        // the finished record is the proposed one.
        EXPECT_EQ(d.Valuta, "E");
        d.Terapia = "E1";
        d.Descrizione = "In euro";
    });
    ItemCod* n = lista.NuovoCodice({}, kCodiciTipi, kNomiTipi);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Rec.Valuta, "E");
}

// ---- clipboard ----

TEST(ItemCodClipboard, CopyLeavesDeletedAttachmentsOutAndPasteKeepsProgressives)
{
    DialoghiScritti dialoghi;
    ui::ScriptedUi ui;
    ArrayOfItemCod lista;
    ItemCod* a = principale(lista, "A", "0", {"10,00", "20,00", "30,00"});
    // The middle attachment is deleted, so that the copy has a gap to deal with.
    ASSERT_TRUE(lista.Cancella(a->Allegati()[1].get()));

    ASSERT_TRUE(a->ToClipboard());
    EXPECT_EQ(ui.clipboardText(), "Cod_Level_0");
    const auto blocco = ui.clipboardData(kFormatoCodici);
    ASSERT_TRUE(blocco);
    // One slot for the main code and one for each of the three attachments held. The deleted one
    // keeps its slot, at offset 2, but the slot is left empty.
    ASSERT_EQ(blocco->size(), 4 * kDimensioneSlot);
    EXPECT_TRUE(
        SlotVuoto(std::span<const std::uint8_t>(*blocco).subspan(2 * kDimensioneSlot, kDimensioneSlot)));

    // The paste dialog proposes the code that was copied, and the user answers with a free one.
    // Every pasted record takes the new code.
    dialoghi.incolla("Z");
    ItemCod* z = lista.FromClipboard({}, nullptr);
    ASSERT_TRUE(z);
    EXPECT_EQ(dialoghi.proposte.back(), "A");
    EXPECT_EQ(z->Rec.Terapia, "Z");
    EXPECT_EQ(z->Rec.Descrizione, "Principale A");
    ASSERT_EQ(z->Allegati().size(), 2u);
    EXPECT_EQ(z->Allegati()[0]->Rec.Progressivo, 1);
    // The empty slot is skipped and the progressives are taken over as they are, so they read 1
    // and 3 and are not closed up to 1 and 2.
    EXPECT_EQ(z->Allegati()[1]->Rec.Progressivo, 3);
    EXPECT_EQ(z->Allegati()[1]->Rec.Prezzo, "30,00");
    EXPECT_EQ(z->Allegati()[1]->Rec.Terapia, "Z");
    EXPECT_EQ(z->Azione(), ItemCod::Nuovo);
    EXPECT_EQ(z->Allegati()[0]->Azione(), ItemCod::Nuovo);

    // Under a code that exists, or cancelled: nothing.
    dialoghi.incolla("A").annullaIncolla();
    ui.expect("Errore", "La sigla e' esistente");
    EXPECT_EQ(lista.FromClipboard({}, nullptr), nullptr);
    EXPECT_EQ(lista.FromClipboard({}, nullptr), nullptr);
    EXPECT_EQ(lista.size(), 2u);
}

TEST(ItemCodClipboard, AttachmentPaste)
{
    DialoghiScritti dialoghi;
    ui::ScriptedUi ui;
    ArrayOfItemCod lista;
    ItemCod* a = principale(lista, "A", "0", {"10,00"});
    ItemCod* b = principale(lista, "B", "90,00", {"0", "0"});
    // The text beside the block names the level of the copied node: Cod_Level_0 for a main code,
    // Cod_Level_1 for an attachment.
    ASSERT_TRUE(a->Allegati()[0]->ToClipboard());
    EXPECT_EQ(ui.clipboardText(), "Cod_Level_1");

    EXPECT_EQ(lista.FromClipboard({}, nullptr), nullptr); // nothing selected

    // Onto an attachment of a priced main code: the question; Cancel pastes nothing.
    ui.expect("Avvertenza",
              "Inserendo un allegato con prezzo verra' annullato\nil prezzo principale.\nContinuare",
              ui::Answer::Cancel);
    EXPECT_EQ(lista.FromClipboard({}, b->Allegati()[0].get()), nullptr);
    EXPECT_EQ(b->Rec.Prezzo, "90,00");

    ui.answer(ui::Answer::Ok);
    // The target is itself an attachment, so the new node goes under its main code B. It takes B
    // as its code and 3 as its progressive, after 1 and 2, but brings its price of 10,00 along.
    // That price sets B to 0.
    ItemCod* n = lista.FromClipboard({}, b->Allegati()[0].get());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Padre(), b);
    EXPECT_EQ(n->Rec.Terapia, "B");
    EXPECT_EQ(n->Rec.Progressivo, 3);
    EXPECT_EQ(n->Rec.Prezzo, "10,00");
    EXPECT_EQ(b->Rec.Prezzo, "0");
    EXPECT_EQ(n->Azione(), ItemCod::Nuovo);
}

TEST(ItemCodClipboard, MalformedBlocksAreRefused)
{
    DialoghiScritti dialoghi;
    ui::ScriptedUi ui;
    ArrayOfItemCod lista;
    ItemCod* a = principale(lista, "A", "0", {"10,00"});

    // This block is accepted as it stands. The spoiled copies below change one thing each, so a
    // refusal can be put down to that change.
    std::vector<std::uint8_t> buono(2 * kDimensioneSlot, 0);
    ScriviSlot(rec("A", 0, "Corona", "10,00"), std::span<std::uint8_t>(buono).subspan(0, kDimensioneSlot));
    ScriviSlot(rec("A", 1, "Fase", "5,00"),
               std::span<std::uint8_t>(buono).subspan(kDimensioneSlot, kDimensioneSlot));
    ASSERT_TRUE(LeggiBlocco(buono));

    auto senzaZero = buono; // the description fills its whole room
    // A slot holds the code first, then the description, then the price. With x in every byte of
    // its room the description has no closing zero, and a careless reader would run on into the
    // price.
    std::fill_n(senzaZero.begin() + kSlotTerapia, kSlotDescrizione, std::uint8_t{'x'});
    auto prezzoErrato = buono;
    prezzoErrato[kSlotTerapia + kSlotDescrizione] = 'a';
    auto fuoriOrdine = buono;
    // The third slot repeats progressive 1 after a 1. Progressives have to rise from slot to slot,
    // so an equal one is refused as well.
    fuoriOrdine.resize(3 * kDimensioneSlot);
    ScriviSlot(rec("A", 1, "Doppio", "0"), std::span<std::uint8_t>(fuoriOrdine).subspan(2 * kDimensioneSlot));
    auto nonUtf8 = buono;
    // The byte 0xFF occurs nowhere in UTF-8.
    nonUtf8[0] = 0xFF;
    // An empty slot is allowed for an attachment that was deleted before the copy, but the first
    // slot is the main code and cannot be missing.
    std::vector<std::uint8_t> primoVuoto(2 * kDimensioneSlot, 0);

    struct Caso
    {
        const char* nome;
        std::vector<std::uint8_t> dati;
    } casi[] = {
        {"empty", {}},
        {"not whole slots", std::vector<std::uint8_t>(buono.begin(), buono.end() - 1)},
        {"unterminated text", senzaZero},
        {"letters in the price", prezzoErrato},
        {"progressives out of order", fuoriOrdine},
        {"not UTF-8", nonUtf8},
        {"empty first slot", primoVuoto},
        {"too many slots", std::vector<std::uint8_t>((kMaxSlot + 1) * kDimensioneSlot, 0)},
    };
    for (auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each block is tried twice: on the reader alone and then through a paste, which must show
        // the clipboard error and add nothing.
        EXPECT_FALSE(LeggiBlocco(c.dati));
        ui::ClipboardContent cc;
        cc.text = "Cod_Level_0";
        cc.items.push_back({std::string(kFormatoCodici), c.dati});
        ui.setClipboard(cc);
        ui.expect(boxContaining("Errore", "appunti"));
        EXPECT_EQ(lista.FromClipboard({}, a), nullptr);
    }
    EXPECT_EQ(lista.size(), 1u);
    EXPECT_EQ(a->Allegati().size(), 1u);

    // No block at all: nothing, silently.
    ui::ClipboardContent soloTesto;
    // The text announces a code but there is no block behind it. No box is expected, in contrast
    // to a damaged block.
    soloTesto.text = "Cod_Level_0";
    ui.setClipboard(soloTesto);
    EXPECT_EQ(lista.FromClipboard({}, a), nullptr);
}

TEST(ItemCodClipboard, LongTextsSurviveTheBlock)
{
    // The description has 60 characters but takes 63 bytes: 30 for the a, 2 for è, 3 for €, 28 for
    // the z. The five accented capitals of the code take 10. Room counted in characters would cut
    // these texts short.
    const TCodiciRec r =
        rec("ÀÈÌÒÙ", 0, std::string(30, 'a') + std::string("è€") + std::string(28, 'z'), "1234,56");
    std::vector<std::uint8_t> b(kDimensioneSlot, 0);
    ScriviSlot(r, b);
    const auto letto = LeggiBlocco(b);
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->principale, r);
}

// ---- percentage ----

TEST(ItemCodPercentuale, PricesChangeByTheTable)
{
    // The percentage is applied first, then the price is rounded to its currency, and after that a
    // step other than 0 rounds it up in euro. For 101,82 at 10% with step 2: 112,002, then 112,00,
    // then 115,00. For 12345 lire the raw 13579,5 becomes 13580 and the step has no effect.
    struct Caso
    {
        const char* prezzo;
        const char* valuta;
        int percentuale;
        int passo;
        const char* atteso;
    } casi[] = {
        {"100,00", "E", 10, 0, "110,00"},
        {"100,00", "E", 10, 2, "110,00"}, // 110 lies on a multiple of 5: it stays
        {"101,82", "E", 10, 2, "115,00"}, // 112,00 rounds up to 115,00
        {"99,99", "E", 10, 1, "110,00"},  // 109,989 -> 109,99 -> 110
        {"100,00", "E", -10, 0, "90,00"},
        {"100,00", "E", 10, 4, "150,00"},
        {"100000", "", 10, 2, "110000"}, // lire: no step rounding
        {"12345", "", 10, 3, "13580"},   // lire are whole
        {"0", "E", 10, 2, "0"},          // no price: untouched
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.prezzo) + " " + c.valuta + " " + std::to_string(c.percentuale) +
                     "% step " + std::to_string(c.passo));
        ArrayOfItemCod lista;
        ItemCod* p = principale(lista, "A", c.prezzo, {}, c.valuta);
        lista.ApplicaPercentuale(c.percentuale, c.passo);
        EXPECT_EQ(p->Rec.Prezzo, c.atteso);
        // A price of 0 stays 0 and the node stays Salvato, so a percentage change does not mark
        // codes without a price for saving.
        EXPECT_EQ(p->Azione(), std::string(c.prezzo) == "0" ? ItemCod::Salvato : ItemCod::Modificato);
    }
}

TEST(ItemCodPercentuale, DialogDrivesTheChange)
{
    DialoghiScritti dialoghi;
    ui::ScriptedUi ui;
    ArrayOfItemCod lista;
    ItemCod* a = principale(lista, "A", "0", {"10,00", "20,00"});
    ItemCod* b = principale(lista, "B", "50,00");

    // Three answers in a row: a cancelled dialog, a percentage of 0 and an empty one. Each means
    // no change, even where a rounding step was chosen.
    dialoghi.annullaPercentuale().percentuale("0", 2).percentuale("", 0);
    EXPECT_FALSE(lista.Percentuale({}));
    EXPECT_FALSE(lista.Percentuale({}));
    EXPECT_FALSE(lista.Percentuale({}));
    EXPECT_EQ(b->Rec.Prezzo, "50,00");
    EXPECT_EQ(b->Azione(), ItemCod::Salvato);

    // A negative percentage lowers the prices. Attachments are changed as well as main codes: 10
    // becomes 8, 20 becomes 16 and 50 becomes 40.
    dialoghi.percentuale("-20", 0);
    EXPECT_TRUE(lista.Percentuale({}));
    EXPECT_EQ(a->Rec.Prezzo, "0");
    EXPECT_EQ(a->Allegati()[0]->Rec.Prezzo, "8,00");
    EXPECT_EQ(a->Allegati()[1]->Rec.Prezzo, "16,00");
    EXPECT_EQ(b->Rec.Prezzo, "40,00");
}

// ---- texts ----

TEST(ItemCodTesti, DisplayAndPrintLines)
{
    ArrayOfItemCod lista;
    ItemCod* a = principale(lista, "A", "0", {"30,00", "20,00", "10,00"});
    // The deleted attachment is left out of the sum, which is therefore 30 + 20 = 50.
    ASSERT_TRUE(lista.Cancella(a->Allegati()[2].get()));
    ItemCod* b = principale(lista, "B", "1234,50");

    const std::string descrA = "Principale A";
    // The code takes 6 columns, the description 57 and the price 10. A main code without a price
    // of its own shows the sum of its attachments in brackets; the closing bracket goes one column
    // further, so the digits still line up with those of B.
    EXPECT_EQ(a->TestoVisualizzato(),
              "A     " + descrA + std::string(57 - descrA.size(), ' ') + "    (50,00)" + "  E");
    EXPECT_EQ(b->TestoVisualizzato(), "B     Principale B" + std::string(45, ' ') + "  1.234,50" + "  E");
    EXPECT_EQ(a->Allegati()[0]->TestoVisualizzato(), "Allegato 1" + std::string(51, ' ') + "     30,00  E");
    std::ostringstream os;
    os << *b;
    EXPECT_EQ(os.str(), b->TestoVisualizzato());

    std::vector<std::string> righe;
    // The printed lines separate their columns with tabs, and an attachment has a single blank
    // where a main code has its code.
    lista.Componi(righe);
    const std::vector<std::string> attese = {
        "A\tPrincipale A\t(50,00)\tE", " \tAllegato 1\t30,00\tE", " \tAllegato 2\t20,00\tE",
        " \tAllegato 3\t10,00\tE", // every node held is listed, deleted or not
        "B\tPrincipale B\t1.234,50\tE"};
    EXPECT_EQ(righe, attese);

    // An attachment without price shows its description only.
    ArrayOfItemCod l2;
    // Attachment prices of 0 are left blank in both forms, and the currency is left out with them.
    ItemCod* c = principale(l2, "C", "80,00", {"0"});
    EXPECT_EQ(c->Allegati()[0]->ComponiLineaStampa(), "Allegato 1");
    EXPECT_EQ(c->Allegati()[0]->TestoVisualizzato(), "Allegato 1" + std::string(51, ' '));
}

} // namespace
