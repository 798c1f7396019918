// The wire format: fields survive the trip, a stream in pieces gives whole frames, and broken or
// oversized input is recognised as such instead of being read past its end.
#include "platform/ipc/Frame.h"

#include <gtest/gtest.h>
#include <limits>

using namespace clinora::ipc;

namespace {

// Checks the three frame classes against each other: FrameWriter builds the bytes, FrameBuffer
// cuts a stream into frames or reports it Malformed, and FrameReader takes fields from a body in
// the order they were written. Input that the writer would not produce is put together by hand
// with the little-endian number made here, so le32(5) gives the bytes 05 00 00 00.
std::string le32(std::uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

} // namespace

TEST(Frame, FieldsRoundTripThroughAStreamFedByteByByte)
{
    // The explicit length keeps the NUL inside the string; without it the text would end after
    // "a".
    const std::string binary("a\0b\xff\x80", 5);
    std::string stream = *FrameWriter(FrameKind::CopyData)
                              .u32(0xDEADBEEF)
                              .u8(200)
                              .i64(std::numeric_limits<std::int64_t>::min())
                              .i64(-1)
                              .bytes(binary)
                              .bytes("")
                              .finish();
    stream += *FrameWriter(FrameKind::Close).u32(7).finish();

    FrameBuffer buffer;
    std::vector<Frame> frames;
    for (char c : stream) {
        buffer.append(std::string_view(&c, 1));
        Frame f;
        const auto state = buffer.next(f);
        // Nearly all calls see only part of a frame. An incomplete length or body means waiting
        // for more, not a broken stream.
        ASSERT_NE(state, FrameBuffer::State::Malformed);
        if (state == FrameBuffer::State::Frame) frames.push_back(f);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(buffer.empty());

    EXPECT_EQ(frames[0].kind, FrameKind::CopyData);
    FrameReader r(frames[0].body);
    EXPECT_EQ(r.u32(), 0xDEADBEEFu);
    EXPECT_EQ(r.u8(), 200);
    EXPECT_EQ(r.i64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(r.i64(), -1);
    EXPECT_EQ(r.bytes(), binary);
    EXPECT_EQ(r.bytes(), "");
    EXPECT_TRUE(r.ok());

    EXPECT_EQ(frames[1].kind, FrameKind::Close);
    FrameReader r2(frames[1].body);
    EXPECT_EQ(r2.u32(), 7u);
    EXPECT_TRUE(r2.ok());
}

TEST(Frame, BrokenStreamsAreMalformed)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The length counts the kind byte, so 1 is the smallest usable value. The "unknown kind" case
    // announces 5 bytes but brings one: the kind must be refused at once, without waiting for the
    // other four. The text case starts with "GET ", which reads as the length 0x20544547.
    const Case cases[] = {
        {"zero length", le32(0)},
        {"length over the limit", le32(kMaxFrameBytes + 1) + "\x01"},
        {"largest length", le32(0xFFFFFFFFu)},
        {"unknown kind", le32(5) + std::string("\x63", 1)},
        {"kind zero", le32(1) + std::string("\0", 1)},
        {"text instead of a frame", "GET / HTTP/1.1\r\n\r\n"},
    };
    for (const Case& c : cases) {
        FrameBuffer buffer;
        buffer.append(c.bytes);
        Frame f;
        EXPECT_EQ(buffer.next(f), FrameBuffer::State::Malformed) << c.what;
    }
}

TEST(Frame, ReaderNeverReadsPastItsBody)
{
    // A byte string claiming more than the body holds.
    const std::string body = le32(1000) + "abc";
    FrameReader r(body);
    EXPECT_EQ(r.bytes(), "");
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.u32(), 0u); // later reads stay failed and harmless
    EXPECT_FALSE(r.ok());

    // Fields read correctly but bytes left over: not the frame that was expected.
    const std::string longer = le32(1) + "x";
    FrameReader r2(longer);
    // Takes the low byte of the little-endian 1; three zero bytes and the "x" stay unread, which
    // is enough for ok() to be false.
    EXPECT_EQ(r2.u8(), 1);
    EXPECT_FALSE(r2.ok());

    FrameReader empty("");
    empty.i64();
    EXPECT_FALSE(empty.ok());
}

TEST(Frame, WriterRefusesFramesOverTheLimit)
{
    const std::string big(kMaxFrameBytes, 'x');
    EXPECT_FALSE(FrameWriter(FrameKind::CopyData).u32(1).bytes(big).finish().has_value());
    // The 64 spare bytes leave room for what else counts towards the limit, such as the u32 field
    // and the length of the byte string.
    const std::string fits(kMaxFrameBytes - 64, 'x');
    const auto frame = FrameWriter(FrameKind::CopyData).u32(1).bytes(fits).finish();
    ASSERT_TRUE(frame.has_value());
    FrameBuffer buffer;
    buffer.append(*frame);
    Frame f;
    ASSERT_EQ(buffer.next(f), FrameBuffer::State::Frame);
    FrameReader r(f.body);
    r.u32();
    EXPECT_EQ(r.bytes().size(), fits.size());
}
