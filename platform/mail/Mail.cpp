// The SMTP sender over libcurl and the MIME composition of its messages.
#include "platform/mail/Mail.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>

namespace clinora::mail {

namespace {

// Turns a message into MIME text and delivers it over SMTP with libcurl. send first has compose
// check the header fields and build the whole text in memory, attachments included, so a bad field
// or an unreadable file ends the attempt before a connection opens. During curl_easy_perform,
// libcurl pulls that text through readChunk and passes the server's lines to debug, each working
// on a small struct on send's stack. What debug gathered and the curl result code then decide the
// Outcome and its error text.
bool isAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A header word: as it stands when plain ASCII, else RFC 2047 (UTF-8, base64).
std::string headerText(std::string_view s)
{
    if (isAscii(s)) return std::string(s);
    return "=?UTF-8?B?" + base64(s) + "?=";
}

// Quotes a plain name so that a comma in it isn't read as address syntax, with a backslash before
// quotes and backslashes: Anna "B" becomes "Anna \"B\"". A non-ASCII name goes out as an encoded
// word without quotes, because encoded words aren't allowed inside a quoted string.
std::string displayName(std::string_view s)
{
    if (!isAscii(s)) return headerText(s);
    std::string q = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

// Gives nullopt when the file can't be opened or a read fails, but an empty string for an empty
// file, so compose can tell the two apart.
std::optional<std::string> readAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::string randomText(int length)
{
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device rd;
    std::string t;
    for (int i = 0; i < length; ++i)
        t += kDigits[rd() % 36];
    return t;
}

// Base64 has no underscore, so an encoded attachment can't contain the boundary; the 24 random
// characters make a clash with the body text improbable.
std::string boundary()
{
    return "=_clinora_" + randomText(24);
}

// The date of RFC 5322 in local time with its offset, with the English names the format fixes
// whatever the locale: "Sun, 27 Dec 2026 11:15:44 +0100".
std::string dateHeader(std::time_t when)
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    localtime_r(&when, &t);
    // Hours and minutes are taken from the absolute value so that the sign is printed once: -12600
    // seconds give -210 minutes and -0330.
    const long offset = t.tm_gmtoff / 60;
    const long minutes = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[t.tm_wday % 7],
                  t.tm_mday, kMonths[t.tm_mon % 12], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec,
                  offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

// A message identifier unique to this message, in the sender's domain.
std::string messageId(std::string_view fromAddress, std::time_t when)
{
    const std::string_view domain = fromAddress.substr(fromAddress.find('@') + 1);
    return "<" + std::to_string(static_cast<long long>(when)) + "." + randomText(20) + "@" +
           std::string(domain) + ">";
}

// Attachments travel as the bytes they are: a text file sent as text would have its line ends turned
// into the reader's own on saving (the zone files must keep CR LF).
std::string contentType(const std::filesystem::path& p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".bmp") return "image/bmp";
    return "application/octet-stream";
}

// The user's words for a secure connection that failed; empty for other failures.
std::string tlsFailure(CURLcode rc, const std::string& host)
{
    // Three kinds of failure get their own wording: no TLS on offer, a certificate that wasn't
    // accepted, and a handshake or TLS setup that failed. The empty default makes send fall back
    // on curl's own text.
    switch (rc) {
    case CURLE_USE_SSL_FAILED:
        return "Il server di posta " + host +
               " non offre una connessione protetta (TLS): il messaggio non è stato inviato.";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return "Il certificato del server di posta " + host +
               " non è valido o non è riconosciuto: il messaggio non è stato inviato.";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
        return "La connessione protetta (TLS) con il server di posta " + host +
               " non è riuscita: il messaggio non è stato inviato.";
    default:
        return {};
    }
}

void globalInit()
{
    // curl_global_init acts on the whole process and has to come before the first handle, so
    // concurrent sends wait here for a single initialisation.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The read position in the composed text, handed to readChunk through CURLOPT_READDATA. It owns
// neither the text nor the observer, so both must outlive the transfer.
struct Upload
{
    const std::string* data;
    std::size_t offset = 0;
    const Observer* observer;
};

// Returning 0 tells libcurl that the message has ended, which the min brings about once offset
// reaches the size. With 100 bytes left and room for 64, the calls return 64, then 36, then 0.
// Progress counts bytes handed to libcurl and is skipped for an empty chunk.
std::size_t readChunk(char* buffer, std::size_t size, std::size_t n, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const std::size_t k = std::min(size * n, u->data->size() - u->offset);
    std::copy_n(u->data->data() + u->offset, k, buffer);
    u->offset += k;
    if (k && u->observer->progress) u->observer->progress(u->offset, u->data->size());
    return k;
}

struct Trace
{
    bool connected = false;
    std::string lastAnswer;
    std::string refusal;
    const Observer* observer;
};

// Only the server's answers are looked at (what we send may hold the login); nothing is logged.
int debug(CURL*, curl_infotype type, char* data, std::size_t size, void* user)
{
    if (type != CURLINFO_HEADER_IN) return 0;
    auto* t = static_cast<Trace*>(user);
    // The first line from the server counts as its greeting, so the observer is told once per
    // transfer.
    if (!t->connected) {
        t->connected = true;
        if (t->observer->connected) t->observer->connected();
    }
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // The first refusal (4xx, 5xx) is what the user needs to see, not the goodbye after it.
    if (t->refusal.empty() && !line.empty() && (line[0] == '4' || line[0] == '5')) t->refusal = line;
    t->lastAnswer = line;
    return 0;
}

} // namespace

bool isOneLine(std::string_view text)
{
    return text.find_first_of("\r\n") == std::string_view::npos;
}

// The excluded characters include those that could close the <> compose puts round an address or
// begin a second one. a@b@c fails on its second @, and a@.it on the leading dot of its domain.
bool isAddress(std::string_view text)
{
    if (!isOneLine(text) || text.find_first_of(" \t<>,;\"()") != std::string_view::npos) return false;
    const auto at = text.find('@');
    if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view domain = text.substr(at + 1);
    return !domain.empty() && domain.front() != '.' && domain.back() != '.';
}

// Packs three bytes into 24 bits and emits four 6-bit digits, padding a short last group with =.
// For "fo", v is 0x666F00, whose digits 25, 38 and 60 give Zm8, followed by one =.
std::string base64(std::string_view bytes)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Where char is signed, a byte from 0x80 up would be negative without the cast and set the
        // higher bits of v.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += i + 1 < bytes.size() ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> compose(const Message& m, std::string* error)
{
    auto fail = [&](std::string e) -> std::optional<std::string> {
        if (error) *error = std::move(e);
        return std::nullopt;
    };
    // A line break in a name or subject would start a header line of its own, such as a Bcc, so
    // this runs before any header is written.
    for (const std::string* f : {&m.fromName, &m.subject})
        if (!isOneLine(*f)) return fail("Un campo dell'intestazione contiene un a capo");
    if (!isAddress(m.fromAddress) || !isAddress(m.to)) return fail("Indirizzo e-mail non valido");

    std::string body;
    for (const std::string& l : m.bodyLines)
        body += l + "\r\n";
    const bool ascii = isAscii(body);
    const std::string b = boundary();

    const std::time_t now = std::time(nullptr);
    std::string out;
    out +=
        "From: " + (m.fromName.empty() ? "" : displayName(m.fromName) + " ") + "<" + m.fromAddress + ">\r\n";
    out += "To: <" + m.to + ">\r\n";
    out += "Subject: " + headerText(m.subject) + "\r\n";
    out += "Date: " + dateHeader(now) + "\r\n";
    out += "Message-ID: " + messageId(m.fromAddress, now) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "X-Mailer: Clinora 2000\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\n";
    out += "--" + b + "\r\n";
    out += std::string("Content-Type: text/plain; charset=") + (ascii ? "us-ascii" : "utf-8") + "\r\n";
    out += std::string("Content-Transfer-Encoding: ") + (ascii ? "7bit" : "8bit") + "\r\n\r\n";
    out += body;
    for (const auto& p : m.attachments) {
        const auto bytes = readAll(p);
        if (!bytes) return fail("Impossibile leggere l'allegato " + p.string());
        const std::string name = headerText(p.filename().string());
        out += "--" + b + "\r\n";
        out += "Content-Type: " + contentType(p) + "; name=\"" + name + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
        const std::string encoded = base64(*bytes);
        // MIME limits encoded lines to 76 characters: 58 bytes encode to 80, giving one line of 76
        // and one of 4. An empty file adds no line.
        for (std::size_t i = 0; i < encoded.size(); i += 76)
            out += encoded.substr(i, 76) + "\r\n";
    }
    out += "--" + b + "--\r\n";
    return out;
}

Outcome send(const Server& server, const Message& m, const Observer& observer)
{
    Outcome outcome;
    std::string error;
    const auto text = compose(m, &error);
    if (!text) {
        outcome.error = error;
        return outcome;
    }
    if (server.host.empty() || !isOneLine(server.host)) {
        outcome.error = "Server di posta non impostato";
        return outcome;
    }
    globalInit();
    const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        outcome.error = "Impossibile preparare l'invio";
        return outcome;
    }
    CURL* c = curl.get();
    // Port 465 expects TLS from the first byte, hence smtps. Any other TLS port, such as 587,
    // starts as smtp and is upgraded under CURLUSESSL_ALL, which fails the transfer if the upgrade
    // does.
    const bool smtps = server.security == Security::Tls && server.port == 465;
    const std::string url =
        std::string(smtps ? "smtps://" : "smtp://") + server.host + ":" + std::to_string(server.port);
    const std::string envelope = "<" + (m.envelopeFrom.empty() ? m.fromAddress : m.envelopeFrom) + ">";
    const std::string rcpt = "<" + m.to + ">";
    curl_slist* recipients = curl_slist_append(nullptr, rcpt.c_str());
    // libcurl keeps a pointer to this list instead of copying it, so it must not be freed before
    // the transfer is over.
    const std::unique_ptr<curl_slist, void (*)(curl_slist*)> guard(recipients, curl_slist_free_all);

