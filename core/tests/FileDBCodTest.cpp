// The price-list file on a temporary data folder: the standard list, opening by a folder's name, the
// load and save of the code tree (nothing written before the save, all of a save or none of it), the
// record operations, creating and copying lists and the conversion to euro.
#include "core/FileDBCod.h"

#include "core/tests/CodiciFixture.h"
#include "dbkit/CreaTabelle.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SettingsFixture.h"
#include "tests/support/TestSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace clinora;
using namespace clinora::core;
using core::test::DialoghiScritti;
using core::test::kCodiciTipi;
using core::test::kNomiTipi;
using core::test::rec;

namespace {

namespace fs = std::filesystem;

class FileCodici : public clinora::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        session_ = clinora::test::startTestSession(root_ / "lock", root_ / "lock");
        ASSERT_TRUE(session_);
        handle_ = session_.get();
    }
    void TearDown() override
    {
        file_.reset();
        clinora::test::stopTestSession(session_);
        SettingsFixture::TearDown();
    }

    // A settings file naming `standard` as the standard list, and the object over it.
    TFileDBCod& avvia(const std::string& standard = "STANDARD.db")
    {
        writeSettings("[Codici]\nFile=" + standard + "\n");
        startSettings();
        file_ = std::make_unique<TFileDBCod>(&handle_);
        file_->Tipi = &tipi_;
        return *file_;
    }
    std::string lista(const std::string& nome) const { return (studio() / "codici" / nome).string(); }
    void crea(const std::string& percorso)
    {
        fs::create_directories(fs::path(percorso).parent_path());
        ASSERT_TRUE(dbkit::CreaCodici(percorso, session_.get()));
    }
    // Appends rows behind the list's back, as another workstation would.
    void scrivi(const std::string& percorso, const std::vector<TCodiciRec>& righe, bool tipoVuoto = false)
    {
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(session_->openTable(percorso, &c), 0);
        engine::Record r = c->makeRecord();
        for (const auto& x : righe) {
            ASSERT_EQ(c->init(&r), engine::rc::Ok);
            ASSERT_EQ(r.putString(1, x.Terapia), engine::rc::Ok);
            ASSERT_EQ(r.putInt(2, x.Progressivo), engine::rc::Ok);
            ASSERT_EQ(r.putString(3, x.Descrizione), engine::rc::Ok);
            ASSERT_EQ(r.putString(4, x.Prezzo), engine::rc::Ok);
            ASSERT_EQ(r.putString(5, x.Tempo), engine::rc::Ok);
            if (!tipoVuoto) {
                ASSERT_EQ(r.putString(6, x.Tipo), engine::rc::Ok);
            }
            ASSERT_EQ(r.putBool(7, x.Convenzione != 0), engine::rc::Ok);
            if (!x.Valuta.empty()) {
                ASSERT_EQ(r.putString(8, x.Valuta), engine::rc::Ok);
            }
            ASSERT_EQ(c->append(r), 0) << engine::lastError().text;
        }
    }
    // Changes (or, with `cambia` null, deletes) the row of `chiave` behind the list's back, as another
    // workstation would.
    void altrove(const std::string& percorso, const ChiaveCodice& chiave,
                 const std::function<void(engine::Record&)>& cambia)
    {
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(session_->openTable(percorso, &c), 0);
        engine::Record r = c->makeRecord();
        ASSERT_EQ(r.putString(1, chiave.Terapia), engine::rc::Ok);
        ASSERT_EQ(r.putInt(2, chiave.Progressivo), engine::rc::Ok);
        ASSERT_EQ(c->setToKey(engine::KeySearch::Exact, 2, r), 0);
        ASSERT_EQ(c->next(&r), 0);
        if (!cambia) {
            ASSERT_EQ(c->remove(), 0);
            return;
        }
        cambia(r);
        ASSERT_EQ(c->modify(r), 0);
    }
    // Every row of a list as code/progressive/description/price/currency/kind.
    std::vector<std::string> righe(const std::string& percorso)
    {
        std::vector<std::string> out;
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(session_->openTable(percorso, &c), 0);
        if (!c) return out;
        engine::Record r = c->makeRecord();
        while (c->next(&r) == 0) {
            std::string t, d, v, k;
            std::int32_t p = 0;
            double prezzo = 0;
            EXPECT_EQ(r.getString(1, &t), engine::rc::Ok);
            EXPECT_EQ(r.getInt(2, &p), engine::rc::Ok);
            EXPECT_EQ(r.getString(3, &d), engine::rc::Ok);
            EXPECT_EQ(r.getDouble(4, &prezzo), engine::rc::Ok);
            EXPECT_EQ(r.getString(8, &v), engine::rc::Ok);
            EXPECT_EQ(r.getString(6, &k), engine::rc::Ok);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2f", prezzo);
            out.push_back(t + "/" + std::to_string(p) + "/" + d + "/" + buf + "/" + v + "/" + k);
        }
        return out;
    }
    // The tree as code/progressive/description/price lines, with the pending action.
    static std::vector<std::string> albero(const ArrayOfItemCod& codici)
    {
        std::vector<std::string> out;
        for (const auto& p : codici.Codici()) {
            auto riga = [](const ItemCod& n) {
                return n.Rec.Terapia + "/" + std::to_string(n.Rec.Progressivo) + "/" + n.Rec.Descrizione +
                       "/" + n.Rec.Prezzo + "/" + std::to_string(n.Azione());
            };
            out.push_back(riga(*p));
            for (const auto& a : p->Allegati())
                out.push_back(" " + riga(*a));
        }
        return out;
    }

    std::unique_ptr<engine::Session> session_;
    engine::Session* handle_ = nullptr;
    std::vector<std::string> tipi_ = kCodiciTipi;
    std::unique_ptr<TFileDBCod> file_;
};

