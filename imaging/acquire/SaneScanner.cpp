// Scanning through SANE: the device list, and one frame read whole (grey or colour, 1, 8 or 16 bits)
// into an image. The bytes a device sends are bounded by the picture limits, whatever it announces.
#include "imaging/acquire/Scanner.h"

#include "imaging/components/StoredPicture.h"

#include <sane/sane.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace clinora::imaging {

namespace {

// SANE open for the scope of one call.
class SaneSession
{
public:
    SaneSession() { ok_ = sane_init(nullptr, nullptr) == SANE_STATUS_GOOD; }
    ~SaneSession()
    {
        // sane_exit is called only to match an init that succeeded.
        if (ok_) sane_exit();
    }
    // A copy would call sane_exit a second time, closing SANE under the object still in use.
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

// Needs an open SaneSession in the caller. The array and its strings belong to SANE, so they are
// copied into the result before the session ends.
std::vector<ScannerDevice> list()
{
    std::vector<ScannerDevice> out;
    const SANE_Device** devices = nullptr;
    if (sane_get_devices(&devices, SANE_TRUE) != SANE_STATUS_GOOD || !devices) return out;
    // The array ends with a null pointer; there is no count.
    for (const SANE_Device** d = devices; *d; ++d) {
        std::string description;
        for (const char* part : {(*d)->vendor, (*d)->model, (*d)->type}) {
            // Missing or empty parts are left out together with their space: a vendor and a type
            // without a model are joined by one space, not two.
            if (!part || !*part) continue;
            if (!description.empty()) description += ' ';
            description += part;
        }
        out.push_back({(*d)->name ? (*d)->name : "", description});
    }
    return out;
}

// The frame's bytes as an image: grey or RGB, 1 bit (1 = black), 8 or 16 bits (the high byte kept).
QImage toImage(const SANE_Parameters& p, const std::string& bytes, int lines)
{
    // Relies on the checks in acquire: a known format and depth, a row long enough for its pixels,
    // and `lines` complete rows in `bytes`.
    const bool rgb = p.format == SANE_FRAME_RGB;
    const int width = p.pixels_per_line;
    QImage image(width, lines, QImage::Format_RGB32);
    for (int y = 0; y < lines; ++y) {
        // Rows are stepped by bytes_per_line and not by the width, since a device may pad them:
        // with 32 bytes per line, row 3 starts at byte 96 even if the pixels fill only 30.
        const auto* row = reinterpret_cast<const unsigned char*>(bytes.data()) +
                          static_cast<std::size_t>(y) * static_cast<std::size_t>(p.bytes_per_line);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (p.depth == 1) {
                // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 7 -
                // 2 = 5.
                const bool black = (row[x / 8] >> (7 - x % 8)) & 1;
                out[x] = black ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                continue;
            }
            const int step = p.depth == 16 ? 2 : 1;
            const auto sample = [&](int index) {
                // 16-bit samples are in the machine's order; the high byte is the one shown.
                const std::size_t at = static_cast<std::size_t>(index * step);
                if (step == 1) return static_cast<int>(row[at]);
                std::uint16_t v = 0;
                // Copied because a 16-bit value at this address may not be aligned. The shift then
                // gives the high byte on either byte order: 0xAB12 becomes 0xAB.
                std::memcpy(&v, row + at, 2);
                return static_cast<int>(v >> 8);
            };
            if (rgb) {
                // The three colours of a pixel lie side by side: pixel 2 uses samples 6, 7 and 8.
                out[x] = qRgb(sample(x * 3), sample(x * 3 + 1), sample(x * 3 + 2));
            } else {
                const int g = sample(x);
                out[x] = qRgb(g, g, g);
            }
        }
    }
    return image;
}

} // namespace

bool SaneScanner::available()
{
    const SaneSession sane;
    return sane.ok();
}

std::vector<ScannerDevice> SaneScanner::devices()
{
    const SaneSession sane;
    if (!sane.ok()) return {};
    return list();
}

