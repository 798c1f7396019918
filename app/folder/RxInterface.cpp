// The image-presence flags of the chart's zones.
#include "app/folder/RxInterface.h"

#include <algorithm>

namespace clinora::folder {

namespace {
// Pairs a string of flags with a list of zones by index, then draws and hit-tests from that pair.
// ImpostaZone must come first, as it sizes the string; with no zones set, ImpostaFlag drops
// whatever it is given. The list is kept by pointer, so the caller must keep it alive.
constexpr char kNessuna = '0';
}

gdi::Picture TRxInterface::Icona()
{
    // A small camera: dark body, light lens, on a transparent ground.
    QImage img(kLatoIcona, kLatoIcona, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    const QColor corpo(40, 40, 120), lente(120, 200, 255), bordo(0, 0, 0);
    for (int y = 4; y < 14; ++y)
        for (int x = 1; x < 15; ++x)
            img.setPixelColor(x, y, (x == 1 || x == 14 || y == 4 || y == 13) ? bordo : corpo);
    for (int y = 2; y < 4; ++y)
        for (int x = 5; x < 11; ++x)
            img.setPixelColor(x, y, bordo);
    // Painted after the body, which it overwrites. The centre lies between pixels: (5, 8) gives
    // 6.25 + 0.25 = 6.5 and is lens, (5, 7) gives 8.5 and stays body.
    for (int y = 6; y < 12; ++y)
        for (int x = 5; x < 11; ++x)
            if ((x - 7.5) * (x - 7.5) + (y - 8.5) * (y - 8.5) <= 7.0) img.setPixelColor(x, y, lente);
    return gdi::Picture(std::move(img));
}

void TRxInterface::ImpostaZone(const std::vector<zones::Zona>* zone)
{
    if (zone && !icona_) icona_ = Icona();
    if (!zone) icona_.reset();
    zone_ = zone;
    flag_.assign(zone ? zone->size() : 0, kNessuna);
}

void TRxInterface::ImpostaFlag(std::optional<std::string_view> flags)
{
    // Clearing first keeps old flags from surviving short data: with four zones, "01" leaves
    // "0100".
    std::fill(flag_.begin(), flag_.end(), kNessuna);
    if (flags) std::copy_n(flags->begin(), std::min(flags->size(), flag_.size()), flag_.begin());
}

int TRxInterface::DaDde(std::optional<std::string_view> dati)
{
    ImpostaFlag(dati);
    return 0;
}

void TRxInterface::Disegna(gdi::Canvas& dc) const
{
    if (!zone_ || !icona_ || flag_.empty()) return;
    const std::size_t n = std::min(flag_.size(), zone_->size());
    for (std::size_t i = 0; i < n; ++i)
        if (flag_[i] != kNessuna) dc.drawPictureAt({(*zone_)[i].X, (*zone_)[i].Y}, *icona_);
}

int TRxInterface::ZonaInPunto(gdi::Point punto) const
{
    if (!zone_) return -1;
    const std::size_t n = std::min(flag_.size(), zone_->size());
    for (std::size_t i = 0; i < n; ++i) {
        const zones::Zona& z = (*zone_)[i];
        // Half-open bounds give a shared edge to one zone only.
        if (flag_[i] != kNessuna && punto.x >= z.X && punto.x < z.X1 && punto.y >= z.Y && punto.y < z.Y1)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace clinora::folder