TEST(FileDBCodPercorsi, BareNameGoesToTheCodiciFolder)
{
    EXPECT_EQ(TFileDBCod::PercorsoInCodici("C:\\Dati", "X.db"), "C:\\Dati\\codici\\X.db");
    EXPECT_EQ(TFileDBCod::PercorsoInCodici("C:\\Dati\\", "X.db"), "C:\\Dati\\codici\\X.db");
}

TEST_F(FileCodici, StandardListTakesCodesSavesAndReopensTheSameTree)
{
    const std::string standard = lista("STANDARD.db");
    crea(standard);
    scrivi(standard, {rec("A", 0, "Corona", "0"), rec("A", 1, "Fase 1", "30,00"),
                      rec("A", 2, "Fase 2", "20,00"), rec("B", 0, "Otturazione", "80,00")});
    TFileDBCod& f = avvia();
    EXPECT_TRUE(f.ApriStandard());
    ASSERT_TRUE(f.Aperto());
    EXPECT_EQ(f.FileStandard(), TFileDBCod::PercorsoInCodici(studio().string(), "STANDARD.db"));
    EXPECT_EQ(f.FileCorrente(), f.FileStandard());
    EXPECT_EQ(f.CartellaBase(), studio().string());
    EXPECT_EQ(albero(f.Codici), (std::vector<std::string>{"A/0/Corona/0,00/4", " A/1/Fase 1/30,00/4",
                                                          " A/2/Fase 2/20,00/4", "B/0/Otturazione/80,00/4"}));

    DialoghiScritti dialoghi;
    ui::ScriptedUi ui;
    dialoghi.codice("C", "Estrazione", "55,00").codice("", "Sutura", "0").codice("", "Fase 3", "10,00");
    ItemCod* c = f.Codici.NuovoCodice({}, kCodiciTipi, kNomiTipi);
    ASSERT_TRUE(c);
    c->Rec.Valuta = "E";
    ASSERT_TRUE(c->Aggiungi({}, kCodiciTipi, kNomiTipi));
    ASSERT_TRUE(f.Codici[0]->Aggiungi({}, kCodiciTipi, kNomiTipi));
    // Nothing reaches the table before the save.
    EXPECT_EQ(righe(standard).size(), 4u);

    ASSERT_TRUE(f.Codici.SalvaItem(f));
    EXPECT_FALSE(f.Codici.Modificato());
    const auto salvato = albero(f.Codici);
    EXPECT_EQ(salvato,
              (std::vector<std::string>{"A/0/Corona/0,00/4", " A/1/Fase 1/30,00/4", " A/2/Fase 2/20,00/4",
                                        " A/3/Fase 3/10,00/4", "B/0/Otturazione/80,00/4",
                                        "C/0/Estrazione/55,00/4", " C/1/Sutura/0/4"}));

    ASSERT_FALSE(f.ApriFileDBCod(std::nullopt)); // closes
    EXPECT_FALSE(f.Aperto());
    EXPECT_EQ(f.Codici.size(), 0u);
    ASSERT_TRUE(f.ApriFileDBCod(std::optional<std::string>(standard)));
    auto riaperto = albero(f.Codici);
    EXPECT_EQ(riaperto[6], " C/1/Sutura/0,00/4"); // read back in the record's currency
    riaperto[6] = " C/1/Sutura/0/4";
    EXPECT_EQ(riaperto, salvato);
}

