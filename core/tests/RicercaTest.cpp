// The searches over the open archives: index runs by surname and name prefix in any letter case, the
// substring search by pieces of surname, name and tax code (with quotes and wildcards typed by the user
// taken literally), archives without the search indexes, the badge across archives, the existence
// checks and the walks over the registry clones.
#include "core/Ricerca.h"
#include "core/RicercaDialog.h"
#include "core/views/RicercaDialogView.h"
#include "platform/ui/scripted/ScriptedUi.h"

#include "core/tests/ArchivioFixture.h"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <tuple>

namespace clinora::core::test {
namespace {

using engine::Value;

class RicercaTest : public ArchivioFixture
{
protected:
    struct Persona
    {
        std::string cognome, nome, cf;
        std::int64_t codice;
        std::string badge;
    };

    static void metti(engine::Cursor& an, const std::vector<Persona>& persone)
    {
        for (const Persona& p : persone) {
            std::vector<std::pair<int, Value>> campi{{1, p.cognome}, {3, p.codice}};
            if (!p.nome.empty()) campi.push_back({2, p.nome});
            if (!p.cf.empty()) campi.push_back({11, p.cf});
            if (!p.badge.empty()) campi.push_back({47, p.badge});
            riga(an, campi);
        }
    }

    // Every hit of one search, as "surname name code".
    std::vector<std::string> cerca(TRicerca& r, short n, std::string cognome, std::string nome, int sql,
                                   std::string cf = {})
    {
        TRicercaStruct rs;
        rs.Cognome = std::move(cognome);
        rs.Nome = std::move(nome);
        rs.CF = std::move(cf);
        std::vector<std::string> out;
        for (bool ok = r.StartRicerca(n, rs, sql); ok; ok = r.ContinuaRicerca(n, rs, sql)) {
            const std::size_t t1 = rs.Riga.find('\t'), t2 = rs.Riga.find('\t', t1 + 1);
            out.push_back(rs.Riga.substr(0, t1) + " " + rs.Riga.substr(t1 + 1, t2 - t1 - 1) + " " +
                          std::to_string(rs.Codice));
        }
        r.CloseSQLRic();
        return out;
    }

