// The photo window of one patient, without its widgets: the patients table opened on the row of one
// "Codice Cliente", the window's placement under "FotoDlg" in the user hive, the packed bitmaps that
// scanners and cameras hand back (`CaricaDib`), and OK, which writes only the picture field of the row
// read again under its record lock, so another user's changes to the rest of the row are kept.
#pragma once

#include "imaging/acquire/Scanner.h"
#include "imaging/acquire/Telecamera.h"
#include "imaging/acquire/TwainProxy.h" // dibInImmagine
#include "imaging/components/StoredPicture.h"
#include "platform/engine/Engine.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::imaging {

inline constexpr const char* kChiaveFotoDlg = "software\\morvane software\\FotoDlg";
inline constexpr int kLarghezzaFoto = 285;
inline constexpr int kAltezzaFoto = 237;

// The stored placement; each value is there only when it and every one before it were read.
struct PosizioneFoto
{
    std::optional<int> top, left, width, height;
    std::optional<bool> initMax;
};

// Reads "Top", "Left", "Width", "Height", "InitMax" in this order; the first missing one ends it.
PosizioneFoto LeggiPosizioneFoto();
// Writes all five values; a hive that cannot be written is skipped.
void ScriviPosizioneFoto(int top, int left, int width, int height, bool initMax);

class FotoPaziente
{
public:
    // Opens `tablePath` in `session` (not owned) and stands on the row whose "Codice Cliente" is
    // `codice`. False, with the reason in errore(), when the table, the field or the row is missing.
    bool Apri(engine::Session& session, std::string_view tablePath, std::string_view blobField, int codice);

    engine::Cursor* Cursore() const { return cursor_.get(); }
    const std::string& Campo() const { return campo_; }
    const std::string& errore() const { return errore_; }

    // A new picture for the field (its stored bytes; empty: blank). Nothing is written before Salva.
    void ImpostaFoto(std::string bytes) { nuova_ = std::move(bytes); }
    bool Modificata() const { return nuova_.has_value(); }
    // The picture in a packed DIB becomes the new one; false, with the reason in errore(), when the
    // block is no picture (the old picture stays).
    bool CaricaDib(std::string_view block);
    // The picture of a file becomes the new one; false, with the reason in errore(), when refused.
    bool CaricaFile(const std::filesystem::path& file);
    // A captured or scanned frame becomes the new one; false when it is empty or too large.
    bool CaricaImmagine(const QImage& image);

    // The scanner the window uses (not owned; null: SANE), and the device chosen (empty: the first).
    void UsaScanner(Scanner* scanner) { scanner_ = scanner; }
    Scanner& ScannerInUso();
    void ScegliDispositivo(std::string device) { dispositivo_ = std::move(device); }
    const std::string& Dispositivo() const { return dispositivo_; }
    // The camera the window uses (not owned); null: the window's own Qt Multimedia camera.
    void UsaTelecamera(Telecamera* camera) { telecamera_ = camera; }
    Telecamera* TelecameraScelta() const { return telecamera_; }

    // The proxy program's command when scanning goes through it (UsaProxy), else empty: the scanner
    // service. Tests and set-up choose it with UsaComandoProxy ({} for the service).
    std::vector<std::string> ComandoProxy() const;
    void UsaComandoProxy(std::vector<std::string> command) { comandoProxy_ = std::move(command); }
    // One picture from the scanner; no picture, with the reason in errore(), when none came.
    HeldPicture DaScanner();
    // DaScanner's picture becomes the new one; false when none came.
    bool Scansiona();

    // OK: without a new picture nothing is written. Otherwise the row is read again under its record
    // lock, only the picture field is changed and the row written (the lock freed). False, with an
    // Italian reason in errore(), when the row is locked by another user or cannot be written.
    bool Salva();

private:
    bool metti(const HeldPicture& picture);

    std::unique_ptr<engine::Cursor> cursor_;
    std::string campo_;
    int numeroCampo_ = 0;
    bool grafico_ = true;
    Scanner* scanner_ = nullptr;
    Telecamera* telecamera_ = nullptr;
    std::string dispositivo_;
    std::optional<std::vector<std::string>> comandoProxy_;
    std::optional<std::string> nuova_;
    std::string errore_;
};

} // namespace clinora::imaging
