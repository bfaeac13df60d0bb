/*
 * Builds streams whose faults come from small stream buffers: the standard stream classes call the
 * buffer, and turn a short count, an end-of-file answer, a failed sync or an exception into their
 * own error state. Callers therefore see the failure through the usual stream checks. Each stream
 * owns its buffer, and the functions at the end hand out the streams by their base class.
 */
#include "tests/support/faulty_streams.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace kesh::test {

namespace {

class FullDiskBuffer : public std::streambuf {
public:
    explicit FullDiskBuffer(std::size_t capacity) : room_(capacity) {}

protected:
    std::streamsize xsputn(const char *, std::streamsize count) override {
        // With room for 5 bytes, a write of 8 takes 5 and returns 5; the short count makes the
        // stream bad. The bytes themselves are dropped.
        const std::streamsize taken = std::min<std::streamsize>(count, static_cast<std::streamsize>(room_));
        room_ -= static_cast<std::size_t>(taken);
        return taken;
    }
    int_type overflow(int_type c) override {
        // An end-of-file argument carries no character to store, so it succeeds even when no room
        // is left.
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        // No put area is ever set, so single characters arrive here too and use up the same room.
        // The null pointer is fine because xsputn does not read it.
        return xsputn(nullptr, 1) == 1 ? c : traits_type::eof();
    }

private:
    std::size_t room_;
};

class FullDiskStream : public std::ostream {
public:
    // The base is built before the buffer member exists, so it starts with a null buffer and in a
    // bad state; rdbuf then attaches the buffer and clears that state.
    explicit FullDiskStream(std::size_t capacity) : std::ostream(nullptr), buffer_(capacity) { rdbuf(&buffer_); }

private:
    FullDiskBuffer buffer_;
};

class UnflushableBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char *, std::streamsize count) override { return count; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    // A flush of the stream reaches this and sets its bad bit, although every write before it
    // succeeded.
    int sync() override { return -1; }
};

class UnflushableStream : public std::ostream {
public:
    UnflushableStream() : std::ostream(nullptr) { rdbuf(&buffer_); }

private:
    UnflushableBuffer buffer_;
};

// The stream turns the exception into its bad state, as it does for a failed system read.
class FailingReadBuffer : public std::streambuf {
public:
    explicit FailingReadBuffer(std::string bytes) : bytes_(std::move(bytes)) {
        // The get area must point into the member, not the moved-from argument, as reading goes on
        // after the constructor ends.
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

protected:
    // Runs once the given bytes are used up, or at the first read when there are none.
    int_type underflow() override { throw std::runtime_error("read error"); }

private:
    std::string bytes_;
};

class FailingReadStream : public std::istream {
public:
    explicit FailingReadStream(std::string bytes) : std::istream(nullptr), buffer_(std::move(bytes)) {
        rdbuf(&buffer_);
    }

private:
    FailingReadBuffer buffer_;
};

}  // namespace

std::unique_ptr<std::ostream> full_disk_stream(std::size_t capacity) {
    return std::make_unique<FullDiskStream>(capacity);
}

std::unique_ptr<std::ostream> unflushable_stream() { return std::make_unique<UnflushableStream>(); }

std::unique_ptr<std::istream> failing_read_stream(std::string bytes) {
    return std::make_unique<FailingReadStream>(std::move(bytes));
}

std::unique_ptr<std::istream> unopened_input() {
    auto stream = std::make_unique<std::istringstream>();
    // The same state a file stream has after a failed open: it tests false and extracts nothing.
    stream->setstate(std::ios::failbit);
    return stream;
}

}  // namespace kesh::test
