// The SMTP sender against the local sink: what arrives (with its date and identifier, attachments as
// their bytes), refusals, a server that offers no TLS and a server that never answers.
#include "platform/mail/Mail.h"
#include "platform/mail/tests/SmtpSink.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace clinora::mail {
namespace {

using test::SmtpSink;

// Runs the real sender against an SmtpSink on the loopback address, and checks compose and the
// text helpers directly where no server is needed. The delivery tests take their settings from
// here and their message from sample, then change the one field under test. They compare the
// Outcome with what the sink recorded, so a failure must show both in the error text and in the
// absence of a received mail.
Server plainServer(const SmtpSink& sink)
{
    Server s;
    s.host = "127.0.0.1";
    s.port = sink.port();
    s.security = Security::Plain;
    s.timeoutSeconds = 30; // the silent server's case sets its own
    return s;
}

Message sample()
{
    Message m;
    m.fromAddress = "autore@example.org";
    m.fromName = "Anna Bianchi";
    m.to = "sfondi@example.org";
    m.subject = "Pubblicazione sfondo";
    m.bodyLines = {"Riga uno", ".inizia con un punto"};
    return m;
}

TEST(Mail, Base64KnownVectors)
{
    // Lengths 0, 1, 2, 3 and 6 cover the empty input, both paddings, one full group and two groups
    // in a row.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(base64(in), out) << in;
}

TEST(Mail, AddressesAndOneLineFields)
{
    EXPECT_TRUE(isAddress("a.b@example.org"));
    for (const char* bad : {"", "senza-chiocciola", "@example.org", "a@", "a@b@c", "a b@c.it",
                            "a@c.it\r\nBcc: x@y", "<a@c.it>", "a@.it"})
        EXPECT_FALSE(isAddress(bad)) << bad;
    EXPECT_FALSE(isOneLine("Anna\nBcc: x@y"));
    Message m = sample();
    // Were this accepted, the text after the break would become a Bcc header of its own.
    m.fromName = "Anna\r\nBcc: altri@example.org";
    std::string error;
    EXPECT_FALSE(compose(m, &error));
    EXPECT_FALSE(error.empty());
}

TEST(Mail, SendsToTheSinkWithEnvelopeAndDotStuffing)
{
    SmtpSink sink;
    int connected = 0;
    std::size_t lastSent = 0, total = 0;
    Observer o;
    o.connected = [&] { ++connected; };
    o.progress = [&](std::size_t s, std::size_t t) { lastSent = s, total = t; };
    const Outcome r = send(plainServer(sink), sample(), o);
    ASSERT_TRUE(r.sent) << r.error;
    EXPECT_EQ(connected, 1);
    EXPECT_GT(total, 0u);
    // Equal only if the last progress call came after the whole text had been handed over.
    EXPECT_EQ(lastSent, total);
    // No waiting is needed: the sink stores a mail before it answers the end of DATA, and send
    // reports success only after that answer.
    const auto got = sink.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].from, "<autore@example.org>");
    ASSERT_EQ(got[0].to.size(), 1u);
    EXPECT_EQ(got[0].to[0], "<sfondi@example.org>");
    EXPECT_NE(got[0].data.find("\r\nSubject: Pubblicazione sfondo\r\n"), std::string::npos);
    EXPECT_NE(got[0].data.find("From: \"Anna Bianchi\" <autore@example.org>\r\n"), std::string::npos);
    // A line starting with a dot is sent with a second one, so that it can't be taken for the end
    // of the message; the sink removes it, and the original line must come back.
    EXPECT_NE(got[0].data.find("\r\n.inizia con un punto\r\n"), std::string::npos);
}