    Upload upload{&*text, 0, &observer};
    Trace trace{false, {}, {}, &observer};
    char curlError[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL, server.security == Security::Tls ? CURLUSESSL_ALL : CURLUSESSL_NONE);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!server.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, server.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, server.password.c_str());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, envelope.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text->size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, server.timeoutSeconds);
    // The whole transfer gets four times the single wait: the default of 30 seconds allows 120.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, server.timeoutSeconds * 4);
    // A server that stops answering mid-way is a time-out too, not a hang.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, server.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &trace);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L); // feeds the debug function above, which only keeps answers

    const CURLcode rc = curl_easy_perform(c);
    // Copied before the result code is looked at, so a refused recipient yields connected true
    // with sent false.
    outcome.connected = trace.connected;
    if (rc == CURLE_OK) {
        outcome.sent = true;
        return outcome;
    }
    if (server.security == Security::Tls) {
        if (std::string tls = tlsFailure(rc, server.host); !tls.empty()) {
            // The server's greeting says nothing of why; only a refusal of its own is worth adding.
            outcome.error = std::move(tls);
            if (!trace.refusal.empty()) outcome.error += "\nRisposta del server: " + trace.refusal;
            return outcome;
        }
    }
    outcome.error = curlError[0] ? curlError : curl_easy_strerror(rc);
    // With no refusal, as in a time-out, the last line received shows how far the exchange got.
    const std::string& answer = trace.refusal.empty() ? trace.lastAnswer : trace.refusal;
    if (!answer.empty()) outcome.error += "\nRisposta del server: " + answer;
    return outcome;
}

} // namespace clinora::mail
