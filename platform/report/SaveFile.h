// Writing a file of the summaries (saved tables, exports) so that a failure never leaves half a file:
// the content goes to a temporary name beside the target, which replaces the target once complete.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace clinora::report {

// The temporary name beside `file` that a writer fills first.
std::filesystem::path TemporaryBeside(const std::filesystem::path& file);
// Renames the filled `temp` onto `file`; on failure removes `temp`, and says so in `error`.
bool PutInPlace(const std::filesystem::path& temp, const std::filesystem::path& file, std::string* error);
// Writes `content` to `file` that way; false with "Impossibile scrivere il file …" in `error`.
bool SaveFile(const std::filesystem::path& file, std::string_view content, std::string* error);

} // namespace clinora::report
