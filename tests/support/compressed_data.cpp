/*
 * Compresses a byte string in one forward pass. At each position run asks best_at for an
 * instruction; a byte that gets none waits in pending_, which is flushed as a literal run before
 * the next instruction so that the output keeps the input's order. Passed positions go into hash
 * chains, where head_ holds the newest position of a hash and prev_ the one before it, and best_at
 * searches these for earlier copies.
 */
#include "tests/support/compressed_data.h"

#include <algorithm>
#include <vector>

namespace kesh::test {

namespace {

constexpr uint8_t kRepeatNibble = 240;
constexpr uint8_t kRepeatByte = 241;
constexpr uint8_t kCopy12Bit = 252;
constexpr uint8_t kCopy8Bit = 253;
constexpr uint8_t kCopyNibble = 254;
constexpr uint8_t kEnd = 255;

// A literal run starts with its length less one, 0 to 239, which stays below the first opcode,
// 240.
constexpr size_t kLongestLiteral = 240;
constexpr size_t kWindow = 4096;
// Bounds the search on repetitive data; a longer match further down the chain is missed, which
// costs size but not correctness.
constexpr size_t kChainDepth = 48;
// The length byte of kCopy8Bit holds the length less 20, so 20 + 255 is the most it can say.
constexpr size_t kLongestCopy = 275;

// One candidate instruction: the bytes it covers and the bytes it takes.
struct Choice {
    size_t covers = 0;
    Bytes code;
};

class Encoder {
public:
    Encoder(const Bytes &data, uint8_t first_byte) : data_(data), head_(1 << 16, kNone), prev_(data.size(), kNone) {
        out_.push_back(first_byte);
    }

    Bytes run() {
        size_t i = 0;
        while (i < data_.size()) {
            const Choice c = best_at(i);
            if (c.covers == 0) {
                pending_.push_back(data_[i]);
                if (pending_.size() == kLongestLiteral) flush_literal();
                remember(i);
                ++i;
                continue;
            }
            flush_literal();
            out_.insert(out_.end(), c.code.begin(), c.code.end());
            // Covered positions are entered too, so later matches can start inside them. This
            // comes after best_at, which would otherwise find the position itself at distance 0.
            for (size_t k = 0; k < c.covers; ++k) remember(i + k);
            i += c.covers;
        }
        flush_literal();
        out_.push_back(kEnd);
        return std::move(out_);
    }

private:
    static constexpr size_t kNone = SIZE_MAX;

    size_t match_length(size_t at, size_t from, size_t limit) const {
        // The source may run into the bytes being matched, as in a copy at distance 1, so the
        // reader has to copy one byte at a time from the front.
        size_t n = 0;
        while (n < limit && data_[from + n] == data_[at + n]) ++n;
        return n;
    }

    uint32_t hash(size_t at) const {
        // Different triples may share a hash; match_length compares the real bytes, so a collision
        // only wastes a step.
        return (data_[at] * 2654435761u ^ data_[at + 1] * 40503u ^ data_[at + 2]) & 0xFFFF;
    }

    void remember(size_t at) {
        if (at + 3 > data_.size()) return;
        const uint32_t h = hash(at);
        prev_[at] = head_[h];
        head_[h] = at;
    }

    // On a tie the earlier candidate stays, so the two-byte nibble repeat beats the three-byte
    // repeat for the same run.
    static void consider(Choice &best, size_t covers, Bytes code) {
        // An instruction must save bytes over a literal run; among those the longest wins.
        if (covers > code.size() && covers > best.covers) best = {covers, std::move(code)};
    }

    Choice best_at(size_t i) const {
        Choice best;
        const size_t left = data_.size() - i;

        size_t run = 1;
        while (run < std::min<size_t>(left, 259) && data_[i + run] == data_[i]) ++run;
        if (data_[i] < 16 && run >= 3) {
            const size_t n = std::min<size_t>(run, 18);
            // Value and length share one byte: ten bytes of value 5 become 0x57.
            consider(best, n, {kRepeatNibble, static_cast<uint8_t>(data_[i] << 4 | (n - 3))});
        }
        if (run >= 4) consider(best, run, {kRepeatByte, static_cast<uint8_t>(run - 4), data_[i]});

        // The high nibble holds the distance in steps of 8, less one: distance 24 and length 5
        // give 0x22.
        for (size_t d = 8; d <= 128 && d <= i; d += 8) {
            const size_t n = match_length(i, i - d, std::min<size_t>(left, 18));
            if (n >= 3) consider(best, n, {kCopyNibble, static_cast<uint8_t>((d / 8 - 1) << 4 | (n - 3))});
        }

        if (left >= 3) {
            size_t depth = 0;
            for (size_t from = head_[hash(i)]; from != kNone && i - from <= kWindow && depth < kChainDepth;
                 from = prev_[from], ++depth) {
                const size_t d = i - from;
                const size_t n = match_length(i, from, std::min(left, kLongestCopy));
                if (n >= 20 && d <= 256) {
                    consider(best, n, {kCopy8Bit, static_cast<uint8_t>(d - 1), static_cast<uint8_t>(n - 20)});
                } else if (n >= 4) {
                    // Lengths over 19 are cut when the distance is past 256: distance 300 with 30
                    // equal bytes covers 19 and is written as 0x2B, 0xF1.
                    const size_t m = std::min<size_t>(n, 19);
                    consider(best, m,
                             {kCopy12Bit, static_cast<uint8_t>((d - 1) & 0xFF),
                              static_cast<uint8_t>((m - 4) << 4 | (d - 1) >> 8)});
                }
            }
        }
        return best;
    }

    void flush_literal() {
        if (pending_.empty()) return;
        out_.push_back(static_cast<uint8_t>(pending_.size() - 1));
        out_.insert(out_.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }

    const Bytes &data_;
    std::vector<size_t> head_;
    std::vector<size_t> prev_;
    Bytes pending_;
    Bytes out_;
};

}  // namespace

Bytes compress_resource(const Bytes &data, uint8_t first_byte) { return Encoder(data, first_byte).run(); }

}  // namespace kesh::test