TEST(Mail, AMessageCarriesItsDateAndAnIdentifierOfItsOwn)
{
    const std::string a = compose(sample()).value();
    const std::regex date("\r\nDate: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{1,2} "
                          "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4} "
                          "[0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4}\r\n");
    EXPECT_TRUE(std::regex_search(a, date)) << a.substr(0, 400);
    const std::regex id("\r\nMessage-ID: (<[0-9a-z.]+@example\\.org>)\r\n");
    std::smatch primo, secondo;
    ASSERT_TRUE(std::regex_search(a, primo, id)) << a.substr(0, 400);
    const std::string b = compose(sample()).value();
    ASSERT_TRUE(std::regex_search(b, secondo, id));
    // Both messages may be composed within the same second, so the random part of the identifier
    // has to tell them apart.
    EXPECT_NE(primo[1].str(), secondo[1].str()) << "one identifier per message";
    // The first blank line ends the headers, so the identifier has to come before it.
    EXPECT_LT(a.find("Message-ID:"), a.find("\r\n\r\n")) << "among the headers";
}

TEST(Mail, ZoneFilesTravelAsTheirBytes)
{
    const clinora::test::TempFolder cartella;
    const std::string zone = "Incisivo\t10\t20\r\nCanino\t30\t40\r\n";
    const std::filesystem::path txt = cartella.path() / "Sfondo.txt";
    std::ofstream(txt, std::ios::binary) << zone;
    Message m = sample();
    m.attachments = {txt};
    const std::string testo = compose(m).value();
    EXPECT_NE(testo.find("Content-Type: application/octet-stream; name=\"Sfondo.txt\"\r\n"),
              std::string::npos)
        << "not as text, which a reader saves with its own line ends";
    EXPECT_EQ(testo.find("text/plain; name="), std::string::npos);
    // The 30 bytes of the zone text encode to 40 characters, below the 76 at which compose breaks
    // lines, so the base64 can be looked for in one piece.
    EXPECT_NE(testo.find("\r\n\r\n" + base64(zone) + "\r\n"), std::string::npos) << "CR LF kept";
}

TEST(Mail, RefusedRecipientAndSilentServerAreErrorsWithTheAnswer)
{
    {
        SmtpSink sink(SmtpSink::Mode::RefuseRecipient);
        const Outcome r = send(plainServer(sink), sample());
        EXPECT_FALSE(r.sent);
        // The greeting came before the refusal, so the server counts as reached although the mail
        // wasn't sent.
        EXPECT_TRUE(r.connected);
        EXPECT_NE(r.error.find("550 5.1.1 Casella inesistente"), std::string::npos) << r.error;
        EXPECT_TRUE(sink.received().empty());
    }
    {
        SmtpSink sink(SmtpSink::Mode::Silent);
        Server s = plainServer(sink);
        // Keeps the test short: the sink accepts the connection but sends no greeting, so only a
        // time-out ends the wait.
        s.timeoutSeconds = 1;
        const Outcome r = send(s, sample());
        EXPECT_FALSE(r.sent);
        EXPECT_FALSE(r.connected);
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(Mail, TlsIsRequiredByDefault)
{
    // The sink offers no STARTTLS: a default (TLS) server setting must not fall back to plain text.
    SmtpSink sink;
    // The port is one the system picked, so the sender starts with smtp and asks for STARTTLS,
    // which the sink's EHLO answer doesn't list.
    Server s = plainServer(sink);
    s.security = Security::Tls;
    const Outcome r = send(s, sample());
    EXPECT_FALSE(r.sent);
    EXPECT_TRUE(sink.received().empty());
    // Told in the user's words, with the server's name, not in libcurl's.
    EXPECT_EQ(r.error.rfind("Il server di posta 127.0.0.1 non offre una connessione protetta (TLS)", 0), 0u)
        << r.error;
    EXPECT_EQ(r.error.find("STARTTLS not"), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find("SSL"), std::string::npos) << r.error;
}

TEST(Mail, MissingAttachmentIsToldAndNothingIsSent)
{
    SmtpSink sink;
    Message m = sample();
    // compose fails on this path before send creates a curl handle, which is why the sink stays
    // empty.
    m.attachments = {"/nonexistent/sfondo.bmp"};
    const Outcome r = send(plainServer(sink), m);
    EXPECT_FALSE(r.sent);
    EXPECT_NE(r.error.find("allegato"), std::string::npos);
    EXPECT_TRUE(sink.received().empty());
}

} // namespace
} // namespace clinora::mail
