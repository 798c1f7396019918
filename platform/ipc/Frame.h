// The wire format between programs. A frame is a 32-bit little-endian length, then that many bytes:
// one kind byte and the kind's fields. Fields are u8, u32 and i64 (little endian) and byte strings
// (u32 length, then the bytes). Everything read from a socket is untrusted: a frame longer than the
// limit, a field running past its frame or bytes left over after the last field make the frame
// malformed, and the connection that sent it is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::ipc {

// Largest frame accepted or sent (length field value), 16 MiB.
inline constexpr std::uint32_t kMaxFrameBytes = 16u * 1024u * 1024u;

enum class FrameKind : std::uint8_t
{
    // Window traffic; every request carries an id and a sender and gets a Result.
    Post = 1,         // id, sender, name, wParam, lParam
    Send = 2,         // id, sender, name, wParam, lParam
    CopyData = 3,     // id, sender, dwData, bytes
    Close = 4,        // id, sender
    Front = 5,        // id, sender, activation token
    Result = 6,       // id, status, value
                      // Conversations.
    DdeConnect = 16,  // id, topic
    DdeExecute = 17,  // id, bytes
    DdeRequest = 18,  // id, item, format
    DdePoke = 19,     // id, item, format, bytes
    DdeAdvise = 20,   // id, item, format, with data (u8)
    DdeUnadvise = 21, // id, item, format
    DdeReply = 22,    // id, status, bytes
    DdeData = 23,     // item, format, has data (u8), bytes
};

bool isKnownKind(std::uint8_t kind);

// Status byte of a Result frame.
enum class ResultStatus : std::uint8_t
{
    Handled = 0,
    NotHandled = 1, // no handler, or a registered name this process does not know
    Failed = 2      // the handler threw
};

// Status byte of a DdeReply frame.
enum class ReplyStatus : std::uint8_t
{
    Ack = 0,
    Refused = 1
};

// Builds one frame. The length is filled in by finish().
class FrameWriter
{
public:
    explicit FrameWriter(FrameKind kind);
    FrameWriter& u8(std::uint8_t v);
    FrameWriter& u32(std::uint32_t v);
    FrameWriter& i64(std::int64_t v);
    FrameWriter& bytes(std::string_view v);
    // The complete frame; std::nullopt when it would exceed kMaxFrameBytes.
    std::optional<std::string> finish() const;

private:
    std::string data_;
    bool tooBig_ = false;
};

// Reads the fields of one frame body (after the kind byte). A read past the end sets the failed flag
// and yields zero or empty values, so a caller checks ok() once after reading all fields.
class FrameReader
{
public:
    explicit FrameReader(std::string_view body) : body_(body) {}
    std::uint8_t u8();
    std::uint32_t u32();
    std::int64_t i64();
    std::string bytes();
    // True when every read fitted and the body was used up exactly.
    bool ok() const { return !failed_ && pos_ == body_.size(); }
    bool failed() const { return failed_; }

private:
    bool take(std::size_t n);
    std::string_view body_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

struct Frame
{
    FrameKind kind;
    std::string body; // the fields after the kind byte
};

// Accumulates bytes from a stream and cuts them into frames.
class FrameBuffer
{
public:
    enum class State
    {
        Frame,    // next() gave a frame
        NeedMore, // an incomplete frame is waiting for more bytes
        Malformed // the stream is broken (bad length or kind); drop the connection
    };
    void append(std::string_view bytes) { data_.append(bytes); }
    State next(Frame& out);
    bool empty() const { return data_.size() == start_; }

private:
    std::string data_;
    std::size_t start_ = 0;
};

} // namespace clinora::ipc
