// Shared by the book's window tests: a window's picture kept in the test run's screenshots folder.
#pragma once

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace clinora::agenda::test {

// Saves `w` as "<nome>.png" in CLINORA_SCREENSHOTS.
inline void foto(QWidget& w, const std::string& nome)
{
    const std::filesystem::path cartella = CLINORA_SCREENSHOTS;
    std::filesystem::create_directories(cartella);
    const std::filesystem::path file = cartella / (nome + ".png");
    EXPECT_TRUE(w.grab().save(QString::fromStdString(file.string()), "PNG")) << file;
}

} // namespace clinora::agenda::test
