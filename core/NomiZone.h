// The 55 tooth and area names of a chart picture, in their fixed order: positions 0-31 the permanent
// teeth, 32-34 the whole mouth and the two arches, 35-54 the deciduous teeth. They come from the
// zone-names file beside the picture (`<picture>.ncz`, written by the chart-zone editor) or, when that
// file is missing, are the default names. The treatment dialogs label their tooth boxes with them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

class NomiZone
{
public:
    static constexpr std::size_t kNomi = 55;
    // The default names.
    NomiZone();

    static const std::vector<std::string>& Predefiniti();
    // The words of a zone-names file's text in order (every blank-separated word of every line; the
    // text is UTF-8 or, when not, Windows-1252). Words are kept whole, however long.
    static std::vector<std::string> Parole(std::string_view testo);

    // Reads the names of `file`, read whole; the default names when it cannot be opened. True when the
    // file was read.
    bool Carica(const std::filesystem::path& file);

    const std::vector<std::string>& Nomi() const { return nomi_; }
    std::size_t size() const { return nomi_.size(); }
    // The name at `posizione`, or nothing past the names read.
    std::optional<std::string> Nome(std::size_t posizione) const;
    // The position of `nome` (exact), or -1.
    int Posizione(std::string_view nome) const;

private:
    std::vector<std::string> nomi_;
};

} // namespace clinora::core
