// The remaster's inflate decoder: hand-made streams for each rule and refusal, the streams zlib refuses that
// the decoder takes on purpose, and zlib's own output over sizes, levels, strategies and windows.
#include "src/remaster/inflate.h"
#include "tests/support/bytes.h"
#include "tests/support/deflate_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using kesh::test::Bytes;
using kesh::test::DeflateBits;

constexpr int kEndOfBlock = 256;

void literal(DeflateBits &out, int symbol) {
    const kesh::test::DeflateCode c = kesh::test::deflate_fixed_literal(symbol);
    out.code(c.code, c.length);
}

// A final block of fixed codes with `body` between the block header and the end-of-block code.
Bytes fixed_stream(const std::function<void(DeflateBits &)> &body, bool end = true) {
    DeflateBits out;
    out.bits(1, 1).bits(1, 2);
    body(out);
    if (end) {
        literal(out, kEndOfBlock);
    }
    return out.take();
}

Bytes stored_stream(uint16_t len, uint16_t nlen, const Bytes &data, bool final_block = true) {
    DeflateBits out;
    out.bits(final_block ? 1 : 0, 1).bits(0, 2).align();
    kesh::test::ByteWriter header;
    header.u16le(len).u16le(nlen);
    out.bytes(header.take()).bytes(data);
    return out.take();
}

// A dynamic block over the given lengths, then the literal/length symbols sent with the block's own code.
Bytes dynamic_stream(const std::vector<uint8_t> &literal_lengths, const std::vector<uint8_t> &distance_lengths,
                     const std::vector<int> &symbols) {
    DeflateBits out;
    kesh::test::deflate_dynamic_header(out, true, literal_lengths, distance_lengths);
    const std::vector<kesh::test::DeflateCode> codes = kesh::test::deflate_canonical_codes(literal_lengths);
    for (int s : symbols) {
        out.code(codes[static_cast<size_t>(s)].code, codes[static_cast<size_t>(s)].length);
    }
    return out.take();
}

Bytes code_length_symbols(int literals, int distances, const std::vector<std::pair<int, uint32_t>> &symbols) {
    DeflateBits out;
    kesh::test::deflate_dynamic_start(out, true, literals, distances);
    static constexpr int kExtraBits[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
    for (auto [symbol, extra] : symbols) {
        const kesh::test::DeflateCode c = kesh::test::deflate_code_length_code(symbol);
        out.code(c.code, c.length).bits(extra, kExtraBits[symbol]);
    }
    return out.take();
}

Bytes with_header(uint8_t cmf, uint8_t flg, const Bytes &body) {
    Bytes s = {cmf, flg};
    s.insert(s.end(), body.begin(), body.end());
    return s;
}

// "A" then end of block, with literal 'A' and the end code given `a` and `end` bits and everything else unused.
std::vector<uint8_t> two_code_lengths(uint8_t a, uint8_t end, std::optional<uint8_t> b = std::nullopt) {
    std::vector<uint8_t> lengths(257, 0);
    lengths['A'] = a;
    lengths[kEndOfBlock] = end;
    if (b) {
        lengths['B'] = *b;
    }
    return lengths;
}

struct Case {
    std::string name;
    Bytes stream;
    size_t out_size;
    std::optional<Bytes> expected;  // none: refused
};

int inflate_into(const Bytes &stream, Bytes &out, size_t *written) {
    return kesh_remaster_inflate(stream.data(), stream.size(), out.data(), out.size(), written);
}

void expect_case(const Case &c) {
    SCOPED_TRACE(c.name);
    Bytes out(c.out_size, 0xEE);
    size_t written = 12345;
    const int rc = inflate_into(c.stream, out, &written);
    if (c.expected) {
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(written, c.expected->size());
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(written)), *c.expected);
    } else {
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(written, 12345u) << "written is left alone on failure";
    }
}

Bytes repeated(size_t count, uint8_t value) { return Bytes(count, value); }

