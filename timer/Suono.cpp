// The Qt Multimedia player of the timer's sounds.
#include "timer/Suono.h"

#include "platform/module/Module.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"

#include <QSoundEffect>
#include <QUrl>
#include <memory>

namespace clinora::timer {

namespace {

class QtLettoreSuoni final : public LettoreSuoni
{
public:
    void Suona(const std::filesystem::path& file) override
    {
        // One effect at a time: a new sound replaces the one still playing. The effect loads the file
        // in the background and plays once it is loaded.
        effect_ = std::make_unique<QSoundEffect>();
        effect_->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
        effect_->play();
    }

private:
    std::unique_ptr<QSoundEffect> effect_;
};

LettoreSuoni* installato = nullptr;

} // namespace

LettoreSuoni& lettoreSuoni()
{
    if (installato) return *installato;
    static QtLettoreSuoni media;
    return media;
}

LettoreSuoni* installaLettoreSuoni(LettoreSuoni* lettore)
{
    LettoreSuoni* prima = installato;
    installato = lettore;
    return prima;
}

std::filesystem::path suonoPredefinito()
{
    return module::programFolder() / kSuonoPredefinito;
}

std::filesystem::path fileSuono(const std::string& sound)
{
    if (sound.empty() || text::equalsNoCase(sound, "c:\\Windows\\media\\logoff.wav"))
        return suonoPredefinito();
    return path::toNative(sound);
}

} // namespace clinora::timer