QImage SaneScanner::acquire(const std::string& device, std::string* errore)
{
    const auto rifiuta = [&](const std::string& perche) {
        if (errore) *errore = perche;
        return QImage();
    };
    // Declared before the handle's guard, so it is destroyed after it: the device is closed first
    // and SANE is left last, on every return.
    const SaneSession sane;
    if (!sane.ok()) return rifiuta("Il servizio degli scanner non è disponibile.");
    std::string name = device;
    if (name.empty()) {
        const std::vector<ScannerDevice> all = list();
        if (all.empty()) return rifiuta("Nessuno scanner trovato.");
        name = all.front().name;
    }
    SANE_Handle h = nullptr;
    if (sane_open(name.c_str(), &h) != SANE_STATUS_GOOD || !h)
        return rifiuta("Lo scanner " + name + " non si può aprire.");
    // Covers each return from here on, refusals included; the scan is cancelled before the handle
    // is closed.
    struct Chiudi
    {
        SANE_Handle h;
        ~Chiudi()
        {
            sane_cancel(h);
            sane_close(h);
        }
    } chiudi{h};

    const SANE_Status start = sane_start(h);
    if (start == SANE_STATUS_CANCELLED) return rifiuta("Acquisizione annullata.");
    if (start != SANE_STATUS_GOOD)
        return rifiuta(std::string("L'acquisizione non è riuscita: ") + sane_strstatus(start));
    // Asked after sane_start, since only then do the parameters describe the frame about to be
    // sent.
    SANE_Parameters p{};
    if (sane_get_parameters(h, &p) != SANE_STATUS_GOOD) return rifiuta("L'acquisizione non è riuscita.");
    const bool formatoNoto = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB;
    const bool profonditaNota = p.depth == 1 || p.depth == 8 || p.depth == 16;
    // Bits rounded up to whole bytes: 10 grey pixels at 1 bit need (10 + 7) / 8 = 2 bytes, 10 RGB
    // pixels at 8 bits need 30. A shorter row would make toImage read into the next one or past
    // the end.
    const int minBytes = p.format == SANE_FRAME_RGB ? (p.pixels_per_line * p.depth * 3 + 7) / 8
                                                    : (p.pixels_per_line * p.depth + 7) / 8;
    // Only the upper bound of p.lines is checked, because SANE gives -1 when the height is not
    // known beforehand. RGB at 1 bit is refused since toImage treats depth 1 as black and white.
    if (!formatoNoto || !profonditaNota || (p.format == SANE_FRAME_RGB && p.depth == 1) ||
        p.pixels_per_line <= 0 || p.pixels_per_line > kMaxPictureSide || p.bytes_per_line < minBytes ||
        p.lines > kMaxPictureSide)
        return rifiuta("Lo scanner invia un formato di immagine non gestito.");

    std::string bytes;
    // The second term keeps the rows counted below within kMaxPictureSide, even when no height was
    // announced. The product is made in 64 bits so that it cannot overflow an int.
    const std::int64_t limite =
        std::min<std::int64_t>(kMaxPictureBytes, std::int64_t{p.bytes_per_line} * kMaxPictureSide);
    std::string buffer(64 * 1024, '\0');
    for (;;) {
        SANE_Int letti = 0;
        const SANE_Status s = sane_read(h, reinterpret_cast<SANE_Byte*>(buffer.data()),
                                        static_cast<SANE_Int>(buffer.size()), &letti);
        // The normal end of a frame; any other status but GOOD gives up what was read so far.
        if (s == SANE_STATUS_EOF) break;
        if (s == SANE_STATUS_CANCELLED) return rifiuta("Acquisizione annullata.");
        if (s != SANE_STATUS_GOOD)
            return rifiuta(std::string("L'acquisizione non è riuscita: ") + sane_strstatus(s));
        // Checked before the append, so `bytes` never grows past the limit.
        if (letti < 0 || static_cast<std::int64_t>(bytes.size()) + letti > limite)
            return rifiuta("L'immagine acquisita è troppo grande.");
        bytes.append(buffer.data(), static_cast<std::size_t>(letti));
    }
    // A last incomplete row is dropped: 1050 bytes at 100 per line give 10 rows.
    const int lines = static_cast<int>(static_cast<std::int64_t>(bytes.size()) / p.bytes_per_line);
    if (lines <= 0) return rifiuta("Nessuna immagine acquisita.");
    // The smaller of the announced and received heights is used: 12 announced and 10 received give
    // 10, 8 announced and 10 received give 8. An unknown height takes what came.
    return toImage(p, bytes, p.lines > 0 ? std::min(lines, p.lines) : lines);
}

} // namespace clinora::imaging
