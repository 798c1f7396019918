// A local SMTP server for tests: listens on 127.0.0.1 (a free port), speaks enough SMTP for one
// client at a time and keeps each message it was given. It can refuse the recipient, or accept the
// connection and never answer, so that failures can be shown.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace clinora::mail::test {

struct ReceivedMail
{
    std::string from;            // MAIL FROM argument
    std::vector<std::string> to; // RCPT TO arguments
    std::string data;            // the message, CRLF lines, dot-stuffing undone
};

class SmtpSink
{
public:
    enum class Mode
    {
        Accept,
        RefuseRecipient, // 550 to RCPT
        Silent           // accepts the connection, never greets
    };

    explicit SmtpSink(Mode mode = Mode::Accept);
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    int port() const { return port_; }
    std::vector<ReceivedMail> received() const;

private:
    void serve();
    void session(int fd);

    Mode mode_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<ReceivedMail> received_;
    std::thread thread_;
};

} // namespace clinora::mail::test
