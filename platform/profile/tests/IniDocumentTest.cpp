/*
 * Feeds literal texts to IniDocument::parse and checks what lookups return and which bytes the
 * document gives back after edits, without touching the disk. A document is looked up and edited
 * in UTF-8, whatever encoding its bytes have. set returns an Error that is empty on success, hence
 * the ASSERT_FALSE around it, while remove and removeSection return whether something went. Within
 * a test the edits pile up on one document, so an expected text includes the effect of the steps
 * before it.
 */
#include "platform/profile/IniDocument.h"

#include <gtest/gtest.h>

#include <functional>

#include <climits>

using namespace clinora::profile;

namespace {

// The order matters: "attiva=2" follows "Attiva=1" and [rete] follows [Rete], so a reader that let
// the last duplicate win, or merged sections of the same name, would give other results.
const std::string kSample = "; impostazioni della postazione\n"
                            "orfano=fuori da ogni sezione\n"
                            "[Rete]\n"
                            "Attiva=1\n"
                            "  Timeout  =  15  \n"
                            "attiva=2\n"
                            "Server=\\\\srv\\dati=comuni\n"
                            "Vuota=\n"
                            "senza uguale\n"
                            ";Nascosta=1\n"
                            "Tra virgolette=\"  spazi  \"\n"
                            "Apici='x'\n"
                            "Mezza=\"x\n"
                            "[ Font ]\n"
                            "Nome=Arial\n"
                            "[rete]\n"
                            "Doppia=non vista\n";

} // namespace

