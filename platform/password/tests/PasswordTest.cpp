// Stored and plain access passwords.
#include "platform/password/Password.h"

#include <gtest/gtest.h>

using namespace clinora::password;

TEST(PasswordTest, TheStoredFormIsSaltedAndLongerThanThePlainForm)
{
    const std::string a = store("Segreta1");
    // The same password stored twice must give different texts that both still match, since each
    // carries its own salt.
    const std::string b = store("Segreta1");
    EXPECT_TRUE(a.starts_with("pbkdf2-sha256$120000$"));
    EXPECT_GT(a.size(), kMaxPlain);
    EXPECT_TRUE(isStoredForm(a));
    EXPECT_NE(a, b); // a fresh salt each time
    EXPECT_TRUE(matches(a, "Segreta1"));
    EXPECT_TRUE(matches(b, "Segreta1"));
    EXPECT_FALSE(matches(a, "segreta1")); // case counts
    EXPECT_FALSE(matches(a, ""));
    EXPECT_EQ(store(""), "");
}

TEST(PasswordTest, PlainValuesOfTheOldSettingsCompareExactly)
{
    // Fifteen characters is exactly kMaxPlain, and isStoredForm asks for more than that, so this
    // still counts as plain.
    const std::string quindici = "abcdefghijklmnO"; // the longest plain value
    EXPECT_FALSE(isStoredForm(quindici));
    EXPECT_TRUE(matches(quindici, "abcdefghijklmnO"));
    EXPECT_FALSE(matches(quindici, "abcdefghijklmno"));
    EXPECT_FALSE(matches(quindici, "abcdefghijklmn"));
    EXPECT_FALSE(matches("", ""));                 // no stored value is no password, not a match
    // Fifteen letters take 30 bytes in UTF-8; counting bytes would wrongly send this value to the
    // stored form.
    EXPECT_FALSE(isStoredForm("àèìòùàèìòùàèìòù")); // characters, not bytes
}

TEST(PasswordTest, AnotherIterationCountStillReadsAndDamagedValuesMatchNothing)
{
    const std::string stored = store("prova");
    std::string altered = stored;
    // The 8 characters of "$120000$" give way to a smaller, valid count. The value still parses,
    // but the digest was made with 120000 rounds and one recomputed with 1000 differs.
    altered.replace(altered.find("$120000$"), 8, "$1000$");
    EXPECT_FALSE(matches(altered, "prova")); // the count is part of the digest

    const std::string s = stored;
    const std::size_t last = s.rfind('$');
    // "pbkdf2-sha256$" is 14 characters long, so searching from 14 finds the '$' after the count
    // and the salt starts one further. The cases spoil one thing each: the count, the scheme, the
    // digest's length, the number of fields, the base64 alphabet, and last the whole shape.
    const std::string cases[] = {
        "pbkdf2-sha256$0$" + s.substr(s.find('$', 14) + 1),
        "pbkdf2-sha256$abc$" + s.substr(s.find('$', 14) + 1),
        "md5$120000$" + s.substr(s.find('$', 14) + 1),
        s.substr(0, last) + "$AAAA",
        s.substr(0, last) + "$" + s.substr(last + 1) + "$x",
        s.substr(0, last) + "$!!!!" + s.substr(last + 5),
        "una frase lunga senza dollari",
    };
    for (const std::string& c : cases)
        EXPECT_FALSE(matches(c, "prova")) << c;
}

TEST(PasswordTest, ConstantTimeEqualityIsPlainEquality)
{
    EXPECT_TRUE(equalConstantTime("", ""));
    EXPECT_TRUE(equalConstantTime("abc", "abc"));
    EXPECT_FALSE(equalConstantTime("abc", "abd"));
    // The explicit length keeps the NUL in the view; without it the literal would end at "abc" and
    // be equal.
    EXPECT_FALSE(equalConstantTime("abc", std::string_view("abc\0", 4)));
    EXPECT_FALSE(equalConstantTime("abc", "ab"));
}