TEST_F(FileCodici, NoSaveLeavesTheTableAsItWas)
{
    const std::string standard = lista("STANDARD.db");
    crea(standard);
    scrivi(standard, {rec("A", 0, "Corona", "100,00"), rec("B", 0, "Ponte", "200,00")});
    TFileDBCod& f = avvia();
    ASSERT_TRUE(f.ApriStandard());
    const auto prima = righe(standard);

    DialoghiScritti dialoghi;
    ui::ScriptedUi ui;
    bool cambiato = false;
    dialoghi.codice("Z", "Corona rinominata", "110,00");
    ASSERT_TRUE(f.Codici[0]->Modifica({}, cambiato, f, kCodiciTipi, kNomiTipi));
    ASSERT_TRUE(f.Codici.Cancella(f.Codici[1]));
    EXPECT_TRUE(cambiato);
    EXPECT_EQ(righe(standard), prima);

    // Reloading (the "No" to the save question) drops the changes; the table never saw them.
    ASSERT_TRUE(f.Codici.CaricaItem(f, f.TipoPredefinito()));
    EXPECT_EQ(albero(f.Codici), (std::vector<std::string>{"A/0/Corona/100,00/4", "B/0/Ponte/200,00/4"}));
    EXPECT_EQ(righe(standard), prima);
}

TEST_F(FileCodici, RenamesAndDeletionsReachTheTableAtTheSave)
{
    const std::string standard = lista("STANDARD.db");
    crea(standard);
    scrivi(standard, {rec("A", 0, "Corona", "100,00"), rec("B", 0, "Ponte", "0"),
                      rec("B", 1, "Fase", "50,00"), rec("C", 0, "Faccetta", "70,00")});
    TFileDBCod& f = avvia();
    ASSERT_TRUE(f.ApriStandard());
    DialoghiScritti dialoghi;
    ui::ScriptedUi ui;
    bool cambiato = false;

    // C is deleted, then A takes the code C: the old row goes before the new one is written.
    ASSERT_TRUE(f.Codici.Cancella(f.Codici[2]));
    dialoghi.codice("C", "Corona nuova", "120,00");
    ASSERT_TRUE(f.Codici[0]->Modifica({}, cambiato, f, kCodiciTipi, kNomiTipi));
    // A never-saved code renamed before the save is written under its last code.
    dialoghi.codice("N", "Nuovo", "5,00").codice("M", "Nuovo rinominato", "6,00");
    ItemCod* n = f.Codici.NuovoCodice({}, kCodiciTipi, kNomiTipi);
    ASSERT_TRUE(n);
    n->Rec.Valuta = "E";
    ASSERT_TRUE(n->Modifica({}, cambiato, f, kCodiciTipi, kNomiTipi));
    // The saved attachment of B goes.
    ASSERT_TRUE(f.Codici.Cancella(f.Codici[1]->Allegati()[0].get()));

    ASSERT_TRUE(f.Codici.SalvaItem(f));
    EXPECT_EQ(righe(standard),
              (std::vector<std::string>{"B/0/Ponte/0.00/E/CO", "C/0/Corona nuova/120.00/E/CO",
                                        "M/0/Nuovo rinominato/6.00/E/CO"}));
    EXPECT_EQ(albero(f.Codici), (std::vector<std::string>{"C/0/Corona nuova/120,00/4", "B/0/Ponte/0,00/4",
                                                          "M/0/Nuovo rinominato/6,00/4"}));
    // A saved node is found again under its new key.
    EXPECT_TRUE(f.Posiziona(ChiaveCodice{"C", 0}));
    EXPECT_FALSE(f.Posiziona(ChiaveCodice{"A", 0}));
}

