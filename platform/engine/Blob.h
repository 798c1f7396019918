// A handle on one Memo or Graphic value of the current row of a cursor, read and written in pieces:
// the value is never held whole in memory by the engine. Writes go straight to the table (inside the
// session's transaction when one is open); a write past the end grows the value, truncate shrinks it.
// The handle is freed by its destructor or by free().
#pragma once

#include "platform/engine/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace clinora::engine {

enum class BlobMode
{
    ReadOnly,
    ReadWrite
};

class Blob
{
public:
    ~Blob();
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;

    // Size in bytes (0 for a blank value).
    Result size(std::int64_t* out);
    // Reads up to `length` bytes at `offset` into `out` (replaced); fewer at the end of the value.
    // EndOfBlob when `offset` is at or past the end and `length` > 0.
    Result read(std::int64_t offset, std::int64_t length, std::string* out);
    // Writes `data` at `offset`; the value grows when the write passes its end (a gap reads as zeros).
    Result write(std::int64_t offset, std::string_view data);
    // Sets the size: shorter cuts the value, longer pads it with zeros. Reserving the final size first
    // makes a value written in many pieces cheap.
    Result resize(std::int64_t size);
    Result truncate(std::int64_t size) { return resize(size); }
    // Releases the handle; later calls answer InvalidHandle.
    void free();

    struct Impl;
    explicit Blob(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace clinora::engine
