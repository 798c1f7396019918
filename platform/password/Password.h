// Access passwords as settings hold them. A value of at most 15 characters is the older plain form
// (the password itself); a longer one is the stored form written by this layer:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>"
// a PBKDF2-HMAC-SHA256 digest of a random 16-byte salt and the password, with the iteration count
// in the text so that a later count still reads older values. Every comparison takes a time that
// does not depend on where the texts differ.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace clinora::password {

// Longest plain password the old settings hold; the edit of the password dialog takes no more.
inline constexpr std::size_t kMaxPlain = 15;
// Iterations of newly stored values.
inline constexpr unsigned kIterations = 120000;

// The stored form of `password` with a fresh random salt. An empty password gives an empty value
// (no password). Throws std::runtime_error when the system has no random source.
std::string store(std::string_view password);

// True when `stored` (not empty) is opened by `typed`: the plain form compares exactly (case counts),
// the stored form recomputes the digest. A damaged stored value matches nothing.
bool matches(std::string_view stored, std::string_view typed);

// True for a value in the stored form (longer than the plain form allows).
bool isStoredForm(std::string_view stored);

// Equal texts, compared in a time that depends on their lengths only.
bool equalConstantTime(std::string_view a, std::string_view b);

} // namespace clinora::password