TEST_F(FileCodici, FailedSaveWritesNothingAndKeepsEveryChange)
{
    const std::string standard = lista("STANDARD.db");
    crea(standard);
    scrivi(standard, {rec("A", 0, "Corona", "100,00"), rec("B", 0, "Ponte", "200,00")});
    TFileDBCod& f = avvia();
    ASSERT_TRUE(f.ApriStandard());
    {
        DialoghiScritti dialoghi;
        ui::ScriptedUi ui;
        dialoghi.codice("X", "Nuovo", "10");
        ASSERT_TRUE(f.Codici.NuovoCodice({}, kCodiciTipi, kNomiTipi));
    }
    ASSERT_TRUE(f.Codici.Cancella(f.Codici[0]));
    // Another workstation writes X meanwhile: the append of X fails.
    scrivi(standard, {rec("X", 0, "Altrui", "1")});
    const auto prima = righe(standard);
    const auto alberoPrima = albero(f.Codici);

    clinora::test::RecordingUi ui; // engine failures show a number of boxes not pinned down here
    EXPECT_FALSE(f.Codici.SalvaItem(f));
    EXPECT_TRUE(ui.hasText("Il listino non è stato salvato"));
    EXPECT_EQ(righe(standard), prima); // the deletion of A was rolled back with the rest
    EXPECT_EQ(albero(f.Codici), alberoPrima);
    EXPECT_TRUE(f.Codici.Modificato());
}

TEST_F(FileCodici, ARowAnotherWorkstationDeletedFailsTheSaveAndIsNotWrittenBackUnasked)
{
    const std::string standard = lista("STANDARD.db");
    crea(standard);
    scrivi(standard, {rec("A", 0, "Corona", "100,00"), rec("B", 0, "Ponte", "200,00")});
    TFileDBCod& f = avvia();
    ASSERT_TRUE(f.ApriStandard());
    f.Codici[0]->Rec.Descrizione = "Corona in ceramica";
    f.Codici[0]->SetAzione(ItemCod::Modificato);
    f.Codici[1]->Rec.Prezzo = "210,00";
    f.Codici[1]->SetAzione(ItemCod::Modificato);
    altrove(standard, {"A", 0}, nullptr);
    const auto prima = righe(standard);

    clinora::test::RecordingUi ui;
    EXPECT_FALSE(f.Codici.SalvaItem(f));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.hasText("Il listino non è stato salvato"));
    EXPECT_TRUE(ui.hasText("La sigla A è stata eliminata da un'altra postazione"));
    EXPECT_EQ(righe(standard), prima); // nothing written, B's change neither
    EXPECT_EQ(albero(f.Codici),
              (std::vector<std::string>{"A/0/Corona in ceramica/100,00/0", "B/0/Ponte/210,00/0"}));

    // Told, the user saves again: the code is written as a new record.
    ASSERT_TRUE(f.Codici.SalvaItem(f));
    EXPECT_EQ(righe(standard),
              (std::vector<std::string>{"A/0/Corona in ceramica/100.00/E/CO", "B/0/Ponte/210.00/E/CO"}));
}

