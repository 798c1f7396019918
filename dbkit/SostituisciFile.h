// A file's whole content replaced in one step: the bytes are written beside the file and renamed over
// it, so a failed write (a full disk, a folder gone) leaves the old file as it was, and a reader on
// another workstation sees the old file or the new one, never half of one. Templates and letterheads
// are saved this way.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace clinora::dbkit {

// Writes `bytes` as the content of `file` (created when missing, keeping its permissions when not).
// False, with the file untouched, when it cannot be written.
inline bool SostituisciFile(const std::filesystem::path& file, std::string_view bytes)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (file.empty() || fs::is_directory(file, ec)) return false;
    fs::path temporaneo = file;
    temporaneo += "." + std::to_string(::getpid()) + ".tmp~";
    bool ok = false;
    {
        std::ofstream out(temporaneo, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
            ok = !out.fail();
        }
    }
    if (ok) {
        const fs::file_status prima = fs::status(file, ec);
        if (!ec && fs::exists(prima)) fs::permissions(temporaneo, prima.permissions(), ec);
        fs::rename(temporaneo, file, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(temporaneo, ec);
    return ok;
}

} // namespace clinora::dbkit
