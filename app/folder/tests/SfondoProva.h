// A chart background for the folder window's tests: a white picture with one zone per default tooth
// name (outlined and named in light gray), in rows of 16 zones of 40 by 30 pixels (the deciduous teeth in
// rows of 10), each zone writing its treatments to the right from 2 pixels inside its top left corner. No
// names file: the chart uses the default names.
#pragma once

#include "core/NomiZone.h"
#include "platform/gdi/Picture.h"
#include "tools/zones/FileZone.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <string>
#include <vector>

namespace clinora::folder::test {

inline constexpr int kLatoZonaX = 40, kLatoZonaY = 30;

// The zones of the test background, in the default names' order.
inline std::vector<zones::Zona> ZoneProva()
{
    std::vector<zones::Zona> zone;
    const std::vector<std::string>& nomi = core::NomiZone::Predefiniti();
    for (std::size_t i = 0; i < nomi.size(); ++i) {
        const int riga =
            i < 32 ? static_cast<int>(i / 16) : (i < 35 ? 2 : 3 + static_cast<int>((i - 35) / 10));
        const int colonna = i < 32 ? static_cast<int>(i % 16)
                                   : (i < 35 ? static_cast<int>(i - 32) : static_cast<int>((i - 35) % 10));
        zones::Zona z;
        z.nome = nomi[i];
        z.direzione = 2;
        z.X = colonna * kLatoZonaX;
        z.Y = riga * kLatoZonaY;
        z.X1 = z.X + kLatoZonaX;
        z.Y1 = z.Y + kLatoZonaY;
        z.XT = z.X + 2;
        z.YT = z.Y + 2;
        zone.push_back(z);
    }
    return zone;
}

// Writes `nome` (a 640 by 150 picture) and its zone file into `cartella`; the picture's path.
inline std::filesystem::path ScriviSfondoProva(const std::filesystem::path& cartella,
                                               const std::string& nome = "sc1.bmp")
{
    std::filesystem::create_directories(cartella);
    const std::filesystem::path immagine = cartella / nome;
    // The zones outlined and named in light gray, as a drawing of the teeth would show them.
    QImage disegno(16 * kLatoZonaX, 5 * kLatoZonaY, QImage::Format_RGB32);
    disegno.fill(Qt::white);
    {
        QPainter p(&disegno);
        p.setPen(QColor(170, 170, 170));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(9);
        p.setFont(f);
        for (const zones::Zona& z : ZoneProva()) {
            p.drawRect(z.X, z.Y, z.X1 - z.X - 1, z.Y1 - z.Y - 1);
            p.drawText(QRect(z.X, z.Y, z.X1 - z.X - 3, z.Y1 - z.Y - 2), Qt::AlignRight | Qt::AlignBottom,
                       QString::fromStdString(z.nome));
        }
    }
    gdi::Picture(std::move(disegno)).saveBmp(immagine);
    (void)zones::ScriviTesto(zones::PercorsoZone(immagine), zones::TestoZone(ZoneProva()),
                             text::Encoding::Utf8);
    return immagine;
}

} // namespace clinora::folder::test