TEST(RemasterInflate, FollowsEachRuleAndRefusesEachFault) {
    using kesh::test::zlib_wrap;
    const Bytes empty;
    const Bytes stored_empty = stored_stream(0, 0xFFFF, empty);
    const Bytes ten = repeated(10, 'x');
    const Bytes run_of_a = fixed_stream([](DeflateBits &o) {
        literal(o, 'A');
        literal(o, 285);  // length 258, no extra bits
        o.code(0, 5);     // distance 1
    });
    const std::vector<Case> cases = {
        {"one final stored block of length 0", zlib_wrap(stored_empty, empty), 0, empty},
        {"stored block that exactly fills the output", zlib_wrap(stored_stream(10, 0xFFF5, ten), ten), 10, ten},
        {"a match of distance 1 and length 258 after one literal", zlib_wrap(run_of_a, repeated(259, 'A')), 259,
         repeated(259, 'A')},
        {"input ending before the final block",
         zlib_wrap(stored_stream(2, 0xFFFD, Bytes{'h', 'i'}, false), Bytes{'h', 'i'}, false), 2, std::nullopt},
        {"the dictionary bit set on a valid stream", zlib_wrap(stored_empty, empty, true, 7, true), 0, std::nullopt},
        {"input of one byte", Bytes{0x78}, 0, std::nullopt},
        {"a method other than deflate", with_header(0x77, 0x01 + 0x1F - ((0x7700 + 0x01) % 31), stored_empty), 0,
         std::nullopt},
        {"a header not divisible by 31", with_header(0x78, 0x9D, stored_empty), 0, std::nullopt},
        {"block type 3", zlib_wrap(DeflateBits().bits(1, 1).bits(3, 2).take(), empty), 16, std::nullopt},
        {"a stored block whose NLEN is not LEN's complement", zlib_wrap(stored_stream(10, 0xFFF4, ten), ten), 10,
         std::nullopt},
        {"a stored block running past the input", zlib_wrap(stored_stream(10, 0xFFF5, Bytes(5, 'x')), {}, false), 10,
         std::nullopt},
        {"a stored block larger than the output", zlib_wrap(stored_stream(10, 0xFFF5, ten), ten), 9, std::nullopt},
        {"a literal with no room left", zlib_wrap(fixed_stream([](DeflateBits &o) { literal(o, 'A'); }), {}), 0,
         std::nullopt},
        {"a match longer than the room left", zlib_wrap(run_of_a, {}), 258, std::nullopt},
        {"31 distance codes", zlib_wrap(dynamic_stream(two_code_lengths(1, 1), std::vector<uint8_t>(31, 5), {'A', 256}), {}),
         16, std::nullopt},
        // The rest of the set would give 'A' and the end code 1 bit each, and the block ends after 'A'.
        {"a repeat of the previous length with none before",
         zlib_wrap(code_length_symbols(257, 1, {{16, 0}, {18, 51}, {1, 0}, {18, 127}, {18, 41}, {1, 0}, {1, 0}}), {}),
         16, std::nullopt},
        {"code lengths repeated past HLIT + HDIST",
         zlib_wrap(code_length_symbols(257, 1, {{18, 127}, {18, 127}, {17, 0}}), {}), 16, std::nullopt},
        {"length symbol 286", zlib_wrap(fixed_stream([](DeflateBits &o) { literal(o, 286); }), {}), 16, std::nullopt},
        {"distance symbol 30", zlib_wrap(fixed_stream([](DeflateBits &o) {
                                             literal(o, 'A');
                                             literal(o, 257);
                                             o.code(30, 5);
                                         }),
                                         {}),
         16, std::nullopt},
        {"a distance before the start of the output", zlib_wrap(fixed_stream([](DeflateBits &o) {
                                                                    literal(o, 257);
                                                                    o.code(0, 5);
                                                                }),
                                                                {}),
         16, std::nullopt},
        {"input ending inside a block", zlib_wrap(fixed_stream([](DeflateBits &o) { literal(o, 'A'); }, false), {}, false),
         16, std::nullopt},
    };
    for (const Case &c : cases) {
        expect_case(c);
    }
}

TEST(RemasterInflate, UncoveredPatternsFailWhereverTheyAreMet) {
    // 'A' and the end code take 00 and 01 (lengths 2); the pattern 1x belongs to no code.
    DeflateBits out;
    kesh::test::deflate_dynamic_header(out, true, two_code_lengths(2, 2), {1});
    out.code(0, 2).code(3, 2);
    expect_case({"an incomplete code's gap", kesh::test::zlib_wrap(out.take(), {}), 16, std::nullopt});
}