    void SetUp() override
    {
        ArchivioFixture::SetUp();
        creaEApri("PRIMO");
        metti(*a(0).CursoreAn, {{"BIANCHI", "LUCIA", "BNCLCU70A41H501X", 1, ""},
                                {"ROSSI", "ANNA", "RSSNNA80A41H501Y", 2, ""},
                                {"ROSSI", "MARIO", "RSSMRA75C12F205Z", 3, "CARD-9"},
                                {"RUSSO", "LUCA", "RSSLCU60B01L219W", 4, ""},
                                {"VERDI", "", "", 5, "CARD-7"},
                                {"rossi", "Mario", "", 6, ""},
                                {"FORNITORE SRL", "", "", -1, ""}});
    }
};

TEST_F(RicercaTest, IndexSearchDeliversTheRunOfRowsThatAgreeWithThePrefixes)
{
    TRicerca r(*fileDB_);
    // Rows stored in any case agree with a criterion in any case; rows that differ only by case follow
    // each other, by code.
    const std::vector<std::tuple<std::string, std::string, std::vector<std::string>>> casi = {
        // the three ROSSI rows, then RUSSO ends the run
        {"ROS", "", {"ROSSI ANNA 2", "ROSSI MARIO 3", "rossi Mario 6"}},
        // an exact surname and name first; RUSSO does not continue it
        {"ROSSI", "MARIO", {"ROSSI MARIO 3", "rossi Mario 6"}},
        {"ROSSI", "M", {"ROSSI MARIO 3", "rossi Mario 6"}},
        {"RUSSO", "X", {}},
        {"ZETA", "", {}},
        // an exact surname with a blank name is found by its blank name
        {"VERDI", "", {"VERDI  5"}},
    };
    for (const auto& [cognome, nome, attesi] : casi)
        EXPECT_EQ(cerca(r, 0, cognome, nome, 0), attesi) << cognome << "/" << nome;

    // Empty criteria agree with every row: the whole registry in index order.
    EXPECT_EQ(cerca(r, 0, "", "", 0).size(), 7u);

    // The same search object keeps its walk: a row written since is found by the next search.
    metti(*a(0).CursoreAn, {{"ROSSETTI", "ADA", "", 7, ""}});
    EXPECT_EQ(cerca(r, 0, "ROS", "", 0),
              (std::vector<std::string>{"ROSSETTI ADA 7", "ROSSI ANNA 2", "ROSSI MARIO 3", "rossi Mario 6"}));
}

TEST_F(RicercaTest, ACriterionInAnyCaseFindsWhatItsUpperCaseFinds)
{
    metti(*a(0).CursoreAn, {{"Greco", "Anna", "", 8, ""},
                            {"GRECO", "PIETRO", "", 9, ""},
                            {"D'Àngelo", "Èlia", "", 10, ""},
                            {"DE LUCA", "ÈLIA", "", 11, ""}});
    TRicerca r(*fileDB_);
    const std::vector<std::pair<std::vector<std::pair<std::string, std::string>>, std::vector<std::string>>>
        casi = {
            {{{"ROSSI", ""}, {"rossi", ""}, {"Rossi", ""}, {"rOsSi", ""}},
             {"ROSSI ANNA 2", "ROSSI MARIO 3", "rossi Mario 6"}},
            {{{"ROSSI", "MARIO"}, {"rossi", "mario"}, {"Rossi", "Mario"}, {"rOSSI", "mARIO"}},
             {"ROSSI MARIO 3", "rossi Mario 6"}},
            {{{"GRE", ""}, {"gre", ""}, {"Gre", ""}}, {"Greco Anna 8", "GRECO PIETRO 9"}},
            {{{"GRECO", "P"}, {"greco", "p"}}, {"GRECO PIETRO 9"}},
            // accented letters fold with their own case
            {{{"D'À", ""}, {"d'à", ""}}, {"D'Àngelo Èlia 10"}},
            {{{"DE LUCA", "ÈLIA"}, {"de luca", "èlia"}}, {"DE LUCA ÈLIA 11"}},
            {{{"ROSSO", ""}, {"rosso", ""}}, {}},
        };
    for (const auto& [criteri, attesi] : casi)
        for (const auto& [cognome, nome] : criteri)
            EXPECT_EQ(cerca(r, 0, cognome, nome, 0), attesi) << cognome << "/" << nome;
    // The substring search is blind to the case of ASCII letters, as the query's LIKE always was;
    // accented letters match as typed.
    for (const char* pezzo : {"RECO", "reco", "Reco"})
        EXPECT_EQ(cerca(r, 0, pezzo, "", 1), (std::vector<std::string>{"GRECO PIETRO 9", "Greco Anna 8"}))
            << pezzo;
    EXPECT_EQ(cerca(r, 0, "ÀNG", "", 1), (std::vector<std::string>{"D'Àngelo Èlia 10"}));
    EXPECT_EQ(cerca(r, 0, "àng", "", 1), std::vector<std::string>{});
}

TEST_F(RicercaTest, AnArchiveOpenElsewhereWithoutTheSearchIndexesIsSearchedAllTheSame)
{
    // An archive made before the search indexes, open on another workstation when this one opens it:
    // they cannot be added, the searches walk the primary index and the table as they did.
    const std::string percorso = ArchivioFixture::archivio("VECCHIO");
    ASSERT_TRUE(CreaFileDB(percorso, db_));
    for (const auto& i : IndiciRicerca())
        ASSERT_EQ(db_->deleteIndex(percorso, i.name), 0);
    auto altra = altraPostazione();
    ASSERT_TRUE(altra);
    Cursore suo;
    ASSERT_EQ(altra->openTable(percorso, &suo), 0);
    riga(*suo,
         {{1, std::string("NERI")}, {2, std::string("ADA")}, {3, std::int64_t{1}}, {47, std::string("N-1")}});
    ASSERT_TRUE(fileDB_->AggiungiFileDB(percorso));
    const short n = static_cast<short>(fileDB_->Archivi.size() - 1);
    EXPECT_FALSE(HaIndice(*a(n).CursoreAn, kIndiceRicerca));
    {
        TRicerca r(*fileDB_);
        EXPECT_EQ(cerca(r, n, "NE", "", 0), (std::vector<std::string>{"NERI ADA 1"}));
        EXPECT_EQ(cerca(r, n, "ne", "", 0), std::vector<std::string>{}); // bytes order: not reached
        EXPECT_EQ(cerca(r, n, "er", "", 1), (std::vector<std::string>{"NERI ADA 1"}));
        short trovato = -1;
        TRicercaStruct rs;
        ASSERT_TRUE(r.RicercaBadge(trovato, rs, "N-1"));
        EXPECT_EQ(trovato, n);
    }

    // Opened again once nobody else has it, it gets them.
    suo.reset();
    altra.reset();
    ASSERT_TRUE(fileDB_->ChiudiArchivio(n));
    ASSERT_TRUE(fileDB_->AggiungiFileDB(percorso));
    EXPECT_TRUE(HaIndice(*a(n).CursoreAn, kIndiceRicerca));
    EXPECT_TRUE(HaIndice(*a(n).CursoreAn, kIndiceBadge));
    TRicerca dopo(*fileDB_);
    EXPECT_EQ(cerca(dopo, n, "ne", "", 0), (std::vector<std::string>{"NERI ADA 1"}));
}

TEST_F(RicercaTest, DisplayLineNamesTheArchive)
{
    creaEApri("SECONDO");
    metti(*a(1).CursoreAn, {{"NERI", "", "NRE", 9, ""}});
    TRicerca r(*fileDB_);
    TRicercaStruct rs;
    rs.Cognome = "ROSSI";
    rs.Nome = "ANNA";
    ASSERT_TRUE(r.StartRicerca(0, rs, 0));
    EXPECT_EQ(rs.Riga, "ROSSI\tANNA\tRSSNNA80A41H501Y\t-1-");
    EXPECT_EQ(rs.Codice, 2);
    rs.clear();
    rs.Cognome = "NE";
    ASSERT_TRUE(r.StartRicerca(1, rs, 1));
    EXPECT_EQ(rs.Riga, "NERI\t\tNRE\t-2-");
    EXPECT_EQ(rs.Cognome, "NE"); // a query search keeps the criteria
    EXPECT_FALSE(r.StartRicerca(2, rs, 0));
    EXPECT_FALSE(r.StartRicerca(-1, rs, 1));
}

TEST_F(RicercaTest, QuerySearchFindsPiecesOfSurnameNameAndTaxCode)
{
    TRicerca r(*fileDB_);
    // Every row whose tax code holds RSS, by surname and name, with surname and name empty.
    EXPECT_EQ(cerca(r, 0, "", "", 1, "RSS"),
              (std::vector<std::string>{"ROSSI ANNA 2", "ROSSI MARIO 3", "RUSSO LUCA 4"}));
    // A tax-code prefix narrows to one.
    EXPECT_EQ(cerca(r, 0, "", "", 1, "RSSMRA"), (std::vector<std::string>{"ROSSI MARIO 3"}));
    // Pieces anywhere, joined by AND, without regard to case.
    EXPECT_EQ(cerca(r, 0, "OSS", "ari", 1), (std::vector<std::string>{"ROSSI MARIO 3", "rossi Mario 6"}));
    EXPECT_EQ(cerca(r, 0, "USS", "ANNA", 1), std::vector<std::string>{});
    // No criteria: every row.
    EXPECT_EQ(cerca(r, 0, "", "", 1).size(), 7u);
    EXPECT_FALSE(r.RicercaSQLAperta());
}

TEST_F(RicercaTest, QuotesAndWildcardsTypedByTheUserMatchLiterally)
{
    metti(*a(0).CursoreAn, {{"O'BRIEN", "SEAN", "", 20, ""},
                            {"50%", "", "", 21, ""},
                            {"500", "", "", 22, ""},
                            {"A_B", "", "", 23, ""},
                            {"AXB", "", "", 24, ""},
                            {"DE \"LUCA\"", "", "", 25, ""},
                            {"BACK\\SLASH", "", "", 26, ""},
                            {"STAR*", "", "", 27, ""},
                            {"QUE?", "", "", 28, ""},
                            {"[QUADRE]", "", "", 29, ""}});
    TRicerca r(*fileDB_);
    const std::vector<std::pair<std::string, std::vector<std::string>>> casi = {
        {"O'BRIEN", {"O'BRIEN SEAN 20"}},
        {"'", {"O'BRIEN SEAN 20"}},
        {"50%", {"50%  21"}},
        {"%", {"50%  21"}},
        {"A_B", {"A_B  23"}},
        {"_", {"A_B  23"}},
        {"\"LUCA", {"DE \"LUCA\"  25"}},
        {"K\\S", {"BACK\\SLASH  26"}},
        {"*", {"STAR*  27"}},
        {"?", {"QUE?  28"}},
        {"[q", {"[QUADRE]  29"}},
        {"E]", {"[QUADRE]  29"}},
        {"'; DROP TABLE x; --", {}},
    };
    for (const auto& [cognome, attesi] : casi)
        EXPECT_EQ(cerca(r, 0, cognome, "", 1), attesi) << cognome;
    // The index search takes them as plain text too.
    EXPECT_EQ(cerca(r, 0, "O'B", "", 0), (std::vector<std::string>{"O'BRIEN SEAN 20"}));
    EXPECT_EQ(cerca(r, 0, "50%", "", 0), (std::vector<std::string>{"50%  21"}));
}

TEST_F(RicercaTest, StartingAnotherQueryReleasesThePreviousOne)
{
    TRicerca r(*fileDB_);
    TRicercaStruct rs;
    rs.Cognome = "ROSSI";
    ASSERT_TRUE(r.StartRicerca(0, rs, 1));
    EXPECT_TRUE(r.RicercaSQLAperta());
    rs.Cognome = "NESSUNO";
    EXPECT_FALSE(r.StartRicerca(0, rs, 1)); // the answer is empty: no hit, the state stays
    EXPECT_FALSE(r.ContinuaRicerca(0, rs, 1));
    r.CloseSQLRic();
    r.CloseSQLRic(); // harmless twice
    EXPECT_FALSE(r.RicercaSQLAperta());
}

TEST_F(RicercaTest, BadgeIsLookedForInEveryArchiveInOrder)
{
    creaEApri("SECONDO");
    metti(*a(1).CursoreAn, {{"GIALLI", "PIA", "GLLPIA", 7, "CARD-2"}});
    TRicerca r(*fileDB_);
    short n = -1;
    TRicercaStruct rs;
    ASSERT_TRUE(r.RicercaBadge(n, rs, "CARD-2"));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(rs.Cognome, "GIALLI");
    EXPECT_EQ(rs.Nome, "PIA");
    EXPECT_EQ(rs.Codice, 7);
    EXPECT_EQ(rs.Riga, "GIALLI\tPIA\tGLLPIA\t-2-");

    ASSERT_TRUE(r.RicercaBadge(n, rs, "CARD-9"));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(rs.Codice, 3);

    n = -1;
    EXPECT_FALSE(r.RicercaBadge(n, rs, "CARD-404"));
    EXPECT_FALSE(r.RicercaBadge(n, rs, "card-2")); // exact
    EXPECT_FALSE(r.RicercaBadge(n, rs, ""));
    EXPECT_FALSE(r.RicercaBadge(n, rs, "' OR 1=1 --"));
    EXPECT_EQ(n, -1);

    // After the first archive is closed the second is number 0, and the badge says so.
    ASSERT_TRUE(fileDB_->ChiudiArchivio(0));
    ASSERT_TRUE(r.RicercaBadge(n, rs, "CARD-2"));
    EXPECT_EQ(n, 0);
}

TEST_F(RicercaTest, ExistAnswersBySurnameAndNameAndFollowsABadgePastTheSurname)
{
    TRicerca r(*fileDB_);
    short codice = 0;
    EXPECT_TRUE(r.Exist(0, "ROSSI", "ANNA", &codice));
    EXPECT_EQ(codice, 2);
    EXPECT_TRUE(r.Exist(0, "VERDI", "")); // blank name
    EXPECT_FALSE(r.Exist(0, "ROSSI", "ANN"));
    EXPECT_FALSE(r.Exist(0, "Rossi", "Anna")); // the key is exact
    // A badge that belongs to a later row of another surname answers true with that row's code.
    codice = 0;
    EXPECT_TRUE(r.Exist(0, "ROSSI", "ANNA", &codice, "CARD-7"));
    EXPECT_EQ(codice, 5);
    EXPECT_FALSE(r.Exist(0, "ROSSI", "ANNA", &codice, "CARD-404"));
    EXPECT_FALSE(r.Exist(3, "ROSSI", "ANNA"));
}

TEST_F(RicercaTest, CloneChecksAndWalksNeedTheCloneSetAndSkipSuppliers)
{
    TRicerca r(*fileDB_);
    TAnStruct an;
    EXPECT_FALSE(r.ExistConClona(0, "ROSSI", "MARIO", "", &an));
    EXPECT_FALSE(r.IteraCloneClienti(0, &an));

    fileDB_->ApriCloniAn();
    ASSERT_TRUE(r.ExistConClona(0, "ROSSI", "MARIO", "", &an));
    EXPECT_EQ(an.CF, "RSSMRA75C12F205Z");
    EXPECT_EQ(an.Badge, "CARD-9");
    an = {};
    ASSERT_TRUE(r.ExistConClona(0, "ROSSI", "ANNA", "CARD-9", &an)); // same surname, later row
    EXPECT_EQ(an.Nome, "MARIO");
    // On the clone the walk ends where the surname changes.
    EXPECT_FALSE(r.ExistConClona(0, "ROSSI", "ANNA", "CARD-7", &an));
    EXPECT_FALSE(r.ExistConClona(0, "NESSUNO", "", "", &an));

    // A fresh clone set stands at the beginning; walking it leaves the archive's own cursor alone.
    fileDB_->ChiudiCloniAn();
    ASSERT_EQ(a(0).CursoreAn->first(&a(0).BufferAn), engine::rc::Ok);
    fileDB_->ApriCloniAn();
    std::vector<std::string> visti;
    while (r.IteraCloneClienti(0, &an))
        visti.push_back(an.Cognome);
    EXPECT_EQ(visti, (std::vector<std::string>{"BIANCHI", "ROSSI", "ROSSI", "RUSSO", "VERDI", "rossi"}));
    ASSERT_EQ(a(0).CursoreAn->getRecord(&a(0).BufferAn), engine::rc::Ok);
    EXPECT_EQ(GetTextField(a(0).BufferAn, 1), "BIANCHI");
    fileDB_->ChiudiCloniAn();
    EXPECT_FALSE(r.IteraCloneClienti(0, &an));

    // Closing an archive takes its clone with it, so the clone set still follows the numbers.
    creaEApri("SECONDO");
    metti(*a(1).CursoreAn, {{"GIALLI", "PIA", "", 7, ""}});
    fileDB_->ApriCloniAn();
    ASSERT_TRUE(fileDB_->ChiudiArchivio(0));
    EXPECT_TRUE(r.ExistConClona(0, "GIALLI", "PIA", "", &an));
    EXPECT_FALSE(r.ExistConClona(0, "ROSSI", "MARIO", "", &an));
    fileDB_->ChiudiCloniAn();
    fileDB_->ApriCloniAn();
    EXPECT_TRUE(r.ExistConClona(0, "GIALLI", "PIA", "", &an));
    fileDB_->ChiudiCloniAn();
}

TEST_F(RicercaTest, ClosedArchiveAnswersNoHit)
{
    std::shared_ptr<TCursori> tenuto = fileDB_->Archivio(0);
    TRicerca r(*fileDB_);
    tenuto->Chiudi();
    TRicercaStruct rs;
    rs.Cognome = "ROSSI";
    EXPECT_FALSE(r.StartRicerca(0, rs, 0));
    EXPECT_FALSE(r.StartRicerca(0, rs, 1));
    EXPECT_FALSE(r.ContinuaRicerca(0, rs, 0));
    EXPECT_FALSE(r.Exist(0, "ROSSI", "ANNA"));
    short n = -1;
    EXPECT_FALSE(r.RicercaBadge(n, rs, "CARD-9"));
}

TEST_F(RicercaTest, IndexSearchLeavesTheArchiveCursorAndEndsWithItsArchive)
{
    // The archive's own cursor stands on a row some other code is using; a search does not move it.
    ASSERT_EQ(a(0).CursoreAn->first(&a(0).BufferAn), engine::rc::Ok);
    TRicerca r(*fileDB_);
    TRicercaStruct rs;
    rs.Cognome = "ROSSI";
    ASSERT_TRUE(r.StartRicerca(0, rs, 0));
    ASSERT_TRUE(r.ContinuaRicerca(0, rs, 0));
    engine::Record b = a(0).CursoreAn->makeRecord();
    ASSERT_EQ(a(0).CursoreAn->getRecord(&b), engine::rc::Ok);
    EXPECT_EQ(GetTextField(b, 1), "BIANCHI");
    EXPECT_EQ(GetTextField(a(0).BufferAn, 1), "BIANCHI");

    // The walk of the first archive ends when it is closed, and what is now number 0 has no walk.
    creaEApri("SECONDO");
    metti(*a(1).CursoreAn, {{"ROSSI", "PIA", "", 8, ""}});
    ASSERT_TRUE(fileDB_->ChiudiArchivio(0));
    EXPECT_FALSE(r.ContinuaRicerca(0, rs, 0));
    ASSERT_TRUE(r.StartRicerca(0, rs, 0));
    EXPECT_EQ(rs.Codice, 8);
    EXPECT_FALSE(r.ContinuaRicerca(0, rs, 0));
}

TEST_F(RicercaTest, DialogListsTheHitsOfItsKindFromTheSelectedFiles)
{
    creaEApri("SECONDO");
    metti(*a(1).CursoreAn, {{"ROSSI", "PIA", "", 8, ""}, {"ROSSI FORNITURE", "", "", -2, ""}});
    short archivio = -1;
    TRicercaStruct rs;
    TRicercaDialog d({}, archivio, rs, fileDB_.get());
    d.SetupWindow();
    ASSERT_EQ(d.RigheFile(), (std::vector<std::string>{"-1- " + ArchivioFixture::archivio("PRIMO"),
                                                       "-2- " + ArchivioFixture::archivio("SECONDO")}));
    EXPECT_EQ(d.FileSelezionati(), (std::vector<bool>{true, true}));
    EXPECT_EQ(d.TotFile(), 7u); // patients only: 6 + 1
    d.Cognome = "ROSSI";
    d.TestoCambiato(TRicercaDialog::IdCognome);
    EXPECT_EQ(d.Predefinito(), TRicercaDialog::IdRicerca);
    d.Ricerca();
    std::vector<std::string> righe;
    for (const auto& r : d.Risultati())
        righe.push_back(r.riga);
    EXPECT_EQ(righe, (std::vector<std::string>{"ROSSI\tANNA\tRSSNNA80A41H501Y\t-1-",
                                               "ROSSI\tMARIO\tRSSMRA75C12F205Z\t-1-", "rossi\tMario\t\t-1-",
                                               "ROSSI\tPIA\t\t-2-"}));
    EXPECT_EQ(d.Risultati()[3].valore, (1u << 16) | 8u);
    EXPECT_EQ(d.Selezione(), 0);
    EXPECT_EQ(d.Predefinito(), TRicercaDialog::IdOk);
    d.SelezionaRisultato(3);
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(archivio, 1);
    EXPECT_EQ(rs.Codice, 8);
    EXPECT_EQ(rs.Cognome, "ROSSI");
    EXPECT_EQ(rs.Nome, "PIA");
    EXPECT_EQ(d.IdArchivio(), a(1).Id());

    // Suppliers: the count and the hits are of suppliers only; substrings by query.
    TRicercaDialog f({}, archivio, rs, fileDB_.get(), TFileDB::Fornitori);
    f.SetupWindow();
    EXPECT_EQ(f.TotFile(), 2u);
    f.Cognome = "FORN";
    f.Sottostringhe = true;
    f.Ricerca();
    ASSERT_EQ(f.Risultati().size(), 2u);
    EXPECT_EQ(f.Risultati()[0].riga.substr(0, 13), "FORNITORE SRL");
    EXPECT_EQ(static_cast<std::int16_t>(f.Risultati()[1].valore & 0xFFFF), -2);

    // Deselecting every file: no results, 0 in the file total, and a search finds nothing.
    d.SelezioneFile({false, false});
    EXPECT_TRUE(d.Risultati().empty());
    EXPECT_EQ(d.TotFile(), 0u);
    d.Ricerca();
    EXPECT_TRUE(d.Risultati().empty());
    ui::ScriptedUi ui;
    ui.expect({ui::Answer::Ok,
               TRicercaDialog::kAvvertenza,
               TRicercaDialog::kNessunaSelezione,
               {},
               ui::Icon::Warning,
               ui::Buttons::Ok});
    archivio = 5;
    EXPECT_FALSE(d.CanClose());
    EXPECT_EQ(archivio, 5);
}

TEST_F(RicercaTest, DialogPassesOverAnArchiveClosedWhileItIsOpen)
{
    creaEApri("SECONDO");
    metti(*a(1).CursoreAn, {{"ROSSI", "PIA", "", 8, ""}});
    short archivio = -1;
    TRicercaStruct rs;
    TRicercaDialog d({}, archivio, rs, fileDB_.get());
    d.SetupWindow();
    ASSERT_TRUE(fileDB_->ChiudiArchivio(0));
    d.Cognome = "ROSSI";
    d.Ricerca();
    ASSERT_EQ(d.Risultati().size(), 1u);
    EXPECT_EQ(d.Risultati()[0].riga, "ROSSI\tPIA\t\t-1-"); // the archive's current number
    ASSERT_TRUE(d.CanClose());
    EXPECT_EQ(archivio, 0);
    EXPECT_EQ(fileDB_->Archivio(archivio)->Percorso, ArchivioFixture::archivio("SECONDO"));
}

TEST_F(RicercaTest, DialogWindowSearchesAndReturnsTheChosenPatient)
{
    short archivio = -1;
    TRicercaStruct rs;
    TRicercaDialog d({}, archivio, rs, fileDB_.get());
    RicercaDialogView v(d);
    EXPECT_EQ(v.file()->count(), 1);
    EXPECT_EQ(v.totFile()->text(), "6");
    EXPECT_TRUE(v.ricerca()->isDefault());
    v.cognome()->setText("RUSSO");
    v.ricerca()->click();
    ASSERT_EQ(v.risultati()->topLevelItemCount(), 1);
    EXPECT_EQ(v.risultati()->topLevelItem(0)->text(2), "RSSLCU60B01L219W");
    EXPECT_EQ(v.totRicercati()->text(), "1");
    EXPECT_TRUE(v.ok()->isDefault());
    v.ok()->click();
    EXPECT_EQ(v.result(), QDialog::Accepted);
    EXPECT_EQ(archivio, 0);
    EXPECT_EQ(rs.Codice, 4);
}

} // namespace
} // namespace clinora::core::test
