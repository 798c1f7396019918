// The pictures a new practice starts with, drawn by the program itself: the chart background (the
// permanent and the deciduous teeth with their FDI numbers, and three boxes for the whole mouth and the
// two arches) with its zone file and its zone-names file, and the desktop's background and logo.
//
// The zones come from the same layout the picture is drawn from, one per default zone name, so every
// tooth a treatment can name has its zone on the picture. Upper teeth write their treatments upwards,
// into the band above them, lower teeth downwards; the three boxes write theirs inside, downwards.
//
// Drawing needs a QGuiApplication (fonts); the pictures are written as BMP files.
#pragma once

#include "tools/zones/FileZone.h"

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace clinora::shell {

// The size of the chart background, in pixels.
inline constexpr int kLarghezzaSfondoGrafico = 928, kAltezzaSfondoGrafico = 780;

// The 55 zones of the chart background, in the order of the default zone names.
std::vector<zones::Zona> ZoneSfondoGrafico();

// The chart background, drawn.
QImage DisegnoSfondoGrafico();
QImage DisegnoSfondoDesktop();
QImage DisegnoLogo();

// Writes `immagine` (a chart background) with its zone file and its zone-names file beside it. A file
// that exists already is kept as it is: the user may have changed it. False, with `errore` set, when a
// file could not be written.
bool ScriviSfondoGrafico(const std::filesystem::path& immagine, std::string& errore);

} // namespace clinora::shell
