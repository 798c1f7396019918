// TRxInterface: the image-presence flags of the chart's zones. The photo archive tells, zone by zone
// of the current background, whether it holds pictures of the open patient ('0' no, any other byte
// yes); the chart draws a small icon at the top left corner of each zone with pictures and asks which
// such zone lies under a point. The flags follow the zones: setting zones makes a block of '0', one per
// zone. Data from the photo archive are not trusted: only as many bytes as there are zones are taken.
#pragma once

#include "platform/gdi/Canvas.h"
#include "platform/gdi/Picture.h"
#include "tools/zones/FileZone.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::folder {

class TRxInterface
{
public:
    static constexpr int kLatoIcona = 16;

    TRxInterface() = default;

    // The zones (not owned; null: none). The icon is loaded with the first zones and freed with none;
    // the flags become one '0' per zone.
    void ImpostaZone(const std::vector<zones::Zona>* zone);
    // Every flag '0', then the first bytes of `flags` (at most one per zone) when given.
    void ImpostaFlag(std::optional<std::string_view> flags);
    // The data of a notice of the photo archive: as ImpostaFlag. Answers 0.
    int DaDde(std::optional<std::string_view> dati);
    // The icon at the top left of each zone whose flag is not '0'.
    void Disegna(gdi::Canvas& dc) const;
    // The first zone holding the point (left and top in, right and bottom out) whose flag is not '0';
    // -1 when none.
    int ZonaInPunto(gdi::Point punto) const;

    const std::string& Flag() const { return flag_; }
    bool HaIcona() const { return icona_.has_value(); }
    // The icon drawn (16 by 16, transparent where it has no colour).
    static gdi::Picture Icona();

private:
    std::string flag_;
    const std::vector<zones::Zona>* zone_ = nullptr;
    std::optional<gdi::Picture> icona_;
};

} // namespace clinora::folder
