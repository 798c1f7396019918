// The wire between programs: bytes cut into frames give the same frames however they arrive (whole or
// byte by byte); each frame is of a known kind within the limit; a frame whose fields read by its
// kind's layout is written back by the writer to the very same bytes.
#include "fuzz/Fuzz.h"
#include "platform/ipc/Frame.h"

#include <vector>

using namespace clinora;
using ipc::FrameKind;

namespace {

// Field layouts by kind: 'b' u8, 'u' u32, 'i' i64, 's' bytes.
const char* layout(FrameKind k)
{
    switch (k) {
    case FrameKind::Post:
    case FrameKind::Send:
        return "ussii";
    case FrameKind::CopyData:
        return "usis";
    case FrameKind::Close:
        return "us";
    case FrameKind::Front:
        return "uss";
    case FrameKind::Result:
        return "ubi";
    case FrameKind::DdeConnect:
        return "us";
    case FrameKind::DdeExecute:
        return "us";
    case FrameKind::DdeRequest:
        return "usu";
    case FrameKind::DdePoke:
        return "usus";
    case FrameKind::DdeAdvise:
        return "usub";
    case FrameKind::DdeUnadvise:
        return "usu";
    case FrameKind::DdeReply:
        return "ubs";
    case FrameKind::DdeData:
        return "subs";
    }
    return "";
}

std::vector<ipc::Frame> cut(std::string_view b, bool byteByByte, bool* malformed)
{
    ipc::FrameBuffer buffer;
    std::vector<ipc::Frame> frames;
    *malformed = false;
    auto drain = [&] {
        for (;;) {
            ipc::Frame f;
            const ipc::FrameBuffer::State s = buffer.next(f);
            if (s == ipc::FrameBuffer::State::Frame) {
                frames.push_back(std::move(f));
                continue;
            }
            if (s == ipc::FrameBuffer::State::Malformed) *malformed = true;
            return;
        }
    };
    if (byteByByte) {
        for (std::size_t i = 0; i < b.size() && !*malformed; ++i) {
            buffer.append(b.substr(i, 1));
            drain();
        }
    } else {
        buffer.append(b);
        drain();
    }
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view b = fuzz::bytes(data, size);
    bool brokenWhole = false, brokenBytes = false;
    const std::vector<ipc::Frame> whole = cut(b, false, &brokenWhole);
    const std::vector<ipc::Frame> bytes = cut(b, true, &brokenBytes);
    fuzz::check(whole.size() == bytes.size() && brokenWhole == brokenBytes,
                "frames do not depend on how bytes arrive");
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const ipc::Frame& f = whole[i];
        fuzz::check(f.kind == bytes[i].kind && f.body == bytes[i].body, "the same frame either way");
        fuzz::check(ipc::isKnownKind(static_cast<std::uint8_t>(f.kind)), "a frame is of a known kind");
        fuzz::check(f.body.size() + 1 <= ipc::kMaxFrameBytes, "a frame is within the limit");
        ipc::FrameReader r(f.body);
        ipc::FrameWriter w(f.kind);
        for (const char* p = layout(f.kind); *p; ++p) {
            switch (*p) {
            case 'b':
                w.u8(r.u8());
                break;
            case 'u':
                w.u32(r.u32());
                break;
            case 'i':
                w.i64(r.i64());
                break;
            default:
                w.bytes(r.bytes());
                break;
            }
        }
        if (!r.ok()) continue; // malformed fields: the endpoint drops such a connection
        fuzz::reached("frame");
        const std::optional<std::string> again = w.finish();
        fuzz::check(again.has_value(), "a frame read is within the writer's limit");
        fuzz::check(again->substr(4) == std::string(1, static_cast<char>(f.kind)) + f.body,
                    "the writer gives the frame's bytes back");
    }
    return 0;
}
