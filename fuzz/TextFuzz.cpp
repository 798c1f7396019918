// Text decoding: whatever the bytes, decoding gives UTF-8, valid UTF-8 is taken as it is, Windows-1252
// goes both ways without loss, and encoding in the found encoding gives the file's bytes back.
#include "fuzz/Fuzz.h"
#include "platform/text/Text.h"

using namespace clinora;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view b = fuzz::bytes(data, size);
    text::Encoding found{};
    const std::string utf8 = text::decode(b, &found);
    fuzz::check(found == text::detect(b), "decode and detect agree");
    if (!b.empty()) fuzz::reached(found == text::Encoding::Utf8 ? "utf8" : "windows1252");
    fuzz::check(text::isValidUtf8(utf8), "decoding gives UTF-8");
    if (found == text::Encoding::Utf8)
        fuzz::check(utf8 == b, "valid UTF-8 is taken as it is");
    else
        fuzz::check(utf8 == text::fromWindows1252(b), "other bytes are Windows-1252");
    fuzz::check(text::toWindows1252(text::fromWindows1252(b)) == b, "Windows-1252 goes both ways");
    fuzz::check(text::encode(utf8, found) == b, "encoding gives the file's bytes back");
    fuzz::check(text::isValidUtf8(text::toUpper(utf8)) && text::isValidUtf8(text::toLower(utf8)),
                "case changes keep UTF-8");
    return 0;
}