TEST(IniDocument, ReadsWithTheOldRules)
{
    const IniDocument doc = IniDocument::parse(kSample);
    struct Case
    {
        const char* section;
        const char* key;
        // nullopt means that the key is not found; an empty string means that it is there with
        // nothing after the "=".
        std::optional<std::string> value;
    } cases[] = {
        {"Rete", "Attiva", "1"},
        {"RETE", "ATTIVA", "1"},                    // case-insensitive, first duplicate wins
        {"rete", "timeout", "15"},                  // key and value trimmed
        {"Rete", "Server", "\\\\srv\\dati=comuni"}, // split at the first "="
        {"Rete", "Vuota", ""},                      // present but empty
        {"Rete", "senza uguale", std::nullopt},
        {"Rete", ";Nascosta", std::nullopt}, // comment
        {"Rete", "Nascosta", std::nullopt},
        {"Rete", "Tra virgolette", "  spazi  "}, // a quoted value loses its quotes only
        {"Rete", "Apici", "x"},
        {"Rete", "Mezza", "\"x"},
        {"Rete", "Doppia", std::nullopt}, // second [rete] is hidden behind the first
        {"Font", "Nome", "Arial"},        // blanks inside the brackets trimmed
        {"", "orfano", std::nullopt},
        {"Manca", "Attiva", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.get(c.section, c.key), c.value) << c.section << "/" << c.key;

    // The second [rete] is not listed again, and the names come back trimmed, in the spelling of
    // their first header.
    EXPECT_EQ(doc.sections(), (std::vector<std::string>{"Rete", "Font"}));
    // The duplicate "attiva" appears once, under its first spelling. The comment line and the line
    // without "=" are no keys.
    EXPECT_EQ(doc.keys("rete"), (std::vector<std::string>{"Attiva", "Timeout", "Server", "Vuota",
                                                          "Tra virgolette", "Apici", "Mezza"}));
    EXPECT_TRUE(doc.hasSection("FONT"));
    EXPECT_FALSE(doc.hasSection("Manca"));
    // Parsing alone normalises nothing: blanks, comments and lines that are no keys come back byte
    // for byte.
    EXPECT_EQ(doc.bytes(), kSample);
}

TEST(IniDocument, AccentedNamesMatchIgnoringCase)
{
    // "à" and "À" are two bytes each in UTF-8 and differ in the second, so folding ASCII letters
    // alone would not match these names.
    const IniDocument doc = IniDocument::parse("[Città]\nPerché=sì\n");
    EXPECT_EQ(doc.get("CITTÀ", "PERCHÉ"), "sì");
}

TEST(IniDocument, EditsChangeOnlyTheirLine)
{
    const std::string crlf =
        "; intestazione\r\n[Rete]\r\nAttiva = 0\r\n\r\n; dopo\r\n[Font]\r\nNome=Arial\r\n";
    IniDocument doc = IniDocument::parse(crlf);

    // The section and key are found ignoring case, and just the value between the "= " and the
    // line end is replaced.
    ASSERT_FALSE(doc.set("rete", "ATTIVA", "1"));
    EXPECT_EQ(doc.bytes(), "; intestazione\r\n[Rete]\r\nAttiva = 1\r\n\r\n; dopo\r\n[Font]\r\nNome=Arial\r\n")
        << "key spelling and spacing kept";

    // The new line goes above the blank line, not after the comment "; dopo", and takes the CRLF
    // of the file.
    ASSERT_FALSE(doc.set("Rete", "Timeout", "15"));
    EXPECT_EQ(
        doc.bytes(),
        "; intestazione\r\n[Rete]\r\nAttiva = 1\r\nTimeout=15\r\n\r\n; dopo\r\n[Font]\r\nNome=Arial\r\n")
        << "new key after the last key of its section";

    // A section that does not exist yet is appended at the end, with a blank line to part it from
    // the one before.
    ASSERT_FALSE(doc.set("Valuta", "Convert", "1936,27"));
    EXPECT_EQ(doc.bytes(), "; intestazione\r\n[Rete]\r\nAttiva = 1\r\nTimeout=15\r\n\r\n; dopo\r\n[Font]\r\n"
                           "Nome=Arial\r\n\r\n[Valuta]\r\nConvert=1936,27\r\n");

    EXPECT_TRUE(doc.remove("rete", "attiva"));
    EXPECT_FALSE(doc.remove("rete", "attiva"));
    // The blank line and "; dopo" above [Font] count as part of [Rete] and stay. The blank line
    // below Nome belongs to [Font] and goes with it.
    EXPECT_TRUE(doc.removeSection("font"));
    EXPECT_EQ(doc.bytes(),
              "; intestazione\r\n[Rete]\r\nTimeout=15\r\n\r\n; dopo\r\n[Valuta]\r\nConvert=1936,27\r\n")
        << "a section goes with the lines up to the next one";
}

TEST(IniDocument, WriteAfterLastLineWithoutLineEnd)
{
    // The last line must first get its own CRLF; otherwise the new key would run into it as
    // "x=1y=2".
    IniDocument doc = IniDocument::parse("[A]\r\nx=1");
    ASSERT_FALSE(doc.set("A", "y", "2"));
    EXPECT_EQ(doc.bytes(), "[A]\r\nx=1\r\ny=2\r\n");

    // With no existing line to copy the line end from, "\n" is used, and a first section gets no
    // blank line above it.
    IniDocument fresh;
    ASSERT_FALSE(fresh.set("Rete", "Attiva", "1"));
    EXPECT_EQ(fresh.bytes(), "[Rete]\nAttiva=1\n");
}

TEST(IniDocument, RemovalLeavesNothingBehindADuplicate)
{
    IniDocument doc = IniDocument::parse("[A]\nk=1\nk=2\n[B]\nk=3\n[a]\nk=4\n");
    // Both k=1 and k=2 must go. If just the first went, the hidden k=2 would surface and the key
    // would seem to have changed its value instead of being removed.
    EXPECT_TRUE(doc.remove("A", "K"));
    EXPECT_EQ(doc.get("A", "k"), std::nullopt);
    EXPECT_EQ(doc.get("B", "k"), "3");
    // The same holds for sections: dropping [A] alone would bring the hidden [a] with k=4 to
    // light.
    EXPECT_TRUE(doc.removeSection("a"));
    EXPECT_FALSE(doc.hasSection("A"));
    EXPECT_EQ(doc.bytes(), "[B]\nk=3\n");
}

TEST(IniDocument, ValuesReadBackAsWritten)
{
    IniDocument doc;
    for (std::string_view value :
         {"  spazi  ", "\"tra virgolette\"", "'apici'", "", "a=b=c", "\"mezza", "€ 10"}) {
        // Reading trims blanks and strips one pair of quotes, so set has to protect values that
        // begin or end with them. The value is checked in the edited document and again after
        // parsing its bytes, as another process would read it.
        ASSERT_FALSE(doc.set("S", "k", value)) << value;
        EXPECT_EQ(doc.get("S", "k"), std::string(value));
        EXPECT_EQ(IniDocument::parse(doc.bytes()).get("S", "k"), std::string(value)) << value;
    }
}

TEST(IniDocument, RefusesWhatWouldNotReadBack)
{
    const std::string before = "[A]\nk=1\n";
    IniDocument doc = IniDocument::parse(before);
    struct Case
    {
        // These are std::string and not const char* because one value holds a NUL, which would cut
        // a C string short.
        std::string section, key, value;
    } cases[] = {
        {"", "k", "v"},
        {" A", "k", "v"},
        {"A\nB", "k", "v"},
        {"A", "", "v"},
        {"A", " k", "v"},
        {"A", "k=x", "v"},
        {"A", "[k]", "v"},
        {"A", ";k", "v"},
        {"A", "k", "a\nb"},
        {"A", "k", "a\r"},
        {"A", "k", std::string("a\0b", 3)},
        {"A", "k", "\xE0"}, // not UTF-8
    };
    // Written as given, " k" would be trimmed, "k=x" would split at its "=" into key "k", ";k"
    // would turn into a comment and "[k]" into a header. A line break would start a new line of
    // the file.
    for (const auto& c : cases) {
        const Error error = doc.set(c.section, c.key, c.value);
        EXPECT_TRUE(error.has_value()) << c.section << "/" << c.key << "=" << c.value;
    }
    // The cases share one document, so this shows that no refused edit left a trace.
    EXPECT_EQ(doc.bytes(), before);
}

TEST(IniDocument, Windows1252FileStaysWindows1252)
{
    // The byte E0 followed by "=" cannot be UTF-8, which marks the whole file as Windows-1252.
    // There 80 is the euro sign.
    const std::string bytes = "[Anagrafica]\r\nCitt\xE0=Forl\xEC\r\nNota=\x80 5\r\n";
    IniDocument doc = IniDocument::parse(bytes);
    EXPECT_EQ(doc.encoding(), clinora::text::Encoding::Windows1252);
    EXPECT_EQ(doc.get("anagrafica", "CITTÀ"), "Forlì");
    EXPECT_EQ(doc.get("Anagrafica", "Nota"), "€ 5");

    // The UTF-8 name and value are stored as one byte per accented letter, such as E9 for "é",
    // like the rest of the file.
    ASSERT_FALSE(doc.set("Anagrafica", "Perché", "è così"));
    EXPECT_EQ(doc.bytes(), bytes + "Perch\xE9=\xE8 cos\xEC\r\n");

    // This character has no byte in Windows-1252, so the edit is refused and the message names the
    // encoding.
    const Error error = doc.set("Anagrafica", "Emoji", "\xF0\x9F\x98\x80");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Windows-1252"), std::string::npos);
}

// An edit never changes how the rest of the file reads: once the last byte that cannot be UTF-8 goes,
// Windows-1252 text such as "Ã©" (bytes C3 A9) would read as "é"; the file then turns UTF-8 whole.
TEST(IniDocument, AnEditNeverChangesHowOtherKeysRead)
{
    struct Caso
    {
        const char* nome;
        // The ASSERT macros return from the function they stand in, so these lambdas return void,
        // and a failed assertion ends just the lambda.
        std::function<void(IniDocument&)> modifica;
    };
    const std::vector<Caso> casi = {
        {"set", [](IniDocument& d) { ASSERT_FALSE(d.set("A", "k", "x")); }},
        {"remove", [](IniDocument& d) { EXPECT_TRUE(d.remove("A", "k")); }},
        {"removeSection", [](IniDocument& d) { EXPECT_TRUE(d.removeSection("A")); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // E8 before a line end is the one byte here that rules out UTF-8. Each of the three edits
        // takes it away, leaving C3 A9 as the only bytes above ASCII.
        IniDocument doc = IniDocument::parse("[A]\nk=\xE8\n[B]\nj=\xC3\xA9\n");
        ASSERT_EQ(doc.get("B", "j"), "Ã©");
        c.modifica(doc);
        // The document in memory could still answer correctly while its bytes are taken for
        // another encoding, so the check parses them anew.
        const IniDocument riletto = IniDocument::parse(doc.bytes());
        EXPECT_EQ(riletto.get("B", "j"), "Ã©");
        EXPECT_EQ(riletto.get("A", "k"), doc.get("A", "k"));
    }

    // A value that itself would pair up, set into the only place of the file's one such byte.
    IniDocument doc = IniDocument::parse("[K]\nv=\xE8\n");
    // Stored in Windows-1252 this value would be the bytes C3 A9, and the file would then read
    // back as "é".
    ASSERT_FALSE(doc.set("K", "v", "Ã©"));
    EXPECT_EQ(IniDocument::parse(doc.bytes()).get("K", "v"), "Ã©");

    // While a byte that cannot be UTF-8 stays, the file stays Windows-1252.
    IniDocument resta = IniDocument::parse("[A]\nk=\xE8\nl=\xEC\n[B]\nj=\xC3\xA9\n");
    // EC before a line end still rules out UTF-8, so no conversion is needed and j keeps its two
    // bytes.
    ASSERT_FALSE(resta.set("A", "k", "x"));
    EXPECT_EQ(resta.encoding(), clinora::text::Encoding::Windows1252);
    EXPECT_EQ(resta.bytes(), "[A]\nk=x\nl=\xEC\n[B]\nj=\xC3\xA9\n");
}

TEST(IniDocument, ByteOrderMarkIsKept)
{
    const std::string bytes = "\xEF\xBB\xBF[Rete]\nAttiva=1\n";
    IniDocument doc = IniDocument::parse(bytes);
    // The mark must not count as part of the first line, or "[Rete]" would not be seen as a
    // header.
    EXPECT_EQ(doc.get("Rete", "Attiva"), "1");
    // With its only section gone the file is just the mark. The new section follows it directly,
    // without a blank line.
    doc.removeSection("Rete");
    ASSERT_FALSE(doc.set("Nuova", "k", "v"));
    EXPECT_EQ(doc.bytes(), "\xEF\xBB\xBF[Nuova]\nk=v\n");
}

TEST(IniDocument, IntegerReading)
{
    // The fallback 99 is returned for empty text alone. Text without a leading number gives 0, and
    // "0x10" stops at the "x" after its 0. Numbers beyond the int range are clamped to INT_MAX or
    // INT_MIN instead of wrapping.
    struct Case
    {
        const char* text;
        int value;
    } cases[] = {
        {"15", 15},
        {"-3", -3},
        {"+7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"", 99},
        {"  8", 8},
        {"0x10", 0},
        {"-", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseProfileInt(c.text, 99), c.value) << c.text;
}
