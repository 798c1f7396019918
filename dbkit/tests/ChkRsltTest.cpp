// ChkRslt: the texts of its boxes for each shape of the engine's last error, and the boxes themselves.
#include "dbkit/ChkRslt.h"

#include "dbkit/RaccoltaErrori.h"

#include "platform/engine/Result.h"
#include "platform/ui/scripted/ScriptedUi.h"

#include <gtest/gtest.h>

namespace clinora::dbkit {
namespace {

// One call of testiChkRslt: the four values after the name are its arguments in order, and attesi
// holds the box texts in the order they come. An empty attesi means no box.
struct CasoTesti
{
    const char* nome;
    unsigned short rslt;
    std::string context;
    UltimoErrore ultimo;
    std::string messaggio;
    std::vector<std::string> attesi;
};

TEST(ChkRslt, BoxTexts)
{
    // The category is the high byte of the result and the code its low byte, both in hex: 8706 is
    // 0x2202, shown as 22h:2h. Empty contexts give no box. Equality is checked for the second
    // context against the first and no further: with "Utente: anna" three times, the second is
    // dropped and the third still shows.
    const std::vector<CasoTesti> casi = {
        {"success shows nothing", 0, "Init", {0, "x", {"a", "", "", ""}}, "msg", {}},
        {"last error is this one: detail box, then contexts",
         8706,
         "C:\\dati\\ROSSI.db",
         {8706, "Fine della tabella.", {"Tabella: ROSSI.db", "", "Campo: Cognome", ""}},
         "ignored",
         {"ERRORE - C:\\dati\\ROSSI.db\r\nCat:Code = [22h:2h]\r\nFine della tabella.\r\n",
          "Tabella: ROSSI.db\r\n", "Campo: Cognome\r\n"}},
        {"second context equal to the first is skipped",
         10247,
         "Modify",
         {10247, "Record bloccato.", {"Utente: anna", "Utente: anna", "Utente: anna", "Altro"}},
         "",
         {"ERRORE - Modify\r\nCat:Code = [28h:7h]\r\nRecord bloccato.\r\n", "Utente: anna\r\n",
          "Utente: anna\r\n", "Altro\r\n"}},
        {"no contexts: only the detail box",
         0x2A00,
         "Append",
         {0x2A00, "", {"", "", "", ""}},
         "",
         {"ERRORE - Append\r\nCat:Code = [2ah:0h]\r\n\r\n"}},
        {"last error belongs to another code: one ERROR box with the code's message",
         8710,
         "delete",
         {8706, "Fine della tabella.", {"Tabella", "", "", ""}},
         "Record non trovato.",
         {"ERROR - delete  Cat:Code [22h:6h]\r\nRecord non trovato.\r\n"}},
        {"small code: category 0",
         0x000F,
         "Init",
         {0, "", {}},
         "Errore",
         {"ERROR - Init  Cat:Code [0h:fh]\r\nErrore\r\n"}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(testiChkRslt(caso.rslt, caso.context, caso.ultimo, caso.messaggio), caso.attesi);
    }
}

TEST(ChkRslt, SuccessReturnsZeroWithoutBoxes)
{
    ui::ScriptedUi ui;
    EXPECT_EQ(ChkRslt(0, "Init"), 0);
    EXPECT_TRUE(ui.boxes().empty());
}

TEST(ChkRslt, ReportsTheEngineLastErrorInErrorBoxes)
{
    ui::ScriptedUi ui;
    // The expected boxes are queued before the call, in the order they must come.
    ui.expect("Messagi d'errore",
              "ERRORE - Append\r\nCat:Code = [26h:1h]\r\n" + engine::message(9729) + "\r\n");
    ui.expect("Messagi d'errore", "Tabella: ROSSI.db\r\n");
    ui.expect("Messagi d'errore", "Indice: Primario\r\n");
    // fail() keeps the code and its contexts as the last error and returns the code. The first two
    // contexts are equal, so three boxes follow, not four.
    ASSERT_EQ(engine::fail(9729, "Tabella: ROSSI.db", "Tabella: ROSSI.db", "Indice: Primario"), 9729);
    EXPECT_EQ(ChkRslt(9729, "Append"), 9729);
    ASSERT_EQ(ui.boxes().size(), 3u);
    for (const auto& box : ui.boxes()) {
        EXPECT_EQ(box.icon, ui::Icon::Warning);
        EXPECT_EQ(box.buttons, ui::Buttons::Ok);
        EXPECT_TRUE(box.topmost);
        EXPECT_TRUE(box.toFront);
    }
}

// While a collector lives, the engine's reports and the failures told without a result are its texts,
// in order, and no box shows; without one each is its own box.
TEST(ChkRslt, ACollectorGathersWhatWouldBeBoxes)
{
    ui::ScriptedUi ui;
    {
        const RaccoltaErrori raccolta;
        // A last error still holding 10001 with contexts would add a text for each of them. Once
        // cleared, the call adds exactly one, and the count below holds.
        engine::clearLastError();
        EXPECT_EQ(ChkRslt(10001, "Init"), 10001);
        Segnala("Impossibile individuare record clinico", "Dente 11", ui::Icon::Information);
        ASSERT_EQ(raccolta.Testi().size(), 2u);
        EXPECT_EQ(raccolta.Testi()[1], "Impossibile individuare record clinico");
        // Testo() joins the texts with an empty line between them.
        EXPECT_EQ(raccolta.Testo(), raccolta.Testi()[0] + "\n\n" + raccolta.Testi()[1]);
        EXPECT_TRUE(ui.boxes().empty());
    }
    // The collector ended with its block, so the same call now has to show a box.
    ui.expect("Dente 11", "Impossibile individuare record clinico");
    Segnala("Impossibile individuare record clinico", "Dente 11", ui::Icon::Information);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].icon, ui::Icon::Information);
}

TEST(ChkRslt, ResultWhoseDetailIsGoneGetsTheCodesMessage)
{
    ui::ScriptedUi ui;
    // The stored error is 8706 but 8710 is reported, so the stored text and "Tabella" are left out
    // and the box takes the engine's message for 8710.
    ASSERT_EQ(engine::fail(8706, "Tabella"), 8706);
    ui.expect("Messagi d'errore", "ERROR - delete  Cat:Code [22h:6h]\r\n" + engine::message(8710) + "\r\n");
    EXPECT_EQ(ChkRslt(8710, "delete"), 8710);
    // With no last error at all the box has the same form: 10001 is 0x2711, shown as 27h:11h.
    engine::clearLastError();
    ui.expect("Messagi d'errore", "ERROR - Init  Cat:Code [27h:11h]\r\n" + engine::message(10001) + "\r\n");
    EXPECT_EQ(ChkRslt(10001, "Init"), 10001);
}

} // namespace
} // namespace clinora::dbkit
