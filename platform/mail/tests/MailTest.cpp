// The SMTP sender against the local sink: what arrives, refusals and a server that never answers.
#include "platform/mail/Mail.h"
#include "platform/mail/tests/SmtpSink.h"

#include <gtest/gtest.h>

namespace clinora::mail {
namespace {

using test::SmtpSink;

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
    EXPECT_EQ(lastSent, total);
    const auto got = sink.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].from, "<autore@example.org>");
    ASSERT_EQ(got[0].to.size(), 1u);
    EXPECT_EQ(got[0].to[0], "<sfondi@example.org>");
    EXPECT_NE(got[0].data.find("\r\nSubject: Pubblicazione sfondo\r\n"), std::string::npos);
    EXPECT_NE(got[0].data.find("From: \"Anna Bianchi\" <autore@example.org>\r\n"), std::string::npos);
    EXPECT_NE(got[0].data.find("\r\n.inizia con un punto\r\n"), std::string::npos);
}

TEST(Mail, RefusedRecipientAndSilentServerAreErrorsWithTheAnswer)
{
    {
        SmtpSink sink(SmtpSink::Mode::RefuseRecipient);
        const Outcome r = send(plainServer(sink), sample());
        EXPECT_FALSE(r.sent);
        EXPECT_TRUE(r.connected);
        EXPECT_NE(r.error.find("550 5.1.1 Casella inesistente"), std::string::npos) << r.error;
        EXPECT_TRUE(sink.received().empty());
    }
    {
        SmtpSink sink(SmtpSink::Mode::Silent);
        Server s = plainServer(sink);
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
    Server s = plainServer(sink);
    s.security = Security::Tls;
    const Outcome r = send(s, sample());
    EXPECT_FALSE(r.sent);
    EXPECT_TRUE(sink.received().empty());
}

TEST(Mail, MissingAttachmentIsToldAndNothingIsSent)
{
    SmtpSink sink;
    Message m = sample();
    m.attachments = {"/nonexistent/sfondo.bmp"};
    const Outcome r = send(plainServer(sink), m);
    EXPECT_FALSE(r.sent);
    EXPECT_NE(r.error.find("allegato"), std::string::npos);
    EXPECT_TRUE(sink.received().empty());
}

} // namespace
} // namespace clinora::mail
