// The zone file beside a chart background ("<picture>.txt"): a comment line, then one line per
// sensitive zone, "X Y X1 Y1 direction XT YT name" in picture pixels, lines ended by CR LF. The
// editor writes it and reads it whole; the main program's chart reads its head. Names are single
// words without ";" (a ";" makes a reader skip the line), so what is written reads back the same.
#pragma once

#include "platform/text/Text.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::zones {

inline constexpr std::string_view kIntestazioneZone = ";top left right bottom direction x y zona";
inline constexpr std::string_view kFineRiga = "\r\n";
// The longest zone line and the longest name the chart keeps.
inline constexpr std::size_t kMaxRigaZona = 127;
inline constexpr std::size_t kMaxNomeZona = 47;
// Coordinates the properties dialog accepts, so that a line stays within kMaxRigaZona.
inline constexpr int kMaxCoordinata = 99999;

// One sensitive zone in picture pixels: its rectangle, its text point and the direction of its texts
// (0 left, 1 up, 2 right, 3 down).
struct Zona
{
    int direzione = 0;
    std::string nome;
    int X = 0, Y = 0, X1 = 0, Y1 = 0;
    int XT = 0, YT = 0;
    friend bool operator==(const Zona&, const Zona&) = default;
};

// The words of the directions, by number; empty for another number.
std::string_view ParolaDirezione(int direzione);

// Why a name cannot go into a zone or names file (empty, a blank inside, a ";"), or nothing when it
// can. `massimo` is the most characters the file keeps.
std::optional<std::string> NomeNonValido(std::string_view nome, std::size_t massimo);

// A whole decimal number (an optional sign, digits, nothing else) that fits an int.
std::optional<int> Intero(std::string_view s);

// The file paths beside a picture.
std::filesystem::path PercorsoZone(const std::filesystem::path& immagine);
std::filesystem::path PercorsoNomi(const std::filesystem::path& immagine);

// The zones of a zone file's text (UTF-8), in file order. Skipped whole: an empty line, one that
// begins with CR, one holding ";", one whose seven numbers are not all whole numbers or that has no
// name. A name is the first word after the numbers.
std::vector<Zona> LeggiZone(std::string_view testo);

// The zones of a text as LeggiZone reads them, and the lines that were meant as zones but are not: a
// line of kMinRigaZona characters or more (CR aside), not blank, without ";", that LeggiZone skips.
// Shorter lines cannot hold a zone and are skipped quietly, as the comment line is.
inline constexpr std::size_t kMinRigaZona = 10;
struct LetturaZone
{
    std::vector<Zona> zone;
    std::size_t righeErrate = 0;
    std::size_t primaRigaErrata = 0; // its line number, from 1; 0 with none
};
LetturaZone LeggiZoneVerificate(std::string_view testo);
// The text of a zone file (UTF-8): the comment line, then a line per zone, CR LF each.
std::string TestoZone(const std::vector<Zona>& zone);

// A zone file read whole: the zones and the encoding its bytes had (UTF-8 for a missing file).
struct FileZone
{
    std::vector<Zona> zone;
    std::size_t righeErrate = 0; // as LetturaZone
    std::size_t primaRigaErrata = 0;
    text::Encoding codifica = text::Encoding::Utf8;
    bool esiste = false;
};
FileZone CaricaZone(const std::filesystem::path& file);

// Copies an existing `file` to the same name with `estensione` (".~txt", ".~ncz"), replacing an
// older copy. False when the file exists and the copy failed.
bool CopiaRiserva(const std::filesystem::path& file, std::string_view estensione);

// Replaces `file` with `testo` (UTF-8) in `codifica`. False when it cannot be written; then the old
// file is left as it was.
bool ScriviTesto(const std::filesystem::path& file, std::string_view testo, text::Encoding codifica);

// The save of the editor. When the picture's folder is not the backgrounds folder (compared in lower
// case) it asks whether to copy the picture there ("Conferma copia"): yes copies it and saves the
// zones beside the copy, no saves beside the picture, cancel saves nothing. Then the backup ".~txt",
// then the file. Every failure is told with its box. `fileZone` receives the file written; true when
// it was written.
bool SalvaZone(const std::filesystem::path& immagine, const std::filesystem::path& cartellaSfondi,
               const std::vector<Zona>& zone, text::Encoding codifica, std::filesystem::path& fileZone);

} // namespace clinora::zones
