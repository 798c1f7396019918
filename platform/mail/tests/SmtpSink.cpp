// The test SMTP server: one thread, blocking sockets, a poll with a short tick so that it stops fast.
#include "platform/mail/tests/SmtpSink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace clinora::mail::test {

namespace {

// Plays a small SMTP server for the tests, on a loopback port and a thread of its own. The
// constructor opens the port and starts serve, which takes one client at a time and runs its
// dialogue in session. The mode chooses between normal answers, a refused recipient and complete
// silence. Finished mails go into a list shared with the test thread under a mutex, and received
// returns a copy of it.
bool sendAll(int fd, const std::string& s)
{
    std::size_t done = 0;
    while (done < s.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has left into an error return instead of a SIGPIPE that would end the test program.
        const ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The prefix must be given in capitals, since only the characters of s are converted: "mail from:"
// matches "MAIL FROM:".
bool startsWithNoCase(const std::string& s, const char* prefix)
{
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::toupper(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

} // namespace

SmtpSink::SmtpSink(Mode mode) : mode_(mode)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("socket");
    // The port stays 0, so the system picks a free one and getsockname reads it back. Listening
    // begins before the thread starts, so a client can connect as soon as the constructor returns.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("bind");
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
}

SmtpSink::~SmtpSink()
{
    stop_ = true;
    // The polls wake every 50 ms and look at the stop flag. The listener is closed after the join
    // because serve still uses it until then.
    thread_.join();
    ::close(listener_);
}

std::vector<ReceivedMail> SmtpSink::received() const
{
    const std::lock_guard lock(mutex_);
    return received_;
}

void SmtpSink::serve()
{
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        session(fd);
        ::close(fd);
    }
}

void SmtpSink::session(int fd)
{
    std::string buffer;
    // One line (without CRLF), or false when the client left or the sink stops.
    auto readLine = [&](std::string& line) {
        for (;;) {
            // Looked at before polling, since one recv can bring several lines, or half of one;
            // what follows the first CRLF stays in the buffer for the next call.
            if (const auto eol = buffer.find("\r\n"); eol != std::string::npos) {
                line = buffer.substr(0, eol);
                buffer.erase(0, eol + 2);
                return true;
            }
            pollfd p{fd, POLLIN, 0};
            if (stop_) return false;
            if (::poll(&p, 1, 50) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
    };
    if (mode_ == Mode::Silent) {
        std::string ignored;
        while (readLine(ignored)) {
        }
        return;
    }
    if (!sendAll(fd, "220 sink ESMTP\r\n")) return;
    ReceivedMail mail;
    std::string line;
    while (readLine(line)) {
        std::string answer = "250 OK\r\n";
        if (startsWithNoCase(line, "EHLO")) {
            answer = "250-sink\r\n250 8BITMIME\r\n";
        } else if (startsWithNoCase(line, "MAIL FROM:")) {
            mail = {};
            mail.from = line.substr(10);
        } else if (startsWithNoCase(line, "RCPT TO:")) {
            if (mode_ == Mode::RefuseRecipient)
                answer = "550 5.1.1 Casella inesistente\r\n";
            else
                mail.to.push_back(line.substr(8));
        } else if (startsWithNoCase(line, "DATA")) {
            if (!sendAll(fd, "354 Avanti\r\n")) return;
            std::string d;
            // A lone dot ends the message, and the dot the client doubled is dropped: "..inizia"
            // is stored as ".inizia".
            while (readLine(d) && d != ".")
                mail.data += (d.starts_with("..") ? d.substr(1) : d) + "\r\n";
            // The mail is stored and the lock released before the 250 goes out below, so a client
            // that has seen the answer finds it in received.
            const std::lock_guard lock(mutex_);
            received_.push_back(mail);
        } else if (startsWithNoCase(line, "QUIT")) {
            (void)sendAll(fd, "221 Bye\r\n"); // the client leaves anyway
            return;
        }
        if (!sendAll(fd, answer)) return;
    }
}

} // namespace clinora::mail::test
