// Changing the access passwords: the legacy plain form still opens its area and is replaced by the
// stored form at the change; the confirmation must match; cancel writes nothing; empty removes it.
#include "app/shell/Password.h"
#include "app/shell/tests/ShellFixture.h"
#include "platform/password/Password.h"

namespace clinora::shell::test {
namespace {

class PasswordTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        dbkit::IniziaFileIni();
    }
    std::string chiave(std::string_view area) const { return ini().readString("Password", area); }
};

TEST_F(PasswordTest, LegacyPlainPasswordOpensItsAreaAndTheChangeStoresTheDigestForm)
{
    scrivi("Password", "3", "ABCDEFGHIJKLMNO"); // 15 characters: the older plain form
    ui_.queueInput("ABCDEFGHIJKLMNO");
    EXPECT_TRUE(ChiediPassword({}, "3"));

    ui_.queueInput("ABCDEFGHIJKLMNO").queueInput("Nuova").queueInput("Nuova");
    EXPECT_TRUE(CambiaPassword({}, "3"));
    const std::string memorizzata = chiave("3");
    EXPECT_TRUE(password::isStoredForm(memorizzata));
    EXPECT_GT(memorizzata.size(), password::kMaxPlain);
    EXPECT_EQ(memorizzata.find("Nuova"), std::string::npos); // never in the clear
    ASSERT_EQ(ui_.inputRequests().size(), 4u);
    EXPECT_EQ(ui_.inputRequests()[1].caption, "Cartelle contabili pazienti");
    EXPECT_EQ(ui_.inputRequests()[2].caption, "Inserisci la nuova Password");
    EXPECT_EQ(ui_.inputRequests()[3].caption, "Conferma la nuova Password");
    for (const ui::InputRequest& r : ui_.inputRequests())
        EXPECT_TRUE(r.password);

    ui_.queueInput("ABCDEFGHIJKLMNO"); // the old one no longer opens
    ui_.expect(clinora::test::ExpectedBox(ui::Answer::Ok)
                   .caption("")
                   .text("Password non corretta")
                   .icon(ui::Icon::Error));
    EXPECT_FALSE(ChiediPassword({}, "3"));
    ui_.queueInput("nuova"); // nor the new one with another case
    ui_.expect("", "Password non corretta");
    EXPECT_FALSE(ChiediPassword({}, "3"));
    ui_.queueInput("Nuova");
    EXPECT_TRUE(ChiediPassword({}, "3"));
    EXPECT_EQ(ui_.boxes().size(), 2u);
}

TEST_F(PasswordTest, WhatTheChangeWritesAndWhenItWritesNothing)
{
    // No password yet: straight to the new one.
    ui_.queueInput("Prima").queueInput("Prima");
    EXPECT_TRUE(CambiaPassword({}, "5"));
    EXPECT_EQ(ui_.inputRequests().size(), 2u);
    EXPECT_EQ(ui_.inputRequests()[0].caption, "Inserisci la nuova Password");
    const std::string prima = chiave("5");
    EXPECT_TRUE(password::matches(prima, "Prima"));

    // Confirmation differs: told, nothing written.
    ui_.queueInput("Prima").queueInput("Seconda").queueInput("Secondo");
    ui_.expect(clinora::test::ExpectedBox(ui::Answer::Ok)
                   .caption("")
                   .text("Le password non corrispondono esattamente\n\nVariazione non salvata")
                   .icon(ui::Icon::Information));
    EXPECT_FALSE(CambiaPassword({}, "5"));
    EXPECT_EQ(chiave("5"), prima);

    // Cancel at the new password, at the confirmation, or at the current one: nothing written, no box.
    ui_.queueInput("Prima").queueCancel(ui::Dialog::Input);
    EXPECT_FALSE(CambiaPassword({}, "5"));
    ui_.queueInput("Prima").queueInput("Terza").queueCancel(ui::Dialog::Input);
    EXPECT_FALSE(CambiaPassword({}, "5"));
    ui_.queueCancel(ui::Dialog::Input);
    EXPECT_FALSE(CambiaPassword({}, "5"));
    EXPECT_EQ(chiave("5"), prima);
    EXPECT_EQ(ui_.boxes().size(), 1u);

    // A wrong current password: refused, nothing asked further.
    const std::size_t richieste = ui_.inputRequests().size();
    ui_.queueInput("Sbagliata");
    ui_.expect("", "Password non corretta");
    EXPECT_FALSE(CambiaPassword({}, "5"));
    EXPECT_EQ(ui_.inputRequests().size(), richieste + 1);

    // Two empty texts remove the password: the area opens without a dialog.
    ui_.queueInput("Prima").queueInput("").queueInput("");
    EXPECT_TRUE(CambiaPassword({}, "5"));
    EXPECT_EQ(chiave("5"), "");
    const std::size_t prime = ui_.inputRequests().size();
    EXPECT_TRUE(ChiediPassword({}, "5"));
    EXPECT_EQ(ui_.inputRequests().size(), prime);
}

} // namespace
} // namespace clinora::shell::test
