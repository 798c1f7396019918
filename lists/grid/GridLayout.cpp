// The columns and the stored layout of a grid list (see GridLayout.h).
#include "lists/grid/GridLayout.h"

#include "dbkit/FileIni.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace clinora::grid {

// Keeps the column boundaries of a list, moves them during a drag and stores them under a key in a
// settings file. InitTabs sets the columns and lays the stored positions over them; iniziaTrascina
// takes a snapshot from which trascina works out each new position; CanClose writes the result if
// a drag changed it. The file is looked up at each use: one set explicitly wins over that of the
// settings object.
std::optional<std::filesystem::path> GridLayout::fileImpostazioni() const
{
    if (file_) return file_;
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return std::nullopt;
    return path::toNative(ini->GetFileIni(dbkit::e_sec_type::Utente));
}

void GridLayout::InitTabs(std::vector<int> posizioni, std::optional<std::vector<int>> allineamenti,
                          std::optional<std::string> testata)
{
    posizioni_ = std::move(posizioni);
    allineamenti_.clear();
    if (allineamenti && !posizioni_.empty()) {
        allineamenti_ = std::move(*allineamenti);
        // Also cuts a list that is too long, so that alignments and positions pair up one to one.
        allineamenti_.resize(posizioni_.size(), 0);
    }
    trascinato_ = -1;
    cambiato_ = false;
    if (!posizioni_.empty()) applicaLayoutSalvato();
    testata_ = std::move(testata);
}

void GridLayout::applicaLayoutSalvato()
{
    if (chiave_) {
        if (const auto file = fileImpostazioni()) {
            const std::string valore = profile::IniFile(*file).readString(kSezione, *chiave_, "");
            if (!valore.empty()) posizioni_ = LeggiLayout(valore, std::move(posizioni_));
        }
    }
    // Runs without a key or a stored value too, so the caller's own positions are spaced out as
    // well.
    Correggi(posizioni_);
}

bool GridLayout::AddTab(int larghezza, int allineamento, std::string_view titolo)
{
    if (posizioni_.empty()) return false;
    posizioni_.push_back(ultimaPosizione() + std::max(larghezza, kLarghezzaMinima));
    // An empty list means all left and must stay empty: a single entry would make DrawTabbedLine
    // cap the row at one column.
    if (!allineamenti_.empty()) allineamenti_.push_back(allineamento);
    if (testata_) {
        testata_->append(titolo);
        testata_->push_back('\t');
    }
    return true;
}

bool GridLayout::SetTabs(std::vector<int> posizioni, std::optional<std::vector<int>> allineamenti,
                         std::optional<std::string> testata)
{
    // Only the titles are compared; with equal titles the new positions and alignments are
    // ignored.
    if (testata && testata_ && *testata == *testata_) return false;
    InitTabs(std::move(posizioni), std::move(allineamenti), std::move(testata));
    return true;
}

int GridLayout::confineA(int x) const
{
    for (int i = 0; i < colonne(); ++i)
        if (posizioni_[i] - 1 <= x && x <= posizioni_[i] + 1) return i;
    return -1;
}

void GridLayout::iniziaTrascina(int colonna, int x)
{
    if (colonna < 0 || colonna >= colonne()) return;
    trascinato_ = colonna;
    xInizio_ = x;
    // Every move is computed from this snapshot, so once the pointer comes back from beyond the
    // stop, the boundary follows it again without drift.
    prima_ = posizioni_;
}

int GridLayout::trascina(int x)
{
    if (trascinato_ < 0) return 0;
    const int i = trascinato_;
    const int sinistra = i == 0 ? 0 : prima_[i - 1];
    // The furthest shift to the left. With boundaries 60, 120 and 160, dragging the second allows
    // 60 + 4 - 120 = -56; a pull of -70 stops there and leaves 60, 64 and 104.
    const long long minimo = static_cast<long long>(sinistra) + kLarghezzaMinima - prima_[i];
    const long long spostamento = std::max<long long>(static_cast<long long>(x) - xInizio_, minimo);
    for (int j = i; j < colonne(); ++j) {
        const long long nuova = std::clamp<long long>(prima_[j] + spostamento, 0, INT_MAX);
        if (posizioni_[j] != nuova) cambiato_ = true;
        posizioni_[j] = static_cast<int>(nuova);
    }
    return sinistra;
}

bool GridLayout::CanClose()
{
    if (!chiave_ || !cambiato_) return true;
    if (const auto file = fileImpostazioni()) {
        profile::IniFile ini(*file);
        // A layout that cannot be written stays marked, so that the next close tries again.
        if (ini.writeString(kSezione, *chiave_, TestoLayout(posizioni_))) cambiato_ = false;
    }
    return true;
}

std::string GridLayout::TestoLayout(const std::vector<int>& posizioni)
{
    std::string testo;
    for (int p : posizioni) {
        testo += std::to_string(p);
        testo += ' ';
    }
    return testo;
}

std::vector<int> GridLayout::LeggiLayout(std::string_view testo, std::vector<int> posizioni)
{
    std::size_t at = 0;
    for (int& posizione : posizioni) {
        while (at < testo.size() && std::isspace(static_cast<unsigned char>(testo[at])))
            ++at;
        std::size_t cifre = at;
        const bool negativo = cifre < testo.size() && testo[cifre] == '-';
        if (cifre < testo.size() && (testo[cifre] == '-' || testo[cifre] == '+')) ++cifre;
        long long valore = 0;
        const std::size_t primaCifra = cifre;
        while (cifre < testo.size() && std::isdigit(static_cast<unsigned char>(testo[cifre]))) {
            // Capping at each digit keeps a long run of digits from overflowing; the capped value
            // then fails the limit check below.
            valore = std::min<long long>(valore * 10 + (testo[cifre] - '0'), INT_MAX);
            ++cifre;
        }
        // Stops at the first unusable number but keeps those already read: "60 abc" over 50, 100,
        // 150 gives 60, 100, 150.
        if (cifre == primaCifra || valore > kPosizioneMassima) break;
        posizione = static_cast<int>(negativo ? -valore : valore);
        at = cifre + 1; // the blank after the number
    }
    return posizioni;
}

void GridLayout::Correggi(std::vector<int>& posizioni)
{
    long long minimo = kLarghezzaMinima;
    long long dopo = static_cast<long long>(posizioni.size()); // boundaries from this one to the last
    for (int& p : posizioni) {
        --dopo;
        // Room is left for the later columns at the narrowest width; with more columns than the limit
        // holds, the narrowest width wins.
        const long long massimo = std::max(minimo, kPosizioneMassima - dopo * kLarghezzaMinima);
        // Each boundary is held between the one before plus the narrowest width and the room the
        // later ones need: 10, 8, 30 becomes 10, 14, 30.
        const long long corretta = std::clamp<long long>(p, minimo, massimo);
        p = static_cast<int>(corretta);
        minimo = corretta + kLarghezzaMinima;
    }
}

} // namespace clinora::grid
