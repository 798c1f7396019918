/*
 * Saves bytes in two steps: SaveFile fills a sibling file, and only a stream that closed without
 * error reaches PutInPlace, which renames it over the target. The sibling shares the target's
 * directory, so the rename need not cross volumes.
 */
#include "platform/report/SaveFile.h"

#include <fstream>
#include <system_error>

namespace clinora::report {

std::filesystem::path TemporaryBeside(const std::filesystem::path& file)
{
    return file.parent_path() / (".~" + file.filename().string());
}

bool PutInPlace(const std::filesystem::path& temp, const std::filesystem::path& file, std::string* error)
{
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (!ec) return true;
    std::filesystem::remove(temp, ec);
    if (error) *error = "Impossibile scrivere il file " + file.string();
    return false;
}

bool SaveFile(const std::filesystem::path& file, std::string_view content, std::string* error)
{
    const auto temp = TemporaryBeside(file);
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes what is still buffered, so the test below also catches a disk that fills up
    // at the end.
    out.close();
    if (!out) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        if (error) *error = "Impossibile scrivere il file " + file.string();
        return false;
    }
    return PutInPlace(temp, file, error);
}

} // namespace clinora::report
