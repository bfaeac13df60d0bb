// The game's compressed format: what each instruction writes, the length check, stopping at either limit
// and going on, and that whatever the check accepts decodes inside its buffers. The buffers here are
// vectors of exactly the size in play, so the AddressSanitizer build catches any byte read or written
// outside them.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "game/src/main/decompress.h"
#include "tests/support/compressed_data.h"

namespace {

using kesh::test::Bytes;

// A resource of the stream bytes behind a first byte that the readers skip.
Bytes resource(std::initializer_list<uint8_t> stream, uint8_t first = 0xA5) {
    // The test streams can then be written as bare instructions. The default 0xA5 is itself below
    // 240, so a reader that took it for an instruction would see a literal run of 166 bytes and
    // fail.
    Bytes r{first};
    r.insert(r.end(), stream);
    return r;
}

// Decodes with the exact limits of the check's length; empty with ok = false when anything disagrees.
Bytes decode_whole(const Bytes &r, bool &ok) {
    // The check runs first because its result sizes the output vector; -1 has to return before the
    // cast to size_t. A length of 0 is a success with an empty vector, which is why ok is separate
    // from the bytes.
    const int32_t length = cdrom_decompressed_length(r.data(), r.size());
    ok = length >= 0;
    if (!ok) return {};
    Bytes out(static_cast<size_t>(length));
    ok = cdrom_decompress_buffer(r.data(), r.size(), out.data(), out.size()) == length;
    return out;
}

TEST(Decompress, InstructionsWriteWhatTheFormatSays) {
    struct Case {
        const char *what;
        Bytes stream;
        Bytes output;
    };
    // Counts are stored less their minimum, which differs per opcode. A literal opcode c below 240
    // copies c + 1 bytes, so {1, 0x41, 0x42} writes two. Opcode 240 holds the value in the high
    // nibble and the count less 3 in the low one: 0x50 writes three fives, 0xFF eighteen fifteens.
    // In the 12-bit copy 252, 0x02, 0x10 the count is 1 + 4 = 5 and the distance 0 * 256 + 2 + 1 =
    // 3.
    const Case cases[] = {
        {"literal run", resource({1, 0x41, 0x42, 255}), {0x41, 0x42}},
        {"repeat nibble", resource({240, 0x50, 255}), {5, 5, 5}},
        {"repeat nibble, longest", resource({240, 0xFF, 255}), Bytes(18, 15)},
        {"repeat byte", resource({241, 0, 7, 255}), {7, 7, 7, 7}},
        {"repeat nibble pair", resource({242, 0, 0xA3, 255}), {3, 10, 3, 10}},
        {"repeat pair", resource({243, 1, 1, 2, 255}), {1, 2, 1, 2, 1, 2}},
        {"repeat triplet", resource({244, 0, 1, 2, 3, 255}), {1, 2, 3, 1, 2, 3}},
        {"interleave byte", resource({245, 0, 9, 1, 2, 3, 4, 255}), {9, 1, 9, 2, 9, 3, 9, 4}},
        {"interleave pair", resource({246, 0, 8, 9, 1, 2, 3, 255}), {8, 9, 1, 8, 9, 2, 8, 9, 3}},
        {"interleave triplet", resource({247, 0, 7, 8, 9, 1, 2, 255}), {7, 8, 9, 1, 7, 8, 9, 2}},
        {"ascending run wraps", resource({248, 0, 0xFE, 255}), {0xFE, 0xFF, 0x00, 0x01}},
        {"descending run wraps", resource({249, 0, 1, 255}), {1, 0, 0xFF, 0xFE}},
        {"stepped run wraps", resource({250, 0, 0xF0, 0x10, 255}), {0xF0, 0x00, 0x10, 0x20, 0x30}},
        {"pair delta run", resource({251, 0, 0xFF, 0x00, 1, 255}), {0xFF, 0x00, 0x00, 0x01, 0x01, 0x01}},
        {"pair delta run, negative", resource({251, 0, 0x01, 0x00, 0xFF, 255}), {0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF}},
        {"copy 12-bit repeats the last byte", resource({0, 9, 252, 0x00, 0x00, 255}), {9, 9, 9, 9, 9}},
        {"copy 12-bit, far", resource({2, 1, 2, 3, 252, 0x02, 0x10, 255}), {1, 2, 3, 1, 2, 3, 1, 2}},
        {"copy 8-bit", resource({1, 4, 5, 253, 1, 0, 255}),
         {4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5}},
        {"copy nibble from 8 back", resource({7, 1, 2, 3, 4, 5, 6, 7, 8, 254, 0x00, 255}),
         {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3}},
        {"the first byte is never read", resource({0, 0x33, 255}, 0xFF), {0x33}},
        {"the first byte is never read, even an END", resource({0, 0x44, 255}, 255), {0x44}},
        {"END at once", resource({255}), {}},
    };
    for (const Case &c : cases) {
        bool ok = false;
        EXPECT_EQ(c.output, decode_whole(c.stream, ok)) << c.what;
        EXPECT_TRUE(ok) << c.what;

        // The plain decoder with room to spare ends on END, just past it.
        Bytes out(c.output.size() + 8);
        // cdrom_decompress_data expects its input cursor already past the skipped first byte,
        // while the check and the buffer form take the whole resource.
        const uint8_t *in = c.stream.data() + 1;
        uint8_t *o = out.data();
        // Both cursors are passed by address and moved. Result 0 means that END was consumed, so
        // the input cursor must equal the end of the stream. Without spare output it would stop in
        // front of END and return 1.
        EXPECT_EQ(0, cdrom_decompress_data(&in, &o, c.stream.data() + c.stream.size(), out.data() + out.size(),
                                           out.data()))
            << c.what;
        EXPECT_EQ(c.stream.data() + c.stream.size(), in) << c.what;
        EXPECT_EQ(static_cast<ptrdiff_t>(c.output.size()), o - out.data()) << c.what;
    }
}

TEST(Decompress, IllFormedStreamsFailTheCheck) {
    struct Case {
        const char *what;
        Bytes stream;
    };
    // The copy cases miss by as little as possible: distance 2 after one byte, 8 after seven, and
    // 1 with nothing written. The interleave case is one byte short too: count 2 means 2 + 5 - 1 =
    // 6 data bytes, so the instruction takes 9 bytes and 8 are there.
    const Case cases[] = {
        {"empty", {}},
        {"only the first byte", {255}},
        {"no END", resource({1, 0x41, 0x42})},
        {"literal run cut short", resource({3, 1, 2})},
        {"repeat byte cut short", resource({241, 0})},
        {"extended opcode with nothing after it", resource({243})},
        {"interleave whose data runs past the end", resource({245, 2, 9, 1, 2, 3, 4, 5})},
        {"copy 12-bit cut short", resource({0, 1, 252, 0})},
        {"copy 8-bit cut short", resource({0, 1, 253, 0})},
        {"copy before the start", resource({0, 1, 252, 0x01, 0x00, 255})},
        {"copy nibble before the start", resource({6, 1, 2, 3, 4, 5, 6, 7, 254, 0x00, 255})},
        {"copy 8-bit before the start", resource({253, 0, 0, 255})},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(-1, cdrom_decompressed_length(c.stream.data(), c.stream.size())) << c.what;
        // At 4096 bytes the destination is far larger than these streams could fill, so -1 has to
        // come from the stream and not from lack of room. The 0xEE fill shows a write made before
        // the refusal.
        Bytes out(4096, 0xEE);
        EXPECT_EQ(-1, cdrom_decompress_buffer(c.stream.data(), c.stream.size(), out.data(), out.size())) << c.what;
        EXPECT_EQ(Bytes(4096, 0xEE), out) << c.what << ": the buffer form wrote before it checked";
    }
}

// 8,097 repeats of 259 bytes and one of 29 make exactly 2 MiB.
Bytes two_mebibytes(std::initializer_list<uint8_t> tail) {
    // The 0 is the skipped first byte. Opcode 241 writes its count plus 4, so 255 gives 259 and 25
    // gives 29: 8,097 * 259 + 29 = 2,097,152. The tail must bring its own END.
    Bytes r{0};
    for (int i = 0; i < 8097; ++i) r.insert(r.end(), {241, 255, 0x5A});
    r.insert(r.end(), {241, 25, 0x5A});
    r.insert(r.end(), tail);
    return r;
}

TEST(Decompress, OutputIsLimitedToTwoMebibytes) {
    const Bytes exact = two_mebibytes({255});
    EXPECT_EQ(CD_DECOMPRESS_OUTPUT_LIMIT, cdrom_decompressed_length(exact.data(), exact.size()));
    // The literal run {0, 1} adds a single byte, so the two streams lie on either side of the
    // limit: exactly 2 MiB is accepted, one byte more is not.
    const Bytes over = two_mebibytes({0, 1, 255});
    EXPECT_EQ(-1, cdrom_decompressed_length(over.data(), over.size()));
}

TEST(Decompress, BufferFormRefusesAnOutputLargerThanItsDestination) {
    const Bytes r = resource({241, 4, 1, 255});  // 8 bytes
    // One byte short of the 4 + 4 that the stream writes. The unchanged fill proves that the
    // refusal comes before any output, not after a partial decode.
    Bytes out(7, 0xEE);
    EXPECT_EQ(-1, cdrom_decompress_buffer(r.data(), r.size(), out.data(), out.size()));
    EXPECT_EQ(Bytes(7, 0xEE), out);
    Bytes fits(8);
    EXPECT_EQ(8, cdrom_decompress_buffer(r.data(), r.size(), fits.data(), fits.size()));
}

TEST(Decompress, StopsAtEitherLimitBeforeAnInstructionAndGoesOn) {
    // Three instructions of 4, 5 and 3 bytes out.
    const Bytes r = resource({241, 0, 1, 248, 1, 10, 0, 0x77, 255});
    const Bytes whole = {1, 1, 1, 1, 10, 11, 12, 13, 14, 0x77};
    const uint8_t *const src = r.data() + 1;
    const uint8_t *const src_end = r.data() + r.size();

    // The output limit falls inside the second instruction: it stops after the first.
    Bytes out(whole.size() + 1);
    // The same two cursors go through the three calls below without a reset. This is how a caller
    // resumes: result 1 leaves both at an instruction boundary, and the next call needs only new
    // limits.
    const uint8_t *in = src;
    uint8_t *o = out.data();
    // The second instruction would write bytes 4 to 8, past the limit at 6. Instructions are not
    // split, so two bytes of room stay unused and the cursors show 3 bytes read and 4 written.
    EXPECT_EQ(1, cdrom_decompress_data(&in, &o, src_end, out.data() + 6, out.data()));
    EXPECT_EQ(src + 3, in);
    EXPECT_EQ(out.data() + 4, o);
    // The limit right after the second: it stops there, without reading the third.
    EXPECT_EQ(1, cdrom_decompress_data(&in, &o, src_end, out.data() + 9, out.data()));
    EXPECT_EQ(src + 6, in);
    EXPECT_EQ(out.data() + 9, o);
    EXPECT_EQ(0, cdrom_decompress_data(&in, &o, src_end, out.data() + out.size(), out.data()));
    EXPECT_EQ(src_end, in);
    EXPECT_EQ(whole, Bytes(out.data(), o));

    // The input limit inside an instruction leaves that instruction for the next call.
    Bytes again(whole.size() + 1);
    in = src;
    o = again.data();
    // The limit at src + 5 takes in opcode 248 and its count but not its start value at offset 5.
    // The input cursor has to stay on the opcode at offset 3, or the resumed call would read
    // operands as instructions.
    EXPECT_EQ(1, cdrom_decompress_data(&in, &o, src + 5, again.data() + again.size(), again.data()));
    EXPECT_EQ(src + 3, in);
    EXPECT_EQ(again.data() + 4, o);
    EXPECT_EQ(0, cdrom_decompress_data(&in, &o, src_end, again.data() + again.size(), again.data()));
    EXPECT_EQ(whole, Bytes(again.data(), o));

    // An output that ends exactly with the stream stops in front of its END.
    Bytes exact(whole.size());
    in = src;
    o = exact.data();
    // With no output room left, the decoder returns 1 even though just END remains. A caller that
    // sizes its buffer exactly must not take this 1 for a failure.
    EXPECT_EQ(1, cdrom_decompress_data(&in, &o, src_end, exact.data() + exact.size(), exact.data()));
    EXPECT_EQ(src_end - 1, in);
    EXPECT_EQ(whole, exact);
}

// Inputs with what real files have: runs, repeats of what came before, small values, noise.
Bytes structured_input(std::mt19937_64 &rng) {
    // The target may be 0, so empty data is encoded as well. The loop may overshoot by part of a
    // block, and the resize at the end trims it.
    const size_t target = rng() % 3000;
    Bytes data;
    while (data.size() < target) {
        const size_t n = 1 + rng() % 300;
        switch (rng() % 5) {
        case 0:
            for (size_t i = 0; i < n; ++i) data.push_back(static_cast<uint8_t>(rng()));
            break;
        case 1: data.insert(data.end(), n, static_cast<uint8_t>(rng())); break;
        // Values below 16 are those that a nibble repeat can hold. The length is 0 to 19, which
        // covers runs too short for opcode 240 as well as its longest, 18.
        case 2: data.insert(data.end(), n % 20, static_cast<uint8_t>(rng() % 16)); break;
        case 3:
            if (!data.empty()) {
                // The start is 1 to data.size() bytes back, since the random part is at most
                // data.size() - 1; the empty check above keeps the modulus from being zero.
                const size_t from = data.size() - 1 - rng() % std::min<size_t>(data.size(), 5000);
                // Reading by index while the vector grows makes overlapping repeats: from one byte
                // back the last byte repeats n times, from three back the last three cycle. An
                // iterator kept across push_back could be invalidated by reallocation.
                for (size_t i = 0; i < n; ++i) data.push_back(data[from + i]);
            }
            break;
        default:
            // The literal has 13 characters, so the modulus picks real letters and leaves out the
            // terminating zero.
            for (size_t i = 0; i < n; ++i) data.push_back(static_cast<uint8_t>("field.script "[rng() % 13]));
            break;
        }
    }
    data.resize(target);
    return data;
}

TEST(Decompress, EncoderOutputRoundTripsThroughCheckAndDecoder) {
    // The fixed seed gives the same inputs on each run, so the round number in a failure message
    // is enough to find the case again.
    std::mt19937_64 rng(5);
    for (int round = 0; round < 10000; ++round) {
        const Bytes data = structured_input(rng);
        // The first byte is random because the readers must skip it: a value such as 255 must not
        // change the length or the output.
        const Bytes packed = kesh::test::compress_resource(data, static_cast<uint8_t>(rng()));
        ASSERT_EQ(static_cast<int32_t>(data.size()), cdrom_decompressed_length(packed.data(), packed.size()))
            << "round " << round;
        Bytes out(data.size());
        ASSERT_EQ(static_cast<int32_t>(data.size()),
                  cdrom_decompress_buffer(packed.data(), packed.size(), out.data(), out.size()))
            << "round " << round;
        ASSERT_EQ(data, out) << "round " << round;
    }
}

TEST(Decompress, EncoderUsesEveryFormItWrites) {
    Bytes data;
    // Multiplying by 7 gives 40 different byte values, so this part offers neither runs nor
    // earlier matches.
    for (int i = 0; i < 40; ++i) data.push_back(static_cast<uint8_t>(i * 7 + 1));
    data.insert(data.end(), 10, 3);                                       // nibble repeat
    // 0x90 does not fit in a nibble, which rules out opcode 240, and 300 is more than the 259
    // bytes that one opcode 241 can write.
    data.insert(data.end(), 300, 0x90);                                   // byte repeats
    // An 8-bit distance reaches back 256 at most, so 350 needs opcode 252.
    for (int i = 0; i < 40; ++i) data.push_back(data[i]);                 // 12-bit copies, 350 back
    // data.size() grows with each push, so the distance stays at 40 here and at 16 in the next
    // line. 16 is a multiple of 8, as opcode 254 requires, and its 8 bytes are fewer than the 20
    // at which opcode 253 starts.
    for (int i = 0; i < 40; ++i) data.push_back(data[data.size() - 40]);  // 8-bit copy
    for (int i = 0; i < 8; ++i) data.push_back(data[data.size() - 16]);   // nibble copy
    const Bytes packed = kesh::test::compress_resource(data);
    for (const uint8_t op : {240, 241, 252, 253, 254}) {
        bool seen = false;
        size_t pos = 1;
        while (pos < packed.size() && packed[pos] != 255) {
            const uint8_t c = packed[pos];
            seen = seen || c == op;
            // Stepping by whole instructions keeps an operand that happens to equal an opcode from
            // counting as seen. The sizes fit just the forms listed above: an encoder that also
            // wrote opcode 250, which takes 4 bytes, would put this walk out of step.
            pos += c < 240 ? c + 2u : c == 240 || c == 254 ? 2u : 3u;
        }
        EXPECT_TRUE(seen) << "opcode " << int(op);
    }
}

// A byte-at-a-time reading of the format, independent of the decoder's block writes: the output, or
// false when the stream is ill-formed.
bool model_decode(const Bytes &r, Bytes &out) {
    out.clear();
    size_t p = 1;
    // need(n) asks whether n bytes from the current opcode on, the opcode included, lie in the
    // stream. Each branch must ask before it uses arg, which does no check itself.
    auto need = [&](size_t n) { return p + n <= r.size(); };
    while (p < r.size()) {
        const uint32_t c = r[p];
        if (c == 255) return true;
        // Every opcode other than END has at least one operand, so n can be read for all of them
        // before the branches.
        if (!need(2)) return false;
        const uint32_t n = r[p + 1];
        auto arg = [&](size_t k) { return r[p + k]; };
        auto copy = [&](size_t count, size_t distance) {
            if (distance > out.size()) return false;
            // Copying one byte at a time lets the source run into bytes just written: after a 9,
            // distance 1 and count 4 give four more nines. A block copy of the old contents would
            // not do this.
            for (size_t i = 0; i < count; ++i) out.push_back(out[out.size() - distance]);
            return true;
        };
        size_t len = 0;
        bool ok = true;
        if (c < 240) {
            len = c + 2;
            if (!need(len)) return false;
            out.insert(out.end(), r.begin() + p + 1, r.begin() + p + len);
        } else if (c == 240) {
            len = 2;
            out.insert(out.end(), (n & 15) + 3, n >> 4);
        } else if (c == 241 || c == 248 || c == 249) {
            len = 3;
            if (!need(len)) return false;
            // The cast keeps the low 8 bits, so runs wrap: up from 0xFE goes 0xFE, 0xFF, 0x00, and
            // down from 1 goes 1, 0, 0xFF.
            for (uint32_t i = 0; i < n + 4; ++i)
                out.push_back(static_cast<uint8_t>(c == 241 ? arg(2) : c == 248 ? arg(2) + i : arg(2) - i));
        } else if (c >= 242 && c <= 244) {
            const size_t group = c == 244 ? 3 : 2;
            len = c == 242 ? 3 : group + 2;
            if (!need(len)) return false;
            for (uint32_t i = 0; i < n + 2; ++i) {
                if (c == 242) {
                    // The low nibble comes out first: 0xA3 gives 3, then 10.
                    out.push_back(arg(2) & 15);
                    out.push_back(arg(2) >> 4);
                } else {
                    for (size_t k = 0; k < group; ++k) out.push_back(arg(2 + k));
                }
            }
        } else if (c >= 245 && c <= 247) {
            const size_t fixed = c - 244;
            // The fixed bytes count towards the stored number, so the length is n + 7 for all
            // three opcodes. With n = 0 there are 4, 3 or 2 data bytes, hence the subtraction
            // cannot go below zero.
            const size_t count = n + 5 - fixed;
            len = 2 + fixed + count;
            if (!need(len)) return false;
            for (size_t i = 0; i < count; ++i) {
                for (size_t k = 0; k < fixed; ++k) out.push_back(arg(2 + k));
                out.push_back(arg(2 + fixed + i));
            }
        } else if (c == 250) {
            len = 4;
            if (!need(len)) return false;
            for (uint32_t i = 0; i < n + 5; ++i) out.push_back(static_cast<uint8_t>(arg(2) + i * arg(3)));
        } else if (c == 251) {
            len = 5;
            if (!need(len)) return false;
            uint32_t v = arg(2) + 256u * arg(3);
            for (uint32_t i = 0; i < n + 3; ++i) {
                out.push_back(static_cast<uint8_t>(v));
                out.push_back(static_cast<uint8_t>(v >> 8));
                // The step is signed and the value wraps at 16 bits: 0x0001 with step 0xFF, which
                // is -1, goes to 0x0000 and then 0xFFFF. The value is kept low byte first, both in
                // the operands and in the output.
                v = (v + static_cast<uint32_t>(static_cast<int8_t>(arg(4)))) & 0xFFFF;
            }
        } else if (c == 252 || c == 253) {
            len = 3;
            if (!need(len)) return false;
            // Distances are stored less one, so zero, which would name a byte not yet written,
            // cannot occur. For 252 the second operand holds the count in its high nibble and the
            // top four distance bits in its low one, giving distances up to 4096.
            ok = c == 252 ? copy((arg(2) >> 4) + 4, (arg(2) & 15) * 256 + n + 1) : copy(arg(2) + 20, n + 1);
        } else {
            len = 2;
            ok = copy((n & 15) + 3, 8 * ((n >> 4) + 1));
        }
        // The limit is tested after each instruction, and a stream that reaches exactly 2 MiB
        // still passes.
        if (!ok || out.size() > static_cast<size_t>(CD_DECOMPRESS_OUTPUT_LIMIT)) return false;
        p += len;
    }
    // Running out of bytes without END is ill-formed, even when each instruction before was
    // complete.
    return false;
}

// Streams of every opcode with random operands, then sometimes a byte changed or the tail cut.
Bytes random_stream(std::mt19937_64 &rng) {
    Bytes r{static_cast<uint8_t>(rng())};
    const int count = static_cast<int>(rng() % 40);
    for (int i = 0; i < count; ++i) {
        // The remainder of 15 stops at 254, so END is not chosen here and the streams grow longer.
        // It can still turn up among surplus operands.
        const uint8_t c = rng() % 3 == 0 ? static_cast<uint8_t>(rng() % 240) : static_cast<uint8_t>(240 + rng() % 15);
        r.push_back(c);
        // Four operands are enough for the longest fixed form, 251. Shorter forms leave surplus
        // bytes that are then read as instructions, which mixes random opcodes into the stream.
        const size_t operands = c < 240 ? c + 1u : c >= 245 && c <= 247 ? 262u : 4u;
        for (size_t k = 0; k < operands; ++k) r.push_back(static_cast<uint8_t>(rng()));
        // An interleave takes n + 6 bytes after its opcode, 261 at most, so 262 are drawn and the
        // surplus is cut. r.size() - 262 is the index of the count byte: with n = 0, six operands
        // stay.
        if (c >= 245 && c <= 247) r.resize(r.size() - 262 + (r[r.size() - 262] + 6u));
    }
    r.push_back(255);
    switch (rng() % 4) {
    case 0: r[rng() % r.size()] = static_cast<uint8_t>(rng()); break;
    // The new size is 0 to size - 1, so END is always cut off and the stream may become empty,
    // without even the first byte.
    case 1: r.resize(rng() % r.size()); break;
    default: break;
    }
    return r;
}

TEST(Decompress, CheckAndDecoderAgreeOnAnyInput) {
    std::mt19937_64 rng(104);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        Bytes r = round % 2 == 0 ? random_stream(rng) : kesh::test::random_bytes(rng() % 600, rng());
        const std::string where = "round " + std::to_string(round);
        Bytes expected;
        const bool well_formed = model_decode(r, expected);
        const int32_t length = cdrom_decompressed_length(r.data(), r.size());
        ASSERT_EQ(well_formed ? static_cast<int32_t>(expected.size()) : -1, length) << where;
        if (length >= 0) {
            ++accepted;
            Bytes out(static_cast<size_t>(length));
            ASSERT_EQ(length, cdrom_decompress_buffer(r.data(), r.size(), out.data(), out.size())) << where;
            ASSERT_EQ(expected, out) << where;
        }
        // Whatever the bytes, the plain decoder keeps inside an output of any size, and its cursors too.
        Bytes out(rng() % 1200);
        // An empty input has no first byte to skip, and adding 1 would put the cursor past the
        // end.
        const uint8_t *in = r.data() + std::min<size_t>(1, r.size());
        uint8_t *o = out.data();
        const int32_t status = cdrom_decompress_data(&in, &o, r.data() + r.size(), out.data() + out.size(), out.data());
        // The plain decoder has no error result: an ill-formed stream also ends with 1, at the
        // instruction it could not carry out.
        ASSERT_TRUE(status == 0 || status == 1) << where;
        ASSERT_TRUE(in >= r.data() && in <= r.data() + r.size()) << where;
        ASSERT_TRUE(o >= out.data() && o <= out.data() + out.size()) << where;
        // Reaching END means that each instruction before it was valid and fitted, so the model
        // must have accepted the stream and written the same bytes.
        if (status == 0) {
            ASSERT_TRUE(well_formed) << where;
            ASSERT_EQ(Bytes(expected.begin(), expected.end()), Bytes(out.data(), o)) << where;
        }
    }
    // If nearly every input were refused, the comparisons above would pass without testing the
    // decoder, so a minimum of accepted streams is required.
    EXPECT_GT(accepted, 500);
}

}  // namespace
