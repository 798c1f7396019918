// The faces that draw the font names of the old documents and settings. Those name Windows' fonts
// (Arial, Times New Roman, MS Sans Serif, Tahoma...), which a Linux machine seldom has; left to the
// machine's font configuration, each would become whatever face it finds first, and a letter laid out for
// Arial would break its lines and pages differently on each desktop. Each old name maps to a face that
// scripts/install-deps installs: the Liberation face with the same character widths where there is one,
// the nearest DejaVu face otherwise. The screen, the preview, the printer and PDF files all draw through
// this one table.
#pragma once

#include "platform/gdi/LogFont.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace clinora::gdi {

struct FaceTwin
{
    std::string_view oldFace; // as the old programs named it
    std::string_view face;    // the installed face that draws it
    std::uint8_t family;      // the old name's LOGFONT family (family::Swiss, Roman, Modern)
};

// The whole table.
std::span<const FaceTwin> faceTable();

// The entry of an old face name (compared without case, as the old programs did), or nothing for a
// name the table does not hold.
std::optional<FaceTwin> faceTwin(std::string_view oldFace);

// The face to draw `font` in: its own face when the machine has it; else the twin of an old name; else
// (an unknown face missing here, or none) the DejaVu face of the font's LOGFONT family and pitch: serif
// for the roman family, mono for the modern one or a fixed pitch, sans for the rest.
std::string drawingFace(const LogFont& font);

// Makes Qt draw each old name the machine lacks in its twin (QFont substitutions), for what names fonts
// without a canvas: rich texts, widgets, the font dialog. Runs by itself when the application object of
// a program that loads this library is made (or at once, for a library loaded later); calling it again
// does nothing.
void installFaceTable();

} // namespace clinora::gdi
