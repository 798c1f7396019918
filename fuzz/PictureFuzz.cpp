// The stored forms of a picture field: any bytes read as a picture or as none, never a crash; a picture
// read is within the size limits, and written back in its stored form it reads again as the same kind
// and size. The same bytes taken as a file or clipboard picture are refused with a reason or accepted.
#include "fuzz/FuzzGui.h"
#include "imaging/components/StoredPicture.h"

using namespace clinora;
using namespace clinora::imaging;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::bytes(data, size);
    bool damaged = false;
    const HeldPicture p = readStoredPicture(bytes, &damaged);
    fuzz::check(p.empty() == (p.kind == PictureKind::None), "a picture read is a bitmap or a JPEG");
    fuzz::check(!damaged || p.empty(), "a damaged field shows empty");
    fuzz::check(damaged || !p.empty() || bytes.empty(), "bytes that give no picture are damaged");
    if (!p.empty()) {
        fuzz::reached("immagine");
        fuzz::check(p.image.width() <= kMaxPictureSide && p.image.height() <= kMaxPictureSide,
                    "a picture read is within the limits");
        const HeldPicture again = readStoredPicture(storedForm(p));
        fuzz::check(again.kind == p.kind && again.image.size() == p.image.size(),
                    "the stored form reads as the same picture");
    }
    std::string why;
    const HeldPicture outside = decodePicture(bytes, &why);
    fuzz::check(!outside.empty() || !why.empty(), "a refused picture says why");
    return 0;
}
