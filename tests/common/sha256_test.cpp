/*
 * Checks the launcher's SHA-256 from three sides: fixed digests, the digests that the sha256sum
 * program prints for the same bytes, and one block function compared with the other. The first two
 * go through the Sha256 object, where the result must not depend on how a message is cut into
 * update calls. The last goes below it and hands raw eight-word states and whole 64-byte blocks to
 * the portable and extensions functions. The hex form in which digests are compared has a small
 * test of its own at the end.
 */
#include "launcher/core/common/sha256.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/core/common/sha256_blocks.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::hex_text;
using kesh::launcher::Sha256;
namespace blocks = kesh::launcher::sha256_blocks;

namespace {

std::string digest_of(const std::string &message) {
    Sha256 sha;
    sha.update(message.data(), message.size());
    return sha.hex_digest();
}

// The message fed in pieces of the given lengths, repeated until it is used up.
std::string digest_in_pieces(const kesh::test::Bytes &message, const std::vector<size_t> &pieces) {
    Sha256 sha;
    size_t at = 0;
    for (size_t i = 0; at < message.size(); ++i) {
        // The last piece is cut to what is left. A 100-byte message with pieces 0, 7, 64, 0, 130,
        // 1 is fed as 0, 7, 64, 0 and 29 bytes. The list must hold at least one length above zero,
        // or the loop would not end.
        const size_t length = std::min(pieces[i % pieces.size()], message.size() - at);
        sha.update(message.data() + at, length);
        at += length;
    }
    return sha.hex_digest();
}

}  // namespace

TEST(Sha256, PublishedExamples) {
    struct Case {
        std::string message;
        const char *digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.digest, digest_of(c.message)) << c.message.size() << " bytes";
    }
}

// Random files from 0 to 100,000 bytes, fed at once and in pieces, against coreutils' sha256sum.
// The lengths around 55, 56 and 64 take the padding into one and two blocks.
TEST(Sha256, AgreesWithSha256sumAtOnceAndInPieces) {
    kesh::test::TempDir dir;
    // Padding adds a 0x80 byte and an eight-byte length, so 55 bytes fill one block exactly (55 +
    // 9 = 64) and 56 need a second. 119 and 120 are the same edge one block later.
    std::vector<size_t> sizes = {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 1000, 4096, 100000};
    std::mt19937 rng(2024);
    for (int i = 0; i < 25; ++i) sizes.push_back(std::uniform_int_distribution<size_t>(0, 100000)(rng));

    std::vector<std::string> args;
    std::vector<kesh::test::Bytes> messages;
    for (size_t i = 0; i < sizes.size(); ++i) {
        messages.push_back(kesh::test::random_bytes(sizes[i], 100 + i));
        const std::string name = "m" + std::to_string(i);
        kesh::test::write_file(dir / name, messages.back());
        args.push_back((dir / name).string());
    }
    const auto result = kesh::test::run_program("/usr/bin/sha256sum", args);
    ASSERT_EQ(0, result.exit_status) << result.err;
    std::map<std::string, std::string> expected;
    std::istringstream lines(result.out);
    // Each output line is a digest, blanks and the path. Splitting on white space works as long as
    // the temporary path holds none, and keying by path makes the order of the lines irrelevant.
    for (std::string digest, path; lines >> digest >> path;) expected[path] = digest;
    // A missing line has to stop the test here, because the lookup by path below would quietly
    // insert an empty digest for it.
    ASSERT_EQ(sizes.size(), expected.size());

    for (size_t i = 0; i < messages.size(); ++i) {
        const kesh::test::Bytes &message = messages[i];
        const std::string &want = expected[args[i]];
        SCOPED_TRACE(std::to_string(message.size()) + " bytes");
        Sha256 at_once;
        at_once.update(message.data(), message.size());
        EXPECT_EQ(want, at_once.hex_digest());
        // Single bytes, one byte short of a block, exactly one block, then a mix with empty
        // updates and a 130-byte piece that spans more than two blocks.
        for (const std::vector<size_t> &pieces : {std::vector<size_t>{1}, {63}, {64}, {0, 7, 64, 0, 130, 1}}) {
            EXPECT_EQ(want, digest_in_pieces(message, pieces));
        }
        std::vector<size_t> random_pieces;
        for (int k = 0; k < 50; ++k) random_pieces.push_back(std::uniform_int_distribution<size_t>(0, 3000)(rng));
        // Guarantees progress: if all fifty draws were 0, digest_in_pieces would loop forever.
        random_pieces.push_back(1);
        EXPECT_EQ(want, digest_in_pieces(message, random_pieces));
    }
}

// The SHA extensions are used where the CPU has them, and give the portable form's results for the
// same states and blocks.
TEST(Sha256, ExtensionsAgreeWithThePortableForm) {
    const std::string cpuinfo = kesh::test::read_text("/proc/cpuinfo");
    const bool listed = cpuinfo.find(" sha_ni") != std::string::npos;
    EXPECT_EQ(listed, blocks::extensions_available());
    EXPECT_EQ(listed ? blocks::extensions : blocks::portable, blocks::chosen());
    // The skip comes after the two checks above, so detection and choice are tested on CPUs
    // without the extensions as well; past this point their instructions are executed.
    if (!blocks::extensions_available()) GTEST_SKIP() << "this CPU has no SHA extensions";

    std::mt19937 rng(99);
    for (size_t count = 1; count <= 40; ++count) {
        const kesh::test::Bytes data = kesh::test::random_bytes(64 * count, count);
        std::array<uint32_t, 8> portable{}, extended{};
        for (uint32_t &word : portable) word = static_cast<uint32_t>(rng());
        // Both functions rewrite the state in place, so each gets its own copy of the same random
        // start.
        extended = portable;
        blocks::portable(portable.data(), data.data(), count);
        blocks::extensions(extended.data(), data.data(), count);
        EXPECT_EQ(portable, extended) << count << " blocks";
    }
}

TEST(HexText, TwoLowerCaseDigitsAByte) {
    // 0x00 shows that leading zeros are kept, 0xAB that letters come out in lower case.
    const uint8_t bytes[] = {0x00, 0xAB, 0xFF};
    EXPECT_EQ("00abff", hex_text(bytes, sizeof bytes));
    EXPECT_EQ("", hex_text(bytes, 0));
    const uint8_t all[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xCD, 0xEF};
    EXPECT_EQ("0123456789cdef", hex_text(all, sizeof all));
}