TEST_F(FileCodici, ARowAnotherWorkstationChangedIsTakenIntoTheNodeNotOverwritten)
{
    const std::string standard = lista("STANDARD.db");
    crea(standard);
    scrivi(standard, {rec("A", 0, "Corona", "100,00"), rec("A", 1, "Fase", "10,00")});
    TFileDBCod& f = avvia();
    ASSERT_TRUE(f.ApriStandard());
    // This user changes the price of A and the time of its attachment; the other workstation the
    // description of A and the price of the attachment, which this user changed as well.
    f.Codici[0]->Rec.Prezzo = "120,00";
    f.Codici[0]->SetAzione(ItemCod::Modificato);
    ItemCod& fase = *f.Codici[0]->Allegati()[0];
    fase.Rec.Tempo = "30";
    fase.Rec.Prezzo = "15,00";
    altrove(standard, {"A", 0},
            [](engine::Record& r) { EXPECT_EQ(r.putString(3, "Corona in zirconia"), engine::rc::Ok); });
    altrove(standard, {"A", 1}, [](engine::Record& r) { EXPECT_EQ(r.putDouble(4, 12.0), engine::rc::Ok); });
    const auto prima = righe(standard);

    clinora::test::RecordingUi ui;
    EXPECT_FALSE(f.Codici.SalvaItem(f));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.hasText("La sigla A è stata modificata da un'altra postazione"));
    EXPECT_TRUE(ui.hasText("La sigla A, allegato 1 è stata modificata da un'altra postazione"));
    EXPECT_EQ(righe(standard), prima);
    // The other workstation's changes are in the nodes; where both changed a field, its value stands.
    EXPECT_EQ(albero(f.Codici),
              (std::vector<std::string>{"A/0/Corona in zirconia/120,00/0", " A/1/Fase/12,00/0"}));
    EXPECT_EQ(fase.Rec.Tempo, "30");

    ASSERT_TRUE(f.Codici.SalvaItem(f));
    EXPECT_EQ(righe(standard),
              (std::vector<std::string>{"A/0/Corona in zirconia/120.00/E/CO", "A/1/Fase/12.00/E/CO"}));
}

TEST_F(FileCodici, OpeningByName)
{
    const std::string standard = lista("STANDARD.db");
    const std::string altro = lista("ALTRO.db");
    crea(standard);
    crea(altro);
    scrivi(altro, {rec("Q", 0, "Altro listino", "1")});
    TFileDBCod& f = avvia();
    ASSERT_TRUE(f.ApriStandard());

    // The standard list open: an empty name reloads nothing (a pending code stays).
    {
        DialoghiScritti dialoghi;
        ui::ScriptedUi ui;
        dialoghi.codice("P", "In sospeso", "0");
        ASSERT_TRUE(f.Codici.NuovoCodice({}, kCodiciTipi, kNomiTipi));
    }
    std::string nome;
    EXPECT_TRUE(f.ApriFileDBCod(nome, false));
    EXPECT_EQ(f.Codici.size(), 1u);

    // A bare name opens in the codici folder and becomes the full path; the same name again reloads nothing.
    nome = "ALTRO.db";
    ASSERT_TRUE(f.ApriFileDBCod(nome, false));
    EXPECT_EQ(nome, studio().string() + "\\codici\\ALTRO.db");
    EXPECT_EQ(f.FileCorrente(), nome);
    ASSERT_EQ(f.Codici.size(), 1u);
    EXPECT_EQ(f.Codici[0]->Rec.Terapia, "Q");
    f.Codici[0]->Rec.Descrizione = "segno";
    EXPECT_TRUE(f.ApriFileDBCod(nome, true));
    EXPECT_EQ(f.Codici[0]->Rec.Descrizione, "segno");

    // Another list open: the empty name goes back to the standard list.
    std::string vuoto;
    EXPECT_TRUE(f.ApriFileDBCod(vuoto, false));
    EXPECT_EQ(f.FileCorrente(), f.FileStandard());
    EXPECT_EQ(f.Codici.size(), 0u);

    // A missing list: the box, and the open one stays.
    {
        ui::ScriptedUi ui;
        const std::string manca = studio().string() + "\\codici\\MANCA.db";
        ui.expect(ui::BoxExpectation{ui::Answer::Ok, "File non trovato",
                                     "Impossibile aprire il file " + manca, std::nullopt,
                                     ui::Icon::Information, std::nullopt});
        std::string m = "MANCA.db";
        EXPECT_FALSE(f.ApriFileDBCod(m, false));
        EXPECT_TRUE(f.Aperto());
        EXPECT_EQ(f.FileCorrente(), f.FileStandard());
        ASSERT_EQ(ui.boxes().size(), 1u);
        EXPECT_TRUE(ui.boxes()[0].beep);

        // A name that leaves the folder is refused.
        for (std::string cattivo : {"../ALTRO.db", "sub\\ALTRO.db", "..", "a/b.db"}) {
            SCOPED_TRACE(cattivo);
            ui.expect(ui::BoxExpectation{ui::Answer::Ok, "Errore", std::nullopt, "non è valido", std::nullopt,
                                         std::nullopt});
            EXPECT_FALSE(f.ApriFileDBCod(cattivo, false));
            EXPECT_EQ(f.FileCorrente(), f.FileStandard());
        }
    }
}

