// The sounds of the timer: the end-of-time sound and the settings' "Testa suono", played
// asynchronously by the media layer (Qt Multimedia), never through a shell or an outside player. Tests
// install a player of their own, so nothing needs an audio device.
#pragma once

#include <filesystem>
#include <string>

namespace clinora::timer {

class LettoreSuoni
{
public:
    virtual ~LettoreSuoni() = default;
    // Starts playing `file` and returns at once; a file that cannot be played is silent.
    virtual void Suona(const std::filesystem::path& file) = 0;
};

// The player in force: the one a test installed, else the Qt Multimedia one (made at first use).
LettoreSuoni& lettoreSuoni();
// Installs `lettore` (not owned) and returns the one it replaces; nullptr goes back to the media layer.
LettoreSuoni* installaLettoreSuoni(LettoreSuoni* lettore);

// The sound shipped with the suite, beside the timer library.
inline constexpr const char* kSuonoPredefinito = "cltimer5.wav";
std::filesystem::path suonoPredefinito();

// The file a stored "Sound" names: an empty text, or the old workstations' default that does not exist
// here, is the suite's own sound; anything else goes through the path layer (backslashes, drives).
std::filesystem::path fileSuono(const std::string& sound);

} // namespace clinora::timer
