// E-mail out: a message with plain-text body lines and file attachments, composed as MIME (a date and a
// message identifier of its own; attachments in base64 as the bytes they are, so text files keep their
// line ends) and sent to an SMTP server through libcurl. TLS is the default (SMTPS on port 465, else
// STARTTLS that must succeed), a failed one told in Italian with the server's name; plain SMTP only when
// the caller's settings ask for it. The password is
// only handed to libcurl, never kept or written anywhere; nothing here logs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace clinora::mail {

enum class Security
{
    Tls,  // SMTPS by port 465, else STARTTLS required
    Plain // no encryption: only for servers the settings trust (a local sink, a closed network)
};

struct Server
{
    std::string host;
    int port = 25;
    Security security = Security::Tls;
    std::string user;     // empty: no login
    std::string password; // used for this send only
    long timeoutSeconds = 30;
};

struct Message
{
    std::string fromAddress;
    std::string fromName;
    std::string envelopeFrom; // MAIL FROM; empty: fromAddress
    std::string to;
    std::string subject;
    std::vector<std::string> bodyLines;
    std::vector<std::filesystem::path> attachments;
};

// What the sending reports while it runs, on the caller's thread.
struct Observer
{
    std::function<void()> connected;                                   // the server greeted us
    std::function<void(std::size_t sent, std::size_t total)> progress; // bytes of the message sent
};

struct Outcome
{
    bool sent = false;
    bool connected = false; // the server answered at all
    std::string error;      // empty when sent: curl's text and the server's last answer
};

// True when `text` has no line break, so it cannot add header lines.
bool isOneLine(std::string_view text);
// True when `text` reads as one address (local@domain, no spaces, no line breaks, no <>).
bool isAddress(std::string_view text);

// The whole message as sent (CRLF lines). nullopt, with `error`, when an attachment cannot be read or
// a header field is not one line.
std::optional<std::string> compose(const Message& m, std::string* error = nullptr);

// Composes and sends; never reports sent what the server did not accept.
Outcome send(const Server& server, const Message& m, const Observer& observer = {});

std::string base64(std::string_view bytes);

} // namespace clinora::mail
