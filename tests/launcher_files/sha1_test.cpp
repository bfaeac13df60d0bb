// SHA-1 against coreutils' sha1sum, fed whole and in random pieces, in both compression forms.

#include <gtest/gtest.h>
#include <random>

#include "launcher/core/common/sha1.h"
#include "launcher/core/common/sha1_blocks.h"
#include "launcher/core/common/sha256_blocks.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"

using kesh::launcher::Sha1;

namespace {

// The data goes in through standard input, named by "-". The program prints 40 hexadecimal digits
// and then the name, so the first 40 characters are the digest. A failed run is recorded here, and
// the caller's length check stops the test if the output came out short.
std::string sha1sum(const std::string &data) {
    kesh::test::ProgramOptions options;
    options.input = data;
    const auto result = kesh::test::run_program("/usr/bin/sha1sum", {"-"}, options);
    EXPECT_TRUE(result.exited && result.exit_status == 0) << result.err;
    return result.out.substr(0, 40);
}

std::string digest_whole(const std::string &data) {
    Sha1 sha;
    sha.update(data.data(), data.size());
    return sha.hex_digest();
}

// A piece may come out as 0 bytes, which leaves the position where it was and tries update() with
// nothing in the middle of the data as well.
std::string digest_in_pieces(const std::string &data, std::mt19937 &random) {
    Sha1 sha;
    std::size_t at = 0;
    while (at < data.size()) {
        // Mostly short pieces around the block size, now and then a long one.
        std::size_t piece = random() % 8 == 0 ? random() % 300'000 : random() % 130;
        // Clamped to what is left, so the last piece ends exactly at the end of the data and the
        // loop stops.
        piece = std::min(piece, data.size() - at);
        sha.update(data.data() + at, piece);
        at += piece;
    }
    // An empty update after the last byte must leave the digest alone; for empty data it is the
    // one update made.
    sha.update(data.data(), 0);
    return sha.hex_digest();
}

std::string random_text(std::size_t size, std::uint64_t seed) {
    const kesh::test::Bytes bytes = kesh::test::random_bytes(size, seed);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(Sha1, EqualsSha1sumWholeAndInPieces) {
    // Padding adds at least one byte and an 8-byte length. 55 + 1 + 8 = 64 just fills a block,
    // while these 56 bytes need 65 and spill into a second one.
    const std::string fips_two_block = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    struct Case { const char *name; std::string data; };
    const Case cases[] = {
        {"empty", ""},
        {"abc", "abc"},
        {"55 bytes", random_text(55, 1)},
        {"56 bytes", fips_two_block},
        {"63 bytes", random_text(63, 2)},
        {"64 bytes", random_text(64, 3)},
        {"65 bytes", random_text(65, 4)},
        {"a million a", std::string(1'000'000, 'a')},
        {"3 MiB random", random_text(3 << 20, 5)},
    };
    // One generator serves all cases, so each round cuts the data differently, while the fixed
    // seed repeats the same cuts on every run.
    std::mt19937 random(14);
    for (const Case &c : cases) {
        const std::string expected = sha1sum(c.data);
        ASSERT_EQ(40u, expected.size()) << c.name;
        EXPECT_EQ(expected, digest_whole(c.data)) << c.name;
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(expected, digest_in_pieces(c.data, random)) << c.name << " round " << round;
        }
    }
    // The standard's own examples, so that a broken reference cannot hide a broken digest.
    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", digest_whole("abc"));
    EXPECT_EQ("84983e441c3bd26ebaae4aa1f95129e5e54670f1", digest_whole(fips_two_block));
    EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", digest_whole(""));
}

TEST(Sha1, BothCompressionFormsAgree) {
    if (!kesh::launcher::sha256_blocks::extensions_available()) {
        GTEST_SKIP() << "this CPU has no SHA extensions";
    }
    const kesh::test::Bytes blocks = kesh::test::random_bytes(64 * 1000, 6);
    for (std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{17}, std::size_t{1000}}) {
        // Both forms update the state in place, so each gets its own copy of the same start. The
        // large words make the 32-bit additions wrap.
        std::uint32_t portable[5] = {1, 2, 3, 0xFFFFFFFF, 0x80000000};
        std::uint32_t extensions[5] = {1, 2, 3, 0xFFFFFFFF, 0x80000000};
        kesh::launcher::sha1_blocks::portable(portable, blocks.data(), count);
        kesh::launcher::sha1_blocks::extensions(extensions, blocks.data(), count);
        EXPECT_EQ(std::vector<std::uint32_t>(portable, portable + 5),
                  std::vector<std::uint32_t>(extensions, extensions + 5)) << count << " blocks";
    }
}
