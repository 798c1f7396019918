// Stored access passwords: PBKDF2-HMAC-SHA256 through libcrypto.
#include "platform/password/Password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace clinora::password {

namespace {

// Written as the first field and compared exactly on reading, so changing it makes every value
// already stored match nothing.
constexpr std::string_view kScheme = "pbkdf2-sha256";
// Both sizes are checked exactly when a value is read back; another size would shut out the values
// stored so far.
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kDigestBytes = 32;
// Values written by another workstation are read with their own count, within reason.
constexpr unsigned kMaxIterations = 10'000'000;

std::size_t codePoints(std::string_view s)
{
    // In UTF-8 each byte after the first of a character has the form 10xxxxxx; leaving those out
    // counts "è", two bytes, as one.
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string base64(const std::vector<unsigned char>& bytes)
{
    // Four characters for every three bytes begun, plus one for the NUL that EVP_EncodeBlock
    // writes: 16 bytes need 24 + 1. The resize below drops the NUL again.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Decodes `text`; false when it is not base64 of exactly `expected` bytes.
bool unbase64(std::string_view text, std::size_t expected, std::vector<unsigned char>& out)
{
    if (text.empty() || text.size() % 4 != 0) return false;
    out.assign(3 * text.size() / 4, 0);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return false;
    std::size_t size = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it)
        --size;
    // A 16-byte salt is 24 characters ending in "==": 18 bytes decoded, less 2 for the padding,
    // gives 16.
    if (size != expected) return false;
    out.resize(size);
    return true;
}

std::vector<unsigned char> digest(std::string_view password, const std::vector<unsigned char>& salt,
                                  unsigned iterations)
{
    std::vector<unsigned char> out(kDigestBytes);
    // The password is passed with its length, so a NUL inside it counts like any other byte. The
    // same password, salt and count give the same digest, which is what matches relies on.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("PBKDF2 non disponibile");
    return out;
}

// Splits "a$b$c$d" into its four fields; false for any other shape.
bool fields(std::string_view s, std::string_view (&f)[4])
{
    // Each round cuts off the text before the next '$'. The fields are views into the caller's
    // text, which must outlive them.
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = s.find('$');
        if (at == std::string_view::npos) return false;
        f[i] = s.substr(0, at);
        s.remove_prefix(at + 1);
    }
    if (s.find('$') != std::string_view::npos) return false;
    f[3] = s;
    return true;
}

} // namespace

bool equalConstantTime(std::string_view a, std::string_view b)
{
    // Differences are gathered with OR and the loop has no early exit, so the time does not show
    // where the first one lies.
    unsigned char differ = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The shorter text is read as if padded with zeros. "abc" and "abc" plus a NUL then agree
        // in every byte, and only the length flag set above tells them apart.
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        differ |= static_cast<unsigned char>(x ^ y);
    }
    return differ == 0;
}

bool isStoredForm(std::string_view stored)
{
    // Length alone decides. What store writes is well past the limit: 21 characters up to the
    // second '$', 24 of salt, a '$' and 44 of digest make 90.
    return codePoints(stored) > kMaxPlain;
}

std::string store(std::string_view password)
{
    if (password.empty()) return {};
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("Generatore casuale non disponibile");
    // The salt and the count are kept readable beside the digest because matches needs both to
    // compute it again.
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + base64(salt) + "$" +
           base64(digest(password, salt, kIterations));
}

bool matches(std::string_view stored, std::string_view typed)
{
    // Must come before the plain comparison, which would find an empty stored value equal to an
    // empty typed one.
    if (stored.empty()) return false;
    if (!isStoredForm(stored)) return equalConstantTime(stored, typed);
    std::string_view f[4];
    if (!fields(stored, f) || f[0] != kScheme) return false;
    unsigned iterations = 0;
    // from_chars does not throw and accepts neither blanks nor a sign; comparing `end` with the
    // end of the field also refuses digits followed by other text, such as "120000x".
    const auto [end, ec] = std::from_chars(f[1].data(), f[1].data() + f[1].size(), iterations);
    // The upper limit bounds the work one stored value can demand and keeps the count within the
    // int that digest casts it to.
    if (ec != std::errc{} || end != f[1].data() + f[1].size() || iterations == 0 ||
        iterations > kMaxIterations)
        return false;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> expected;
    // The exact sizes matter below: CRYPTO_memcmp reads kDigestBytes from both buffers whatever
    // they hold.
    if (!unbase64(f[2], kSaltBytes, salt) || !unbase64(f[3], kDigestBytes, expected)) return false;
    // Uses the count read from the value, not kIterations, so values stored with another count
    // still open.
    const std::vector<unsigned char> got = digest(typed, salt, iterations);
    return CRYPTO_memcmp(got.data(), expected.data(), kDigestBytes) == 0;
}

} // namespace clinora::password
