// Helpers of the letterhead, font and preview tests: a temporary folder with the settings files the
// code reads, and small readers of what it wrote.
#pragma once

#include "dbkit/Intestazione.h"
#include "platform/ui/scripted/ScriptedUi.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace clinora::dbkit::prova {

namespace fs = std::filesystem;

class CartellaTemporanea {
public:
    CartellaTemporanea()
    {
        static std::atomic<int> n{0};
        path_ = fs::temp_directory_path() /
                ("clinora-print-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(path_);
    }
    ~CartellaTemporanea()
    {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline std::string leggiFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void scriviFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Pages of a PDF as its page objects ("/Type /Page", not the "/Type /Pages" tree).
inline int contaPaginePdf(const fs::path& file)
{
    const std::string pdf = leggiFile(file);
    int pagine = 0;
    const std::string chiave = "/Type /Page";
    for (std::size_t pos = pdf.find(chiave); pos != std::string::npos; pos = pdf.find(chiave, pos + 1)) {
        const std::size_t dopo = pos + chiave.size();
        if (dopo >= pdf.size() || pdf[dopo] != 's')
            ++pagine;
    }
    return pagine;
}

// What a box must show: the caption exactly and a fragment of the text (or the whole text).
inline ui::BoxExpectation contiene(std::string caption, std::string frammento, ui::Answer a = ui::Answer::Ok)
{
    ui::BoxExpectation e;
    e.answer = a;
    e.caption = std::move(caption);
    e.textContains = std::move(frammento);
    return e;
}
inline ui::BoxExpectation scatola(std::string caption, std::string testo, ui::Icon icona, ui::Buttons pulsanti,
                                  ui::Answer a = ui::Answer::Ok)
{
    ui::BoxExpectation e;
    e.answer = a;
    e.caption = std::move(caption);
    e.text = std::move(testo);
    e.icon = icona;
    e.buttons = pulsanti;
    return e;
}

// A practice's settings in a temporary folder: letterheads in "intestazioni", the three settings files.
class ImpiantoStampa : public ::testing::Test {
protected:
    ImpiantoStampa()
    {
        luoghi.cartella = tmp.path() / "intestazioni";
        fs::create_directories(luoghi.cartella);
        luoghi.fileElenco = tmp.path() / "comune.ini";
        luoghi.fileUtente = tmp.path() / "utente.ini";
        luoghi.fileLocale = tmp.path() / "ordiva.ini";
    }

    CartellaTemporanea tmp;
    LuoghiIntestazione luoghi;
    ui::ScriptedUi ui;
};

} // namespace clinora::dbkit::prova
