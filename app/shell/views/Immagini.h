// The pictures the program's windows share: the program's own picture (splash and about box), bitmap
// files read through QImage, the logo window laid over a picture or the desktop, and the bitmap
// preview of the background page.
#pragma once

#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <string>

namespace clinora::shell {

inline constexpr int kLarghezzaImmagine = 519, kAltezzaImmagine = 302;

// The program's picture, 519 x 302.
QPixmap ImmagineProgramma();
// A bitmap file; a null picture when it is missing or cannot be read.
QPixmap CaricaBitmap(const std::filesystem::path& file);

// The optional logo ("oem.lgo" of the local settings' folder), white shown as transparent, drawn with
// its bottom-right corner on the window's. Sized as given, or as the logo when a size is 0; without a
// logo it draws nothing.
class OemImage final : public QWidget
{
public:
    explicit OemImage(QWidget* parent, int larghezza = 0, int altezza = 0);
    bool HaLogo() const { return !logo_.isNull(); }
    const QPixmap& Logo() const { return logo_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap logo_;
};

// The preview of a bitmap: white, the picture centred at its own size when smaller than the control,
// else stretched over it.
class AnteprimaBmp final : public QWidget
{
public:
    explicit AnteprimaBmp(QWidget* parent);
    void ImpostaImmagine(const std::optional<std::string>& percorso);
    const QPixmap& Immagine() const { return immagine_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap immagine_;
};

} // namespace clinora::shell
