// A table's file damaged under a test: a third of it overwritten from its first third on, and the file's
// change counter moved, so that the session reads it again from the disk and a walk over a table of many
// pages stops on the damage instead of reaching the end. Inline: only tests that damage tables include it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace clinora::test {

inline void RovinaTabella(const std::filesystem::path& file)
{
    const auto size = std::filesystem::file_size(file);
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    const std::string junk(size / 3, '\xAB');
    f.seekp(std::streamoff(size / 3));
    f.write(junk.data(), std::streamsize(junk.size()));
    f.seekp(24);
    f.write("\x7f\x7f\x7f\x7f", 4);
}

} // namespace clinora::test