// Streams zlib refuses and the decoder takes: it checks neither the trailer nor the codes' completeness, takes
// HLIT up to 288 and does not look at the window size.
TEST(RemasterInflate, TakesStreamsZlibRefuses) {
    using kesh::test::zlib_wrap;
    const Bytes a = {'A'};
    const Bytes just_a = dynamic_stream(two_code_lengths(2, 2), {1}, {'A', kEndOfBlock});
    std::vector<uint8_t> all_288(288, 9);
    std::fill(all_288.begin(), all_288.begin() + 224, 8);  // 224 codes of 8 bits and 64 of 9: complete
    Bytes wrong_trailer = zlib_wrap(just_a, a);
    wrong_trailer.back() ^= 0x01;
    const std::vector<Case> cases = {
        {"a wrong Adler-32 trailer", wrong_trailer, 1, a},
        {"no trailer at all", zlib_wrap(just_a, a, false), 1, a},
        {"an over-subscribed literal code", zlib_wrap(dynamic_stream(two_code_lengths(1, 1, 2), {1}, {'A', kEndOfBlock}), a),
         1, a},
        {"an incomplete literal code", zlib_wrap(just_a, a), 1, a},
        {"HLIT of 288 lengths", zlib_wrap(dynamic_stream(all_288, {1}, {'A', kEndOfBlock}), a), 1, a},
        {"HLIT of 287 lengths",
         zlib_wrap(dynamic_stream(std::vector<uint8_t>(all_288.begin(), all_288.end() - 1), {1}, {'A', kEndOfBlock}), a),
         1, a},
        {"a window nibble above 7", zlib_wrap(stored_stream(1, 0xFFFE, a), a, true, 8), 1, a},
    };
    for (const Case &c : cases) {
        expect_case(c);
        Bytes out(16);
        uLongf size = out.size();
        EXPECT_NE(uncompress(out.data(), &size, c.stream.data(), c.stream.size()), Z_OK)
            << c.name << ": zlib takes this stream, so it does not show a difference";
    }
}

// Stretches of text, random bytes and runs: all three kinds of data in one stream.
Bytes mixed(size_t size, uint64_t seed) {
    Bytes out;
    const Bytes noise = kesh::test::random_bytes(size, seed);
    while (out.size() < size) {
        const size_t piece = std::min<size_t>(size - out.size(), 1000 + out.size() % 7000);
        const Bytes part = (out.size() / 1000) % 3 == 0   ? kesh::test::word_text(piece, seed + out.size())
                           : (out.size() / 1000) % 3 == 1 ? Bytes(noise.begin(), noise.begin() + static_cast<long>(piece))
                                                          : Bytes(piece, static_cast<uint8_t>(out.size()));
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Bytes zlib_compress(const Bytes &data, int level, int strategy, int window_bits) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, window_bits, 8, strategy), Z_OK);
    Bytes out(deflateBound(&z, data.size()) + 16);
    z.next_in = const_cast<Bytef *>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void expect_same_as_zlib(const Bytes &data, int level, int strategy, int window_bits) {
    SCOPED_TRACE(testing::Message() << data.size() << " bytes, level " << level << ", strategy " << strategy
                                    << ", window bits " << window_bits);
    const Bytes stream = zlib_compress(data, level, strategy, window_bits);
    Bytes out(data.size());
    size_t written = 0;
    ASSERT_EQ(inflate_into(stream, out, &written), 0);
    ASSERT_EQ(written, data.size());
    ASSERT_TRUE(out == data);
    if (!data.empty()) {
        Bytes short_room(data.size() - 1);
        EXPECT_EQ(inflate_into(stream, short_room, &written), -1) << "one byte short of room";
    }
}

TEST(RemasterInflate, DecodesWhatZlibWritesAtEveryLevelStrategyAndWindow) {
    const Bytes data = mixed(96 * 1024, 7);
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
        for (int level = 0; level <= 9; ++level) {
            for (int window_bits = 9; window_bits <= 15; ++window_bits) {
                expect_same_as_zlib(data, level, strategy, window_bits);
            }
        }
    }
}

TEST(RemasterInflate, DecodesWhatZlibWritesFromNothingToSixteenMebibytes) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{258}, size_t{65535}, size_t{65536}, size_t{1} << 20,
                        size_t{16} << 20}) {
        expect_same_as_zlib(mixed(size, size), Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY, 15);
        expect_same_as_zlib(kesh::test::word_text(size, size), 1, Z_DEFAULT_STRATEGY, 15);
        expect_same_as_zlib(kesh::test::random_bytes(size, size), 0, Z_DEFAULT_STRATEGY, 15);
    }
}

}  // namespace