TEST_F(FileCodici, StandardListNotOpenedWithoutSettingOrFile)
{
    // No setting: nothing, silently.
    TFileDBCod& f = avvia("");
    EXPECT_FALSE(f.ApriStandard());
    EXPECT_FALSE(f.Aperto());
    // A setting naming a file that is not there: nothing, silently.
    TFileDBCod& g = avvia("NONCE.db");
    EXPECT_FALSE(g.ApriStandard());
    EXPECT_EQ(g.FileStandard(), TFileDBCod::PercorsoInCodici(studio().string(), "NONCE.db"));
    // No database: nothing.
    handle_ = nullptr;
    EXPECT_FALSE(g.ApriStandard());
}

TEST_F(FileCodici, LoadingGroupsRecordsAndFillsBlankKinds)
{
    const std::string standard = lista("STANDARD.db");
    crea(standard);
    scrivi(standard,
           {rec("A", 0, "a", "0", ""), rec("A", 1, "a1", "1000", ""), rec("A", 2, "a2", "2000", ""),
            rec("B", 0, "b", "3,5", "E")},
           true);
    tipi_ = {"PR", "CO"};
    TFileDBCod& f = avvia();
    ASSERT_TRUE(f.ApriStandard());
    ASSERT_EQ(f.Codici.size(), 2u);
    EXPECT_EQ(f.Codici[0]->Allegati().size(), 2u);
    EXPECT_EQ(f.Codici[1]->Allegati().size(), 0u);
    EXPECT_EQ(f.Codici[0]->Allegati()[1]->Rec.Prezzo, "2000");
    EXPECT_EQ(f.Codici[1]->Rec.Prezzo, "3,50");
    EXPECT_EQ(f.Codici[1]->Rec.Tipo, "PR");
    EXPECT_EQ(f.Codici[0]->Allegati()[0]->Padre(), f.Codici[0]);

    // Posiziona on a key that is not there changes nothing.
    EXPECT_FALSE(f.Posiziona(ChiaveCodice{"A", 7}));
    EXPECT_TRUE(f.Posiziona(ChiaveCodice{"A", 2}));
    EXPECT_EQ(righe(standard).size(), 4u);
}

