// Encoding and cutting of frames; see Frame.h for the layout.
#include "platform/ipc/Frame.h"

namespace clinora::ipc {

namespace {

// Lowest byte first: 0x00000102 is written as 02 01 00 00.
void putU32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

// The caller must have checked that 4 bytes exist at `at`. The cast to unsigned char matters: a
// signed 0xFF would widen to 0xFFFFFFFF and overwrite the higher bytes.
std::uint32_t getU32(std::string_view s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

} // namespace

// Must follow FrameKind: FrameBuffer rejects the stream at a kind outside these two ranges.
bool isKnownKind(std::uint8_t kind)
{
    return (kind >= 1 && kind <= 6) || (kind >= 16 && kind <= 23);
}

FrameWriter::FrameWriter(FrameKind kind)
{
    // Four placeholder bytes for the length, which finish() fills in; they are why sizes below
    // subtract 4.
    data_.assign(4, '\0');
    data_.push_back(static_cast<char>(kind));
}

FrameWriter& FrameWriter::u8(std::uint8_t v)
{
    data_.push_back(static_cast<char>(v));
    return *this;
}

FrameWriter& FrameWriter::u32(std::uint32_t v)
{
    putU32(data_, v);
    return *this;
}

FrameWriter& FrameWriter::i64(std::int64_t v)
{
    const auto u = static_cast<std::uint64_t>(v);
    putU32(data_, static_cast<std::uint32_t>(u & 0xFFFFFFFFu));
    putU32(data_, static_cast<std::uint32_t>(u >> 32));
    return *this;
}

FrameWriter& FrameWriter::bytes(std::string_view v)
{
    // Stops oversized data before it is copied. The 4-byte prefix is not counted here: 16,777,215
    // bytes after the kind pass, but the length becomes 16,777,220 and finish() refuses it.
    if (tooBig_ || v.size() > kMaxFrameBytes - (data_.size() - 4)) {
        tooBig_ = true; // finish() refuses the frame
        return *this;
    }
    putU32(data_, static_cast<std::uint32_t>(v.size()));
    data_.append(v);
    return *this;
}

std::optional<std::string> FrameWriter::finish() const
{
    const std::size_t length = data_.size() - 4;
    if (tooBig_ || length > kMaxFrameBytes) return std::nullopt;
    // Only the copy gets the length, so the writer itself stays unchanged.
    std::string out = data_;
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((length >> (8 * i)) & 0xFFu);
    return out;
}

bool FrameReader::take(std::size_t n)
{
    // pos_ never exceeds the body size, so the subtraction cannot wrap, whereas pos_ + n might
    // with a large n. A failure sticks, and later reads fail too.
    if (failed_ || body_.size() - pos_ < n) {
        failed_ = true;
        return false;
    }
    return true;
}

std::uint8_t FrameReader::u8()
{
    if (!take(1)) return 0;
    return static_cast<std::uint8_t>(body_[pos_++]);
}

std::uint32_t FrameReader::u32()
{
    if (!take(4)) return 0;
    const std::uint32_t v = getU32(body_, pos_);
    pos_ += 4;
    return v;
}

std::int64_t FrameReader::i64()
{
    if (!take(8)) return 0;
    const std::uint64_t lo = getU32(body_, pos_);
    const std::uint64_t hi = getU32(body_, pos_ + 4);
    pos_ += 8;
    return static_cast<std::int64_t>(lo | (hi << 32));
}

std::string FrameReader::bytes()
{
    const std::uint32_t n = u32();
    // If the length itself could not be read, n is 0, but take() still fails on the flag.
    if (!take(n)) return {};
    std::string v(body_.substr(pos_, n));
    pos_ += n;
    return v;
}

FrameBuffer::State FrameBuffer::next(Frame& out)
{
    const std::size_t avail = data_.size() - start_;
    if (avail < 4) return State::NeedMore;
    const std::uint32_t length = getU32(data_, start_);
    // Checked before the body arrives, so an excessive length is refused at once. Zero is invalid
    // because the kind byte counts.
    if (length < 1 || length > kMaxFrameBytes) return State::Malformed;
    // The kind is checked as soon as it is there, so garbage is refused without waiting for a body.
    if (avail >= 5 && !isKnownKind(static_cast<std::uint8_t>(data_[start_ + 4]))) return State::Malformed;
    if (avail - 4 < length) return State::NeedMore;
    out.kind = static_cast<FrameKind>(static_cast<std::uint8_t>(data_[start_ + 4]));
    // A length of 5 means 9 bytes in the stream: 4 of length, 1 of kind and 4 of body.
    out.body.assign(data_, start_ + 5, length - 1);
    start_ += 4 + length;
    // Compact once the consumed prefix dominates, so a long conversation does not grow the buffer.
    if (start_ == data_.size()) {
        data_.clear();
        start_ = 0;
    } else if (start_ > 65536 && start_ * 2 > data_.size()) {
        // Fewer bytes are moved than were consumed: with 70,000 consumed of 130,000, the remaining
        // 60,000 move to the front.
        data_.erase(0, start_);
        start_ = 0;
    }
    return State::Frame;
}

} // namespace clinora::ipc