TEST_F(FileCodici, NewAndSaveAsRefuseTheOpenList)
{
    const std::string standard = lista("STANDARD.db");
    crea(standard);
    scrivi(standard, {rec("A", 0, "Corona", "100,00")});
    TFileDBCod& f = avvia();
    ASSERT_TRUE(f.ApriStandard());
    ui::ScriptedUi ui;

    ui.queueSaveFile(standard);
    ui.expect(
        ui::BoxExpectation{ui::Answer::Ok, "Errore", std::nullopt, "aperto", std::nullopt, std::nullopt});
    EXPECT_FALSE(f.Nuovo());
    ui.queueSaveFile(standard);
    ui.expect(
        ui::BoxExpectation{ui::Answer::Ok, "Errore", std::nullopt, "aperto", std::nullopt, std::nullopt});
    EXPECT_FALSE(f.SaveAs());
    EXPECT_EQ(righe(standard).size(), 1u);
    EXPECT_TRUE(f.Aperto());
    EXPECT_EQ(ui.saveFileRequests()[0].caption, "New");
    EXPECT_EQ(ui.saveFileRequests()[0].folder, fs::path(studio() / "codici"));
    EXPECT_EQ(ui.saveFileRequests()[1].fileName, "STANDARD.db");
    ASSERT_EQ(ui.saveFileRequests()[0].filters.size(), 1u);
    EXPECT_EQ(ui.saveFileRequests()[0].filters[0].description, "File Codici");

    // SaveAs copies and opens the copy.
    const std::string copia = lista("COPIA.db");
    ui.queueSaveFile(copia);
    ASSERT_TRUE(f.SaveAs());
    EXPECT_EQ(f.FileCorrente(), copia);
    EXPECT_EQ(righe(copia), righe(standard));
    ASSERT_EQ(f.Codici.size(), 1u);

    // Nuovo creates an empty list (the extension added) and opens it.
    ui.queueSaveFile(studio() / "codici" / "VUOTO");
    ASSERT_TRUE(f.Nuovo());
    EXPECT_EQ(f.FileCorrente(), lista("VUOTO.db"));
    EXPECT_EQ(f.Codici.size(), 0u);
    EXPECT_TRUE(righe(lista("VUOTO.db")).empty());

    // Cancelled dialogs change nothing.
    ui.queueCancel(ui::Dialog::SaveFile).queueCancel(ui::Dialog::SaveFile).queueCancel(ui::Dialog::OpenFile);
    EXPECT_FALSE(f.Nuovo());
    EXPECT_FALSE(f.SaveAs());
    EXPECT_FALSE(f.Apri());
    EXPECT_EQ(f.FileCorrente(), lista("VUOTO.db"));

    // Apri opens the chosen list.
    ui.queueOpenFile(copia);
    EXPECT_TRUE(f.Apri());
    EXPECT_EQ(f.FileCorrente(), copia);
}

TEST_F(FileCodici, ConversionToEuro)
{
    const std::string standard = lista("STANDARD.db");
    crea(standard);
    scrivi(standard, {rec("A", 0, "In euro", "50,00", "E"), rec("B", 0, "In lire", "193627", "")}, true);
    tipi_ = {"PR"};
    TFileDBCod& f = avvia();
    ASSERT_TRUE(f.ApriStandard());
    ASSERT_TRUE(f.Conv2Euro());
    EXPECT_EQ(righe(standard), (std::vector<std::string>{"A/0/In euro/50.00/E/", "B/0/In lire/100.00/E/PR"}));
    ASSERT_TRUE(f.Codici.CaricaItem(f, f.TipoPredefinito()));
    EXPECT_EQ(f.Codici[1]->Rec.Prezzo, "100,00");
    EXPECT_EQ(f.Codici[1]->Rec.Valuta, "E");
}

TEST_F(FileCodici, ImpostaRunsTheRegisteredDialog)
{
    TFileDBCod& f = avvia();
    EXPECT_FALSE(f.Imposta()); // no dialog registered
    int chiamate = 0;
    const ui::ScopedDialog<RichiestaImpostaCodici> finto([&](RichiestaImpostaCodici& r) {
        ++chiamate;
        EXPECT_EQ(&r.codici, &f);
        return false; // cancelled
    });
    EXPECT_FALSE(f.Imposta());
    EXPECT_EQ(chiamate, 1);
}

} // namespace
